/*
 * Computes window placement coordinates inside a work area and turns empty or "0" texts into null.
 */
#include "app/FrameGeometry.h"

int CenteredCoordinate(bool mainReady, int mainStart, int mainExtent, int workStart, int workExtent, int size) {
    if (!mainReady) return workStart + (workExtent - size) / 2;
    int x = mainStart + mainExtent / 2 - size / 2;
    // Clamped first to the work area's start, then to its end minus size.
    if (x <= workStart) x = workStart;
    const int workEnd = workStart + workExtent;
    return x < workEnd - size ? x : workEnd - size;
}

const char* CStrOrNull(const std::string& text) {
    if (text.empty() || text == "0") return nullptr;
    return text.c_str();
}
