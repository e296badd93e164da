// The open command: the type from the dialog row or the name's extension,
// every reader tried for numbered backups and the GEDCOM row, one message
// when none reads the file, and a family left as it was by a cancel, a
// missing file or a file no reader got as far as reading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyFileTestSupport.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FamilyFile.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "files/GedcomReport.h"
#include "model/ChangeState.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/ScriptedUi.h"

namespace {

// Every test starts and ends with the family emptied and all three file types at 1. The open
// dialog starts in FolderSettings[0], the temp directory, as the dialog test checks.
class OpenFamilyTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override {
        fftest::ResetFamilyState();
        // Type 1 is the family-file row, as the extension test maps it: .ahn gives 1, .ged and
        // unknown names give 2, and .csv gives 10.
        CurrentFileType = OpenFileType = SaveFileType = 1;
        FolderSettings[0] = dir_.str();
    }
    void TearDown() override {
        fftest::ResetFamilyState();
        // Rebuilds the lookup lists after the reset so that lists such as SurnameList do not keep
        // names from this test's family.
        RebuildLookupLists(true);
        CurrentFileType = OpenFileType = SaveFileType = 1;
    }

    // Writes the bytes into the temp directory and returns the full path, for TargetFileName or a
    // dialog answer.
    std::string Put(const std::string& name, const std::string& bytes) {
        kgtest::WriteFileBytes(dir_ / name, bytes);
        return (dir_ / name).string();
    }

    // A family of its own that an open may replace or keep.
    TPerson* OwnFamily() {
        // One person, a file name and the modified flag, so tests can check that a failed open
        // keeps the list head, the name and the flag.
        TPerson* p = fftest::AddPerson("Zuse", "Konrad", 1);
        CurrentFamilyFileName = LastFileName = "/somewhere/mine.ahn";
        SetModified(true);
        return p;
    }

    // The given names in list order, starting from the family's first person.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) names.push_back(p->GivenNames.str());
        return names;
    }

    kgtest::TempDir dir_;
    ScriptedUi ui_;
};

TEST_F(OpenFamilyTest, ANamedFilesTypeComesFromItsExtensionInAnyCase) {
    struct Case {
        const char* name;
        int type;
    } cases[] = {{"a.ahn", 1}, {"B.AHN", 1}, {"c.GED", 2}, {"d.ged", 2}, {"e.Csv", 10}, {"f.txt", 2}, {"g", 2}};
    // The content is no family at all: the type is taken from the name, with .txt and a name
    // without an extension falling to 2, whether or not the read succeeds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetFileName = Put(c.name, "no family");
        OpenFamily(OpenNamedReplace);
        EXPECT_EQ(CurrentFileType, c.type);
        // Forgets the messages from the last case, so each case starts with none asked.
        ui_.Clear();
    }
}

TEST_F(OpenFamilyTest, AFamilyFileOpensByNameOrThroughTheDialog) {
    const std::string path = Put("sisters.ahn", fftest::Golden("siblings"));
    TargetFileName = path;
    // OpenFamilyEx also reports whether the family was left untouched, while OpenFamily returns
    // only the code.
    const OpenFamilyResult named = OpenFamilyEx(OpenNamedReplace);
    EXPECT_EQ(named.code, 1);
    EXPECT_FALSE(named.familyUntouched);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Berta"}));
    EXPECT_EQ(CurrentFamilyFileName, path);
    EXPECT_EQ(SurnameList.Count(), 1); // the lookup lists know the new family
    EXPECT_TRUE(ui_.Asked().empty());

    fftest::ResetFamilyState();
    LastFileName = "/elsewhere/last.ahn";
    // The answer holds whether the dialog was accepted, the chosen path and the row. The dialog
    // opens in FolderSettings[0], not in the folder of LastFileName.
    ui_.AnswerFileDialog({true, path, 1});
    EXPECT_EQ(OpenFamily(OpenReplace), 1);
    ASSERT_EQ(ui_.FileDialogsAsked().size(), 1u);
    EXPECT_EQ(ui_.FileDialogsAsked()[0].title, u"LoadAhnFile");
    EXPECT_EQ(ui_.FileDialogsAsked()[0].path, dir_.str());
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(ModifiedFlag, 0);
}

TEST_F(OpenFamilyTest, AddingAppendsAndMarksTheFamilyChanged) {
    OwnFamily();
    ClearModified();
    ui_.AnswerFileDialog({true, Put("sisters.ahn", fftest::Golden("siblings")), 1});
    EXPECT_EQ(OpenFamily(OpenAppend), 1);
    EXPECT_EQ(ui_.FileDialogsAsked().back().title, u"AddAhnFile");
    // The file's persons come before the family's own Konrad, the file name stays the family's,
    // and the flag turns to changed.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Berta", "Konrad"}));
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");

    // Without a family the add command shows the open dialog.
    fftest::ResetFamilyState();
    // With no family, the add command shows the open dialog; cancelling it returns 0.
    ui_.AnswerFileDialog({false, "", 1});
    EXPECT_EQ(OpenFamily(OpenAppend), 0);
    EXPECT_EQ(ui_.FileDialogsAsked().back().title, u"LoadAhnFile");
}

TEST_F(OpenFamilyTest, CancelAndAMissingFileLeaveTheFamily) {
    TPerson* konrad = OwnFamily();
    ui_.AnswerFileDialog({false, "", 1});
    OpenFamilyResult r = OpenFamilyEx(OpenReplace);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.familyUntouched);
    EXPECT_TRUE(ui_.Asked().empty());
    // A cancel asks nothing and leaves OpenFileType as it was.
    EXPECT_EQ(OpenFileType, 1);

    TargetFileName = (dir_ / "gone.ahn").string();
    r = OpenFamilyEx(OpenNamedReplace);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.familyUntouched);
    // Exactly one message, CouldNotFindFile; LastFileName is cleared while the family, its name
    // and the modified flag stay.
    EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{"CouldNotFindFile"}));
    EXPECT_EQ(LastFileName, "");
    EXPECT_EQ(FamilyList, konrad);
    EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
    EXPECT_EQ(ModifiedFlag, 1);
}

TEST_F(OpenFamilyTest, BackupsAndTheGedcomRowTryEveryReader) {
    const std::string family = fftest::Golden("siblings");
    struct Case {
        const char* name;
        int openType; // OpenFileType before the command
        int row;      // 0: opened by name
    } cases[] = {
        {"f.001.BAK", 1, 0},
        {"f.002.bak", 1, 1},     // the family row, but a backup's name
        {"f.ahn", 2, 1},         // the GEDCOM row chosen last time
        {"f.001.ahn_old", 1, 4}, // the backup row with a name of its own
    };
    // Whether by backup name, family row with a backup name, GEDCOM row or backup row, the family
    // file is read, with no message, because these routes try every reader.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fftest::ResetFamilyState();
        ui_.Clear();
        OpenFileType = c.openType;
        const std::string path = Put(c.name, family);
        int result;
        if (c.row == 0) {
            TargetFileName = path;
            result = OpenFamily(OpenNamedReplace);
        } else {
            ui_.AnswerFileDialog({true, path, c.row});
            result = OpenFamily(OpenReplace);
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Names().size(), 2u);
        EXPECT_TRUE(ui_.Asked().empty());
    }
}

TEST_F(OpenFamilyTest, AFileNoReaderReadsGivesOneMessageAndKeepsTheFamily) {
    std::string damaged = fftest::Golden("siblings");
    // Changing the first byte makes the family reader reject the file. With junk and an empty
    // file, each case must end in exactly one NoKnownFileFormat.
    damaged[0] = 'X';
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"junk.001.bak", "this is no family at all"},
        {"damaged.BAK", damaged},
        {"empty.bak", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fftest::ResetFamilyState();
        TPerson* konrad = OwnFamily();
        ui_.Clear();
        TargetFileName = Put(c.name, c.bytes);
        const OpenFamilyResult r = OpenFamilyEx(OpenNamedReplace);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.familyUntouched);
        EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{"NoKnownFileFormat"}));
        EXPECT_EQ(FamilyList, konrad);
        EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
    }
}

TEST_F(OpenFamilyTest, AFailedReadOfAChosenFamilyFileSaysWhyAndTellsTheFamilyWent) {
    OwnFamily();
    // Cut by one byte and chosen in the family row, the file is read far enough that the old
    // family is gone, unlike the untouched cases above.
    std::string cut = fftest::Golden("partners");
    cut.resize(cut.size() - 1);
    ui_.AnswerFileDialog({true, Put("cut.ahn", cut), 1});
    const OpenFamilyResult r = OpenFamilyEx(OpenReplace);
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.familyUntouched);
    EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{"CorruptAhnFile"}));
}

TEST_F(OpenFamilyTest, ADeclinedNewerFileLeavesTheFamily) {
    TPerson* konrad = OwnFamily();
    std::string newer = fftest::Golden("partners");
    // The test puts the version in byte 2 and sets it one above FamilyFileVersion, so the reader
    // asks before reading on; IDNO declines.
    newer[2] = static_cast<char>(FamilyFileVersion + 1);
    TargetFileName = Put("newer.ahn", newer);
    ui_.Answer(IDNO);
    const OpenFamilyResult r = OpenFamilyEx(OpenNamedReplace);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.familyUntouched);
    EXPECT_EQ(FamilyList, konrad);
}

TEST_F(OpenFamilyTest, GedcomIsReadByItsExtensionAnyOtherNameOrAsABackup) {
    const int savedShow = ShowGedcomReport;
    // Turns off the GEDCOM report display during the imports and restores the old setting after
    // the loop.
    ShowGedcomReport = 0;
    const std::string gedcom = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Meier/\n0 TRLR\n";
    for (const char* name : {"a.GED", "a.txt", "a.003.bak"}) {
        SCOPED_TRACE(name);
        fftest::ResetFamilyState();
        OwnFamily();
        ui_.Clear();
        TargetFileName = Put(name, gedcom);
        EXPECT_EQ(OpenFamily(OpenNamedReplace), 1);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Anna"}));
    }
    ShowGedcomReport = savedShow;
}

TEST_F(OpenFamilyTest, EveryReadEmptiesTheImportReport) {
    ImportReport.AllgemeinList = {u"from the last import"};
    TargetFileName = (dir_ / "gone.ged").string();
    // A missing file reads nothing, so the old report stays. The next open tries readers on
    // junk.bak and so empties it.
    OpenFamily(OpenNamedReplace);
    EXPECT_FALSE(ImportReport.Empty()); // nothing was read
    TargetFileName = Put("junk.bak", "junk");
    OpenFamily(OpenNamedReplace);
    EXPECT_TRUE(ImportReport.Empty());
}

TEST_F(OpenFamilyTest, AnOriginatorOfOneLineFeedCountsAsNone) {
    fftest::AddPerson("Muster", "Max", 1);
    // An originator of a single LF is written to the file and comes back empty.
    OriginatorText = "\n";
    const std::string path = (dir_ / "lf.ahn").string();
    ASSERT_EQ(fftest::WriteFamily(path).code, FamilyFileOk);
    fftest::ResetFamilyState();
    TargetFileName = path;
    ASSERT_EQ(OpenFamily(OpenNamedReplace), 1);
    EXPECT_EQ(OriginatorText, "");
}

// A table of two persons in the ANSI variant.
const char* const Table = "\"REFN\";\"SURN\";\"GIVN\"\r\n\"1\";\"Meier\";\"Anna\"\r\n\"2\";\"Meier\";\"Berta\"\r\n";

TEST_F(OpenFamilyTest, ATableReplacesTheFamilyUnchangedAndIsTriedAsABackup) {
    for (const char* name : {"t.csv", "t.001.bak"}) {
        SCOPED_TRACE(name);
        fftest::ResetFamilyState();
        OwnFamily();
        // A table replaces the family: the deleted count goes to 0, the flag to unchanged and the
        // file name to the table's path.
        DeletedPersonCount = 4;
        ui_.Clear();
        TargetFileName = Put(name, Table);
        const OpenFamilyResult r = OpenFamilyEx(OpenNamedReplace);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Berta"}));
        EXPECT_EQ(ModifiedFlag, 0);
        EXPECT_EQ(DeletedPersonCount, 0);
        EXPECT_EQ(CurrentFamilyFileName, TargetFileName);
        EXPECT_TRUE(ui_.Asked().empty());
    }
}

TEST_F(OpenFamilyTest, ATableIsNeverAddedToAFamilyAndAFileThatIsNoTableIsRefused) {
    TPerson* konrad = OwnFamily();
    // The GEDCOM row of the add dialog tries every reader.
    OpenFileType = 2;
    ui_.AnswerFileDialog({true, Put("t.csv", Table), 2});
    OpenFamilyResult r = OpenFamilyEx(OpenAppend);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.familyUntouched);
    EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{"TableCannotBeAdded"}));
    EXPECT_EQ(FamilyList, konrad);
    EXPECT_EQ(konrad->Next, nullptr);

    ui_.Clear();
    OpenFileType = 2;
    // Text that no reader recognises gives only NoKnownFileFormat.
    ui_.AnswerFileDialog({true, Put("notes.txt", "Dear diary;today\r\n"), 2});
    r = OpenFamilyEx(OpenAppend);
    EXPECT_TRUE(r.familyUntouched);
    EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{"NoKnownFileFormat"}));

    // Chosen as a table, a file that is none says so and changes nothing.
    ui_.Clear();
    OpenFileType = 1;
    // Row 3 chooses the table reader directly, so the refusal is NoCsvFile instead.
    ui_.AnswerFileDialog({true, Put("notes.csv", "Dear diary;today\r\n"), 3});
    r = OpenFamilyEx(OpenReplace);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.familyUntouched);
    EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{"NoCsvFile"}));
    EXPECT_EQ(FamilyList, konrad);
    EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
}

} // namespace
