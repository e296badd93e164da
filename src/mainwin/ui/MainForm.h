#pragma once
// The main window. For now only the frame: menus for the language and help,
// the settings and lists at start and at the end, the language at the first
// show, the closing of the splash window, this run's safety file with its
// auto-save, and the progress bar that quiet saves report through.

#include <QMainWindow>

#include <string>

#include "app/ui/MainWindowAccess.h"

class QAction;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTimer;
class TTntTips;
class TPagePrinterView;

class TMainForm : public QMainWindow, public MainWindowAccess {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // MainWindowAccess
    QWidget* Widget() override { return this; }
    bool Ready() const override { return ReadyFlag; }
    void SetProgressBarMaximum(int maximum) override;
    void SetProgressBarPosition(int position) override;
    void SetProgressBarVisible(bool visible) override;
    bool TipsShowOnStartUp() const override;
    void SetTipsShowOnStartUp(bool show) override;

    void FormCreate();
    // Shows the file properties dialog.
    void EigenschaftenClick();
    // A click on a language item.
    void LanguageClick(int index);
    // The options dialog and the tool-bar dialog.
    void Optionen1Click();
    void AnpassenItem2Click();
    // Writes the open family into this run's safety file when it changed since.
    void AutoSaveTimerTimer();
    // Shows the report of the last GEDCOM import.
    void GedcomImportReportClick();

    bool ReadyFlag = false; // set at the end of the first show
    std::string SafetyFileName; // this run's safety file, registered at the first show

    QMenu* Datei = nullptr;
    QAction* GedcomImportReport = nullptr;
    QAction* Eigenschaften = nullptr; // the file properties dialog
    QAction* DateiBeenden = nullptr;
    QMenu* Sprache = nullptr;
    QMenu* Extras = nullptr;
    QAction* Optionen1 = nullptr;
    QAction* AnpassenItem2 = nullptr;
    QMenu* Hilfe = nullptr;
    QAction* MenuItemInhalt = nullptr;
    QAction* TippszurEingabe = nullptr;
    QAction* MenuItem1berWurzelhain = nullptr; // the about window
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QTimer* SplashTimer = nullptr;
    QTimer* AutoSaveTimer = nullptr;
    TTntTips* Tipps = nullptr; // tip of the day
    // The page preview of lists and personal sheets, hidden until one is shown.
    QWidget* PrintPreviewPanel = nullptr;
    TPagePrinterView* PrintPreview = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreatePrintPreview();
    void FormShow();
    void FormClose();
    void SplashTimerTimer();

    bool firstShowDone_ = false;
    bool closed_ = false;
};

extern TMainForm* MainForm;
