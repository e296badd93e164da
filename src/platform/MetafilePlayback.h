#pragma once
// Metafiles drawn as pictures: an enhanced metafile (EMF) or a placeable
// Windows metafile (WMF) played into a display list, which is then drawn
// into any box of another list, scaled like a picture.
//
// Played: lines and shapes (lines, rectangles, rounded rectangles, ellipses,
// pies, polygons, polylines), pens, brushes, fonts and text (Unicode and code
// page), the window and viewport mapping, saved device contexts, and bitmaps
// (1, 4, 8, 24 and 32 bits, run-length coded 8 and 4 bits); a mask blit
// (SRCAND) followed by its picture (SRCPAINT) becomes one picture with
// transparent pixels, as our writers put keyed pictures. Other records are
// passed over.
//
// A metafile is outside input: every record is bounds-checked against the
// bytes and its own size, a bitmap's declared size against the bits it holds,
// the number of records, objects, points and bitmap pixels is limited, all
// arithmetic on the file's numbers is wide enough for them, and nothing
// recurses.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/DisplayList.h"

enum class MetafileFormat { None, Emf, Wmf };

// What the first bytes say: an EMF header record or the placeable WMF key.
MetafileFormat DetectMetafile(std::span<const std::uint8_t> bytes);

struct PlayedMetafile {
    bool ok = false;
    std::string error;
    // The drawing in the metafile's own device units, its picture at (0, 0);
    // the list's size is the picture's and its resolution the metafile's.
    DisplayList list;
    // The picture's size in pixels of 96 per inch, as a picture class reports a metafile's size.
    int width96 = 0;
    int height96 = 0;
};

inline constexpr std::size_t MaxMetafileRecords = 2'000'000;
inline constexpr std::size_t MaxMetafilePixels = 50'000'000; // of all its bitmaps together

// Whether the file starts as a metafile (its first bytes only are read).
bool IsMetafileFile(const std::string& path);

PlayedMetafile PlayMetafile(std::span<const std::uint8_t> bytes);
PlayedMetafile PlayMetafileFile(const std::string& path);

// Operations one drawing of a metafile adds to a list: a chart draws a frame
// style at every frame, so the work is this many times the frames at most.
inline constexpr std::size_t MaxDrawnMetafileOps = 2'000;
// Points of polygons and polylines one drawing adds: a single record may hold
// a million, which every frame would draw again.
inline constexpr std::size_t MaxDrawnMetafilePoints = 20'000;

// Draws source into the box of target, each coordinate scaled from the
// source's size to the box's; the first MaxDrawnMetafileOps operations only,
// and of their polygons and polylines the first MaxDrawnMetafilePoints points
// (a shape cut short keeps its first points; one left without two is passed over).
// Source's pictures are kept in target once per kept (pass the same vector for
// every draw into one target, empty at first), each no larger than it is
// drawn in this first box.
void DrawListInto(DisplayList& target, const DisplayList& source, int left, int top, int right, int bottom,
                  std::vector<std::size_t>& kept);

// Reduces list's pictures to the size each is drawn at when the list is drawn
// into a box of width x height: a played picture kept for a run costs what it shows.
void ReduceMetafilePictures(DisplayList& list, int width, int height);

// The colour a playing would show at the picture's centre: the brush of the
// last filled shape there, else white (the paper).
TColor MetafileCentreColour(const DisplayList& played);
