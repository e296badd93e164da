#pragma once
// The program's UI services: real message boxes, the notice form, exec() for
// modal dialogs, the progress window, the application's wait cursor, Qt's
// file dialogs, the desktop's browser, the primary screen, the main
// window's placement, progress bar and tips switch (through MainWindowAccess)
// and the global printer's orientation. The program's entry installs one for its
// run, once the application exists.

#include "platform/UiServices.h"

class QtUiServices : public UiServices {
public:
    int MessageBox(const MessageBoxRequest& request) override;
    NoticeAnswer Notice(const NoticeRequest& request) override;
    int RunModal(QDialog& dialog) override;
    ProgressSink* Progress() override;
    void SetWaitCursor(bool busy) override;
    FileDialogResult OpenFileDialog(const FileDialogRequest& request) override;
    std::vector<std::string> OpenFilesDialog(const FileDialogRequest& request) override;
    FileDialogResult SaveFileDialog(const FileDialogRequest& request) override;
    void OpenHelp(const std::string& url) override;
    std::string BrowseForFolder(const WideString& title, const std::string& initialFolder) override;
    bool OpenDocument(const std::string& path) override;
    ScreenSize PrimaryScreenSize() override;
    bool GetMainWindowPlacement(MainWindowPlacement& placement) override;
    void MainProgressBarSetMaximum(int maximum) override;
    void MainProgressBarSetPosition(int position) override;
    void MainProgressBarSetVisible(bool visible) override;
    // The main window's tip-of-the-day component; plain storage without a main window.
    bool TipsShowOnStartUp() override;
    void SetTipsShowOnStartUp(bool show) override;
    // The global printer's orientation; setting it does nothing without a printer.
    int PrinterOrientation() override;
    bool ShiftHeld() override;
    void SetPrinterOrientation(int orientation) override;
};
