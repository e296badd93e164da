#pragma once
// Where loading and saving the settings reaches into the windowed part of the
// program: the printer, the tip-of-the-day window, the screen, the main window's
// placement and the wait cursor. All go through the installed UI services
// (platform/UiServices.h), whose headless defaults keep the settings working
// headless and in tests.

#include "platform/UiServices.h"

// Orientation of the current printer: 0 portrait, 1 landscape. The windowed
// setter does nothing when no printer is installed; LoadSettings swallows any
// error it raises.
int GetPrinterOrientation();
void SetPrinterOrientation(int orientation);

// The tip-of-the-day window's "show at start" switch (settings key "Tipps").
bool GetTipsShowOnStartUp();
void SetTipsShowOnStartUp(bool show);

// Size of the primary screen in pixels; 1024 x 768 without a window system.
ScreenSize GetPrimaryScreenSize();

// False when there is no window to ask.
bool GetMainWindowPlacement(MainWindowPlacement& placement);

// Hourglass while the settings are read or written.
class SettingsWaitCursor {
public:
    SettingsWaitCursor() { SetWaitCursor(true); }
    ~SettingsWaitCursor() { SetWaitCursor(false); }
    SettingsWaitCursor(const SettingsWaitCursor&) = delete;
    SettingsWaitCursor& operator=(const SettingsWaitCursor&) = delete;
};
