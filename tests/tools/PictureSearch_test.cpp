// The picture search in a temporary folder and the picture list's rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "model/ChangeState.h"
#include "model/Media.h"
#include "model/Person.h"
#include "platform/FileOps.h"
#include "tools/PictureSearch.h"

namespace {

using kgfamily::AddMediaEntry;
using kgfamily::AddPerson;

// Each test works in the folder `dir` supplied by kgtest::FolderTest and starts and ends with an
// empty family, so persons and media from one test never reach the next.
class PictureSearchTest : public kgtest::FolderTest {
protected:
    void SetUp() override {
        ClearFamily();
        LoadLangConstants("English");
    }
    void TearDown() override { ClearFamily(); }
    // Writes one byte to each name; a name with a subfolder, as in "photos/anna.jpg", needs that
    // folder created first.
    void Files(const std::vector<std::string>& names) {
        for (const std::string& n : names) kgtest::WriteFileBytes(dir / n, "x");
    }
    // Flattens the entries into "folder|file|title" strings, so one comparison checks both the
    // content and the order of the whole media list; a null title shows as empty.
    std::vector<std::string> Media(const TPerson* p) {
        std::vector<std::string> out;
        for (int i = 0; i < GetMediaCount(p); ++i) out.push_back(GetMediaFolder(p, i) + "|" + GetMediaFileName(p, i) + "|" + GetMediaTitle(p, i));
        return out;
    }
    kgtest::ScopedLanguageState language_;
};

// Karl's given names "_Karl_ Otto" and surname Meier decide which files are added. KarlMeier.gif,
// meier karl.Png and Meier, Karl 1900.JPG match. Meier, Karl.txt has no picture extension,
// Meierin.jpg carries no given name, and the folder Meier Karl.jpg is no file. Schulz has no given
// names, so Schulz.jpg is never added to him.
TEST_F(PictureSearchTest, RepointsAndAddsOncePerFile) {
    Files({"old.png", "both.jpg", "both.png", "Meier, Karl 1900.JPG", "meier karl.Png", "KarlMeier.gif",
           "Meier, Karl.txt", "Meierin.jpg", "Schulz.jpg"});
    std::filesystem::create_directory(dir / "Meier Karl.jpg"); // a folder never becomes media
    const std::string folder = dir.str() + "/";
    TPerson* karl = AddPerson("Meier", "_Karl_ Otto");
    AddMediaEntry(karl, "C:\\Bilder\\old.jpg", "Titel", "C:\\Bilder\\", nullptr);
    AddMediaEntry(karl, "both.jpg", nullptr, "/elsewhere/", nullptr);
    AddMediaEntry(karl, "missing.jpg", "keep", "/elsewhere/", nullptr);
    TPerson* noGiven = AddPerson("Schulz", nullptr);
    AddMediaEntry(noGiven, "old.bmp", nullptr, "/x/", nullptr);

    // Three entries are re-pointed: Karl's old.jpg to old.png (another extension, title kept),
    // both.jpg to its exact name rather than both.png, and Schulz's old.bmp to old.png.
    // missing.jpg keeps its folder. The three name matches are added, giving 3 + 3 found.
    const PictureSearchResult first = SearchPictures(dir.str());
    EXPECT_EQ(first.repointed, 3);
    EXPECT_EQ(first.added, 3);
    EXPECT_EQ(first.Found(), 6);
    // The added entries follow the three existing ones; the first entry's backslash folder and
    // path end as the chosen folder and a bare file name.
    EXPECT_EQ(Media(karl), (std::vector<std::string>{folder + "|old.png|Titel", folder + "|both.jpg|",
                                                     "/elsewhere/|missing.jpg|keep", folder + "|KarlMeier.gif|",
                                                     folder + "|meier karl.Png|", folder + "|Meier, Karl 1900.JPG|"}));
    // Only the re-pointing for a person without given names.
    EXPECT_EQ(Media(noGiven), (std::vector<std::string>{folder + "|old.png|"}));

    // A second search adds nothing, since every matching file is now referenced. It re-points all
    // six entries whose file lies in the folder: Karl's five and Schulz's one.
    const PictureSearchResult second = SearchPictures(dir.str());
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.repointed, 6);
}

TEST_F(PictureSearchTest, ReferencesWithAFolderAreFoundBelowTheChosenFolder) {
    std::filesystem::create_directories(dir / "photos" / "old");
    std::filesystem::create_directories(dir / "Bilder");
    Files({"photos/anna.jpg", "photos/old/berta.png", "Bilder/Carl.JPG", "top.jpg", "photos/top.jpg"});
    const std::string root = dir.str() + "/";
    struct Case {
        const char* what;
        const char* file;
        const char* folder;
        const char* relative;
        std::string expected; // folder|name after the search
    };
    // Only a relative folder is looked up below the chosen one, and the chosen folder itself is
    // tried first, so "top.jpg" lands at the root though photos/ holds one too. An absolute
    // folder, a folder whose ".." leaves the chosen one, and an entry with no file found all stay
    // unchanged.
    const Case cases[] = {
        {"the folder as imported", "anna.jpg", "photos/", nullptr, root + "photos/|anna.jpg"},
        {"a deeper folder, another extension", "berta.jpg", "./photos/old/", nullptr, root + "photos/old/|berta.png"},
        {"backslashes, the name without case", "carl.jpg", "Bilder\\", nullptr, root + "Bilder/|Carl.JPG"},
        {"the folder relative to the family file", "anna.jpg", "/elsewhere/", "photos/", root + "photos/|anna.jpg"},
        {"the chosen folder itself first", "top.jpg", "photos/", nullptr, root + "|top.jpg"},
        {"an absolute folder is not read below it", "anna.jpg", "/photos/", nullptr, "/photos/|anna.jpg"},
        {"no stepping out", "anna.jpg", "photos/../../photos/", nullptr, "photos/../../photos/|anna.jpg"},
        {"missing stays", "dora.jpg", "photos/", nullptr, "photos/|dora.jpg"},
    };
    // Clearing the family per case leaves a single entry to check by index 0; the count assertion
    // shows that Zett Zora never gains a name match, so the search can only re-point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearFamily();
        TPerson* p = AddPerson("Zett", "Zora");
        AddMediaEntry(p, c.file, nullptr, c.folder, c.relative);
        SearchPictures(dir.str());
        ASSERT_EQ(GetMediaCount(p), 1);
        EXPECT_EQ(GetMediaFolder(p, 0) + "|" + GetMediaFileName(p, 0), c.expected);
    }
}

// Name parts are taken as literal text. "M*ier" matches only the file spelled with the star, not
// Meier Karl.jpg; "M?" does not match Ma Karl.jpg; "../x" does not reach x.jpg. So just one entry
// is added.
TEST_F(PictureSearchTest, NamesAreNoWildcardsAndNoPaths) {
    Files({"Meier Karl.jpg", "M*ier Karl.jpg", "Ma Karl.jpg", "x.jpg"});
    TPerson* star = AddPerson("M*ier", "Karl");
    TPerson* slash = AddPerson("../x", "Karl");
    TPerson* question = AddPerson("M?", "Karl");
    const PictureSearchResult r = SearchPictures(dir.str());
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(Media(star), (std::vector<std::string>{dir.str() + "/|M*ier Karl.jpg|"}));
    EXPECT_EQ(GetMediaCount(slash), 0);
    EXPECT_EQ(GetMediaCount(question), 0);
    // A surname and one given name yield ten patterns, and the ninth of them is "surname, given".
    EXPECT_EQ(PictureNamePatterns(star).size(), 10u);
    EXPECT_EQ(PictureNamePatterns(star)[8], "M*ier, Karl");
}

// An empty family gives no rows, and a row is made only for a person with media. Kern has none,
// the child entry does not count, but Lang's .doc does. The count leads the text, and the birth
// date follows in brackets only when set.
TEST_F(PictureSearchTest, PictureListRows) {
    EXPECT_TRUE(PictureListRows().empty());
    TPerson* a = AddPerson("Meier", "Anna", "01.02.1900");
    AddPerson("Kern", "Ute");
    TPerson* c = AddPerson("Lang", "Otto");
    AddMediaEntry(a, "a.jpg", nullptr, "/p/", nullptr);
    AddMediaEntry(a, "b.jpg", nullptr, "/p/", nullptr);
    AddMediaEntry(c, "c.doc", nullptr, "/p/", nullptr);
    kgfamily::AddChildEntry(a, "Kind", nullptr);
    const std::vector<PictureListRow> rows = PictureListRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].person, a);
    EXPECT_EQ(WideToUtf8(rows[0].text), "[2] Meier, Anna [01.02.1900]");
    EXPECT_EQ(rows[1].person, c);
    EXPECT_EQ(WideToUtf8(rows[1].text), "[1] Lang, Otto");
}

// The indexed search against masks of the patterns over a listing of the folder.
TEST_F(PictureSearchTest, AddedEntriesEqualALiteralSearchByMasksSlow) {
    const char* const surnames[] = {"Meier", "meier", "Schulz", "Öz", "Lang"};
    const char* const given[] = {"Karl", "_Eva_ Maria", "Ida", "Jürgen Otto"};
    std::vector<std::string> files;
    // The fixed seed makes the 300 names the same on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        // A name is built from a surname or given-name string, then no separator, a space or ", ",
        // then a second part. The index i follows so that no two files are alike, and last comes
        // an extension from a mix of picture and other types in varying case.
        std::string name = std::string(rng() % 2 ? surnames[rng() % 5] : given[rng() % 4]);
        const int sep = static_cast<int>(rng() % 3);
        name += sep == 0 ? "" : sep == 1 ? " " : ", ";
        name += rng() % 2 ? given[rng() % 4] : surnames[rng() % 5];
        name += " " + std::to_string(i);
        const char* const exts[] = {".jpg", ".JPEG", ".png", ".txt", ".Tif", ".tiff", ".gif"};
        name += exts[rng() % 7];
        files.push_back(name);
    }
    Files(files);
    // Twenty persons, every surname with every given string, including "meier" in small letters
    // and names with umlauts.
    std::vector<TPerson*> persons;
    for (const char* s : surnames)
        for (const char* g : given) persons.push_back(AddPerson(s, g));
    SearchPictures(dir.str());
    // The listing of every file in the folder is the reference that the indexed search is compared
    // against.
    const std::vector<std::string> listed = ListMatchingFiles(dir.str(), "*", true);
    for (TPerson* p : persons) {
        std::vector<std::string> expected;
        // The expected order is pattern first, then extension, then listing, keeping only a file's
        // first match; so the comparison also fixes the order in which entries are added.
        for (const std::string& pattern : PictureNamePatterns(p))
            for (const std::string& ext : PictureSearchExtensions())
                for (const std::string& name : listed)
                    if (MatchesMask(name, pattern + "*" + ext) &&
                        std::find(expected.begin(), expected.end(), name) == expected.end())
                        expected.push_back(name);
        std::vector<std::string> got;
        for (int i = 0; i < GetMediaCount(p); ++i) got.push_back(GetMediaFileName(p, i));
        EXPECT_EQ(got, expected) << p->BirthName.view() << " " << p->GivenNames.view();
    }
}

} // namespace
