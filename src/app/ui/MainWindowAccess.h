#pragma once
// How the frame's forms reach the main window without knowing its class. The
// program's entry installs the main window's adapter; the defaults answer
// "no main window", as does the adapter while the window does not exist.

#include <string>

#include "platform/Seam.h"

class QTimer;
class QWidget;

class MainWindowAccess {
public:
    MainWindowAccess() = default;
    virtual ~MainWindowAccess() = default;
    MainWindowAccess(const MainWindowAccess&) = delete;
    MainWindowAccess& operator=(const MainWindowAccess&) = delete;

    // The main window; null (the default) while there is none.
    virtual QWidget* Widget() { return nullptr; }
    // True once the first show has finished.
    virtual bool Ready() const { return false; }
    // The status bar's progress bar, through which quiet saves report.
    virtual void SetProgressBarMaximum(int /*maximum*/) {}
    virtual void SetProgressBarPosition(int /*position*/) {}
    virtual void SetProgressBarVisible(bool /*visible*/) {}
    // The show-at-start switch of its tip-of-the-day component.
    virtual bool TipsShowOnStartUp() const { return true; }
    virtual void SetTipsShowOnStartUp(bool /*show*/) {}
    // The recent files in the File menu, attached (true) or detached.
    virtual void SetRecentFilesShown(bool /*shown*/) {}
    // Shows the main tool bar's plain buttons by the flags text ("1" shown).
    virtual void ApplyToolButtonVisibility(const std::string& /*flags*/) {}
};

// The installed access while it has a main window, or null.
MainWindowAccess* MainWindow();

// Installs an access for its lifetime, then puts back what was installed before.
using ScopedMainWindowAccess = Seam<MainWindowAccess>::Scoped;
// Its widget, or null.
QWidget* MainWindowWidget();
// A main window exists, is visible and has finished its first show.
bool MainWindowReady();
// The main window's auto-save timer (its child "AutoSaveTimer"), or null.
QTimer* MainWindowAutoSaveTimer();
