/*
 * Tests the file helpers that find files regardless of case and path style, match and list names
 * by wildcard mask, and copy, move, delete and create files and folders, each reporting failure
 * with false or -1 rather than by throwing.
 */
#include "platform/FileOps.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScopedState.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Turns a test path into the Windows form that the lookups must still resolve.
std::string Backslashed(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

} // namespace

TEST(FileOpsTest, FindFileNoCaseTakesWindowsPathsApart) {
    kgtest::TempDir dir;
    fs::create_directories(dir / "Bilder" / "Sub");
    kgtest::WriteFileBytes(dir / "Bilder" / "Sub" / "X.jpg", "x");
    kgtest::WriteFileBytes(dir / "Bilder" / "\xC3\x84rger.jpg", "a"); // Ärger.jpg
    const std::string root = dir.str();
    const std::string want = root + "/Bilder/Sub/X.jpg";
    struct Case {
        std::string query;
        std::string expected;
    };
    // Each query must resolve to the name as it stands on disk. A folder is returned without its
    // trailing slash, and a query that resolves to nothing gives "".
    const Case cases[] = {
        {want, want},
        {root + "/bilder/SUB/x.JPG", want},
        {Backslashed(root + "/BILDER/sub/x.jpg"), want},
        {"C:" + Backslashed(root + "/bilder/sub/X.jpg"), want},    // drive part dropped
        {"d:" + root + "//bilder/./sub/x.jpg", want},              // doubled separators, "."
        {root + "/bilder/sub/", root + "/Bilder/Sub"},             // a folder is found too
        {root + "/bilder/\xC3\xA4RGER.JPG", root + "/Bilder/\xC3\x84rger.jpg"}, // ärger: not only ASCII folds
        {root + "/bilder/sub/y.jpg", ""},
        {root + "/nowhere/sub/x.jpg", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FindFileNoCase(c.query), c.expected) << c.query;

    // A relative query is resolved against the current folder, and the answer stays relative.
    kgtest::ScopedCurrentDir cwd(dir.path());
    EXPECT_EQ(FindFileNoCase("bilder\\sub\\x.jpg"), "Bilder/Sub/X.jpg");
}

TEST(FileOpsTest, FindFileNoCasePrefersTheExactName) {
    kgtest::TempDir dir;
    for (const char* n : {"a.txt", "A.txt", "A.TXT"}) kgtest::WriteFileBytes(dir / n, n);
    EXPECT_EQ(FindFileNoCase(dir.str() + "/A.txt"), dir.str() + "/A.txt");
    EXPECT_EQ(FindFileNoCase(dir.str() + "/a.txt"), dir.str() + "/a.txt");
    // No exact match: always the same one, the first in listing order.
    EXPECT_EQ(FindFileNoCase(dir.str() + "/a.Txt"), dir.str() + "/A.TXT");
}

TEST(FileOpsTest, FindFileNoCaseTriesEveryFolderThatDiffersOnlyInCase) {
    kgtest::TempDir dir;
    fs::create_directories(dir / "Bilder" / "Ferien");
    fs::create_directories(dir / "bilder" / "urlaub");
    kgtest::WriteFileBytes(dir / "bilder" / "urlaub" / "A.JPG", "a");
    // "Bilder" matches first but holds no "Urlaub", so the search has to go back and try "bilder".
    EXPECT_EQ(FindFileNoCase(dir.str() + "\\Bilder\\Urlaub\\a.jpg"), dir.str() + "/bilder/urlaub/A.JPG");
    EXPECT_EQ(FindFileNoCase(dir.str() + "/BILDER/Urlaub/a.jpg"), dir.str() + "/bilder/urlaub/A.JPG");
    // A query of thousands of separators ends in "" rather than failing.
    EXPECT_EQ(FindFileNoCase(std::string(8000, '/') + "x"), "");
}

TEST(FileOpsTest, ListMatchingFilesSortsWithoutRegardToCase) {
    kgtest::TempDir dir;
    for (const char* n : {"b.lng", "_x.lng", "c.LNG", "A.lng", "readme", "a.lng.bak", "ab.lng"})
        kgtest::WriteFileBytes(dir / n, "x");
    fs::create_directory(dir / "d.lng");
    using V = std::vector<std::string>;
    // Upper-case ordinal order, as NTFS lists: "_" comes after the letters.
    EXPECT_EQ(ListMatchingFiles(dir.str(), "*.lng", true), (V{"A.lng", "ab.lng", "b.lng", "c.LNG", "_x.lng"}));
    // With true, the folder "d.lng" is left out, so true lists files only. "a.lng.bak" never
    // matches, because the mask must cover the whole name.
    EXPECT_EQ(ListMatchingFiles(dir.str(), "*.LNG", false), (V{"A.lng", "ab.lng", "b.lng", "c.LNG", "d.lng", "_x.lng"}));
    EXPECT_EQ(ListMatchingFiles(dir.str(), "?.lng", true), (V{"A.lng", "b.lng", "c.LNG"}));
    // The seven files are everything except the folder; "*.*" matches even a name without a dot.
    EXPECT_EQ(ListMatchingFiles(dir.str(), "*.*", true).size(), 7u); // "readme" too
    EXPECT_EQ(ListMatchingFiles(dir.str(), "README", true), V{"readme"});
    EXPECT_TRUE(ListMatchingFiles(dir.str(), "*.ged", false).empty());
    EXPECT_TRUE(ListMatchingFiles(dir.str() + "/missing", "*", false).empty());
}

TEST(FileOpsTest, MatchesMask) {
    struct Case {
        const char* name;
        const char* mask;
        bool expected;
    };
    // "*abd" against "abcabd" needs the star to give back characters after a first failed try. An
    // empty mask matches nothing, and non-ASCII letters fold case too, as in Ö and ö.
    const Case cases[] = {
        {"Family.AHN", "*.ahn", true}, {"family.ahn.bak", "*.ahn", false}, {"a.ahn", "?.AHN", true},
        {"ab.ahn", "?.ahn", false},    {"noext", "*.*", true},             {"x", "", false},
        {"abcabd", "*abd", true},      {"\xC3\x96l.jpg", "\xC3\xB6*", true}, {"name", "name", true},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.expected) << c.name << " ~ " << c.mask;
}

TEST(FileOpsTest, CopyMoveDeleteAndSize) {
    kgtest::TempDir dir;
    const std::string a = (dir / "a.ini").string();
    const std::string b = (dir / "b.ini").string();
    kgtest::WriteFileBytes(a, "new content");
    kgtest::WriteFileBytes(b, "old");

    EXPECT_TRUE(CopyFileReplace(a, b));
    EXPECT_EQ(kgtest::ReadFileBytes(b), "new content");
    EXPECT_TRUE(CopyFileReplace(a, a)); // the same file stays as it is
    EXPECT_EQ(kgtest::ReadFileBytes(a), "new content");
    // The source is missing, so the copy fails and b keeps its content.
    EXPECT_FALSE(CopyFileReplace((dir / "missing").string(), b));
    EXPECT_EQ(kgtest::ReadFileBytes(b), "new content");
    EXPECT_FALSE(CopyFileReplace(a, (dir / "no" / "folder.ini").string()));
    // A failed copy leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // 11 is the length of "new content". A missing file gives -1, not 0.
    EXPECT_EQ(FileSizeOf(a), 11);
    EXPECT_EQ(FileSizeOf((dir / "missing").string()), -1);

    const std::string c = (dir / "c.ini").string();
    EXPECT_TRUE(MoveFileReplace(a, c));
    EXPECT_FALSE(FileExists(a));
    EXPECT_TRUE(FileExists(c));
    EXPECT_TRUE(MoveFileReplace(c, b)); // replaces
    EXPECT_EQ(kgtest::ReadFileBytes(b), "new content");

    EXPECT_TRUE(DeleteFileIfExists(b));
    EXPECT_FALSE(FileExists(b));
    EXPECT_TRUE(DeleteFileIfExists(b)); // already gone
    fs::create_directory(dir / "sub");
    // A folder under the name is not deleted, and the call returns false.
    EXPECT_FALSE(DeleteFileIfExists((dir / "sub").string()));
    EXPECT_TRUE(DirectoryExists((dir / "sub").string()));
    EXPECT_FALSE(FileExists((dir / "sub").string()));
}

TEST(FileOpsTest, CopyFileNoReplaceNeverTouchesAnExistingFile) {
    kgtest::TempDir dir;
    const std::string a = (dir / "a.jpg").string();
    const std::string b = (dir / "b.jpg").string();
    kgtest::WriteFileBytes(a, "picture");
    EXPECT_TRUE(CopyFileNoReplace(a, b));
    EXPECT_EQ(kgtest::ReadFileBytes(b), "picture");
    kgtest::WriteFileBytes(a, "another picture");
    EXPECT_FALSE(CopyFileNoReplace(a, b));
    EXPECT_EQ(kgtest::ReadFileBytes(b), "picture");
    // Copying a file onto itself fails, because the target name is already taken.
    EXPECT_FALSE(CopyFileNoReplace(a, a));
    EXPECT_FALSE(CopyFileNoReplace((dir / "missing").string(), (dir / "c.jpg").string()));
    EXPECT_FALSE(CopyFileNoReplace(a, (dir / "no" / "folder.jpg").string()));
    // A dangling link is a name taken too.
    fs::create_symlink(dir / "nowhere", dir / "link.jpg");
    EXPECT_FALSE(CopyFileNoReplace(a, (dir / "link.jpg").string()));
    // Neither a refused nor a failed copy leaves a temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

TEST(FileOpsTest, CreateDirectoriesWithParents) {
    kgtest::TempDir dir;
    EXPECT_TRUE(CreateDirectories((dir / "a" / "b" / "c").string()));
    EXPECT_TRUE(DirectoryExists((dir / "a" / "b" / "c").string()));
    // An existing folder counts as success.
    EXPECT_TRUE(CreateDirectories((dir / "a").string())); // exists already
    kgtest::WriteFileBytes(dir / "file", "x");
    // A file under the name, or as a parent of the path, makes the call fail.
    EXPECT_FALSE(CreateDirectories((dir / "file").string()));
    EXPECT_FALSE(CreateDirectories((dir / "file" / "sub").string()));
}
