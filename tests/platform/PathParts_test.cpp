/*
 * Checks how a path is split into its folder, file name, extension and name without extension.
 * Local paths split only at "/". Stored media references from other programs split at "/" or "\"
 * and after a drive letter's colon. The first table also checks that folder and name joined again
 * give back the path unchanged.
 */
#include "platform/PathParts.h"

#include <gtest/gtest.h>

// Paths of this computer: only "/" separates, a "\" belongs to the name.
TEST(PathPartsTest, LocalPathsSplitAtSlashOnly) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
        const char* withoutExt;
    };
    // The extension is the last dot of the name and what follows: the dot in "u.v" lies in the
    // folder, so "Stamm" has none, and ".ahn" is all extension with an empty rest.
    const Case cases[] = {
        {"/home/u/Smith.ahn", "/home/u/", "Smith.ahn", ".ahn", "Smith"},
        {"/home/u/Familie.Meier.ahn", "/home/u/", "Familie.Meier.ahn", ".ahn", "Familie.Meier"},
        {"Smith.ahn", "", "Smith.ahn", ".ahn", "Smith"},
        {"/home/u/my\\family.ahn", "/home/u/", "my\\family.ahn", ".ahn", "my\\family"},
        {"C:\\a\\b.c.d", "", "C:\\a\\b.c.d", ".d", "C:\\a\\b.c"},
        {"/home/u.v/Stamm", "/home/u.v/", "Stamm", "", "Stamm"},
        {"/home/u/.ahn", "/home/u/", ".ahn", ".ahn", ""},
        {"/home/u/", "/home/u/", "", "", ""},
        {"/x.ged", "/", "x.ged", ".ged", "x"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(FileNamePart(c.path), c.name);
        EXPECT_EQ(FileExtension(c.path), c.extension);
        EXPECT_EQ(FileNameWithoutExt(c.path), c.withoutExt);
        // The folder keeps its trailing separator, so joining the two parts rebuilds every path
        // exactly, the empty one included.
        EXPECT_EQ(FolderPart(c.path) + FileNamePart(c.path), c.path);
    }
}

// Stored picture paths of other programs: "/" and "\" separate, a drive ends the folder.
TEST(PathPartsTest, StoredMediaReferencesSplitAtEitherSeparator) {
    struct Case {
        const char* reference;
        const char* folder;
        const char* name;
    };
    // A colon ends the folder only after a single drive letter, so "C:x.jpg" gives folder "C:"
    // while "ab:c.jpg" stays whole; in a URL the last slash or backslash decides.
    const Case cases[] = {
        {"http://example.org/pics/dir/x.jpg", "http://example.org/pics/dir/", "x.jpg"},
        {"file:///C:/p/x.jpg", "file:///C:/p/", "x.jpg"},
        {"http://example.org/dir/", "http://example.org/dir/", ""},
        {"C:\\p\\x.jpg", "C:\\p\\", "x.jpg"},
        {"C:\\my.pics\\x", "C:\\my.pics\\", "x"},
        {"C:/p/x.jpg", "C:/p/", "x.jpg"},
        {"http://h/a\\b.jpg", "http://h/a\\", "b.jpg"},
        {"..\\Pics\\a.jpg", "..\\Pics\\", "a.jpg"},
        {"/home/u/p/x.jpg", "/home/u/p/", "x.jpg"},
        {"C:x.jpg", "C:", "x.jpg"},
        {"ab:c.jpg", "", "ab:c.jpg"}, // only a drive letter's colon ends a folder
        {"x.jpg", "", "x.jpg"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(ExtractMediaFolder(c.reference), c.folder);
        EXPECT_EQ(ExtractMediaFileName(c.reference), c.name);
    }
}
