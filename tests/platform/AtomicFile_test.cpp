#include <gtest/gtest.h>

#include "OwnedTempFiles.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "platform/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kgtest::ReadFileBytes;
using kgtest::WriteFileBytes;
using namespace std::string_literals;

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(AtomicFileTest, WritesAndReplacesLeavingNoTemporaryFile) {
    kgtest::TempDir dir;
    const std::string target = (dir / "out.txt").string();
    const std::string bytes = "line\r\n\0binary\xFF"s;
    bool diskFull = true;
    ASSERT_TRUE(WriteFileAtomic(target, bytes, &diskFull));
    EXPECT_FALSE(diskFull);
    EXPECT_EQ(ReadFileBytes(target), bytes);
    ASSERT_TRUE(WriteFileAtomic(target, "second"));
    EXPECT_EQ(ReadFileBytes(target), "second");
    ASSERT_TRUE(WriteFileAtomic(target, ""));
    EXPECT_EQ(ReadFileBytes(target), "");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.txt"});

    // A name without folder goes to the current folder.
    {
        kgtest::ScopedCurrentDir cwd(dir.path());
        EXPECT_TRUE(WriteFileAtomic("plain.txt", "p"));
    }
    EXPECT_EQ(ReadFileBytes(dir / "plain.txt"), "p");
}

TEST(AtomicFileTest, PermissionBits) {
    kgtest::TempDir dir;
    const fs::path target = dir / "keep.ini";
    WriteFileBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomic(target.string(), "new"));
    EXPECT_EQ(ModeOf(target), 0640u);

    // A new file gets the usual rights under the process's mask, not the
    // private rights of a temporary file.
    const mode_t old = ::umask(027);
    const bool ok = WriteFileAtomic((dir / "fresh.ini").string(), "x");
    ::umask(old);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ModeOf(dir / "fresh.ini"), 0640u);
}

TEST(AtomicFileTest, FailuresLeaveTheTargetAlone) {
    kgtest::TempDir dir;
    WriteFileBytes(dir / "plainfile", "x");
    fs::create_directory(dir / "folder");
    WriteFileBytes(dir / "folder" / "inside", "keep");

    const std::string cases[] = {
        (dir / "plainfile" / "child.txt").string(), // parent is a regular file
        (dir / "folder").string(),                  // target is a folder
        (dir / "nofolder" / "x.txt").string(),      // parent does not exist
        (dir / "folder").string() + "/",            // names a folder
        "",
    };
    for (const std::string& target : cases) {
        bool diskFull = true;
        EXPECT_FALSE(WriteFileAtomic(target, "data", &diskFull)) << target;
        EXPECT_FALSE(diskFull) << target;
        AtomicFileWriter w(target);
        EXPECT_FALSE(w.Open()) << target;
        EXPECT_TRUE(w.Failed());
        EXPECT_FALSE(w.Write("x"));
        EXPECT_FALSE(w.Commit());
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(ReadFileBytes(dir / "folder" / "inside"), "keep");
    EXPECT_EQ(ReadFileBytes(dir / "plainfile"), "x");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"folder", "plainfile"}));
    EXPECT_EQ(Entries(dir / "folder"), std::vector<std::string>{"inside"});
}

TEST(AtomicFileTest, UncommittedWriterKeepsTheOldFile) {
    kgtest::TempDir dir;
    const fs::path target = dir / "family.ahn";
    WriteFileBytes(target, "old contents");
    {
        AtomicFileWriter w(target.string());
        ASSERT_TRUE(w.Open());
        EXPECT_TRUE(w.Write("half of the new"));
        // The temporary file stands beside the target and names the program, the host and
        // the process; a cleaner leaves it alone while the writer lives.
        const std::vector<std::string> names = Entries(dir.path());
        ASSERT_EQ(names.size(), 2u);
        const std::regex form("\\.family\\.ahn\\.kinsgrove-[A-Za-z0-9_-]+-" + std::to_string(::getpid()) +
                              "\\.[A-Za-z0-9]{6}");
        EXPECT_TRUE(std::regex_match(names[0], form)) << names[0];
        EXPECT_EQ(RemoveStaleTempFiles(dir.str()), 0);
        EXPECT_EQ(Entries(dir.path()).size(), 2u);
    }
    EXPECT_EQ(ReadFileBytes(target), "old contents");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"family.ahn"});

    AtomicFileWriter w(target.string());
    ASSERT_TRUE(w.Open());
    EXPECT_TRUE(w.Write("abandoned"));
    w.Abandon();
    EXPECT_FALSE(w.Commit());
    EXPECT_EQ(ReadFileBytes(target), "old contents");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"family.ahn"});
}

// Both kinds of writer: a file without a name takes a stream only when asked,
// after bytes written straight through; the order of the bytes stays.
TEST(AtomicFileTest, StreamWritersAndLinks) {
    for (const bool manyFiles : {false, true}) {
        kgtest::TempDir dir;
        const fs::path real = dir / "real.txt";
        WriteFileBytes(real, "old");
        fs::create_symlink("real.txt", dir / "link.txt");

        AtomicFileWriter w((dir / "link.txt").string(), manyFiles);
        ASSERT_TRUE(w.Open());
        EXPECT_TRUE(w.Write("head "));
        ASSERT_NE(w.Stream(), nullptr);
        std::fprintf(w.Stream(), "%s=%d\r\n", "n", 42);
        EXPECT_TRUE(w.Write("tail"));
        ASSERT_TRUE(w.Commit());
        EXPECT_FALSE(w.Write("after commit"));
        // The link stays a link; the file it points to has the new contents.
        EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
        EXPECT_EQ(ReadFileBytes(real), "head n=42\r\ntail") << manyFiles;
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"link.txt", "real.txt"}));
    }
}

TEST(AtomicFileTest, ReadWholeFile) {
    kgtest::TempDir dir;
    std::string bytes = "stale";
    EXPECT_FALSE(ReadWholeFile((dir / "missing").string(), bytes));
    EXPECT_TRUE(bytes.empty());
    bytes = "stale";
    EXPECT_FALSE(ReadWholeFile(dir.str(), bytes));
    EXPECT_TRUE(bytes.empty());

    EXPECT_FALSE(ReadWholeFile("/dev/zero", bytes));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile((dir / "fifo").string(), bytes));

    WriteFileBytes(dir / "empty", "");
    EXPECT_TRUE(ReadWholeFile((dir / "empty").string(), bytes));
    EXPECT_TRUE(bytes.empty());

    std::string big;
    for (int i = 0; i < 200000; ++i)
        big += static_cast<char>(i * 7);
    WriteFileBytes(dir / "big", big);
    EXPECT_TRUE(ReadWholeFile((dir / "big").string(), bytes));
    EXPECT_EQ(bytes, big);
    // Files that report no size are read to their end as well.
    EXPECT_TRUE(ReadWholeFile("/proc/self/status", bytes));
    EXPECT_NE(bytes.find("Umask:"), std::string::npos);
    // Longer than the first read of such a file: every line to the last.
    EXPECT_TRUE(ReadWholeFile("/proc/self/maps", bytes));
    EXPECT_GT(bytes.size(), 4096u);
    EXPECT_NE(bytes.find("[stack]"), std::string::npos);
    EXPECT_EQ(bytes.back(), '\n');
    EXPECT_EQ(bytes.find('\0'), std::string::npos);

    // A limit: a file of as many bytes is read, one of a byte more is not;
    // one that reports no size stops at the limit too.
    EXPECT_TRUE(ReadWholeFile((dir / "big").string(), bytes, big.size()));
    EXPECT_EQ(bytes, big);
    bytes = "stale";
    EXPECT_FALSE(ReadWholeFile((dir / "big").string(), bytes, big.size() - 1));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadWholeFile("/proc/self/maps", bytes, 100));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(ReadWholeFile("/proc/self/maps", bytes, 1 << 24));
}

// A target name of the longest length still leaves room for the owner in the temporary file's name.
TEST(AtomicFileTest, TheLongestTargetNameLeavesRoomForTheOwner) {
    kgtest::TempDir dir;
    const std::string longest(255, 'n');
    ASSERT_TRUE(WriteFileAtomic((dir / longest).string(), "x"));
    EXPECT_EQ(ReadFileBytes(dir / longest), "x");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{longest});
    const std::string temp = OwnedTempPath((dir / longest).string(), "XXXXXX");
    EXPECT_EQ(temp.size() - dir.str().size() - 1, 255u);
}

// A writer killed in the middle of its write leaves its temporary file; the
// next save into the folder removes it.
TEST(AtomicFileTest, AWriterKilledHalfWayLeavesItsFileUntilTheNextSave) {
    kgtest::TempDir dir;
    const std::string target = (dir / "family.ahn").string();
    WriteFileBytes(target, "old");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        AtomicFileWriter w(target);
        if (w.Open() && w.Write(std::string(1 << 16, 'x')))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(Entries(dir.path()).size(), 2u);
    EXPECT_EQ(ReadFileBytes(target), "old");

    ASSERT_TRUE(WriteFileAtomic(target, "new"));
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"family.ahn"});
}

// Writers of many files (deferredSync) give a new file its name only on
// Commit, where the file system can write a file without a name: a killed or
// abandoned writer leaves nothing, and a name taken meanwhile is replaced as a
// rename would replace it (rights kept, links followed, folders refused).
TEST(AtomicFileTest, ManyFileWritersNameANewFileOnlyOnCommit) {
    kgtest::TempDir dir;
    const int probe = ::open(dir.str().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "no files without a name here";
    ::close(probe);
    const std::string page = (dir / "ab1.htm").string();
    {
        const mode_t mask = ::umask(027);
        AtomicFileWriter w(page, true);
        ASSERT_TRUE(w.Open());
        EXPECT_TRUE(w.Write("<html>"));
        EXPECT_TRUE(Entries(dir.path()).empty());
        EXPECT_TRUE(w.Commit());
        ::umask(mask);
    }
    EXPECT_EQ(ReadFileBytes(page), "<html>");
    EXPECT_EQ(ModeOf(page), 0640u);
    {
        AtomicFileWriter w((dir / "ab2.htm").string(), true);
        ASSERT_TRUE(w.Open());
        EXPECT_TRUE(w.Write("abandoned"));
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        AtomicFileWriter w((dir / "ab3.htm").string(), true);
        if (w.Open() && w.Write(std::string(1 << 16, 'x')))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"ab1.htm"});

    // Names taken between Open and Commit: a file (its rights stay), a link
    // (the file it points to gets the bytes), a folder (refused, as on Open).
    fs::create_directory(dir / "sub");
    WriteFileBytes(dir / "sub" / "real.htm", "old");
    struct Case {
        const char* name;
        const char* bytes;
        bool written;
    };
    for (const Case& c : {Case{"taken.htm", "new file", true}, Case{"link.htm", "through the link", true},
                          Case{"folder.htm", "refused", false}}) {
        const fs::path target = dir / c.name;
        AtomicFileWriter w(target.string(), true);
        ASSERT_TRUE(w.Open()) << c.name;
        EXPECT_TRUE(w.Write(c.bytes));
        if (std::string(c.name) == "taken.htm") {
            WriteFileBytes(target, "old");
            ::chmod(target.c_str(), 0604);
        } else if (std::string(c.name) == "link.htm") {
            fs::create_symlink("sub/real.htm", target);
        } else {
            fs::create_directory(target);
        }
        EXPECT_EQ(w.Commit(), c.written) << c.name;
        EXPECT_EQ(w.OpenFailed(), !c.written) << c.name;
    }
    EXPECT_EQ(ReadFileBytes(dir / "taken.htm"), "new file");
    EXPECT_EQ(ModeOf(dir / "taken.htm"), 0604u);
    EXPECT_TRUE(fs::is_symlink(dir / "link.htm"));
    EXPECT_EQ(ReadFileBytes(dir / "sub" / "real.htm"), "through the link");
    EXPECT_TRUE(fs::is_directory(dir / "folder.htm"));
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"ab1.htm", "folder.htm", "link.htm", "sub", "taken.htm"}));
    EXPECT_EQ(Entries(dir / "sub"), std::vector<std::string>{"real.htm"});
}

// A save removes the temporary files that ended processes of this program
// left in its folder, and nothing else: not the file of a running process
// (whatever program now has that id), of this process, of another host, one
// a writer holds locked, a link, a folder, or any name not exactly of the form.
TEST(AtomicFileTest, TheNextSaveRemovesTemporaryFilesOfEndedProcessesOnly) {
    kgtest::TempDir dir;
    const std::string target = (dir / "fam.ahn").string();
    WriteFileBytes(target, "old");
    const pid_t ended = kgtest::EndedProcessId();
    ASSERT_GT(ended, 0);
    if (::kill(ended, 0) == 0 || errno != ESRCH) GTEST_SKIP() << "the ended child's id was taken again";
    kgtest::RunningChild running;
    ASSERT_GT(running.pid(), 0);
    const std::string dead = std::to_string(ended);
    const auto name = [&](const std::string& file, pid_t pid, std::string_view tail = "Ab12Cd") {
        return kgtest::OwnedTempNameOf((dir / file).string(), pid, tail);
    };

    const std::vector<std::string> stale = {
        name("fam.ahn", ended),
        name("fam.ahn", ended, "backup"),
        name("other.ged", ended, "zz9ZZ9"),
    };
    const std::string own = name("fam.ahn", ended);
    const std::string marker = own.substr(own.find(".kinsgrove-"), own.rfind("-" + dead) - own.find(".kinsgrove-") + 1);
    std::vector<std::string> kept = {
        "fam.ahn",
        name("fam.ahn", running.pid()),
        name("fam.ahn", ::getpid(), "Qw12er"),
        "fam.ahn" + marker + dead + ".Ab12Cd",             // not hidden
        ".fam.ahn" + marker.substr(0, marker.size() - 1) + "x-" + dead + ".Ab12Cd", // another host
        ".fam.ahn.otherprog" + marker.substr(marker.find('-')) + dead + ".Ab12Cd",  // another program
        ".fam.ahn" + marker + dead + ".Ab12C",              // short tail
        ".fam.ahn" + marker + dead + ".Ab12Cd~",            // something after it
        ".fam.ahn" + marker + dead + ".Ab-2Cd",             // no letter or digit
        ".fam.ahn" + marker + "0" + dead + ".Ab12Cd",       // leading zero
        ".fam.ahn" + marker + dead + "x.Ab12Cd",            // no number
        marker + dead + ".Ab12Cd",                          // no target name
        ".fam.ahn.Ab12Cd",                                  // an unnamed owner's
        "fam.ahn.kgbackup",
    };
    for (const std::string& n : stale) WriteFileBytes(dir / n, "stale");
    for (const std::string& n : kept)
        if (n != "fam.ahn") WriteFileBytes(dir / n, "keep");

    // A link, a folder, and a file whose writer (of another process-id space) holds it locked.
    const std::string link = name("link.ahn", ended), folder = name("folder.ahn", ended), locked = name("locked.ahn", ended);
    WriteFileBytes(dir / "victim", "keep");
    fs::create_symlink("victim", dir / link);
    fs::create_directory(dir / folder);
    WriteFileBytes(dir / locked, "in use");
    const int lock = ::open((dir / locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    kept.insert(kept.end(), {"victim", link, folder, locked});

    ASSERT_TRUE(WriteFileAtomic(target, "new"));
    ::close(lock);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Entries(dir.path()), kept);
    EXPECT_EQ(ReadFileBytes(dir / "victim"), "keep");
    EXPECT_EQ(ReadFileBytes(target), "new");

    // Unlocked, the ended process's file goes at the next save.
    ASSERT_TRUE(WriteFileAtomic(target, "newer"));
    EXPECT_FALSE(fs::exists(dir / locked));
    EXPECT_EQ(RemoveStaleTempFiles(dir.str()), 0);
}

// A full disk is reported as such and leaves the old file. The test mounts a
// tiny file system in a private mount namespace of a child process; it is
// skipped where that is not allowed.
TEST(AtomicFileTest, DiskFull) {
    kgtest::TempDir dir;
    const fs::path mountPoint = dir / "small";
    fs::create_directory(mountPoint);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        const std::string target = (mountPoint / "family.ged").string();
        if (!WriteFileAtomic(target, "old"))
            ::_exit(2);
        bool diskFull = false;
        const std::string huge(1 << 20, 'x');
        if (WriteFileAtomic(target, huge, &diskFull))
            ::_exit(3);
        if (!diskFull)
            ::_exit(4);
        std::string back;
        if (!ReadWholeFile(target, back) || back != "old")
            ::_exit(5);
        if (Entries(mountPoint).size() != 1)
            ::_exit(6);
        // The stream path: the error is met by the C stream and found at commit.
        AtomicFileWriter w(target);
        if (!w.Open())
            ::_exit(7);
        for (int i = 0; i < 100; ++i)
            std::fputs(huge.c_str() + huge.size() - 4096, w.Stream());
        if (w.Commit() || !w.DiskFull())
            ::_exit(8);
        if (!ReadWholeFile(target, back) || back != "old" || Entries(mountPoint).size() != 1)
            ::_exit(9);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
