#pragma once
// How the frame's forms reach the main window without knowing its class: the
// main window registers itself here while it lives. Everything answers
// "no main window" while none is registered.

#include <string>

class QTimer;
class QWidget;

class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;
    virtual QWidget* Widget() = 0;
    // True once the first show has finished.
    virtual bool Ready() const = 0;
    // The status bar's progress bar, through which quiet saves report.
    virtual void SetProgressBarMaximum(int maximum) = 0;
    virtual void SetProgressBarPosition(int position) = 0;
    virtual void SetProgressBarVisible(bool visible) = 0;
    // The show-at-start switch of its tip-of-the-day component.
    virtual bool TipsShowOnStartUp() const = 0;
    virtual void SetTipsShowOnStartUp(bool show) = 0;
    // The recent files in the File menu, attached (true) or detached.
    virtual void SetRecentFilesShown(bool /*shown*/) {}
    // Shows the main tool bar's plain buttons by the flags text ("1" shown).
    virtual void ApplyToolButtonVisibility(const std::string& /*flags*/) {}
};

// The main window calls this with itself when it is created and with null when it ends.
void RegisterMainWindow(MainWindowAccess* window);
// The registered main window, or null.
MainWindowAccess* MainWindow();
// Its widget, or null.
QWidget* MainWindowWidget();
// A main window exists, is visible and has finished its first show.
bool MainWindowReady();
// The main window's auto-save timer (its child "AutoSaveTimer"), or null.
QTimer* MainWindowAutoSaveTimer();
