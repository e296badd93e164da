/*
 * Tests the sorted first-name list and the loading and saving of the global male and female
 * first-name lists. The fixture points XDG_CONFIG_HOME and the program folder at a temporary
 * directory. The user file Vornamen.ini lies under config/kinsgrove, and the update file
 * VNUpdate.ini lies in the program folder. Loading refills both lists from the user file and
 * merges in an update file not yet recorded as merged, setting FirstNameUpdateRead to 1. A
 * successful save writes the lists with new numbered keys, records the merge and resets the flag
 * to 0. The lists and the flag are global, so the fixture clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScopedState.h"
#include "TestEnvironment.h"
#include "model/FirstNames.h"
#include "model/Relations.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

// Copying the list into a vector lets one EXPECT_EQ compare the whole contents and print them when
// it fails.
std::vector<WideString> Items(const SortedWideStringList& list) { return {list.begin(), list.end()}; }

// Add returns the item's index and ignores an item that differs only in case from an existing one.
// Here Zoe goes to 0, then bert goes before it at 0. In locale order Änne falls between anna and
// bert, and the first spelling of a name is the one kept.
TEST(SortedWideStringListTest, KeepsLocaleOrderAndIgnoresCaseDuplicates) {
    SortedWideStringList list;
    EXPECT_EQ(list.Add(u"Zoe"), 0);
    EXPECT_EQ(list.Add(u"bert"), 0);
    list.Add(u"\u00c4nne");
    list.Add(u"anna");
    EXPECT_EQ(list.Add(u"BERT"), 2); // the equal item's position; nothing added
    EXPECT_EQ(list.Add(u"Anna"), 0);
    EXPECT_EQ(Items(list), (std::vector<WideString>{u"anna", u"\u00c4nne", u"bert", u"Zoe"}));
    EXPECT_EQ(list.IndexOf(u"ZOE"), 3);
    EXPECT_EQ(list.IndexOf(u"\u00e4nne"), 1);
    EXPECT_EQ(list.IndexOf(u"Anne"), -1);
    int at = -1;
    // Find reports the insertion point even on a miss: Carl would go at 3, between bert and Zoe.
    EXPECT_FALSE(list.Find(u"Carl", at));
    EXPECT_EQ(at, 3);
    list.Delete(0);
    // An index past the end changes nothing, so only Delete(0) lowers the count from 4 to 3.
    list.Delete(7);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.Contains(u"anna"));
}

class FirstNamesFiles : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir_ exists before config_ and program_ are
    // derived from it, and config_ exists before configVar_ uses it.
    FirstNamesFiles()
        : config_(dir_.path() / "config"), program_(dir_.path() / "program"),
          configVar_("XDG_CONFIG_HOME", config_.string()), folders_(program_.string(), DriveType::Fixed) {
        fs::create_directories(config_ / "kinsgrove");
        fs::create_directories(program_);
        MaleFirstNames.Clear();
        FemaleFirstNames.Clear();
        FirstNameUpdateRead = 0;
    }
    ~FirstNamesFiles() override {
        MaleFirstNames.Clear();
        FemaleFirstNames.Clear();
        FirstNameUpdateRead = 0;
    }

    fs::path UserFile() const { return config_ / "kinsgrove" / "Vornamen.ini"; }
    fs::path UpdateFile() const { return program_ / "VNUpdate.ini"; }

    kgtest::TempDir dir_;
    fs::path config_;
    fs::path program_;
    kgtest::ScopedEnvVar configVar_;
    kgtest::ScopedPlatformFolders folders_;
    ScriptedUi boxes_;
};

TEST_F(FirstNamesFiles, WithoutFilesTheListsStayEmpty) {
    // This leftover shows that loading empties the lists even when neither file exists.
    MaleFirstNames.Add(u"Left over");
    LoadFirstNameSexLists();
    EXPECT_EQ(MaleFirstNames.Count(), 0);
    EXPECT_EQ(FemaleFirstNames.Count(), 0);
    EXPECT_EQ(FirstNameUpdateRead, 0);
    // Nothing to save: no file appears.
    EXPECT_TRUE(SaveFirstNameSexLists());
    EXPECT_FALSE(fs::exists(UserFile()));
}

TEST_F(FirstNamesFiles, UpdateFileMergesIntoSortedListsInEitherEncoding) {
    // The user file may be in the code page (0xE9 for é) with CRLF line ends and gaps between
    // keys. Without an update file the flag stays 0.
    kgtest::WriteFileBytes(UserFile(), "[maennlich]\r\n1=Hans\r\n7=Kim\r\n[weiblich]\r\n1=Anna\r\n2=Ren\xE9" "e\r\n");
    LoadFirstNameSexLists();
    EXPECT_EQ(FirstNameUpdateRead, 0);
    EXPECT_EQ(Items(MaleFirstNames), (std::vector<WideString>{u"Hans", u"Kim"}));

    // In this UTF-8 update file, hans and RENÉE match names already present regardless of case and
    // add nothing. Kim is added to the women although it is also among the men, because the two
    // lists are separate.
    kgtest::WriteFileBytes(UpdateFile(), "[maennlich]\n1=hans\n2=Otto\n[weiblich]\n1=Kim\n2=Ma\xC5\x82gorzata\n3=RENÉE\n");
    LoadFirstNameSexLists();
    EXPECT_EQ(FirstNameUpdateRead, 1);
    EXPECT_EQ(Items(MaleFirstNames), (std::vector<WideString>{u"Hans", u"Kim", u"Otto"}));
    EXPECT_EQ(Items(FemaleFirstNames), (std::vector<WideString>{u"Anna", u"Kim", u"Ma\u0142gorzata", u"Ren\u00e9e"}));
}

TEST_F(FirstNamesFiles, SaveWritesNumberedStoredNamesAndNeverDeletesTheUpdateFile) {
    const std::string update = "[maennlich]\n1=Otto\n[weiblich]\n1=Ma\xC5\x82gorzata\n2=Ren\xC3\xA9" "e\n";
    kgtest::WriteFileBytes(UpdateFile(), update);
    LoadFirstNameSexLists();
    MaleFirstNames.Add(u"");     // sorts first: key 1 stays free
    MaleFirstNames.Add(u"Emil");
    ASSERT_TRUE(SaveFirstNameSexLists());
    EXPECT_EQ(FirstNameUpdateRead, 0);
    EXPECT_EQ(kgtest::ReadFileBytes(UpdateFile()), update);

    const std::string written = kgtest::ReadFileBytes(UserFile());
    // Keys are renumbered per section, so the update's own keys are not carried over.
    EXPECT_NE(written.find("[maennlich]\r\n2=Emil\r\n3=Otto\r\n"), std::string::npos) << written;
    // The only "1=" left in the file belongs to the women's section.
    EXPECT_EQ(written.find("1="), written.find("1=Ma")); // no key 1 among the men
    // A name the code page holds is written in it; one it cannot hold stays UTF-8.
    EXPECT_NE(written.find("[weiblich]\r\n1=Ma\xC5\x82gorzata\r\n2=Ren\xE9" "e\r\n"), std::string::npos) << written;

    // The next start finds the update merged already.
    LoadFirstNameSexLists();
    EXPECT_EQ(FirstNameUpdateRead, 0);
    EXPECT_EQ(Items(MaleFirstNames), (std::vector<WideString>{u"Emil", u"Otto"}));
    EXPECT_EQ(Items(FemaleFirstNames), (std::vector<WideString>{u"Ma\u0142gorzata", u"Ren\u00e9e"}));
    EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(FirstNamesFiles, RemovedShippedNamesStayRemovedUntilANewUpdateFileComes) {
    kgtest::WriteFileBytes(UpdateFile(), "[maennlich]\n1=Otto\n2=Emil\n");
    LoadFirstNameSexLists();
    ASSERT_TRUE(SaveFirstNameSexLists());

    // The first-name dialog removes a name and saves.
    MaleFirstNames.Delete(MaleFirstNames.IndexOf(u"Otto"));
    // Setting the flag makes this save record the update as merged, so the next load does not
    // bring Otto back.
    FirstNameUpdateRead = 1;
    ASSERT_TRUE(SaveFirstNameSexLists());
    LoadFirstNameSexLists();
    EXPECT_EQ(Items(MaleFirstNames), (std::vector<WideString>{u"Emil"}));
    EXPECT_EQ(FirstNameUpdateRead, 0);

    // A different update file (a new version of the program) is merged again.
    kgtest::WriteFileBytes(UpdateFile(), "[maennlich]\n1=Otto\n2=Emil\n3=Paul\n");
    // An update file whose content differs is merged again, restoring Otto and adding Paul.
    LoadFirstNameSexLists();
    EXPECT_EQ(Items(MaleFirstNames), (std::vector<WideString>{u"Emil", u"Otto", u"Paul"}));
    EXPECT_EQ(FirstNameUpdateRead, 1);
}

TEST_F(FirstNamesFiles, FailedWriteIsReportedKeepsTheFileAndTheFlag) {
    kgtest::WriteFileBytes(UpdateFile(), "[maennlich]\n1=Otto\n");
    LoadFirstNameSexLists();
    // A directory at the file's path makes the write fail.
    fs::create_directory(UserFile()); // cannot be written as a file
    EXPECT_FALSE(SaveFirstNameSexLists());
    ASSERT_EQ(boxes_.Asked().size(), 1u);
    EXPECT_NE(boxes_.AskedTexts()[0].find("ProblemWhileSaving"), std::string::npos) << boxes_.AskedTexts()[0];
    // The flag survives the failure, so the later successful save still records the merge.
    EXPECT_EQ(FirstNameUpdateRead, 1);
    EXPECT_TRUE(fs::exists(UpdateFile()));

    // Once the file can be written, the next save writes the names and the mark.
    fs::remove(UserFile());
    EXPECT_TRUE(SaveFirstNameSexLists());
    EXPECT_EQ(FirstNameUpdateRead, 0);
    LoadFirstNameSexLists();
    EXPECT_EQ(FirstNameUpdateRead, 0);
    EXPECT_EQ(Items(MaleFirstNames), (std::vector<WideString>{u"Otto"}));
}

TEST_F(FirstNamesFiles, SaveKeepsOtherSectionsOfTheFile) {
    // The save keeps the leading comment and the unrelated [Notizen] section, and renumbers keys 5
    // and 9 from 1.
    kgtest::WriteFileBytes(UserFile(), "; my names\r\n[maennlich]\r\n5=Hans\r\n[Notizen]\r\nx=y\r\n[weiblich]\r\n9=Anna\r\n");
    LoadFirstNameSexLists();
    FemaleFirstNames.Add(u"Berta");
    FirstNameUpdateRead = 1;
    ASSERT_TRUE(SaveFirstNameSexLists());
    const std::string written = kgtest::ReadFileBytes(UserFile());
    EXPECT_NE(written.find("; my names"), std::string::npos) << written;
    EXPECT_NE(written.find("[Notizen]\r\nx=y"), std::string::npos) << written;
    EXPECT_NE(written.find("[maennlich]\r\n1=Hans"), std::string::npos) << written;
    EXPECT_NE(written.find("[weiblich]\r\n1=Anna\r\n2=Berta"), std::string::npos) << written;
    EXPECT_EQ(written.find("5=Hans"), std::string::npos) << written;
}

TEST_F(FirstNamesFiles, ShippedUpdateFileDecidesNamesTheEndingsWouldMiss) {
    const fs::path shipped = kgtest::SourceDir() / "data" / "VNUpdate.ini";
    // The test is skipped when the source tree with the shipped data is not found.
    if (!fs::exists(shipped)) GTEST_SKIP() << "no source folder";
    fs::copy_file(shipped, UpdateFile());
    // Before the lists are loaded, the guess comes from the name's ending alone. After loading,
    // Luca gives 0 because the lists take precedence.
    EXPECT_EQ(GuessSexFromFirstName("Luca"), 1); // by its ending alone
    LoadFirstNameSexLists();
    EXPECT_EQ(FirstNameUpdateRead, 1);
    EXPECT_GT(MaleFirstNames.Count() + FemaleFirstNames.Count(), 7000);
    EXPECT_TRUE(MaleFirstNames.Contains(u"Ab\u00e9lard"));
    EXPECT_TRUE(MaleFirstNames.Contains(u"S\u00f8ren"));
    EXPECT_TRUE(FemaleFirstNames.Contains(u"Ma\u0142gorzata"));
    EXPECT_EQ(GuessSexFromFirstName("Luca"), 0);
    EXPECT_EQ(GuessSexFromFirstName("Nicola Maria"), 0);
    // The guess accepts the code-page spelling here and the UTF-8 spelling on the next line.
    EXPECT_EQ(GuessSexFromFirstName("J\xFCrgen"), 0);
    EXPECT_EQ(GuessSexFromFirstName("Ma\xC5\x82gorzata"), 1);
    // Written back, every name survives: the code page ones in it, the others in UTF-8.
    const int male = MaleFirstNames.Count();
    const int female = FemaleFirstNames.Count();
    ASSERT_TRUE(SaveFirstNameSexLists());
    fs::remove(UpdateFile());
    LoadFirstNameSexLists();
    EXPECT_EQ(MaleFirstNames.Count(), male);
    EXPECT_EQ(FemaleFirstNames.Count(), female);
    EXPECT_TRUE(FemaleFirstNames.Contains(u"Ma\u0142gorzata"));
    EXPECT_TRUE(MaleFirstNames.Contains(u"S\u00f8ren"));
}

} // namespace
