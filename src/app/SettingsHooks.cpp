#include "app/SettingsHooks.h"

#include <utility>

namespace {

int g_printerOrientation = 0;
bool g_tipsShowOnStartUp = true;

std::function<int()> g_getOrientation;
std::function<void(int)> g_setOrientation;
std::function<bool()> g_getTips;
std::function<void(bool)> g_setTips;
std::function<ScreenSize()> g_screenSize;
std::function<bool(MainWindowPlacement&)> g_placement;
std::function<void(bool)> g_waitCursor;

} // namespace

void SetPrinterOrientationHooks(std::function<int()> get, std::function<void(int)> set) {
    g_getOrientation = std::move(get);
    g_setOrientation = std::move(set);
}

int GetPrinterOrientation() { return g_getOrientation ? g_getOrientation() : g_printerOrientation; }

void SetPrinterOrientation(int orientation) {
    if (g_setOrientation)
        g_setOrientation(orientation);
    else
        g_printerOrientation = orientation;
}

void SetTipsShowOnStartUpHooks(std::function<bool()> get, std::function<void(bool)> set) {
    g_getTips = std::move(get);
    g_setTips = std::move(set);
}

bool GetTipsShowOnStartUp() { return g_getTips ? g_getTips() : g_tipsShowOnStartUp; }

void SetTipsShowOnStartUp(bool show) {
    if (g_setTips)
        g_setTips(show);
    else
        g_tipsShowOnStartUp = show;
}

void SetPrimaryScreenSizeHook(std::function<ScreenSize()> hook) { g_screenSize = std::move(hook); }

ScreenSize GetPrimaryScreenSize() { return g_screenSize ? g_screenSize() : ScreenSize{}; }

void SetMainWindowPlacementHook(std::function<bool(MainWindowPlacement&)> hook) { g_placement = std::move(hook); }

bool GetMainWindowPlacement(MainWindowPlacement& placement) { return g_placement && g_placement(placement); }

void SetSettingsWaitCursorHook(std::function<void(bool busy)> hook) { g_waitCursor = std::move(hook); }

SettingsWaitCursor::SettingsWaitCursor() {
    if (g_waitCursor)
        g_waitCursor(true);
}

SettingsWaitCursor::~SettingsWaitCursor() {
    if (g_waitCursor)
        g_waitCursor(false);
}
