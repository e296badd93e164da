/*
 * Tests the media entries of a person, a linked chain starting at TPerson::Media where each entry
 * holds a folder, a relative folder, a file name and a title. The tests cover adding with a
 * case-insensitive duplicate check, prepending, setting by position (a position past the end
 * appends one entry), picture detection by file extension, getters at positions that do not exist,
 * full paths, and collecting folders. Each test gets a fresh person p, and Files reads its file
 * names back in chain order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "model/Media.h"
#include "model/Person.h"

namespace {

class MediaTest : public ::testing::Test {
protected:
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (int i = 0; i < GetMediaCount(&p); ++i) out.push_back(GetMediaFileName(&p, i));
        return out;
    }
    TPerson p;
};

TEST_F(MediaTest, ImageExtensions) {
    const std::pair<const char*, bool> cases[] = {
        {"a.bmp", true},  {"a.GIF", true},    {"a.JPG", true},       {"a.jpeg", true}, {"a.png", true},
        {"a.tif", true},  {"a.Tiff", true},   {"a.jpe", false},      {"a", false},     {"a.pdf", false},
        {"a.jpg.txt", false}, {"ordner.png/a", false}, {"C:\\x.jpg\\a", false}, {"", false}, {".png", true},
    };
    // Only the extension of the last path part counts, case ignored, so ".png" is a picture while
    // "ordner.png/a" and "a.jpg.txt" are not.
    for (auto [name, picture] : cases) EXPECT_EQ(IsImageFileExt(name), picture) << name;
}

TEST_F(MediaTest, AddMediaEntryIfNewComparesNameAndFolderWithoutCase) {
    // An entry without a file name is never added.
    EXPECT_FALSE(AddMediaEntryIfNew(&p, "C:\\Bilder\\", "Bilder\\", "", "leer"));
    EXPECT_EQ(p.Media, nullptr);
    EXPECT_TRUE(AddMediaEntryIfNew(&p, "C:\\Bilder\\", "Bilder\\", "Hof.jpg", "Der Hof"));
    // The same folder and file in another case count as the existing entry: the new title replaces
    // the old one, but the empty relative folder does not overwrite "Bilder\\".
    EXPECT_FALSE(AddMediaEntryIfNew(&p, "c:\\bilder\\", "", "HOF.JPG", "Hof 1900"));
    EXPECT_EQ(GetMediaCount(&p), 1);
    EXPECT_EQ(GetMediaTitle(&p, 0), "Hof 1900");
    // An empty title leaves the stored title as it is.
    EXPECT_FALSE(AddMediaEntryIfNew(&p, "C:\\Bilder\\", "", "Hof.jpg", "")); // keeps the title
    EXPECT_EQ(GetMediaTitle(&p, 0), "Hof 1900");
    EXPECT_STREQ(p.Media->RelativeFolder.get(), "Bilder\\");
    // A different folder makes a new entry, added at the end as position 1.
    EXPECT_TRUE(AddMediaEntryIfNew(&p, "D:\\Andere\\", "", "Hof.jpg", ""));
    EXPECT_EQ(GetMediaCount(&p), 2);
    EXPECT_EQ(GetMediaFolder(&p, 1), "D:\\Andere\\");
    EXPECT_EQ(GetMediaTitle(&p, 1), "");
    EXPECT_EQ(p.Media->Next->Title.get(), nullptr); // empty texts are stored as none
}

TEST_F(MediaTest, PrependPutsTheLatestFirst) {
    PrependMediaEntry(&p, "/a/", "", "eins.jpg", "");
    PrependMediaEntry(&p, "/a/", "", "zwei.jpg", "");
    // An entry without a file name is not prepended, so only two entries remain, the latest first.
    PrependMediaEntry(&p, "/a/", "", "", "ohne Datei");
    EXPECT_EQ(Files(), (std::vector<std::string>{"zwei.jpg", "eins.jpg"}));
}

TEST_F(MediaTest, SetMediaEntryReplacesOrAdds) {
    // Position 3 lies past the end of an empty list, so one entry is appended and true is
    // returned.
    EXPECT_TRUE(SetMediaEntry(&p, 3, "/bilder/", "bilder/", "a.png", "A"));
    EXPECT_EQ(GetMediaCount(&p), 1);
    // Setting the same values changes nothing, so false is returned.
    EXPECT_FALSE(SetMediaEntry(&p, 0, "/bilder/", "bilder/", "a.png", "A"));
    // Empty relative folder and title are stored as null.
    EXPECT_TRUE(SetMediaEntry(&p, 0, "/neu/", "", "b.png", ""));
    EXPECT_EQ(GetMediaFileName(&p, 0), "b.png");
    EXPECT_EQ(GetMediaFolder(&p, 0), "/neu/");
    EXPECT_EQ(p.Media->RelativeFolder.get(), nullptr);
    EXPECT_EQ(p.Media->Title.get(), nullptr);
}

TEST_F(MediaTest, SetMediaFileAndTitleAppendOneEntryPastTheEnd) {
    AddMediaEntryIfNew(&p, "/a/", "rel/", "eins.jpg", "");
    AddMediaEntryIfNew(&p, "/a/", "rel/", "zwei.jpg", "");
    // The full path is split into the folder, with its trailing separator, and the file name;
    // position 5 lies past the end, so the entry goes in at position 2.
    EXPECT_TRUE(SetMediaFile(&p, 5, "C:\\Bilder\\drei.jpg"));
    EXPECT_EQ(GetMediaCount(&p), 3);
    EXPECT_EQ(GetMediaFileName(&p, 2), "drei.jpg");
    EXPECT_EQ(GetMediaFolder(&p, 2), "C:\\Bilder\\");

    // Replacing the file also drops the relative folder of that entry.
    EXPECT_TRUE(SetMediaFile(&p, 0, "/home/u/Bilder/vier.png"));
    EXPECT_EQ(GetMediaFileName(&p, 0), "vier.png");
    EXPECT_EQ(GetMediaFolder(&p, 0), "/home/u/Bilder/");
    EXPECT_EQ(p.Media->RelativeFolder.get(), nullptr);

    EXPECT_TRUE(SetMediaTitle(&p, 1, "Zwei"));
    // The same title again returns false, since nothing changed.
    EXPECT_FALSE(SetMediaTitle(&p, 1, "Zwei"));
    // An entry appended by its title has no file name.
    EXPECT_TRUE(SetMediaTitle(&p, 9, "Neu"));
    EXPECT_EQ(GetMediaCount(&p), 4);
    EXPECT_EQ(GetMediaTitle(&p, 3), "Neu");
    EXPECT_EQ(GetMediaFileName(&p, 3), "");
    // A negative position and a null person both return false and change nothing.
    EXPECT_FALSE(SetMediaFile(&p, -1, "/x.jpg"));
    EXPECT_FALSE(SetMediaTitle(nullptr, 0, "x"));
}

TEST_F(MediaTest, PicturesAmongTheEntries) {
    for (const char* name : {"brief.pdf", "a.jpg", "b.txt", "c.TIF", "d.gif"}) AddMediaEntryIfNew(&p, "/m/", "", name, "");
    EXPECT_EQ(CountPictures(&p), 3);
    // Among the five entries the pictures sit at positions 1, 3 and 4, so the n-th picture maps to
    // those positions.
    EXPECT_EQ(IndexOfNthPicture(&p, 0), 1);
    EXPECT_EQ(IndexOfNthPicture(&p, 1), 3);
    EXPECT_EQ(IndexOfNthPicture(&p, 2), 4);
    EXPECT_EQ(IndexOfNthPicture(&p, 3), -1);
    EXPECT_EQ(IndexOfNthPicture(&p, -1), -1);
    EXPECT_EQ(CountPictures(nullptr), 0);
}

TEST_F(MediaTest, GettersOfMissingEntriesAreEmpty) {
    AddMediaEntryIfNew(&p, "/m/", "", "a.jpg", "A");
    // Every getter gives an empty string for a negative position, a position equal to the count
    // and one far beyond it.
    for (int pos : {-1, 1, 100}) {
        EXPECT_EQ(GetMediaFileName(&p, pos), "") << pos;
        EXPECT_EQ(GetMediaTitle(&p, pos), "") << pos;
        EXPECT_EQ(GetMediaFolder(&p, pos), "") << pos;
        EXPECT_EQ(GetMediaFullPath(&p, pos), "") << pos;
    }
    EXPECT_EQ(GetMediaCount(nullptr), 0);
    EXPECT_EQ(GetMediaFileName(nullptr, 0), "");
}

TEST_F(MediaTest, FullPathFindsTheFileInItsFolder) {
    kgtest::TempDir dir;
    // A real file is written so that the path can be found in its folder.
    kgtest::WriteFileBytes(dir / "bild.jpg", "x");
    const std::string folder = dir.str() + "/";
    AddMediaEntryIfNew(&p, folder, "", "bild.jpg", "");
    EXPECT_EQ(GetMediaFullPath(&p, 0), folder + "bild.jpg");
}

TEST_F(MediaTest, CollectAndClear) {
    AddMediaEntryIfNew(&p, "/a/", "a/", "1.jpg", "");
    AddMediaEntryIfNew(&p, "/b/", "", "2.jpg", "");
    std::vector<std::string> folders = {"/x/"}, relative;
    // The folder of each entry is appended to what the vector already holds, in chain order, and a
    // missing relative folder is collected as an empty string.
    CollectMediaFolders(&p, folders, relative);
    EXPECT_EQ(folders, (std::vector<std::string>{"/x/", "/a/", "/b/"}));
    EXPECT_EQ(relative, (std::vector<std::string>{"a/", ""}));
    ClearMediaList(&p);
    EXPECT_EQ(GetMediaCount(&p), 0);
    // A null person is allowed and changes nothing.
    ClearMediaList(nullptr);
}

} // namespace
