/*
 * Builds and runs the program's main window. The constructor creates the client area, menus, tool
 * bars, navigator, status panels, progress bar and timers, and it wires the navigator's callbacks.
 * FormCreate then loads the settings and lists. The first showEvent runs FormShow once: it offers
 * a safety file or chooses the start file, opens it or leaves the splash to its timer, and sets
 * ReadyFlag last. The navigator and the two preview panels share one client layout: showing a
 * preview hides the navigator and the main tool bar, and PPCloseClick restores them. Commands
 * forward to free functions and modal forms, and closeEvent runs the shut-down exactly once.
 */
#include "mainwin/ui/MainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

#include "tools/ToolCommands.h"
#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/Language.h"
#include "app/LanguageMenu.h"
#include "app/SafetyFiles.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "app/ui/FormTranslation.h"
#include "app/ui/AppStart.h"
#include "app/ui/HelpCommands.h"
#include "app/ui/OptionenForm.h"
#include "app/ui/SplashForm.h"
#include "app/ui/TBAnpassenForm.h"
#include "charts/ui/ChartPreviewPanel.h"
#include "charts/ui/PagePreviewPanel.h"
#include "charts/ui/PrinterSetupDialog.h"
#include "controls/ui/TntTips.h"
#include "files/FileGlobals.h"
#include "files/GedcomReport.h"
#include "files/ui/EigenschaftenForm.h"
#include "files/ui/GedcomFehlerForm.h"
#include "mainwin/FamilyCommands.h"
#include "mainwin/MainCommands.h"
#include "mainwin/MenuState.h"
#include "mainwin/PersonSearch.h"
#include "mainwin/SearchWordFiles.h"
#include "mainwin/ui/MainFormIcons.h"
#include "mainwin/ui/NavigatorPanel.h"
#include "mainwin/ui/PersSuche2Form.h"
#include "mainwin/ui/SuchNachForm.h"
#include "mainwin/ui/RelationDialogsQt.h"
#include "model/ChangeState.h"
#include "model/Dates.h"
#include "model/FamilyOrder.h"
#include "model/FirstNames.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/Folders.h"
#include "platform/FileOps.h"
#include "platform/Product.h"
#include "platform/QtStrings.h"
#include "platform/UiServices.h"
#include "platform/ui/HelpViewer.h"
#include "reports/ui/ListMenuCommands.h"

// The single global through which the other code reaches the window. The destructor resets it only
// while it still points at that object.
TMainForm* MainForm = nullptr;

namespace {

// How often the splash looks again whether the box in front of it is answered.
constexpr int kSplashRetryInterval = 250;

// Every step of the shut-down runs, whatever an earlier one raised.
template <class Step>
void RunClosingStep(Step&& step) {
    try {
        // Any exception is swallowed and nothing reports it, so the steps after it still run.
        step();
    } catch (...) {
    }
}


TipAnchorRect WindowRect(const QWidget* window) {
    // Turns the frame into left, top, right and bottom: a frame at (100, 50) of size 800x600 gives
    // {100, 50, 900, 650}.
    const QRect r = window->frameGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(ProductDisplayName));
    setAcceptDrops(true);
    // The arguments and the current folder are kept here for FormShow's choice of the start file.
    StartArguments = CommandLineArguments();
    std::error_code ec;
    // The error_code overload does not throw. On failure it yields an empty path, so CallerFolder
    // becomes empty.
    CallerFolder = std::filesystem::current_path(ec).string();
    // Evaluated when called, so FormShow sees whether Shift is held at that moment and not during
    // construction.
    ShiftHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("_ClientArea"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    // CreateToolBars must have made CoolBar, because CoolBar is added to the layout next and
    // AdoptPanelItems inserts into its layout.
    CreateMenus();
    CreateToolBars();
    // At the top even while the navigator and the previews are hidden (no family).
    layout->addWidget(CoolBar, 0, Qt::AlignTop);
    NavigatorPanel = new TNavigatorPanel(client);
    layout->addWidget(NavigatorPanel, 1);
    // These lambdas capture this. The navigator is a child of the window's client area, so it does
    // not outlive the window.
    NavigatorPanel->Model.updatePersonCount = [this] { UpdatePersonCount(); };
    NavigatorPanel->printersAvailable = [this] { return printersAvailable_; };
    NavigatorPanel->onStartPersonChanged = [this] {
        if (QAction* item = Item(QStringLiteral("zurStartpersongehen1"))) item->setEnabled(StartPersonItemEnabled());
    };
    NavigatorPanel->onSwitchesChanged = [this] { UpdateNavigatorChecks(); };
    NavigatorPanel->onPrintPersonSheet = [] { Personenblattdrucken1Click(); };

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Four panels. Panel 0 is wider and holds the person count, panels 1 to 3 hold the preview
    // texts, and the last one takes the remaining width.
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("_StatusPanel%1").arg(i));
        StatusPanels[i]->setMinimumWidth(i == 0 ? 140 : 60);
        StatusBar1->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
    }
    // Created hidden here. FormShow adds it to the status bar as a permanent widget.
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setVisible(false);

    TippTimer = new QTimer(this);
    TippTimer->setObjectName(QStringLiteral("TippTimer"));
    // A single shot 500 ms after FormShow starts it, so the tip appears once the window is up.
    TippTimer->setInterval(500);
    TippTimer->setSingleShot(true);
    connect(TippTimer, &QTimer::timeout, this, &TMainForm::TippTimerTimer);

    SplashTimer = new QTimer(this);
    SplashTimer->setObjectName(QStringLiteral("SplashTimer"));
    // A single shot 1500 ms after start; SplashTimerTimer may restart it with a shorter interval.
    SplashTimer->setInterval(1500);
    SplashTimer->setSingleShot(true);
    connect(SplashTimer, &QTimer::timeout, this, &TMainForm::SplashTimerTimer);

    AutoSaveTimer = new QTimer(this);
    AutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    // Its interval is set in FormCreate, and UpdateMenuState starts or stops it.
    connect(AutoSaveTimer, &QTimer::timeout, this, &TMainForm::AutoSaveTimerTimer);

    Tipps = new TTntTips(this);
    Tipps->setObjectName(QStringLiteral("Tipps"));
    Tipps->AddTip(QStringLiteral("Mit F1 öffnen Sie in jedem Fenster die Hilfe zu diesem Fenster."));

    // Runs last, because AdoptPanelItems needs CoolBar and the item table that the menus have
    // filled.
    CreatePreviews(layout);
}

void TMainForm::CreatePreviews(QBoxLayout* layout) {
    PrintPreviewPanel = new TPagePreviewPanel(centralWidget());
    layout->addWidget(PrintPreviewPanel, 1);
    AdoptPanelItems(PrintPreviewPanel, PrintPreviewPanel->PageToolBar);
    PaintPreviewPanel = new TChartPreviewPanel(centralWidget());
    layout->addWidget(PaintPreviewPanel, 1);
    AdoptPanelItems(PaintPreviewPanel, PaintPreviewPanel->PosterToolBar);
}

void TMainForm::AdoptPanelItems(QWidget* panel, QToolBar* bar) {
    // Takes only the panel's direct child actions that have an object name. Each gets its icon and
    // its visibility from Available and goes into items_, so Item() finds it like a main menu
    // item.
    for (QAction* item : panel->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (item->objectName().isEmpty()) continue;
        item->setIcon(MainIcon(item->objectName()));
        item->setVisible(Available(item->objectName()));
        items_.insert(item->objectName(), item);
    }
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this, bar](const QPoint& pos) { OnToolBarContextMenu(bar, pos); });
    // Before the stretch that keeps the bars at the left.
    auto* bars = static_cast<QBoxLayout*>(CoolBar->layout());
    // count() - 1 places the bar before the last layout item, the stretch. With the main bar and
    // the stretch (count 2), the page bar goes to index 1.
    bars->insertWidget(bars->count() - 1, bar);
}

std::vector<QToolBar*> TMainForm::ToolBars() const {
    return {MainToolBar, PrintPreviewPanel->PageToolBar, PaintPreviewPanel->PosterToolBar};
}

// ---- Hosting the previews ----------------------------------------------------------

void TMainForm::ShowPreviewPanel(PreviewPanel which) {
    // The navigator's visibility is recorded only while neither preview is shown. Switching from
    // one preview to the other therefore does not record the already hidden navigator.
    if (PrintPreviewPanel->isHidden() && PaintPreviewPanel->isHidden())
        navigatorBeforePreview_ = NavigatorPanel->isVisibleTo(this);
    NavigatorPanel->hide();
    if (which == PreviewPanel::Pages) {
        PrintPreviewPanel->show();
    } else {
        PaintPreviewPanel->show();
    }
    MainToolBar->hide();
    (which == PreviewPanel::Pages ? PrintPreviewPanel->PageToolBar : PaintPreviewPanel->PosterToolBar)->show();
}

void TMainForm::PPCloseClick() {
    PrintPreviewPanel->Empty();
    PaintPreviewPanel->Empty();
    PrintPreviewPanel->PageToolBar->hide();
    PaintPreviewPanel->PosterToolBar->hide();
    MainToolBar->show();
    // Must be read before the hide calls below. Read afterwards, it would always be false and the
    // navigator would never be shown again.
    const bool previewShown = !PrintPreviewPanel->isHidden() || !PaintPreviewPanel->isHidden();
    PrintPreviewPanel->hide();
    PaintPreviewPanel->hide();
    if (previewShown && navigatorBeforePreview_) NavigatorPanel->show();
    EnableMainMenus(true);
    // Only panels 1 to 3 are cleared; panel 0 keeps the person count.
    for (int i = 1; i <= 3; ++i) StatusPanels[i]->clear();
}

void TMainForm::SetStatusText(int panel, const WideString& text) {
    // Panel 0 and out-of-range numbers are ignored, so previews cannot overwrite the person count.
    if (panel >= 1 && panel <= 3 && StatusPanels[panel]) StatusPanels[panel]->setText(ToQString(text));
}

TMainForm::~TMainForm() {
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::SetProgressBarMaximum(int maximum) { ProgressBar->setMaximum(maximum); }
void TMainForm::SetProgressBarPosition(int position) { ProgressBar->setValue(position); }
void TMainForm::SetProgressBarVisible(bool visible) { ProgressBar->setVisible(visible); }
bool TMainForm::TipsShowOnStartUp() const { return Tipps->ShowOnStartup(); }
void TMainForm::SetTipsShowOnStartUp(bool show) { Tipps->SetShowOnStartUp(show); }

// ---- Start -------------------------------------------------------------------------

void TMainForm::FormCreate() {
    SetFormFontName(this, QString::fromLatin1(FormFontName));
    ReadyFlag = false;
    // True when this process got the lock. FormShow passes it to OfferSafetyFile.
    FirstInstanceFlag = instanceLock_.Acquire(FirstInstanceLockPath());
    // A name that is empty or does not start with '/' counts as relative and is joined to the
    // program folder: "help/index.html" becomes <program folder>/help/index.html.
    if (ApplicationHelpFile.empty() || ApplicationHelpFile[0] != '/')
        ApplicationHelpFile = JoinPath(ProgramFolder(), ApplicationHelpFile);
    if (!CheckApplicationHelpFile()) {
        // Without a usable help file, the three help items are disabled.
        for (const char* name : {"TBHilfe", "MenuItemInhalt", "TippszurEingabe"})
            if (QAction* item = Item(QString::fromLatin1(name))) item->setEnabled(false);
    }
    InitSystemDateFormat();
    InitCommonFolders();
    OriginatorText.clear();
    CurrentFamilyFileName.clear();
    SearchWordFileName.clear();
    LastFileName.clear();
    ClearGlobalStrings();
    LoadSettings();
    // Asked once: the printer service is slow to ask on every refresh.
    printersAvailable_ = !QPrinterInfo::availablePrinterNames().isEmpty();
    ApplyToolBarImages();
    MRUFileList.Load();
    MRUFileList.RemoveObsoleteItems();
    RebuildRecentFilesMenu();
    AutoSaveTimer->setInterval(AutoSaveTimerInterval);
    setGeometry(MainWindowBounds.Left, MainWindowBounds.Top, MainWindowBounds.Width, MainWindowBounds.Height);
    // A stored show state of 3 maximizes the window after the stored bounds are applied, so those
    // bounds remain its normal geometry.
    if (MainWindowShowState == 3) setWindowState(windowState() | Qt::WindowMaximized);
    RebuildLookupLists(true);
    LoadFirstNameSexLists();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt sends showEvent on every show. firstShowDone_ makes FormShow run only for the first one.
    if (firstShowDone_) return;
    firstShowDone_ = true;
    FormShow();
}

void TMainForm::FormShow() {
    // The status bar's progress bar (panel 3), through which quiet saves report.
    StatusBar1->addPermanentWidget(ProgressBar);
    InitLanguage(Sprache, [](int index) {
        if (MainForm) MainForm->LanguageClick(index);
    });
    UpdateCaption();
    TargetFileName.clear();

    std::string recoveredName;
    // A recovered safety file takes priority. Only when it gives no target is the start file
    // chosen from the arguments, the caller folder and the Shift key.
    std::string target = OfferSafetyFile(FirstInstanceFlag, *this, recoveredName);
    if (target.empty()) {
        StartFileInput input;
        input.arguments = StartArguments;
        input.callerFolder = CallerFolder;
        input.shiftHeld = ShiftHeld && ShiftHeld();
        target = ChooseStartFile(input);
    }
    // Registered before the open, so that a recovered family is kept in it at once.
    SafetyFileName = NewTempFamilyFileName();
    // With no file to open, the splash is left to its timer when wanted, after processEvents has
    // handled pending events; otherwise it goes at once. When a file is opened, the splash goes
    // before the open.
    if (target.empty()) {
        if (ShowSplashFlag) {
            QCoreApplication::processEvents();
            SplashTimer->start();
        } else {
            FreeSplashForm();
        }
    } else {
        FreeSplashForm();
        OpenStartFile(*this, target, recoveredName, SafetyFileName);
    }
    // The tool button flags are applied after the open and before the menu state is computed.
    ApplyToolButtonVisibility(ReadSettingString("Allgemein", "TBButtonVisibility", DefaultToolButtonFlags));
    UpdateMenuState();
    UpdatePersonCount();
    TippTimer->start();
    // Set last, so MainFormAccess::Ready stays false until the whole start is done.
    ReadyFlag = true;
}

void TMainForm::TippTimerTimer() {
    TippTimer->stop();
    // Shows the tip only when the startup switch is on; the Tip of the Day command shows it
    // regardless.
    if (Tipps->ShowOnStartup()) Tipps->ShowTipRect(WindowRect(this));
}

void TMainForm::SplashTimerTimer() {
    // A box opened at start (a file that cannot be written) is answered
    // first: the splash goes only when no modal window is open.
    if (QApplication::activeModalWidget()) {
        // start with an interval also keeps that interval, so every retry waits 250 ms instead of
        // 1500 until no modal window is open.
        SplashTimer->start(kSplashRetryInterval);
        return;
    }
    SplashTimer->stop();
    FreeSplashForm();
}

void TMainForm::AutoSaveTimerTimer() {
    // Nothing happens unless a safety save is due.
    if (!SafetyFileDue(SafetyFileName)) return;
    // Stopped during the save and started again afterwards, so the next interval is counted from
    // the end of the save.
    AutoSaveTimer->stop();
    AutoSaveTick(SafetyFileName);
    AutoSaveTimer->start();
}

// ---- MainView ----------------------------------------------------------------------

void TMainForm::UpdateCaption() { setWindowTitle(ToQString(MainCaptionText())); }

void TMainForm::UpdatePersonCount() { StatusPanels[0]->setText(ToQString(PersonCountText(CountFamilyPersons()))); }

void TMainForm::UpdateMenuState() {
    MenuStateInput input;
    input.familyLoaded = FamilyList != nullptr;
    input.printersAvailable = printersAvailable_;
    input.importReportAvailable = !ImportReport.Empty();
    // The same check also decides whether the go-to-start-person item is enabled elsewhere.
    input.startPersonSet = StartPersonItemEnabled();
    for (const NamedState& state : MenuEnabledStates(input)) {
        const QString name = QString::fromLatin1(state.name);
        if (QAction* item = Item(name)) item->setEnabled(state.on);
    }
    for (const NamedState& state : MenuCheckStates()) {
        if (QAction* item = Item(QString::fromLatin1(state.name))) item->setChecked(state.on);
    }
    UpdatePersonCount();
    const bool wanted = AutoSaveTimerWanted(FamilyList != nullptr);
    // Started only when not already active, so a running timer keeps its phase. It is stopped
    // whenever it is not wanted.
    if (wanted && !AutoSaveTimer->isActive()) AutoSaveTimer->start(AutoSaveTimerInterval);
    if (!wanted) AutoSaveTimer->stop();
}

void TMainForm::AddToRecentFiles(const std::string& path) {
    MRUFileList.AddItem(RecentFileEntry(path));
    RebuildRecentFilesMenu();
}

void TMainForm::ShowFamilyInNavigator() {
    // With no current person, the best start person of the family is taken and kept as
    // CurrentPerson.
    if (!CurrentPerson) CurrentPerson = FindBestStartPerson(FamilyList);
    ShowPersonWithPartner(CurrentPerson);
}

void TMainForm::HideNavigator() { NavigatorPanel->Model.Hide(); }

void TMainForm::ClearNavigatorHistory() { NavigatorPanel->Model.ClearHistory(); }

void TMainForm::OfferToJoinDuplicates() { ::OfferToJoinDuplicates(); }

// ---- EditingHost -------------------------------------------------------------------

void TMainForm::ShowPersonWithPartner(TPerson* person) { NavigatorPanel->Model.ShowPersonWithPartner(person); }

void TMainForm::ShowPersonEx(TPerson* person, bool recordHistory) {
    NavigatorPanel->Model.ShowPersonEx(person, recordHistory);
}

void TMainForm::ShowFirstPicture(TPerson* person) {
    // Does nothing while the navigator holds no persons; otherwise the panel is refreshed from the
    // model.
    if (!NavigatorPanel->Model.HoldsPersons()) return;
    NavigatorPanel->Model.ShowFirstPicture(person);
    NavigatorPanel->UpdateFromModel();
}

void TMainForm::SetNavigatorVisible(bool visible) {
    // Hiding always works. Showing needs a centre person; without one the call does nothing.
    if (!visible) {
        NavigatorPanel->Model.Hide();
    } else if (NavigatorPanel->Model.Centre()) {
        NavigatorPanel->Model.panelVisible = true;
        NavigatorPanel->UpdateFromModel();
    }
}

TPerson* TMainForm::NavigatorCentre() { return NavigatorPanel->Model.Centre(); }

bool TMainForm::NavigatorHoldsPersons() { return NavigatorPanel->Model.HoldsPersons(); }

void TMainForm::UpdateNavigatorChecks() {
    for (const NamedState& state : MenuCheckStates()) {
        if (QAction* item = Item(QString::fromLatin1(state.name))) item->setChecked(state.on);
    }
}

bool TMainForm::NavigatorShown() const { return NavigatorPanel && NavigatorPanel->Model.panelVisible; }

void TMainForm::CloseSplash() { FreeSplashForm(); }

// ---- Commands ----------------------------------------------------------------------

void TMainForm::OpenFamilyFile(const std::string& path) { ::OpenFamilyFile(*this, path); }

void TMainForm::DateiffnenClick(int fileType) { ::OpenFamilyFile(*this, std::string(), fileType); }

void TMainForm::DateiSpeichernunterClick(int fileType) { SaveFamilyAs(*this, fileType); }

void TMainForm::BearbeitenFamiliesortierenClick() {
    // The inner block ends ScopedFamilyBusy before the current person is shown again.
    if (!FamilyList) return;
    {
        ScopedFamilyBusy busy;
        SortFamily(false, EndOfSortInfo != 0);
    }
    ShowPersonWithPartner(CurrentPerson);
}

void TMainForm::BearbeitenGehezuClick() {
    if (!PersSuche2Form) return;
    PersSuche2Form->FillPersonList();
    // Nothing changes unless the person dialog returns 1.
    if (PersSuche2Form->ShowModal() != 1) return;
    NewPersonMode = 0;
    ClearPersonRefList();
    // Falls back to the best start person when there is no current person; without a family
    // nothing is shown.
    if (FamilyList) ShowPersonWithPartner(CurrentPerson ? CurrentPerson.get() : FindBestStartPerson(FamilyList));
    UpdateMenuState();
    // The edit dialog opens only when the navigator is visible and the dialog's check box asks for
    // it.
    if (NavigatorPanel->Model.panelVisible && PersSuche2Form->EingabedialogOeffnen->isChecked())
        NavigatorPanel->Model.EditClick();
}

void TMainForm::SuchenSuchennachClick() {
    if (SuchNachForm) SuchNachForm->ExecuteSearchDialog(true, *this);
}

void TMainForm::SuchenSuchenwiederholenClick() {
    if (SuchNachForm) SuchNachForm->RepeatSearchClick(*this);
}

void TMainForm::SuchenErsetzenClick() {
    if (SuchNachForm) SuchNachForm->ExecuteSearchDialog(false, *this);
}

void TMainForm::TippdesTages1Click() { Tipps->ShowTipRect(WindowRect(this)); }

void TMainForm::Internetlinks1Click() {
    // The language's own page comes first: CurrentLangID 7 gives links_7.htm. When that file does
    // not exist, links.htm is used.
    std::string page = JoinPath(ProgramFolder(), "links_" + std::to_string(CurrentLangID) + ".htm");
    if (!FileExists(page)) page = JoinPath(ProgramFolder(), "links.htm");
    OpenHelpUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
}

void TMainForm::ZeichentabelleClick() {
    // Starts, detached, the first of these programs found on the search path. When none is found,
    // the command does nothing.
    for (const char* program : {"gucharmap", "gnome-characters", "kcharselect"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!found.isEmpty()) {
            QProcess::startDetached(found, {});
            return;
        }
    }
}

void TMainForm::Druckereinrichten1Click() {
    try {
        // Any exception from the dialog or the printer ends the command quietly.
        PrinterSetupConfirmed(this);
    } catch (...) {
        // Whatever the dialog or the printer raise ends the command quietly.
    }
}

void TMainForm::GedcomImportReportClick() {
    if (GedcomFehlerForm) GedcomFehlerForm->ShowModal();
}

void TMainForm::EigenschaftenClick() {
    // After the properties dialog the start person may have changed, so the go-to-start-person
    // item is rechecked.
    if (EigenschaftenForm) EigenschaftenForm->ShowModal();
    if (QAction* item = Item(QStringLiteral("zurStartpersongehen1"))) item->setEnabled(StartPersonItemEnabled());
}

void TMainForm::Optionen1Click() {
    if (!OptionenForm) return;
    // Opens without a fixed start page. Only after OK are pending events processed and the current
    // person shown again.
    OptionenForm->StartPageIndex = -1;
    if (OptionenForm->ShowModal() != 1) return;
    QCoreApplication::processEvents();
    if (CurrentPerson) ShowPersonWithPartner(CurrentPerson);
}

void TMainForm::AnpassenItem2Click() {
    if (TBAnpassenForm) TBAnpassenForm->ShowModal(findChild<QToolBar*>(QStringLiteral("MainToolBar")));
}

void TMainForm::LanguageClick(int index) {
    // When the switch fails, nothing is rebuilt.
    if (!SwitchLanguage(index)) return;
    ApplyToolButtonVisibility(ReadSettingString("Allgemein", "TBButtonVisibility", DefaultToolButtonFlags));
    RebuildRecentFilesMenu();
    UpdateCaption();
    if (NavigatorPanel->isVisible()) {
        // The navigator's centre becomes the current person before it is redrawn in the new
        // language.
        CurrentPerson = NavigatorPanel->Model.Centre();
        ShowPersonWithPartner(CurrentPerson);
    }
    UpdatePersonCount();
}

// ---- Dropped files -----------------------------------------------------------------

bool TMainForm::DropFiles(const QStringList& paths) {
    // Only the first path is opened. Nothing happens while drops are not accepted or no path came.
    if (!dropsAccepted_ || paths.isEmpty()) return false;
    OpenFamilyFile(paths.front().toStdString());
    return true;
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (dropsAccepted_ && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (DropFiles(paths)) event->acceptProposedAction();
}

// ---- End ---------------------------------------------------------------------------

void TMainForm::FormClose() {
    // Stopped first, so no safety save runs during the shut-down.
    AutoSaveTimer->stop();
    RunClosingStep([this] {
        // When the settings file cannot be appended to, the recent-file list's auto-save is turned
        // off before the settings are saved on exit.
        if (!CanAppendToFile(GetSettingsFilePath(true))) MRUFileList.AutoSave = false;
    });
    RunClosingStep([] { SaveSettingsOnExit(); });
    RunClosingStep([] { SaveFirstNameSexLists(); });
    RunClosingStep([] { FreeGlobalStrings(); });
    RunClosingStep([] { ClearSearchWords(); });
    RunClosingStep([] { ClearPersonRefList(); });
    RunClosingStep([] { CloseFamily(); });
    RunClosingStep([] { RebuildLookupLists(true); });
    RunClosingStep([this] {
        // The safety file is removed unless closeEvent has kept it for the next start.
        if (!SafetyFileName.empty() && !keepSafetyFile_) RemoveTempFile(SafetyFileName);
    });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // closed_ makes the shut-down run once, even when several close events arrive.
    if (!closed_) {
        // A close nobody can answer (a termination signal) asks nothing; a
        // changed family stays in the safety file for the next start to offer.
        const bool quiet = dynamic_cast<QuietUiServices*>(&Ui()) != nullptr;
        if (quiet) {
            // keepSafetyFile_ is set only when the store succeeds. After a failed store, FormClose
            // still removes the file.
            if (FamilyList && ModifiedFlag && !SafetyFileName.empty() && StoreSafetyFile(SafetyFileName))
                keepSafetyFile_ = true;
        } else if (!MainWindowMayClose(*this)) {
            // When the user refuses, the window stays open and closed_ stays unset, so the next
            // close asks again.
            event->ignore();
            return;
        }
        closed_ = true;
        FormClose();
    }
    event->accept();
    // Every accepted close also ends the application's event loop.
    QCoreApplication::quit();
}
