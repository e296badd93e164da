/*
 * Prints a poster drawing across overlapping printer sheets. MeasurePosterSheets derives the sheet
 * counts and the poster's centring offset from the current sheet size. PrintPosterSheets walks the
 * sheets row by row, numbering them from 1. For each sheet in the requested range it replays only
 * the poster operations meeting that sheet, then the glue and cut marks from PosterSheetMarks.
 * PrintRun ties the job and the progress window together, so both are closed or aborted on any
 * exit.
 */
#include "charts/PosterPrint.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "app/Language.h"
#include "app/Progress.h"
#include "charts/SheetArithmetic.h"
#include "model/Dates.h"
#include "platform/DisplayListIndex.h"
#include "platform/Locale.h"
#include "platform/Printer.h"
#include "platform/UiServices.h"

namespace {

// Clamps a 64-bit value into int range: 3000000000 becomes 2147483647.
int Narrow(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Truncated toward zero, as every mark coordinate is.
int T(double v) { return static_cast<int>(v); }

// Closes the progress window and aborts an unfinished job, also when the printer throws.
class PrintRun {
public:
    explicit PrintRun(PrinterDevice& printer) : printer_(printer) {}
    ~PrintRun() {
        // Aborts only while the printer still reports a job in progress.
        if (printer_.Printing()) printer_.Abort();
        ProgressClose();
    }
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

private:
    PrinterDevice& printer_;
};

} // namespace

PosterSheetGrid MeasurePosterSheets(int posterWidth, int posterHeight) {
    const PosterSheetSize sheet = CurrentPosterSheetSize();
    PosterSheetGrid grid;
    grid.pageWidth = Narrow(sheet.width);
    grid.pageHeight = Narrow(sheet.height);
    grid.overlapX = Narrow(sheet.overlapX);
    grid.overlapY = Narrow(sheet.overlapY);
    const PosterSize poster{posterWidth, posterHeight};
    grid.across = PosterSheetsAcross(poster);
    grid.down = PosterSheetsDown(poster);
    // The width the sheets cover: 1200-pixel sheets overlapping by 60, three across, cover 1140 x
    // 3 + 60 = 3480, computed in 64 bits before narrowing.
    const std::int64_t coveredX = (sheet.width - sheet.overlapX) * grid.across + sheet.overlapX;
    const std::int64_t coveredY = (sheet.height - sheet.overlapY) * grid.down + sheet.overlapY;
    // Half the uncovered width centres the poster: a poster 3300 wide gets originX (3480 - 3300) /
    // 2 = 90.
    grid.originX = Narrow((coveredX - posterWidth) / 2);
    grid.originY = Narrow((coveredY - posterHeight) / 2);
    return grid;
}

WideString PosterMarkLabel(int number, const WideString& instruction, WideStringView stamp) {
    const WideString page = FormatLangTextI("ThisIsPagex", number);
    // The stamp is appended last, and the whole label, stamp included, is upper-cased.
    WideString label = page + u" " + instruction + u" " + page + u"  [";
    label.append(stamp);
    label += u"]";
    return WideUpper(label);
}

DisplayList PosterSheetMarks(const PosterSheetGrid& grid, int row, int column, int number, WideStringView stamp,
                             int dpiX, int dpiY) {
    const int pw = grid.pageWidth, ph = grid.pageHeight;
    // The inset from the overlap of the same direction.
    const double ax = grid.overlapX * 5.0 / 11.0, ay = grid.overlapY * 5.0 / 11.0;
    DisplayList marks(pw, ph, dpiX, dpiY);
    TPen pen{clSilver, 2, TPenStyle::Solid};
    const TBrush brush{clWhite, TBrushStyle::Clear};
    TFont font;
    font.Name = "Arial";
    font.PixelsPerInch = 72; // so that the size in points is the height in pixels
    font.Size = 45;
    font.Color = clSilver;
    auto label = [&](int x, int y, int angle, const WideString& instruction) {
        font.Angle = angle;
        marks.AddText(x, y, font, PosterMarkLabel(number, instruction, stamp));
    };
    // Every sheet but those in the first column gets a glue line on its left, naming the sheet to
    // its left, number - 1.
    if (column != 1) {
        marks.AddShape(DrawKind::Line, pen, brush, T(ax), 0, T(ax), ph);
        label(T(ax - 4), T(ay), 270, FormatLangTextI("GluePagex", number - 1));
    }
    // Sheets are numbered row by row, so the sheet above is number - across: with three across,
    // sheet 5 glues to sheet 2.
    if (row != 1) {
        marks.AddShape(DrawKind::Line, pen, brush, 0, T(ay), pw, T(ay));
        label(T(pw - ax), T(ay - 4), 180, FormatLangTextI("GluePagex", number - grid.across));
    }
    // Cut lines on the right and bottom edges are dashed; the glue lines above stay solid.
    pen.Style = TPenStyle::Dash;
    if (column != grid.across) {
        marks.AddShape(DrawKind::Line, pen, brush, T(pw - ax), 0, T(pw - ax), ph);
        label(T(pw - ax + 4), T(ph - ay), 90, FormatLangTextI("CutHere", number + 1));
    }
    if (row != grid.down) {
        marks.AddShape(DrawKind::Line, pen, brush, 0, T(ph - ay), pw, T(ph - ay));
        label(T(ax), T(ph - ay + 4), 0, FormatLangTextI("CutHere", number + grid.across));
    }
    return marks;
}

WideString PrintTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm counts years from 1900 and months from 0, hence the corrections two lines below.
    localtime_r(&now, &local);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return Utf8ToWide(LocaleDateToText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + " " + time);
}

PosterPrintResult PrintPosterSheets(const DisplayList& poster, int posterWidth, int posterHeight,
                                    const WideString& title, const PosterPrintRequest& request) {
    PrinterDevice& printer = Printer();
    const PosterSheetGrid grid = MeasurePosterSheets(posterWidth, posterHeight);
    const long long sheets = grid.Count();
    // The range is clipped to the sheets: the default to of 0x7FFFFFFF with six sheets becomes 6.
    const long long from = std::max(1, request.from), to = std::min<long long>(request.to, sheets);
    // Returns before any printer call, so no job is started.
    if (from > to) return PosterPrintResult::NothingToPrint;
    const int copies = std::max(1, request.copies);
    // 96 is used when no printer is installed.
    const int dpiX = printer.PrinterCount() > 0 ? printer.LogPixelsX() : 96;
    const int dpiY = printer.PrinterCount() > 0 ? printer.LogPixelsY() : 96;

    ScopedWaitCursor hourglass;
    // The third argument is half the sheet's shorter side, at least 256: 1200 x 1800 sheets give
    // 600.
    const DisplayListIndex index(poster, printer.Metrics(), std::max(256, std::min(grid.pageWidth, grid.pageHeight) / 2));
    ProgressSetCaption(GetLangText("PrintingTafel"));
    ProgressShow();
    SetProgressCount(static_cast<int>(std::min<long long>(copies * sheets, std::numeric_limits<int>::max())));
    // Made after the progress window is shown and before BeginDoc, so a throw from here on aborts
    // the job and closes the window.
    PrintRun run(printer);
    printer.SetTitle(title);
    printer.BeginDoc();
    // Taken once after BeginDoc, so every sheet carries the same stamp.
    const WideString stamp = request.clock ? request.clock() : PrintTimeStamp();

    bool firstPage = true;
    // Collated, there are copies passes that print each sheet once; otherwise one pass prints each
    // sheet copies times. Two copies of sheets 1 to 3 give 1,2,3,1,2,3 or 1,1,2,2,3,3.
    const int passes = request.collate ? copies : 1;
    const int repeats = request.collate ? 1 : copies;
    for (int pass = 0; pass < passes; ++pass) {
        long long number = 0;
        for (int row = 1; row <= grid.down; ++row) {
            const int y = grid.OffsetY(row);
            for (int column = 1; column <= grid.across; ++column) {
                const int x = grid.OffsetX(column);
                // Progress counts every sheet of the pass, whether printed or skipped by the
                // range.
                const long long done = pass * sheets + static_cast<long long>(row - 1) * grid.across + column;
                ShowProgress(static_cast<int>(std::min<long long>(done, std::numeric_limits<int>::max())), 1, 1);
                ++number;
                // number counts all sheets, skipped ones included, so the range follows the
                // row-by-row numbering.
                if (number < from || number > to) continue;
                // The sheet shows the poster's area from (x - x0, y - y0) on.
                const OpBox area{x - grid.originX, y - grid.originY, x - grid.originX + grid.pageWidth,
                                 y - grid.originY + grid.pageHeight};
                const std::vector<std::uint32_t> ops = index.OpsMeeting(area);
                const DisplayList marks = PosterSheetMarks(grid, row, column, static_cast<int>(number), stamp, dpiX, dpiY);
                for (int copy = 0; copy < repeats; ++copy) {
                    // Every page but the first starts a new page.
                    if (!firstPage) printer.NewPage();
                    firstPage = false;
                    // Shifting the poster by the negative of the area's corner puts that area at
                    // the sheet's origin.
                    printer.DrawPageAt(poster, grid.originX - x, grid.originY - y, ops);
                    printer.DrawPage(marks);
                }
            }
        }
    }
    printer.EndDoc();
    return PosterPrintResult::Printed;
}
