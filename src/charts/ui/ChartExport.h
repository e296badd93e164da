#pragma once
// The chart preview's export of the poster: the save menu's metafile and
// picture types, the graphics save dialog with its overwrite question, the
// picture size asked before or after it, and the file written.
//
// - The file goes through a temporary file: a failed write (a refused size,
//   a missing folder, a full disk) leaves an existing target as it was, shows
//   "ErrorWhileSaving" (stop icon) and offers nothing to open.
// - Metafiles are measured on the current printer's metrics, with its page
//   as the enhanced metafile's reference device; pictures are the poster
//   stretched over a white 24-bit bitmap of the chosen size.

#include <string>

#include "platform/DisplayList.h"
#include "platform/WideString.h"

// The export types of the save menu's chart items and of the graphics
// dialog's rows.
enum : int {
    ChartExportEmf = 8,
    ChartExportWmf = 9,
    ChartExportBmp = 10,
    ChartExportGif = 11,
    ChartExportJpeg = 12,
    ChartExportPng = 13,
    ChartExportTiff = 14,
};

constexpr bool IsChartExportType(int type) { return type >= ChartExportEmf && type <= ChartExportTiff; }
constexpr bool IsChartPictureType(int type) { return type >= ChartExportBmp && type <= ChartExportTiff; }

// Writes the poster as type into path: 8 enhanced metafile, 9 placeable
// Windows metafile, 10-14 a picture of width x height. Asks nothing; false
// (the target as it was) when the size is refused or anything fails.
bool WriteChartFile(const std::string& path, int type, const DisplayList& poster, int width, int height);

// The export of the poster after the save menu's item of that type (8-14):
// the size first for a picture item, then the graphics dialog in the output
// folder with the title as the file's name until a new file or Yes to
// "OverwriteFile"; the row chosen there decides the format (a picture row
// after a metafile item asks the size now). Written: the offer to open it.
// True when the file was written; Cancel anywhere writes nothing.
bool ExportChart(int type, const DisplayList& poster, const WideString& title);
