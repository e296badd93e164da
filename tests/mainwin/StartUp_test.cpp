/*
 * Tests the start-up path of the main window: choosing the start file from command-line arguments,
 * the caller's folder, the Shift key and the last-used setting; offering a safety file left by a
 * killed run and opening it as a new, changed family; and the periodic auto-save into this run's
 * safety file. Each test sets the globals it depends on, such as LastFileName, OpenLastUsed and
 * AutoSpeichern, before the call it checks.
 */
#include "MainTestSupport.h"

#include "app/Progress.h"
#include "app/SafetyFiles.h"
#include "mainwin/MainCommands.h"
#include "mainwin/StartUp.h"
#include "model/Person.h"
#include "platform/ProgressSeam.h"

namespace {

using kgtest::MainCommandsTest;

class StartUpTest : public MainCommandsTest {
protected:
    void SetUp() override {
        MainCommandsTest::SetUp();
        // Every notice gets the answer {1, true}, so no start-up notice waits on a user; questions
        // are scripted separately with ui_.Answer.
        ui_.notices = [](const NoticeRequest&) { return NoticeAnswer{1, true}; };
    }
};

TEST_F(StartUpTest, TheStartFileComesFromTheCommandLineOrTheLastFile) {
    const std::string family = WriteFamily("meier.ahn", 1);
    // The pattern row below expects its match here, so this "prog" folder is where ChooseStartFile
    // looks for patterns.
    const std::string inProgram = (tmp_ / "prog" / "beispiel.ahn").string();
    kgtest::WriteFileBytes(inProgram, "x");
    const std::string caller = (tmp_ / "families").string();
    LastFileName = "/last/used.ahn";
    // Each row gives the arguments, the Shift state, the OpenLastUsed setting and the file
    // expected: a bare name found beside the caller becomes its full path, a pattern is matched in
    // the program folder, an unmatched name comes back unchanged, and with no arguments the last
    // file is used unless Shift is held or OpenLastUsed is 0.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool shift;
        int openLastUsed;
        std::string expected;
    } cases[] = {
        {"a name beside the caller", {"meier.ahn"}, false, 1, family},
        {"a full path", {family}, true, 1, family},
        {"a pattern in the program folder", {"beisp*.ahn"}, false, 1, inProgram},
        {"a missing name stays itself", {"fehlt.ahn"}, false, 1, "fehlt.ahn"},
        {"the last file", {}, false, 1, "/last/used.ahn"},
        {"Shift suppresses the last file", {}, true, 1, ""},
        {"last file not wanted", {}, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenLastUsed = c.openLastUsed;
        EXPECT_EQ(ChooseStartFile({c.args, caller, c.shift}), c.expected);
    }
}

TEST_F(StartUpTest, ARecoveredFamilyOpensAsANewChangedFamilyKeptInThisRunsFile) {
    // The argument is the number of persons the left-over family holds; the count is checked after
    // opening.
    const std::string old = kgtest::SafetyFileOfAKilledRun(2);
    ASSERT_EQ(FindRecoverableTempFile(), old);
    ui_.Answer(IDYES);
    std::string recovered;
    // true says this instance holds the first-instance lock, so the question may be asked; the
    // IDYES above accepts it.
    const std::string path = OfferSafetyFile(true, view_, recovered);
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"SafetyFileFound"});
    EXPECT_EQ(view_.calls, std::vector<std::string>{"splash"}); // closed before the question
    EXPECT_EQ(recovered, old);
    EXPECT_EQ(path, GetUserDataPath(old));

    // The recovered family is stored under this run's own safety file name before the killed run's
    // file is removed.
    const std::string session = NewTempFamilyFileName();
    ASSERT_TRUE(OpenStartFile(view_, path, recovered, session));
    EXPECT_EQ(CountFamilyPersons(), 2);
    // Recovered data counts as unsaved: no file name, no last file, the modified flag set and the
    // new-family title in the caption.
    EXPECT_TRUE(CurrentFamilyFileName.empty());
    EXPECT_TRUE(LastFileName.empty());
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_EQ(WideToUtf8(MainCaptionText()), "kinsgrove - Home Edition 1.05 - [NewFamily]");
    EXPECT_TRUE(view_.recent.empty());
    // Kept in this run's file before the old one went.
    EXPECT_GT(FileSizeOf(GetUserDataPath(session)), 0);
    EXPECT_FALSE(FileExists(GetUserDataPath(old)));
    EXPECT_TRUE(FindRecoverableTempFile().empty());
    RemoveTempFile(session);

    // The family is already changed: a person added now still counts at once.
    AppendNewPerson(FamilyList);
    EXPECT_EQ(CountFamilyPersons(), 3);
}

TEST_F(StartUpTest, ADeclinedSafetyFileGoesWithItsEntry) {
    const std::string old = kgtest::SafetyFileOfAKilledRun(1);
    ui_.Answer(IDNO);
    std::string recovered;
    EXPECT_TRUE(OfferSafetyFile(true, view_, recovered).empty());
    EXPECT_TRUE(recovered.empty());
    EXPECT_FALSE(FileExists(GetUserDataPath(old)));
    EXPECT_TRUE(FindRecoverableTempFile().empty());
}

TEST_F(StartUpTest, ASecondInstanceNeverOffersASafetyFile) {
    const std::string old = kgtest::SafetyFileOfAKilledRun(1);
    SingleInstanceLock first;
    ASSERT_TRUE(first.Acquire(FirstInstanceLockPath()));
    SingleInstanceLock second;
    EXPECT_FALSE(second.Acquire(FirstInstanceLockPath()));
    std::string recovered;
    // second.Held() is false, so no question is asked and nothing is removed.
    EXPECT_TRUE(OfferSafetyFile(second.Held(), view_, recovered).empty());
    EXPECT_TRUE(ui_.Asked().empty());
    EXPECT_TRUE(FileExists(GetUserDataPath(old))); // left for the first instance
    RemoveTempFile(old);
}

TEST_F(StartUpTest, TheAutoSaveWritesOnlyWhenDueAndNoLongOperationRuns) {
    const std::string session = NewTempFamilyFileName();
    const std::string path = GetUserDataPath(session);
    // Each early return leaves the safety file empty: no family, no pending change, a long
    // operation in progress, and auto-save switched off.
    EXPECT_FALSE(AutoSaveTick(session)); // no family
    kgfamily::AddPerson("Meier", "Anna");
    ClearModified();
    EXPECT_FALSE(AutoSaveTick(session)); // nothing pending
    SetModified(true);
    {
        ScopedFamilyBusy reading;
        EXPECT_FALSE(AutoSaveTick(session));
    }
    AutoSpeichern = 0;
    EXPECT_FALSE(AutoSaveTick(session)); // switched off
    AutoSpeichern = 1;
    EXPECT_EQ(FileSizeOf(path), 0);
    EXPECT_TRUE(AutoSaveTick(session));
    EXPECT_GT(FileSizeOf(path), 0);
    EXPECT_EQ(AutoSavePending, 0);

    // A write that fails leaves the safety file due.
    SetModified(true);
    std::filesystem::remove(path);
    // A folder at the file's path makes the write fail; AutoSavePending stays 1 so the next tick
    // tries again.
    std::filesystem::create_directories(path); // a folder in its place
    EXPECT_FALSE(AutoSaveTick(session));
    EXPECT_EQ(AutoSavePending, 1);
    std::filesystem::remove(path);
    RemoveTempFile(session);
}

} // namespace
