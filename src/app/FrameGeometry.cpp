#include "app/FrameGeometry.h"

#include <algorithm>
#include <cmath>

int CenteredCoordinate(bool mainReady, int mainStart, int mainExtent, int workStart, int workExtent, int size) {
    if (!mainReady) return workStart + (workExtent - size) / 2;
    int x = mainStart + mainExtent / 2 - size / 2;
    if (x <= workStart) x = workStart;
    const int workEnd = workStart + workExtent;
    return x < workEnd - size ? x : workEnd - size;
}

EdgeRect FittedRect(int left, int top, int right, int bottom, int graphicWidth, int graphicHeight,
                   bool keepProportions) {
    EdgeRect r{left, top, right, bottom};
    if (!keepProportions || graphicWidth <= 0 || graphicHeight <= 0) return r;
    const double w = right - left;
    const double h = bottom - top;
    const double scale = std::min(w / graphicWidth, h / graphicHeight);
    const int hm = static_cast<int>(std::trunc((w - graphicWidth * scale) * 0.5 + 0.5));
    const int vm = static_cast<int>(std::trunc((h - graphicHeight * scale) * 0.5 + 0.5));
    return EdgeRect{left + hm, top + vm, right - hm, bottom - vm};
}

const char* CStrOrNull(const std::string& text) {
    if (text.empty() || text == "0") return nullptr;
    return text.c_str();
}

void ZeroRect(EdgeRect& rect) { rect = EdgeRect{}; }
