/*
 * Checks how the platform layer finds the running program, the XDG configuration, documents and
 * pictures folders, and the drive type and mount point of a path. Settings that change process
 * state are made through scoped helper objects whose lifetime bounds the change; the first test
 * shows a pinned program folder being undone when its helper leaves scope. Drive classification is
 * tested on DriveTypeFromMountInfo with a fixed mount table and a fake sysfs tree in a temporary
 * folder, so its results do not depend on the machine. The live GetDriveTypeOfPath and DriveOfPath
 * are checked through a global type override and test-only folder drives, which the tests switch
 * off again before they end.
 */
#include "platform/Folders.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ScopedState.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;
using kgtest::ScopedEnvVar;

// Unpinned, the path must name a real regular file, and ProgramFolder must be exactly its parent,
// with no trailing separator.
TEST(FoldersTest, ProgramFolderIsTheRunningProgramsFolderUnlessPinned) {
    const std::string exe = ProgramFilePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::is_regular_file(exe));
    EXPECT_EQ(ProgramFolder(), fs::path(exe).parent_path().string());

    kgtest::TempDir dir;
    {
        // The pinned folder is given with a trailing slash: ProgramFolder returns it without the
        // slash, and ProgramFilePath is that folder plus the fixed program file name.
        kgtest::ScopedPlatformFolders pinned(dir.str() + "/");
        EXPECT_EQ(ProgramFolder(), dir.str());
        EXPECT_EQ(ProgramFilePath(), dir.str() + "/kinsgrove");
    }
    // Once the pinning object is destroyed, the real executable's path is reported again.
    EXPECT_EQ(ProgramFilePath(), exe);
}

// Only an absolute XDG_CONFIG_HOME is used, with its trailing slash removed; a relative, empty or
// unset value falls back to HOME plus /.config. HOME points into a temporary folder, so the
// fallback has a known value.
TEST(FoldersTest, ConfigHomeIgnoresRelativeValues) {
    kgtest::TempDir home;
    ScopedEnvVar h("HOME", home.str());
    struct Case {
        std::optional<std::string> value;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/cfg/", "/srv/cfg"},
        {"relative/cfg", home.str() + "/.config"},
        {"", home.str() + "/.config"},
        {std::nullopt, home.str() + "/.config"},
    };
    for (const auto& c : cases) {
        // A nullopt value unsets the variable; the streamed text names the failing case.
        ScopedEnvVar v("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(XdgConfigHome(), c.expected) << c.value.value_or("(unset)");
    }
}

// Sources in order: the XDG_DOCUMENTS_DIR and XDG_PICTURES_DIR environment variables, then entries
// in user-dirs.dirs in the config folder, then HOME/Documents and HOME/Pictures. In the cases,
// $HOME is expanded in both the variables and the file, and backslash-escaped quotes in the file
// are unescaped. The last entry of a key wins, and $HOME/ gives home itself with no trailing
// slash. A relative entry, or $HOMER, which is not $HOME followed by a slash, falls through to the
// defaults.
TEST(FoldersTest, DocumentsAndPicturesFromEnvironmentThenUserDirsThenDefaults) {
    kgtest::TempDir home;
    const std::string h = home.str();
    ScopedEnvVar homeVar("HOME", h);
    // The config folder lies inside the temporary home, so the user-dirs.dirs written by each case
    // is the one that is read.
    ScopedEnvVar config("XDG_CONFIG_HOME", h + "/cfg");
    fs::create_directories(home / "cfg");
    struct Case {
        const char* what;
        std::optional<std::string> docsEnv;
        std::optional<std::string> picsEnv;
        std::optional<std::string> userDirs; // content of user-dirs.dirs, nullopt: no file
        std::string docs;
        std::string pics;
    };
    const Case cases[] = {
        {"environment", "/data/Docs", "$HOME/Pics", "XDG_DOCUMENTS_DIR=\"$HOME/Nope\"\n", "/data/Docs", h + "/Pics"},
        {"user-dirs",
         std::nullopt,
         std::nullopt,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n  XDG_PICTURES_DIR=\"/mnt/fotos/Meine \\\"Bilder\\\"\"\n",
         h + "/Dokumente",
         "/mnt/fotos/Meine \"Bilder\""},
        {"user-dirs, last entry wins, home itself", std::nullopt, std::nullopt,
         "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/\"\n", h + "/Documents", h},
        {"relative entries are not used", std::nullopt, std::nullopt,
         "XDG_DOCUMENTS_DIR=\"Docs\"\nXDG_PICTURES_DIR=\"$HOMER/x\"\n", h + "/Documents", h + "/Pictures"},
        {"no file", std::nullopt, std::nullopt, std::nullopt, h + "/Documents", h + "/Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnvVar d("XDG_DOCUMENTS_DIR", c.docsEnv);
        ScopedEnvVar p("XDG_PICTURES_DIR", c.picsEnv);
        std::error_code ec;
        // Removing the file first keeps one case's file from leaking into the next; the error_code
        // overload turns a missing file into a silent no-op instead of an exception.
        fs::remove(home / "cfg" / "user-dirs.dirs", ec);
        if (c.userDirs) kgtest::WriteFileBytes(home / "cfg" / "user-dirs.dirs", *c.userDirs);
        EXPECT_EQ(XdgDocumentsDir(), c.docs);
        EXPECT_EQ(XdgPicturesDir(), c.pics);
    }
}

namespace {

// A small sysfs: sda is a fixed disk, sdb a USB stick, sr0 an optical drive.
void MakeFakeSysfs(const fs::path& root) {
    // Each disk folder gets a removable attribute. sr0 also reads 1, yet the cases expect CdRom
    // for it, not Removable.
    const std::pair<const char*, const char*> disks[] = {
        {"devices/pci0/block/sda", "0\n"}, {"devices/usb1/block/sdb", "1\n"}, {"devices/ata2/block/sr0", "1\n"}};
    for (const auto& [dir, flag] : disks) {
        fs::create_directories(root / dir);
        kgtest::WriteFileBytes(root / dir / "removable", flag);
    }
    // Partitions are subfolders of their disk and have no removable file of their own, so a
    // partition is expected to take its disk's flag.
    fs::create_directories(root / "devices/pci0/block/sda/sda1");
    fs::create_directories(root / "devices/usb1/block/sdb/sdb1");
    fs::create_directories(root / "dev/block");
    // dev/block holds major:minor links, relative to their own folder, into devices. A mount
    // table's device number is resolved through them: 8:17 leads to sdb1 and so to the stick.
    const std::pair<const char*, const char*> links[] = {{"8:1", "../../devices/pci0/block/sda/sda1"},
                                                         {"8:16", "../../devices/usb1/block/sdb"},
                                                         {"8:17", "../../devices/usb1/block/sdb/sdb1"},
                                                         {"11:0", "../../devices/ata2/block/sr0"}};
    for (const auto& [name, target] : links) fs::create_directory_symlink(target, root / "dev/block" / name);
}

// Lines in the mountinfo layout: the third field is major:minor, the fifth the mount point with a
// blank escaped as \040, and the file system type and source follow the lone dash. The table has
// devices known to the fake sysfs, network and sshfs mounts, a tmpfs, devices with no sysfs link,
// a malformed line that must be skipped, and two mounts on /mnt/x.
const char* const kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "30 22 8:17 / /media/user/STICK rw,nosuid,nodev shared:5 master:2 - vfat /dev/sdb1 rw\n"
    "31 22 8:16 / /media/user/STICK2 rw - vfat /dev/sdb rw\n"
    "32 22 11:0 / /media/user/CD ro - iso9660 /dev/sr0 ro\n"
    "33 22 7:3 / /media/user/DVD\\040Disc ro - udf /dev/loop3 ro\n"
    "34 22 11:0 / /mnt/disc ro - vfat /dev/sr0 ro\n"
    "35 22 0:50 / /mnt/nfs rw - nfs4 server:/export rw\n"
    "36 22 0:51 / /mnt/smb rw - cifs //server/share rw\n"
    "37 22 0:52 / /home/user/remote rw - fuse.sshfs user@host: rw\n"
    "38 22 0:30 / /run/user/1000 rw - tmpfs tmpfs rw\n"
    "39 22 0:45 / /srv/btrfs rw - btrfs /dev/kg-no-such-device rw\n"
    "garbage line\n"
    "40 22 8:17 / /mnt/x rw - vfat /dev/sdb1 rw\n"
    "41 40 8:1 / /mnt/x rw - ext4 /dev/sda1 rw\n";

} // namespace

// A path belongs to the mount point that encloses it most closely, compared by whole path
// components, so STICKY is not below STICK; of two equal mount points the later line wins. By the
// cases, nfs4, cifs and fuse.sshfs count as remote, tmpfs as a ram disk, and iso9660 and udf as
// optical. Other types use the device's sysfs flag, and a device sysfs does not know counts as
// fixed.
TEST(FoldersTest, DriveTypeFromMountTableAndSysfs) {
    kgtest::TempDir sys;
    MakeFakeSysfs(sys.path());
    struct Case {
        const char* path;
        DriveType expected;
    };
    const Case cases[] = {
        {"/home/user/a.ahn", DriveType::Fixed},
        {"/media/user/STICK/kinsgrove", DriveType::Removable},  // partition: the disk's flag
        {"/media/user/STICK", DriveType::Removable},            // the mount point itself
        {"/media/user/STICKY/x", DriveType::Fixed},             // a longer name is not below it
        {"/media/user/STICK2/x", DriveType::Removable},         // a whole disk
        {"/media/user/CD/kinsgrove", DriveType::CdRom},
        {"/media/user/DVD Disc/kinsgrove", DriveType::CdRom},   // escaped blank, udf
        {"/mnt/disc/kinsgrove", DriveType::CdRom},              // optical device, any file system
        {"/mnt/nfs/a", DriveType::Remote},
        {"/mnt/smb/a", DriveType::Remote},
        {"/home/user/remote/a", DriveType::Remote},
        {"/run/user/1000/a", DriveType::RamDisk},
        {"/srv/btrfs/a", DriveType::Fixed},                     // unknown device: a fixed disk
        {"/mnt/x/a", DriveType::Fixed},                         // the later mount hides the stick
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveTypeFromMountInfo(kMountInfo, c.path, sys.str()), c.expected) << c.path;
    // An empty table yields Unknown rather than a guess.
    EXPECT_EQ(DriveTypeFromMountInfo("", "/home/user/a.ahn", sys.str()), DriveType::Unknown);
}

// While the override is set, it answers for any path, even a relative one; setting Unknown
// switches it off.
TEST(FoldersTest, DriveTypeOverrideAnswersForEveryPath) {
    SetDriveTypeOverride(DriveType::CdRom);
    EXPECT_EQ(GetDriveTypeOfPath("/"), DriveType::CdRom);
    EXPECT_EQ(GetDriveTypeOfPath("relative/x"), DriveType::CdRom);
    SetDriveTypeOverride(DriveType::Unknown);
    // The real answer for this machine's temporary folder: some known type.
    kgtest::TempDir dir;
    // Both the existing temporary folder and a file not yet created below it must get a real type.
    EXPECT_NE(GetDriveTypeOfPath(dir.str()), DriveType::Unknown);
    EXPECT_NE(GetDriveTypeOfPath(dir.str() + "/not/yet/there.ini"), DriveType::Unknown);
}

TEST(FoldersTest, DriveOfPathIsTheMountPoint) {
    EXPECT_EQ(DriveOfPath("/"), "/");
    // /proc is a mount point of its own, so a file inside it reports /proc.
    EXPECT_EQ(DriveOfPath("/proc/self/status"), "/proc");
    kgtest::TempDir dir;
    const std::string stick = dir.str() + "/stick";
    fs::create_directories(stick + "/family");
    const std::string disk = DriveOfPath(dir.str());
    // A path whose tail does not exist yet reports the same drive as its nearest existing folder.
    EXPECT_EQ(DriveOfPath(dir.str() + "/not/yet/there.jpg"), disk);
    // A folder made a drive of its own by a test, with its type.
    SetFolderDriveForTesting(stick, DriveType::Removable);
    SetDriveTypeOverride(DriveType::Fixed);
    EXPECT_EQ(DriveOfPath(stick + "/family/a.ahn"), fs::weakly_canonical(stick).string());
    EXPECT_EQ(GetDriveTypeOfPath(stick + "/family/a.ahn"), DriveType::Removable);
    EXPECT_EQ(GetDriveTypeOfPath(dir.str() + "/other"), DriveType::Fixed);
    // Whole components again: stickier is not below stick.
    EXPECT_EQ(DriveOfPath(dir.str() + "/stickier/a.jpg"), disk); // a name that only starts alike
    // Registering Unknown for the folder lets the override answer for its paths again.
    SetFolderDriveForTesting(stick, DriveType::Unknown);
    EXPECT_EQ(GetDriveTypeOfPath(stick + "/family/a.ahn"), DriveType::Fixed);
    // Both settings are global state, so they are reset before the test ends to keep other tests
    // unaffected.
    ClearFolderDrivesForTesting();
    SetDriveTypeOverride(DriveType::Unknown);
}
