#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "AppTestFolders.h"
#include "app/SafetyFiles.h"
#include "platform/Folders.h"
#include "platform/ScriptedUi.h"
#include "platform/ProfileIni.h"

namespace {

namespace fs = std::filesystem;

std::string TempName(int n) { return "~temp" + std::to_string(n) + ".ahn"; }

std::string Host() {
    char buf[256] = {};
    ::gethostname(buf, sizeof buf - 1);
    return buf;
}

// A process id that no running process has: a child that has ended.
long DeadPid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

class SafetyFilesTest : public kgtest::ProgramFolderTest {
protected:
    void SetUp() override { fs::create_directories(folder_); }
    fs::path Register() const { return folder_ / "AhnTemp.ini"; }
    void WriteRegister(const std::string& body) { kgtest::WriteFileBytes(Register(), body); }
    // A safety file that an auto-save has written.
    void WriteSafetyFile(int n) { kgtest::WriteFileBytes(folder_ / TempName(n), "db family"); }
    bool Exists(const std::string& name) const { return fs::exists(folder_ / name); }
    std::vector<std::string> Entries() const { return ProfileIniFile(Register().string()).ReadSectionValues("AhnTemp"); }

    fs::path folder_ = UserFolder();
};

TEST_F(SafetyFilesTest, IndexOfValueFindsTheLastExactMatch) {
    std::vector<std::string> lines = {"1=a", "2=b", "3=a", "4=A", "5"};
    EXPECT_EQ(IndexOfValue(lines, "a"), 2);
    EXPECT_EQ(IndexOfValue(lines, "A"), 3);
    EXPECT_EQ(IndexOfValue(lines, "c"), -1);
    EXPECT_EQ(IndexOfValue({}, "a"), -1);
}

TEST_F(SafetyFilesTest, NewNameTakesTheFirstFreeNumber) {
    EXPECT_EQ(NewTempFamilyFileName(), TempName(1)); // no register yet
    EXPECT_EQ(Entries(), (std::vector<std::string>{"1=" + TempName(1)}));

    WriteRegister("[AhnTemp]\r\n1=" + TempName(1) + "\r\n3=" + TempName(3) + "\r\n");
    WriteSafetyFile(1);
    WriteSafetyFile(3);
    EXPECT_EQ(NewTempFamilyFileName(), TempName(2));
    EXPECT_EQ(Entries().size(), 3u);
    EXPECT_EQ(ProfileIniFile(Register().string()).ReadString("AhnTemp", "2", ""), TempName(2));

    // A file nobody registered may hold a family: its number is skipped, the file kept.
    kgtest::WriteFileBytes(folder_ / TempName(4), "left behind");
    EXPECT_EQ(NewTempFamilyFileName(), TempName(5));
    EXPECT_EQ(kgtest::ReadFileBytes(folder_ / TempName(4)), "left behind");
}

TEST_F(SafetyFilesTest, RecoveryFindsTheTopmostSurvivorAndDropsEntriesWithoutFile) {
    WriteRegister("[AhnTemp]\r\n1=" + TempName(1) + "\r\n2=" + TempName(2) + "\r\n");
    WriteSafetyFile(2);
    EXPECT_EQ(FindRecoverableTempFile(), TempName(2));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"2=" + TempName(2)}));

    WriteRegister("[AhnTemp]\r\n1=" + TempName(1) + "\r\n2=" + TempName(2) + "\r\n");
    WriteSafetyFile(1);
    EXPECT_EQ(FindRecoverableTempFile(), TempName(1));
    EXPECT_EQ(Entries().size(), 2u);

    // No register: nothing to recover.
    fs::remove(Register());
    EXPECT_EQ(FindRecoverableTempFile(), "");
}

TEST_F(SafetyFilesTest, RemoveDeletesFileEntryAndFurtherFiles) {
    kgtest::WriteFileBytes(folder_ / "extra1.tmp", "x");
    kgtest::WriteFileBytes(folder_ / "extra2.tmp", "x");
    kgtest::WriteFileBytes(tmp_ / "outside.txt", "keep");
    WriteRegister("[AhnTemp]\r\n1=" + TempName(1) + "\r\n2=" + TempName(2) + "\r\n[TempFiles.2]\r\na=" +
                  (folder_ / "extra1.tmp").string() + "\r\nb=extra2.tmp\r\nc=" + (tmp_ / "outside.txt").string() +
                  "\r\nd=../outside.txt\r\n");
    WriteSafetyFile(1);
    WriteSafetyFile(2);

    RemoveTempFile("");
    EXPECT_EQ(Entries().size(), 2u);

    RemoveTempFile(TempName(2));
    EXPECT_FALSE(Exists(TempName(2)));
    EXPECT_FALSE(Exists("extra1.tmp"));
    EXPECT_FALSE(Exists("extra2.tmp"));
    EXPECT_TRUE(fs::exists(tmp_ / "outside.txt")); // only files of the per-user folder go
    ProfileIniFile reg(Register().string());
    EXPECT_FALSE(reg.SectionExists("TempFiles.2"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"1=" + TempName(1)}));

    // A name that is not registered is still deleted as a file; the register stays.
    kgtest::WriteFileBytes(folder_ / TempName(7), "x");
    RemoveTempFile(TempName(7));
    EXPECT_FALSE(Exists(TempName(7)));
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_TRUE(Exists(TempName(1)));
}

TEST_F(SafetyFilesTest, TwoRunningInstancesKeepTheirOwnFiles) {
    const long me = ::getpid();
    const long other = ::getppid(); // a running process that plays the second instance
    const std::string mine = NewTempFamilyFileNameForProcess(me);
    const std::string theirs = NewTempFamilyFileNameForProcess(other);
    EXPECT_EQ(mine, TempName(1));
    EXPECT_EQ(theirs, TempName(2));
    kgtest::WriteFileBytes(folder_ / mine, "mine");
    // The other instance has not saved yet: its entry must survive a recovery pass anyway.
    EXPECT_EQ(FindRecoverableTempFileForProcess(me), "");
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_TRUE(Exists(theirs));

    kgtest::WriteFileBytes(folder_ / theirs, "theirs");
    EXPECT_EQ(FindRecoverableTempFileForProcess(me), ""); // nothing is offered while its owner runs

    // One instance cannot delete the other's safety file, even by name.
    RemoveTempFileForProcess(theirs, me);
    EXPECT_TRUE(Exists(theirs));
    EXPECT_EQ(Entries().size(), 2u);

    // Each instance's normal end removes its own file only.
    RemoveTempFileForProcess(mine, me);
    EXPECT_FALSE(Exists(mine));
    EXPECT_EQ(kgtest::ReadFileBytes(folder_ / theirs), "theirs");
    RemoveTempFileForProcess(theirs, other);
    EXPECT_FALSE(Exists(theirs));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SafetyFilesTest, EntriesOfEndedProcessesAreRecovered) {
    const long dead = DeadPid();
    const std::string crashed = NewTempFamilyFileNameForProcess(dead);
    kgtest::WriteFileBytes(folder_ / crashed, "crashed family");
    // An entry with this process's id but another start time is a reused id of an ended process.
    {
        ProfileIniFile reg(Register().string());
        reg.WriteString("AhnTemp", "2", TempName(2));
        reg.WriteString("AhnTempOwner", "2", std::to_string(::getpid()) + " 1 " + Host());
    }
    WriteSafetyFile(2);
    const std::string running = NewTempFamilyFileNameForProcess(::getppid());
    kgtest::WriteFileBytes(folder_ / running, "running");

    EXPECT_EQ(FindRecoverableTempFile(), crashed);
    EXPECT_EQ(Entries().size(), 3u);
    RemoveTempFile(crashed); // the user declined it
    EXPECT_EQ(FindRecoverableTempFile(), TempName(2));
    RemoveTempFile(TempName(2));
    EXPECT_EQ(FindRecoverableTempFile(), "");
    EXPECT_TRUE(Exists(running));
    RemoveTempFileForProcess(running, ::getppid());
}

TEST_F(SafetyFilesTest, ADamagedRegisterNeverTouchesOtherFiles) {
    // An entry naming the settings file, of an owner that has ended.
    {
        ProfileIniFile reg(Register().string());
        reg.WriteString("AhnTemp", "1", "kinsgrove.ini");
        reg.WriteString("AhnTempOwner", "1", std::to_string(DeadPid()) + " 1 " + Host());
    }
    kgtest::WriteFileBytes(folder_ / "kinsgrove.ini", "[Allgemein]\r\n");
    EXPECT_EQ(FindRecoverableTempFile(), "");
    RemoveTempFile("kinsgrove.ini");
    EXPECT_TRUE(Exists("kinsgrove.ini"));
}

TEST_F(SafetyFilesTest, EmptyReservationOfAnEndedProcessIsNotOffered) {
    const std::string name = NewTempFamilyFileNameForProcess(DeadPid());
    EXPECT_TRUE(Exists(name)); // reserved, never saved into
    EXPECT_EQ(FindRecoverableTempFile(), "");
    EXPECT_FALSE(Exists(name));
    EXPECT_TRUE(Entries().empty());
}

// Every run killed before its first save leaves an empty file and its entry;
// the next start clears them away, while saved families of ended runs stay
// to be offered, and nothing of a running instance or outside the register is touched.
TEST_F(SafetyFilesTest, StartClearsEmptyEntriesOfEndedRunsAndKeepsSavedOnesSlow) {
    constexpr int kEntries = 16000;
    const std::string ended = std::to_string(DeadPid()) + " 1 " + Host();
    const std::string running = std::to_string(::getppid()) + " 0 " + Host();
    std::string names = "[AhnTemp]\r\n";
    std::string owners = "[AhnTempOwner]\r\n";
    for (int n = 1; n <= kEntries; ++n) {
        names += std::to_string(n) + "=" + TempName(n) + "\r\n";
        if (n != 3) // 3 has no owner recorded: not ours to judge at start
            owners += std::to_string(n) + "=" + (n == 2 ? running : ended) + "\r\n";
        if (n % 1000 == 0)
            WriteSafetyFile(n); // a saved family
        else if (n % 7 == 0 || n <= 3)
            kgtest::WriteFileBytes(folder_ / TempName(n), ""); // killed before its first save
    }
    WriteRegister(names + "\r\n" + owners + "[TempFiles.7]\r\na=extra7.tmp\r\n");
    kgtest::WriteFileBytes(folder_ / "extra7.tmp", "x");
    kgtest::WriteFileBytes(folder_ / TempName(kEntries + 1), ""); // nobody registered it

    EXPECT_EQ(NewTempFamilyFileName(), TempName(1));
    std::vector<std::string> expected = {"2=" + TempName(2), "3=" + TempName(3)};
    for (int n = 1000; n <= kEntries; n += 1000)
        expected.push_back(std::to_string(n) + "=" + TempName(n));
    expected.push_back("1=" + TempName(1));
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ProfileIniFile(Register().string()).ReadSection("AhnTempOwner").size(), expected.size() - 1);
    EXPECT_FALSE(Exists(TempName(7)));
    EXPECT_FALSE(Exists(TempName(14)));
    EXPECT_FALSE(Exists("extra7.tmp"));
    EXPECT_FALSE(ProfileIniFile(Register().string()).SectionExists("TempFiles.7"));
    EXPECT_TRUE(Exists(TempName(2)));
    EXPECT_TRUE(Exists(TempName(3)));
    EXPECT_TRUE(Exists(TempName(kEntries + 1)));
    EXPECT_EQ(kgtest::ReadFileBytes(folder_ / TempName(kEntries)), "db family");

    // The saved families are still offered, the topmost first.
    EXPECT_EQ(FindRecoverableTempFileForProcess(::getppid()), TempName(1000));
}

// When every number is taken the run gets no name at all: neither the
// foreign file at the last number nor any other is taken over or deleted at close.
TEST_F(SafetyFilesTest, AFileNobodyRegisteredIsNeverTakenEvenWhenAllNumbersAreTakenSlow) {
    constexpr int kLast = 100000;
    std::string names = "[AhnTemp]\r\n";
    for (int n = 1; n < kLast; ++n)
        names += std::to_string(n) + "=" + TempName(n) + "\r\n";
    WriteRegister(names);
    kgtest::WriteFileBytes(folder_ / TempName(kLast), "someone else's family");

    const std::string name = NewTempFamilyFileName();
    EXPECT_EQ(name, "");
    if (!name.empty()) RemoveTempFile(name); // what a normal close does with its name
    EXPECT_EQ(kgtest::ReadFileBytes(folder_ / TempName(kLast)), "someone else's family");
    EXPECT_EQ(Entries().size(), static_cast<std::size_t>(kLast - 1));
}

TEST_F(SafetyFilesTest, InstancesStartingAtOnceGetDifferentNames) {
    constexpr int kChildren = 6;
    int go[2];
    int results[2];
    int done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kChildren; ++i) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            ::close(done[1]);
            char c;
            (void)!::read(go[0], &c, 1); // wait until all have started
            std::string name = NewTempFamilyFileName() + "\n";
            (void)!::write(results[1], name.data(), name.size());
            ::close(results[1]);
            (void)!::read(done[0], &c, 1); // keep running until all have their names
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(done[0]);
    ::close(go[1]); // start them all
    ::close(results[1]);
    std::string all;
    char buf[256];
    for (ssize_t n; (n = ::read(results[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
    ::close(results[0]);
    ::close(done[1]); // let them end
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> names;
    for (std::size_t pos = 0, nl; (nl = all.find('\n', pos)) != std::string::npos; pos = nl + 1)
        names.insert(all.substr(pos, nl - pos));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kChildren)) << all;
    EXPECT_EQ(Entries().size(), static_cast<std::size_t>(kChildren));
}

TEST_F(SafetyFilesTest, RegisterWriteFailureIsReported) {
    ScriptedUi boxes;
    fs::create_directories(Register()); // the register cannot be written
    EXPECT_EQ(NewTempFamilyFileName(), TempName(1));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_NE(boxes.AskedTexts()[0].find("ProblemWhileSaving"), std::string::npos);
}

} // namespace
