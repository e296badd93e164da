/*
 * Computes how many overlapping printer sheets a poster needs, its size in millimetres and where
 * the page chart puts each ancestor's frame. CurrentPosterSheetSize reads the global printer once
 * per call and keeps the struct defaults when no printer is listed; CountPosterSheets builds on
 * it, and the Across/Down and fixed-scale wrappers only choose its flags. PageChartMetrics is read
 * from a page printer first and then passed to both frame functions, which share the generation
 * and low-32-bit helpers. Each position is derived from the ancestor number alone, with no state
 * between calls.
 */
#include "charts/SheetArithmetic.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartRounding.h"
#include "controls/PagePrinter.h"
#include "platform/Printer.h"

using charts::R64;
using charts::T64;

namespace {

// Keeps the low 32 bits as a non-negative value: 2^32+5 gives 5 and -1 gives 4294967295.
std::int64_t LowAncestorNumber(std::int64_t a) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) & 0xFFFFFFFFu);
}

// Counts halvings until below 2, i.e. the generation: 1 gives 0, 2 and 3 give 1, 4 to 7 give 2; 0
// and negatives give 0.
int Generation(std::int64_t a) {
    int g = 0;
    for (std::int64_t v = a; v >= 2; v /= 2) ++g;
    return g;
}

} // namespace

PosterSheetSize CurrentPosterSheetSize() {
    PrinterDevice& printer = Printer();
    PosterSheetSize sheet;
    if (printer.PrinterCount() > 0) {
        // The unprintable offset is taken off both sides of the paper.
        sheet.width = static_cast<std::int64_t>(printer.PhysicalWidth()) - 2LL * printer.PhysicalOffsetX();
        sheet.height = static_cast<std::int64_t>(printer.PhysicalHeight()) - 2LL * printer.PhysicalOffsetY();
        // 10 mm at the printer's resolution: 300 dpi gives 300*10*0.03937 = 118.11 before R64.
        sheet.overlapX = R64(printer.LogPixelsX() * 10 * kInchPerMM);
        sheet.overlapY = R64(printer.LogPixelsY() * 10 * kInchPerMM);
    }
    return sheet;
}

int CountPosterSheets(const PosterSize& poster, bool ownOrientation, bool across, float scale) {
    const PosterSheetSize sheet = CurrentPosterSheetSize();
    std::int64_t width = sheet.width, height = sheet.height;
    const std::int64_t overlap = across ? sheet.overlapX : sheet.overlapY;
    // The other orientation swaps only the page sides; the overlap is still picked by direction.
    if (!ownOrientation) std::swap(width, height);
    const std::int64_t page = across ? width : height;
    const std::int64_t side = across ? poster.width : poster.height;
    // A page no longer than the overlap would make every further sheet add nothing.
    const std::int64_t step = std::max<std::int64_t>(page - overlap, 1);
    const double scaled = static_cast<double>(side) * static_cast<double>(scale);
    // Sheets after the first each add one step: side 3000, page 1200, overlap 60 gives step 1140
    // and (3000-60)/1140 = 2.58 through T64.
    std::int64_t count = T64((scaled - static_cast<double>(overlap)) / static_cast<double>(step));
    // A remainder adds a partial sheet: (3000-60) % 1140 = 660 > 0, so the count grows by one; a
    // side shorter than the overlap leaves a negative remainder and adds nothing.
    if ((T64(static_cast<double>(scale) * static_cast<double>(side)) - overlap) % step > 0) ++count;
    // The floor of 1 covers sides not longer than the overlap; the ceiling keeps the int cast in
    // range.
    return static_cast<int>(std::clamp<std::int64_t>(count, 1, 1'000'000'000));
}

int PosterSheetsAcrossAt(const PosterSize& poster, bool ownOrientation, float scale) {
    return CountPosterSheets(poster, ownOrientation, true, scale);
}
int PosterSheetsDownAt(const PosterSize& poster, bool ownOrientation, float scale) {
    return CountPosterSheets(poster, ownOrientation, false, scale);
}
int PosterSheetsAcross(const PosterSize& poster) { return PosterSheetsAcrossAt(poster, true, 1.0f); }
int PosterSheetsDown(const PosterSize& poster) { return PosterSheetsDownAt(poster, true, 1.0f); }

std::int64_t PosterWidthMM(const PosterSize& poster) {
    const int dpi = Printer().LogPixelsX();
    // Pixels to millimetres: 2400 pixels at 300 dpi is 2400*25.4/300 = 203.2 mm.
    return dpi > 0 ? R64(poster.width * 25.4 / dpi) : 0;
}
std::int64_t PosterHeightMM(const PosterSize& poster) {
    const int dpi = Printer().LogPixelsY();
    return dpi > 0 ? R64(poster.height * 25.4 / dpi) : 0;
}

PageChartMetrics PageChartMetrics::FromPagePrinter(const TPagePrinter& printer) {
    PageChartMetrics m;
    m.pageWidth = printer.MeasureUnitsToPixelsH(printer.GetPhysicalPageWidth());
    m.leftGutter = printer.MeasureUnitsToPixelsH(printer.GetGutterLeft());
    // The top margin is measured from the paper's edge, so the unprintable top edge is taken off.
    m.topOffset = printer.MeasureUnitsToPixelsV(printer.MarginTop - printer.GetGutterTop());
    m.printableHeight = printer.MeasureUnitsToPixelsV(printer.GetPrintableHeight());
    return m;
}

std::int64_t PageChartFrameX(const PageChartMetrics& page, int n, std::int64_t a, double W, double gap, double s) {
    a = LowAncestorNumber(a);
    // c is the number of frames in the page's last generation, 2^(n-1); n outside 1..62 gives 0.
    const std::int64_t c = (n >= 1 && n <= 62) ? (std::int64_t{1} << n) / 2 : 0;
    // g is the first ancestor number of a's generation; numbers below 2 count as the single top
    // frame.
    const std::int64_t g = a < 2 ? 1 : (std::int64_t{1} << Generation(a));
    // The top frame is centred on the page, less the left gutter.
    if (g == 1) return T64((page.pageWidth - W * s) * 0.5 - page.leftGutter);
    // The last generation's row of c frames and c-1 gaps, scaled, is centred to give the left edge
    // h.
    const double block = (static_cast<double>(c) * W + static_cast<double>(c - 1) * gap) * s;
    const std::int64_t h = T64((page.pageWidth - block) * 0.5 - page.leftGutter);
    // The slot in the last generation's row: a's place in its generation plus half the free slots.
    // With n=3 (c=4), ancestors 2 and 3 take slots 1 and 2, ancestors 4 to 7 slots 0 to 3.
    const std::int64_t k = (a - g) + (c - g) / 2;
    return T64((W + gap) * (static_cast<double>(k) * s) + static_cast<double>(h));
}

std::int64_t PageChartFrameY(const PageChartMetrics& page, int n, std::int64_t a, double H, double rowGap, double s) {
    a = LowAncestorNumber(a);
    // n rows of height H with n-1 gaps are centred in the printable height, below the top offset.
    double top = page.topOffset + static_cast<double>(R64((page.printableHeight - (n * H + (n - 1) * rowGap) * s) * 0.5));
    // One row step per generation: ancestor 5 (generation 2) lies two steps below the top row.
    for (int i = Generation(a); i > 0; --i) top = static_cast<double>(T64(s * (H + rowGap) + top));
    return static_cast<std::int64_t>(top);
}
