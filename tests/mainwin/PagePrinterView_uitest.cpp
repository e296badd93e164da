// The page printer with real fonts: the same pages in the preview, in a
// picture and in a PDF of the PDF file printer; the print progress dialog;
// the main window's preview.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

#include "charts/ui/PagePreviewPanel.h"
#include "PagePrinterTestSupport.h"
#include "OutsideTools.h"
#include "TestEnvironment.h"
#include "app/SettingsHooks.h"
#include "app/ui/QtUiServices.h"
#include "controls/ui/PagePrinterView.h"
#include "controls/ui/PgPrnPrg.h"
#include "mainwin/ui/MainForm.h"
#include "platform/ui/DisplayListPainter.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PaperNames.h"
#include "platform/ui/QtPrinter.h"

using namespace kgtest;

namespace {

// Returns the running QApplication when one exists. Otherwise it builds one from static argc and
// argv, which must outlive it, and installs the font substitutions. After that first build the
// instance check returns early, so the substitutions are installed once per process.
QApplication& App() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "uitest";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    InstallFontSubstitutions();
    return app;
}

// The PDF file printer as the global printer, writing into a test folder.
struct PdfPrinterTest : ::testing::Test {
    // Scratch folder for each test; out.pdf is written inside it and removed with it.
    TempDir dir;
    QtPrinterDevice* printer = nullptr;
    // The application has to exist before the printer device is installed. The last name in the
    // printer list is selected as the PDF file printer. Refresh, portrait, one copy and the output
    // file then give every test the same starting state.
    void SetUp() override {
        App();
        printer = &InstallQtPrinter();
        SelectPrinter(int(PrinterNames().size()) - 1);
        printer->Refresh();
        printer->SetOrientation(poPortrait);
        printer->SetCopies(1);
        printer->SetOutputFileName((dir / "out.pdf").string());
    }
    void TearDown() override {
        // The output file name is cleared before the printer is uninstalled, so no later job is
        // aimed at this test's folder.
        printer->SetOutputFileName({});
        UninstallQtPrinter();
    }
};

// Builds a document of at least four pages: a 30-row, three-column table; a new page of three
// headings, each followed by a long paragraph that has to wrap; and a last page with one line.
// Header and footer text exercise the page-number placeholders on every page.
void WriteSampleDocument(TPagePrinter& pp) {
    pp.SetMarginTop(0.75);
    pp.SetMarginBottom(0.75);
    pp.SetMarginLeft(0.75);
    pp.SetMarginRight(0.5);
    pp.SetFriendlyHeader(u"Family list&rPage &p");
    pp.SetFriendlyFooter(u"&c- Page &p -");
    pp.SetTableFormat("<1.5|<3|>1");
    pp.BeginDoc();
    for (int i = 0; i < 30; ++i) {
        const std::u16string n = AsciiToWide(std::to_string(i + 1));
        pp.WriteTableLine(u"Person " + n + u"|Born in Villagetown number " + n + u"|" + AsciiToWide(std::to_string(1800 + i)));
    }
    pp.NewPage();
    std::u16string paragraph;
    for (int i = 0; i < 120; ++i) paragraph += u"wrapped words of a long paragraph ";
    TFont bold = pp.GetFont();
    bold.Style = fsBold;
    // Each heading is written in bold and each paragraph plainly. The same font copy is switched
    // to plain for SetFont and then back to bold, so every loop pass begins with a bold heading.
    for (int k = 0; k < 3; ++k) {
        pp.SetFont(bold);
        pp.WideWrite(u"Heading");
        pp.NewLine();
        bold.Style = 0;
        pp.SetFont(bold);
        bold.Style = fsBold;
        pp.WideWrite(paragraph);
        pp.NewLine();
    }
    pp.NewPage();
    pp.WideWrite(u"Last page");
    pp.EndDoc();
}

// One word with its position in points and its UTF-8 text. The laid-out words and the words
// pdftotext reports share this type so they can be compared field by field.
struct Word {
    double x = 0, y = 0;
    std::string text;
};

// The laid-out words of a page in points from the paper's corner.
std::vector<Word> LaidOutWords(const DisplayList& page, const TextMetrics& metrics, int offsetX, int offsetY) {
    std::vector<Word> words;
    // Points per device pixel. At 600 dpi one pixel is 72/600 = 0.12 points.
    const double pt = 72.0 / page.DpiX();
    for (const DrawOp& op : page.Ops()) {
        if (op.kind != DrawKind::Text) continue;
        const TFont& font = page.FontOf(op);
        const std::u16string text(page.TextOf(op));
        std::size_t start = 0;
        // Splits each text operation at spaces and skips runs of spaces. A word's x is the
        // operation's x plus the measured width of everything before it, spaces included. For
        // "Page 2" at x1 = 100, "Page" sits at 100 and "2" at 100 + width("Page "). All words of
        // one operation share its y1.
        while (start < text.size()) {
            while (start < text.size() && text[start] == u' ') ++start;
            if (start >= text.size()) break;
            std::size_t end = text.find(u' ', start);
            if (end == std::u16string::npos) end = text.size();
            const int x = op.x1 + metrics.TextWidth(font, WideStringView(text).substr(0, start));
            // The physical offsets shift positions from the printable area to the paper corner,
            // which is where pdftotext measures from.
            words.push_back({(x + offsetX) * pt, (op.y1 + offsetY) * pt, WideToUtf8(text.substr(start, end - start))});
            start = end;
        }
    }
    return words;
}

// Runs the program for up to 30 seconds and returns only its standard output. If the program
// cannot start, the result is empty.
QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext's words of each page.
std::vector<std::vector<Word>> PdfWords(const std::string& pdf) {
    // The -bbox option writes page and word elements with coordinates in points, and "-" sends
    // them to standard output.
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QString::fromStdString(pdf), QStringLiteral("-")});
    std::vector<std::vector<Word>> pages;
    // Matches either the start of a page or a word element, capturing xMin, yMin and the text;
    // xMax and yMax are ignored. Each page match opens a new list, and any word before the first
    // page is dropped.
    static const QRegularExpression token(
        QString::fromLatin1(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.emplace_back();
        } else if (!pages.empty()) {
            pages.back().push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toStdString()});
        }
    }
    return pages;
}

// The bounding box of the dark pixels inside the rectangle.
QRect InkBox(const QImage& image, const QRect& area) {
    // A pixel whose gray value is below 128 counts as ink. The area is clamped to the image. When
    // nothing is dark the box stays a null QRect, which isEmpty reports.
    QRect box;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) < 128) box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST_F(PdfPrinterTest, PreviewPictureAndPdfShowTheSamePages) {
    TPagePrinterView view;
    view.SetShowMargins(false);
    // Margin lines and the shadow are switched off, so the only ink inside the page area is the
    // document itself.
    view.SetShadowOffset(0);
    WriteSampleDocument(view);
    const int pages = view.GetPageCount();
    ASSERT_GE(pages, 4);
    // The PDF printer works at 600 dpi, which the later conversions of 72/600 rely on.
    EXPECT_EQ(printer->LogPixelsX(), 600);

    // Zoom 100 shows the paper in its real size on the screen.
    view.SetZoomPercent(100);
    // Paper inches are pixels divided by dpi. Paper 4960 pixels wide at 600 dpi is 8.27 inches,
    // which at a screen dpi of 96 should show as about 794 pixels.
    const double paperInches = double(printer->PhysicalWidth()) / printer->LogPixelsX();
    EXPECT_NEAR(view.PageRect().width(), paperInches * view.PaintBox()->logicalDpiX(), 1.0);

    // The preview of each page against the same page replayed into a picture.
    view.resize(view.PageRect().width() + 40, 300);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        view.SetPageNumber(page);
        const QImage grabbed = view.PaintBox()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage replay(grabbed.size(), QImage::Format_RGB32);
        replay.fill(Qt::white);
        {
            QPainter p(&replay);
            ReplayDisplayListInto(p, *view.GetPages(page), view.PageTarget());
        }
        const QRect area = view.PageTarget().toRect().adjusted(0, 0, -2, -2);
        const QRect ink = InkBox(grabbed, area);
        EXPECT_FALSE(ink.isEmpty());
        // The two pictures are compared only by the bounding box of their ink, not pixel by pixel.
        EXPECT_EQ(ink, InkBox(replay, area));
    }

    // The PDF printer's file: page count, paper size and every word where it was laid out.
    ASSERT_TRUE(view.Print());
    const std::string pdf = (dir / "out.pdf").string();
    const kgtest::PdfInfo info = kgtest::ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, pages) << info.text;
    ASSERT_GT(info.width, 0) << info.text;
    // PDF sizes are in points: pixels × 72 / 600, allowed to differ by half a point.
    EXPECT_NEAR(info.width, printer->PhysicalWidth() * 72.0 / 600, 0.5);
    EXPECT_NEAR(info.height, printer->PhysicalHeight() * 72.0 / 600, 0.5);

    const auto pdfPages = PdfWords(pdf);
    ASSERT_EQ(pdfPages.size(), std::size_t(pages));
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const auto laidOut = LaidOutWords(*view.GetPages(page), printer->Metrics(), printer->PhysicalOffsetX(),
                                          printer->PhysicalOffsetY());
        // This is a copy, so matched words can be erased. Each PDF word then satisfies only one
        // laid-out word, and repeated words such as "wrapped" each need a hit of their own.
        auto found = pdfPages[std::size_t(page - 1)];
        EXPECT_EQ(found.size(), laidOut.size());
        // pdftotext orders words its own way: find each one near its place.
        for (const Word& w : laidOut) {
            auto hit = std::find_if(found.begin(), found.end(), [&w](const Word& f) {
                // A word matches only when its text is identical and both coordinates lie within
                // one point.
                return f.text == w.text && std::fabs(f.x - w.x) <= 1.0 && std::fabs(f.y - w.y) <= 1.0;
            });
            if (hit == found.end()) {
                ADD_FAILURE() << "\"" << w.text << "\" at " << w.x << ", " << w.y << " not found";
                continue;
            }
            found.erase(hit);
        }
    }
}

TEST_F(PdfPrinterTest, AbortedJobLeavesThePreviousFile) {
    const auto target = dir / "out.pdf";
    // The file already holds known bytes, so the test can show that an aborted job leaves it
    // untouched.
    WriteFileBytes(target, "previous");
    TPagePrinterView view;
    view.BeginDoc();
    view.NewPage();
    view.EndDoc();
    view.AbortOnCancel = true;
    // The queued call runs only when Print lets the event loop run, so the cancel arrives while
    // the job is in progress. AbortOnCancel makes that cancel abort the job.
    QMetaObject::invokeMethod(&view, [&view] { view.OnCancelPrinting(); }, Qt::QueuedConnection);
    view.SetCopies(3);
    EXPECT_FALSE(view.Print());
    EXPECT_EQ(ReadFileBytes(target), "previous");
    EXPECT_FALSE(printer->Printing());
    // Copies are back at one after the abort, although three were set for the job.
    EXPECT_EQ(printer->Copies(), 1);
    // The queued cancel was used up by the first job, so this print completes and replaces the
    // file with a PDF.
    ASSERT_TRUE(view.Print());
    EXPECT_EQ(ReadFileBytes(target).substr(0, 5), "%PDF-");
}

TEST_F(PdfPrinterTest, SettingsSetTheOrientation) {
    QtUiServices ui;
    const ScopedUiServices installed(ui);
    // With UI services installed, setting 1 turns the global printer to landscape, and the paper's
    // width then exceeds its height. Setting 0 restores portrait.
    SetPrinterOrientation(1);
    EXPECT_EQ(printer->Orientation(), poLandscape);
    EXPECT_EQ(GetPrinterOrientation(), 1);
    EXPECT_GT(printer->PhysicalWidth(), printer->PhysicalHeight());
    SetPrinterOrientation(0);
    EXPECT_EQ(printer->Orientation(), poPortrait);
}

TEST(PreviewScrolling, ZoomLocationPlacesTheView) {
    App();
    // A fixed 300 dpi A4 device, so the scrolling does not depend on any installed printer.
    FixedPrinterDevice printer = A4Printer(300);
    TPagePrinterView view(nullptr, &printer);
    view.resize(400, 300);
    view.show();
    view.BeginDoc();
    view.NewPage();
    view.EndDoc();
    // Both scroll bars are set to 7 before each zoom, so a leftover position would show. Top-left
    // puts both bars at zero, top-center centres only the horizontal bar, and center centres both.
    // The vertical rule must still hold after switching to page 2, which the NewPage call created.
    struct Row {
        TZoomLocation location;
        bool hCentre, vCentre;
    } rows[] = {{zlTopLeft, false, false}, {zlTopCenter, true, false}, {zlCenter, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.location);
        view.ZoomLocation = r.location;
        view.horizontalScrollBar()->setValue(7);
        view.verticalScrollBar()->setValue(7);
        view.SetZoomPercent(100);
        const int hMax = view.horizontalScrollBar()->maximum(), vMax = view.verticalScrollBar()->maximum();
        ASSERT_GT(hMax, 0);
        EXPECT_EQ(view.horizontalScrollBar()->value(), r.hCentre ? hMax / 2 : 0);
        EXPECT_EQ(view.verticalScrollBar()->value(), r.vCentre ? vMax / 2 : 0);
        view.SetPageNumber(2);
        EXPECT_EQ(view.verticalScrollBar()->value(), r.vCentre ? vMax / 2 : 0);
    }
    // The default place stays where the user scrolled to.
    view.ZoomLocation = zlDefault;
    view.horizontalScrollBar()->setValue(33);
    view.verticalScrollBar()->setValue(44);
    view.SetZoomPercent(90);
    view.SetPageNumber(1);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 33);
    EXPECT_EQ(view.verticalScrollBar()->value(), 44);
    // Zoom to width fills the client less the shadow, with the bar's room kept.
    view.ZoomToWidth();
    const int extent = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    EXPECT_EQ(view.GetZoomPercent(),
              view.ZoomForWidth(view.viewport()->width(), view.verticalScrollBar()->isVisible(), extent));
    EXPECT_LE(view.PageRect().width() + 2 * view.GetShadowOffset() + 2, view.viewport()->width());
}

TEST(PrintProgressDialog, ShowsThePagesAndCancels) {
    App();
    // The recording printer logs the pages sent and the calls made. It runs onDraw for each page,
    // while the progress dialog is showing.
    RecordingPrinter printer(A4Printer(300));
    TPagePrinterView view(nullptr, &printer);
    printer.source = &view;
    view.SetTitle(u"Birthday list");
    view.BeginDoc();
    // BeginDoc opens page 1 and the loop adds pages 2 to 4. With two copies that gives 8 pages,
    // the progress bar's maximum.
    for (int i = 2; i <= 4; ++i) view.NewPage();
    view.EndDoc();
    view.SetCopies(2);
    std::vector<QString> labels;
    printer.onDraw = [&] {
        TPPPrnPrgDlg* dlg = view.ProgressDialog();
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->objectName(), QStringLiteral("PPPrnPrgDlg"));
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Birthday list"));
        EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("Sending Pages To Printer"));
        EXPECT_EQ(dlg->ProgBar->maximum(), 8);
        labels.push_back(dlg->lblPageNumber->text());
        // Cancel is clicked during the first page. Only that page is sent, the printer still
        // receives its end call, and the dialog is gone once Print returns.
        if (labels.size() == 1) dlg->btnCancel->click();
    };
    EXPECT_FALSE(view.Print());
    EXPECT_EQ(labels, std::vector<QString>{QStringLiteral("Page 1 of 4 x 2 Copies")});
    EXPECT_EQ(printer.pagesSent, std::vector<int>{1});
    EXPECT_EQ(printer.calls.back(), "end");
    EXPECT_EQ(view.ProgressDialog(), nullptr);

    // Without Cancel the dialog is shorter and nobody can stop the job.
    view.ShowCancel = false;
    int height = 0;
    printer.onDraw = [&] {
        height = view.ProgressDialog()->height();
        EXPECT_FALSE(view.ProgressDialog()->btnCancel->isVisible());
    };
    EXPECT_TRUE(view.Print());
    // The height is 98 logical pixels scaled by the screen dpi; at 144 dpi it would be 98 × 144 /
    // 96 = 147.
    EXPECT_EQ(height, 98 * view.logicalDpiY() / 96);
}

TEST(MainWindowPreview, OneHiddenPreviewWithTheWindowsValues) {
    App();
    TMainForm form;
    // The main window holds exactly one preview view. It is a child of the hidden preview panel
    // and carries the window's own margins, font, zoom location and zoom of 25 percent.
    ASSERT_NE(form.PrintPreviewPanel->PrintPreview, nullptr);
    EXPECT_EQ(form.PrintPreviewPanel->PrintPreview->parentWidget(), static_cast<QWidget*>(form.PrintPreviewPanel));
    EXPECT_EQ(form.findChildren<TPagePrinterView*>().size(), 1);
    EXPECT_FALSE(form.PrintPreviewPanel->isVisibleTo(&form));
    EXPECT_DOUBLE_EQ(form.PrintPreviewPanel->PrintPreview->MarginLeft, 0.25);
    EXPECT_DOUBLE_EQ(form.PrintPreviewPanel->PrintPreview->MarginBottom, 0.25);
    EXPECT_FALSE(form.PrintPreviewPanel->PrintPreview->GetGradientBackground());
    EXPECT_EQ(form.PrintPreviewPanel->PrintPreview->ZoomLocation, zlDefault);
    EXPECT_EQ(form.PrintPreviewPanel->PrintPreview->GetFont().Name, "Courier New");
    EXPECT_EQ(form.PrintPreviewPanel->PrintPreview->GetFont().Size, 11);
    EXPECT_EQ(form.PrintPreviewPanel->PrintPreview->GetZoomPercent(), 25);
}

} // namespace
