#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/FolderReplacement.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

class FolderReplacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(dir / "a", "old a");
        ::chmod((dir / "a").c_str(), 0640);
        WriteFileBytes(dir / "keep.txt", "the user's");
        WriteFileBytes(dir / "outside", "outside");
        fs::create_symlink(dir / "outside", dir / "link");
    }
    // The folder as it stood before any replacement.
    void ExpectUnchanged() {
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a", "keep.txt", "link", "outside"}));
        EXPECT_EQ(ReadFileBytes(dir / "a"), "old a");
        EXPECT_EQ(ModeOf(dir / "a"), 0640u);
        EXPECT_TRUE(fs::is_symlink(dir / "link"));
        EXPECT_EQ(ReadFileBytes(dir / "outside"), "outside");
    }
    kgtest::TempDir dir;
};

TEST_F(FolderReplacementTest, NewFilesAppearTogetherReplacingFilesAndLinks) {
    FolderReplacement r(dir.str());
    ASSERT_TRUE(r.Begin());
    for (const char* name : {"a", "b", "link"}) ASSERT_TRUE(r.Write(name, std::string("new ") + name)) << name;
    EXPECT_EQ(ReadFileBytes(dir / "a"), "old a");
    EXPECT_FALSE(fs::exists(dir / "b"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    ASSERT_TRUE(r.Place());
    r.Finish();
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a", "b", "keep.txt", "link", "outside"}));
    EXPECT_EQ(ReadFileBytes(dir / "a"), "new a");
    EXPECT_EQ(ModeOf(dir / "a"), 0640u) << "a replacement keeps the rights of the file it replaces";
    EXPECT_EQ(ReadFileBytes(dir / "b"), "new b");
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(ReadFileBytes(dir / "link"), "new link");
    EXPECT_EQ(ReadFileBytes(dir / "outside"), "outside") << "never written through the link";
    EXPECT_EQ(ReadFileBytes(dir / "keep.txt"), "the user's");
}

// Whatever fails, the folder stands as before and nothing of the run is left.
TEST_F(FolderReplacementTest, FailuresLeaveTheFolderAsItWas) {
    fs::create_directory(dir / "sub");
    {
        SCOPED_TRACE("a folder under a name is never replaced");
        FolderReplacement r(dir.str());
        ASSERT_TRUE(r.Begin());
        ASSERT_TRUE(r.Write("a", "new a"));
        EXPECT_FALSE(r.Write("sub", "new"));
        EXPECT_TRUE(r.OpenFailed());
        EXPECT_FALSE(r.DiskFull());
    }
    fs::remove(dir / "sub");
    ExpectUnchanged();
    {
        SCOPED_TRACE("a folder appears under a new name before the files move in");
        FolderReplacement r(dir.str());
        ASSERT_TRUE(r.Begin());
        for (const char* name : {"a", "link", "b", "c"}) ASSERT_TRUE(r.Write(name, "new"));
        fs::create_directory(dir / "c");
        EXPECT_FALSE(r.Place());
        EXPECT_EQ(r.FailedName(), "c");
        EXPECT_EQ(ReadFileBytes(dir / "a"), "old a");
        EXPECT_FALSE(fs::exists(dir / "b"));
        EXPECT_TRUE(fs::is_symlink(dir / "link"));
    }
    fs::remove(dir / "c");
    ExpectUnchanged();
    {
        SCOPED_TRACE("moved in, but the run fails before Finish");
        FolderReplacement r(dir.str());
        ASSERT_TRUE(r.Begin());
        for (const char* name : {"a", "link", "b"}) ASSERT_TRUE(r.Write(name, "new"));
        ASSERT_TRUE(r.Place());
        EXPECT_EQ(ReadFileBytes(dir / "a"), "new");
    }
    ExpectUnchanged();
}

// A run killed half-way leaves its private folder, which the next run removes.
TEST_F(FolderReplacementTest, TheNextRunRemovesWhatAKilledOneLeft) {
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "killed after moving in" : "killed while writing");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            FolderReplacement r(dir.str());
            if (!r.Begin() || !r.Write("a", "new a") || !r.Write("b", "new b")) ::_exit(1);
            if (placed && !r.Place()) ::_exit(1);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_GT(Entries(dir.path()).size(), placed ? 5u : 4u) << "the killed run's folder stays";
        {
            FolderReplacement r(dir.str());
            ASSERT_TRUE(r.Begin());
        }
        if (placed) {
            EXPECT_EQ(ReadFileBytes(dir / "a"), "new a");
            fs::remove(dir / "b");
            WriteFileBytes(dir / "a", "old a");
        }
        ExpectUnchanged();
    }
}

// Replaced files may go after the caller has gone on (many of them in a child
// process): the new files stand at once, and once that removal has run nothing
// but the folder's own files is left, the user's untouched.
TEST_F(FolderReplacementTest, ReplacedFilesGoWithoutTheCallerWaitingAndLeaveNothing) {
    for (const int files : {3, 1000}) {
        SCOPED_TRACE(files);
        std::vector<std::string> expected{"keep.txt", "link", "outside"};
        for (int i = 0; i < files; ++i) {
            const std::string name = "p" + std::to_string(i) + ".htm";
            WriteFileBytes(dir / name, "old " + name);
            expected.push_back(name);
        }
        expected.push_back("a");
        std::sort(expected.begin(), expected.end());
        FolderReplacement r(dir.str());
        ASSERT_TRUE(r.Begin());
        for (int i = 0; i < files; ++i) ASSERT_TRUE(r.Write("p" + std::to_string(i) + ".htm", "new"));
        ASSERT_TRUE(r.Place());
        r.FinishDetached();
        EXPECT_EQ(ReadFileBytes(dir / ("p" + std::to_string(files - 1) + ".htm")), "new");
        WaitForDetachedRemovals();
        EXPECT_EQ(Entries(dir.path()), expected);
        EXPECT_EQ(ReadFileBytes(dir / "a"), "old a");
        EXPECT_EQ(ReadFileBytes(dir / "keep.txt"), "the user's");
        EXPECT_EQ(ReadFileBytes(dir / "outside"), "outside");
        for (int i = 0; i < files; ++i) fs::remove(dir / ("p" + std::to_string(i) + ".htm"));
    }
}

} // namespace folder_replacement_test
