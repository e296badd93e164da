// Poster printing through the PDF file printer, checked with poppler's
// tools: page counts, the labels' text, where the glue and cut lines lie,
// and a sheet against the matching region of the poster's replay.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <cstdlib>
#include <vector>
#include <string>

#include "OutsideTools.h"
#include "QtTestApp.h"
#include "ScopedState.h"
#include "RasterMatch.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "charts/PosterPrint.h"
#include "platform/DisplayListIndex.h"
#include "platform/ui/DisplayListPainter.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PaperNames.h"
#include "platform/ui/QtPrinter.h"

namespace {

// A poster of frames: a black box with a name every 1000 x 600 pixels.
DisplayList FramePoster(int width, int height) {
    // The list and the font both work at 600 pixels per inch, so the 12 pt names are sized in the
    // same pixels as the boxes.
    DisplayList poster(width, height, 600, 600);
    TFont font;
    font.Name = "Arial";
    font.PixelsPerInch = 600;
    font.Size = 12;
    const TPen pen{clBlack, 6, TPenStyle::Solid};
    const TBrush none{clWhite, TBrushStyle::Clear};
    // The loop conditions keep every 800 x 400 box wholly inside the poster: a width of 2000 gives
    // boxes at x = 50 and 1050 (ending at 1850), while 2050 + 800 exceeds 2000 and stops the row.
    for (int y = 50; y + 400 <= height; y += 600)
        for (int x = 50; x + 800 <= width; x += 1000) {
            poster.AddShape(DrawKind::Rectangle, pen, none, x, y, x + 800, y + 400);
            poster.AddText(x + 60, y + 120, font, u"Hans Meier 1900");
        }
    return poster;
}

// Each test prints and rasterises several pages: over five seconds under the sanitizers.
class PosterPdfSlow : public testing::Test {
protected:
    // The printer reference comes from InstallQtPrinter, and the destructor balances it with
    // UninstallQtPrinter; language and dir are declared before printer, so they are built first
    // and outlive the destructor body.
    PosterPdfSlow() : printer(InstallQtPrinter()) {
        kgtest::QtTestApp();
        InstallFontSubstitutions();
        // The %d in each label string takes a sheet number; ReindexLangConstants must follow the
        // push_backs, or the added constants are not indexed.
        for (const char16_t* line : {u"ThisIsPagex=This is page %d", u"GluePagex=glue page %d over this line",
                                     u"CutHere=cut here and glue onto page %d", u"PrintingTafel=Printing the chart"})
            LangConstants.push_back(line);
        ReindexLangConstants();
        // Picks the last entry of PrinterNames(), which these tests use as the file printer that
        // Print writes PDFs through; Refresh comes after the selection, and portrait makes
        // PhysicalWidth and PhysicalHeight the sheet's upright size.
        SelectPrinter(static_cast<int>(PrinterNames().size()) - 1);
        printer.Refresh();
        printer.SetOrientation(poPortrait);
    }
    ~PosterPdfSlow() override {
        printer.SetOutputFileName({});
        UninstallQtPrinter();
    }

    // Prints into name.pdf and returns its path.
    std::string Print(const std::string& name, const DisplayList& poster, PosterPrintRequest request = {}) {
        const std::string pdf = (dir / (name + ".pdf")).string();
        printer.SetOutputFileName(pdf);
        // A fixed clock makes the bracketed stamp on each label predictable;
        // LabelsNameTheirSheetsInUpperCase expects exactly this string.
        request.clock = [] { return WideString(u"13.12.2026 10:15:00"); };
        // A failed print only records a non-fatal failure; the path is still returned, and later
        // reads of the file fail on their own.
        EXPECT_EQ(PrintPosterSheets(poster, poster.Width(), poster.Height(), u"Poster", request),
                  PosterPrintResult::Printed);
        return pdf;
    }

    static int Pages(const std::string& pdf) { return kgtest::ReadPdfInfo(pdf).pages; }

    // The text of one page, blanks and line ends made single blanks.
    static QString PageText(const std::string& pdf, int page) {
        std::string text;
        // Passing the same page to -f and -l extracts one page; the trailing "-" sends the text to
        // standard output, which RunCommand collects into text.
        kgtest::RunCommand("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -",
                           &text);
        // simplified() collapses line breaks and runs of blanks, so a label that pdftotext splits
        // over lines still matches a one-line expected string.
        return QString::fromStdString(text).simplified();
    }

    QImage Raster(const std::string& pdf, int page, int dpi, bool antialias = true) {
        // Each raster of a page writes r<page>.png in the test's directory, so rastering the same
        // page again overwrites the earlier image.
        const QString stem = QString::fromStdString((dir / ("r" + std::to_string(page))).string());
        QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), QStringLiteral("-png")};
        // With anti-aliasing off, line edges do not fade into neighbouring grey pixels, which
        // MarkedLines would otherwise count.
        if (!antialias) args << QStringLiteral("-aa") << QStringLiteral("no") << QStringLiteral("-aaVector") << QStringLiteral("no");
        QProcess raster;
        // -singlefile writes stem.png with no page suffix, which is the name the return line
        // loads.
        raster.start(QStringLiteral("pdftoppm"), args << QString::fromStdString(pdf) << stem);
        // On a timeout or a failed run no PNG may exist, so the QImage is null; callers assert
        // against that.
        raster.waitForFinished(120000);
        return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    kgtest::ScopedLanguageState language;
    kgtest::TempDir dir;
    QtPrinterDevice& printer;
};

TEST_F(PosterPdfSlow, PagesAreSheetsTimesCopies) {
    KG_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
    const int pw = printer.PhysicalWidth(), ph = printer.PhysicalHeight();
    struct Row {
        const char* name;
        int width, height; // in sheets
        int from, to, copies;
        bool collate;
        int pages;
    };
    // Expected pages are sheets times copies, cut to the requested range: 3 x 2 sheets x 2 copies
    // = 12, with or without collation; 40 sheets from 17 to 23 give 7. For "one", a to of 99 still
    // yields the single sheet that exists.
    const Row rows[] = {
        {"one", 1, 1, 1, 99, 1, false, 1},
        {"three_by_two", 3, 2, 1, 99, 2, false, 12},
        {"three_by_two_collated", 3, 2, 1, 99, 2, true, 12},
        {"range_of_forty", 8, 5, 17, 23, 1, false, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Just under r sheets of the page less the overlap.
        const DisplayList poster = FramePoster(r.width * (pw - 300), r.height * (ph - 300));
        const PosterSheetGrid grid = MeasurePosterSheets(poster.Width(), poster.Height());
        ASSERT_EQ(grid.across, r.width);
        ASSERT_EQ(grid.down, r.height);
        PosterPrintRequest request;
        request.from = r.from;
        request.to = r.to;
        request.copies = r.copies;
        request.collate = r.collate;
        EXPECT_EQ(Pages(Print(r.name, poster, request)), r.pages);
    }
}

TEST_F(PosterPdfSlow, LabelsNameTheirSheetsInUpperCase) {
    KG_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    const int pw = printer.PhysicalWidth(), ph = printer.PhysicalHeight();
    // On this 3 x 2 poster, sheets are numbered along each row, so sheet n's right neighbour is n
    // + 1 and the sheet below it is n + 3.
    const std::string pdf = Print("labels", FramePoster(3 * (pw - 300), 2 * (ph - 300)));
    const QString stamp = QStringLiteral(" [13.12.2026 10:15:00]");
    auto label = [&](int n, const QString& instruction) {
        // The language strings are mixed case, but the expected label is upper case on both sides
        // of the instruction; the bracketed stamp follows unchanged.
        return QStringLiteral("THIS IS PAGE %1 %2 THIS IS PAGE %1").arg(n).arg(instruction) + stamp;
    };
    struct Row {
        int sheet;
        QStringList present;
        QStringList absent;
    };
    // Sheet 1 cuts onto 2 and 4 and takes no glue. Sheet 5 takes glue from 4 and 2 and cuts onto
    // 6, but not onto 8, because no row lies below. Sheet 6, the last, has no cut line.
    const Row rows[] = {
        {1, {label(1, QStringLiteral("CUT HERE AND GLUE ONTO PAGE 2")), label(1, QStringLiteral("CUT HERE AND GLUE ONTO PAGE 4"))},
         {QStringLiteral("GLUE PAGE")}},
        {5, {label(5, QStringLiteral("GLUE PAGE 4 OVER THIS LINE")), label(5, QStringLiteral("GLUE PAGE 2 OVER THIS LINE")),
             label(5, QStringLiteral("CUT HERE AND GLUE ONTO PAGE 6"))},
         {QStringLiteral("ONTO PAGE 8")}},
        {6, {label(6, QStringLiteral("GLUE PAGE 5 OVER THIS LINE")), label(6, QStringLiteral("GLUE PAGE 3 OVER THIS LINE"))},
         {QStringLiteral("CUT HERE")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sheet);
        const QString text = PageText(pdf, r.sheet);
        for (const QString& s : r.present) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\nin: " << text.toStdString();
        for (const QString& s : r.absent) EXPECT_FALSE(text.contains(s)) << s.toStdString();
        // Each checked sheet also shows a frame's name, so the poster content is printed alongside
        // the labels.
        EXPECT_TRUE(text.contains(QStringLiteral("Hans Meier 1900")));
    }
}

// Columns (or rows) of the page where at least share of the pixels are silver-grey.
QList<int> MarkedLines(const QImage& page, bool columns, double share) {
    QList<int> found;
    const int n = columns ? page.width() : page.height(), length = columns ? page.height() : page.width();
    std::vector<int> grey(static_cast<std::size_t>(n), 0);
    for (int y = 0; y < page.height(); ++y) {
        // Reading a scanline as QRgb is valid because Raster converts every page to Format_RGB32.
        const QRgb* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const int g = qGray(line[x]);
            if (g > 150 && g < 230) ++grey[static_cast<std::size_t>(columns ? x : y)];
        }
    }
    for (int i = 0; i < n; ++i)
        if (grey[static_cast<std::size_t>(i)] >= share * length) found << i;
    return found;
}

TEST_F(PosterPdfSlow, GlueAndCutLinesLieInsideTheInnerEdges) {
    KG_REQUIRE_PROGRAM("pdftoppm", "poppler-utils");
    const int pw = printer.PhysicalWidth(), ph = printer.PhysicalHeight();
    // An empty 2 x 2 poster: only the marks are drawn.
    DisplayList blank(2 * (pw - 300), 2 * (ph - 300), 600, 600);
    const std::string pdf = Print("marks", blank);
    const PosterSheetGrid grid = MeasurePosterSheets(blank.Width(), blank.Height());
    // At 300 dpi a page pixel is two printer pixels (the dashes still show); the inset a = b x 5 / 11.
    const int a = static_cast<int>(grid.overlapX * 5.0 / 11.0) / 2;
    const int farX = static_cast<int>(pw - grid.overlapX * 5.0 / 11.0) / 2;
    const int farY = static_cast<int>(ph - grid.overlapY * 5.0 / 11.0) / 2;
    // One pixel either way absorbs the truncation in a, farX and farY.
    auto near = [](const QList<int>& lines, int at) {
        for (int l : lines)
            if (std::abs(l - at) <= 1) return true;
        return false;
    };
    struct Row {
        int sheet;
        bool glueLeft, glueTop, cutRight, cutBottom;
    };
    // On a 2 x 2 poster, sheet 1 cuts right and down, 2 takes glue on the left, 3 takes glue on
    // top, and 4 takes glue on both and cuts nothing.
    const Row rows[] = {{1, false, false, true, true}, {2, true, false, false, true},
                        {3, false, true, true, false}, {4, true, true, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sheet);
        const QImage page = Raster(pdf, r.sheet, 300, false);
        ASSERT_FALSE(page.isNull());
        // Glue lines are solid, cut lines dashed (more than a third of their length inked).
        const QList<int> solidColumns = MarkedLines(page, true, 0.9), dashedColumns = MarkedLines(page, true, 0.3);
        const QList<int> solidRows = MarkedLines(page, false, 0.9), dashedRows = MarkedLines(page, false, 0.3);
        EXPECT_EQ(near(solidColumns, a), r.glueLeft);
        EXPECT_EQ(near(solidRows, a), r.glueTop);
        EXPECT_EQ(near(dashedColumns, farX), r.cutRight);
        EXPECT_EQ(near(dashedRows, farY), r.cutBottom);
        // A dashed cut line inks too little of its length to reach the 0.9 share.
        EXPECT_FALSE(near(solidColumns, farX));
        EXPECT_FALSE(near(solidRows, farY));
        // Nothing else is a line.
        for (int c : dashedColumns) EXPECT_TRUE(std::abs(c - a) <= 1 || std::abs(c - farX) <= 1) << c;
        for (int l : dashedRows) EXPECT_TRUE(std::abs(l - a) <= 1 || std::abs(l - farY) <= 1) << l;
    }
}

TEST_F(PosterPdfSlow, ASheetShowsItsRegionOfThePoster) {
    KG_REQUIRE_PROGRAM("pdftoppm", "poppler-utils");
    const int pw = printer.PhysicalWidth(), ph = printer.PhysicalHeight();
    const DisplayList poster = FramePoster(2 * (pw - 300), 2 * (ph - 300));
    const std::string pdf = Print("region", poster);
    const PosterSheetGrid grid = MeasurePosterSheets(poster.Width(), poster.Height());
    // The poster replayed at the screen's resolution, as the chart preview shows it at 100 %.
    const int dpi = 96;
    // The scale is 96 / 600 = 0.16. The +1 on each side holds the fraction that truncation drops.
    const double scale = dpi / 600.0;
    QImage replay(static_cast<int>(poster.Width() * scale) + 1, static_cast<int>(poster.Height() * scale) + 1,
                  QImage::Format_RGB32);
    replay.fill(Qt::white);
    {
        QPainter p(&replay);
        p.scale(scale, scale);
        // The painter's block ends before replay is read, so painting is finished first.
        ReplayDisplayList(p, poster);
    }
    for (int sheet : {1, 4}) {
        SCOPED_TRACE(sheet);
        // In the 2 x 2 grid, sheet 1 is column 1, row 1 and sheet 4 is column 2, row 2.
        const int column = sheet == 1 ? 1 : 2, row = sheet == 1 ? 1 : 2;
        const QImage printed = Raster(pdf, sheet, dpi);
        ASSERT_FALSE(printed.isNull());
        // The sheet's corner in the poster's pixels, then at the screen's resolution.
        const QPoint corner(static_cast<int>((grid.OffsetX(column) - grid.originX) * scale),
                            static_cast<int>((grid.OffsetY(row) - grid.originY) * scale));
        const QRect area(0, 0, printed.width() - 1, printed.height() - 1);
        // Matching runs in both directions over the sheet's whole area, printed against replay and
        // then replay against printed.
        EXPECT_GT(kgtest::DarkPixelsMatched(printed, QPoint(), replay, corner, area, 3), 0.97);
        EXPECT_GT(kgtest::DarkPixelsMatched(replay, corner, printed, QPoint(), area, 3), 0.97);
    }
}

// Only file sizes are compared, so no poppler tool is required.
TEST_F(PosterPdfSlow, EachPageHoldsOnlyItsShare) {
    const int pw = printer.PhysicalWidth(), ph = printer.PhysicalHeight();
    // Sheet 1 of a poster of 40 sheets against a poster that is only what sheet 1 shows of it.
    const DisplayList large = FramePoster(8 * (pw - 300), 5 * (ph - 300));
    PosterPrintRequest first;
    first.from = first.to = 1;
    const std::string one = Print("one_of_forty", large, first);
    const PosterSheetGrid grid = MeasurePosterSheets(large.Width(), large.Height());
    DisplayList part(large.Width(), large.Height(), 600, 600);
    // Sheet 1's rectangle in poster coordinates: one physical page, shifted by the grid's origin.
    const OpBox area{-grid.originX, -grid.originY, pw - grid.originX, ph - grid.originY};
    for (const DrawOp& op : large.Ops()) {
        // Boxes are measured with the printer's metrics, so a text op is kept or dropped by its
        // printed extent.
        if (!OperationBox(large, op, printer.Metrics()).Meets(area)) continue;
        if (op.kind == DrawKind::Text)
            part.AddText(op.x1, op.y1, large.FontOf(op), large.TextOf(op));
        else
            part.AddShape(op.kind, large.ShapeOf(op).pen, large.ShapeOf(op).brush, op.x1, op.y1, op.x2, op.y2);
    }
    const std::string alone = Print("share", part, first);
    const double sizeOne = static_cast<double>(kgtest::ReadFileBytes(one).size());
    const double sizeAlone = static_cast<double>(kgtest::ReadFileBytes(alone).size());
    // The PDF of one sheet out of 40 may be at most 10 % larger than a PDF holding only that
    // sheet's share, so the other sheets' drawing does not reach the file.
    EXPECT_LT(sizeOne, sizeAlone * 1.1);
}

} // namespace
