/*
 * Tests AttachmentList away from any window. The tests cover adding files, with duplicate checks
 * and copies between removable drives and the disk, the folder and relative folder of each row,
 * reordering and removal, storing rows back into a person's media entries, and the size and format
 * texts of an entry. The fixture builds a temporary tree and marks stick and stick2 as removable
 * drives. It sets the picture folder in FolderSettings[3] and answers every copy question through
 * a scripted notice callback. Globals such as the family file name and the modified flag are
 * cleared in the destructor, so each test starts from the same state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PrivateMount.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/Settings.h"
#include "editing/Attachments.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Media.h"
#include "model/Person.h"
#include "platform/Locale.h"
#include "platform/ProfileIni.h"
#include "platform/ScriptedUi.h"

namespace fs = std::filesystem;
using kgtest::ReadFileBytes;
using kgtest::WriteFileBytes;

namespace {

// A disk with the family and the picture folder, two sticks, and the
// user's pictures folder; the sticks are drives of their own.
class AttachmentsTest : public ::testing::Test {
protected:
    // Members initialise in declaration order: tmp_ must follow dir_, and the environment and
    // folder overrides must follow tmp_.
    kgtest::ScopedSettings settings_;
    AttachmentsTest() {
        for (const char* d : {"disk/family", "disk/pictures", "disk/photos", "stick/family", "stick2", "user/Pictures",
                              "config", "prog"})
            fs::create_directories(tmp_ / d);
        // Only these two folders report as removable; every other path counts as the fixed disk.
        SetFolderDriveForTesting((tmp_ / "stick").string(), DriveType::Removable);
        SetFolderDriveForTesting((tmp_ / "stick2").string(), DriveType::Removable);
        LangConstants = {u"XBytes=%s bytes", u"NotFound=not found", u"FileAlreadyExists=already there",
                         u"ErrorOnCopy=copy failed", u"MakeCopyOnStick=to the stick?",
                         u"MakeCopyOnHarddisk=to the disk?"};
        ReindexLangConstants();
        // Copies made from a stick to the disk land in this picture folder.
        FolderSettings[3] = Dir("disk/pictures");
        // A value of 1 means the copy question is asked; the TheCopyQuestion test shows the box
        // writing 0 back.
        RemovableDrivePicCopy = 1;
        // Records each question, checks that it defaults to yes, and answers with answer_ together
        // with the state of the keep-asking check box.
        ui_.notices = [this](const NoticeRequest& r) {
            notices_.push_back(WideToUtf8(r.text));
            EXPECT_TRUE(r.defaultYes);
            return NoticeAnswer{answer_, keepAsking_};
        };
        ClearModified();
    }
    ~AttachmentsTest() override {
        ClearFolderDrivesForTesting();
        FolderSettings[3].clear();
        CurrentFamilyFileName.clear();
        LastFileName.clear();
        ClearModified();
    }
    std::string Dir(const std::string& d) const { return (tmp_ / d).string() + "/"; }
    std::string File(const std::string& name, const std::string& bytes = "picture") const {
        WriteFileBytes(tmp_ / name, bytes);
        return (tmp_ / name).string();
    }
    void FamilyAt(const std::string& name) {
        CurrentFamilyFileName = (tmp_ / name).string();
        LastFileName = CurrentFamilyFileName;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (int i = 0; i < list_.Count(); ++i) out.push_back(list_.GetAttachmentPath(i));
        return out;
    }

    kgtest::ScopedLanguageState language_;
    kgtest::TempDir dir_;
    fs::path tmp_ = dir_.path();
    kgtest::ScopedEnvVar config_{"XDG_CONFIG_HOME", (tmp_ / "config").string()};
    kgtest::ScopedEnvVar pictures_{"XDG_PICTURES_DIR", (tmp_ / "user/Pictures").string()};
    kgtest::ScopedPlatformFolders folders_{(tmp_ / "prog").string()};
    ScriptedUi ui_;
    std::vector<std::string> notices_;
    int answer_ = IDYES;
    bool keepAsking_ = true;
    AttachmentList list_;
};

TEST_F(AttachmentsTest, RemovableDriveCopies) {
    struct Case {
        const char* name;
        const char* family;  // family file
        const char* source;  // file added
        const char* notice;  // question asked, "" for none
        const char* listed;  // where the row's file is found afterwards
    };
    // Questions and targets per case: a family file on a stick receives copies beside it, and a
    // family on the disk (or no family) sends stick files to the picture folder. A file already on
    // the family file's own drive is listed where it is.
    const Case cases[] = {
        {"both on the disk", "disk/family/f.ahn", "disk/photos/a.jpg", "", "disk/photos/a.jpg"},
        {"family on a stick", "stick/family/f.ahn", "disk/photos/a.jpg", "to the stick?", "stick/family/a.jpg"},
        {"picture on a stick", "disk/family/f.ahn", "stick/a.jpg", "to the disk?", "disk/pictures/a.jpg"},
        {"same stick", "stick/family/f.ahn", "stick/a.jpg", "", "stick/a.jpg"},
        {"another stick", "stick/family/f.ahn", "stick2/a.jpg", "to the stick?", "stick/family/a.jpg"},
        {"new family, picture on a stick", "", "stick/a.jpg", "to the disk?", "disk/pictures/a.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes copies from earlier cases so that no existing file in the target changes the
        // outcome.
        for (const char* d : {"disk/pictures/a.jpg", "stick/family/a.jpg"}) fs::remove(tmp_ / d);
        notices_.clear();
        ui_.Clear();
        list_ = {};
        ClearModified();
        if (*c.family) FamilyAt(c.family);
        else CurrentFamilyFileName.clear(), LastFileName.clear();
        const std::string source = File(c.source, "bytes of a");
        EXPECT_EQ(list_.AddAttachmentFile(source), AddAttachmentResult::Added);
        EXPECT_EQ(notices_, *c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
        EXPECT_TRUE(ui_.Asked().empty());
        EXPECT_EQ(Paths(), std::vector<std::string>{(tmp_ / c.listed).string()});
        EXPECT_EQ(ReadFileBytes(tmp_ / c.listed), "bytes of a");
        // Copying never moves the file: the source keeps its bytes.
        EXPECT_EQ(ReadFileBytes(source), "bytes of a"); // the original stays
        EXPECT_NE(ModifiedFlag, 0);
        // No temporary file is left beside the copy.
        int files = 0;
        // Counts the regular files in the listed file's folder; a leftover temporary file would
        // push the count past two.
        for (const auto& e : fs::directory_iterator(fs::path(Paths()[0]).parent_path())) files += e.is_regular_file();
        EXPECT_LE(files, 2);
    }
}

TEST_F(AttachmentsTest, DrivesAreMountPoints) {
    // A real file system of its own; every drive reports itself removable.
    const fs::path mount = tmp_ / "mounted";
    fs::create_directories(mount);
    // With the stick overrides removed and every drive reporting removable, only the mount
    // boundary separates the two drives.
    ClearFolderDrivesForTesting();
    folders_.SetDrive(DriveType::Removable);
    FamilyAt("disk/family/f.ahn");
    // Each failed check returns its own code, so a nonzero rc names the failing step. A result of
    // 77 means no private mount could be made.
    const int rc = kgtest::RunWithPrivateMount(mount, "size=1m", [&]() -> int {
        // A path inside the mount has the mount point itself as its drive.
        if (DriveOfPath((mount / "a.jpg").string()) != fs::weakly_canonical(mount).string()) return 2;
        // The same drive as the family: listed where it is.
        if (list_.AddAttachmentFile(File("disk/photos/b.jpg", "b")) != AddAttachmentResult::Added) return 3;
        if (!notices_.empty()) return 4;
        // Another drive: copied beside the family file, after the question.
        const std::string source = (mount / "a.jpg").string();
        kgtest::WriteFileBytes(source, "on the stick");
        if (list_.AddAttachmentFile(source) != AddAttachmentResult::Added) return 5;
        if (notices_ != std::vector<std::string>{"to the stick?"}) return 6;
        if (list_.GetAttachmentPath(1) != Dir("disk/family") + "a.jpg") return 7;
        if (ReadFileBytes(tmp_ / "disk/family/a.jpg") != "on the stick") return 8;
        return 0;
    });
    if (rc == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(rc, 0);
}

// With the family on the disk, any stick file is copied to the picture folder. Each block below
// changes what is already in that target.
TEST_F(AttachmentsTest, CopyTargetsAndTheirConflicts) {
    FamilyAt("disk/family/f.ahn");
    const std::string source = File("stick/a.jpg", "new");

    // An identical copy already in the target is listed without copying or a message.
    File("disk/pictures/a.jpg", "new");
    EXPECT_EQ(list_.AddAttachmentFile(source), AddAttachmentResult::Added);
    EXPECT_EQ(Paths(), std::vector<std::string>{Dir("disk/pictures") + "a.jpg"});
    EXPECT_TRUE(ui_.Asked().empty());

    // Another file of that name in the target: never replaced, nothing added.
    const std::string other = File("stick2/b.jpg", "stick");
    File("disk/pictures/b.jpg", "older");
    // b.jpg in the target holds different bytes, so the add is refused with a message and the
    // older file is left as it was.
    EXPECT_EQ(list_.AddAttachmentFile(other), AddAttachmentResult::AlreadyExists);
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"already there"});
    EXPECT_EQ(ui_.Asked()[0].flags, 0x10u);
    EXPECT_EQ(ReadFileBytes(tmp_ / "disk/pictures/b.jpg"), "older");
    EXPECT_EQ(list_.Count(), 1);

    // The picture folder on a stick is passed over for the user's pictures folder.
    ui_.Clear();
    // The picture folder now lies on a removable drive, so the copy goes to the user's pictures
    // folder from XDG_PICTURES_DIR instead.
    FolderSettings[3] = Dir("stick2");
    const std::string third = File("stick/c.jpg", "c");
    EXPECT_EQ(list_.AddAttachmentFile(third), AddAttachmentResult::Added);
    EXPECT_EQ(list_.GetAttachmentPath(1), Dir("user/Pictures") + "c.jpg");

    // A target folder that cannot be made: "ErrorOnCopy", nothing added.
    FolderSettings[3] = File("disk/not-a-folder", "x");
    EXPECT_EQ(list_.AddAttachmentFile(File("stick/d.jpg", "d")), AddAttachmentResult::CopyFailed);
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"copy failed"});
    EXPECT_EQ(list_.Count(), 2);
}

TEST_F(AttachmentsTest, TheCopyQuestion) {
    FamilyAt("disk/family/f.ahn");
    const std::string source = File("stick/a.jpg");

    // No: nothing copied, nothing listed, no message; the box's check box is written back.
    answer_ = IDNO;
    keepAsking_ = false;
    EXPECT_EQ(list_.AddAttachmentFile(source), AddAttachmentResult::Declined);
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_FALSE(fs::exists(tmp_ / "disk/pictures/a.jpg"));
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(RemovableDrivePicCopy, 0);
    ProfileIniFile ini(GetSettingsFilePath(false));
    EXPECT_EQ(ini.ReadString("Allgemein", "RemovableDrivePicCopy", ""), "0");

    // With the question switched off the copy is made without asking.
    notices_.clear();
    // Once the question is switched off, the same stick file is copied to the picture folder
    // without any notice.
    EXPECT_EQ(list_.AddAttachmentFile(source), AddAttachmentResult::Added);
    EXPECT_TRUE(notices_.empty());
    EXPECT_EQ(list_.GetAttachmentPath(0), Dir("disk/pictures") + "a.jpg");
}

TEST_F(AttachmentsTest, AFileIsListedOnce) {
    FamilyAt("disk/family/f.ahn");
    File("disk/photos/Hof.JPG");
    EXPECT_EQ(list_.AddAttachmentFile(Dir("disk/photos") + "Hof.JPG"), AddAttachmentResult::Added);
    ClearModified();
    // Adding the same path a second time is refused with a message and does not raise
    // ModifiedFlag.
    EXPECT_EQ(list_.AddAttachmentFile(Dir("disk/photos") + "Hof.JPG"), AddAttachmentResult::AlreadyExists);
    // The listing check ignores case in both the folder and the file name.
    EXPECT_TRUE(list_.IsAttachmentListed(Dir("disk/PHOTOS") + "hof.jpg"));
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"already there"});
    // An empty path is refused quietly: AskedTexts still holds only the earlier message.
    EXPECT_EQ(list_.AddAttachmentFile(""), AddAttachmentResult::Empty);
    EXPECT_EQ(list_.Count(), 1);
    EXPECT_EQ(ModifiedFlag, 0);
}

// relFolder is the file's folder relative to the family file's folder, with a trailing slash. It
// is empty when there is no family file or when both share a folder, and it climbs with ../ for a
// sibling folder.
TEST_F(AttachmentsTest, RowsKeepFolderAndRelativeFolder) {
    const struct {
        const char* family;
        const char* file;
        const char* relFolder;
    } cases[] = {
        {"", "disk/photos/a.png", ""},
        {"disk/family/f.ahn", "disk/family/a.png", ""},
        {"disk/family/f.ahn", "disk/family/sub/a.png", "sub/"},
        {"disk/family/f.ahn", "disk/photos/a.png", "../photos/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        list_ = {};
        if (*c.family) FamilyAt(c.family);
        else CurrentFamilyFileName.clear(), LastFileName.clear();
        fs::create_directories((tmp_ / c.file).parent_path());
        const std::string path = File(c.file);
        ASSERT_EQ(list_.AddAttachmentFile(path), AddAttachmentResult::Added);
        const AttachmentRow& row = list_.Rows()[0];
        EXPECT_EQ(row.fileName, "a.png");
        EXPECT_EQ(row.folder, (tmp_ / c.file).parent_path().string() + "/");
        EXPECT_EQ(row.relFolder, c.relFolder);
        EXPECT_EQ(row.title, "");
    }
}

// Titles travel with their rows; moves past either end and removal of an out-of-range index return
// false without raising ModifiedFlag.
TEST_F(AttachmentsTest, ReorderAndRemoveRaiseTheFlagOnlyOnChange) {
    FamilyAt("disk/family/f.ahn");
    for (const char* n : {"a.jpg", "b.pdf", "c.png"}) list_.AddAttachmentFile(File(std::string("disk/photos/") + n));
    list_.SetTitle(1, "Urkunde");
    auto names = [this] {
        std::string s;
        for (const AttachmentRow& r : list_.Rows()) s += r.fileName + "(" + r.title + ") ";
        return s;
    };
    ClearModified();
    EXPECT_FALSE(list_.MoveUp(0));
    EXPECT_FALSE(list_.MoveDown(2));
    EXPECT_FALSE(list_.Remove(3));
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_TRUE(list_.MoveDown(1));
    EXPECT_EQ(names(), "a.jpg() c.png() b.pdf(Urkunde) ");
    EXPECT_TRUE(list_.MoveUp(1));
    EXPECT_EQ(names(), "c.png() a.jpg() b.pdf(Urkunde) ");
    EXPECT_NE(ModifiedFlag, 0);
    EXPECT_TRUE(list_.Remove(0));
    EXPECT_EQ(names(), "a.jpg() b.pdf(Urkunde) ");
    EXPECT_TRUE(fs::exists(tmp_ / "disk/photos/c.png")); // the file itself stays
    // Of the rows a.jpg and b.pdf, only a.jpg counts as a picture, so one picture lies before row
    // 1.
    EXPECT_EQ(list_.PicturesBefore(1), 1);
    EXPECT_EQ(list_.PicturesBefore(0), 0);
}

TEST_F(AttachmentsTest, StoreWritesOnlyChangedRowsAndKeepsEveryEntry) {
    TPerson person;
    // Each prepend goes to the front, so the three calls give a.pdf, b.jpg, b.jpg. The duplicates
    // are both kept as separate rows.
    PrependMediaEntry(&person, "C:\\Bilder\\", "Bilder\\", "b.jpg", "zweimal");
    PrependMediaEntry(&person, "C:\\Bilder\\", "Bilder\\", "b.jpg", "zweimal");
    PrependMediaEntry(&person, "C:\\Dokumente\\", "", "a.pdf", "");
    // Index 3 is one past the three entries, and the count of 4 below shows it becomes a fourth
    // entry with only a title.
    SetMediaTitle(&person, 3, "ohne Datei");
    list_.Load(&person);
    EXPECT_EQ(list_.Count(), 4);
    EXPECT_FALSE(list_.Changed());
    const TMediaEntry* first = person.Media.get();
    // With nothing changed, Store returns false and leaves the entry chain in place, down to the
    // same head pointer.
    EXPECT_FALSE(list_.Store(&person));
    EXPECT_EQ(person.Media.get(), first); // untouched

    EXPECT_TRUE(list_.SetTitle(0, "Brief"));
    // SetTitle and MoveDown each return true. After them a.pdf, titled Brief, sits at index 1 and
    // keeps its own folder.
    EXPECT_TRUE(list_.MoveDown(0));
    EXPECT_TRUE(list_.Changed());
    EXPECT_TRUE(list_.Store(&person));
    ASSERT_EQ(GetMediaCount(&person), 4);
    EXPECT_EQ(GetMediaFileName(&person, 0), "b.jpg");
    EXPECT_EQ(GetMediaFileName(&person, 1), "a.pdf");
    EXPECT_EQ(GetMediaTitle(&person, 1), "Brief");
    EXPECT_EQ(GetMediaFolder(&person, 1), "C:\\Dokumente\\");
    EXPECT_EQ(GetMediaFileName(&person, 2), "b.jpg");
    EXPECT_EQ(GetMediaTitle(&person, 3), "ohne Datei");
    EXPECT_STREQ(person.Media->RelativeFolder.get(), "Bilder\\");
    EXPECT_EQ(person.Media->Next->RelativeFolder.get(), nullptr); // empty stays none
}

TEST_F(AttachmentsTest, InfoOfAnEntry) {
    // With '.' as the decimal separator, thousands are grouped with ','; for example, 1234567
    // bytes shows as 1,234,567 bytes.
    const char decimal = LocaleDecimalSeparator();
    SetLocaleDecimalSeparator('.');
    FamilyAt("disk/family/f.ahn");
    list_.AddAttachmentFile(File("disk/photos/big.png", std::string(1234567, 'x')));
    list_.AddAttachmentFile(File("disk/photos/brief.pdf", "pdf"));
    list_.AddAttachmentFile(File("disk/photos/gone.gif", "gif"));
    fs::remove(tmp_ / "disk/photos/gone.gif");

    // A picture's width and height are passed in and come back as "W x H". Passing 0 x 0 for a
    // picture gives an empty format, as for one that failed to load.
    AttachmentInfo info = list_.Info(0, 1200, 2400);
    EXPECT_TRUE(info.found);
    EXPECT_EQ(info.folder, Dir("disk/photos"));
    EXPECT_EQ(info.relFolder, "../photos/");
    EXPECT_EQ(WideToUtf8(info.size), "1,234,567 bytes");
    EXPECT_EQ(WideToUtf8(info.format), "1200 x 2400");
    EXPECT_EQ(WideToUtf8(list_.Info(0, 0, 0).format), ""); // a picture that did not load has no size
    // A non-picture shows its extension as the format, whatever sizes are passed.
    EXPECT_EQ(WideToUtf8(list_.Info(1, 0, 0).format), ".pdf");
    EXPECT_EQ(WideToUtf8(list_.Info(1, 0, 0).size), "3 bytes");
    info = list_.Info(2, 0, 0);
    EXPECT_FALSE(info.found);
    EXPECT_EQ(WideToUtf8(info.size), "not found");
    EXPECT_EQ(WideToUtf8(info.format), "not found");
    // Index -1 selects no row, and every text comes back empty.
    info = list_.Info(-1, 0, 0);
    EXPECT_TRUE(info.folder.empty() && info.size.empty() && info.format.empty());

    // With ',' as the decimal separator, the grouping uses '.': 15000000 becomes 15.000.000. Three
    // digits get no separator.
    SetLocaleDecimalSeparator(',');
    EXPECT_EQ(WideToUtf8(FormatAttachmentSize(15000000)), "15.000.000 bytes");
    EXPECT_EQ(WideToUtf8(FormatAttachmentSize(999)), "999 bytes");
    SetLocaleDecimalSeparator(decimal);
}

} // namespace
