#pragma once
// Where loading and saving the settings reaches into the windowed part of the
// program: the printer, the tip-of-the-day window, the screen, the main window's
// placement and the wait cursor. The forms library installs the real ones;
// until then plain storage and fixed answers stand in, so the settings work
// headless and in tests.

#include <functional>

// Orientation of the current printer: 0 portrait, 1 landscape. The installed
// setter does nothing when no printer is installed; LoadSettings swallows any
// error it raises.
void SetPrinterOrientationHooks(std::function<int()> get, std::function<void(int)> set);
int GetPrinterOrientation();
void SetPrinterOrientation(int orientation);

// The tip-of-the-day window's "show at start" switch (settings key "Tipps").
void SetTipsShowOnStartUpHooks(std::function<bool()> get, std::function<void(bool)> set);
bool GetTipsShowOnStartUp();
void SetTipsShowOnStartUp(bool show);

// Size of the primary screen in pixels; 1024 x 768 until a hook is installed.
struct ScreenSize {
    int width = 1024;
    int height = 768;
};
void SetPrimaryScreenSizeHook(std::function<ScreenSize()> hook);
ScreenSize GetPrimaryScreenSize();

// The main window's placement as the window system keeps it: show command
// (1 normal, 2 minimised, 3 maximised) and the normal rectangle's edges.
struct MainWindowPlacement {
    int showCommand = 1;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// The hook returns false when there is no window to ask; so does the default.
void SetMainWindowPlacementHook(std::function<bool(MainWindowPlacement&)> hook);
bool GetMainWindowPlacement(MainWindowPlacement& placement);

// Hourglass while the settings are read or written (called with true, then false).
void SetSettingsWaitCursorHook(std::function<void(bool busy)> hook);

class SettingsWaitCursor {
public:
    SettingsWaitCursor();
    ~SettingsWaitCursor();
    SettingsWaitCursor(const SettingsWaitCursor&) = delete;
    SettingsWaitCursor& operator=(const SettingsWaitCursor&) = delete;
};
