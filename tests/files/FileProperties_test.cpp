// The file properties' state: the originator split into name and address
// and joined again, the start-person modes, the date format that changes
// only on OK, and the facts about the family's own file.

#include <gtest/gtest.h>

#include <string>

#include "FamilyFileTestSupport.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "files/FamilyFile.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "files/FileProperties.h"
#include "model/ChangeState.h"
#include "platform/Locale.h"

namespace {

// Converts wide text to UTF-8, so comparisons can use plain literals.
std::string U8(const WideString& w) { return WideToUtf8(w); }

class FilePropertiesTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override {
        fftest::ResetFamilyState();
        // A fixed date makes every date example predictable, such as 07.03.2026. TearDown resets
        // it.
        SetTodayForTesting(2026, 3, 7);
    }
    void TearDown() override {
        SetTodayForTesting(0, 0, 0);
        fftest::ResetFamilyState();
    }
    // Builds the properties from the current globals. An optional import source stands in as the
    // creating program.
    FileProperties Loaded(std::string_view importSource = {}) {
        FileProperties p;
        LoadFileProperties(p, importSource);
        return p;
    }
    kgtest::TempDir dir_;
};

TEST_F(FilePropertiesTest, TheOriginatorShowsItsFirstLineAsNameAndKeepsItsTextOnOk) {
    OriginatorText = "Hans Muster\nHauptstr. 1\n12345 Musterstadt";
    FileProperties p = Loaded();
    // The text before the first line break is the name, and the rest is the address.
    EXPECT_EQ(U8(p.name), "Hans Muster");
    EXPECT_EQ(U8(p.address), "Hauptstr. 1\n12345 Musterstadt");
    ApplyFileProperties(p);
    EXPECT_EQ(OriginatorText, "Hans Muster\nHauptstr. 1\n12345 Musterstadt");
    // Applying unchanged fields restores the same text and does not mark the family as changed.
    EXPECT_EQ(ModifiedFlag, 0);
}

TEST_F(FilePropertiesTest, EditedOriginatorsAreJoinedAndMarkTheFamilyChanged) {
    struct Row {
        const char* name;
        const char* address;
        const char* stored;
    };
    const Row rows[] = {
        {"Eva", "", "Eva\n"},
        {"Eva", "Weg 2", "Eva\nWeg 2"},
        {"", "Weg 2\nOrt", "Weg 2\nOrt"}, // the first address line takes the name's place
        {"", "", ""},                     // none: a GEDCOM save asks again
        {"M\xC3\xBCller", "", "M\xFCller\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        fftest::ResetFamilyState();
        OriginatorText = "Old";
        FileProperties p = Loaded();
        p.name = Utf8ToWide(row.name);
        p.address = Utf8ToWide(row.address);
        ApplyFileProperties(p);
        EXPECT_EQ(OriginatorText, row.stored);
        // Every applied edit marks the family as changed, even one that empties the originator.
        EXPECT_EQ(ModifiedFlag, 1);
    }
}

TEST_F(FilePropertiesTest, TheStartPersonPageShowsTheModeAndSetsIt) {
    TPerson* start = fftest::AddPerson("Meier", "Anna", 2);
    TPerson* current = fftest::AddPerson("Schulz", "Karl", 1);
    StartPerson = start;
    CurrentPerson = current;
    StartPersonMode = 2;
    FileProperties p = Loaded();
    // The shown number is the mode plus one, so mode 2 shows "[3]", followed by the start person's
    // name.
    EXPECT_EQ(U8(p.naviMode), "[3] - Meier, Anna");
    EXPECT_EQ(p.startPersonItem, StartPersonNoChange);

    ApplyFileProperties(p); // "keine Änderung"
    EXPECT_EQ(StartPerson.get(), start);
    EXPECT_EQ(ModifiedFlag, 0);

    // Item 2 makes the current person the start person and marks the family as changed.
    p.startPersonItem = 2;
    ApplyFileProperties(p);
    EXPECT_EQ(StartPerson.get(), current);
    EXPECT_EQ(ModifiedFlag, 1);

    ClearModified();
    p = Loaded();
    EXPECT_EQ(U8(p.naviMode), "[3] - Schulz, Karl");
    p.startPersonItem = 0;
    ApplyFileProperties(p);
    EXPECT_EQ(StartPersonMode, 0);
    EXPECT_EQ(ModifiedFlag, 1);
    // Mode 0 shows "[1]" with no person.
    EXPECT_EQ(U8(Loaded().naviMode), "[1]");
}

TEST_F(FilePropertiesTest, TheDateFormatChangesOnlyOnOk) {
    FileProperties p = Loaded();
    EXPECT_EQ(p.separators, (std::vector<char>{'.', '/', '-'}));
    EXPECT_EQ(p.separatorIndex, 0);
    EXPECT_EQ(p.formatIndex, 0);
    EXPECT_EQ(U8(p.example), "07.03.2026");

    // Choosing a format only fills in the pending format and the example. The globals change on
    // Apply alone.
    ChooseDateFormat(p, 2, 2); // "-" and "JJJJ.MM.TT"
    EXPECT_EQ(p.pendingFormat, "yyyy-MM-dd");
    EXPECT_EQ(U8(p.example), "2026-03-07");
    // Not yet: a Cancel now leaves everything as it was.
    EXPECT_EQ(DateSeparator, '.');
    EXPECT_EQ(ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(ModifiedFlag, 0);

    ApplyFileProperties(p);
    EXPECT_EQ(DateSeparator, '-');
    EXPECT_EQ(ShortDateFormat, "yyyy-MM-dd");
    EXPECT_EQ(ModifiedFlag, 1);
}

TEST_F(FilePropertiesTest, TheListsShowTheCurrentFormat) {
    struct Row {
        char separator;
        const char* format;
        int separatorIndex;
        int formatIndex;
    };
    const Row rows[] = {
        {'/', "M/d/yyyy", 1, 1}, {'-', "yyyy-MM-dd", 2, 2}, {'.', "yyyy.dd.MM", 0, 3},
        {' ', "d MM yyyy", 3, 0}, // a separator not in the list is added at its end
        {'.', "d.yyyy.M", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        DateSeparator = row.separator;
        ShortDateFormat = row.format;
        const FileProperties p = Loaded();
        EXPECT_EQ(p.separatorIndex, row.separatorIndex);
        EXPECT_EQ(p.formatIndex, row.formatIndex);
        EXPECT_EQ(p.separators[static_cast<std::size_t>(p.separatorIndex)], row.separator);
    }
}

TEST_F(FilePropertiesTest, TheGeneralPageDescribesTheFamilysOwnFile) {
    FileProperties p = Loaded();
    // A family without a file shows the new-family text and leaves type, folder and size empty.
    EXPECT_EQ(U8(p.fileName), "[NewFamily]");
    EXPECT_EQ(U8(p.fileType + p.fileDir + p.fileSize), "");

    struct Row {
        const char* name;
        const char* type;
    };
    const Row rows[] = {
        {"family.ahn", "AhnFile"},  {"family.001.bak", "BackupFile"}, {"family.ged", "GedcomFile"},
        {"family.csv", ".csvXFile"}, {"FAMILY.AHN", ".AHNXFile"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = (dir_ / row.name).string();
        kgtest::WriteFileBytes(path, "12345");
        CurrentFamilyFileName = path;
        // The page describes CurrentFamilyFileName; LastFileName plays no part.
        LastFileName = "/elsewhere/other.ged"; // the last file used is not the family's
        p = Loaded();
        EXPECT_EQ(U8(p.fileName), row.name);
        EXPECT_EQ(U8(p.fileDir), dir_.str() + "/");
        EXPECT_EQ(U8(p.fileType), row.type);
        EXPECT_EQ(U8(p.fileSize), "XBytes");
    }
    CurrentFamilyFileName = (dir_ / "gone.ahn").string();
    // When the family's file no longer exists, the size is left empty.
    EXPECT_EQ(U8(Loaded().fileSize), "");
}

TEST_F(FilePropertiesTest, AfterLoadingAFamilyFileTheGeneralPageShowsItsBanner) {
    const std::string path = (dir_ / "siblings.ahn").string();
    kgtest::WriteFileBytes(path, fftest::Golden("siblings"));
    TargetFileName = path;
    ASSERT_EQ(LoadFamily(LoadReplaceNamed, true), 1);
    const FileProperties p = Loaded();
    // Loading keeps the creating program named in the file, which the page then shows.
    EXPECT_EQ(U8(p.creatingProgram), "WURZELHAIN V.2.62");
    EXPECT_EQ(U8(p.fileName), "siblings.ahn");
    EXPECT_EQ(U8(p.fileType), "AhnFile");
    EXPECT_EQ(U8(p.name), "Hans Muster");
    EXPECT_EQ(U8(p.address), "Hauptstr. 1\n");
    EXPECT_EQ(U8(p.naviMode), "[3] - Meier, Berta");
}

TEST_F(FilePropertiesTest, TheCreatingProgramOfTheFamilyFileWinsOverTheImports) {
    // The import source is shown only while CreatingProgramText is empty; once the family file's
    // own program is set, it wins.
    EXPECT_EQ(U8(Loaded("Other 5.1").creatingProgram), "Other 5.1");
    CreatingProgramText = "WURZELHAIN V.2.62";
    EXPECT_EQ(U8(Loaded("Other 5.1").creatingProgram), "WURZELHAIN V.2.62");
    EXPECT_EQ(U8(Loaded().creatingProgram), "WURZELHAIN V.2.62");
}

} // namespace
