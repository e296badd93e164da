#pragma once
// Arithmetic of window placement and picture fitting, apart from any window.

#include <string>

// Left (or top) edge for a window of the given size: centred over the main
// window once it has finished its first show (mainReady), kept inside the work
// area; centred on the work area before that.
int CenteredCoordinate(bool mainReady, int mainStart, int mainExtent, int workStart, int workExtent, int size);

// A rectangle by its four edges (right and bottom exclusive).
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The target rectangle of a picture of graphicWidth x graphicHeight drawn into
// the rectangle: the whole rectangle, or, keeping the proportions, the largest
// centred part of it.
EdgeRect FittedRect(int left, int top, int right, int bottom, int graphicWidth, int graphicHeight,
                   bool keepProportions);

// The rectangle with all four coordinates 0.
void ZeroRect(EdgeRect& rect);

// Null for an empty text and for "0"; otherwise the text's characters, valid while text lives.
const char* CStrOrNull(const std::string& text);
