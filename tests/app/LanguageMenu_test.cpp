/*
 * Tests the language menu planner: PlanLanguageMenu scans the program folder for .lng files, fills
 * the shared LangMenuNames and LangMenuIDs in case-insensitive order of base name, and returns
 * captions with the index to check. It also corrects CurrentLangName and CurrentLangID when the
 * named file is missing. SelectLanguageEntry reads those shared lists, so it only works after a
 * plan. The fixture resets the current language before each test and empties the lists afterwards.
 * A last test covers the tables that map identifiers to codes and help files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestFolders.h"
#include "app/Language.h"
#include "app/LanguageMenu.h"

namespace {

class LanguageMenuTest : public kgtest::ProgramFolderTest {
protected:
    void SetUp() override {
        // The current language is global state shared by all tests, so each test starts from no
        // name and identifier 1033.
        CurrentLangName.clear();
        CurrentLangID = 1033;
    }
    void TearDown() override {
        LangMenuNames.clear();
        LangMenuIDs.clear();
    }
    void WriteLang(const std::string& fileName, const std::string& general) {
        // Each file gets a minimal constants section, so only its [General] entries vary between
        // tests.
        kgtest::WriteFileBytes(tmp_ / "prog" / fileName, "[General]\r\n" + general + "\r\n[$CONSTANTS]\r\nX=y\r\n");
    }
    std::vector<std::string> Captions(const LanguageMenuPlan& plan) {
        std::vector<std::string> out;
        for (const auto& c : plan.captions) out.push_back(WideToUtf8(c));
        return out;
    }
};

TEST_F(LanguageMenuTest, EntriesAreSortedWithoutRegardToCaseAndNamedByTheirFiles) {
    WriteLang("zulu.lng", "LangName=zulu\r\nLangID=1077");
    WriteLang("Deutsch.lng", "LangName=Deutsch\r\nLangID=1031");
    WriteLang("english.lng", "LangID=1033");                       // no LangName: the base name, capitalised
    WriteLang("Deutsch2.lng", "LangName=DEUTSCH\r\nLangID=2055");  // equal apart from case
    WriteLang("Bad.lng", "LangName=Fran\xE7" "ais\r\nLangID=1036"); // not UTF-8: empty caption
    kgtest::WriteFileBytes(tmp_ / "prog" / "notes.txt", "x");
    CurrentLangName = "Deutsch";
    CurrentLangID = 1031;

    const LanguageMenuPlan plan = PlanLanguageMenu(1033);
    // notes.txt is ignored; the sorting ignores case, so "Bad" comes before "Deutsch" and
    // "english" before "zulu".
    EXPECT_EQ(LangMenuNames, (std::vector<std::string>{"Bad", "Deutsch", "Deutsch2", "english", "zulu"}));
    EXPECT_EQ(LangMenuIDs, (std::vector<std::string>{"1036", "1031", "2055", "1033", "1077"}));
    // A caption that equals an earlier one apart from case gets its file's base name in brackets.
    // A file without LangName shows its base name capitalised. A name that is not UTF-8 gives an
    // empty caption.
    EXPECT_EQ(Captions(plan),
              (std::vector<std::string>{"", "Deutsch", "DEUTSCH [Deutsch2]", "English", "Zulu"}));
    // The index into the sorted entries of the file named by CurrentLangName.
    EXPECT_EQ(plan.checked, 1);
    EXPECT_EQ(CurrentLangName, "Deutsch");
    EXPECT_EQ(CurrentLangID, 1031);
}

TEST_F(LanguageMenuTest, NamedLanguageIsFoundWithoutRegardToCaseAndKeepsTheSettingsIdentifier) {
    WriteLang("Deutsch.lng", "LangName=Deutsch\r\nLangID=1031");
    WriteLang("English.lng", "LangName=English\r\nLangID=1033");
    CurrentLangName = "english";
    CurrentLangID = 2057; // a regional variant stays what the settings say
    const LanguageMenuPlan plan = PlanLanguageMenu(1031);
    EXPECT_EQ(plan.checked, 1);
    // The file's own spelling, so that the file is found on a case-sensitive file system.
    EXPECT_EQ(CurrentLangName, "English");
    EXPECT_EQ(CurrentLangID, 2057);
}

TEST_F(LanguageMenuTest, MissingLanguageFallsBackToUserLanguageThenEnglishThenTheFirst) {
    // Fallback order when the named file is missing: the entry whose identifier equals the user's,
    // then the one with 1033, then the first entry.
    WriteLang("A.lng", "LangName=Alpha\r\nLangID=xx");
    WriteLang("B.lng", "LangName=Beta\r\nLangID=1033");
    WriteLang("C.lng", "LangName=Gamma\r\nLangID=1031");
    struct Case {
        int userLangID;
        int checked;
        const char* name;
        int id;
    } cases[] = {
        {1031, 2, "C", 1031}, // the user's language
        {1036, 1, "B", 1033}, // English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userLangID);
        CurrentLangName = "Gone";
        const LanguageMenuPlan plan = PlanLanguageMenu(c.userLangID);
        EXPECT_EQ(plan.checked, c.checked);
        EXPECT_EQ(CurrentLangName, c.name);
        EXPECT_EQ(CurrentLangID, c.id);
    }
    std::filesystem::remove(tmp_ / "prog" / "B.lng");
    CurrentLangName = "Gone";
    const LanguageMenuPlan first = PlanLanguageMenu(1036);
    EXPECT_EQ(first.checked, 0);
    EXPECT_EQ(CurrentLangName, "A");
    // The first entry's identifier is not a number, so 1033 is taken.
    EXPECT_EQ(CurrentLangID, 1033); // "xx" is no number
}

TEST_F(LanguageMenuTest, NoLanguageFileLeavesTheMenuEmpty) {
    CurrentLangName = "Deutsch";
    CurrentLangID = 1031;
    const LanguageMenuPlan plan = PlanLanguageMenu(1031);
    EXPECT_TRUE(plan.captions.empty());
    // With no entry, -1 marks nothing checked, and the name is cleared.
    EXPECT_EQ(plan.checked, -1);
    EXPECT_EQ(CurrentLangName, "");
    EXPECT_EQ(CurrentLangID, 1033);
}

TEST_F(LanguageMenuTest, PickingAnEntryTakesItsNameAndIdentifier) {
    WriteLang("Deutsch.lng", "LangName=Deutsch\r\nLangID=1031");
    WriteLang("Klingon.lng", "LangName=Klingon");
    PlanLanguageMenu(1033);
    SelectLanguageEntry(1);
    EXPECT_EQ(CurrentLangName, "Klingon");
    // A file without LangID gives 1033.
    EXPECT_EQ(CurrentLangID, 1033);
    SelectLanguageEntry(0);
    EXPECT_EQ(CurrentLangName, "Deutsch");
    EXPECT_EQ(CurrentLangID, 1031);
    SelectLanguageEntry(7); // out of range: nothing changes
    EXPECT_EQ(CurrentLangName, "Deutsch");
}

TEST(LanguageTablesTest, CodesHelpFilesAndIdentifierTexts) {
    struct Case {
        int id;
        const char* code;
        const char* help;
    } cases[] = {
        {1031, "de", "help/kinsgrove_de.htm"}, {1033, "en", "help/kinsgrove.htm"},
        {1034, "es", "help/kinsgrove_es.htm"}, {1036, "fr", "help/kinsgrove_fr.htm"},
        {1043, "nl", "help/kinsgrove_nl.htm"}, {1045, "pl", "help/kinsgrove_pl.htm"},
        {1046, "pt", "help/kinsgrove_pt.htm"}, {2055, "", "help/kinsgrove.htm"},
        {0, "", "help/kinsgrove.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LangCodeForLangID(c.id), c.code);
        EXPECT_EQ(HelpFileNameForLangID(c.id), c.help);
    }
    EXPECT_EQ(LangIDFromText("1031"), 1031);
    // Leading blanks are accepted. Empty text, trailing garbage or overflow gives 1033.
    EXPECT_EQ(LangIDFromText(" 1031"), 1031);
    EXPECT_EQ(LangIDFromText(""), 1033);
    EXPECT_EQ(LangIDFromText("10x"), 1033);
    EXPECT_EQ(LangIDFromText("99999999999"), 1033);
}

} // namespace
