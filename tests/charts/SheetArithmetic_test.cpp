#include <gtest/gtest.h>

#include "charts/SheetArithmetic.h"
#include "platform/Printer.h"

#include <string>

namespace {

// A printer of the given printable page (no unprintable border) at dpi x dpiY.
FixedPrinterDevice MakePrinter(int width, int height, int dpiX, int dpiY) {
    FixedPrinterDevice p;
    p.printerCount = 1;
    p.dpiX = dpiX;
    p.dpiY = dpiY;
    p.physicalWidth = width;
    p.physicalHeight = height;
    return p;
}

TEST(SheetArithmetic, SheetCounts) {
    // 600 dpi: overlap R(600 x 10 / 25.4) = 236.
    FixedPrinterDevice printer = MakePrinter(4960, 7016, 600, 600);
    ScopedPrinter scope(printer);
    struct Row {
        int width;
        int across;
    };
    const Row rows[] = {
        {4960, 1},             // exactly one page
        {4961, 2},             // one pixel more
        {4960 * 2 - 236, 2},   // two pages less the overlap
        {4960 * 2 - 235, 3},
        {100, 1},              // within the overlap: still one sheet
        {0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        EXPECT_EQ(PosterSheetsAcross({r.width, 100}), r.across);
    }
    EXPECT_EQ(PosterSheetsDown({100, 7016}), 1);
    EXPECT_EQ(PosterSheetsDown({100, 7017}), 2);
    // The other orientation swaps the page's sides.
    EXPECT_EQ(PosterSheetsAcrossAt({7016, 100}, false, 1.0f), 1);
    EXPECT_EQ(PosterSheetsDownAt({100, 4961}, false, 1.0f), 2);
    // A scale applies to the poster.
    EXPECT_EQ(PosterSheetsAcrossAt({4960, 100}, true, 0.5f), 1);
    EXPECT_EQ(PosterSheetsAcrossAt({4960, 100}, true, 2.0f), 3);
    EXPECT_EQ(PosterWidthMM({4724, 0}), 200);
    EXPECT_EQ(PosterHeightMM({0, 2362}), 100);
}

TEST(SheetArithmetic, PageAndOverlapOfTheStatedExample) {
    // Page 1000 wide; overlap 100 needs 254 dpi (R(254 x 10 / 25.4) = 100).
    FixedPrinterDevice printer = MakePrinter(1000, 1000, 254, 254);
    ScopedPrinter scope(printer);
    EXPECT_EQ(PosterSheetsAcross({2500, 1}), 3);
    EXPECT_EQ(PosterSheetsAcross({1900, 1}), 2);
}

TEST(SheetArithmetic, UnprintableBorderAndUnequalResolutions) {
    // 600 x 300 dpi: rows are counted with the vertical overlap R(300 x 10 / 25.4) = 118.
    FixedPrinterDevice printer = MakePrinter(5000, 3000, 600, 300);
    printer.offsetX = 20;
    printer.offsetY = 10;
    ScopedPrinter scope(printer);
    // Printable 4960 x 2980.
    EXPECT_EQ(PosterSheetsAcross({4960, 1}), 1);
    EXPECT_EQ(PosterSheetsAcross({4961, 1}), 2);
    EXPECT_EQ(PosterSheetsDown({1, 2980 * 2 - 118}), 2);
    EXPECT_EQ(PosterSheetsDown({1, 2980 * 2 - 117}), 3);
}

TEST(SheetArithmetic, NoPrinter) {
    FixedPrinterDevice none; // printerCount 0
    ScopedPrinter scope(none);
    EXPECT_EQ(PosterSheetsAcross({1200, 1}), 1);
    EXPECT_EQ(PosterSheetsAcross({1201, 1}), 2);
    EXPECT_EQ(PosterSheetsAcross({2340, 1}), 2); // 2 x 1200 - 60
    EXPECT_EQ(PosterSheetsDown({1, 1800}), 1);
    EXPECT_EQ(PosterSheetsDown({1, 1801}), 2);
    EXPECT_EQ(PosterSheetsAcrossAt({1800, 1}, false, 1.0f), 1);
    EXPECT_EQ(PosterSheetsDownAt({1, 1201}, false, 1.0f), 2);
}

TEST(PageChartPositions, SlotsOfFourGenerations) {
    // Page 1000 wide without gutter, W = 10, gap 2, s = 1: n = 4 gives 8 slots
    // in a block of 8 x 10 + 7 x 2 = 94, starting at T((1000 - 94) / 2) = 453.
    const PageChartMetrics page{1000, 0, 0, 1000};
    auto slot = [&](std::int64_t a) { return (PageChartFrameX(page, 4, a, 10, 2, 1) - 453) / 12; };
    for (std::int64_t a = 4; a <= 7; ++a) EXPECT_EQ(slot(a), a - 2) << a;
    EXPECT_EQ(slot(2), 3);
    EXPECT_EQ(slot(3), 4);
    EXPECT_EQ(PageChartFrameX(page, 4, 1, 10, 2, 1), 495); // centred: T((1000 - 10) / 2)
    EXPECT_EQ(PageChartFrameX(page, 4, 0, 10, 2, 1), 495);
    // Tops: block of 4 x 20 + 3 x 5 = 95 centred on 1000: 0 + R(452.5) = 453; each generation 25 further.
    EXPECT_EQ(PageChartFrameY(page, 4, 0, 20, 5, 1), 453);
    EXPECT_EQ(PageChartFrameY(page, 4, 1, 20, 5, 1), 453);
    EXPECT_EQ(PageChartFrameY(page, 4, 3, 20, 5, 1), 478);
    EXPECT_EQ(PageChartFrameY(page, 4, 15, 20, 5, 1), 528);
}

TEST(PageChartPositions, ThirtyTwoGenerationsStayFinite) {
    const PageChartMetrics page{4960, 50, 100, 7000};
    const std::int64_t first = PageChartFrameX(page, 32, std::int64_t{1} << 31, 100, 10, 0.5);
    const std::int64_t last = PageChartFrameX(page, 32, (std::int64_t{1} << 32) - 1, 100, 10, 0.5);
    EXPECT_LT(first, 0); // the block is far wider than the page: it starts left of it
    EXPECT_GT(last, first);
    EXPECT_GT(PageChartFrameY(page, 32, 0x7FFFFFFF, 100, 10, 0.5), PageChartFrameY(page, 32, 1, 100, 10, 0.5));
}

} // namespace
