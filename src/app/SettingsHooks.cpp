#include "app/SettingsHooks.h"

#include <utility>

namespace {

// A value the windowed part takes over with a getter and a setter; plain storage until then.
template <class T>
struct HookedValue {
    T stored;
    std::function<T()> get;
    std::function<void(T)> set;

    void Install(std::function<T()> g, std::function<void(T)> s) {
        get = std::move(g);
        set = std::move(s);
    }
    T Get() const { return get ? get() : stored; }
    void Set(T value) {
        if (set)
            set(value);
        else
            stored = value;
    }
};

HookedValue<int> g_printerOrientation{0, {}, {}};
HookedValue<bool> g_tipsShowOnStartUp{true, {}, {}};
std::function<ScreenSize()> g_screenSize;
std::function<bool(MainWindowPlacement&)> g_placement;
std::function<void(bool)> g_waitCursor;

} // namespace

void SetPrinterOrientationHooks(std::function<int()> get, std::function<void(int)> set) {
    g_printerOrientation.Install(std::move(get), std::move(set));
}
int GetPrinterOrientation() { return g_printerOrientation.Get(); }
void SetPrinterOrientation(int orientation) { g_printerOrientation.Set(orientation); }

void SetTipsShowOnStartUpHooks(std::function<bool()> get, std::function<void(bool)> set) {
    g_tipsShowOnStartUp.Install(std::move(get), std::move(set));
}
bool GetTipsShowOnStartUp() { return g_tipsShowOnStartUp.Get(); }
void SetTipsShowOnStartUp(bool show) { g_tipsShowOnStartUp.Set(show); }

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
