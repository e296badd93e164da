/*
 * Tests the main window's file commands: caption and person count; opening, saving, save-as and
 * adding a file; mailing and closing a family; the save question before each; the menu state
 * table; and the recent-file list. The fixture's view_ records, in order, the refresh calls the
 * commands make and the files they list as recent. ui_ answers questions and file dialogs from
 * answers set beforehand and records what was asked. FileRoadTest also answers every notice and
 * keeps its text in notices_.
 */
#include "MainTestSupport.h"

#include "app/Language.h"
#include "files/FileCommandHooks.h"
#include "files/FileGlobals.h"
#include "mainwin/MainCommands.h"
#include "mainwin/MenuState.h"
#include "mainwin/RecentFiles.h"
#include "platform/Shell.h"
#include "platform/ProfileIni.h"

namespace {

using kgtest::MainCommandsTest;

class FileRoadTest : public MainCommandsTest {
protected:
    void SetUp() override {
        MainCommandsTest::SetUp();
        // Every notice gets the answer NoticeAnswer{1, true} and its text is kept, so notices
        // never block a test.
        ui_.notices = [this](const NoticeRequest& request) {
            notices_.push_back(WideToUtf8(request.text));
            return NoticeAnswer{1, true};
        };
    }
    std::vector<std::string> notices_;
};

TEST_F(FileRoadTest, CaptionAndPersonCountFollowTheFamily) {
    // Without a family the caption is the bare title and version. A family adds NewFamily in
    // brackets until it has a file, then the file name without its folder. A removable program
    // drive adds "Portable".
    EXPECT_EQ(WideToUtf8(MainCaptionText()), "kinsgrove - Home Edition 1.05");
    EXPECT_EQ(CountFamilyPersons(), 0);
    kgfamily::AddPerson("Meier", "Anna");
    EXPECT_EQ(WideToUtf8(MainCaptionText()), "kinsgrove - Home Edition 1.05 - [NewFamily]");
    CurrentFamilyFileName = LastFileName = "/home/anna/Familien/meier.ahn";
    EXPECT_EQ(WideToUtf8(MainCaptionText()), "kinsgrove - Home Edition 1.05 - [meier.ahn]");
    folders_.SetDrive(DriveType::Removable);
    EXPECT_EQ(WideToUtf8(MainCaptionText()), "kinsgrove - Home Edition 1.05 Portable - [meier.ahn]");
    kgfamily::AddPerson("Meier", "Karl");
    SetModified(true); // every change of the family raises the state, which the kept count follows
    EXPECT_EQ(CountFamilyPersons(), 2);
    kgfamily::AddPerson("Meier", "Paul");
    // Paul, added after the last SetModified, is still counted, so the total is 3.
    ClearModified();
    EXPECT_EQ(CountFamilyPersons(), 3);
    // Without a language constant the count and the word are joined with no space. After the
    // constants change, ReindexLangConstants makes lookups see them, and %d takes the count.
    EXPECT_EQ(WideToUtf8(PersonCountText(1)), "1Person");
    LangConstants = {u"xPersonen=%d Personen"};
    ReindexLangConstants();
    EXPECT_EQ(WideToUtf8(PersonCountText(0)), "0 Personen");
    EXPECT_EQ(WideToUtf8(PersonCountText(2)), "2 Personen");
}

TEST_F(FileRoadTest, OpeningRefreshesInOrderAndListsTheFile) {
    const std::string path = WriteFamily("meier.ahn", 2);
    // Opening refreshes the view in a fixed order, from history first to navigator last, and lists
    // the file as recent.
    ASSERT_TRUE(OpenFamilyFile(view_, path));
    EXPECT_EQ(CountFamilyPersons(), 2);
    EXPECT_EQ(view_.calls,
              (std::vector<std::string>{"history", "menus", "caption", "count", "recent", "navigator"}));
    EXPECT_EQ(view_.recent, std::vector<std::string>{path});
}

TEST_F(FileRoadTest, AGedcomFileOpensThroughTheImportAndIsListed) {
    const std::string path = (tmp_ / "families" / "meier.ged").string();
    // A minimal GEDCOM file with two individuals. Its .ged name routes it through the import; the
    // file then becomes current and is listed.
    kgtest::WriteFileBytes(path, "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Anna /Meier/\r\n"
                                 "0 @I2@ INDI\r\n1 NAME Karl /Meier/\r\n0 TRLR\r\n");
    ASSERT_TRUE(OpenFamilyFile(view_, path));
    EXPECT_EQ(CountFamilyPersons(), 2);
    EXPECT_EQ(CurrentFamilyFileName, path);
    EXPECT_EQ(view_.recent, std::vector<std::string>{path});
}

TEST_F(FileRoadTest, SaveAsOffersToOpenAnExportButNotAFamilyFile) {
    ScopedProgramRecorder programs;
    programs.installed = {"xdg-mime"};
    // The recorder makes xdg-mime appear installed and answer with a desktop entry name.
    programs.answers.push_back({"xdg-mime", ProgramRun{true, 0, "viewer.desktop\n"}});
    kgfamily::AddPerson("Meier", "Anna");
    const std::string family = (tmp_ / "families" / "meier.ahn").string();
    ui_.AnswerFileDialog(Chosen(family, 1));
    // Filter row 1 writes a family file, and no question follows.
    ASSERT_TRUE(SaveFamilyAs(view_, 1));
    EXPECT_TRUE(ui_.AskedTexts().empty());
    const std::string table = (tmp_ / "families" / "meier.csv").string();
    ui_.AnswerFileDialog(Chosen(table, 10));
    ui_.Answer(IDNO);
    // Row 10 writes a table export, after which the open-now question is asked; No declines it.
    // Texts are bare keys because no constants are loaded.
    ASSERT_TRUE(SaveFamilyAs(view_, 10));
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_EQ(ui_.AskedTexts()[0].rfind("OpenOutputFileNow", 0), 0u);
}

// The originator entered for a GEDCOM file is a change of the family, kept
// only by a save: the family is marked changed whenever it named no one before.
TEST_F(FileRoadTest, AnOriginatorEnteredForSaveAsMarksTheFamilyChanged) {
    // Its FileProperties sets a two-line originator and reports success.
    class Properties final : public FileCommandHooks {
    public:
        bool FileProperties() override {
            OriginatorText = "Anna Becker\nMain Street 1";
            return true;
        }
    } properties;
    const ScopedFileCommandHooks installed(properties);
    kgfamily::AddPerson("Meier", "Anna");
    // An empty submitter record leaves a name and an address without text.
    for (const char* before : {"", "\n", "\n\n", " \n\n\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(before)));
        OriginatorText = before;
        ClearModified();
        ui_.Clear();
        ui_.AnswerFileDialog(Chosen((tmp_ / "families" / "meier.ged").string(), 2));
        // From the second round on, Yes replaces the file written by the round before.
        ui_.Answer(IDYES); // replace the file of the row before
        ASSERT_TRUE(SaveFamilyAs(view_, 2));
        EXPECT_EQ(OriginatorText, "Anna Becker\nMain Street 1");
        EXPECT_EQ(ModifiedFlag, 1);
    }
}

TEST_F(FileRoadTest, ATableIsNotListedAndItsSaveAsksFirst) {
    kgfamily::AddPerson("Meier", "Anna");
    const std::string table = (tmp_ / "families" / "meier.csv").string();
    ui_.AnswerFileDialog(Chosen(table, 10));
    // A table file is written but never put into the recent list.
    ASSERT_TRUE(SaveFamilyAs(view_, 10));
    EXPECT_TRUE(view_.recent.empty());
    std::string written;
    ASSERT_TRUE(ReadWholeFile(table, written));
    ClearFamily();
    ASSERT_TRUE(OpenFamilyFile(view_, table));
    EXPECT_EQ(CountFamilyPersons(), 1);
    EXPECT_EQ(CurrentFamilyFileName, table);
    EXPECT_TRUE(view_.recent.empty());
    // A table may not hold everything: Save warns first, and No saves nothing.
    kgfamily::AddPerson("Meier", "Karl");
    SetModified(true);
    // No to the data-loss warning leaves the table unchanged and writes no other file. The family
    // stays changed, and the only file dialog counted is the Save As above.
    ui_.Answer(IDNO);
    SaveCurrentFamily(view_);
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_EQ(ui_.AskedTexts()[0].rfind("SaveCsvCouldCauseDataLost", 0), 0u);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(table, after));
    EXPECT_EQ(after, written);
    EXPECT_FALSE(FileExists((tmp_ / "families" / "meier.ged").string()));
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_TRUE(view_.recent.empty());
    EXPECT_EQ(ui_.FileDialogsAsked().size(), 1u);
}

TEST_F(FileRoadTest, AnOpenThatChangesNothingKeepsTheFamily) {
    kgfamily::AddPerson("Meier", "Anna");
    SetModified(true);
    ui_.Answer(IDNO); // do not save
    // The No answers the save question; the empty path then opens a file dialog that has no answer
    // and is cancelled. A missing file fails the same way, and neither case touches the family or
    // the view.
    EXPECT_FALSE(OpenFamilyFile(view_, std::string())); // the dialog is cancelled
    ui_.Answer(IDNO);
    EXPECT_FALSE(OpenFamilyFile(view_, (tmp_ / "families" / "missing.ahn").string()));
    EXPECT_EQ(CountFamilyPersons(), 1);
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_TRUE(view_.calls.empty());
}

TEST_F(FileRoadTest, AFailedSaveOnYesCancelsTheOpenAndTheNewFamily) {
    const std::string other = WriteFamily("other.ahn", 3);
    kgfamily::AddPerson("Meier", "Anna");
    SetModified(true);
    // Yes, and the save dialog of the new family is cancelled.
    ui_.Answer(IDYES);
    EXPECT_FALSE(OpenFamilyFile(view_, other));
    ui_.Answer(IDYES);
    NewFamily(view_);
    EXPECT_EQ(CountFamilyPersons(), 1);
    EXPECT_EQ(ModifiedFlag, 1);
    ASSERT_EQ(ui_.AskedTexts().size(), 2u);
    EXPECT_EQ(ui_.AskedTexts()[0], "SaveNewFamily");
    EXPECT_EQ(ui_.FileDialogsAsked().size(), 2u);
}

TEST_F(FileRoadTest, TheSaveQuestionNamesTheSituation) {
    // A file with more than 10 deletions, when opening or closing, names the file and the count;
    // 10 is not enough. NewFamily never asks about deletions. Without a file, answering No while
    // opening or closing resets the deletion count to 0.
    struct Case {
        SaveQuestionUse use;
        bool hasFile;
        int deletions;
        const char* text;
        int deletionsAfter;
    } cases[] = {
        {SaveQuestionUse::Opening, true, 11, "ManyPersonsDeleted", 11},
        {SaveQuestionUse::Opening, true, 10, "ChangedFile", 10},
        {SaveQuestionUse::Opening, false, 11, "SaveNewFamily", 0},
        {SaveQuestionUse::NewFamily, true, 11, "ChangedFile", 11},
        {SaveQuestionUse::NewFamily, false, 11, "SaveNewFamily", 11},
        {SaveQuestionUse::Closing, true, 11, "ManyPersonsDeleted", 11},
        {SaveQuestionUse::Closing, false, 11, "SaveNewFamily", 0},
    };
    // With these constants the question shows only the file name, as in "meier.ahn: 11".
    LangConstants = {u"ManyPersonsDeleted=%s: %d", u"ChangedFile=%s"};
    ReindexLangConstants();
    kgfamily::AddPerson("Meier", "Anna");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui_.Clear();
        SetModified(true);
        CurrentFamilyFileName = c.hasFile ? "/x/meier.ahn" : "";
        DeletedPersonCount = c.deletions;
        ui_.Answer(IDNO);
        EXPECT_TRUE(AskToSaveChangedFamily(view_, c.use));
        ASSERT_EQ(ui_.Asked().size(), 1u);
        const std::string expected = std::string(c.text) == "ManyPersonsDeleted" ? "meier.ahn: 11"
                                     : std::string(c.text) == "ChangedFile"      ? "meier.ahn"
                                                                                 : c.text;
        EXPECT_EQ(ui_.AskedTexts()[0], expected);
        // Every question offers Yes, No and Cancel with a question icon.
        EXPECT_EQ(ui_.Asked()[0].flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(DeletedPersonCount, c.deletionsAfter);
    }
    ui_.Answer(IDCANCEL);
    // Cancel refuses, and the caller must stop.
    EXPECT_FALSE(AskToSaveChangedFamily(view_, SaveQuestionUse::Closing));
    ClearModified();
    ui_.Clear();
    EXPECT_TRUE(AskToSaveChangedFamily(view_, SaveQuestionUse::Closing)); // unchanged: nothing asked
    EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(FileRoadTest, ManyDeletionsOfferANewNameInTheFamilysOwnFormat) {
    const std::string path = WriteFamily("meier.ahn", 2);
    // LoadFamilyFile loads without refreshing the view.
    LoadFamilyFile(path);
    SetModified(true);
    DeletedPersonCount = 11;
    const std::string copy = (tmp_ / "families" / "copy.ahn").string();
    // Closing: Yes leads to the save dialog with the family file's row, and the old file stays.
    ui_.Answer(IDYES);
    // Yes leads to a save dialog whose filter holds the family's own .ahn row. The copy is written
    // and becomes the current file, while the old file stays.
    ui_.AnswerFileDialog(Chosen(copy));
    EXPECT_TRUE(MainWindowMayClose(view_));
    ASSERT_EQ(ui_.FileDialogsAsked().size(), 1u);
    EXPECT_NE(WideToUtf8(ui_.FileDialogsAsked()[0].filter).find("*.ahn"), std::string::npos);
    EXPECT_TRUE(FileExists(copy));
    EXPECT_EQ(CurrentFamilyFileName, copy);

    // Save: the same offer; a cancelled dialog saves nothing.
    SetModified(true);
    DeletedPersonCount = 11;
    ui_.Answer(IDYES);
    // Save makes the same offer; the dialog has no answer, so nothing is saved and the family
    // stays changed.
    SaveCurrentFamily(view_);
    EXPECT_EQ(ui_.FileDialogsAsked().size(), 2u);
    EXPECT_EQ(ModifiedFlag, 1);
}

TEST_F(FileRoadTest, TheCloseQuestionKeepsTheWindowOnCancelOrAFailedSave) {
    kgfamily::AddPerson("Meier", "Anna");
    SetModified(true);
    ui_.Answer(IDCANCEL);
    EXPECT_FALSE(MainWindowMayClose(view_));
    // With no file, Yes opens a save dialog; it is cancelled, so the window stays and the family
    // is kept.
    ui_.Answer(IDYES); // the save dialog is cancelled
    EXPECT_FALSE(MainWindowMayClose(view_));
    EXPECT_EQ(CountFamilyPersons(), 1);
    ui_.Answer(IDNO);
    // No lets the window close, and the last refresh is the person count.
    EXPECT_TRUE(MainWindowMayClose(view_));
    EXPECT_EQ(view_.calls.back(), "count");
}

TEST_F(FileRoadTest, SaveWritesTheFileAndListsIt) {
    kgfamily::AddPerson("Meier", "Anna");
    SetModified(true);
    const std::string path = (tmp_ / "families" / "neu").string();
    ui_.AnswerFileDialog(Chosen(path));
    SaveCurrentFamily(view_);
    // A chosen name without an extension gets .ahn. The flag is cleared and the file is listed.
    EXPECT_EQ(CurrentFamilyFileName, path + ".ahn");
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(view_.recent, std::vector<std::string>{path + ".ahn"});
    // Only the file name's own extension counts, and case does not matter.
    EXPECT_TRUE(IsTableFile("/x/Liste.CSV"));
    EXPECT_FALSE(IsTableFile("/x.csv/liste"));
}

TEST_F(FileRoadTest, AddingAFileJoinsItAndOffersToJoinDuplicates) {
    const std::string first = WriteFamily("first.ahn", 1);
    const std::string second = WriteFamily("second.ahn", 2);
    LoadFamilyFile(first);
    ui_.AnswerFileDialog(Chosen(second));
    // Joining 1 and 2 persons gives 3, and the view refreshes menus, caption, recent and count in
    // that order.
    EXPECT_TRUE(AddFamilyFile(view_));
    EXPECT_EQ(CountFamilyPersons(), 3);
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"menus", "caption", "recent", "count"}));
    view_.calls.clear();
    EXPECT_FALSE(AddFamilyFile(view_)); // cancelled: nothing changes
    EXPECT_EQ(CountFamilyPersons(), 3);
    EXPECT_TRUE(view_.calls.empty());
}

TEST_F(FileRoadTest, MailSavesAChangedFamilyFirstAndReportsAFailedHandOver) {
    std::vector<std::string> sent;
    int exitCode = 0;
    // The runner records each handed-over path and returns exitCode as the mail program's result.
    SetMailRunner([&](const std::string& path) {
        sent.push_back(path);
        return exitCode;
    });
    const std::string path = WriteFamily("meier.ahn", 1);
    LoadFamilyFile(path);
    SendFamilyByMail(view_); // unchanged: sent without a question
    EXPECT_EQ(sent, std::vector<std::string>{path});
    EXPECT_TRUE(ui_.Asked().empty());

    SetModified(true);
    // Cancel to the save question sends nothing.
    ui_.Answer(IDCANCEL);
    SendFamilyByMail(view_);
    EXPECT_EQ(sent.size(), 1u);
    ui_.Answer(IDYES);
    // Yes saves first, which clears the flag, then hands the file over. The non-zero exit code 3
    // is reported as ErrorCreatingEmail.
    exitCode = 3;
    SendFamilyByMail(view_);
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(ui_.AskedTexts().back(), "ErrorCreatingEmail");
    // Removing the runner keeps later tests from calling a lambda that refers to this test's
    // locals.
    SetMailRunner(nullptr);
}

TEST_F(FileRoadTest, ClosingTheFamilyEmptiesTheWindow) {
    const std::string path = WriteFamily("meier.ahn", 2);
    LoadFamilyFile(path);
    StartPersonMode = 2;
    StartPerson = FamilyList;
    // Closing clears the family, both file names and the start-person mode, refreshes history,
    // menus and caption, and then hides.
    CloseFamily(view_);
    EXPECT_EQ(FamilyList, nullptr);
    EXPECT_TRUE(CurrentFamilyFileName.empty());
    EXPECT_TRUE(LastFileName.empty());
    EXPECT_EQ(StartPersonMode, 0);
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"history", "menus", "caption", "hide"}));
}

TEST_F(MainCommandsTest, MenuStateTableAndToolButtonFlags) {
    MenuStateInput input;
    for (bool loaded : {false, true}) {
        input.familyLoaded = loaded;
        const std::vector<NamedState> states = MenuEnabledStates(input);
        // The table holds 39 entries; the first 36 follow whether a family is loaded, and entry 36
        // stays off without printers.
        ASSERT_EQ(states.size(), 39u);
        for (std::size_t i = 0; i < 36; ++i) EXPECT_EQ(states[i].on, loaded) << states[i].name;
        EXPECT_FALSE(states[36].on); // no printers
    }
    // The start-person item stays off until a family and a start person in mode 2 exist.
    EXPECT_FALSE(StartPersonItemEnabled());
    kgfamily::AddPerson("Meier", "Anna");
    StartPersonMode = 2;
    StartPerson = FamilyList;
    EXPECT_TRUE(StartPersonItemEnabled());

    EXPECT_EQ(ToolButtonFlags(DefaultToolButtonFlags, 13),
              (std::vector<bool>{1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1}));
    // One flag per character, with missing characters read as off: "101" for 5 gives on, off, on,
    // off, off.
    EXPECT_EQ(ToolButtonFlags("101", 5), (std::vector<bool>{1, 0, 1, 0, 0}));
}

TEST_F(MainCommandsTest, RecentFilesKeepFiveNewestFirstInTheSettings) {
    TMRUFileList list;
    std::vector<std::string> paths;
    for (int i = 1; i <= 6; ++i) {
        paths.push_back((tmp_ / "families" / ("f" + std::to_string(i) + ".ahn")).string());
        kgtest::WriteFileBytes(paths.back(), "x");
        // Six additions keep only five, newest first, so f1 drops out.
        list.AddItem(paths.back());
    }
    // Adding f3 again moves it to the top without duplicating it.
    list.AddItem(paths[2]); // moves to the top
    const std::vector<std::string> expected = {paths[2], paths[5], paths[4], paths[3], paths[1]};
    EXPECT_EQ(list.Items(), expected);
    TMRUFileList reread;
    // Load reads the list back from the settings, where key "1" of Historie holds the newest
    // entry.
    reread.Load();
    EXPECT_EQ(reread.Items(), expected);
    EXPECT_EQ(ProfileIniFile(GetSettingsFilePath(false)).ReadString("Historie", "1", ""), paths[2]);
    EXPECT_EQ(TMRUFileList::DisplayName(paths[2]), "f3.ahn");

    std::filesystem::remove(paths[5]);
    // Entries whose file is gone are dropped, and the shortened list is saved, as a fresh Load
    // shows.
    reread.RemoveObsoleteItems();
    EXPECT_EQ(reread.Items().size(), 4u);
    TMRUFileList again;
    again.Load();
    EXPECT_EQ(again.Items(), reread.Items());
}

TEST_F(MainCommandsTest, PortableRecentEntriesAreRelativeToTheProgramFolder) {
    folders_.SetDrive(DriveType::Removable);
    std::filesystem::create_directories(tmp_ / "prog" / "Familien");
    // On a removable drive, entries under the program folder are stored relative to it, with "./"
    // for files directly inside it; FullPath turns them back.
    EXPECT_EQ(RecentFileEntry((tmp_ / "prog" / "Familien" / "a.ahn").string()), "Familien/a.ahn");
    EXPECT_EQ(RecentFileEntry((tmp_ / "prog" / "a.ahn").string()), "./a.ahn");
    EXPECT_EQ(TMRUFileList::FullPath("Familien/a.ahn"), (tmp_ / "prog" / "Familien" / "a.ahn").string());
}

} // namespace
