// The save commands: the type from the family's file name, numbered backups
// made only for a changed family (or over another program's GEDCOM file) and
// only once the new file is complete, the
// questions before an existing file is replaced, the originator GEDCOM needs,
// the family book's hooks, and copying pictures beside the family file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "FamilyFileTestSupport.h"
#include "OwnedTempFiles.h"
#include "PrivateMount.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "FileHooksDouble.h"
#include "SettingsSnapshot.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Media.h"
#include "model/Person.h"
#include "platform/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

class SaveFamilyTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override {
        fftest::ResetFamilyState();
        CurrentFileType = OpenFileType = SaveFileType = 1;
        BackupNum = 3;
        Kopie = 1;
        FolderSettings[0] = dir_.str();
    }
    void TearDown() override {
        fftest::ResetFamilyState();
        CurrentFileType = OpenFileType = SaveFileType = 1;
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Put(const std::string& name, const std::string& bytes) {
        kgtest::WriteFileBytes(dir_ / name, bytes);
        return Path(name);
    }
    std::string Read(const std::string& name) const {
        return fs::exists(dir_ / name) ? kgtest::ReadFileBytes(dir_ / name) : "<none>";
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The family's file with three backups.
    void FileWithBackups() {
        CurrentFamilyFileName = Put("fam.ahn", "previous");
        Put("fam.001.bak", "one");
        Put("fam.002.bak", "two");
        Put("fam.003.bak", "three");
    }

    kgtest::TempDir dir_;
    ScriptedUi ui_;
};

TEST_F(SaveFamilyTest, AChangedFamilyMovesItsFileToTheNewestBackupAndDropsTheOldest) {
    fftest::BuildSiblingsFamily();
    FileWithBackups();
    SetModified(true);
    ASSERT_EQ(SaveFamily(0), 1);
    EXPECT_EQ(Read("fam.003.bak"), "two");
    EXPECT_EQ(Read("fam.002.bak"), "one");
    EXPECT_EQ(Read("fam.001.bak"), "previous");
    EXPECT_EQ(Read("fam.ahn").substr(0, 2), "db");
    EXPECT_EQ(Files(), (std::vector<std::string>{"fam.001.bak", "fam.002.bak", "fam.003.bak", "fam.ahn"}));
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(CurrentFileType, 1);
    EXPECT_TRUE(ui_.Asked().empty());
    EXPECT_TRUE(ui_.FileDialogsAsked().empty());

    // Unchanged: the backups stay.
    const std::string written = Read("fam.ahn");
    ASSERT_EQ(SaveFamily(0), 1);
    EXPECT_EQ(Read("fam.001.bak"), "previous");
    EXPECT_EQ(Read("fam.ahn"), written);

    // Backups off: nothing is kept.
    Kopie = 0;
    SetModified(true);
    ASSERT_EQ(SaveFamily(0), 1);
    EXPECT_EQ(Read("fam.001.bak"), "previous");
}

TEST_F(SaveFamilyTest, BackupNamesReplaceTheExtension) {
    EXPECT_EQ(BackupFileName("/a/fam.ahn", 1), "/a/fam.001.bak");
    EXPECT_EQ(BackupFileName("/a.b/fam", 12), "/a.b/fam.012.bak");
    EXPECT_EQ(BackupFileName("/a/fam.x.ged", 3), "/a/fam.x.003.bak");

    // The plain rotation moves the file itself.
    FileWithBackups();
    TargetFileName = CurrentFamilyFileName;
    SetModified(true);
    RotateBackups();
    EXPECT_EQ(Files(), (std::vector<std::string>{"fam.001.bak", "fam.002.bak", "fam.003.bak"}));
    EXPECT_EQ(Read("fam.001.bak"), "previous");
    ClearModified();
}

TEST_F(SaveFamilyTest, AFailedWriteLeavesTheFileAndItsBackups) {
    const fs::path mount = dir_ / "small";
    fs::create_directory(mount);
    const int rc = kgtest::RunWithPrivateMount(mount, "size=64k", [&]() -> int {
        const auto put = [&](const char* name, const char* bytes) { kgtest::WriteFileBytes(mount / name, bytes); };
        put("fam.ahn", "previous");
        put("fam.001.bak", "one");
        put("fam.002.bak", "two");
        CurrentFamilyFileName = (mount / "fam.ahn").string();
        fftest::BuildPartnersFamily();
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) p->Notes.assign(std::string(60000, 'n'));
        SetModified(true);
        if (SaveFamily(0) != 0) return 2;
        if (ui_.AskedTexts() != std::vector<std::string>{"ProblemWhileSaving\n\nDriveIsFull"}) return 3;
        if (kgtest::ReadFileBytes(mount / "fam.ahn") != "previous") return 4;
        if (kgtest::ReadFileBytes(mount / "fam.001.bak") != "one") return 5;
        if (kgtest::ReadFileBytes(mount / "fam.002.bak") != "two") return 6;
        int entries = 0;
        for (const auto& e : fs::directory_iterator(mount)) entries += e.is_regular_file() ? 1 : 0;
        if (entries != 3) return 7; // nothing kept aside is left behind
        if (ModifiedFlag != 1) return 8;
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(rc, 0);
}

TEST_F(SaveFamilyTest, APlainSaveOfANameOfAnotherTypeAsksForAName) {
    fftest::BuildSiblingsFamily();
    for (const char* name : {"fam.001.bak", "fam.xml", "fam"}) {
        SCOPED_TRACE(name);
        CurrentFamilyFileName = Put(name, "kept");
        SetModified(true);
        ui_.AnswerFileDialog({false, "", 1});
        EXPECT_EQ(SaveFamily(0), 0);
        ASSERT_FALSE(ui_.FileDialogsAsked().empty());
        EXPECT_EQ(ui_.FileDialogsAsked().back().title, u"SaveAhnFile");
        EXPECT_EQ(ui_.FileDialogsAsked().back().filterRow, 1); // the family file
        EXPECT_EQ(Read(name), "kept");
    }
    ClearModified();
}

TEST_F(SaveFamilyTest, SaveAsAsksBeforeReplacingAFileAndShowsTheDialogAgainOnNo) {
    fftest::BuildSiblingsFamily();
    const std::string taken = Put("taken.ahn", "someone else's");
    ui_.AnswerFileDialog({true, taken, 1});
    ui_.Answer(IDNO);
    ui_.AnswerFileDialog({true, Path("new"), 1});
    EXPECT_EQ(SaveFamily(1), 1);
    EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{"ThisFileAlreadyExists"}));
    EXPECT_EQ(ui_.FileDialogsAsked().size(), 2u);
    EXPECT_EQ(Read("taken.ahn"), "someone else's");
    EXPECT_EQ(CurrentFamilyFileName, Path("new.ahn"));
    EXPECT_EQ(Read("new.ahn").substr(0, 2), "db");

    // Yes replaces it; Cancel writes nothing.
    ui_.Clear();
    ui_.AnswerFileDialog({true, taken, 1});
    ui_.Answer(IDYES);
    EXPECT_EQ(SaveFamily(1), 1);
    EXPECT_EQ(Read("taken.ahn").substr(0, 2), "db");
    ui_.AnswerFileDialog({false, "", 1});
    EXPECT_EQ(SaveFamily(1), 0);
}

TEST_F(SaveFamilyTest, APlainSaveOfATableAsksEachTimeWhetherToSaveAsGedcomInstead) {
    fftest::BuildSiblingsFamily();
    CurrentFamilyFileName = Put("fam.CSV", "table");
    SetModified(true);
    for (int round = 0; round < 2; ++round) {
        ui_.Answer(IDNO);
        EXPECT_EQ(SaveFamily(0), 0);
    }
    EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>(2, "SaveCsvCouldCauseDataLost\n\nSaveAsGedcomFile")));
    EXPECT_EQ(Read("fam.CSV"), "table");
    EXPECT_EQ(Files(), (std::vector<std::string>{"fam.CSV"}));

    // Yes: a GEDCOM file of the same name; one that exists is replaced only on Yes,
    // else the save dialog offers the family file.
    Put("fam.ged", "older gedcom");
    ui_.Clear();
    ui_.Answer(IDYES);
    ui_.Answer(IDNO);
    ui_.AnswerFileDialog({false, "", 1});
    EXPECT_EQ(SaveFamily(0), 0);
    EXPECT_EQ(ui_.AskedTexts(),
              (std::vector<std::string>{"SaveCsvCouldCauseDataLost\n\nSaveAsGedcomFile", "ThisFileAlreadyExists"}));
    ASSERT_EQ(ui_.FileDialogsAsked().size(), 1u);
    EXPECT_EQ(ui_.FileDialogsAsked()[0].filterRow, 1);
    EXPECT_EQ(Read("fam.ged"), "older gedcom");
    EXPECT_EQ(Read("fam.CSV"), "table");
    ClearModified();
}

TEST_F(SaveFamilyTest, TablesAreWrittenInTheVariantOfTheirTypeWithBackups) {
    fftest::BuildSiblingsFamily();
    struct Case {
        int type;
        const char* start;
    } cases[] = {{10, "\"REFN\";"}, {110, "\"REFN\";"}, {210, "\xFF\xFE\"\0R\0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Put("t.csv", "previous");
        SetModified(true);
        CurrentFileType = c.type;
        TargetFileName = Path("t.csv");
        ASSERT_EQ(WriteByFileType(true, true), 1);
        const std::string start(c.start, c.type == 210 ? 6 : 7);
        EXPECT_EQ(Read("t.csv").substr(0, start.size()), start);
        EXPECT_EQ(Read("t.001.bak"), "previous");
        EXPECT_EQ(ModifiedFlag, 1); // a table export leaves the family changed
        EXPECT_EQ(CurrentFamilyFileName, "");
    }
    ClearModified();
}

// The table chosen by its extension is written in UTF-16 when any text it
// writes needs it, not only the names, places and notes.
TEST_F(SaveFamilyTest, TheDefaultTableKeepsEveryLetterItWrites) {
    const char* const cenek = "\xC4\x8C" "en\xC4\x9Bk"; // not in code page 1252
    const struct {
        const char* name;
        void (*set)(TPerson*, const char*);
    } cases[] = {
        {"second given names", [](TPerson* p, const char* t) { p->SecondGivenNames.assign(t); }},
        {"title", [](TPerson* p, const char* t) { p->Title.assign(t); }},
        {"nickname", [](TPerson* p, const char* t) { p->Nicknames.assign(t); }},
        {"married name", [](TPerson* p, const char* t) { p->CurrentSurname.assign(t); }},
        {"media title", [](TPerson* p, const char* t) { fftest::AddMediaEntry(p, "a.jpg", t, "/x/", nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fftest::ResetFamilyState();
        TPerson* jan = fftest::AddPerson("M\xFCller", "Jan", 1);
        jan->BirthPlace.assign("K\xF6ln");
        c.set(jan, cenek);
        SetModified(true);
        CurrentFileType = 10;
        TargetFileName = Path("t.csv");
        ASSERT_EQ(WriteByFileType(true, true), 1);
        const std::string table = Read("t.csv");
        EXPECT_EQ(table.substr(0, 2), "\xFF\xFE");
        // The letters come back.
        EXPECT_NE(table.find(std::string("\x0C\x01" "e\0n\0\x1B\x01k\0", 10)), std::string::npos);
    }
    ClearModified();
}

TEST_F(SaveFamilyTest, GedcomNeedsAnOriginatorUntilThePropertiesDialogIsCancelled) {
    fftest::AddPerson("Muster", "Max", 1);
    // An empty name and address (as an empty submitter record gives) are none either.
    for (const char* originator : {"", "\n", "\n\n", " \n\n\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(originator)));
        OriginatorText = originator;
        int shown = 0;
        fftest::FunctionFileHooks hooks;
        hooks.fileProperties = [&] { return ++shown < 3; };
        const ScopedFileCommandHooks installed(hooks);
        ui_.Clear();
        ui_.AnswerFileDialog({true, Path("fam.ged"), 2});
        EXPECT_EQ(SaveFamily(1), 0);
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{"NameOfOriginatorNeeded", "NameOfOriginatorNeeded",
                                                              "NameOfOriginatorNeeded", "FileNotSaved"}));
        EXPECT_EQ(Read("fam.ged"), "<none>");
    }
    // Without the dialog there is nothing to enter it in.
    ui_.Clear();
    CurrentFileType = 8;
    TargetFileName = Path("fam.xml");
    EXPECT_EQ(WriteByFileType(true, true), 0);
    EXPECT_EQ(ui_.AskedTexts(), (std::vector<std::string>{"NameOfOriginatorNeeded", "FileNotSaved"}));
}

TEST_F(SaveFamilyTest, GedcomIsWrittenOnceThereIsAnOriginatorAndAPlainSaveWritesUtf8) {
    fftest::BuildPartnersFamily();
    int shown = 0;
    fftest::FunctionFileHooks hooks;
    hooks.fileProperties = [&] {
        if (++shown == 2) OriginatorText = "Hans Muster\nWeg 1";
        return true;
    };
    const ScopedFileCommandHooks installed(hooks);
    CurrentFileType = 102;
    ui_.AnswerFileDialog({true, Path("fam"), 2});
    ASSERT_EQ(SaveFamily(1), 1);
    EXPECT_EQ(shown, 2);
    EXPECT_NE(Read("fam.ged").find("1 CHAR ANSI"), std::string::npos);

    // A plain save of a name ending in ".GED" writes the plain variant.
    CurrentFamilyFileName = Put("upper.GED", "older");
    ui_.Clear();
    ASSERT_EQ(SaveFamily(0), 1);
    EXPECT_EQ(CurrentFileType, 2);
    EXPECT_NE(Read("upper.GED").find("1 CHAR UTF-8"), std::string::npos);
    EXPECT_TRUE(ui_.FileDialogsAsked().size() == 1u);

    // A family from a table: Yes writes GEDCOM beside it.
    CurrentFamilyFileName = Put("tab.csv", "table");
    ui_.Answer(IDYES);
    ASSERT_EQ(SaveFamily(0), 1);
    EXPECT_NE(Read("tab.ged").find("0 HEAD"), std::string::npos);
    EXPECT_EQ(Read("tab.csv"), "table");
    ClearModified();
}

TEST_F(SaveFamilyTest, APlainSaveOverAnotherProgramsGedcomKeepsItAsBackupOneAndNoKeptCopy) {
    const std::string theirs = "0 HEAD\r\n1 SOUR OTHERPROG\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Anna /Meier/\r\n0 TRLR\r\n";
    fftest::BuildSiblingsFamily();
    // A sibling known only by name: GEDCOM cannot hold it, so the export tells so after writing.
    kgfamily::AddSiblingEntry(GetFirstPerson(FamilyList), "Fritz", nullptr);
    OriginatorText = "Hans Muster";
    // What lay in the folder while the notice waited for its answer.
    std::vector<std::vector<std::string>> atNotice;
    ui_.messageBoxes = [&](const MessageBoxRequest&) {
        atNotice.push_back(Files());
        return IDOK;
    };
    CurrentFamilyFileName = Put("their.ged", theirs);
    SetModified(true);
    ASSERT_EQ(SaveFamily(0), 1);
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_EQ(atNotice, (std::vector<std::vector<std::string>>{{"their.001.bak", "their.ged"}}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"their.001.bak", "their.ged"}));
    EXPECT_EQ(Read("their.001.bak"), theirs);
    EXPECT_NE(Read("their.ged").find("1 CHAR UTF-8"), std::string::npos);
    EXPECT_EQ(ModifiedFlag, 0);

    // The next changed save moves it on; backups kept with no number to keep leave nothing behind.
    const std::string first = Read("their.ged");
    SetModified(true);
    ASSERT_EQ(SaveFamily(0), 1);
    EXPECT_EQ(Read("their.002.bak"), theirs);
    EXPECT_EQ(Read("their.001.bak"), first);
    BackupNum = 0;
    SetModified(true);
    ASSERT_EQ(SaveFamily(0), 1);
    EXPECT_EQ(Files(), (std::vector<std::string>{"their.001.bak", "their.002.bak", "their.ged"}));
    EXPECT_EQ(Read("their.001.bak"), first);
}

// The first save over a GEDCOM file another program wrote keeps it as a
// backup even when the family was not changed; once the file is ours, an
// unchanged family's save keeps none, as for every other file.
TEST_F(SaveFamilyTest, TheFirstSaveOverAnotherProgramsGedcomKeepsItEvenUnchanged) {
    const struct {
        const char* name;
        std::string head;
        bool kept;
    } cases[] = {
        {"another program", "0 HEAD\r\n1 SOUR OTHERPROG\r\n2 VERS 7\r\n1 CHAR UTF-8\r\n", true},
        {"no sending program", "0 HEAD\r\n1 CHAR UTF-8\r\n", true},
        {"this program", "0 HEAD\r\n1 SOUR KINSGROVE\r\n2 VERS 1.05\r\n1 CHAR UTF-8\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fftest::ResetFamilyState();
        for (const std::string& name : Files()) fs::remove(dir_ / name);
        fftest::BuildSiblingsFamily();
        OriginatorText = "Hans Muster";
        const std::string before = c.head + "0 @I1@ INDI\r\n1 NAME Anna /Meier/\r\n0 TRLR\r\n";
        CurrentFamilyFileName = Put("their.ged", before);
        ClearModified();
        ASSERT_EQ(SaveFamily(0), 1);
        EXPECT_EQ(Read("their.001.bak"), c.kept ? before : "<none>");
        // Now written here: an unchanged family's next save keeps no further backup.
        ClearModified();
        ASSERT_EQ(SaveFamily(0), 1);
        EXPECT_EQ(Read("their.001.bak"), c.kept ? before : "<none>");
        EXPECT_EQ(Read("their.002.bak"), "<none>");
        // Backups off: nothing is kept, whoever wrote the file.
        BackupNum = 0;
        Put("their.ged", before);
        fs::remove(dir_ / "their.001.bak");
        ASSERT_EQ(SaveFamily(0), 1);
        EXPECT_EQ(Read("their.001.bak"), "<none>");
        BackupNum = 3;
    }
}

TEST_F(SaveFamilyTest, TheFamilyBookGoesThroughItsHooksWithoutBackups) {
    fftest::BuildSiblingsFamily();
    FileWithBackups();
    SetModified(true);
    std::vector<int> exported;
    bool optionsOk = false;
    fftest::FunctionFileHooks hooks;
    hooks.familyBookOptions = [&](int) { return optionsOk; };
    hooks.exportFamilyBook = [&](int type) {
        exported.push_back(type);
        return 1;
    };
    hooks.familyBookRows = {{"HtmlBookFilter", 4, ".htm"}, {"HelpBookFilter", 3, ".hpj"}};
    const ScopedFileCommandHooks installed(hooks);

    // The options dialog cancelled, the help project's as the HTML page's.
    for (const int type : {4, 3}) {
        SCOPED_TRACE(type);
        CurrentFileType = SaveFileType = type;
        EXPECT_EQ(SaveFamily(1), 0);
        EXPECT_TRUE(ui_.FileDialogsAsked().empty());
    }

    optionsOk = true;
    CurrentFileType = SaveFileType = 3;
    ui_.AnswerFileDialog({true, Path("book"), 7});
    EXPECT_EQ(SaveFamily(1), 1);
    EXPECT_EQ(ui_.FileDialogsAsked().back().filterRow, 7);
    EXPECT_EQ(exported, (std::vector<int>{3}));
    EXPECT_EQ(TargetFileName, Path("book.hpj"));
    EXPECT_EQ(Read("fam.001.bak"), "one");
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_EQ(CurrentFamilyFileName, Path("fam.ahn"));
    ClearModified();
}

TEST_F(SaveFamilyTest, PicturesAreCopiedWithoutReplacingOtherFilesAndEntriesFollowOnlySuccessfulCopies) {
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    fs::create_directories(dir_ / "stick");
    kgtest::WriteFileBytes(dir_ / "a" / "face.jpg", "face of a");
    kgtest::WriteFileBytes(dir_ / "b" / "face.jpg", "face of b");
    kgtest::WriteFileBytes(dir_ / "b" / "same.jpg", "same");
    kgtest::WriteFileBytes(dir_ / "stick" / "same.jpg", "same");
    kgtest::WriteFileBytes(dir_ / "stick" / "face.jpg", "a stranger");
    const std::string a = (dir_ / "a").string() + "/";
    const std::string b = (dir_ / "b").string() + "/";
    TPerson* p = fftest::AddPerson("Bild", "Berta", 2);
    TPerson* q = fftest::AddPerson("Bild", "Bernd", 1);
    fftest::AddMediaEntry(p, "face.jpg", "A", a.c_str(), nullptr);
    fftest::AddMediaEntry(p, "lost.jpg", "gone", a.c_str(), nullptr);
    fftest::AddMediaEntry(q, "face.jpg", "B", b.c_str(), nullptr);
    fftest::AddMediaEntry(q, "same.jpg", nullptr, b.c_str(), nullptr);

    // Without rewriting, the entries stay as they were; a missing folder is made.
    const fs::path fresh = dir_ / "fresh" / "pics";
    CopyPicturesToFolder(fresh.string(), false);
    EXPECT_EQ(Read("fresh/pics/face.jpg"), "face of a");
    EXPECT_EQ(Read("fresh/pics/face(2).jpg"), "face of b");
    EXPECT_EQ(Read("fresh/pics/same.jpg"), "same");
    EXPECT_EQ(GetMediaFolder(q, 0), b);
    EXPECT_EQ(ModifiedFlag, 0);

    const std::string stick = (dir_ / "stick").string();
    CopyPicturesToFolder(stick, true);
    EXPECT_EQ(Read("stick/face.jpg"), "a stranger");
    EXPECT_EQ(Read("stick/face(2).jpg"), "face of a");
    EXPECT_EQ(Read("stick/face(3).jpg"), "face of b");
    EXPECT_EQ(GetMediaFileName(p, 0), "face(2).jpg");
    EXPECT_EQ(GetMediaFolder(p, 0), "");
    EXPECT_EQ(GetMediaTitle(p, 0), "A");
    EXPECT_EQ(GetMediaFileName(p, 1), "lost.jpg"); // not found: the entry stays
    EXPECT_EQ(GetMediaFolder(p, 1), a);
    EXPECT_EQ(GetMediaFileName(q, 0), "face(3).jpg");
    EXPECT_EQ(GetMediaFileName(q, 1), "same.jpg"); // the identical file already there
    EXPECT_EQ(GetMediaFolder(q, 1), "");
    EXPECT_EQ(ModifiedFlag, 1);
    ClearModified();
}

// What a save killed half-way left beside the family (its temporary file and
// the kept previous content) goes at the next save into that folder; the
// files of a running process stay, and the backups turn as usual.
TEST_F(SaveFamilyTest, TheNextSaveRemovesWhatKilledSavesLeftBesideTheFamily) {
    fftest::BuildSiblingsFamily();
    FileWithBackups();
    const pid_t ended = kgtest::EndedProcessId();
    ASSERT_GT(ended, 0);
    if (::kill(ended, 0) == 0 || errno != ESRCH) GTEST_SKIP() << "the ended child's id was taken again";
    const kgtest::RunningChild running;
    const std::string family = CurrentFamilyFileName;
    const std::string staleTemp = kgtest::OwnedTempNameOf(family, ended, "k9Lm2P");
    const std::string staleKept = kgtest::OwnedTempNameOf(family, ended, "backup");
    const std::string living = kgtest::OwnedTempNameOf(family, running.pid(), "k9Lm2P");
    Put(staleTemp, "half a family");
    Put(staleKept, "previous");
    Put(living, "being written");

    SetModified(true);
    ASSERT_EQ(SaveFamily(0), 1);
    std::vector<std::string> expected = {"fam.001.bak", "fam.002.bak", "fam.003.bak", "fam.ahn", living};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(Read("fam.001.bak"), "previous");
    EXPECT_EQ(Read("fam.003.bak"), "two");
    EXPECT_EQ(Read(living), "being written");
}

} // namespace
