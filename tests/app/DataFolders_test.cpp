/*
 * Tests how the data folders are resolved: joining paths, the shell special folders read from XDG
 * variables, portable mode on removable drives, and where the ini and per-user files are read and
 * written. Each fixture test starts from a fresh temporary root with a program folder and a
 * configuration folder that does not exist yet, and checks both the returned paths and what the
 * call created or left on disk.
 */
#include "app/DataFolders.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ScopedState.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

TEST(DataFoldersTest, JoinPath) {
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    };
    // A separator is added only when the folder does not already end in one of either kind, and at
    // most one leading separator of the name is dropped; for example C:\a plus \b loses the
    // backslash and gains a slash, giving C:\a/b.
    const Case cases[] = {
        {"C:\\a", "b", "C:\\a/b"},
        {"C:\\a\\", "b", "C:\\a\\b"},
        {"C:\\a", "\\b", "C:\\a/b"},
        {"C:\\a\\", "\\\\b", "C:\\a\\\\b"}, // only one leading separator is dropped
        {"/home/u", "b", "/home/u/b"},
        {"/home/u/", "/b", "/home/u/b"},
        {"/home/u", "//b", "/home/u//b"},
        {"", "b", "/b"}, // an empty folder does not end in a separator
        {"/home/u", "", "/home/u/"},
        {"/home/u", "kinsgrove/x.ini", "/home/u/kinsgrove/x.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

class DataFoldersFiles : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(program); }

    std::string ProgramFile(const std::string& name) const { return (program / name).string(); }
    std::string UserFile(const std::string& name) const { return (config / "kinsgrove" / name).string(); }

    kgtest::TempDir root;
    fs::path program = root / "opt" / "kinsgrove";
    fs::path config = root / "home" / ".config"; // not there yet, as on a fresh account
    kgtest::ScopedEnvVar configVar{"XDG_CONFIG_HOME", config.string()};
    kgtest::ScopedEnvVar docsVar{"XDG_DOCUMENTS_DIR", (root / "Dokumente").string()};
    kgtest::ScopedEnvVar picsVar{"XDG_PICTURES_DIR", (root / "Bilder").string()};
    // Fixed drive by default, so portable mode is off unless a test sets another drive.
    kgtest::ScopedPlatformFolders platform{program.string(), DriveType::Fixed};
};

TEST_F(DataFoldersFiles, SpecialFoldersByShellId) {
    EXPECT_EQ(GetSpecialFolder(5), (root / "Dokumente").string());
    EXPECT_EQ(GetSpecialFolder(39), (root / "Bilder").string());
    EXPECT_EQ(GetSpecialFolder(26), config.string());
    EXPECT_EQ(GetMyDocumentsFolder(), GetSpecialFolder(5));
    EXPECT_EQ(GetMyPicturesFolder(), GetSpecialFolder(39));
    EXPECT_EQ(GetAppDataFolder(), GetSpecialFolder(26));
    // Ids other than these three give an empty string, zero and negative included.
    for (int id : {0, -1, 35, 40}) EXPECT_EQ(GetSpecialFolder(id), "") << id;
}

TEST_F(DataFoldersFiles, PortableModeFollowsTheProgramsDrive) {
    struct Case {
        DriveType drive;
        bool removable;
    };
    // Only removable and CD-ROM drives count as removable, and portable mode follows that answer
    // for every drive type.
    const Case cases[] = {{DriveType::Removable, true}, {DriveType::CdRom, true},  {DriveType::Fixed, false},
                          {DriveType::Remote, false},   {DriveType::RamDisk, false}, {DriveType::NoRootDir, false}};
    for (const auto& c : cases) {
        platform.SetDrive(c.drive);
        EXPECT_EQ(IsRemovableDrive("/any/path"), c.removable) << static_cast<int>(c.drive);
        EXPECT_EQ(IsPortableMode(), c.removable) << static_cast<int>(c.drive);
    }
}

TEST_F(DataFoldersFiles, PortableModeKeepsEverythingInTheProgramFolder) {
    platform.SetDrive(DriveType::Removable);
    kgtest::WriteFileBytes(program / "Vornamen.ini", "[maennlich]\r\n");
    // In portable mode reading and writing resolve to the same program-folder file, and the
    // settings file is the kinsgrove ini there.
    for (bool forWriting : {false, true}) {
        EXPECT_EQ(GetIniFilePath("kinsgrove", forWriting), ProgramFile("kinsgrove.ini"));
        EXPECT_EQ(GetSettingsFilePath(forWriting), ProgramFile("kinsgrove.ini"));
        EXPECT_EQ(GetIniFilePath("Vornamen", forWriting), ProgramFile("Vornamen.ini"));
    }
    EXPECT_EQ(GetUserDataPath("AhnTemp.ini"), ProgramFile("AhnTemp.ini"));
    EXPECT_FALSE(fs::exists(config)) << "nothing may be created below the application-data folder";
}

TEST_F(DataFoldersFiles, FirstWriterCopiesTheOldFileAndLeavesItInPlace) {
    const std::string content = "[Allgemein]\r\nLastFileName=C:\\Fam\\Smith.ahn\r\n";
    kgtest::WriteFileBytes(program / "kinsgrove.ini", content);
    // Shipped files in an installed program folder are read-only.
    fs::permissions(program / "kinsgrove.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // A reader gets the shipped file and the configuration folder stays absent.
    EXPECT_EQ(GetSettingsFilePath(false), ProgramFile("kinsgrove.ini"));
    EXPECT_FALSE(fs::exists(config)) << "a reader creates nothing";

    // The first writer gets the per-user path after a byte-for-byte copy, which is writable
    // although the source was read-only.
    EXPECT_EQ(GetSettingsFilePath(true), UserFile("kinsgrove.ini"));
    EXPECT_EQ(kgtest::ReadFileBytes(UserFile("kinsgrove.ini")), content);
    EXPECT_NE(fs::status(UserFile("kinsgrove.ini")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(kgtest::ReadFileBytes(program / "kinsgrove.ini"), content) << "the shipped file stays";

    // From now on readers and writers use the per-user copy.
    EXPECT_EQ(GetSettingsFilePath(false), UserFile("kinsgrove.ini"));
    EXPECT_EQ(GetSettingsFilePath(true), UserFile("kinsgrove.ini"));
}

TEST_F(DataFoldersFiles, BothFilesPresentUsesThePerUserFile) {
    kgtest::WriteFileBytes(program / "Vornamen.ini", "old");
    fs::create_directories(config / "kinsgrove");
    kgtest::WriteFileBytes(UserFile("Vornamen.ini"), "user");
    // With both present the per-user file wins for readers and writers, and neither file's content
    // is touched.
    for (bool forWriting : {false, true}) EXPECT_EQ(GetIniFilePath("Vornamen", forWriting), UserFile("Vornamen.ini"));
    EXPECT_EQ(kgtest::ReadFileBytes(program / "Vornamen.ini"), "old");
    EXPECT_EQ(kgtest::ReadFileBytes(UserFile("Vornamen.ini")), "user");
}

TEST_F(DataFoldersFiles, NoFileYet) {
    // With no file anywhere a reader still gets the program-folder path, while a writer gets the
    // per-user path and its folder is created but no file.
    EXPECT_EQ(GetSettingsFilePath(false), ProgramFile("kinsgrove.ini"));
    EXPECT_EQ(GetSettingsFilePath(true), UserFile("kinsgrove.ini"));
    EXPECT_TRUE(fs::is_directory(config / "kinsgrove")) << "the writer's folder is made, parents included";
    EXPECT_FALSE(fs::exists(UserFile("kinsgrove.ini")));
    EXPECT_FALSE(fs::exists(ProgramFile("kinsgrove.ini")));
}

TEST_F(DataFoldersFiles, FailedCopyKeepsTheOldFileInUse) {
    kgtest::WriteFileBytes(program / "kinsgrove.ini", "old");
    // The per-user folder cannot come into being: a file holds its name.
    fs::create_directories(config);
    kgtest::WriteFileBytes(config / "kinsgrove", "in the way");
    // The copy cannot happen, so even a writer keeps the program-folder file, and the file
    // blocking the folder name is left as it was.
    EXPECT_EQ(GetSettingsFilePath(true), ProgramFile("kinsgrove.ini"));
    EXPECT_EQ(GetSettingsFilePath(false), ProgramFile("kinsgrove.ini"));
    EXPECT_EQ(kgtest::ReadFileBytes(program / "kinsgrove.ini"), "old");
    EXPECT_EQ(kgtest::ReadFileBytes(config / "kinsgrove"), "in the way");
}

TEST_F(DataFoldersFiles, UserDataPathCreatesThePerUserFolder) {
    // Only the folder is made, not the file; a leading slash on the name is dropped, as the last
    // check shows.
    EXPECT_EQ(GetUserDataPath("~temp1.ahn"), UserFile("~temp1.ahn"));
    EXPECT_TRUE(fs::is_directory(config / "kinsgrove"));
    EXPECT_FALSE(fs::exists(UserFile("~temp1.ahn")));
    EXPECT_EQ(GetUserDataPath("/AhnTemp.ini"), UserFile("AhnTemp.ini"));
}
