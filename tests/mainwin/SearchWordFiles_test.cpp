/*
 * Tests the reading and writing of search word list files. The pure ParseSearchWordFile and
 * FormatSearchWordFile helpers are checked first, then the save and load commands. Those commands
 * are driven by an injected file dialog, and their message boxes are recorded by the fixture. The
 * last test runs the commands without a dialog argument, so they use the typed file dialogs of the
 * UI services. The fixture points FolderSettings[1] at a temporary folder and clears the
 * remembered file name, then restores both and Info afterwards so no test sees another's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchTestSupport.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "mainwin/SuchNachFormState.h"
#include "mainwin/SearchWordFiles.h"

namespace {

using searchtest::StoredWords;

class WordFileTest : public searchtest::SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        SearchWordFileName.clear();
        // The folder is kept so TearDown can put it back; the trailing slash makes every recorded
        // folder equal dir.str() + "/".
        savedFolder = FolderSettings[1];
        FolderSettings[1] = dir.str() + "/";
        savedInfo = Info;
    }
    void TearDown() override {
        FolderSettings[1] = savedFolder;
        Info = savedInfo;
        SearchWordFileName.clear();
        SearchTest::TearDown();
    }
    // A file dialog that answers with the given paths in turn (empty: cancel)
    // and records what it was shown.
    ChooseSearchWordFile Dialog(std::vector<std::string> answers) {
        // n is mutable and moves on only when an answer is accepted, so a "No" to overwrite makes
        // the next dialog call return the next path.
        return [this, answers, n = std::size_t{0}](int kind, const std::string& folder, const std::string& name,
                                                   std::string& chosen) mutable {
            // Each call is recorded as "kind folder name", for example "4 <dir>/ " for a first
            // save with no remembered file.
            shown.push_back(std::to_string(kind) + " " + folder + " " + name);
            if (n >= answers.size() || answers[n].empty()) return false;
            chosen = answers[n++];
            return true;
        };
    }
    kgtest::TempDir dir;
    std::vector<std::string> shown;
    std::string savedFolder;
    std::int16_t savedInfo = 1;
};

TEST(WordFileFormat, LinesAndPieces) {
    // CRLF, LF and a lone CR each end a line, and empty lines are dropped.
    EXPECT_EQ(ParseSearchWordFile("eins\r\nzwei\ndrei\rvier\r\n\r\n"),
              (std::vector<std::string>{"eins", "zwei", "drei", "vier"}));
    // Surrounding spaces and repeated words survive parsing.
    EXPECT_EQ(ParseSearchWordFile("a\r\n\r\n\n b \r\na"), (std::vector<std::string>{"a", " b ", "a"}));
    EXPECT_TRUE(ParseSearchWordFile("").empty());
    // Long lines become words of at most 998 bytes, never cut inside a character.
    const std::string ascii(2000, 'x');
    // 2000 bytes split as 998 + 998 + 4.
    EXPECT_EQ(ParseSearchWordFile(ascii), (std::vector<std::string>{std::string(998, 'x'), std::string(998, 'x'), "xxxx"}));
    std::string utf8 = std::string(997, 'x') + "\xC3\xBC" + "yz";
    // The two-byte character would end at byte 999, past the limit, so the first piece stops after
    // the 997 x's.
    EXPECT_EQ(ParseSearchWordFile(utf8), (std::vector<std::string>{std::string(997, 'x'), "\xC3\xBC" "yz"}));
    // Empty words are skipped, each word ends with CRLF, and one extra CRLF ends the file.
    EXPECT_EQ(FormatSearchWordFile({"a", "", "b c"}), "a\r\nb c\r\n\r\n");
}

TEST_F(WordFileTest, SavedWordsLoadBackByteForByte) {
    Words({"Meier", "Müller", "genauer Text"});
    // Four words are saved, the repeat included.
    AppendSearchWord("Meier"); // loaded repeats stay
    const std::string path = (dir / "liste.sb").string();
    ASSERT_TRUE(SaveSearchWords(Dialog({path})));
    EXPECT_EQ(kgtest::ReadFileBytes(path), "Meier\r\nM\xFCller\r\ngenauer Text\r\nMeier\r\n\r\n");
    EXPECT_EQ(SearchWordFileName, path);
    EXPECT_EQ(shown, (std::vector<std::string>{"4 " + dir.str() + "/ "}));

    ClearSearchWords();
    // Info 1 shows the loaded-count message; with Info 0 below no new box appears.
    Info = 1;
    EXPECT_EQ(LoadSearchWords(Dialog({path})), 4);
    EXPECT_EQ(StoredWords(), (std::vector<std::string>{"Meier", "M\xFCller", "genauer Text", "Meier"}));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, FormatLangTextI("xSearchWordsLoaded", 4));
    Info = 0;
    EXPECT_EQ(LoadSearchWords(Dialog({path})), 4);
    EXPECT_EQ(boxes.Asked().size(), 1u);

    // The next save offers the last file's folder and name.
    shown.clear();
    // An empty answer cancels, and the dialog now offers the remembered folder and name.
    EXPECT_FALSE(SaveSearchWords(Dialog({""})));
    EXPECT_EQ(shown, (std::vector<std::string>{"4 " + dir.str() + "/ liste.sb"}));
}

TEST_F(WordFileTest, OverwritingAsksAndNoShowsTheDialogAgain) {
    Words({"neu"});
    const std::string a = (dir / "a.sb").string(), b = (dir / "b.sb").string();
    kgtest::WriteFileBytes(a, "alt\r\n\r\n");
    // Answering No keeps a.sb untouched and shows the dialog again, which then yields b.sb.
    boxes.Answer(7); // No
    ASSERT_TRUE(SaveSearchWords(Dialog({a, b})));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].flags, 0x124u);
    EXPECT_EQ(kgtest::ReadFileBytes(a), "alt\r\n\r\n");
    EXPECT_EQ(kgtest::ReadFileBytes(b), "neu\r\n\r\n");
    boxes.Answer(6); // Yes
    ASSERT_TRUE(SaveSearchWords(Dialog({a})));
    EXPECT_EQ(kgtest::ReadFileBytes(a), "neu\r\n\r\n");
}

TEST_F(WordFileTest, FailuresLeaveListFileAndName) {
    Words({"bleibt"});
    SearchWordFileName = (dir / "old.sb").string();
    const std::string missing = (dir / "fehlt.sb").string();
    // A missing file returns -1 and leaves the current words untouched.
    EXPECT_EQ(LoadSearchWords(Dialog({missing})), -1);
    TargetFileName = missing;
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, FormatLangTextS("CouldNotFindFile", Utf8ToWide(missing)));
    EXPECT_EQ(StoredWords(), std::vector<std::string>{"bleibt"});
    EXPECT_EQ(LoadSearchWords(Dialog({""})), -1) << "cancelled";

    // A folder that does not exist cannot take the file.
    const std::string nowhere = (dir / "nicht" / "da.sb").string();
    // The failed open leaves SearchWordFileName at old.sb.
    EXPECT_FALSE(SaveSearchWords(Dialog({nowhere})));
    ASSERT_EQ(boxes.Asked().size(), 2u);
    EXPECT_EQ(boxes.Asked()[1].text, FormatLangTextS("CouldNotOpenFile", Utf8ToWide(nowhere)));
    EXPECT_EQ(SearchWordFileName, (dir / "old.sb").string());

    // An empty list is not saved.
    ClearSearchWords();
    shown.clear();
    // The empty-list message comes before any dialog, so nothing is recorded in shown.
    EXPECT_FALSE(SaveSearchWords(Dialog({(dir / "x.sb").string()})));
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(boxes.Asked().size(), 3u);
    EXPECT_EQ(boxes.Asked()[2].text, GetLangText("NoSearchWords"));
    EXPECT_EQ(boxes.Asked()[2].flags, 0x30u);
}

TEST_F(WordFileTest, LineEndsOfOtherSystemsAndLongLines) {
    const std::string path = (dir / "mix.sb").string();
    kgtest::WriteFileBytes(path, "eins\nzwei\rdrei\r\n" + std::string(1000, 'y'));
    Info = 0;
    // Three short lines plus 1000 y's split as 998 + 2 give 5 words.
    EXPECT_EQ(LoadSearchWords(Dialog({path})), 5);
    EXPECT_EQ(StoredWords(), (std::vector<std::string>{"eins", "zwei", "drei", std::string(998, 'y'), "yy"}));
    // A kept CR would never match: the words are clean and find the text.
    TPerson* p = searchtest::AddPerson("Zwei", "x");
    SearchOptions.AnyWord = 1;
    // Without a stray CR, the loaded "zwei" matches the person named "Zwei".
    EXPECT_TRUE(MatchesSearch(p));
}

} // namespace

namespace {

TEST_F(WordFileTest, TheCommandsAskTheFileDialogsOfTheUiServices) {
    Words({"eins"});
    const std::string path = (dir / "ui.sb").string();
    FileDialogResult chosen;
    chosen.accepted = true;
    chosen.path = path;
    // One accepted answer is queued before each command that opens a dialog.
    boxes.AnswerFileDialog(chosen);
    ASSERT_TRUE(SaveSearchWords());
    ClearSearchWords();
    boxes.AnswerFileDialog(chosen);
    Info = 0;
    EXPECT_EQ(LoadSearchWords(), 1);
    EXPECT_EQ(StoredWords(), std::vector<std::string>{"eins"});
    ASSERT_EQ(boxes.FileDialogsAsked().size(), 2u);
    // The typed dialogs of the file commands: kind 4 to save, kind 3 to load.
    EXPECT_EQ(boxes.FileDialogsAsked()[0].filter, FileDialogFilter(SaveSearchWordsDialog));
    EXPECT_EQ(boxes.FileDialogsAsked()[0].title, GetLangText("SaveSearchWords"));
    EXPECT_EQ(boxes.FileDialogsAsked()[1].filter, FileDialogFilter(OpenSearchWordsDialog));
    EXPECT_EQ(boxes.FileDialogsAsked()[1].title, GetLangText("LoadSearchWords"));
    // Both dialogs open in the folder from FolderSettings[1].
    EXPECT_EQ(boxes.FileDialogsAsked()[0].path, dir.str() + "/");
    EXPECT_EQ(boxes.FileDialogsAsked()[1].path, dir.str() + "/");
    // With no answer queued, the load is treated as cancelled and returns -1.
    EXPECT_EQ(LoadSearchWords(), -1) << "cancelled";
}

} // namespace
