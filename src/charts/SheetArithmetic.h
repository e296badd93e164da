#pragma once
// Sheet counts of a poster printed over several sheets that overlap by 10 mm,
// the poster's size in millimetres (both against the global printer,
// platform/Printer.h), and the frame positions of the page-based ancestor
// chart by ancestor number.
//
// - Page size: the printer's printable area (physical size less the
//   unprintable border on both sides); 1200 x 1800 pixels and an overlap of
//   60 pixels when no printer is installed.
// - A poster side counts at least one sheet, also when it is not longer than
//   the overlap.
// - Everything is computed in 64 bits or double, so every allowed generation
//   count and poster size gives a finite answer.

#include <cstdint>

class TPagePrinter;

// Inches per millimetre, for sizes given in millimetres at a printer's dpi.
inline constexpr double kInchPerMM = 0.03937007874015748;

struct PosterSize {
    std::int32_t width = 0;  // printer pixels
    std::int32_t height = 0;
};

// A printer sheet in printer pixels and the overlap of neighbouring sheets:
// 10 mm at the horizontal resolution across, at the vertical one down.
struct PosterSheetSize {
    std::int64_t width = 1200;
    std::int64_t height = 1800;
    std::int64_t overlapX = 60;
    std::int64_t overlapY = 60;
};
// The global printer's sheet, or the fallback without a printer.
PosterSheetSize CurrentPosterSheetSize();

// ownOrientation false: the other orientation of the same paper.
int CountPosterSheets(const PosterSize& poster, bool ownOrientation, bool across, float scale);
int PosterSheetsAcrossAt(const PosterSize& poster, bool ownOrientation, float scale);
int PosterSheetsDownAt(const PosterSize& poster, bool ownOrientation, float scale);
int PosterSheetsAcross(const PosterSize& poster);
int PosterSheetsDown(const PosterSize& poster);
// 0 when the printer reports no resolution.
std::int64_t PosterWidthMM(const PosterSize& poster);
std::int64_t PosterHeightMM(const PosterSize& poster);

// A page of the page printer in printer pixels, as the page chart places frames on it.
struct PageChartMetrics {
    double pageWidth = 0;      // physical page width
    double leftGutter = 0;     // unprintable left edge
    double topOffset = 0;      // top margin less the unprintable top edge
    double printableHeight = 0;
    static PageChartMetrics FromPagePrinter(const TPagePrinter& printer);
};

// Left edge of the frame of ancestor number a (its low 32 bits) with n
// generations per page; W the frame picture's width, gap the gap between
// frames (picture pixels), s printer pixels per picture pixel.
std::int64_t PageChartFrameX(const PageChartMetrics& page, int n, std::int64_t a, double W, double gap, double s);
// Top edge of that frame; H the frame picture's height, rowGap between rows.
std::int64_t PageChartFrameY(const PageChartMetrics& page, int n, std::int64_t a, double H, double rowGap, double s);
