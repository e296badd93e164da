#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/FolderReplacement.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileOps.h"
#include "platform/MovingJournal.h"

namespace folder_replacement_test {

namespace fs = std::filesystem;
using kgtest::ReadFileBytes;
using kgtest::WriteFileBytes;

// Every entry of the folder, hidden ones too, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string PageName(int i) { return kgtest::NumberedName("p", static_cast<std::size_t>(i), ".htm"); }

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

ino_t InodeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_ino;
}

// The names the tests' runs write.
bool TestNames(std::string_view name) {
    return name == "a" || name == "b" || name == "c" || name == "link" || name.substr(0, 1) == "p";
}

// Writes bytes as name into the folder open as folderFd, as a program working
// in that folder would.
void WriteAt(int folderFd, const char* name, const std::string& bytes) {
    const int fd = ::openat(folderFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// The hidden folders beside the site.
std::vector<fs::path> HiddenBeside(const fs::path& parent) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(parent))
        if (e.path().filename().string().front() == '.') found.push_back(e.path());
    return found;
}

// Makes in folder a private folder as a run now dead would have left it, and
// returns its path.
fs::path LeftByADeadRun(const fs::path& folder, const std::string& base) {
    int made[2];
    if (::pipe(made) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string path = OwnedTempPath((folder / base).string(), "abcdef");
        const bool ok = ::mkdir(path.c_str(), 0700) == 0 && ::write(made[1], path.data(), path.size()) > 0;
        ::_exit(ok ? 0 : 1);
    }
    ::close(made[1]);
    std::string path(4096, '\0');
    const ssize_t got = ::read(made[0], path.data(), path.size());
    ::close(made[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got <= 0) return {};
    path.resize(static_cast<std::size_t>(got));
    return path;
}

// Writes the journal text raw into the private folder.
void WriteJournalText(const fs::path& privateFolder, const std::string& text) {
    WriteFileBytes(privateFolder / ".moving-in", text);
}

// One record of a journal, as it is stored, for damaged journals.
std::string RawRecord(std::string_view name, const fs::path& of, char mark = '0') {
    struct stat st {};
    ::lstat(of.c_str(), &st);
    std::string text(name);
    text += '\0';
    text += std::to_string(st.st_dev);
    text += '\0';
    text += std::to_string(st.st_ino);
    text += '\0';
    text += mark;
    text += '\0';
    return text;
}

// Both ways the files come in: the folder named as it is, built anew beside
// itself and swapped in; and reached through a link, its files moved in one by one.
class FolderReplacementTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        fs::create_directory(site);
        fs::create_directory_symlink("site", dir / "via");
        WriteFileBytes(site / "a", "old a");
        ::chmod((site / "a").c_str(), 0640);
        WriteFileBytes(site / "keep.txt", "the user's");
        WriteFileBytes(site / "outside", "outside");
        fs::create_symlink(site / "outside", site / "link");
    }
    bool Swapped() const { return GetParam(); }
    std::string Folder() const { return (Swapped() ? site : dir / "via").string(); }
    // The folder as it stood before any replacement.
    void ExpectUnchanged() {
        EXPECT_EQ(Entries(site), (std::vector<std::string>{"a", "keep.txt", "link", "outside"}));
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"site", "via"}));
        EXPECT_EQ(ReadFileBytes(site / "a"), "old a");
        EXPECT_EQ(ModeOf(site / "a"), 0640u);
        EXPECT_TRUE(fs::is_symlink(site / "link"));
        EXPECT_EQ(ReadFileBytes(site / "outside"), "outside");
    }
    kgtest::TempDir dir;
    fs::path site = dir / "site";
};

INSTANTIATE_TEST_SUITE_P(Ways, FolderReplacementTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& way) { return way.param ? "Swapped" : "OneByOne"; });

TEST_P(FolderReplacementTest, NewFilesAppearTogetherReplacingFilesAndLinks) {
    FolderReplacement r(Folder());
    ASSERT_TRUE(r.Begin());
    for (const char* name : {"a", "b", "link"}) ASSERT_TRUE(r.Write(name, std::string("new ") + name)) << name;
    EXPECT_EQ(ReadFileBytes(site / "a"), "old a");
    EXPECT_FALSE(fs::exists(site / "b"));
    EXPECT_TRUE(fs::is_symlink(site / "link"));
    ASSERT_TRUE(r.Place());
    r.Finish();
    EXPECT_EQ(Entries(site), (std::vector<std::string>{"a", "b", "keep.txt", "link", "outside"}));
    EXPECT_EQ(ReadFileBytes(site / "a"), "new a");
    EXPECT_EQ(ModeOf(site / "a"), 0640u) << "a replacement keeps the rights of the file it replaces";
    EXPECT_EQ(ReadFileBytes(site / "b"), "new b");
    EXPECT_FALSE(fs::is_symlink(site / "link"));
    EXPECT_EQ(ReadFileBytes(site / "link"), "new link");
    EXPECT_EQ(ReadFileBytes(site / "outside"), "outside") << "never written through the link";
    EXPECT_EQ(ReadFileBytes(site / "keep.txt"), "the user's");
}

// Whatever fails, the folder stands as before and nothing of the run is left.
TEST_P(FolderReplacementTest, FailuresLeaveTheFolderAsItWas) {
    fs::create_directory(site / "sub");
    {
        SCOPED_TRACE("a folder under a name is never replaced");
        FolderReplacement r(Folder());
        ASSERT_TRUE(r.Begin());
        ASSERT_TRUE(r.Write("a", "new a"));
        EXPECT_FALSE(r.Write("sub", "new"));
        EXPECT_TRUE(r.OpenFailed());
        EXPECT_FALSE(r.DiskFull());
    }
    fs::remove(site / "sub");
    ExpectUnchanged();
    {
        SCOPED_TRACE("a folder appears under a new name before the files move in");
        FolderReplacement r(Folder());
        ASSERT_TRUE(r.Begin());
        for (const char* name : {"a", "link", "b", "c"}) ASSERT_TRUE(r.Write(name, "new"));
        fs::create_directory(site / "c");
        EXPECT_FALSE(r.Place());
        EXPECT_EQ(r.FailedName(), "c");
        EXPECT_EQ(ReadFileBytes(site / "a"), "old a");
        EXPECT_FALSE(fs::exists(site / "b"));
        EXPECT_TRUE(fs::is_symlink(site / "link"));
    }
    fs::remove(site / "c");
    ExpectUnchanged();
    {
        SCOPED_TRACE("moved in, but the run fails before Finish");
        FolderReplacement r(Folder());
        ASSERT_TRUE(r.Begin());
        for (const char* name : {"a", "link", "b"}) ASSERT_TRUE(r.Write(name, "new"));
        ASSERT_TRUE(r.Place());
        EXPECT_EQ(ReadFileBytes(site / "a"), "new");
    }
    ExpectUnchanged();
}

// A run killed half-way leaves its private folder, which the next run removes.
// Killed after its files were moved in one by one (and before what goes with
// them, a start page, was), it is undone; a swap stands.
TEST_P(FolderReplacementTest, TheNextRunRemovesWhatAKilledOneLeft) {
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "killed after moving in" : "killed while writing");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            FolderReplacement r(Folder());
            if (!r.Begin() || !r.Write("a", "new a") || !r.Write("b", "new b")) ::_exit(1);
            if (placed && !r.Place()) ::_exit(1);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_GT(Entries(site).size() + Entries(dir.path()).size(), placed ? 7u : 6u) << "the killed run's folder stays";
        {
            FolderReplacement r(Folder());
            r.SetOwnNames(TestNames);
            ASSERT_TRUE(r.Begin());
            EXPECT_TRUE(r.KeptFiles().empty());
        }
        if (placed && Swapped()) {
            EXPECT_EQ(ReadFileBytes(site / "a"), "new a");
            fs::remove(site / "b");
            WriteFileBytes(site / "a", "old a");
        }
        ExpectUnchanged();
    }
}

// The user's own files stay the very same files, with whatever appeared in
// the folder while the new files were written; the folder keeps its rights.
TEST_P(FolderReplacementTest, TheFolderKeepsItsRightsAndEverythingElseInIt) {
    ::chmod(site.c_str(), 0750);
    for (const bool folderAppears : {false, true}) {
        SCOPED_TRACE(folderAppears ? "a file and a folder appear" : "a file appears");
        const ino_t folderBefore = InodeOf(site);
        const ino_t keptBefore = InodeOf(site / "keep.txt");
        FolderReplacement r(Folder());
        ASSERT_TRUE(r.Begin());
        ASSERT_TRUE(r.Write("a", "new a"));
        WriteFileBytes(site / "late.txt", "written meanwhile");
        if (folderAppears) fs::create_directory(site / "later");
        ASSERT_TRUE(r.Place());
        r.Finish();
        EXPECT_EQ(ReadFileBytes(site / "a"), "new a");
        EXPECT_EQ(ReadFileBytes(site / "late.txt"), "written meanwhile");
        EXPECT_EQ(fs::is_directory(site / "later"), folderAppears);
        EXPECT_EQ(InodeOf(site / "keep.txt"), keptBefore);
        EXPECT_EQ(ReadFileBytes(site / "keep.txt"), "the user's");
        EXPECT_TRUE(fs::is_symlink(site / "link"));
        EXPECT_EQ(ModeOf(site), 0750u);
        EXPECT_EQ(InodeOf(site) != folderBefore, Swapped() && !folderAppears) << "how the files came in";
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"site", "via"}));
        fs::remove(site / "late.txt");
        fs::remove(site / "later");
    }
}

// Replaced files may go after the caller has gone on (many of them in a child
// process): the new files stand at once, and once that removal has run nothing
// but the folder's own files is left, the user's untouched.
TEST_P(FolderReplacementTest, ReplacedFilesGoWithoutTheCallerWaitingAndLeaveNothing) {
    for (const int files : {3, 1000}) {
        SCOPED_TRACE(files);
        std::vector<std::string> expected{"keep.txt", "link", "outside"};
        for (int i = 0; i < files; ++i) {
            const std::string name = PageName(i);
            WriteFileBytes(site / name, "old " + name);
            expected.push_back(name);
        }
        expected.push_back("a");
        std::sort(expected.begin(), expected.end());
        // Read beside the writing in a large folder: the rights still come across.
        ::chmod((site / "p1.htm").c_str(), 0604);
        FolderReplacement r(Folder());
        ASSERT_TRUE(r.Begin());
        for (int i = 0; i < files; ++i) ASSERT_TRUE(r.Write(PageName(i), "new"));
        ASSERT_TRUE(r.Place());
        r.FinishDetached();
        EXPECT_EQ(ReadFileBytes(site / PageName(files - 1)), "new");
        EXPECT_EQ(ModeOf(site / "p1.htm"), 0604u);
        WaitForDetachedRemovals();
        EXPECT_EQ(Entries(site), expected);
        EXPECT_EQ(ReadFileBytes(site / "a"), "old a");
        EXPECT_EQ(ReadFileBytes(site / "keep.txt"), "the user's");
        EXPECT_EQ(ReadFileBytes(site / "outside"), "outside");
        for (int i = 0; i < files; ++i) fs::remove(site / PageName(i));
    }
}

namespace {
void ExitAtMoving(std::string_view step) {
    if (step == "moving") ::_exit(0);
}
} // namespace

// Killed while its files are moved in one by one, a run leaves a folder of old
// and new files; the next run puts the old ones back before anything else.
TEST_P(FolderReplacementTest, ARunKilledWhileMovingInIsUndoneByTheNext) {
    if (Swapped()) GTEST_SKIP() << "a swap is one rename";
    WriteFileBytes(site / "b", "old b");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const ScopedPlacementSteps steps(ExitAtMoving);
        FolderReplacement r(Folder());
        if (!r.Begin()) ::_exit(1);
        for (const char* name : {"a", "c", "b", "link"})
            if (!r.Write(name, std::string("new ") + name)) ::_exit(2);
        r.Place();
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(ReadFileBytes(site / "a"), "new a") << "killed after the first file moved in";
    ASSERT_EQ(ReadFileBytes(site / "b"), "old b");
    {
        FolderReplacement next(Folder());
        next.SetOwnNames(TestNames);
        ASSERT_TRUE(next.Begin());
        EXPECT_TRUE(next.KeptFiles().empty());
    }
    EXPECT_EQ(ReadFileBytes(site / "b"), "old b");
    fs::remove(site / "b");
    ExpectUnchanged();
}

// The files go only into the folder the name leads to when they are placed:
// into a folder moved away meanwhile (the user keeping the old site) they
// would be pages no link leads to.
TEST_P(FolderReplacementTest, FilesGoOnlyWhereTheFolderNameLeads) {
    const fs::path backup = dir / "backup";
    for (const bool newFolder : {false, true}) {
        SCOPED_TRACE(newFolder ? "a new folder under the name" : "the name gone");
        {
            FolderReplacement r(Folder());
            ASSERT_TRUE(r.Begin());
            for (const char* name : {"a", "b"}) ASSERT_TRUE(r.Write(name, "new"));
            fs::rename(site, backup);
            if (newFolder) fs::create_directory(site);
            EXPECT_FALSE(r.Place());
            EXPECT_TRUE(r.FolderMoved());
            if (newFolder) {
                EXPECT_TRUE(Entries(site).empty());
            }
        }
        EXPECT_EQ(Entries(backup), (std::vector<std::string>{"a", "keep.txt", "link", "outside"}));
        EXPECT_EQ(ReadFileBytes(backup / "a"), "old a");
        if (newFolder) fs::remove(site);
        fs::rename(backup, site);
        ExpectUnchanged();
    }
}

// Two runs into one folder at once would leave pages of both: the second one
// fails until the first has ended, however its replaced files go; a removal
// still running then keeps no later run out.
TEST_P(FolderReplacementTest, ASecondRunIntoTheFolderFailsWhileOneRuns) {
    for (const int files : {1, 300}) {
        SCOPED_TRACE(files);
        for (int i = 0; i < files; ++i) WriteFileBytes(site / PageName(i), "old");
        {
            FolderReplacement first(Folder());
            ASSERT_TRUE(first.Begin());
            for (int i = 0; i < files; ++i) ASSERT_TRUE(first.Write(PageName(i), "first"));
            for (const int step : {0, 1, 2}) {
                SCOPED_TRACE(step == 0 ? "while the first writes" : step == 1 ? "placed" : "finished");
                if (step == 1) {
                    ASSERT_TRUE(first.Place());
                }
                if (step == 2) first.FinishDetached();
                FolderReplacement second(Folder());
                EXPECT_FALSE(second.Begin());
                EXPECT_TRUE(second.Busy());
                EXPECT_FALSE(second.Write("a", "second"));
            }
        }
        EXPECT_EQ(ReadFileBytes(site / PageName(files - 1)), "first");
        {
            FolderReplacement later(Folder());
            EXPECT_TRUE(later.Begin());
            EXPECT_FALSE(later.Busy());
        }
        WaitForDetachedRemovals();
        for (int i = 0; i < files; ++i) fs::remove(site / PageName(i));
        ExpectUnchanged();
    }
}

// A file that replaces one never takes over its set-user or set-group bit:
// the new bytes would run with the old file's powers.
TEST_P(FolderReplacementTest, NoReplacementCarriesASetUserOrGroupBit) {
    for (const mode_t mode : {04755u, 02750u, 06711u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod((site / "a").c_str(), mode), 0);
        ASSERT_EQ(ModeOf(site / "a"), mode) << "the file system keeps the bits";
        if (Swapped()) {
            FolderReplacement r(Folder());
            ASSERT_TRUE(r.Begin());
            ASSERT_TRUE(r.Write("a", "new a"));
            ASSERT_TRUE(r.Place());
            r.Finish();
        } else {
            ASSERT_TRUE(WriteFileAtomic((site / "a").string(), "new a"));
        }
        EXPECT_EQ(ReadFileBytes(site / "a"), "new a");
        EXPECT_EQ(ModeOf(site / "a"), mode & 0777u);
    }
}

// A program working in the folder (a shell, an editor, a web server's log)
// keeps writing into the old folder after the swap. What it wrote comes into
// the folder, folders too; a file it saved anew under a name the folder
// carried over is the one the folder shows; what meets a file the folder has
// otherwise stays and is named. The next run, in another process, does the
// same with what came later.
TEST_P(FolderReplacementTest, WhatAProgramWritesIntoTheOldFolderIsNeverLost) {
    if (!Swapped()) GTEST_SKIP() << "only a swap leaves an old folder";
    const int workingFd = ::open(site.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(workingFd, 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FolderReplacement r(Folder());
        if (!r.Begin() || !r.Write("a", "new a") || !r.Place()) ::_exit(1);
        // After the swap: a new file, an edited one saved under a new inode,
        // a folder with a file, and a file the user saved into the new folder
        // under the name the program writes too.
        const std::string notes = "notes", edited = "edited", log = "log", report = "report";
        int fd = ::openat(workingFd, "notes.txt", O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, notes.data(), notes.size()) != 5) ::_exit(2);
        ::close(fd);
        fd = ::openat(workingFd, "keep.txt~", O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, edited.data(), edited.size()) != 6) ::_exit(3);
        ::close(fd);
        if (::renameat(workingFd, "keep.txt~", workingFd, "keep.txt") != 0) ::_exit(4);
        if (::mkdirat(workingFd, "logs", 0755) != 0) ::_exit(5);
        fd = ::openat(workingFd, "logs/today.log", O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, log.data(), log.size()) != 3) ::_exit(6);
        ::close(fd);
        WriteFileBytes(site / "report.txt", "the user's report");
        fd = ::openat(workingFd, "report.txt", O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, report.data(), report.size()) != 6) ::_exit(7);
        ::close(fd);
        r.Finish();
        if (r.KeptFiles().size() != 1 || r.KeptFiles()[0].find("/report.txt") == std::string::npos) ::_exit(8);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(site / "a"), "new a");
    EXPECT_EQ(ReadFileBytes(site / "notes.txt"), "notes");
    EXPECT_EQ(ReadFileBytes(site / "keep.txt"), "edited");
    EXPECT_EQ(ReadFileBytes(site / "logs" / "today.log"), "log");
    EXPECT_EQ(ReadFileBytes(site / "report.txt"), "the user's report");
    // The run has ended; the program writes on.
    WriteAt(workingFd, "later.txt", "later");
    WriteAt(workingFd, "a", "the program's a");
    ::close(workingFd);
    const std::vector<fs::path> old = HiddenBeside(dir.path());
    ASSERT_EQ(old.size(), 1u);
    {
        FolderReplacement next(Folder());
        next.SetOwnNames(TestNames);
        ASSERT_TRUE(next.Begin());
        ASSERT_EQ(next.KeptFiles().size(), 1u);
        EXPECT_EQ(next.KeptFiles()[0], (old[0] / "report.txt").string());
    }
    EXPECT_EQ(ReadFileBytes(site / "later.txt"), "later");
    EXPECT_EQ(ReadFileBytes(old[0] / "report.txt"), "report");
    EXPECT_EQ(Entries(old[0]), (std::vector<std::string>{"report.txt"})) << "a file named as the run's own goes";
    fs::remove(old[0] / "report.txt");
    {
        FolderReplacement next(Folder());
        ASSERT_TRUE(next.Begin());
        EXPECT_TRUE(next.KeptFiles().empty());
    }
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"site", "via"}));
}

namespace {
int g_removalGate = -1;
// Holds a detached removal at its start until the test writes a byte.
void WaitAtRemoval(std::string_view step) {
    char byte = 0;
    if (step == "removing") (void)!::read(g_removalGate, &byte, 1);
}
} // namespace

// A run soon after another one leaves the earlier run's old folder to the
// removal still running on it, instead of emptying it itself (it would wait
// for thousands of files) or emptying it at the same time.
TEST_P(FolderReplacementTest, ALaterRunLeavesARemovalStillRunningAlone) {
    if (!Swapped()) GTEST_SKIP() << "only a swap leaves an old folder";
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i) WriteFileBytes(site / PageName(i), "old");
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    g_removalGate = gate[0];
    const ScopedPlacementSteps steps(WaitAtRemoval);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The earlier run, whose process ends before its removal does.
        FolderReplacement r(Folder());
        if (!r.Begin()) ::_exit(1);
        for (int i = 0; i < kFiles; ++i)
            if (!r.Write(PageName(i), "new")) ::_exit(2);
        if (!r.Place()) ::_exit(3);
        r.FinishDetached();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::vector<fs::path> old = HiddenBeside(dir.path());
    ASSERT_EQ(old.size(), 1u);
    {
        FolderReplacement later(Folder());
        later.SetOwnNames(TestNames);
        ASSERT_TRUE(later.Begin());
        EXPECT_EQ(Entries(old[0]).size(), static_cast<std::size_t>(kFiles)) << "the old folder is not emptied here";
        ASSERT_TRUE(later.Write("b", "later b"));
        ASSERT_TRUE(later.Place());
        later.Finish();
    }
    ASSERT_EQ(::write(gate[1], "x", 1), 1);
    for (int wait = 0; wait < 400 && fs::exists(old[0]); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::close(gate[0]);
    ::close(gate[1]);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"site", "via"}));
    EXPECT_EQ(ReadFileBytes(site / "b"), "later b");
    EXPECT_EQ(ReadFileBytes(site / PageName(kFiles - 1)), "new");
    EXPECT_EQ(ReadFileBytes(site / "keep.txt"), "the user's");
}

// A killed run's journal names the files it moved in: the next run takes
// out only files of the writer's own names that stand in the folder as the
// journal says, device and inode. Anything else in a journal (a path, a
// user's file, a damaged or foreign record) leaves the private folder as it
// is, named, and touches nothing.
TEST_P(FolderReplacementTest, AJournalIsDataNeverACommand) {
    if (Swapped()) GTEST_SKIP() << "the journal is the one-by-one way's";
    // Two levels above the folder, where "../../notes.txt" leads from it.
    const fs::path deep = dir / "x" / "y" / "site";
    fs::create_directories(deep);
    const fs::path notes = dir / "x" / "notes.txt";
    WriteFileBytes(notes, "the user's notes");
    WriteFileBytes(deep / "keep.txt", "the user's");
    WriteFileBytes(deep / "p1.htm", "a page");
    struct Case {
        const char* what;
        std::string journal;
        bool undone; // the journal holds and is done with
    };
    struct stat page {};
    ::lstat((deep / "p1.htm").c_str(), &page);
    std::string otherDevice = "p1.htm";
    otherDevice += '\0';
    otherDevice += std::to_string(page.st_dev + 1) + '\0' + std::to_string(page.st_ino) + '\0' + "0" + '\0';
    const std::vector<Case> cases = {
        {"a path out of the folder", RawRecord("../../notes.txt", notes), false},
        {"a user's file in the folder", RawRecord("keep.txt", deep / "keep.txt"), false},
        {"the folder itself", RawRecord(".", deep), false},
        {"an empty name", RawRecord("", deep / "p1.htm"), false},
        {"a page and a damaged record", RawRecord("p1.htm", deep / "p1.htm") + "p2.htm", false},
        {"a page to put back from nowhere", RawRecord("p1.htm", deep / "p1.htm", '1'), false},
        {"a page on another device", otherDevice, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path left = LeftByADeadRun(deep, "new-files");
        ASSERT_FALSE(left.empty());
        WriteJournalText(left, c.journal);
        {
            FolderReplacement next(deep.string());
            next.SetOwnNames(TestNames);
            ASSERT_TRUE(next.Begin());
            if (c.undone) {
                EXPECT_TRUE(next.LeftUndone().empty());
            } else {
                EXPECT_EQ(next.LeftUndone(), std::vector<std::string>{left.string()});
            }
        }
        EXPECT_EQ(ReadFileBytes(notes), "the user's notes");
        EXPECT_EQ(ReadFileBytes(deep / "keep.txt"), "the user's");
        EXPECT_EQ(ReadFileBytes(deep / "p1.htm"), "a page");
        EXPECT_EQ(fs::exists(left / ".moving-in"), !c.undone) << "a journal not done with stays";
        fs::remove_all(left);
        EXPECT_EQ(Entries(deep), (std::vector<std::string>{"keep.txt", "p1.htm"}));
    }
}

// Nothing a killed run left can stop the next one: a pipe or a sparse file
// of 20 GB as the journal is refused unread, and named.
TEST_P(FolderReplacementTest, NoJournalHangsOrExhaustsTheNextRun) {
    if (Swapped()) GTEST_SKIP() << "the journal is the one-by-one way's";
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a sparse file");
        const fs::path left = LeftByADeadRun(site, "new-files");
        ASSERT_FALSE(left.empty());
        if (pipe) {
            ASSERT_EQ(::mkfifo((left / ".moving-in").c_str(), 0600), 0);
        } else {
            WriteJournalText(left, RawRecord("a", site / "a"));
            ASSERT_EQ(::truncate((left / ".moving-in").c_str(), off_t{20} << 30), 0);
        }
        {
            FolderReplacement next(Folder());
            next.SetOwnNames(TestNames);
            ASSERT_TRUE(next.Begin());
            EXPECT_EQ(next.LeftUndone().size(), 1u);
        }
        fs::remove_all(left);
        ExpectUnchanged();
    }
}

namespace {
int g_folderCounts = 0;
void CountFolderCounts(std::string_view step) {
    if (step == "counting") ++g_folderCounts;
}
} // namespace

// Killed runs' journals are read against the folder's entry count, taken at
// the first journal and kept for the rest: counted for each, thousands of
// killed runs made the next run list the folder thousands of times.
TEST_P(FolderReplacementTest, KilledRunsCountTheFolderOnce) {
    const ScopedPlacementSteps steps(CountFolderCounts);
    for (const int journals : {0, 1, 3}) {
        SCOPED_TRACE(journals);
        std::vector<fs::path> left;
        for (int i = 0; i < journals; ++i) {
            left.push_back(LeftByADeadRun(site, "new-files"));
            ASSERT_FALSE(left.back().empty());
            // A page the killed run had not yet moved in.
            WriteJournalText(left.back(), RawRecord(PageName(i), left.back() / PageName(i)));
        }
        g_folderCounts = 0;
        {
            FolderReplacement next(Folder());
            next.SetOwnNames(TestNames);
            ASSERT_TRUE(next.Begin());
            EXPECT_TRUE(next.LeftUndone().empty());
        }
        EXPECT_EQ(g_folderCounts, journals == 0 ? 0 : 1);
        for (const fs::path& p : left) EXPECT_FALSE(fs::exists(p));
        ExpectUnchanged();
    }
}

namespace {
int g_lockError = 0;
int RefusedLock(int, int) {
    errno = g_lockError;
    return -1;
}
} // namespace

// Where the file system keeps no locks, runs go on as they would without
// one another; only a lock someone holds keeps a run out. A killed run's
// leftovers still go.
TEST_P(FolderReplacementTest, AFileSystemWithoutLocksKeepsNoOneOut) {
    const ScopedLockCall noLocks(RefusedLock);
    for (const int err : {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL, EWOULDBLOCK}) {
        SCOPED_TRACE(err);
        g_lockError = err;
        {
            FolderReplacement r(Folder());
            if (err == EWOULDBLOCK) {
                EXPECT_FALSE(r.Begin());
                EXPECT_TRUE(r.Busy());
                continue;
            }
            ASSERT_TRUE(r.Begin());
            EXPECT_FALSE(r.Busy());
            ASSERT_TRUE(r.Write("b", "new b"));
            ASSERT_TRUE(r.Place());
            r.Finish();
        }
        EXPECT_EQ(ReadFileBytes(site / "b"), "new b");
        fs::remove(site / "b");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            FolderReplacement r(Folder());
            if (!r.Begin() || !r.Write("b", "killed b")) ::_exit(1);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        {
            FolderReplacement next(Folder());
            next.SetOwnNames(TestNames);
            ASSERT_TRUE(next.Begin());
        }
        ExpectUnchanged();
    }
}

namespace {
fs::path g_savedInto;
// An editor saves a file of the site: a new file, renamed over the old one.
void SaveAtSwap(std::string_view step) {
    if (step != "swap") return;
    WriteFileBytes(g_savedInto / "keep.txt~", "saved at the swap");
    fs::rename(g_savedInto / "keep.txt~", g_savedInto / "keep.txt");
}
} // namespace

// A file saved under a name the new folder carries, between the carrying
// and the swap, is what the folder shows afterwards; nothing is left behind.
TEST_P(FolderReplacementTest, AFileSavedDuringTheSwapIsTheOneTheFolderShows) {
    if (!Swapped()) GTEST_SKIP() << "only a swap carries names";
    g_savedInto = site;
    const ScopedPlacementSteps steps(SaveAtSwap);
    FolderReplacement r(Folder());
    ASSERT_TRUE(r.Begin());
    ASSERT_TRUE(r.Write("a", "new a"));
    ASSERT_TRUE(r.Place());
    r.Finish();
    EXPECT_EQ(ReadFileBytes(site / "keep.txt"), "saved at the swap");
    EXPECT_EQ(ReadFileBytes(site / "a"), "new a");
    EXPECT_TRUE(r.KeptFiles().empty());
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"site", "via"}));
}

// A site folder of the longest names: what a killed run left beside it is
// found by the name it was given, cut short, and only by its own folder's
// runs, not by those of a folder whose name begins alike.
TEST_P(FolderReplacementTest, ALongFolderNamesLeftoversAreFound) {
    const fs::path longA = dir / (std::string(240, 's') + "a");
    const fs::path longB = dir / (std::string(240, 's') + "b");
    for (const fs::path& folder : {longA, longB}) {
        fs::create_directory(folder);
        WriteFileBytes(folder / "keep.txt", "the user's");
    }
    const auto folderOf = [&](const fs::path& folder) {
        if (Swapped()) return folder.string();
        fs::create_directory_symlink(folder.filename(), dir / "via-long");
        return (dir / "via-long").string();
    };
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FolderReplacement r(folderOf(longA));
        if (!r.Begin() || !r.Write("a", "new a")) ::_exit(1);
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto leftovers = [&] {
        std::size_t n = HiddenBeside(dir.path()).size();
        for (const fs::path& folder : {longA, longB}) n += Entries(folder).size() - 1;
        return n;
    };
    ASSERT_EQ(leftovers(), 1u);
    fs::remove(dir / "via-long");
    {
        FolderReplacement other(folderOf(longB));
        other.SetOwnNames(TestNames);
        ASSERT_TRUE(other.Begin());
    }
    EXPECT_EQ(leftovers(), 1u) << "another folder's leftovers stay";
    fs::remove(dir / "via-long");
    {
        FolderReplacement again(folderOf(longA));
        again.SetOwnNames(TestNames);
        ASSERT_TRUE(again.Begin());
    }
    fs::remove(dir / "via-long");
    EXPECT_EQ(leftovers(), 0u);
    for (const fs::path& folder : {longA, longB}) EXPECT_EQ(Entries(folder), std::vector<std::string>{"keep.txt"});
}

} // namespace folder_replacement_test
