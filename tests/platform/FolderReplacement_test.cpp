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
            ASSERT_TRUE(r.Begin());
        }
        if (placed) {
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

} // namespace folder_replacement_test
