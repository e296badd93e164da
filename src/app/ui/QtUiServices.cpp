/*
 * Implements UiServices by handing each request to Qt or to the program's own forms and helpers.
 * File dialogs get the main window as owner; folder browsing prefers a modal dialog that is open.
 * Main-window features go through MainWindow() and are skipped, or fall back to the base class,
 * when no main window exists. Progress() hands out the global ProgressForm, so it returns null
 * while that form does not exist.
 */
#include "app/ui/QtUiServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QUrl>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/ui/MainWindowAccess.h"
#include "app/ui/MessageBoxUi.h"
#include "app/ui/ProgressForm.h"
#include "platform/Printer.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/WaitCursor.h"

int QtUiServices::MessageBox(const MessageBoxRequest& request) { return ShowQtMessageBox(request); }

NoticeAnswer QtUiServices::Notice(const NoticeRequest& request) { return ShowMsgBoxFormNotice(request); }

// exec() blocks in a local event loop and returns the dialog's result code, such as 1 from
// done(1).
int QtUiServices::RunModal(QDialog& dialog) { return dialog.exec(); }

ProgressSink* QtUiServices::Progress() { return ProgressForm; }

void QtUiServices::SetWaitCursor(bool busy) { SetApplicationWaitCursor(busy); }

FileDialogResult QtUiServices::OpenFileDialog(const FileDialogRequest& request) {
    return RunFileDialog(request, false, MainWindowWidget());
}

std::vector<std::string> QtUiServices::OpenFilesDialog(const FileDialogRequest& request) {
    return RunOpenFilesDialog(request, MainWindowWidget());
}

FileDialogResult QtUiServices::SaveFileDialog(const FileDialogRequest& request) {
    return RunFileDialog(request, true, MainWindowWidget());
}

void QtUiServices::OpenHelp(const std::string& url) { OpenUrlInBrowser(url); }

std::string QtUiServices::BrowseForFolder(const WideString& title, const std::string& initialFolder) {
    // An open modal dialog becomes the owner so the chooser stacks above it rather than behind it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = MainWindowWidget();
    // A start folder that does not exist gives an empty start, and Qt picks its own.
    const QString start = QDir(QString::fromStdString(initialFolder)).exists() && !initialFolder.empty()
                              ? QString::fromStdString(initialFolder)
                              : QString();
    // Cancel gives an empty string; the chosen path comes back as UTF-8.
    return QFileDialog::getExistingDirectory(owner, QString::fromStdU16String(title), start).toStdString();
}

bool QtUiServices::OpenDocument(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

ScreenSize QtUiServices::PrimaryScreenSize() {
    ScreenSize size;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        size.width = s->size().width();
        size.height = s->size().height();
    }
    return size;
}

bool QtUiServices::GetMainWindowPlacement(MainWindowPlacement& placement) {
    QWidget* main = MainWindowWidget();
    if (!main) return false;
    // normalGeometry is the restored rectangle of a maximised or minimised window; geometry()
    // stands in when it is not valid.
    const QRect r = main->normalGeometry().isValid() ? main->normalGeometry() : main->geometry();
    // Maximised is tested first, so 3 wins over 2; any other state gives 1.
    placement.showCommand = main->isMaximized() ? 3 : main->isMinimized() ? 2 : 1;
    placement.left = r.left();
    placement.top = r.top();
    // Right and bottom are one past the last pixel: left 10 and width 800 give 810, where
    // QRect::right() would give 809.
    placement.right = r.left() + r.width();
    placement.bottom = r.top() + r.height();
    return true;
}

void QtUiServices::MainProgressBarSetMaximum(int maximum) {
    if (MainWindowAccess* main = MainWindow()) main->SetProgressBarMaximum(maximum);
}

void QtUiServices::MainProgressBarSetPosition(int position) {
    if (MainWindowAccess* main = MainWindow()) main->SetProgressBarPosition(position);
}

void QtUiServices::MainProgressBarSetVisible(bool visible) {
    if (MainWindowAccess* main = MainWindow()) main->SetProgressBarVisible(visible);
}

bool QtUiServices::ShiftHeld() {
    // Reads the keyboard's state now, not the state stored with the last event.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool QtUiServices::TipsShowOnStartUp() {
    if (MainWindowAccess* main = MainWindow()) return main->TipsShowOnStartUp();
    return UiServices::TipsShowOnStartUp();
}

void QtUiServices::SetTipsShowOnStartUp(bool show) {
    if (MainWindowAccess* main = MainWindow()) main->SetTipsShowOnStartUp(show);
    else UiServices::SetTipsShowOnStartUp(show);
}

int QtUiServices::PrinterOrientation() { return static_cast<int>(Printer().Orientation()); }

void QtUiServices::SetPrinterOrientation(int orientation) {
    // Orientation 1 means landscape and any other value portrait; with no printers the call is
    // skipped.
    if (Printer().PrinterCount() > 0) Printer().SetOrientation(orientation == 1 ? poLandscape : poPortrait);
}
