/*
 * Tests file helpers on temporary folders: listing by mask, byte comparison of two files, append
 * checks, refusing FIFOs, first match for a wildcard, and the user's folders taken from XDG
 * settings. It also tests LocateMediaFile's ordered search for a picture across the family,
 * pictures, program and user folders. The globals these helpers read (LastFileName,
 * FolderSettings[3], UserPicturesFolder, UserDocumentsFolder) are saved and restored by each test
 * or by the fixture, so tests may change them.
 */
#include "app/FileUtils.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/Settings.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "platform/FileOps.h"

namespace fs = std::filesystem;

// ListFiles empties the list first ("stale" is gone) and returns the count. It matches regardless
// of case, includes folders such as Alt.lng, and with a mask that has no folder it searches the
// current folder.
TEST(FileUtilsTest, ListFilesTakesTheMasksFolder) {
    kgtest::TempDir dir;
    for (const char* n : {"Deutsch.lng", "english.LNG", "b.txt"}) kgtest::WriteFileBytes(dir / n, "x");
    fs::create_directory(dir / "Alt.lng");
    std::vector<std::string> list{"stale"};
    EXPECT_EQ(ListFiles(list, (dir / "*.lng").string()), 3);
    EXPECT_EQ(list, (std::vector<std::string>{"Alt.lng", "Deutsch.lng", "english.LNG"}));
    EXPECT_EQ(ListFiles(list, (dir / "*.ged").string()), 0);
    EXPECT_TRUE(list.empty());
    kgtest::ScopedCurrentDir cwd(dir.path());
    EXPECT_EQ(ListFiles(list, "*.TXT"), 1);
    EXPECT_EQ(list, std::vector<std::string>{"b.txt"});
}

// SameFileContent and SameFileContentA must agree in every case. The cases cover the same path,
// equal copies, a different last byte, a longer file in either order, two empty files, a missing
// file, and a folder, which gives false even when compared with itself.
TEST(FileUtilsTest, SameFileContent) {
    kgtest::TempDir dir;
    const std::string big(200000, 'x');
    std::string bigLast = big;
    bigLast.back() = 'y';
    const auto file = [&](const char* name, const std::string& bytes) {
        kgtest::WriteFileBytes(dir / name, bytes);
        return (dir / name).string();
    };
    const std::string a = file("a", big), b = file("b", big), c = file("c", bigLast), d = file("d", big + "x");
    const std::string e1 = file("e1", ""), e2 = file("e2", "");
    fs::create_directory(dir / "sub");
    struct Case {
        std::string p1, p2;
        bool expected;
    };
    const Case cases[] = {
        {a, a, true},  {a, b, true},  {a, c, false}, {a, d, false}, {d, a, false},
        {e1, e2, true}, {a, (dir / "missing").string(), false}, {(dir / "sub").string(), (dir / "sub").string(), false},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(SameFileContent(t.p1, t.p2), t.expected) << t.p1 << " ~ " << t.p2;
        EXPECT_EQ(SameFileContentA(t.p1, t.p2), t.expected) << t.p1 << " ~ " << t.p2;
    }
}

// An existing file passes and keeps its content, and a missing file is created. A missing parent
// folder, a folder, or an empty path all fail.
TEST(FileUtilsTest, CanAppendToFile) {
    kgtest::TempDir dir;
    kgtest::WriteFileBytes(dir / "log.txt", "kept");
    EXPECT_TRUE(CanAppendToFile((dir / "log.txt").string()));
    EXPECT_EQ(kgtest::ReadFileBytes(dir / "log.txt"), "kept");
    EXPECT_TRUE(CanAppendToFile((dir / "new.txt").string()));
    EXPECT_TRUE(fs::exists(dir / "new.txt"));
    EXPECT_FALSE(CanAppendToFile((dir / "no" / "x.txt").string()));
    EXPECT_FALSE(CanAppendToFile(dir.str()));
    EXPECT_FALSE(CanAppendToFile(""));
}

// Opening a FIFO for reading blocks until a writer appears, so each of these calls must return
// false without blocking.
TEST(FileUtilsTest, AFifoInPlaceOfAFileIsRefusedWithoutWaiting) {
    kgtest::TempDir dir;
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    kgtest::WriteFileBytes(dir / "a.txt", "a");
    EXPECT_FALSE(CanAppendToFile(fifo));
    EXPECT_FALSE(SameFileContent(fifo, (dir / "a.txt").string()));
    EXPECT_FALSE(SameFileContent((dir / "a.txt").string(), fifo));
    // The user's folders are named in a file of the configuration folder.
    fs::create_directories(dir / "config");
    ASSERT_EQ(::mkfifo((dir / "config" / "user-dirs.dirs").c_str(), 0600), 0);
    kgtest::ScopedEnvVar config("XDG_CONFIG_HOME", (dir / "config").string());
    kgtest::ScopedEnvVar docs("XDG_DOCUMENTS_DIR", std::nullopt);
    kgtest::ScopedEnvVar pics("XDG_PICTURES_DIR", std::nullopt);
    // These are globals, so they are restored after the test.
    const std::string oldPics = UserPicturesFolder, oldDocs = UserDocumentsFolder;
    InitCommonFolders();
    EXPECT_FALSE(UserPicturesFolder.empty());
    UserPicturesFolder = oldPics;
    UserDocumentsFolder = oldDocs;
}

// Patterns with no folder are searched in the program folder, which is set to prog. Folders never
// match. "*.ahn" gives b.ahn even though Smith.AHN also matches without regard to case, as the
// next check shows. When nothing matches, the pattern comes back unchanged.
TEST(FileUtilsTest, FindFirstMatchingFile) {
    kgtest::TempDir dir;
    fs::create_directories(dir / "prog");
    fs::create_directories(dir / "fam" / "a.ahn"); // a folder is no match
    kgtest::WriteFileBytes(dir / "fam" / "Smith.AHN", "x");
    kgtest::WriteFileBytes(dir / "fam" / "b.ahn", "x");
    kgtest::WriteFileBytes(dir / "prog" / "Demo.ahn", "x");
    kgtest::ScopedPlatformFolders platform((dir / "prog").string());
    const std::string fam = (dir / "fam").string();
    EXPECT_EQ(FindFirstMatchingFile(fam + "/*.ahn"), fam + "/b.ahn");
    EXPECT_EQ(FindFirstMatchingFile(fam + "/smith*"), fam + "/Smith.AHN");
    EXPECT_EQ(FindFirstMatchingFile("*.ahn"), (dir / "prog" / "Demo.ahn").string());
    EXPECT_EQ(FindFirstMatchingFile(fam + "/*.ged"), fam + "/*.ged");
    EXPECT_EQ(FindFirstMatchingFile("nothing"), "nothing");
}

// The folders named in XDG_DOCUMENTS_DIR and XDG_PICTURES_DIR are taken as they are.
TEST(FileUtilsTest, InitCommonFoldersTakesTheUsersFolders) {
    kgtest::TempDir dir;
    kgtest::ScopedEnvVar docs("XDG_DOCUMENTS_DIR", (dir / "Dokumente").string());
    kgtest::ScopedEnvVar pics("XDG_PICTURES_DIR", (dir / "Bilder").string());
    const std::string oldPics = UserPicturesFolder, oldDocs = UserDocumentsFolder;
    InitCommonFolders();
    EXPECT_EQ(UserPicturesFolder, (dir / "Bilder").string());
    EXPECT_EQ(UserDocumentsFolder, (dir / "Dokumente").string());
    UserPicturesFolder = oldPics;
    UserDocumentsFolder = oldDocs;
}

// A family file Smith.ahn in root/fam, the configured pictures folder, the program
// folder and the user's pictures and documents folders, all below one temporary folder.
class LocateMediaFileTest : public ::testing::Test {
protected:
    // Creates the six folders and points the four globals at them; saved_ keeps the old values in
    // the order that TearDown restores them.
    void SetUp() override {
        for (const char* d : {"fam", "pics", "prog", "upics", "udocs", "cwd"}) fs::create_directories(root / d);
        saved_ = {LastFileName, FolderSettings[3], UserPicturesFolder, UserDocumentsFolder};
        LastFileName = (root / "fam" / "Smith.ahn").string();
        FolderSettings[3] = (root / "pics").string();
        UserPicturesFolder = (root / "upics").string();
        UserDocumentsFolder = (root / "udocs").string();
    }
    void TearDown() override {
        LastFileName = saved_[0];
        FolderSettings[3] = saved_[1];
        UserPicturesFolder = saved_[2];
        UserDocumentsFolder = saved_[3];
    }
    // Writes a file whose content is its own relative path and returns its absolute path.
    std::string Put(const std::string& relative) {
        fs::create_directories((root / relative).parent_path());
        kgtest::WriteFileBytes(root / relative, relative);
        return (root / relative).string();
    }

    kgtest::TempDir root;
    // Makes root/prog the program folder for each of the fixture's tests.
    kgtest::ScopedPlatformFolders platform{(root / "prog").string()};

private:
    std::vector<std::string> saved_;
};

// After each search the file found is removed, so the next call must find the next candidate in
// the list. The stored folder is relative, so the first candidate resolves against the current
// folder cwd and comes back relative, with backslashes turned into slashes. Once all candidates
// are gone, the search returns empty.
TEST_F(LocateMediaFileTest, CandidatesInOrder) {
    kgtest::ScopedCurrentDir cwd(root / "cwd");
    // Stored by Windows: a relative folder below the current folder, and a relative folder.
    const std::string folder = "a\\Bilder\\";
    const std::string relative = "rel\\";
    const std::vector<std::string> expected = {
        "a/Bilder/x.jpg", // 1: the stored folder (here relative to the current folder)
        Put("fam/rel/x.jpg"),         // 2: family folder + relative folder
        Put("fam/a/Bilder/x.jpg"),    // 3: family folder + stored folder
        Put("fam/x.jpg"),             // 4: family folder
        Put("pics/x.jpg"),            // 5: configured pictures folder
        Put("pics/Smith/x.jpg"),      // 6: ... + family base name
        Put("prog/x.jpg"),            // 7: program folder
        Put("upics/x.jpg"),           // 8: user's pictures
        Put("upics/Smith/x.jpg"),
        Put("udocs/x.jpg"),           // 9: user's documents
        Put("udocs/Smith/x.jpg"),
        Put("fam/Smith/x.jpg"),       // 10: family folder + base name
        Put("fam/Bilder/x.jpg"),      // 11: family folder + last stored folder name
    };
    // Puts the first candidate in place below the current folder.
    Put("cwd/a/Bilder/x.jpg");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string found = LocateMediaFile("x.jpg", folder, relative);
        ASSERT_EQ(found, expected[i]) << "candidate " << i + 1;
        fs::remove(found);
    }
    EXPECT_EQ(LocateMediaFile("x.jpg", folder, relative), "");
}

TEST_F(LocateMediaFileTest, FindsFilesStoredByWindowsWhereverTheFamilyWent) {
    struct Case {
        const char* what;
        const char* name;
        const char* folder;
        const char* relative;
        const char* lies; // below root; nullptr: nowhere
    };
    const Case cases[] = {
        {"last folder name, other case", "x.JPG", "C:\\Bilder\\", "", "fam/bilder/x.jpg"},
        {"last folder name without trailing separator", "x.jpg", "C:\\Bilder", "", "fam/Bilder/x.jpg"},
        {"copied from C:\\Fam to a new place", "a.jpg", "D:\\Pics\\", "..\\Pics\\", "fam/Pics/a.jpg"},
        {"relative folder with backslashes", "a.jpg", "", "Bilder\\Urlaub\\", "fam/bilder/urlaub/A.JPG"},
        {"folder named after the family file", "a.jpg", "C:\\Other\\", "", "fam/SMITH/a.jpg"},
        {"below the pictures folder by family name", "a.jpg", "C:\\Other\\", "", "pics/Smith/a.jpg"},
        {"next to the family file, no folder stored", "a.jpg", "", "", "fam/a.jpg"},
        {"nowhere", "a.jpg", "C:\\Other\\", "Other\\", nullptr},
    };
    // The same file is found with each folder listed once for the operation.
    for (const bool listedOnce : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (listedOnce ? ", folders listed once" : ""));
            // A case with no place expects an empty result.
            const std::string placed = c.lies ? Put(c.lies) : std::string();
            std::optional<ScopedFolderListings> listings;
            if (listedOnce) listings.emplace();
            // Each lookup is made twice, so a repeated search within the same scope must return
            // the same path.
            EXPECT_EQ(LocateMediaFile(c.name, c.folder, c.relative), placed);
            EXPECT_EQ(LocateMediaFile(c.name, c.folder, c.relative), placed);
            // Removed so that the next case cannot find this file.
            if (c.lies) fs::remove(placed);
        }
    }
}

// An empty name finds nothing, even in a folder that holds files.
TEST_F(LocateMediaFileTest, EmptyNameOrUnknownAnchors) {
    Put("fam/x.jpg");
    EXPECT_EQ(LocateMediaFile("", "", ""), "");
    EXPECT_EQ(LocateMediaFile("", (root / "fam").string(), ""), "");
    // No family file yet: the search goes on in the other folders.
    LastFileName.clear();
    FolderSettings[3].clear();
    // With no family file and no configured pictures folder, the user's pictures folder is still
    // searched, while fam/x.jpg is no longer reached.
    const std::string inUserPictures = Put("upics/y.jpg");
    EXPECT_EQ(LocateMediaFile("y.jpg", "", ""), inUserPictures);
    EXPECT_EQ(LocateMediaFile("x.jpg", "", ""), "");
}
