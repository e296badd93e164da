#pragma once
// Rectangles by their edges and the fitting of a picture into one.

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
