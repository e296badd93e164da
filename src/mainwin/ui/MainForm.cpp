#include "mainwin/ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/LanguageMenu.h"
#include "app/SafetyFiles.h"
#include "app/Settings.h"
#include "app/ui/FormTranslation.h"
#include "app/ui/HelpCommands.h"
#include "app/ui/InfoForm.h"
#include "app/ui/OptionenForm.h"
#include "app/ui/SplashForm.h"
#include "app/ui/TBAnpassenForm.h"
#include "controls/ui/TntTips.h"
#include "controls/ui/PagePrinterView.h"
#include "files/FileGlobals.h"
#include "files/ui/GedcomFehlerForm.h"
#include "files/ui/EigenschaftenForm.h"
#include "mainwin/FamilyCommands.h"
#include "model/ChangeState.h"
#include "model/Dates.h"
#include "model/FirstNames.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/Folders.h"
#include "platform/Product.h"

TMainForm* MainForm = nullptr;

namespace {

// How often the splash looks again whether the box in front of it is answered.
constexpr int kSplashRetryInterval = 250;

// Every step of the shut-down runs, whatever an earlier one raised.
template <class Step>
void RunClosingStep(Step&& step) {
    try {
        step();
    } catch (...) {
    }
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(ProductDisplayName));

    Datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    Datei->setObjectName(QStringLiteral("Datei"));
    GedcomImportReport = new QAction(QStringLiteral("Gedcom Import Report..."), this);
    GedcomImportReport->setObjectName(QStringLiteral("GedcomImportReport"));
    Datei->addAction(GedcomImportReport);
    connect(GedcomImportReport, &QAction::triggered, this, &TMainForm::GedcomImportReportClick);
    Eigenschaften = new QAction(QStringLiteral("&Eigenschaften..."), this);
    Eigenschaften->setObjectName(QStringLiteral("Eigenschaften"));
    Datei->addAction(Eigenschaften);
    connect(Eigenschaften, &QAction::triggered, this, &TMainForm::EigenschaftenClick);
    Datei->addSeparator();
    DateiBeenden = new QAction(QStringLiteral("&Beenden"), this);
    DateiBeenden->setObjectName(QStringLiteral("DateiBeenden"));
    Datei->addAction(DateiBeenden);
    connect(DateiBeenden, &QAction::triggered, this, &QWidget::close);

    Sprache = menuBar()->addMenu(QStringLiteral("S&prache"));
    Sprache->setObjectName(QStringLiteral("Sprache"));
    Sprache->setProperty("helpContext", 475);

    Extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
    Extras->setObjectName(QStringLiteral("Extras"));
    AnpassenItem2 = Extras->addAction(QStringLiteral("Symbolleiste anpassen..."));
    AnpassenItem2->setObjectName(QStringLiteral("AnpassenItem2"));
    Optionen1 = Extras->addAction(QStringLiteral("&Optionen..."));
    Optionen1->setObjectName(QStringLiteral("Optionen1"));
    connect(AnpassenItem2, &QAction::triggered, this, &TMainForm::AnpassenItem2Click);
    connect(Optionen1, &QAction::triggered, this, &TMainForm::Optionen1Click);

    Hilfe = menuBar()->addMenu(QStringLiteral("&?"));
    Hilfe->setObjectName(QStringLiteral("Hilfe"));
    MenuItemInhalt = new QAction(QStringLiteral("&Inhalt"), this);
    MenuItemInhalt->setObjectName(QStringLiteral("MenuItemInhalt"));
    MenuItemInhalt->setProperty("helpContext", 100);
    TippszurEingabe = new QAction(QStringLiteral("&Tipps zur Eingabe"), this);
    TippszurEingabe->setObjectName(QStringLiteral("TippszurEingabe"));
    TippszurEingabe->setProperty("helpContext", 510);
    MenuItem1berWurzelhain = new QAction(QStringLiteral("Inf&o..."), this);
    MenuItem1berWurzelhain->setObjectName(QStringLiteral("MenuItem1berWurzelhain"));
    Hilfe->addAction(MenuItemInhalt);
    Hilfe->addAction(TippszurEingabe);
    Hilfe->addSeparator();
    Hilfe->addAction(MenuItem1berWurzelhain);
    connect(MenuItemInhalt, &QAction::triggered, this, [] { ShowHelpContext(100); });
    connect(TippszurEingabe, &QAction::triggered, this, [] { ShowHelpContext(510); });
    connect(MenuItem1berWurzelhain, &QAction::triggered, this, [] {
        if (InfoForm) InfoForm->ShowModal();
    });

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setVisible(false);

    SplashTimer = new QTimer(this);
    SplashTimer->setObjectName(QStringLiteral("SplashTimer"));
    SplashTimer->setInterval(1500);
    SplashTimer->setSingleShot(true);
    connect(SplashTimer, &QTimer::timeout, this, &TMainForm::SplashTimerTimer);

    AutoSaveTimer = new QTimer(this);
    AutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    connect(AutoSaveTimer, &QTimer::timeout, this, &TMainForm::AutoSaveTimerTimer);

    Tipps = new TTntTips(this);
    Tipps->setObjectName(QStringLiteral("Tipps"));
    Tipps->AddTip(QStringLiteral("Mit F1 öffnen Sie in jedem Fenster die Hilfe zu diesem Fenster."));
    RegisterMainWindow(this);

    CreatePrintPreview();
}

void TMainForm::CreatePrintPreview() {
    PrintPreviewPanel = new QWidget(this);
    PrintPreviewPanel->setObjectName(QStringLiteral("PrintPreviewPanel"));
    auto* layout = new QVBoxLayout(PrintPreviewPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PrintPreview = new TPagePrinterView(PrintPreviewPanel);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    PrintPreview->setFrameShape(QFrame::NoFrame);
    layout->addWidget(PrintPreview);
    PrintPreview->BeginLoading();
    PrintPreview->SetMarginTop(0.25);
    PrintPreview->SetMarginBottom(0.25);
    PrintPreview->SetMarginLeft(0.25);
    PrintPreview->SetMarginRight(0.25);
    PrintPreview->SetGradientBackground(false);
    PrintPreview->ZoomLocation = zlDefault;
    PrintPreview->SetTitle(u"<Unknown>");
    PrintPreview->SetColor(QColor(0xAB, 0xAB, 0xAB));
    TFont font;
    font.Name = "Courier New";
    font.SetHeight(-15);
    PrintPreview->SetFont(font);
    PrintPreview->Loaded();
    setCentralWidget(PrintPreviewPanel);
    PrintPreviewPanel->hide();
}

TMainForm::~TMainForm() {
    if (MainWindow() == this) RegisterMainWindow(nullptr);
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::SetProgressBarMaximum(int maximum) { ProgressBar->setMaximum(maximum); }
void TMainForm::SetProgressBarPosition(int position) { ProgressBar->setValue(position); }
void TMainForm::SetProgressBarVisible(bool visible) { ProgressBar->setVisible(visible); }
bool TMainForm::TipsShowOnStartUp() const { return Tipps->ShowOnStartup(); }
void TMainForm::SetTipsShowOnStartUp(bool show) { Tipps->SetShowOnStartUp(show); }

void TMainForm::FormCreate() {
    SetFormFontName(this, QString::fromLatin1(FormFontName));
    ReadyFlag = false;
    if (ApplicationHelpFile.empty() || ApplicationHelpFile[0] != '/')
        ApplicationHelpFile = JoinPath(ProgramFolder(), ApplicationHelpFile);
    CheckApplicationHelpFile();
    InitSystemDateFormat();
    InitCommonFolders();
    OriginatorText.clear();
    CurrentFamilyFileName.clear();
    LastFileName.clear();
    ClearGlobalStrings();
    LoadSettings();
    AutoSaveTimer->setInterval(AutoSaveTimerInterval);
    if (AutoSaveTimerEnabled) AutoSaveTimer->start();
    setGeometry(MainWindowBounds.Left, MainWindowBounds.Top, MainWindowBounds.Width, MainWindowBounds.Height);
    if (MainWindowShowState == 3) setWindowState(windowState() | Qt::WindowMaximized);
    RebuildLookupLists(true);
    LoadFirstNameSexLists();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShowDone_) return;
    firstShowDone_ = true;
    FormShow();
}

void TMainForm::FormShow() {
    // The status bar's progress bar, through which quiet saves report.
    StatusBar1->addPermanentWidget(ProgressBar);
    InitLanguage(Sprache, [](int index) {
        if (MainForm) MainForm->LanguageClick(index);
    });
    if (ShowSplashFlag) {
        QCoreApplication::processEvents();
        SplashTimer->start();
    } else {
        FreeSplashForm();
    }
    SafetyFileName = NewTempFamilyFileName();
    ReadyFlag = true;
}

void TMainForm::SplashTimerTimer() {
    // A box opened at start (a file that cannot be written) is answered
    // first: the splash goes only when no modal window is open.
    if (QApplication::activeModalWidget()) {
        SplashTimer->start(kSplashRetryInterval);
        return;
    }
    SplashTimer->stop();
    FreeSplashForm();
}

void TMainForm::AutoSaveTimerTimer() {
    if (!SafetyFileDue(SafetyFileName)) return;
    AutoSaveTimer->stop();
    StoreSafetyFile(SafetyFileName);
    AutoSaveTimer->start();
}

void TMainForm::LanguageClick(int index) { SwitchLanguage(index); }

void TMainForm::EigenschaftenClick() {
    if (EigenschaftenForm) EigenschaftenForm->ShowModal();
}

void TMainForm::Optionen1Click() {
    if (!OptionenForm) return;
    OptionenForm->StartPageIndex = -1;
    if (OptionenForm->ShowModal() == 1) QCoreApplication::processEvents();
}

void TMainForm::AnpassenItem2Click() {
    if (TBAnpassenForm) TBAnpassenForm->ShowModal(findChild<QToolBar*>(QStringLiteral("MainToolBar")));
}

void TMainForm::FormClose() {
    AutoSaveTimer->stop();
    RunClosingStep([] { SaveSettingsOnExit(); });
    RunClosingStep([] { SaveFirstNameSexLists(); });
    RunClosingStep([] { FreeGlobalStrings(); });
    RunClosingStep([] { CloseFamily(); });
    RunClosingStep([this] {
        if (!SafetyFileName.empty()) RemoveTempFile(SafetyFileName);
    });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    event->accept();
    QCoreApplication::quit();
}

void TMainForm::GedcomImportReportClick() {
    if (GedcomFehlerForm) GedcomFehlerForm->ShowModal();
}
