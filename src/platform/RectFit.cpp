/*
 * Works out where a picture goes inside a rectangle: the whole rectangle, or the largest centred
 * part that keeps the picture's proportions.
 */
#include "platform/RectFit.h"

#include <algorithm>
#include <cmath>

EdgeRect FittedRect(int left, int top, int right, int bottom, int graphicWidth, int graphicHeight,
                   bool keepProportions) {
    EdgeRect r{left, top, right, bottom};
    if (!keepProportions || graphicWidth <= 0 || graphicHeight <= 0) return r;
    const double w = right - left;
    const double h = bottom - top;
    const double scale = std::min(w / graphicWidth, h / graphicHeight);
    // For example, a 200x100 rectangle and a 50x50 picture give scale 2, hm = trunc(50.5) = 50 and
    // vm = 0.
    const int hm = static_cast<int>(std::trunc((w - graphicWidth * scale) * 0.5 + 0.5));
    const int vm = static_cast<int>(std::trunc((h - graphicHeight * scale) * 0.5 + 0.5));
    return EdgeRect{left + hm, top + vm, right - hm, bottom - vm};
}

void ZeroRect(EdgeRect& rect) { rect = EdgeRect{}; }
