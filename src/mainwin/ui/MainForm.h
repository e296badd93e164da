#pragma once
// The main window: menus, tool bars and status bar, the start (safety file,
// start file, timers) and the end (close question, clean-up), dropped files.
// It hosts the navigator and the two previews (charts/ui/PagePreviewPanel.h,
// ChartPreviewPanel.h), which bring their tool bars and command rows. The
// file road and the other commands live headless in mainwin/
// (MainCommands.h, StartUp.h, MenuState.h); this class binds them to widgets.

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
#include "charts/PreviewHost.h"
#include "mainwin/ui/NavigatorPanel.h"

class QAction;
class QLabel;
class QBoxLayout;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TTntTips;
class TPagePreviewPanel;
class TChartPreviewPanel;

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
    // The page preview of lists, personal sheets and the page chart, and the
    // chart preview of posters; hidden until one is shown.
    TPagePreviewPanel* PrintPreviewPanel = nullptr;
    TChartPreviewPanel* PaintPreviewPanel = nullptr;

    // What the previews ask of their host (PreviewHost, mainwin/ui/HostAdapters.h):
    // the panel and its tool bar in place of the navigator and the main tool bar;
    // closing either preview empties both and brings the navigator back.
    void ShowPreviewPanel(PreviewPanel panel);
    void PPCloseClick();
    void SetStatusText(int panel, const WideString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBars();
    void CreatePreviews(QBoxLayout* layout);
    // A hosted panel's items become the window's (bound by the command rows,
    // shown only with a row) and its tool bar goes into the cool bar.
    void AdoptPanelItems(QWidget* panel, QToolBar* bar);
    // The tool bars of the window and of the previews.
    std::vector<QToolBar*> ToolBars() const;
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
};

extern TMainForm* MainForm;
