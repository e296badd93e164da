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

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileOps.h"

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
// the folder, or stays and is named where the folder has a file of that name;
// the next run, in another process, does the same with what came later.
TEST_P(FolderReplacementTest, WhatAProgramWritesIntoTheOldFolderIsNeverLost) {
    if (!Swapped()) GTEST_SKIP() << "only a swap leaves an old folder";
    const int workingFd = ::open(site.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(workingFd, 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FolderReplacement r(Folder());
        if (!r.Begin() || !r.Write("a", "new a") || !r.Place()) ::_exit(1);
        // After the swap: a new file, and an edited one saved under a new inode.
        const std::string notes = "notes", edited = "edited";
        int fd = ::openat(workingFd, "notes.txt", O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, notes.data(), notes.size()) != 5) ::_exit(2);
        ::close(fd);
        fd = ::openat(workingFd, "keep.txt~", O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, edited.data(), edited.size()) != 6) ::_exit(3);
        ::close(fd);
        if (::renameat(workingFd, "keep.txt~", workingFd, "keep.txt") != 0) ::_exit(4);
        r.Finish();
        if (r.KeptFiles().size() != 1 || r.KeptFiles()[0].find("/keep.txt") == std::string::npos) ::_exit(5);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(site / "a"), "new a");
    EXPECT_EQ(ReadFileBytes(site / "notes.txt"), "notes");
    EXPECT_EQ(ReadFileBytes(site / "keep.txt"), "the user's");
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
        EXPECT_EQ(next.KeptFiles()[0], (old[0] / "keep.txt").string());
    }
    EXPECT_EQ(ReadFileBytes(site / "later.txt"), "later");
    EXPECT_EQ(ReadFileBytes(old[0] / "keep.txt"), "edited");
    EXPECT_EQ(Entries(old[0]), (std::vector<std::string>{"keep.txt"})) << "a file named as the run's own goes";
    fs::remove(old[0] / "keep.txt");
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

} // namespace folder_replacement_test
