#pragma once
// The main window: menus, tool bars and status bar, the start (safety file,
// start file, timers) and the end (close question, clean-up), dropped files,
// and the page printer's preview panel. The file road and the other commands
// live headless in mainwin/ (MainCommands.h, StartUp.h, MenuState.h); this
// class binds them to widgets.

#include <QHash>
#include <QSet>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MenuCommand.h"
#include "mainwin/MainView.h"
#include "platform/WideString.h"
#include "mainwin/RecentFiles.h"
#include "mainwin/StartUp.h"
#include "mainwin/ui/NavigatorPanel.h"

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TTntTips;
class TPagePrinterView;
class TChartPaintBox;
class DisplayList;
class DisplayListIndex;
class TPrinterSetupDialog;

class TMainForm : public QMainWindow, public MainView {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // What the frame's forms ask through MainWindowAccess (mainwin/ui/HostAdapters.h).
    void SetProgressBarMaximum(int maximum);
    void SetProgressBarPosition(int position);
    void SetProgressBarVisible(bool visible);
    bool TipsShowOnStartUp() const;
    void SetTipsShowOnStartUp(bool show);

    // MainView
    void UpdateMenuState() override;
    void UpdateCaption() override;
    void UpdatePersonCount() override;
    void AddToRecentFiles(const std::string& path) override;
    void ShowFamilyInNavigator() override;
    void HideNavigator() override;
    bool NavigatorShown() const override;
    void ClearNavigatorHistory() override;
    void OfferToJoinDuplicates() override;
    void CloseSplash() override;
    void SetRecentFilesShown(bool /*shown*/) { RebuildRecentFilesMenu(); }
    bool ShowPersonSheetForNewPerson() override;

    // What the editing host asks (mainwin/ui/HostAdapters.h), and the
    // navigator's entry for the commands and dialogs: they set CurrentPerson,
    // then show it with its first partner.
    void ShowPersonWithPartner(TPerson* person);
    // The tools' calls (HostAdapters.h): with or without a back-history step;
    // the picture box alone, while the navigator shows persons.
    void ShowPersonEx(TPerson* person, bool recordHistory);
    void ShowFirstPicture(TPerson* person);
    void SetNavigatorVisible(bool visible);
    TPerson* NavigatorCentre();
    bool NavigatorHoldsPersons();
    // The person sheet's input check: the findings in the plausibility dialog.
    bool CheckPersonPlausibility(TPerson* person);
    // The plausibility engine on one person (tools/ui/PlausiCommands.h): list
    // mode into the result dialog's rows, stop mode to the first finding.
    int CheckPersonPlausibility(TPerson* person, bool listMode, bool quiet);
    // The check of the whole family (Shift+F5 in list mode, F5 in stop mode).
    void RunPlausibilityCheck(bool listMode);
    void ShowProblemAndEdit(TPerson* person, const WideString& text, int page);

    void FormCreate();
    // A click on a language item.
    void LanguageClick(int index);
    // The printer setup of the file menu: the printer and its orientation, stored in the settings.
    void Druckereinrichten1Click();
    // The options dialog and the tool-bar dialog.
    void Optionen1Click();
    void AnpassenItem2Click();
    // The new-person command: the person sheet on a new person.
    void BearbeitenPersoneingebenClick();
    // Writes the open family into this run's safety file when it changed since.
    void AutoSaveTimerTimer();
    void TippTimerTimer();
    void SplashTimerTimer();

    // The main window's own menu and tool-button commands.
    MenuCommandRows Commands();
    // Binds the command rows of every subsystem to their items, once, and
    // shows exactly the items that have a row (and the menus holding one).
    void SetCommands(const MenuCommandRows& rows);

    // Menu and tool-bar surface.
    void ApplyToolBarImages();
    void ApplyToolButtonVisibility(const std::string& flags);
    void EnableMainMenus(bool enable);
    // Opens a file as the open command does (save question first); an empty path asks.
    void OpenFamilyFile(const std::string& path);
    // The item or tool button of that object name, or null.
    QAction* Item(const QString& name) const { return items_.value(name); }
    // True while dropped files are accepted.
    bool AcceptsDroppedFiles() const { return dropsAccepted_; }
    // Opens the first of the dropped files (refused while the menus are disabled).
    bool DropFiles(const QStringList& paths);

    TPrinterSetupDialog* PrinterSetupDialog1 = nullptr; // made at its first use
    bool ReadyFlag = false;         // set at the end of the first show
    bool FirstInstanceFlag = true;  // no other instance held the lock at creation
    std::string SafetyFileName;     // this run's safety file, registered at the first show
    // The start's inputs: the command-line arguments (without the program),
    // the folder the program was started in, both as the system's bytes, and the Shift query.
    std::vector<std::string> StartArguments;
    std::string CallerFolder;
    std::function<bool()> ShiftHeld;

    QMenu* Datei = nullptr;
    QMenu* Bearbeiten = nullptr;
    QMenu* Ansicht = nullptr;
    QMenu* Liste = nullptr;
    QMenu* Suchen = nullptr;
    QMenu* Extras = nullptr;
    QMenu* Sprache = nullptr;
    QMenu* Hilfe = nullptr;
    QAction* FileSeparator = nullptr;
    QAction* DateiBeenden = nullptr;
    QAction* MenuItemInhalt = nullptr;
    QAction* TippszurEingabe = nullptr;
    QAction* MenuItem1berWurzelhain = nullptr; // the about window
    QAction* GedcomImportReport = nullptr;
    QAction* Eigenschaften = nullptr;
    QMenu* ToolBarPopup = nullptr;
    QWidget* CoolBar = nullptr;
    QToolBar* MainToolBar = nullptr;
    QToolBar* PageToolBar = nullptr;
    QToolBar* PosterToolBar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // Panel 0 the person count; 1-3 the previews' texts (page, or the poster's sheets, persons and size).
    QLabel* StatusPanels[4] = {nullptr, nullptr, nullptr, nullptr};
    QProgressBar* ProgressBar = nullptr;
    QTimer* TippTimer = nullptr;
    QTimer* SplashTimer = nullptr;
    QTimer* AutoSaveTimer = nullptr;
    TTntTips* Tipps = nullptr; // tip of the day
    TMRUFileList MRUFileList;
    // The navigator, the default view.
    TNavigatorPanel* NavigatorPanel = nullptr;
    // The page preview of lists and personal sheets, hidden until one is shown.
    QWidget* PrintPreviewPanel = nullptr;
    TPagePrinterView* PrintPreview = nullptr;
    QPlainTextEdit* PreviewMemo = nullptr; // in place of the pages without a printer
    // The chart preview of posters: the chart metafile, zoomed and dragged.
    QWidget* PaintPreviewPanel = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TChartPaintBox* PaintBox1 = nullptr;
    QMenu* PaintBoxPopupMenu = nullptr;
    // The save menu of both previews' save buttons (TBPPExport, TBPPExport2).
    QMenu* SavePopupMenu = nullptr;
    QComboBox* ZoomList = nullptr;  // _TBZoomList of the page tool bar
    QComboBox* ZoomList2 = nullptr; // _TBZoomList2 of the poster tool bar

    // The chart command (Erstellen > Tafel, the tool button "Tafel"): tag 0
    // keeps the chart dialog's last tab, 1-4 choose the page chart, the
    // ancestor, descendant and hourglass poster.
    void Erstellen2Click(int tag);
    // Shows the filled page preview (lists, personal sheets, the page chart)
    // in the whole-page or the window-width view.
    // After printer setup the save button and the extra fit to the width are left out.
    enum class PageView { WholePage, WindowWidth };
    enum class PageRebuild { Command, AfterSetup };
    void ShowPagePreview(PageView view, PageRebuild rebuild = PageRebuild::Command);
    // The poster of kind 1-3 for start into the chart dialog's chart state.
    void BuildPoster(TPerson* start);
    // After a poster was built: the chart preview on screen, the whole poster
    // fitted and centred.
    void ShowChartPreview();
    void PosterRebuildTail();

    // The page preview's tool bar.
    void ZoomListClick();
    void ZoomListKeyPress();
    void PPView1Click();
    void PPView2Click();
    void PPView3Click();
    void PrintPreviewResize();
    void PPTLeftClick();
    void PPLeftClick();
    void PPRightClick();
    void PPTRightClick();
    void PPPrintClick();
    // Closes whichever preview is shown and empties both.
    void PPCloseClick();
    // The chart preview's tool bar and paint box.
    void ZoomList2Click();
    void ZoomList2KeyPress();
    void PPView4Click();
    void PPView5Click();
    void PPView6Click();
    void TBPPFormatClick();
    // The list commands: the list dialog's list into the page preview (tag 0
    // keeps the dialog's last tab, 1-5 choose the ancestor, descendant,
    // family, birthday list or the personal sheets), into a file, and the
    // personal sheet of the current person into the page preview.
    void ListeDruckenClick(int tag);
    void ListeExportierenClick();
    void Personenblattdrucken1Click();
    // Poster printing over sheets (the chart preview's print button).
    void PPPrint2Click();
    // Printer setup of the chart preview (the poster again) and of the page
    // preview (the page chart or the list again).
    void TBPrintOptionen2Click();
    void TBPrintOptionenClick();
    // The start person chosen at the last OK of the start-person dialog.
    TPerson* ChosenPerson() const;
    // The list of ListPrintOptions.Liste made again into destination (120 the
    // page preview, 119 a file) for the start person chosen last and the
    // persons ticked last (mainwin/ListCommands.h); the generator's result.
    int MakeListOfListeAgain(int destination);
    // The save menu: only the items that fit the preview shown as it drops
    // down; a click on either save button's body drops it as its arrow does;
    // an item exports in its format (its Tag).
    void TBExportPopup();
    void TBPPExportClick();
    void TBPPExport2Click();
    void FileFormatClick(int tag);
    void PaintBox1Paint(QPainter& canvas, const QRect& exposed);
    void PaintBox1MouseDown(const QPoint& at);
    void PaintBox1MouseMove(const QPoint& at);
    void PaintBox1MouseUp();
    // The poster's size on screen at the zoom.
    QSize ChartViewSize() const;
    // The chart dialog's metafile, empty without the dialog.
    const DisplayList* ChartPicture() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBars();
    void CreatePrintPreview();
    void CreateChartPreview();
    void CreatePreviewToolBars();
    QComboBox* CreateZoomBox(QToolBar* bar, const char* name, const QStringList& items);
    void UpdatePageButtons();
    void SetViewButtons(const char* const (&names)[3], int down);
    void FitChartView();
    void ShowPreviewPanel(QWidget* panel, QToolBar* bar);
    // The printer setup dialog confirmed; the orientation is stored then.
    bool PrinterSetupConfirmed();
    // The start-person dialog of a list (with a family): false after Cancel
    // or OK without a person ("PersonDoesNotExist").
    bool AskStartPerson(const char* caption, const char* groupBox, int mode);
    // The Tags of TBPrintOptionen and PrintPreview: the page preview holds a list.
    void MarkPageContentAsList();
    void CreatePreviewToolButton(QToolBar* bar, const char* name, const char* caption, bool checkable = false);
    void CreateSavePopupMenu();
    // The tool button showing the save item of the bar.
    QToolButton* SaveButton(QToolBar* bar, const char* name) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RebuildRecentFilesMenu();
    void FormShow();
    void FormClose();
    void OnToolBarContextMenu(QToolBar* bar, const QPoint& pos);
    void ToggleToolBarSwitch(bool bigIcons, bool checked);
    // The check marks of the navigator's display switches.
    void UpdateNavigatorChecks();
    QAction* AddItem(QMenu* menu, const char* name, const char* caption, const char* shortcut = nullptr,
                     int tag = 0);
    QMenu* AddMenu(QMenu* parent, const char* name, const char* caption);
    // An item is shown only when a command row names it.
    bool Available(const QString& name) const;

    // Commands.
    void DateiffnenClick(int fileType);
    void DateiSpeichernunterClick(int fileType);
    void BearbeitenFamiliesortierenClick();
    void BearbeitenGehezuClick();
    void TippdesTages1Click();
    void Internetlinks1Click();
    void ZeichentabelleClick();
    void GedcomImportReportClick();
    void EigenschaftenClick();
    void SuchenSuchennachClick();
    void SuchenSuchenwiederholenClick();
    void SuchenErsetzenClick();

    QHash<QString, QAction*> items_;
    QSet<QString> commands_; // items with a command row
    QList<QAction*> recentActions_;
    SingleInstanceLock instanceLock_;
    bool firstShowDone_ = false;
    bool closed_ = false;
    bool dropsAccepted_ = true;
    bool printersAvailable_ = false;
    bool keepSafetyFile_ = false; // the end left unsaved changes in it
    bool navigatorBeforePreview_ = true;
    // The chart preview's drag state and the index of the metafile it paints.
    bool dragging_ = false;
    QPoint grab_, last_;
    const DisplayList* indexedPicture_ = nullptr;
    std::size_t indexedOps_ = 0;
    std::unique_ptr<DisplayListIndex> pictureIndex_;
};

extern TMainForm* MainForm;
