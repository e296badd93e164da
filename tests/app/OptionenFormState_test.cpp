// The options dialog's state without its window: the table that binds its
// controls to the settings, the checks of OK and the scenario page.
#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <string>
#include <vector>

#include "AppTestFolders.h"
#include "app/Language.h"
#include "app/OptionenFormState.h"
#include "app/Settings.h"
#include "platform/FileOps.h"
#include "platform/ScriptedUi.h"

namespace {

using Names = std::vector<std::string>;

// Fixture that starts each test from default settings. Its helpers place scenario .ini files in
// the per-user and the program Gedcom folders.
class OptionenFormStateTest : public kgtest::ProgramFolderTest {
protected:
    void SetUp() override {
        InitLanguageUnit();
        LoadSettings(); // defaults: no settings file yet
    }
    void TearDown() override {
        // Removing the user folder and reloading puts the globals back to their defaults, so
        // settings written by one test do not reach the next.
        std::filesystem::remove_all(UserFolder());
        LoadSettings();
    }
    // Creates the folder first, then writes the body as raw bytes to name plus ".ini". An empty
    // body still creates the file.
    void WriteScenario(const std::string& folder, const std::string& name, const std::string& body) {
        std::filesystem::create_directories(folder);
        kgtest::WriteFileBytes(std::filesystem::path(folder) / (name + ".ini"), body);
    }
    std::string UserScenarios() const { return (UserFolder() / "Gedcom").string(); }
    // The program's scenarios sit under tmp_/prog, apart from the user's, so a test can fill each
    // folder on its own.
    std::string ProgramScenarios() const { return (tmp_ / "prog" / "Gedcom").string(); }
    // Scripted answers for the boxes a test triggers. Tests queue an answer here before the call
    // that asks.
    ScriptedUi ui_;
};

// Each binding's section and key must exist as a numeric setting. A spin binding must also have
// min below max, or its range would be empty.
TEST_F(OptionenFormStateTest, EveryBoundControlNamesANumberSetting) {
    for (const OptionBinding& b : OptionBindings()) {
        SCOPED_TRACE(b.control);
        EXPECT_TRUE(HasSettingNumber(b.section, b.key)) << b.section << "/" << b.key;
        if (b.kind == OptionControl::Spin) {
            EXPECT_LT(b.min, b.max);
        }
    }
}

TEST_F(OptionenFormStateTest, SearchBoxesPairWithTheirKeysNotTheirCaptions) {
    OptionenFormState s;
    s.Load();
    // Sets all ten search boxes to 0 first, so the one box ticked afterwards is the only source of
    // a 1.
    for (const char* box : {"VorGeburtsnamen", "Beruf", "Datumsfelder", "Ortsfelder", "Eltern", "Partner",
                            "GeschwisterKinder", "brigeKirchenfelder", "Quellen", "Zustze"})
        s.Value(box) = 0;
    s.Value("Beruf") = 1;
    s.Apply();
    // Apply writes both the settings store and the SearchOptions globals, and both are checked.
    // Occupation follows the key Partner, not the box named Beruf.
    EXPECT_EQ(GetSettingNumber("Suchen", "Partner"), 1);
    EXPECT_EQ(GetSettingNumber("Suchen", "Beruf"), 0);
    EXPECT_EQ(SearchOptions.Occupation, 1);
    EXPECT_EQ(SearchOptions.Names, 0);
}

TEST_F(OptionenFormStateTest, LoadAndApplyMapValuesAsTheControlsShowThem) {
    // The globals are set directly before Load, because the state reads them as they stand.
    NavigatorBild = 1;
    ATMaxAnzGen = 500;     // beyond the spin edit's range
    BackupNum = -3;
    PlatzZwischenRahmen = 0.29f;
    OptionenFormState s;
    s.Load();
    EXPECT_EQ(s.Value("AllgemeineOptionen.10"), 0); // "hide pictures" is the inverse
    // 500 shows as 99, the top of the spin edit's range, and a BackupNum of -3 shows as 0.
    EXPECT_EQ(s.Value("MaxAnzGenAT"), 99);
    EXPECT_EQ(s.Value("SichKopie"), 0);
    // FrameDistance holds the float times 100. 0.29f times 100 is 28.99999…, so a cast that
    // truncates would give 28.
    EXPECT_EQ(s.FrameDistance, 29); // rounded, not cut to 28
    s.Value("AllgemeineOptionen.10") = 1;
    s.Value("SichKopie") = 0;
    s.Value("GwNichtAlleGenAT") = 0;
    s.Value("GwMaxAnzGenAT") = 7;
    // Apply turns 75 back into 0.75f.
    s.FrameDistance = 75;
    s.Apply();
    EXPECT_EQ(NavigatorBild, 0);
    // BackupNum and Kopie both come from the single SichKopie value, which is 0.
    EXPECT_EQ(BackupNum, 0);
    EXPECT_EQ(Kopie, 0);
    EXPECT_FLOAT_EQ(PlatzZwischenRahmen, 0.75f);
    EXPECT_EQ(SiblingGenerationLimit, -1); // the limit box is off, whatever the spin edit shows
    // Once the limit box is ticked, Apply takes the spin edit's 7.
    s.Value("GwNichtAlleGenAT") = 1;
    s.Apply();
    EXPECT_EQ(SiblingGenerationLimit, 7);
}

// Apply copies TextModules and Folders into TextModuleStrings and FolderSettings. A fresh state
// then loads them back unchanged, including a cleared entry and a character outside the code page.
TEST_F(OptionenFormStateTest, TextsAndFoldersRoundTripAndEmptyMeansNone) {
    OptionenFormState s;
    s.Load();
    s.TextModules[1].clear();       // "getauft:"
    s.TextModules[0] = u"\u2605";   // a symbol beyond the code page
    s.Folders[2] = "/tmp/out";
    s.Apply();
    EXPECT_TRUE(TextModuleStrings[1].empty());
    EXPECT_EQ(FolderSettings[2], "/tmp/out");
    OptionenFormState again;
    again.Load();
    EXPECT_TRUE(again.TextModules[1].empty());
    EXPECT_EQ(again.TextModules[0], u"\u2605");
}

// BadMargin checks TextModules 6 to 9. It returns the position, 0 to 3, of the first entry that is
// not a number of zero or more, and -1 when all pass. Both "2,5" and "2.5" are accepted. In the
// third row both "abc" and "x" fail, and the first of them, 1, is reported.
TEST_F(OptionenFormStateTest, MarginsMustBeNumbersOfZeroOrMore) {
    const struct {
        const char16_t* margins[4];
        int bad;
    } rows[] = {
        {{u"2,5", u"2.5", u"0", u"1"}, -1},
        {{u"2", u"-1", u"2", u"2"}, 1},
        {{u"2", u"abc", u"x", u"2"}, 1},
        {{u"2", u"2", u"2", u""}, 3},
    };
    for (const auto& row : rows) {
        OptionenFormState s;
        // The four margins sit at TextModules indices 6 to 9. The state is not loaded, so the
        // other entries stay as constructed.
        for (int i = 0; i < 4; ++i) s.TextModules[6 + i] = row.margins[i];
        SCOPED_TRACE(row.bad);
        EXPECT_EQ(s.BadMargin(), row.bad);
    }
}

// LeadingNumber reads digits from the start only. A leading letter or empty text gives 0, trailing
// words are dropped, and a number too large for an int stops at INT_MAX.
TEST_F(OptionenFormStateTest, LeadingNumberOfAnEdit) {
    const struct {
        const char* text;
        int value;
    } rows[] = {{"12", 12}, {"x12", 0}, {"", 0}, {"7 Jahre", 7}, {"99999999999999999999", INT_MAX}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(LeadingNumber(row.text), row.value);
    }
}

TEST_F(OptionenFormStateTest, ScenarioDateFormatsFromTheDropDownsAndBack) {
    char sep = 0;
    std::string format;
    ScenarioFormatFromChoice(1, 2, sep, format); // "/" and "JJJJ.MM.TT"
    EXPECT_EQ(sep, '/');
    EXPECT_EQ(format, "yyyy/MM/dd");
    // FormatDateAs pads the month and day to two digits, so 3 and 9 become 03 and 09.
    EXPECT_EQ(FormatDateAs(format, 2026, 3, 9), "2026/03/09");
    // Both outputs start at -2, so a value that is never written would show up.
    int s = -2;
    int f = -2;
    ScenarioChoiceFromFormat('/', "yyyy/MM/dd", s, f);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(f, 2);
    // A ',' separator gives -1, because it matches no drop-down entry. The order month, day, year
    // still maps to format 1.
    ScenarioChoiceFromFormat(',', "MM,dd,yyyy", s, f);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(f, 1);
}

TEST_F(OptionenFormStateTest, ScenarioListIsSortedFromBothFoldersAndDeletingSelectsTheNeighbour) {
    WriteScenario(ProgramScenarios(), "beta", "[General]\r\nUseIgnoreList=1\r\n");
    WriteScenario(UserScenarios(), "Alpha", "");
    WriteScenario(UserScenarios(), "gamma", "");
    // Rebuild picks the selection by matching this name.
    GedcomSzenario = "gamma";
    ScenarioPage page;
    page.Rebuild('.', "dd.MM.yyyy");
    EXPECT_EQ(page.Names, (Names{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(page.SelectedName(), "gamma");

    // Answering No or using the close box leaves the file in place, and only IDYES deletes it.
    ui_.Answer(IDNO);
    EXPECT_FALSE(page.DeleteSelected('.', "dd.MM.yyyy"));
    ui_.Answer(IDCANCEL); // the close box deletes nothing
    EXPECT_FALSE(page.DeleteSelected('.', "dd.MM.yyyy"));
    EXPECT_TRUE(FileExists(UserScenarios() + "/gamma.ini"));
    ASSERT_EQ(ui_.Asked().size(), 2u);
    // The first confirmation uses flag word 292. In the message-box table that word gives Yes and
    // No with No as the default.
    EXPECT_EQ(ui_.Asked()[0].flags, 292u);

    ui_.Answer(IDYES);
    EXPECT_TRUE(page.DeleteSelected('.', "dd.MM.yyyy"));
    EXPECT_FALSE(FileExists(UserScenarios() + "/gamma.ini"));
    EXPECT_EQ(page.SelectedName(), "beta"); // the last one went: the one before it
    // The neighbour's scenario is loaded after the delete, so beta's UseIgnoreList=1 shows up.
    EXPECT_TRUE(page.Scenario.UseIgnoreList);
}

// When neither folder holds a scenario, Rebuild copies the program's Gedcom.ini into the user's
// scenario folder as "Gedcom" and loads it.
TEST_F(OptionenFormStateTest, WithoutScenariosTheProgramsGedcomIniBecomesOne) {
    kgtest::WriteFileBytes(tmp_ / "prog" / "Gedcom.ini", "[General]\r\nUseReplaceList=1\r\n");
    GedcomSzenario.clear();
    ScenarioPage page;
    page.Rebuild('.', "dd.MM.yyyy");
    EXPECT_EQ(page.Names, (Names{"Gedcom"}));
    EXPECT_TRUE(page.Scenario.UseReplaceList);
    EXPECT_TRUE(FileExists(UserScenarios() + "/Gedcom.ini"));
    ui_.Answer(IDYES);
    ASSERT_TRUE(page.DeleteSelected('.', "dd.MM.yyyy"));
    // Deleting the only scenario leaves no selection. The scenario then takes the date format
    // passed to DeleteSelected.
    EXPECT_EQ(page.Selected, -1);
    EXPECT_EQ(page.Scenario.ShortDateFormat, "dd.MM.yyyy");
    // OK with no scenario writes the per-user "Gedcom.ini" and clears the choice.
    EXPECT_TRUE(page.Save());
    EXPECT_TRUE(GedcomSzenario.empty());
    EXPECT_TRUE(FileExists((UserFolder() / "Gedcom.ini").string()));
}

// SaveAs writes into the user's scenario folder, selects the copy and sets GedcomSzenario. The
// ignore list is numbered from 1 and empty entries are skipped, so NCHI becomes entry 2.
TEST_F(OptionenFormStateTest, CopiesGoIntoTheUsersScenarioFolderAndFolderNamesAreRefused) {
    ScenarioPage page;
    page.Rebuild('.', "dd.MM.yyyy");
    page.Scenario.IgnoreList = {"_UID", "", "NCHI"};
    ASSERT_TRUE(page.SaveAs("Mein Szenario"));
    EXPECT_EQ(GedcomSzenario, "Mein Szenario");
    EXPECT_EQ(page.SelectedName(), "Mein Szenario");
    const std::string copy = kgtest::ReadFileBytes(UserScenarios() + "/Mein Szenario.ini");
    EXPECT_NE(copy.find("1=_UID\r\n2=NCHI\r\n"), std::string::npos);
    // A parent reference, a name with a separator and an empty name are each refused with one box,
    // and the chosen scenario stays as it was.
    for (const char* bad : {"..", "a/b", ""}) {
        SCOPED_TRACE(bad);
        // Cleared on each pass so that each refusal is counted on its own.
        ui_.Clear();
        EXPECT_FALSE(page.SaveAs(bad));
        EXPECT_EQ(GedcomSzenario, "Mein Szenario");
        EXPECT_EQ(ui_.Asked().size(), 1u); // the refusal is shown
    }
}

} // namespace
