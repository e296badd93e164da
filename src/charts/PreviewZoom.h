#pragma once
// The arithmetic of both previews' zoom boxes and of the chart preview: a
// typed zoom, the two fits, the poster's size on screen and panning.
//
// - Zooms are held to MinZoomPercent..MaxZoomPercent wherever they are set
//   (typed, fitted or chosen); the whole-poster fit stays at least 5 %.
// - The poster is recorded at its display list's resolution (the printer's)
//   and shown at the screen's, so 100 % is the real size on screen whatever
//   the printer's dpi. Sizes on screen stay within Qt's widget size limit.
// - A poster or box of size 0 never divides: the fits then keep the zoom
//   they are given.

#include <optional>

#include "platform/WideString.h"

inline constexpr int MinZoomPercent = 1;
inline constexpr int MaxZoomPercent = 800;
inline constexpr int MinWholePosterZoom = 5;
// Qt's largest widget side.
inline constexpr long long MaxViewSide = 16777215;

int ClampZoom(long long percent);

// What Enter in a zoom box does with its text.
struct TypedZoom {
    std::optional<int> zoom; // empty: not an integer, nothing changes
    WideString boxText;      // the box's text afterwards
};
// A final "%" is taken off; the rest must be an integer (blanks around it
// allowed), held to 1..800; the box then shows the zoom with "%". A text that
// is no integer stays in the box without its final "%".
TypedZoom ReadTypedZoom(WideStringView text);
// "35%" -> 35 (a list entry's leading digits), held to 1..800.
int ListEntryZoom(WideStringView entry);
// The zoom followed by "%".
WideString ZoomText(int percent);

// A poster side in device pixels of listDpi on a screen of screenDpi at the zoom;
// at least 0 and at most MaxViewSide.
int PosterSideOnScreen(long long side, int listDpi, int screenDpi, int zoomPercent);

struct PosterOnScreen {
    long long width = 0, height = 0; // device pixels of the display list
    int dpiX = 300, dpiY = 300;      // the display list's resolution
    int screenDpiX = 96, screenDpiY = 96;
};
// The whole poster inside a box of that client size less 4 bevels; at least 5 %.
int WholePosterZoom(const PosterOnScreen& poster, int boxWidth, int boxHeight, int bevel, int current);
// The poster's width inside the box's width less 30 pixels; at least 1 %.
int WindowWidthZoom(const PosterOnScreen& poster, int boxWidth, int current);

// One axis of panning: the new scroll position after the mouse moved from
// last to now, grabbed at grab (paint-box coordinates). Moving toward the
// start scrolls only while the content's end lies beyond the box
// (position + content + 25 > box); moving toward the end only while the
// position is above 0. The result stays within 0..maximum.
int PanPosition(int position, int maximum, int content, int box, int grab, int last, int now);

// The chart preview's zoom in percent; 100 at start, not kept in the settings.
extern int ChartZoomPercent;
