/*
 * Checks that a subsystem's own table of setting rows, once registered, is read from and written
 * to the shared settings file byte for byte like the main table's rows of the same kind, takes its
 * defaults, and can be reached by section and key. The fixture points the configuration and
 * program folders into a temporary directory and applies the extra table's defaults in SetUp,
 * before any table is registered. ScopedSettingTable registers the table only for the test's
 * scope, so a test without one sees it unregistered. Entries parses the written file back into a
 * section/key map, and message boxes recorded by the scripted UI show whether a save failed.
 */
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/SettingTable.h"
#include "app/Settings.h"
#include "platform/ScriptedUi.h"

namespace fs = std::filesystem;

namespace {

// A subsystem's own table: one row of every kind, one section with a non-ASCII name.
int gNumber;
// A one-byte switch beside the int-sized gWideFlag below, so the "narrow switch" and "wide switch"
// cases check that both widths read "7" and write back "1".
std::uint8_t gFlag;
int gWideFlag;
int gColour;
std::string gText;
std::string gNumberText;
WideString gTitle;
// A Percent row holds a fraction: its default of 100 gives 1.0, and a file value of 29 gives 0.29.
float gGap;

// Each row gives section, key, kind, the address of the global it fills and a numeric default; the
// Text row adds a text default. The IntText default 10 is expected to read back as the text "10".
const Setting kExtraRows[] = {
    {"Größen", "Zahl", SettingKind::Int, &gNumber, 4},
    {"Testtafel", "Schalter", SettingKind::Bool, &gFlag, 1},
    {"Testtafel", "Schalter32", SettingKind::Bool, &gWideFlag, 0},
    {"Testtafel", "Farbe", SettingKind::Colour, &gColour, 0xCC},
    {"Testtafel", "Text", SettingKind::Text, &gText, 0, "Vorgabe"},
    {"Testtafel", "Größe", SettingKind::IntText, &gNumberText, 10},
    {"Testtafel", "Titel", SettingKind::StoredWide, &gTitle},
    {"Testtafel", "Abstand", SettingKind::Percent, &gGap, 100},
};

// The file's form of the non-ASCII names (code page 1252 in the tests).
const std::string kGroessen = "Gr\xF6\xDF" "en";
// These byte forms are what the file holds for the names the table spells with the literals above,
// so file contents are built and compared with them.
const std::string kGroesseName = "Gr\xF6\xDF" "e";

class SettingTableTest : public ::testing::Test {
protected:
    // Applying defaults before registration puts every extra global at its default at the start of
    // each test; RegisteredTableTakesDefaultsAndIsFoundByKey relies on gNumber being 4 before it
    // registers anything.
    void SetUp() override {
        fs::create_directories(program_);
        fs::create_directories(config_);
        ApplySettingDefaults(kExtraRows);
    }

    // Lies under the XDG_CONFIG_HOME override set by configVar_, so no real user settings are
    // touched.
    fs::path SettingsFile() const { return config_ / "kinsgrove" / "kinsgrove.ini"; }
    void WriteSettings(const std::string& text) {
        fs::create_directories(SettingsFile().parent_path());
        kgtest::WriteFileBytes(SettingsFile(), text);
    }
    // "section/key" to value for every entry of the settings file.
    std::map<std::string, std::string> Entries() const {
        // Later duplicates of a key overwrite earlier ones, and lines without '=' are skipped.
        std::map<std::string, std::string> out;
        const std::string bytes = kgtest::ReadFileBytes(SettingsFile());
        std::string section;
        std::size_t at = 0;
        // A section header drops its first and last characters; for example "[Testtafel]" gives
        // "Testtafel".
        while (at < bytes.size()) {
            std::size_t end = bytes.find("\r\n", at);
            if (end == std::string::npos) end = bytes.size();
            const std::string line = bytes.substr(at, end - at);
            // Skips the CRLF; for a last line without one, at moves past the end and the loop
            // stops.
            at = end + 2;
            if (!line.empty() && line.front() == '[')
                section = line.substr(1, line.size() - 2);
            else if (const std::size_t eq = line.find('='); eq != std::string::npos)
                out[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
        }
        return out;
    }

    // Members are built in declaration order, so the settings snapshot is taken first and restored
    // last, after the folders and environment variables are put back.
    kgtest::ScopedSettings settings_;
    kgtest::ScopedLanguageState language_;
    // dir_ has to come before config_ and program_, which are initialised from its path.
    kgtest::TempDir dir_;
    fs::path config_ = dir_.path() / "config";
    fs::path program_ = dir_.path() / "program";
    // Declared after config_ and program_ so these paths already hold their values when the
    // variable and folders are set.
    kgtest::ScopedEnvVar configVar_{"XDG_CONFIG_HOME", config_.string()};
    kgtest::ScopedPlatformFolders folders_{program_.string()};
    ScriptedUi boxes_;
};

// A key of a subsystem's table reads and writes the same bytes as a key of the
// same kind in the main table.
TEST_F(SettingTableTest, ExtraTableIsReadAndWrittenLikeTheMainRowsOfEachKind) {
    // Pairs a main-table row with the extra row of the same kind; fileValue is written under both
    // keys, and written is what both must hold after saving.
    struct Case {
        const char* kind;
        std::string mainEntry;   // "section/key" of a main row of the kind
        std::string extraEntry;  // the extra table's row of the kind
        std::string fileValue;
        std::string written;
    };
    // Worked examples: "0x10" reads as 16 and is written back as "16"; a switch reads "7" and
    // writes "1"; colour 204 is 0xCC and is written "0x0000cc"; percent 29 reads as 0.29 and is
    // written "29".
    const Case cases[] = {
        {"number", "Druck/GenMax", kGroessen + "/Zahl", "0x10", "16"},
        {"narrow switch", "Druck/PbPrintPics", "Testtafel/Schalter", "7", "1"},
        {"wide switch", "Allgemein/HTMLPics", "Testtafel/Schalter32", "7", "1"},
        {"colour", "Allgemein/HTMLColor5", "Testtafel/Farbe", "204", "0x0000cc"},
        {"text", "Tafel/BackgroundPictureName", "Testtafel/Text", "/bilder/h\xE4user 1.jpg",
         "/bilder/h\xE4user 1.jpg"},
        {"number text", "Schrift/" + kGroesseName, "Testtafel/" + kGroesseName, "12", "12"},
        {"stored text", "Tafel/TafelUeberschriftText", "Testtafel/Titel", "M\xFCller", "M\xFCller"},
        {"percent", "Tafel/PlatzZwischenRahmen", "Testtafel/Abstand", "29", "29"},
    };
    // Collects each section's lines so every section appears once; the std::map orders sections by
    // their bytes.
    std::map<std::string, std::string> sections;
    for (const Case& c : cases)
        for (const std::string& entry : {c.mainEntry, c.extraEntry}) {
            const std::size_t slash = entry.find('/');
            sections[entry.substr(0, slash)] += entry.substr(slash + 1) + "=" + c.fileValue + "\r\n";
        }
    std::string file;
    for (const auto& [section, lines] : sections) file += "[" + section + "]\r\n" + lines;
    WriteSettings(file);

    // The table is registered only from here on, so this LoadSettings is the first that fills the
    // extra globals from the file.
    const ScopedSettingTable registered(kExtraRows);
    LoadSettings();
    EXPECT_EQ(gNumber, 16);
    EXPECT_EQ(gFlag, 1);
    EXPECT_EQ(gText, "/bilder/h\xE4user 1.jpg");
    EXPECT_EQ(gTitle, u"M\u00fcller");
    EXPECT_FLOAT_EQ(gGap, 0.29f);

    // Removing the file means the map below holds only what the three saves write.
    fs::remove(SettingsFile());
    ASSERT_TRUE(SavePrintSettings());
    ASSERT_TRUE(SaveHtmlSettings());
    // The print and HTML savers cover every main row in the cases, and SaveSettingTable writes the
    // extra rows.
    ASSERT_TRUE(SaveSettingTable(kExtraRows));
    const std::map<std::string, std::string> written = Entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(written.count(c.mainEntry) && written.count(c.extraEntry));
        EXPECT_EQ(written.at(c.mainEntry), c.written);
        EXPECT_EQ(written.at(c.extraEntry), c.written);
    }
    // No message box means none of the saves reported a failure.
    EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(SettingTableTest, RegisteredTableTakesDefaultsAndIsFoundByKey) {
    // These values come from the defaults applied in SetUp; the key is not found because no table
    // is registered yet.
    EXPECT_EQ(gNumber, 4);
    EXPECT_EQ(gColour, 0xCC);
    EXPECT_FLOAT_EQ(gGap, 1.0f);
    EXPECT_FALSE(HasSettingNumber("Größen", "Zahl"));
    gNumber = 9;
    // A global of an unregistered table keeps the value set just before, even though LoadSettings
    // runs.
    LoadSettings();
    EXPECT_EQ(gNumber, 9) << "a table not registered is not read";

    const ScopedSettingTable registered(kExtraRows);
    LoadSettings();  // no settings file: every row takes its default
    EXPECT_EQ(gNumber, 4);
    EXPECT_EQ(gText, "Vorgabe");
    EXPECT_EQ(gNumberText, "10");

    // Dialogs bind to the numbers by section and key; texts are no numbers.
    EXPECT_TRUE(HasSettingNumber("Größen", "Zahl"));
    // A Text row is not found as a number.
    EXPECT_FALSE(HasSettingNumber("Testtafel", "Text"));
    // The test expects the switch to still read 1 after it is set to 5.
    SetSettingNumber("Testtafel", "Schalter", 5);
    EXPECT_EQ(gFlag, 1);
    SetSettingNumber("Größen", "Zahl", 77);
    EXPECT_EQ(GetSettingNumber("Größen", "Zahl"), 77);
    // The main table's keys come first.
    EXPECT_EQ(GetSettingNumber("Druck", "GenMax"), ListPrintOptions.GenMax);

    // Registering twice keeps one table.
    RegisterSettingTable(kExtraRows);
    // RegisterSettingTable adds no second entry for a table the scope has already registered.
    EXPECT_EQ(RegisteredSettingTables().size(), 1u);
}

TEST_F(SettingTableTest, FailedSaveIsReportedOnce) {
    // A regular file stands where the per-user folder must be created, so the save fails and
    // exactly one message box is shown.
    kgtest::WriteFileBytes(config_ / "kinsgrove", "not a folder");
    EXPECT_FALSE(SaveSettingTable(kExtraRows));
    EXPECT_EQ(boxes_.Asked().size(), 1u);
}

} // namespace
