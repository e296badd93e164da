// The attachments page on screen: pictures of every format show in the
// preview with their size, damaged ones leave it empty, missing files say so;
// the buttons, the file dialog and drops change the rows.

#include "FrameUiTestSupport.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>

#include <tiffio.h>
#include <zlib.h>

#include "PictureSamples.h"
#include "app/ui/FormTranslation.h"
#include "editing/ui/AttachmentsPage.h"
#include "editing/ui/PicViewForm.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "platform/IniFiles32.h"
#include "platform/MetafileWriters.h"
#include "model/Media.h"
#include "model/Person.h"

namespace fs = std::filesystem;

namespace {

// Copies every byte, zeros included, into a std::string, because Pic and WriteFileBytes take the
// file contents as a string.
std::string Text(const kgtest::Bytes& b) { return std::string(b.begin(), b.end()); }

// Writes v big-endian into b[at] to b[at+3], the byte order PNG uses for its integers; for
// example, 100000 becomes 00 01 86 A0. The caller must make sure at+4 does not exceed b.size().
void PutBig(kgtest::Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A valid PNG whose header claims 100000 x 100000 pixels (with a correct checksum).
kgtest::Bytes HugePng() {
    // After the 8-byte PNG signature, the IHDR chunk's 4-byte length and 4-byte type put the width
    // at offset 16 and the height at 20. Its 13 data bytes end at 28, so the CRC sits at 29.
    kgtest::Bytes b = kgtest::WritePng(kgtest::QuarterPicture(8, 8), false);
    PutBig(b, 16, 100000);
    PutBig(b, 20, 100000);
    // The CRC covers the 17 bytes from offset 12, the type plus the 13 data bytes. Recomputing it
    // means a decoder can reject the file only for its claimed size, never for a bad checksum.
    PutBig(b, 29, static_cast<std::uint32_t>(crc32(0, b.data() + 12, 17))); // chunk type and data
    return b;
}

// Sets the little-endian width and height fields of the BMP info header (offsets 18 and 22) to
// 50000 each. The pixel data stays that of an 8 x 8 picture.
kgtest::Bytes HugeBmp() {
    kgtest::Bytes b = kgtest::WriteBmp(kgtest::QuarterPicture(8, 8), 24);
    for (std::size_t at : {18u, 22u}) {
        b[at] = 0x50;
        b[at + 1] = 0xC3; // 50000
        b[at + 2] = b[at + 3] = 0;
    }
    return b;
}

// Each test gets a shown 700 x 400 page and a family file path at family/f.ahn, so relative
// folders have a base. It also gets short English language texts to compare labels against and a
// cleared ModifiedFlag.
class AttachmentsPageTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        fs::create_directories(tmp_ / "family");
        fs::create_directories(tmp_ / "pics");
        // The assertions compare labels against these short texts. ReindexLangConstants must run
        // after the assignment for the new texts to be found.
        LangConstants = {u"XBytes=%s bytes", u"NotFound=not found", u"FileAlreadyExists=already there",
                         u"BiggerSize=bigger", u"OpenFile=open", u"PictureUnreadable=unreadable"};
        ReindexLangConstants();
        CurrentFamilyFileName = (tmp_ / "family/f.ahn").string();
        LastFileName = CurrentFamilyFileName;
        page_ = std::make_unique<AttachmentsPage>(nullptr);
        page_->resize(700, 400);
        page_->show();
        ClearModified();
    }
    void TearDown() override {
        // The page is destroyed first, before the globals it read are cleared.
        page_.reset();
        CurrentFamilyFileName.clear();
        LastFileName.clear();
        ClearModified();
        FrameUiTest::TearDown();
    }
    // Writes the bytes under pics/ and returns the full path. An empty string still creates the
    // file, which the metafile writers then overwrite.
    std::string Pic(const std::string& name, const std::string& bytes) {
        kgtest::WriteFileBytes(tmp_ / "pics" / name, bytes);
        return (tmp_ / "pics" / name).string();
    }
    // Appends at index GetMediaCount, so rows keep the order of the calls. Each entry gets the
    // pics folder with a trailing slash, an empty relative folder and an empty title.
    void Attach(const std::string& name) {
        const std::string folder = (tmp_ / "pics").string() + "/";
        SetMediaEntry(&person_, GetMediaCount(&person_), folder, "", name, "");
    }
    // Widgets are looked up by their object names; a missing name yields a null pointer, and the
    // test crashes there.
    QTableWidget* Grid() { return page_->findChild<QTableWidget*>("BilderListe"); }
    QString Label(const char* name) { return page_->findChild<QLabel*>(name)->text(); }
    QStringList Names() {
        QStringList out;
        for (int r = 0; r < Grid()->rowCount(); ++r) out << Grid()->item(r, 0)->text();
        return out;
    }
    // The preview counts as empty when its label holds no pixmap, whatever text it shows.
    bool PreviewEmpty() { return page_->findChild<QLabel*>("Vorschau")->pixmap().isNull(); }

    TPerson person_;
    std::unique_ptr<AttachmentsPage> page_;
};

TEST_F(AttachmentsPageTest, EveryFormatShowsWithItsSize) {
    const auto quarter = kgtest::QuarterPicture(40, 30);
    const auto alpha = kgtest::QuarterPicture(40, 30, true);
    const struct {
        const char* name;
        kgtest::Bytes bytes;
    } files[] = {
        {"rgb16.png", kgtest::WritePng16(quarter)},
        {"palette.png", kgtest::WritePalettePng(quarter)},
        {"alpha.PNG", kgtest::WritePng(alpha, true)},
        {"lzw.tif", kgtest::WriteTiff(quarter, false, COMPRESSION_LZW)},
        {"pages.tiff", kgtest::WriteMultiPageTiff({quarter, kgtest::QuarterPicture(10, 10)}, false, COMPRESSION_LZW)},
        {"plain.gif", kgtest::WriteGif(alpha)},
        {"rgb.bmp", kgtest::WriteBmp(quarter, 24)},
        {"photo.jpg", kgtest::WriteJpeg(quarter)},
        {"runs.bmp", kgtest::WriteRle8Bmp(quarter)},
    };
    for (const auto& f : files) {
        Pic(f.name, Text(f.bytes));
        Attach(f.name);
    }
    page_->Load(&person_);
    // Nine rows means every file is listed, including the upper-case extension in alpha.PNG.
    ASSERT_EQ(Grid()->rowCount(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(files[i].name);
        page_->SelectAttachment(i);
        EXPECT_EQ(page_->SelectedRow(), i);
        EXPECT_TRUE(page_->PreviewShowsPicture());
        EXPECT_FALSE(PreviewEmpty());
        EXPECT_EQ(page_->PreviewPictureSize(), QSize(40, 30));
        EXPECT_EQ(Label("_PicFormat"), "40 x 30");
        EXPECT_EQ(Label("_PicSize"),
                  QString::fromStdU16String(FormatAttachmentSize(static_cast<std::int64_t>(files[i].bytes.size()))));
        EXPECT_EQ(page_->findChild<QLabel*>("Vorschau")->toolTip(), "bigger");
    }
}

// Row 0 is the good JPEG, rows 1 to 5 are damaged files on disk, and row 6 is gone.tif, which was
// never written.
TEST_F(AttachmentsPageTest, DamagedAndMissingFilesLeaveThePreviewEmpty) {
    const kgtest::Bytes jpeg = kgtest::WriteJpeg(kgtest::QuarterPicture(64, 64));
    Pic("good.jpg", Text(jpeg));
    // Keeps only the first third of a valid JPEG, so the header is intact but the scan data stops
    // early.
    Pic("truncated.jpg", Text(jpeg).substr(0, jpeg.size() / 3));
    // 5000 copies of one byte, with no PNG signature at all.
    Pic("garbage.png", std::string(5000, '\x5A'));
    Pic("huge.png", Text(HugePng()));
    Pic("huge.bmp", Text(HugeBmp()));
    Pic("empty.gif", "");
    for (const char* n : {"good.jpg", "truncated.jpg", "garbage.png", "huge.png", "huge.bmp", "empty.gif", "gone.tif"})
        Attach(n);
    page_->Load(&person_);
    // Each pass shows the good picture first, so the switch to a bad row has to clear it.
    for (int i = 1; i < 7; ++i) {
        SCOPED_TRACE(i);
        page_->SelectAttachment(0);
        ASSERT_TRUE(page_->PreviewShowsPicture());
        // The picture before is not kept beside the new one's info.
        page_->SelectAttachment(i);
        EXPECT_FALSE(page_->PreviewShowsPicture());
        EXPECT_TRUE(PreviewEmpty());
        EXPECT_EQ(page_->PreviewPictureSize(), QSize());
        EXPECT_TRUE(page_->findChild<QLabel*>("Vorschau")->toolTip().isEmpty());
        // A file that is there but cannot be read says so instead of leaving a blank box.
        EXPECT_EQ(page_->findChild<QLabel*>("Vorschau")->text(), i < 6 ? "unreadable" : "");
    }
    // The loop ends on gone.tif, so both labels report the missing file.
    EXPECT_EQ(Label("_PicSize"), "not found");
    EXPECT_EQ(Label("_PicFormat"), "not found");
    // A click on a missing file does nothing; on a damaged picture it opens the file's program.
    page_->VorschauClick();
    page_->SelectAttachment(2);
    page_->VorschauClick();
    EXPECT_EQ(ui_.DocumentsOpened(), std::vector<std::string>{(tmp_ / "pics/garbage.png").string()});
}

TEST_F(AttachmentsPageTest, AMetafileUnderAPictureNameIsPlayed) {
    // A 40 x 30 display list at 96 dpi, so the played metafile measures 40 x 30 pixels.
    DisplayList drawn(40, 30, 96, 96);
    drawn.AddShape(DrawKind::Rectangle, TPen{clBlack, 1, TPenStyle::Solid}, TBrush{RGBColor(0, 0, 255), TBrushStyle::Solid},
                   0, 0, 40, 30);
    FixedAdvanceMetrics metrics;
    // The EMF is saved under a .jpg name and the WMF under a .bmp name. The preview must recognise
    // them by content to show a picture.
    ASSERT_TRUE(WriteEmfFile(Pic("drawing.jpg", ""), drawn, metrics));
    ASSERT_TRUE(WriteWmfFile(Pic("drawing.bmp", ""), drawn, metrics));
    Attach("drawing.jpg");
    Attach("drawing.bmp");
    page_->Load(&person_);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        page_->SelectAttachment(i);
        EXPECT_TRUE(page_->PreviewShowsPicture());
        EXPECT_FALSE(PreviewEmpty());
        EXPECT_EQ(page_->PreviewPictureSize(), QSize(40, 30));
    }
}

// Two rows are enough to show the up button and enable delete; the checks below follow what
// happens as rows go away.
TEST_F(AttachmentsPageTest, ButtonsFollowTheRows) {
    for (const char* n : {"a.jpg", "b.pdf"}) {
        Pic(n, "x");
        Attach(n);
    }
    page_->Load(&person_);
    auto* del = page_->findChild<QPushButton*>("PicDel");
    auto* up = page_->findChild<QToolButton*>("PicUp");
    EXPECT_TRUE(del->isEnabled());
    EXPECT_TRUE(up->isVisible());
    page_->SelectAttachment(0);
    // Row 0 cannot move up, so neither the global flag nor the page's Changed is raised.
    page_->PicUpMouseUp(); // first row: nothing
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_FALSE(page_->Changed());
    // The selection moves with the row: a.jpg goes from row 0 to row 1 and stays selected.
    page_->PicDownMouseUp();
    EXPECT_EQ(Names(), (QStringList{"b.pdf", "a.jpg"}));
    EXPECT_EQ(page_->SelectedRow(), 1);
    EXPECT_NE(ModifiedFlag, 0);
    // After a title edit in row 0, delete removes the selected row 1 (a.jpg), and the selection
    // falls back to row 0.
    Grid()->item(0, 1)->setText("Urkunde");
    page_->PicDelClick();
    EXPECT_FALSE(up->isVisible());
    EXPECT_EQ(page_->SelectedRow(), 0);
    // The second delete removes the last row: delete becomes disabled, the preview clears and the
    // labels go blank. The file itself stays on disk.
    page_->PicDelClick();
    EXPECT_FALSE(del->isEnabled());
    EXPECT_TRUE(PreviewEmpty());
    EXPECT_EQ(Label("_PicSize"), "");
    EXPECT_TRUE(fs::exists(tmp_ / "pics/a.jpg"));

    // person_ was never stored to, so reloading brings back both original rows, a.jpg and b.pdf.
    page_->Load(&person_);
    Grid()->item(1, 1)->setText("Titel");
    // A title typed into the grid is enough to mark the page changed, and Store writes it to media
    // entry 1.
    EXPECT_TRUE(page_->Changed());
    page_->Store(&person_);
    EXPECT_EQ(GetMediaTitle(&person_, 1), "Titel");
}

TEST_F(AttachmentsPageTest, FilesComeFromTheDialogAndFromDrops) {
    const std::string a = Pic("a.png", Text(kgtest::WritePng(kgtest::QuarterPicture(4, 4), false)));
    const std::string b = Pic("b.txt", "text");
    const std::string c = Pic("c.gif", Text(kgtest::WriteGif(kgtest::QuarterPicture(4, 4))));
    page_->Load(&person_);
    // The scripted dialog returns a.png and b.txt; the page adds both and selects the last one
    // added.
    ui_.AnswerFilesDialog({a, b});
    page_->PicLoadClick();
    ASSERT_EQ(ui_.FileDialogsAsked().size(), 1u);
    const FileDialogRequest& asked = ui_.FileDialogsAsked()[0];
    EXPECT_EQ(asked.filterRow, 6);
    EXPECT_EQ(WideToUtf8(asked.title), "Bild hinzufügen");
    EXPECT_EQ(Names(), (QStringList{"a.png", "b.txt"}));
    EXPECT_EQ(page_->SelectedRow(), 1);
    // A file that is not a picture shows its extension in place of a pixel size.
    EXPECT_EQ(Label("_PicFormat"), ".txt");
    EXPECT_EQ(Grid()->editTriggers(), QAbstractItemView::AllEditTriggers);

    // A local file new to the list is added, a local file already listed brings up the
    // already-there message, and the https URL adds nothing and raises no message.
    page_->DropFiles({QUrl::fromLocalFile(QString::fromStdString(c)), QUrl::fromLocalFile(QString::fromStdString(a)),
                      QUrl(QStringLiteral("https://example.org/x.jpg"))});
    // c is added; a is listed already.
    EXPECT_EQ(Names(), (QStringList{"a.png", "b.txt", "c.gif"}));
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"already there"});
    page_->Store(&person_);
    EXPECT_EQ(GetMediaCount(&person_), 3);
}

// Load on a hidden page selects row 0 but reads the picture only once the page is shown.
TEST_F(AttachmentsPageTest, AHiddenPageReadsItsPictureWhenShown) {
    Pic("a.png", Text(kgtest::WritePng(kgtest::QuarterPicture(30, 20), false)));
    Attach("a.png");
    page_->hide();
    page_->Load(&person_);
    EXPECT_EQ(page_->SelectedRow(), 0);
    EXPECT_FALSE(page_->PreviewShowsPicture());
    page_->show();
    EXPECT_TRUE(page_->PreviewShowsPicture());
    EXPECT_EQ(Label("_PicFormat"), "30 x 20");
}

// Rows: brief.pdf, a.jpg, notes.txt, b.png. All four hold PNG bytes, yet only a.jpg (row 1) and
// b.png (row 3) count as pictures, so picture index 1 maps to row 3 and index 0 to row 1.
TEST_F(AttachmentsPageTest, PictureIndexCountsPicturesOnly) {
    for (const char* n : {"brief.pdf", "a.jpg", "notes.txt", "b.png"}) {
        Pic(n, Text(kgtest::WritePng(kgtest::QuarterPicture(4, 4), false)));
        Attach(n);
    }
    page_->Load(&person_);
    page_->SelectPicture(1);
    EXPECT_EQ(page_->SelectedRow(), 3);
    page_->SelectPicture(0);
    EXPECT_EQ(page_->SelectedRow(), 1);
    EXPECT_EQ(page_->List().PicturesBefore(page_->SelectedRow()), 0);
}

TEST_F(AttachmentsPageTest, APictureClickOpensTheViewerOnItsRow) {
    // The viewer form must exist for a click on a picture to open it; a non-picture row opens as a
    // document instead.
    CreateAppForm(PicViewForm);
    Pic("a.pdf", "pdf");
    Pic("b.png", Text(kgtest::WritePng(kgtest::QuarterPicture(30, 20), false)));
    Attach("a.pdf");
    Attach("b.png");
    page_->Load(&person_);
    page_->SelectAttachment(1);
    QString caption;
    // The scripted answer records the dialog's caption in place of showing it modally.
    ui_.Answer([&caption](QDialog& d) { caption = d.windowTitle(); });
    page_->VorschauClick();
    EXPECT_TRUE(caption.contains("b.png")) << caption.toStdString();
    EXPECT_TRUE(ui_.DocumentsOpened().empty());
    page_->SelectAttachment(0);
    page_->VorschauClick();
    EXPECT_EQ(ui_.DocumentsOpened().size(), 1u);
}

TEST_F(AttachmentsPageTest, TheShippedLanguagesTranslateThePage) {
    // TranslateComponents looks the page up under a parent named BlattForm, so the page is placed
    // in such a widget.
    QWidget sheet;
    sheet.setObjectName("BlattForm");
    page_->setParent(&sheet);
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        // Each shipped language file is copied in and applied in turn. German comes last, so the
        // exact texts checked after the loop are German.
        CopyShippedLang(language);
        TIniFile32 file((tmp_ / "prog" / (std::string(language) + ".lng")).string());
        TranslateComponents(file, "BlattForm", &sheet);
        for (const char* name : {"PicLoad", "PicDel", "PicPathLabel1", "PicPathLabel2", "PicSizeLabel",
                                 "PicFormatLabel"})
            EXPECT_FALSE(page_->findChild<QWidget*>(name)->property("text").toString().isEmpty()) << name;
    }
    EXPECT_EQ(page_->findChild<QPushButton*>("PicLoad")->text(), QString::fromUtf8("Hinzufügen..."));
    EXPECT_EQ(Grid()->horizontalHeaderItem(1)->text(), "Bemerkung");
    EXPECT_EQ(page_->findChild<QToolButton*>("PicUp")->toolTip(), "Bild hoch");
    // Detaches the page before the stack widget sheet is destroyed; otherwise Qt would delete the
    // page as its child while page_ still owns it.
    page_->setParent(nullptr);
}

} // namespace
