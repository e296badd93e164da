#pragma once
// Poster printing over sheets: the poster drawing is cut into a grid of
// sheets of the global printer (platform/Printer.h) that overlap by 10 mm,
// centred on the area the sheets cover. Every inner left and top edge of a
// sheet carries a silver glue line, every inner right and bottom edge a
// dashed cut line, b x 5/11 inside the edge (b the overlap), each labelled
// with the sheet numbers involved and the time the printing started.
//
// - The overlap across comes from the horizontal resolution, the one down
//   from the vertical resolution, in the sheet count, the row loop and the
//   marks alike; a poster side not longer than the overlap is one sheet.
// - Each sheet replays only the drawing operations that meet it.
// - A range that selects no sheet starts no print job: the caller shows
//   "NothingToPrint", and a file the printer writes stays as it was.
// - Printer errors surface as EPrinter; the job is aborted first.

#include <cstdint>
#include <functional>

#include "platform/DisplayList.h"
#include "platform/WideString.h"

// The sheet grid of a poster on the current printer, in printer pixels.
struct PosterSheetGrid {
    int pageWidth = 1200;  // pw: the printable area
    int pageHeight = 1800; // ph
    int overlapX = 60;     // b across
    int overlapY = 60;     // b down
    int across = 1;        // r
    int down = 1;          // s
    int originX = 0;       // x0: the poster's left edge on the grid of sheets
    int originY = 0;       // y0
    long long Count() const { return static_cast<long long>(across) * down; }
    // The poster's offset of the sheet in column c and row r (from 1).
    int OffsetX(int column) const { return (column - 1) * (pageWidth - overlapX); }
    int OffsetY(int row) const { return (row - 1) * (pageHeight - overlapY); }
};
PosterSheetGrid MeasurePosterSheets(int posterWidth, int posterHeight);

// The glue and cut marks of the sheet in row and column (from 1) with its
// number, drawn on the sheet: lines and labels at the printer's resolution.
DisplayList PosterSheetMarks(const PosterSheetGrid& grid, int row, int column, int number, WideStringView stamp,
                             int dpiX, int dpiY);
// A mark's label: the page text, the instruction, the page text again and the stamp, upper case.
WideString PosterMarkLabel(int number, const WideString& instruction, WideStringView stamp);

// The current date and time as the system writes them ("13.12.2026 10:15:00").
WideString PrintTimeStamp();

struct PosterPrintRequest {
    int from = 1;          // the sheets from ... to, numbered row by row from 1
    int to = 0x7FFFFFFF;
    int copies = 1;
    bool collate = false;  // whole sets one after another, else each sheet copies times
    // Taken once, when the job has begun; empty: PrintTimeStamp.
    std::function<WideString()> clock;
};

enum class PosterPrintResult { Printed, NothingToPrint };

// Prints the poster (its drawing, size and job title) over sheets with the
// progress window ("PrintingTafel") and the hourglass.
PosterPrintResult PrintPosterSheets(const DisplayList& poster, int posterWidth, int posterHeight,
                                    const WideString& title, const PosterPrintRequest& request);
