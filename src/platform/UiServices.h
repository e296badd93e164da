#pragma once
// The one seam between the program and its user interface: message boxes,
// notices with their check box, modal dialogs, the progress window, the wait
// cursor, file dialogs, the help browser, the screen and the main window's
// placement and progress bar. Headless code reaches them only through Ui().
// The program's entry installs the windowed implementation once; until
// then, and in headless programs, the defaults of this class answer.
// Tests replace everything at once with one scoped object (ScriptedUi).

#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/ProgressSeam.h"
#include "platform/WideString.h"

class QDialog;

enum : int { NoticeOk = 1, NoticeYesNo = 2 };

// A notice the user may turn off: an OK or Yes/No box with the check box
// "immer anzeigen".
struct NoticeRequest {
    int mode = NoticeOk;      // NoticeOk or NoticeYesNo
    WideString text;
    bool alwaysShow = true;   // the check box's state when the box opens
    bool defaultYes = false;  // Yes instead of No is the default button
};

struct NoticeAnswer {
    int result = 0;           // 1 OK, 6 Yes, 7 No, 2 close box; 0 when not shown
    bool alwaysShow = true;   // the check box's state when the box closed
};

// Size of the primary screen in pixels.
struct ScreenSize {
    int width = 1024;
    int height = 768;
};

// The main window's placement as the window system keeps it: show command
// (1 normal, 2 minimised, 3 maximised) and the normal rectangle's edges.
struct MainWindowPlacement {
    int showCommand = 1;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// An open or save dialog. The filter is "Description|*.ext;*.ext2|..." and
// filterRow counts its rows from 1; path names the file (or folder) shown first.
struct FileDialogRequest {
    WideString title;
    std::string path;
    WideString filter;
    int filterRow = 1;
};

struct FileDialogResult {
    bool accepted = false;    // false: the user cancelled; path and row as asked
    std::string path;
    int filterRow = 1;
};

class UiServices {
public:
    UiServices() = default;
    virtual ~UiServices() = default;
    UiServices(const UiServices&) = delete;
    UiServices& operator=(const UiServices&) = delete;

    // Returns the pressed button (1 OK, 2 Cancel, 6 Yes, 7 No). Default: the
    // text on standard error and the box's default button.
    virtual int MessageBox(const MessageBoxRequest& request);
    // Default: a plain box through MessageBox of the installed services; the
    // check box keeps its state.
    virtual NoticeAnswer Notice(const NoticeRequest& request);
    // Runs the dialog modally and returns its result. Default: 0 (rejected),
    // as there is no window system to show it.
    virtual int RunModal(QDialog& dialog);
    // The progress window; null (the default): nothing shows progress.
    virtual ProgressSink* Progress();
    // Hourglass on (true) and off (false); calls nest. Default: nothing.
    virtual void SetWaitCursor(bool busy);
    // Default: cancelled.
    virtual FileDialogResult OpenFileDialog(const FileDialogRequest& request);
    virtual FileDialogResult SaveFileDialog(const FileDialogRequest& request);
    // An open dialog where several files may be chosen: the chosen files in
    // order, none when cancelled. Default: the one file of OpenFileDialog.
    virtual std::vector<std::string> OpenFilesDialog(const FileDialogRequest& request);
    // Opens an address (a help page) in the desktop's browser. Default: nothing.
    virtual void OpenHelp(const std::string& url);
    // The folder dialog: the chosen folder, empty when cancelled. It starts in
    // initialFolder when that exists. Default: cancelled.
    virtual std::string BrowseForFolder(const WideString& title, const std::string& initialFolder);
    // Opens a file in the desktop's default program for it; false when that
    // failed. Default: false.
    virtual bool OpenDocument(const std::string& path);
    // Default: 1024 x 768.
    virtual ScreenSize PrimaryScreenSize();
    // False when there is no main window to ask (the default).
    virtual bool GetMainWindowPlacement(MainWindowPlacement& placement);
    // The main window's own progress bar, which quiet saves use. Default: nothing.
    virtual void MainProgressBarSetMaximum(int maximum);
    virtual void MainProgressBarSetPosition(int position);
    virtual void MainProgressBarSetVisible(bool visible);
    // The current printer's orientation (0 portrait, 1 landscape) and the
    // tip-of-the-day window's "show at start" switch; plain storage by default.
    virtual int PrinterOrientation();
    virtual void SetPrinterOrientation(int orientation);
    virtual bool TipsShowOnStartUp();
    virtual void SetTipsShowOnStartUp(bool show);
    // Whether a Shift key (left or right) is held down now. Default: false.
    virtual bool ShiftHeld() { return false; }

private:
    int printerOrientation_ = 0;
    bool tipsShowOnStartUp_ = true;
};

// Services that ask nothing: message boxes and notices go to standard error
// with their default answer, dialogs are not shown; what asks nothing (the
// main window's placement and progress bar, the wait cursor, the screen) is
// passed on to the services given. For a close nobody can answer a box for
// (a termination signal).
class QuietUiServices : public UiServices {
public:
    explicit QuietUiServices(UiServices& passOn) : passOn_(passOn) {}

    ProgressSink* Progress() override;
    void SetWaitCursor(bool busy) override;
    ScreenSize PrimaryScreenSize() override;
    bool GetMainWindowPlacement(MainWindowPlacement& placement) override;
    void MainProgressBarSetMaximum(int maximum) override;
    void MainProgressBarSetPosition(int position) override;
    void MainProgressBarSetVisible(bool visible) override;
    int PrinterOrientation() override;
    void SetPrinterOrientation(int orientation) override;
    bool TipsShowOnStartUp() override;
    void SetTipsShowOnStartUp(bool show) override;

private:
    UiServices& passOn_;
};

// The installed services; the headless defaults until something is installed.
UiServices& Ui();
// True while the headless defaults answer.
bool HeadlessUiInstalled();

// Installs services for its lifetime and then puts back what was installed
// before. The program's start code holds one around its run; tests hold one
// (ScriptedUi) around each test.
class ScopedUiServices {
public:
    explicit ScopedUiServices(UiServices& services);
    ~ScopedUiServices();
    ScopedUiServices(const ScopedUiServices&) = delete;
    ScopedUiServices& operator=(const ScopedUiServices&) = delete;

private:
    UiServices* previous_;
};

// Hourglass through the installed services.
void SetWaitCursor(bool busy);

// The hourglass for the lifetime of the object.
class ScopedWaitCursor {
public:
    ScopedWaitCursor() { SetWaitCursor(true); }
    ~ScopedWaitCursor() { SetWaitCursor(false); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};
