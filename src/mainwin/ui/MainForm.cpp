#include "mainwin/ui/MainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "app/DataFolders.h"
#include "app/FileUtils.h"
#include "app/Language.h"
#include "app/SafetyFiles.h"
#include "app/LanguageMenu.h"
#include "app/Settings.h"
#include "app/SettingsHooks.h"
#include "app/ui/FormTranslation.h"
#include "app/ui/HelpCommands.h"
#include "app/ui/SplashForm.h"
#include "model/Dates.h"
#include "model/FirstNames.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Product.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(ProductDisplayName));

    Datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    Datei->setObjectName(QStringLiteral("Datei"));
    DateiBeenden = new QAction(QStringLiteral("&Beenden"), this);
    DateiBeenden->setObjectName(QStringLiteral("DateiBeenden"));
    Datei->addAction(DateiBeenden);
    connect(DateiBeenden, &QAction::triggered, this, &QWidget::close);

    Sprache = menuBar()->addMenu(QStringLiteral("S&prache"));
    Sprache->setObjectName(QStringLiteral("Sprache"));
    Sprache->setProperty("helpContext", 475);

    Hilfe = menuBar()->addMenu(QStringLiteral("&?"));
    Hilfe->setObjectName(QStringLiteral("Hilfe"));
    MenuItemInhalt = new QAction(QStringLiteral("&Inhalt"), this);
    MenuItemInhalt->setObjectName(QStringLiteral("MenuItemInhalt"));
    MenuItemInhalt->setProperty("helpContext", 100);
    TippszurEingabe = new QAction(QStringLiteral("&Tipps zur Eingabe"), this);
    TippszurEingabe->setObjectName(QStringLiteral("TippszurEingabe"));
    TippszurEingabe->setProperty("helpContext", 510);
    Hilfe->addAction(MenuItemInhalt);
    Hilfe->addAction(TippszurEingabe);
    connect(MenuItemInhalt, &QAction::triggered, this, [] { ShowHelpContext(100); });
    connect(TippszurEingabe, &QAction::triggered, this, [] { ShowHelpContext(510); });

    SplashTimer = new QTimer(this);
    SplashTimer->setObjectName(QStringLiteral("SplashTimer"));
    SplashTimer->setInterval(1500);
    SplashTimer->setSingleShot(true);
    connect(SplashTimer, &QTimer::timeout, this, &TMainForm::SplashTimerTimer);
}

TMainForm::~TMainForm() {
    SetMainWindowPlacementHook({});
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormCreate() {
    SetFormFontName(this, QString::fromLatin1(FormFontName));
    ReadyFlag = false;
    if (ApplicationHelpFile.empty() || ApplicationHelpFile[0] != '/')
        ApplicationHelpFile = JoinPath(ProgramFolder(), ApplicationHelpFile);
    if (!FileExists(ApplicationHelpFile)) {
        ShowInfoMessage(GetLangText("HelpFileNotFound") + u"\n" + Utf8ToWide(ApplicationHelpFile));
        MenuItemInhalt->setEnabled(false);
        TippszurEingabe->setEnabled(false);
    }
    InitSystemDateFormat();
    InitCommonFolders();
    ClearGlobalStrings();
    LoadSettings();
    setGeometry(MainWindowBounds.Left, MainWindowBounds.Top, MainWindowBounds.Width, MainWindowBounds.Height);
    if (MainWindowShowState == 3) setWindowState(windowState() | Qt::WindowMaximized);
    RebuildLookupLists(true);
    LoadFirstNameSexLists();
    SetMainWindowPlacementHook([](MainWindowPlacement& placement) {
        if (!MainForm) return false;
        const QRect r = MainForm->normalGeometry().isValid() ? MainForm->normalGeometry() : MainForm->geometry();
        placement.showCommand = MainForm->isMaximized() ? 3 : MainForm->isMinimized() ? 2 : 1;
        placement.left = r.left();
        placement.top = r.top();
        placement.right = r.left() + r.width();
        placement.bottom = r.top() + r.height();
        return true;
    });
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShowDone_) return;
    firstShowDone_ = true;
    FormShow();
}

void TMainForm::FormShow() {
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
    SplashTimer->stop();
    FreeSplashForm();
}

void TMainForm::LanguageClick(int index) {
    if (!SwitchLanguage(index)) return;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        SaveSettingsOnExit();
        SaveFirstNameSexLists();
        ClearFamily();
        FreeGlobalStrings();
        if (!SafetyFileName.empty()) RemoveTempFile(SafetyFileName);
    }
    event->accept();
    QCoreApplication::quit();
}
