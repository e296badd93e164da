/*
 * Holds the process-wide services slot and the headless defaults behind it. Ui() returns whatever
 * ScopedUiServices last installed, else one function-local UiServices whose members ask nobody:
 * MessageBox writes its text to standard error, file dialogs report cancelled, window queries
 * report nothing, and only the printer orientation and the tips switch keep state. QuietUiServices
 * keeps the base class's asking members (message boxes, notices, dialogs) and forwards every
 * member that asks nothing to the services it wraps.
 */
#include "platform/UiServices.h"

#include <cstdio>

namespace {

// Built on first use and kept until the program ends, so Ui() always has an object to return.
UiServices& HeadlessUi() {
    static UiServices headless;
    return headless;
}

// Null until a ScopedUiServices sets it; Ui() and HeadlessUiInstalled() read it.
UiServices*& Installed() {
    static UiServices* installed = nullptr;
    return installed;
}

} // namespace

int UiServices::MessageBox(const MessageBoxRequest& request) {
    std::fprintf(stderr, "%s\n", WideToUtf8(request.text).c_str());
    return DefaultButtonFor(request.flags);
}

NoticeAnswer UiServices::Notice(const NoticeRequest& request) {
    // Yes/No gets the question icon and, unless defaultYes is set, the second button (No) as
    // default; OK gets the asterisk icon. The check box state comes back exactly as it went in.
    const unsigned flags = request.mode == NoticeYesNo
                               ? MB_YESNO | MB_ICONQUESTION | (request.defaultYes ? 0u : unsigned(MB_DEFBUTTON2))
                               : MB_OK | MB_ICONASTERISK;
    return NoticeAnswer{ShowMessageBox(request.text, flags), request.alwaysShow};
}

int UiServices::RunModal(QDialog&) { return 0; }
ProgressSink* UiServices::Progress() { return nullptr; }
void UiServices::SetWaitCursor(bool) {}

std::vector<std::string> UiServices::OpenFilesDialog(const FileDialogRequest& request) {
    // Goes through the virtual OpenFileDialog, so a subclass that overrides only that member also
    // serves multi-file requests.
    const FileDialogResult one = OpenFileDialog(request);
    if (!one.accepted) return {};
    return {one.path};
}

FileDialogResult UiServices::OpenFileDialog(const FileDialogRequest& request) {
    // Cancelled, handing back the request's path and filter row unchanged.
    return FileDialogResult{false, request.path, request.filterRow};
}

FileDialogResult UiServices::SaveFileDialog(const FileDialogRequest& request) {
    return FileDialogResult{false, request.path, request.filterRow};
}

void UiServices::OpenHelp(const std::string&) {}
std::string UiServices::BrowseForFolder(const WideString&, const std::string&) { return std::string(); }
bool UiServices::OpenDocument(const std::string&) { return false; }
ScreenSize UiServices::PrimaryScreenSize() { return ScreenSize{}; }
bool UiServices::GetMainWindowPlacement(MainWindowPlacement&) { return false; }
void UiServices::MainProgressBarSetMaximum(int) {}
void UiServices::MainProgressBarSetPosition(int) {}
void UiServices::MainProgressBarSetVisible(bool) {}
int UiServices::PrinterOrientation() { return printerOrientation_; }
void UiServices::SetPrinterOrientation(int orientation) { printerOrientation_ = orientation; }
bool UiServices::TipsShowOnStartUp() { return tipsShowOnStartUp_; }
void UiServices::SetTipsShowOnStartUp(bool show) { tipsShowOnStartUp_ = show; }

ProgressSink* QuietUiServices::Progress() { return passOn_.Progress(); }
void QuietUiServices::SetWaitCursor(bool busy) { passOn_.SetWaitCursor(busy); }
ScreenSize QuietUiServices::PrimaryScreenSize() { return passOn_.PrimaryScreenSize(); }
bool QuietUiServices::GetMainWindowPlacement(MainWindowPlacement& placement) {
    return passOn_.GetMainWindowPlacement(placement);
}
void QuietUiServices::MainProgressBarSetMaximum(int maximum) { passOn_.MainProgressBarSetMaximum(maximum); }
void QuietUiServices::MainProgressBarSetPosition(int position) { passOn_.MainProgressBarSetPosition(position); }
void QuietUiServices::MainProgressBarSetVisible(bool visible) { passOn_.MainProgressBarSetVisible(visible); }
int QuietUiServices::PrinterOrientation() { return passOn_.PrinterOrientation(); }
void QuietUiServices::SetPrinterOrientation(int orientation) { passOn_.SetPrinterOrientation(orientation); }
bool QuietUiServices::TipsShowOnStartUp() { return passOn_.TipsShowOnStartUp(); }
void QuietUiServices::SetTipsShowOnStartUp(bool show) { passOn_.SetTipsShowOnStartUp(show); }

UiServices& Ui() { return Installed() ? *Installed() : HeadlessUi(); }

bool HeadlessUiInstalled() { return Installed() == nullptr; }

// Scopes must end in reverse order of creation: ending an outer scope first would leave the slot
// pointing at services another scope already replaced.
ScopedUiServices::ScopedUiServices(UiServices& services) : previous_(Installed()) { Installed() = &services; }

ScopedUiServices::~ScopedUiServices() { Installed() = previous_; }

void SetWaitCursor(bool busy) { Ui().SetWaitCursor(busy); }
