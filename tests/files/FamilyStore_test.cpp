// Loading a family file into the open family and storing the family: replace
// and append, the date format as the family's own, every failure's message,
// a declined newer file that changes nothing, and saves that never destroy
// the previous file.

#include <gtest/gtest.h>
#include "PrivateMount.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FamilyFileTestSupport.h"
#include "ProgressRecorder.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Notices.h"
#include "app/Settings.h"
#include "files/FamilyFile.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "platform/ScriptedUi.h"
#include "platform/SystemMemory.h"
#include "platform/ProgressSeam.h"

namespace {

namespace fs = std::filesystem;
using fftest::Bytes;

// Fixture for the loading and storing tests. Each test starts and ends with the global family
// state reset, so persons and globals left by one test cannot reach the next. The scripted UI
// records every message box instead of showing it, and the progress recorder captures the progress
// window.
class FamilyStoreTest : public ::testing::Test {
protected:
    // Declared before the other members, so it is constructed before them and destroyed after
    // them.
    kgtest::ScopedSettings settings_;
    void SetUp() override {
        fftest::ResetFamilyState();
        // Routes the scripted UI's progress window into the recorder, so tests can check its
        // captions and whether it is still visible after a load or save.
        boxes_.progress = &progress_;
    }
    void TearDown() override {
        fftest::ResetFamilyState();
    }

    // Every file a test writes lives in its own temporary folder.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::string PutFile(const std::string& name, const std::string& bytes) {
        const std::string path = Path(name);
        kgtest::WriteFileBytes(path, bytes);
        return path;
    }

    // LoadFamily takes its file from the global TargetFileName, so that global must be set first.
    // Per these tests, the call returns 1 on success and 0 on a failure or a declined file, and
    // quiet=true suppresses the message boxes.
    int Load(const std::string& path, int mode, bool quiet = false) {
        TargetFileName = path;
        return LoadFamily(mode, quiet);
    }

    // A family of its own that a load may replace: one person, modified, with a file.
    TPerson* MakeOwnFamily() {
        // Every value set here differs from what the sample files carry, so after a replace each
        // field shows whether it was overwritten or kept.
        TPerson* p = fftest::AddPerson("Zuse", "Konrad", 1);
        OriginatorText = "Mine\n";
        StartPersonMode = 1;
        StartPerson = p;
        CurrentPerson = p;
        CurrentFamilyFileName = "/somewhere/mine.ahn";
        LastFileName = "/somewhere/mine.ahn";
        SetModified(true);
        // A nonzero count shows the difference between a replace, which resets it to 0, and an
        // append or a declined load, which keep it.
        DeletedPersonCount = 2;
        return p;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Follows Next from the first person, so comparing the result against a vector also checks
        // the order of the list.
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) names.push_back(p->GivenNames.str());
        return names;
    }

    kgtest::TempDir dir_;
    ScriptedUi boxes_;
    kgtest::ProgressRecorder progress_;
};

// ---- Loading ---------------------------------------------------------------------------

TEST_F(FamilyStoreTest, LoadingReplacesTheFamilyAndInstallsItsStartPersonAndDateFormat) {
    // Setting up a family and a slash date format first means every check below proves that the
    // file replaced it.
    MakeOwnFamily();
    DateSeparator = '/';
    ShortDateFormat = "M/d/yyyy";
    const std::string path = PutFile("sisters.ahn", fftest::Golden("siblings"));
    ASSERT_EQ(Load(path, LoadReplace), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Berta"}));
    EXPECT_EQ(CurrentFamilyFileName, path);
    EXPECT_EQ(LastFileName, path);
    EXPECT_EQ(OriginatorText, "Hans Muster\nHauptstr. 1\n");
    // Mode 2 comes from the file, and the current person is moved to the file's start person,
    // Berta.
    EXPECT_EQ(StartPersonMode, 2);
    ASSERT_TRUE(StartPerson);
    EXPECT_EQ(StartPerson->GivenNames, "Berta");
    EXPECT_EQ(CurrentPerson.get(), StartPerson.get());
    EXPECT_EQ(DateSeparator, '.');
    EXPECT_EQ(ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(DeletedPersonCount, 0);
    // The family's persons are the family's alone: a later read or cleanup must not find them there.
    EXPECT_EQ(FileRecordList, nullptr);
    EXPECT_EQ(FileStartPerson, nullptr);
    // With Info at its reset value, a load shows no notice at all.
    EXPECT_TRUE(boxes_.Asked().empty());
    // Exactly one progress window, captioned LoadFile, is shown, and it is hidden again once the
    // load returns.
    ASSERT_EQ(progress_.captions.size(), 1u);
    EXPECT_EQ(progress_.captions[0], u"LoadFile");
    EXPECT_FALSE(progress_.visible);
}

// A person saved without a sex code gets one when the file is read, but the
// family that was only opened is unchanged: leaving it asks nothing.
TEST_F(FamilyStoreTest, PersonsWithoutSexCodeGetOneAndTheFamilyIsUnchanged) {
    ASSERT_EQ(Load(PutFile("m.ahn", fftest::Golden("media")), LoadReplace), 1);
    ASSERT_TRUE(FamilyList);
    // Whatever code is assigned falls in the range 1 to 3; the test does not fix which one.
    EXPECT_GE(FamilyList->Sex, 1);
    EXPECT_LE(FamilyList->Sex, 3);
    EXPECT_EQ(ModifiedFlag, 0);
    // Assigning the codes schedules no automatic save either.
    EXPECT_EQ(AutoSavePending, 0);
    // Start person mode 0 keeps no start person.
    EXPECT_EQ(StartPerson.get(), nullptr);
}

TEST_F(FamilyStoreTest, AppendingKeepsTheFamilysOwnStateAndSortsByName) {
    TPerson* konrad = MakeOwnFamily();
    const std::string path = PutFile("sisters.ahn", fftest::Golden("siblings"));
    ASSERT_EQ(Load(path, LoadAppend), 1);
    // Merged and sorted by name: Konrad Zuse sorts after the file's two sisters, although he was
    // in the list first.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Berta", "Konrad"}));
    EXPECT_EQ(OriginatorText, "Mine\n");
    EXPECT_EQ(StartPersonMode, 1);
    EXPECT_EQ(StartPerson.get(), konrad);
    EXPECT_EQ(CurrentPerson.get(), konrad);
    EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
    EXPECT_EQ(DeletedPersonCount, 2);
    // The links of the merged list are checked from its first person.
    fftest::ExpectChainSound(GetFirstPerson(FamilyList));

    // Without an originator of its own the family takes the file's.
    OriginatorText.clear();
    // Appending the same file again adds its two persons once more; duplicates are not merged, so
    // 3 + 2 = 5 names.
    ASSERT_EQ(Load(path, LoadAppend), 1);
    EXPECT_EQ(OriginatorText, "Hans Muster\nHauptstr. 1\n");
    EXPECT_EQ(Names().size(), 5u);
    // A name and an address without text name no one either.
    OriginatorText = "\n\n";
    ASSERT_EQ(Load(path, LoadAppend), 1);
    // Text that is only line breaks counts as empty, so the file's originator is taken again.
    EXPECT_EQ(OriginatorText, "Hans Muster\nHauptstr. 1\n");
}

TEST_F(FamilyStoreTest, AppendingToNoFamilyTakesTheFileAsTheFamilysFile) {
    const std::string path = PutFile("sisters.ahn", fftest::Golden("siblings"));
    // Both persons of the file are added to the empty family.
    ASSERT_EQ(Load(path, LoadAppend), 1);
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(CurrentFamilyFileName, path);
    EXPECT_EQ(StartPersonMode, 0); // the appended file's mode is ignored
}

TEST_F(FamilyStoreTest, AFileWithoutDateFormatKeepsTheCurrentOne) {
    DateSeparator = '/';
    ShortDateFormat = "M/d/yyyy";
    Bytes b;
    // A minimal file built field by field that carries no date format.
    b.Raw("db").U16(103).U8(2).Ref(204, 0, false).Word(210, 1252).U8(1).U8(99);
    ASSERT_EQ(Load(PutFile("plain.ahn", b.s), LoadReplace), 1);
    EXPECT_EQ(DateSeparator, '/');
    EXPECT_EQ(ShortDateFormat, "M/d/yyyy");
}

TEST_F(FamilyStoreTest, TheLoadNoticeFollowsItsSetting) {
    const std::string path = PutFile("sisters.ahn", fftest::Golden("siblings"));
    Info = 1;
    // With Info set, the load ends with a single notice giving the count of persons read, and Info
    // itself stays 1.
    ASSERT_EQ(Load(path, LoadReplace), 1);
    ASSERT_EQ(boxes_.Asked().size(), 1u);
    EXPECT_EQ(boxes_.AskedTexts()[0], "xPersonsLoaded");
    EXPECT_EQ(Info, 1);

    // Unticking "immer anzeigen" turns the notice off and says so in the settings file.
    boxes_.notices = [](const NoticeRequest& r) {
        // The notice arrives with its checkbox ticked; the reply below unticks it.
        EXPECT_TRUE(r.alwaysShow);
        return NoticeAnswer{1, false};
    };
    ASSERT_EQ(Load(path, LoadReplace), 1);
    EXPECT_EQ(Info, 0);
    // The change is also written to the settings under Dateien/Info. The default of -1 would
    // reveal a missing entry.
    EXPECT_EQ(ReadSettingInt("Dateien", "Info", -1), 0);
    boxes_.notices = nullptr;
    boxes_.Clear();
    // Info is now 0 and the hook is gone, so this load shows nothing.
    ASSERT_EQ(Load(path, LoadReplace), 1);
    EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(FamilyStoreTest, DecliningANewerFileChangesNothing) {
    TPerson* konrad = MakeOwnFamily();
    DateSeparator = '/';
    std::string bytes = fftest::Golden("partners");
    // Changing this byte makes the partners file read as one made with a newer program version.
    bytes[2] = 104;
    const std::string path = PutFile("newer.ahn", bytes);
    for (int mode : {LoadReplace, LoadAppend, LoadReplaceNamed}) {
        SCOPED_TRACE(mode);
        boxes_.Clear();
        boxes_.Answer(IDNO);
        // For every load mode, answering No returns 0 after one question, and each field
        // MakeOwnFamily set is left as it was.
        EXPECT_EQ(Load(path, mode), 0);
        ASSERT_EQ(boxes_.Asked().size(), 1u);
        EXPECT_EQ(boxes_.AskedTexts()[0], "MadeWithNewerProgramVersion");
        EXPECT_EQ(FamilyList, konrad);
        EXPECT_EQ(konrad->Next, nullptr);
        EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
        EXPECT_EQ(LastFileName, "/somewhere/mine.ahn");
        EXPECT_EQ(OriginatorText, "Mine\n");
        EXPECT_EQ(StartPersonMode, 1);
        EXPECT_EQ(StartPerson.get(), konrad);
        EXPECT_EQ(ModifiedFlag, 1);
        EXPECT_EQ(DeletedPersonCount, 2);
        EXPECT_EQ(DateSeparator, '/');
        EXPECT_FALSE(progress_.visible);
    }
    // Yes reads it.
    boxes_.Clear();
    boxes_.Answer(IDYES);
    // Answering Yes reads the file, which holds three persons.
    EXPECT_EQ(Load(path, LoadReplace), 1);
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(FamilyStoreTest, AFamilyThatWouldNotFitIntoTheMemoryIsNotOpenedAndChangesNothingSlow) {
    // Every two-byte empty person block becomes a whole record.
    std::string crafted("db\x67\x00\x02\x01", 6);
    // The crafted file is a 6-byte header followed by 300,000 two-byte blocks, roughly 600 KB in
    // all.
    for (int i = 0; i < 300000; ++i) crafted += "\x03\x01";
    crafted += '\x63';
    const std::string craftedPath = PutFile("crafted.ahn", crafted);
    // A real family of many persons, in a file of a tenth of the size.
    kgfamily::GenerateFamily(familygen::Options{30000});
    const std::string realPath = Path("real.ahn");
    ASSERT_EQ(fftest::WriteFamily(realPath).code, 0);
    // The generated family is cleared again once written, so only MakeOwnFamily's person is open
    // during the loads.
    ClearFamily();

    // Limits the memory the loader sees to 64 MiB (64 << 20 bytes) for the rest of the test.
    const ScopedAvailableMemory available(std::int64_t(64) << 20);
    TPerson* konrad = MakeOwnFamily();
    DateSeparator = '/';
    for (int mode : {LoadReplace, LoadAppend}) {
        SCOPED_TRACE(mode);
        boxes_.Clear();
        // The crafted file is refused in both modes with one message. Nothing changes, and the
        // null FileRecordList shows that no read records are left behind.
        EXPECT_EQ(Load(craftedPath, mode), 0);
        EXPECT_EQ(boxes_.AskedTexts(), std::vector<std::string>{"AhnFileTooLargeForMemory"});
        EXPECT_EQ(FamilyList, konrad);
        EXPECT_EQ(konrad->Next, nullptr);
        EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
        EXPECT_EQ(LastFileName, "/somewhere/mine.ahn");
        EXPECT_EQ(OriginatorText, "Mine\n");
        EXPECT_EQ(StartPersonMode, 1);
        EXPECT_EQ(StartPerson.get(), konrad);
        EXPECT_EQ(ModifiedFlag, 1);
        EXPECT_EQ(DeletedPersonCount, 2);
        EXPECT_EQ(DateSeparator, '/');
        EXPECT_EQ(FileRecordList, nullptr);
        EXPECT_FALSE(progress_.visible);
    }
    // The same memory takes the real family.
    boxes_.Clear();
    // The real family loads under the same limit from a smaller file. The refusal above therefore
    // follows the records a file would become, not the file's bytes alone.
    EXPECT_EQ(Load(realPath, LoadReplace, true), 1);
    EXPECT_EQ(Names().size(), 30000u);
}

TEST_F(FamilyStoreTest, EveryReadFailureHasItsMessage) {
    const std::string ok = fftest::Golden("partners");
    struct Case {
        std::string name;
        std::string bytes;
        const char* key;
    };
    // Each kind of bad file has its own message key: plain text, a truncated family file, and
    // signatures of other formats.
    const Case cases[] = {
        {"text.ahn", "0 HEAD\r\n", "NoWurzelhainFile"},
        {"cut.ahn", ok.substr(0, ok.size() / 2), "CorruptAhnFile"},
        {"wa.ahn", "AHNxxxx", "NoWurzelhainFileWinAhnen"},
        {"fc.ahn", std::string("\x01\x00\x00\x00", 4), "NoWurzelhainFileFamilienChronik"},
        {"mdb.ahn", std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20), "NoWurzelhainFileAhnenCo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string path = PutFile(c.name, c.bytes);
        boxes_.Clear();
        EXPECT_EQ(Load(path, LoadReplace), 0);
        ASSERT_EQ(boxes_.Asked().size(), 1u);
        EXPECT_EQ(boxes_.AskedTexts()[0], c.key);
        // Read failures are shown as an OK box with an exclamation icon.
        EXPECT_EQ(boxes_.Asked()[0].flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
        boxes_.Clear();
        // A quiet load fails in the same way but shows nothing.
        EXPECT_EQ(Load(path, LoadReplace, true), 0);
        EXPECT_TRUE(boxes_.Asked().empty());
    }
    boxes_.Clear();
    // A file that does not exist gives the open error instead of a format message.
    EXPECT_EQ(Load(Path("missing.ahn"), LoadReplace), 0);
    ASSERT_EQ(boxes_.Asked().size(), 1u);
    EXPECT_EQ(boxes_.AskedTexts()[0], "AhnFileOpenError");
}

TEST_F(FamilyStoreTest, AFailedReplaceLeavesWhatWasReadAsTheFamily) {
    MakeOwnFamily();
    const std::string ok = fftest::Golden("partners");
    // Cut inside the third person's block: two persons are whole, the third partly read.
    const std::string path = PutFile("cut.ahn", ok.substr(0, ok.size() - 20));
    DateSeparator = '/';
    // The load fails, yet the persons read so far, including the partly read Fritz, replace the
    // old family. The family also takes the file's name.
    EXPECT_EQ(Load(path, LoadReplace), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hans", "Maria", "Fritz"}));
    EXPECT_EQ(CurrentFamilyFileName, path);
    EXPECT_EQ(DateSeparator, '/'); // not installed from a failed read
    fftest::ExpectChainSound(GetFirstPerson(FamilyList));
}

TEST_F(FamilyStoreTest, TextsRecodedFromAnotherCodePageLeaveTheFamilyModified) {
    MakeOwnFamily();
    ClearModified();
    Bytes b;
    b.Raw("db").U16(103).U8(2).Ref(204, 1, false).Word(210, 1250).U8(1);
    b.U8(3).Word(125, 1).Text(101, "\xB9").U8(1).U8(99);
    ASSERT_EQ(Load(PutFile("cp.ahn", b.s), LoadReplace), 1);
    // Texts recoded from code page 1250 count as a change, although no message is shown.
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_TRUE(boxes_.Asked().empty());
    // The same file written here needs no recoding.
    ASSERT_EQ(StoreFamilyFile(Path("again.ahn"), true), 1);
    ASSERT_EQ(Load(Path("again.ahn"), LoadReplace), 1);
    EXPECT_EQ(ModifiedFlag, 0);
}

TEST_F(FamilyStoreTest, AnUnknownCodePageIsReported) {
    Bytes b;
    b.Raw("db").U16(103).U8(2).Ref(204, 1, false).Word(210, 4711).U8(1);
    b.U8(3).Word(125, 1).Text(101, "M\xFCller").U8(1).U8(99);
    // An unknown code page does not stop the load: the user is told, and the text keeps its bytes
    // unconverted.
    ASSERT_EQ(Load(PutFile("cp.ahn", b.s), LoadReplace), 1);
    ASSERT_EQ(boxes_.Asked().size(), 1u);
    EXPECT_EQ(boxes_.AskedTexts()[0], "UnknownCodePageInFile");
    EXPECT_EQ(FamilyList->BirthName, "M\xFCller");
}

TEST_F(FamilyStoreTest, TheReadAndMergeAsksNothingAndListsTheMessagesInTheirOrder) {
    // kind, key, number
    auto messagesOf = [](const LoadFamilyResult& r) {
        std::vector<std::string> out;
        for (const FileMessage& m : r.messages)
            out.push_back(std::to_string(int(m.kind)) + " " + m.key + " " + std::to_string(m.number));
        return out;
    };
    Bytes b;
    b.Raw("db").U16(103).U8(2).Ref(204, 1, false).Word(210, 4711).U8(1);
    b.U8(3).Word(125, 1).Text(101, "M\xFCller").U8(1).U8(99);
    const std::string unknownCodePage = PutFile("cp.ahn", b.s);
    const std::string ok = fftest::Golden("partners");
    const std::string cut = PutFile("cut.ahn", ok.substr(0, ok.size() / 2));
    std::string newerBytes = ok;
    newerBytes[2] = 104;
    const std::string newer = PutFile("newer.ahn", newerBytes);

    // ReadAndMergeFamily asks nothing; it collects its messages in the result for the caller to
    // show.
    LoadFamilyResult r = ReadAndMergeFamily(unknownCodePage, LoadFamilyOptions{});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.personsRead, 1);
    // The code page warning carries the page number, and the count notice that follows carries the
    // number of persons read.
    EXPECT_EQ(messagesOf(r), (std::vector<std::string>{"1 UnknownCodePageInFile 4711", "2 xPersonsLoaded 1"}));

    r = ReadAndMergeFamily(cut, LoadFamilyOptions{});
    EXPECT_EQ(r.code, FamilyFileCorrupt);
    // A corrupt file gives a single message whose number is the result code itself.
    EXPECT_EQ(messagesOf(r), (std::vector<std::string>{"0 CorruptAhnFile " + std::to_string(FamilyFileCorrupt)}));
    EXPECT_FALSE(Names().empty()) << "what was read stays the family";

    // A newer file is read only when the options say so; otherwise nothing changes.
    const std::vector<std::string> before = Names();
    r = ReadAndMergeFamily(newer, LoadFamilyOptions{});
    // With default options a newer file is declined without any message, and the family stays as
    // the cut file left it.
    EXPECT_EQ(r.code, FamilyFileDeclined);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(Names(), before);
    // With both options set, the newer file is read, and the three persons of that file alone
    // remain.
    r = ReadAndMergeFamily(newer, LoadFamilyOptions{true, true});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hans", "Maria", "Fritz"}));

    EXPECT_TRUE(boxes_.Asked().empty());

    // The command shows them in that order.
    Info = 1;
    ASSERT_EQ(Load(unknownCodePage, LoadReplace), 1);
    // Load shows the collected messages in the same order. With one person read, the count notice
    // uses its singular key.
    EXPECT_EQ(boxes_.AskedTexts(), (std::vector<std::string>{"UnknownCodePageInFile", "1PersonLoaded"})); // one person read
}

// ---- Storing ------------------------------------------------------------------------------

TEST_F(FamilyStoreTest, AnInteractiveSaveMakesTheFileTheFamilysFile) {
    // An interactive save must write exactly the golden file's bytes and clear the modified flag,
    // the pending autosave and the deleted count.
    fftest::BuildSiblingsFamily();
    SetModified(true);
    DeletedPersonCount = 3;
    const std::string path = Path("saved.ahn");
    ASSERT_EQ(StoreFamilyFile(path, true), 1);
    EXPECT_EQ(kgtest::ReadFileBytes(path), fftest::Golden("siblings"));
    EXPECT_EQ(CurrentFamilyFileName, path);
    EXPECT_EQ(LastFileName, path);
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(AutoSavePending, 0);
    EXPECT_EQ(DeletedPersonCount, 0);
    EXPECT_TRUE(boxes_.Asked().empty());
    ASSERT_EQ(progress_.captions.size(), 1u);
    // One progress window, captioned SaveFile, is shown, and it is hidden when the save ends.
    EXPECT_EQ(progress_.captions[0], u"SaveFile");
    EXPECT_FALSE(progress_.visible);
}

TEST_F(FamilyStoreTest, TheStartPersonModeDecidesWhichPersonIsStored) {
    fftest::BuildPartnersFamily();
    TPerson* hans = GetFirstPerson(FamilyList);
    TPerson* maria = hans->Next;
    StartPerson = hans;
    CurrentPerson = maria;
    struct Case {
        int mode;
        TPerson* expected;
    };
    // Mode 0 stores no start person, mode 1 stores the current person (Maria), and modes 2 and 5
    // store the start person (Hans).
    for (const Case& c : {Case{0, nullptr}, Case{1, maria}, Case{2, hans}, Case{5, hans}}) {
        SCOPED_TRACE(c.mode);
        StartPersonMode = c.mode;
        ASSERT_EQ(StoreFamilyFile(Path("s.ahn"), true), 1);
        // The read that follows must leave StartPersonMode at the value it had after the store.
        const int mode = StartPersonMode;
        // ReadFamilyFile fills only FileRecordList and FileStartPerson. The family itself is not
        // touched, which lets the stored start person be found by its position.
        ASSERT_EQ(ReadFamilyFile(Path("s.ahn")).code, 3);
        EXPECT_EQ(StartPersonMode, mode);
        const int expectedIndex = c.expected == hans ? 0 : c.expected == maria ? 1 : -1;
        int index = -1, i = 0;
        for (TPerson* p = FileRecordList; p; p = p->Next, ++i)
            if (p == FileStartPerson) index = i;
        EXPECT_EQ(index, expectedIndex);
        // Releases the read chain before the next case, so FileRecordList is empty again.
        fftest::FreeReadChain();
    }
}

TEST_F(FamilyStoreTest, TheFileTakesTheCurrentDateFormat) {
    fftest::AddPerson("A", "B", 1);
    DateSeparator = '/';
    ShortDateFormat = "M/d/yyyy";
    ASSERT_EQ(StoreFamilyFile(Path("d.ahn"), true), 1);
    // The format is changed between the save and the load, so the load can only restore the slash
    // format from the file.
    DateSeparator = '-';
    ShortDateFormat = "yyyy-MM-dd";
    ASSERT_EQ(Load(Path("d.ahn"), LoadReplace), 1);
    EXPECT_EQ(DateSeparator, '/');
    EXPECT_EQ(ShortDateFormat, "M/d/yyyy");
}

TEST_F(FamilyStoreTest, AQuietSaveLeavesTheFamilysStateAndUsesTheMainProgressBar) {
    fftest::BuildPartnersFamily();
    SetModified(true);
    CurrentFamilyFileName = "/somewhere/mine.ahn";
    // A quiet save, as used for the safety file, writes the same bytes but leaves the modified
    // flag and both file names as they were.
    ASSERT_EQ(StoreFamilyFile(Path("~temp1.ahn"), false), 1);
    EXPECT_EQ(kgtest::ReadFileBytes(Path("~temp1.ahn")), fftest::Golden("partners"));
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_EQ(CurrentFamilyFileName, "/somewhere/mine.ahn");
    EXPECT_TRUE(LastFileName.empty());
    // No progress window opens. The main window's bar is reset, shown, given its maximum, and
    // hidden at the end.
    EXPECT_TRUE(progress_.captions.empty());
    ASSERT_GE(boxes_.MainBar().size(), 4u);
    EXPECT_EQ(boxes_.MainBar().front(), "pos 0");
    EXPECT_EQ(boxes_.MainBar()[1], "show");
    EXPECT_EQ(boxes_.MainBar()[2], "max 3");
    EXPECT_EQ(boxes_.MainBar().back(), "hide");
}

TEST_F(FamilyStoreTest, AFolderAsTargetGivesCouldNotOpenFileInEitherMode) {
    fftest::AddPerson("A", "B", 1);
    SetModified(true);
    fs::create_directory(dir_ / "folder.ahn");
    for (bool interactive : {true, false}) {
        boxes_.Clear();
        // A folder cannot be opened as a file, in either mode: one exclamation box is shown, the
        // folder survives, and the family's state is unchanged.
        EXPECT_EQ(StoreFamilyFile(Path("folder.ahn"), interactive), 0);
        ASSERT_EQ(boxes_.Asked().size(), 1u);
        EXPECT_EQ(boxes_.AskedTexts()[0], "CouldNotOpenFile");
        EXPECT_EQ(boxes_.Asked()[0].flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_TRUE(fs::is_directory(dir_ / "folder.ahn"));
        EXPECT_EQ(FileRecordList, nullptr);
        EXPECT_EQ(ModifiedFlag, 1);
        EXPECT_TRUE(CurrentFamilyFileName.empty());
    }
}

using kgtest::RunWithPrivateMount;

// Counts every entry in a folder; the full-disk test uses it to prove that no temporary file
// remains.
int EntriesIn(const fs::path& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

TEST_F(FamilyStoreTest, AFullDiskLeavesThePreviousFileAndSaysSo) {
    const fs::path mount = dir_ / "small";
    fs::create_directory(mount);
    // The lambda reports each failed step with its own return code from 2 to 8, so the outer
    // EXPECT can name the step. A code of 77 is read as "no private mount available", and the test
    // is skipped.
    const int rc = RunWithPrivateMount(mount, "size=64k", [&]() -> int {
        const std::string target = (mount / "family.ahn").string();
        fftest::BuildPartnersFamily();
        // The first save fits on the small file system and becomes the previous file that the
        // later save must keep.
        if (StoreFamilyFile(target, true) != 1) return 2;
        const std::string before = kgtest::ReadFileBytes(target);
        // Far more than the file system holds.
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) p->Notes.assign(std::string(60000, 'n'));
        SetModified(true);
        boxes_.Clear();
        if (StoreFamilyFile(target, true) != 0) return 3;
        // The full-disk message is the general save problem and the drive-full reason, separated
        // by a blank line.
        if (boxes_.AskedTexts().size() != 1 || boxes_.AskedTexts()[0] != "ProblemWhileSaving\n\nDriveIsFull") return 4;
        if (kgtest::ReadFileBytes(target) != before) return 5;
        if (EntriesIn(mount) != 1) return 6; // no temporary file left behind
        if (ModifiedFlag != 1) return 7;
        // The quiet save of the safety file reports it as well.
        boxes_.Clear();
        // The quiet save of the safety file fails the same way and also shows exactly one message.
        if (StoreFamilyFile((mount / "~temp1.ahn").string(), false) != 0 || boxes_.Asked().size() != 1) return 8;
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(rc, 0);
}

TEST_F(FamilyStoreTest, AWriteProtectedPlaceLeavesThePreviousFile) {
    const fs::path mount = dir_ / "ro";
    fs::create_directory(mount);
    const int rc = RunWithPrivateMount(mount, "size=1m", [&]() -> int {
        const std::string target = (mount / "family.ahn").string();
        fftest::BuildPartnersFamily();
        if (StoreFamilyFile(target, true) != 1) return 2;
        const std::string before = kgtest::ReadFileBytes(target);
        // The mount is made read-only only after the first save. Returning 77 when the remount is
        // refused skips the test instead of failing it.
        if (::mount("tmpfs", mount.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") != 0) return 77;
        FamilyList->BirthName.assign("Changed");
        boxes_.Clear();
        if (StoreFamilyFile(target, true) != 0) return 3;
        // A read-only place reports that the file could not be opened, and the previous file keeps
        // its bytes.
        if (boxes_.AskedTexts().size() != 1 || boxes_.AskedTexts()[0] != "CouldNotOpenFile") return 4;
        if (kgtest::ReadFileBytes(target) != before) return 5;
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(rc, 0);
}

TEST_F(FamilyStoreTest, AWriteProtectedFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the super-user";
    fftest::AddPerson("A", "B", 1);
    const std::string path = PutFile("locked.ahn", "old");
    // With only the owner's read permission left, the save must fail and keep the old content.
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(StoreFamilyFile(path, true), 0);
    ASSERT_EQ(boxes_.AskedTexts().size(), 1u);
    EXPECT_EQ(boxes_.AskedTexts()[0], "CouldNotOpenFile");
    EXPECT_EQ(kgtest::ReadFileBytes(path), "old");
}

TEST_F(FamilyStoreTest, LoadedRecordHelpers) {
    OwnedPerson a = std::make_unique<TPerson>();
    OwnedPerson b = std::make_unique<TPerson>();
    a->Next = b.get();
    b->Previous = a.get();
    b->WorkNumber = 7;
    // A local subtype is enough to give the record a non-null import record.
    struct ImportData : GedcomImportRecord {};
    b->ImportRecord = std::make_unique<ImportData>();
    // Starting from the second record, the walk back over Previous reaches the first.
    EXPECT_EQ(FindFirstLoadedRecord(b.get()), a.get());
    EXPECT_EQ(NumberLoadedRecords(b.get()), 2);
    // Numbering counts both records and stores each one's position from 0, so the second record
    // gets 1.
    EXPECT_EQ(b->ListIndex, 1);
    ClearImportFields(b.get());
    // Clearing the import fields zeroes the work number and drops the import record.
    EXPECT_EQ(b->WorkNumber, 0);
    EXPECT_EQ(b->ImportRecord, nullptr);
    // The links between the two records are undone before both owned records go out of scope.
    a->Next = nullptr;
    b->Previous = nullptr;
}

} // namespace
