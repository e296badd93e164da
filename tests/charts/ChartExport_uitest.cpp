// The poster's export: the size asked before the graphics dialog for a
// picture item and after it when a metafile item meets a picture row, the
// dialog's row deciding the format, the overwrite question, Cancel anywhere,
// "ErrorWhileSaving" with the target left as it was, the offer to open.
#include "charts/ui/ChartExport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "QtTestApp.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "charts/ui/BildgroesseForm.h"
#include "files/FileGlobals.h"
#include "platform/FileOps.h"
#include "platform/PictureReaders.h"
#include "platform/Printer.h"
#include "platform/Shell.h"
#include "platform/ui/ModalDialogs.h"
#include "reports/ReportGlobals.h"

namespace {

// A poster of 1,000 x 800 units at 600 dpi: a filled frame with a name.
std::shared_ptr<DisplayList> SmallPoster() {
    auto list = std::make_shared<DisplayList>(1000, 800, 600, 600);
    TPen pen;
    pen.Width = 4;
    list->AddShape(DrawKind::Rectangle, pen, TBrush{RGBColor(255, 255, 224), TBrushStyle::Solid}, 100, 100, 900, 700);
    TFont font;
    font.Name = "Arial";
    font.PixelsPerInch = 600;
    font.SetHeight(-60);
    list->AddText(150, 150, font, u"Bärbel Müller");
    return list;
}

std::string Head(const std::string& path, std::size_t n) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return {};
    return bytes.substr(0, n);
}

class ChartExportTest : public kgtest::FolderTest {
protected:
    void SetUp() override {
        kgtest::QtTestApp();
        form_ = std::make_unique<TBildgroesseForm>();
        form_->FormCreate();
        BildgroesseForm = form_.get();
        printer_.printerCount = 1;
        printer_.dpiX = printer_.dpiY = 600;
        printer_.physicalWidth = 4960;
        printer_.physicalHeight = 7016;
        FolderSettings[2] = dir.path().string();
        // A viewer for every exported type, so that the offer to open shows.
        programs_.installed = {"xdg-mime"};
        for (int i = 0; i < 8; ++i) programs_.answers.push_back({"xdg-mime", ProgramRun{true, 0, "viewer.desktop\n"}});
    }
    void TearDown() override {
        BildgroesseForm = nullptr;
        PictureWidth = -1;
        PictureHeight = -1;
        TargetFileName.clear();
        SaveFileType = 1;
        CurrentFileType = 1;
        OutputFormat = 2;
    }
    // The size dialog answered with a typed width (OK) or cancelled.
    void AnswerSize(const char* width, bool ok = true) {
        ui_.Answer([this, width, ok](QDialog& d) {
            sizeAskedAfterFiles_ = static_cast<int>(ui_.FileDialogsAsked().size());
            auto& f = static_cast<TBildgroesseForm&>(d);
            f.MyBreite->setText(QString::fromLatin1(width));
            (ok ? f.OK : f.Abbruch)->click();
        });
    }
    void AnswerFile(const std::string& name, int row) { ui_.AnswerFileDialog({true, Path(name), row}); }
    std::vector<std::string> Texts() const { return ui_.AskedTexts(); }

    kgtest::ScopedSettings settings_;
    std::unique_ptr<TBildgroesseForm> form_;
    FixedPrinterDevice printer_;
    ScopedPrinter printerInstalled_{printer_};
    ScopedProgramRecorder programs_;
    ScriptedFormsUi ui_;
    int sizeAskedAfterFiles_ = -1;
    const std::shared_ptr<DisplayList> poster_ = SmallPoster();
};

TEST_F(ChartExportTest, APictureItemAsksTheSizeFirstAndTheChosenRowDecidesTheFormat) {
    // "Bitmap" in the menu, the PNG row (6) in the dialog: a PNG of the size chosen for the bitmap.
    AnswerSize("500");
    AnswerFile("chosen.bmp", 6);
    ui_.Answer(IDNO); // the offer to open
    ASSERT_TRUE(ExportChart(ChartExportBmp, *poster_, u"Ahnentafel Dr. Meier/Schulz"));
    EXPECT_EQ(sizeAskedAfterFiles_, 0);
    ASSERT_EQ(ui_.FileDialogsAsked().size(), 1u);
    const FileDialogRequest& asked = ui_.FileDialogsAsked()[0];
    EXPECT_EQ(asked.filterRow, 3); // the bitmap row
    EXPECT_EQ(WideToUtf8(asked.title).rfind("SaveGraphics", 0), 0u);
    // The title made safe, whole in spite of its dot, in the output folder.
    EXPECT_EQ(asked.path, Path("Ahnentafel Dr. Meier Schulz.bmp"));
    EXPECT_EQ(TargetFileName, Path("chosen.png"));
    EXPECT_EQ(SaveFileType, ChartExportPng);
    EXPECT_EQ(OutputFormat, ChartExportPng);
    EXPECT_FALSE(FileExists(Path("chosen.bmp")));
    const DecodedPicture png = DecodePictureFile(Path("chosen.png"));
    ASSERT_TRUE(png.ok()) << png.error;
    EXPECT_EQ(png.format, PictureFormat::Png);
    EXPECT_EQ(png.width, 500);
    EXPECT_EQ(png.height, 400);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("OpenOutputFileNow", 0), 0u);
}

TEST_F(ChartExportTest, AMetafileItemWithAPictureRowAsksTheSizeAfterTheDialog) {
    AnswerFile("poster.emf", 5); // the JPEG row
    AnswerSize("250");
    ui_.Answer(IDNO);
    ASSERT_TRUE(ExportChart(ChartExportEmf, *poster_, u"Poster"));
    EXPECT_EQ(ui_.FileDialogsAsked()[0].filterRow, 1);
    EXPECT_EQ(sizeAskedAfterFiles_, 1);
    const DecodedPicture jpeg = DecodePictureFile(Path("poster.jpg"));
    ASSERT_TRUE(jpeg.ok()) << jpeg.error;
    EXPECT_EQ(jpeg.format, PictureFormat::Jpeg);
    EXPECT_EQ(jpeg.width, 250);
    EXPECT_EQ(jpeg.height, 200);
}

TEST_F(ChartExportTest, MetafilesAreWrittenWithoutASizeQuestion) {
    struct Case {
        int type;
        int row;
        const char* name;
        std::string magic;
        std::size_t at;
    } cases[] = {
        {ChartExportEmf, 1, "poster.emf", " EMF", 40},
        {ChartExportWmf, 2, "poster.wmf", "\xD7\xCD\xC6\x9A", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.Clear();
        AnswerFile(c.name, c.row);
        ui_.Answer(IDNO);
        ASSERT_TRUE(ExportChart(c.type, *poster_, u"Poster"));
        EXPECT_TRUE(ui_.Shown().isEmpty()); // no size dialog
        EXPECT_EQ(Head(Path(c.name), c.at + c.magic.size()).substr(c.at), c.magic);
        EXPECT_EQ(PictureWidth, -1);
    }
}

TEST_F(ChartExportTest, CancelAnywhereWritesNothing) {
    AnswerSize("500", false);
    EXPECT_FALSE(ExportChart(ChartExportPng, *poster_, u"Poster"));
    EXPECT_TRUE(ui_.FileDialogsAsked().empty());
    // The file dialog cancelled.
    ui_.AnswerFileDialog({false, {}, 1});
    AnswerSize("500");
    EXPECT_FALSE(ExportChart(ChartExportPng, *poster_, u"Poster"));
    // The size dialog after the file dialog cancelled.
    AnswerFile("late.emf", 6);
    AnswerSize("500", false);
    EXPECT_FALSE(ExportChart(ChartExportEmf, *poster_, u"Poster"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ChartExportTest, NoToOverwritingBringsTheDialogBack) {
    const std::string kept = Make("old", "old.wmf");
    AnswerFile("old.wmf", 2);
    ui_.Answer(IDNO); // keep old.wmf
    AnswerFile("new.wmf", 2);
    ui_.Answer(IDNO); // the offer to open
    ASSERT_TRUE(ExportChart(ChartExportWmf, *poster_, u"Poster"));
    EXPECT_EQ(ui_.FileDialogsAsked().size(), 2u);
    ASSERT_EQ(ui_.Asked().size(), 2u);
    EXPECT_EQ(ui_.Asked()[0].flags, 0x124u);
    EXPECT_EQ(Head(kept, 10), "old");
    EXPECT_TRUE(FileExists(Path("new.wmf")));
    // Yes replaces it.
    ui_.Clear();
    AnswerFile("old.wmf", 2);
    ui_.Answer(IDYES);
    ui_.Answer(IDNO);
    ASSERT_TRUE(ExportChart(ChartExportWmf, *poster_, u"Poster"));
    EXPECT_EQ(Head(kept, 4), "\xD7\xCD\xC6\x9A");
}

TEST_F(ChartExportTest, AFailedWriteShowsErrorWhileSavingAndLeavesTheTarget) {
    // A folder that does not exist; a JPEG wider than the format holds over an existing file.
    const std::string kept = Make("old", "wide.jpg");
    struct Case {
        int type;
        const char* name;
        int row;
        const char* width;
    } cases[] = {
        {ChartExportPng, "missing/poster.png", 6, "500"},
        {ChartExportEmf, "missing/poster.emf", 1, nullptr},
        {ChartExportJpeg, "wide.jpg", 5, "70000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.Clear();
        if (c.width) AnswerSize(c.width);
        AnswerFile(c.name, c.row);
        if (FileExists(Path(c.name))) ui_.Answer(IDYES);
        EXPECT_FALSE(ExportChart(c.type, *poster_, u"Poster"));
        ASSERT_FALSE(ui_.Asked().empty());
        EXPECT_EQ(WideToUtf8(ui_.Asked().back().text).rfind("ErrorWhileSaving", 0), 0u);
        EXPECT_EQ(ui_.Asked().back().flags, 16u);
        for (const std::string& text : Texts()) EXPECT_EQ(text.rfind("OpenOutputFileNow", 0), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
    EXPECT_EQ(Head(kept, 10), "old");
}

TEST_F(ChartExportTest, AWmfItsCoordinatesCannotHoldIsRefusedWithItsReason) {
    // 500 m wide: a text of the frames would shrink to nothing in 16-bit units.
    DisplayList wide(12'000'000, 9000, 600, 600);
    TFont font;
    font.PixelsPerInch = 600;
    font.SetHeight(-100);
    wide.AddText(100, 100, font, u"Anna");
    AnswerFile("wide.wmf", 2);
    EXPECT_FALSE(ExportChart(ChartExportWmf, wide, u"Poster"));
    ASSERT_EQ(ui_.Asked().size(), 1u);
    EXPECT_EQ(WideToUtf8(ui_.Asked()[0].text).rfind("WmfTooLarge", 0), 0u);
    EXPECT_EQ(ui_.Asked()[0].flags, 16u);
    EXPECT_FALSE(FileExists(Path("wide.wmf")));
    // The enhanced metafile holds it.
    AnswerFile("wide.emf", 1);
    ui_.Answer(IDNO); // the offer to open
    EXPECT_TRUE(ExportChart(ChartExportEmf, wide, u"Poster"));
}

} // namespace
