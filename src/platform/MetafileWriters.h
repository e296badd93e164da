#pragma once
// Display lists saved as Windows metafiles for other programs.
//
// EMF: device pixels of the reference device as logical units; the header's
// bounds in pixels, its frame in 0.01 mm from the list's resolution, the
// reference device's page as device size. Text as EXTTEXTOUTW in UTF-16 with
// the advances of the metrics handed in and the stored (Windows) font names,
// which the reading programs know.
//
// Placeable WMF: 16-bit coordinates, so the list is scaled until its longer
// side fits and the header's units per inch say the scale; the poster's size
// in inches stays. Each text run goes out in the first Windows code page of
// 1252, 1250, 1251, 1253, 1254, 1257 that holds it, with that font charset;
// a run no one of them holds whole is split, and "?" stands only for a letter
// none holds.
//
// Pictures are 24-bit DIBs stretched into their rectangle; one with
// transparent pixels (alpha below one half, the frames' magenta once keyed out)
// goes as a mask blit (SRCAND) followed by the picture blit (SRCPAINT).
//
// Both write to a stream and seek back to finish their header (a file, not a
// pipe); false when writing failed.

#include <cstdio>
#include <string>

#include "platform/DisplayList.h"
#include "platform/Printer.h"

struct EmfReference {
    // The reference device's page in its pixels (the printer's physical page);
    // 0 takes the list's own size.
    int deviceWidth = 0;
    int deviceHeight = 0;
};

bool WriteEmfStream(std::FILE* out, const DisplayList& list, const TextMetrics& metrics,
                    const EmfReference& reference = {});
bool WriteWmfStream(std::FILE* out, const DisplayList& list, const TextMetrics& metrics);

// Units per inch of the placeable WMF of the list (below 1 when the list is
// too large for 16-bit coordinates at any scale), and whether that scale still
// holds the list: it fits and no text shrinks below one unit. A list it does
// not hold is not written.
int WmfUnitsPerInch(const DisplayList& list);
bool WmfCanHold(const DisplayList& list);

// The same through a temporary file that replaces path only on success.
bool WriteEmfFile(const std::string& path, const DisplayList& list, const TextMetrics& metrics,
                  const EmfReference& reference = {});
bool WriteWmfFile(const std::string& path, const DisplayList& list, const TextMetrics& metrics);

namespace metafiledetail {

// The code pages a WMF text may use, in the order they are tried, and the
// font charset of each.
inline constexpr int WmfCodePages[] = {1252, 1250, 1251, 1253, 1254, 1257};
int CharsetOfCodePage(int codePage);

// One piece of a text run in one code page: characters [begin, end) of the run.
struct CodePageRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    int codePage = 1252;
    std::string bytes; // one byte per character, "?" for a letter no code page holds
};
std::vector<CodePageRun> SplitByCodePage(WideStringView text);

// Advances of each character in device pixels: differences of the rounded
// widths of the growing prefixes, so they add up to the run's width.
std::vector<int> CharacterAdvances(const TextMetrics& metrics, const TFont& font, WideStringView text);

} // namespace metafiledetail
