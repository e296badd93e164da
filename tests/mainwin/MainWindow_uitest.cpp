/*
 * These tests drive the main window through its menu items, tool buttons, language switch, start
 * arguments and close path. They check captions, shortcuts, the status count, the settings written
 * and the dialogs the scripted UI saw. Each test starts the window through Start, which supplies
 * command-line arguments, a caller folder and a fixed Shift state. Start also switches off the
 * start-up tip. Dialog answers are queued on ui_ before the item that opens the dialog is
 * triggered. Language tests copy both shipped language files and switch with LanguageClick, taking
 * the checked index at start as English and the other index as German.
 */
#include "FrameUiTestSupport.h"
#include "WiringTestSupport.h"
#include "MainTestSupport.h"

#include <functional>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QLabel>
#include <QTextBrowser>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/SafetyFiles.h"
#include "app/ui/FormTranslation.h"
#include "charts/ui/PosterdruckForm.h"
#include "charts/ui/TafelDruckForm.h"
#include "editing/ui/KalenderForm.h"
#include "mainwin/MainCommands.h"
#include "mainwin/ui/MainForm.h"
#include "model/ChangeState.h"
#include "platform/StoredText.h"
#include "platform/IniText.h"
#include "platform/ProfileIni.h"
#include "controls/ui/PagePrinterView.h"
#include "reports/BirthdayReport.h"
#include "reports/ReportGlobals.h"

namespace {

using kgtest::FrameUiTest;

// The fixture writes the help pages, switches the splash off and makes the folder for test
// families. It answers every notice with NoticeAnswer{1, true}, so no notice blocks a test.
// TearDown clears the loaded family and both file names, then sets the splash flag back to 1.
class MainWindowTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        WriteHelpPages();
        ShowSplashFlag = 0;
        std::filesystem::create_directories(tmp_ / "families");
        ui_.notices = [](const NoticeRequest&) { return NoticeAnswer{1, true}; };
    }
    void TearDown() override {
        ClearFamily();
        CurrentFamilyFileName.clear();
        LastFileName.clear();
        ShowSplashFlag = 1;
        FrameUiTest::TearDown();
    }
    // Stores persons copies of Meier, Anna in the families folder and expects the store to return
    // 1. It then clears the family, so the test starts with nothing loaded and must open the
    // returned path itself.
    std::string WriteFamily(const std::string& name, int persons) {
        for (int i = 0; i < persons; ++i) kgfamily::AddPerson("Meier", "Anna");
        const std::string path = (tmp_ / "families" / name).string();
        EXPECT_EQ(StoreFamilyFile(path, false), 1);
        ClearFamily();
        return path;
    }
    // The main window, created and shown with these command-line arguments.
    TMainForm* Start(std::vector<std::string> arguments = {}, bool shift = false) {
        // The arguments, caller folder and Shift state are set before show(). The start tests
        // expect the named or last file to be open as soon as Start returns.
        kgtest::CreateMainWindow();
        MainForm->StartArguments = std::move(arguments);
        MainForm->CallerFolder = (tmp_ / "families").string();
        // Shift is read through this lambda, so a test fixes it instead of the real keyboard.
        // Start({}, true) acts as if Shift were held.
        MainForm->ShiftHeld = [shift] { return shift; };
        MainForm->show();
        // No tip of the day: its timer fires whenever the machine lets it, and
        // the dialogs a test counts are its own.
        MainForm->SetTipsShowOnStartUp(false);
        return MainForm;
    }
    QAction* Item(const char* name) const { return MainForm->Item(QString::fromLatin1(name)); }
    // Starts the window with both shipped languages and runs check in English, then in German.
    void InEitherLanguage(const std::function<void()>& check) {
        CopyShippedLang("English");
        CopyShippedLang("Deutsch");
        Start();
        const int english = CheckedLanguageIndex();
        ASSERT_GE(english, 0);
        for (int language : {english, english == 0 ? 1 : 0}) {
            MainForm->LanguageClick(language);
            SCOPED_TRACE(MainForm->Datei->title().toStdString());
            check();
        }
    }
    // The first status panel holds the person count.
    QString PersonCount() const { return MainForm->StatusPanels[0]->text(); }
    kgtest::MainWindowWiring wiring_;
};

// The calendar form is created before the trigger because the item shows an existing form. The
// accepting answer closes it, and Shown then lists exactly that one dialog.
TEST_F(MainWindowTest, TheCalendarItemShowsTheCalendar) {
    Start();
    CreateAppForm(KalenderForm);
    ui_.Answer([](QDialog& d) { d.accept(); });
    Item("Kalender1")->trigger();
    EXPECT_EQ(ui_.Shown(), QStringList{"KalenderForm"});
}

// Each row gives the item's portable shortcut text, where an empty string means no shortcut, and
// the value of its "Tag" property. After the rows, the test checks which menus, panels and preview
// tool bars are visible at start.
TEST_F(MainWindowTest, EveryItemCarriesItsShortcutAndTag) {
    Start();
    struct Row {
        const char* name;
        const char* shortcut;
        int tag;
    } rows[] = {
        {"DateiNeu", "Ctrl+N", 0},        {"Ahnendatei1", "Ctrl+O", 1},       {"GEDCOMDatei1", "", 2},
        {"CSVDatei2", "", 10},            {"Backupdatei1", "", 99},           {"DateiSpeichern", "Ctrl+S", 0},
        {"Ahnendatei2", "", 1},           {"GEDCOMDatei2", "", 2},            {"HTMLSeite1", "", 4},
        {"HTMLWebsite1", "", 6},          {"WindowsHilfe1", "", 3},           {"Gedcom601", "", 9},
        {"GedMLDatei1", "", 8},           {"CSVDatei1", "", 10},              {"BearbeitenPersoneingeben", "Ctrl+P", 0},
        {"BearbeitenGehezu", "Ctrl+G", 0}, {"BearbeitenFehlendeVerbindungen", "Shift+F5", 0},
        {"zumnchstenFehler1", "F5", 0},   {"Datenangleichen", "F7", 0},
        {"BearbeitenFamiliesortieren", "Ctrl+Shift+S", 0}, {"zurStartpersongehen1", "Alt+Home", 0},
        {"Personentextkopieren", "Ctrl+C", 0}, {"Ahnenliste1", "", 1},        {"Personenbltter1", "", 5},
        {"Ahnentafel1", "", 1},           {"SanduhrPoster1", "", 4},          {"SuchenSuchennach", "Ctrl+F", 0},
        {"SuchenSuchenwiederholen", "F3", 0}, {"SuchenErsetzen", "Ctrl+R", 0}, {"AlleBilderzeigen", "Ctrl+M", 0},
        {"MenuItemInhalt", "F1", 0},      {"AlterbeierstemKindmnnlich1", "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QAction* item = Item(r.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->shortcut().toString(), QString::fromLatin1(r.shortcut));
        EXPECT_EQ(item->property("Tag").toInt(), r.tag);
    }
    // No item of this name is made at all.
    EXPECT_EQ(Item("TinyTafel1"), nullptr); // no writer of that format
    // Shown: what works now; hidden: what other parts of the program bring.
    EXPECT_TRUE(Item("Ahnendatei1")->isVisible());
    EXPECT_TRUE(Item("BearbeitenFamiliesortieren")->isVisible());
    EXPECT_TRUE(Item("Kalender1")->isVisible());
    EXPECT_TRUE(Item("SuchenSuchennach")->isVisible());
    EXPECT_TRUE(Item("TBSuchenNach")->isVisible());
    EXPECT_TRUE(MainForm->Suchen->menuAction()->isVisible());
    EXPECT_TRUE(MainForm->Liste->menuAction()->isVisible()); // the charts
    EXPECT_TRUE(Item("Statistik")->isVisible());
    EXPECT_TRUE(MainForm->Sprache->menuAction()->isVisible());
    EXPECT_EQ(MainForm->Sprache->property("helpContext").toInt(), 475);
    // Without a family the navigator and both preview tool bars stay hidden.
    EXPECT_TRUE(MainForm->NavigatorPanel->isHidden());
    EXPECT_TRUE(MainForm->PrintPreviewPanel->PageToolBar->isHidden());
    EXPECT_TRUE(MainForm->PaintPreviewPanel->PosterToolBar->isHidden());
}

// The keys of the main window's section of a shipped language file, read
// line by line.
std::set<std::string> MainFormKeys(const char* language) {
    // Without a configured source folder, the root is three levels above this file: tests/mainwin,
    // then tests, then the root. The language files lie under root/lang.
    std::filesystem::path root = kgtest::SourceDir();
    if (root.empty()) root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::ifstream in(root / "lang" / (std::string(language) + ".lng"));
    std::set<std::string> keys;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        // Strips the carriage return of CRLF line ends, so keys and section headers compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Every section header resets the flag, and only [MainForm] sets it. Keys are taken up to
        // the first '='. Lines without '=' are skipped. A missing file yields an empty set, which
        // the test asserts against.
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[MainForm]";
            continue;
        }
        const std::string::size_type eq = line.find('=');
        if (inSection && eq != std::string::npos) keys.insert(line.substr(0, eq));
    }
    return keys;
}

TEST_F(MainWindowTest, EveryShownItemHasACommandAndEveryCommandNamesAnItemOfBothLanguages) {
    Start();
    const std::set<std::string> english = MainFormKeys("English");
    const std::set<std::string> german = MainFormKeys("Deutsch");
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(german.empty());
    std::set<std::string> commanded;
    // Each command row names a distinct plain item with no submenu. The item is visible unless its
    // name starts with TB. Its key must exist in both language files.
    for (const MenuCommand& row : kgtest::ProgramCommands(*MainForm)) {
        SCOPED_TRACE(row.objectName);
        EXPECT_TRUE(commanded.insert(row.objectName).second); // one row per item
        const QAction* item = Item(row.objectName);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->menu(), nullptr);
        EXPECT_TRUE(item->isVisible() || QString::fromLatin1(row.objectName).startsWith("TB"));
        EXPECT_TRUE(english.count(row.objectName));
        EXPECT_TRUE(german.count(row.objectName));
    }
    int shown = 0;
    // Only actions that Item finds under their own name, and that have no submenu, count. Every
    // visible one of them needs a command row. The count over 30 shows the loop really saw the
    // menus.
    for (const QAction* action : MainForm->findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || Item(name.toLatin1().constData()) != action || action->menu()) continue;
        SCOPED_TRACE(name.toStdString());
        if (!action->isVisible()) continue;
        ++shown;
        EXPECT_TRUE(commanded.count(name.toStdString()));
    }
    EXPECT_GT(shown, 30);
    // Whole menus without a command stay hidden.
    EXPECT_TRUE(Item("Erstellen1")->isVisible());
    for (const char* item : {"HTMLSeite1", "WurzelhainHomepage"})
        EXPECT_FALSE(Item(item)->isVisible()) << item;
    // The chart menu shows the charts that have a command, the previews their save buttons.
    EXPECT_TRUE(Item("Tafel1")->isVisible());
    EXPECT_TRUE(Item("Ahnentafel1")->isVisible());
    for (const char* item : {"TBPPExport2", "TBPPExport"}) EXPECT_TRUE(Item(item)->isVisible()) << item;
}

// The tool bar must sit within 20 pixels of the central widget's top even with no family loaded.
// The default flag string hides TBSortieren and TBAngleichen.
TEST_F(MainWindowTest, ToolButtonFlagsBigIconsAndCaptions) {
    Start();
    MainForm->resize(900, 600);
    QApplication::processEvents();
    // At the top without a family too, not in the middle of the empty window.
    EXPECT_LT(MainForm->MainToolBar->mapTo(MainForm->centralWidget(), QPoint(0, 0)).y(), 20);
    EXPECT_FALSE(Item("TBSortieren")->isVisible()); // default "1111100111111"
    EXPECT_FALSE(Item("TBAngleichen")->isVisible());
    EXPECT_TRUE(Item("TBDateiOeffnen")->isVisible());
    EXPECT_TRUE(Item("ToolButton2")->isVisible());
    // Flags go by position. "0" hides the first button, and ToolButton2, which lies past the
    // single flag, is hidden as well.
    MainForm->ApplyToolButtonVisibility("1111111111111");
    EXPECT_TRUE(Item("TBSortieren")->isVisible());
    MainForm->ApplyToolButtonVisibility("0");
    EXPECT_FALSE(Item("TBDateiOeffnen")->isVisible());
    EXPECT_FALSE(Item("ToolButton2")->isVisible()); // beyond the flags

    // Each toggle flips the current value. For example, with BigIcons 0 the icons become 24 wide,
    // BigIconsItem gets checked and the setting reads 1. The setting is written at once, not on
    // close.
    const bool big = BigIcons != 0;
    Item("BigIconsItem2")->trigger();
    EXPECT_EQ(MainForm->MainToolBar->iconSize().width(), big ? 16 : 24);
    EXPECT_EQ(Item("BigIconsItem")->isChecked(), !big);
    EXPECT_EQ(ReadSettingInt("Allgemein", "BigIcons", -1), big ? 0 : 1); // saved at once
    const bool text = IconText != 0;
    Item("IconTextItem")->trigger();
    EXPECT_EQ(MainForm->MainToolBar->toolButtonStyle(), text ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(ReadSettingInt("Allgemein", "IconText", -1), text ? 0 : 1);
    EXPECT_FALSE(Item("TBDateiOeffnen")->icon().isNull());
}

// The stored flag string hides TBDateiSpeichern. All buttons are then shown through
// ApplyToolButtonVisibility, but after the language switch the button is hidden again. The switch
// reapplies the stored setting, not the last string applied.
TEST_F(MainWindowTest, ALanguageSwitchRetranslatesEveryItemAndReappliesTheFlags) {
    CopyShippedLang("English");
    CopyShippedLang("Deutsch");
    WriteSetting("Allgemein", "TBButtonVisibility", "1011111111111");
    Start();
    const int english = CheckedLanguageIndex();
    ASSERT_GE(english, 0);
    EXPECT_EQ(MainForm->Datei->title(), "&File");
    EXPECT_EQ(Item("TBDateiOeffnen")->text(), "Open");
    EXPECT_FALSE(Item("TBDateiSpeichern")->isVisible());
    const int german = english == 0 ? 1 : 0;
    MainForm->ApplyToolButtonVisibility("1111111111111");
    MainForm->LanguageClick(german);
    EXPECT_EQ(MainForm->Datei->title(), "&Datei");
    EXPECT_EQ(MainForm->Liste->title(), "&Erstellen");
    EXPECT_EQ(Item("TBDateiOeffnen")->text(), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(Item("Ahnendatei1")->text(), "&Ahnendatei...");
    EXPECT_FALSE(Item("TBDateiSpeichern")->isVisible()); // the flags again
    EXPECT_EQ(PersonCount(), "0 Personen");

    // Every named item, menu and button has its text in both files.
    for (const char* language : {"English", "Deutsch"}) {
        const ProfileIniFile file((tmp_ / "prog" / (std::string(language) + ".lng")).string());
        QStringList names;
        for (QAction* action : MainForm->findChildren<QAction*>())
            if (!action->objectName().isEmpty() && !action->objectName().startsWith('_') && !action->isSeparator())
                names << action->objectName();
        for (QMenu* menu : MainForm->findChildren<QMenu*>())
            if (menu != MainForm->ToolBarPopup && !menu->objectName().isEmpty() &&
                !menu->objectName().startsWith(QLatin1String("qt_")))
                names << menu->objectName();
        for (const QString& name : names) {
            SCOPED_TRACE(std::string(language) + " " + name.toStdString());
            EXPECT_TRUE(file.ValueExists("MainForm", name.toStdString()));
        }
    }
}

// The key names of the menus' shortcuts and the frame styles the chart dialog
// offers speak the program's language, not the system's, in either direction.
TEST_F(MainWindowTest, ShortcutsAndFrameStylesSpeakTheProgramsLanguage) {
    // The German system texts come from Qt's translation file, so the test is skipped where that
    // file is absent.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's German texts are not installed";
    CopyShippedLang("English");
    CopyShippedLang("Deutsch");
    std::filesystem::copy_file(kgtest::SourceDir() / "data" / "Rahmen.ini", tmp_ / "prog" / "Rahmen.ini");
    // A German system: Qt's texts are German until the program's language is applied.
    LoadQtTexts(QLocale(QLocale::German, QLocale::Germany));
    Start();
    CreateAppForm(TafelDruckForm);
    const int english = CheckedLanguageIndex();
    ASSERT_GE(english, 0);
    const int german = english == 0 ? 1 : 0;
    struct Step {
        int language;
        const char* newKeys;
        const char* saveKeys;
        QStringList styles;
    };
    const QStringList inEnglish{"Double", "Rounded", "Simple"};
    const QStringList inGerman{"Abgerundet", "Doppelt", "Einfach"};
    // English, German, then English again, so the switch is checked in both directions.
    const Step steps[] = {{english, "Ctrl+N", "Ctrl+S", inEnglish},
                          {german, "Strg+N", "Strg+S", inGerman},
                          {english, "Ctrl+N", "Ctrl+S", inEnglish}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.language == english ? "English" : "German");
        // The first step needs no click, since English is already checked at start.
        if (step.language != CheckedLanguageIndex()) MainForm->LanguageClick(step.language);
        // NativeText gives the key names in the loaded translation, such as Ctrl in English and
        // Strg in German.
        EXPECT_EQ(Item("DateiNeu")->shortcut().toString(QKeySequence::NativeText), step.newKeys);
        EXPECT_EQ(Item("DateiSpeichern")->shortcut().toString(QKeySequence::NativeText), step.saveKeys);
        QStringList styles;
        QString chosen;
        ui_.Answer([&](QDialog& d) {
            auto& f = static_cast<TTafelDruckForm&>(d);
            for (int i = 0; i < f._Kastenwahl->count(); ++i) styles << f._Kastenwahl->itemText(i);
            // The style chosen in one language stays chosen in the other.
            if (&step == &steps[0]) f._Kastenwahl->setCurrentIndex(static_cast<int>(styles.indexOf("Rounded")));
            chosen = f._Kastenwahl->currentText();
            f.OK->click();
        });
        TafelDruckForm->ShowModal();
        EXPECT_EQ(styles, step.styles);
        EXPECT_EQ(chosen, step.language == english ? "Rounded" : "Abgerundet");
    }
    // After ending in English, the settings still hold "Abgerundet" under Tafel/Rahmen.
    const ProfileIniFile ini(GetSettingsFilePath(false));
    EXPECT_EQ(ini.ReadString("Tafel", "Rahmen", ""), "Abgerundet"); // the settings keep the section
}

// Items of one menu (visible ones, in the main menus and their submenus) whose "&" marks the same letter.
std::vector<std::string> SharedAccelerators(QMenu* menu) {
    std::vector<std::string> shared;
    std::map<QChar, QString> seen;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        if (action->menu()) {
            const std::vector<std::string> inner = SharedAccelerators(action->menu());
            shared.insert(shared.end(), inner.begin(), inner.end());
        }
        const QString text = action->text();
        qsizetype at = text.indexOf(QLatin1Char('&'));
        // "&&" is a literal ampersand, so the search jumps past it. For "R&&D &Log" the '&' at 1
        // is followed by '&', the search restarts at 3 and finds 4, so the letter is l.
        while (at >= 0 && at + 1 < text.size() && text[at + 1] == QLatin1Char('&'))
            at = text.indexOf(QLatin1Char('&'), at + 2);
        // No '&', or a '&' at the end, means no accelerator, and the item is not counted.
        if (at < 0 || at + 1 >= text.size()) continue;
        const QChar letter = text[at + 1].toLower();
        const auto [it, added] = seen.emplace(letter, text);
        if (!added) shared.push_back((menu->title() + ": " + it->second + " / " + text).toStdString());
    }
    return shared;
}

// Every top menu of the window is checked, in both languages.
TEST_F(MainWindowTest, NoTwoItemsOfAMenuShareAnAcceleratorInEitherLanguage) {
    InEitherLanguage([] {
        std::vector<std::string> shared;
        for (QMenu* menu : {MainForm->Datei, MainForm->Bearbeiten, MainForm->Ansicht, MainForm->Liste,
                            MainForm->Suchen, MainForm->Extras, MainForm->Hilfe}) {
            const std::vector<std::string> found = SharedAccelerators(menu);
            shared.insert(shared.end(), found.begin(), found.end());
        }
        EXPECT_TRUE(shared.empty()) << ::testing::PrintToString(shared);
    });
}

// The Open and Save-as submenus: each item has its letter and, as it opens a file dialog, "..."; the submenus
// themselves open no dialog.
TEST_F(MainWindowTest, OpenAndSaveAsItemsHaveALetterAndDotsInEitherLanguage) {
    // The File menu has exactly two submenus. Nested submenus are appended to menus while it is
    // walked, so the loop goes by index and re-reads size each time. Submenu titles have a letter
    // and no dots; plain items need both.
    InEitherLanguage([] {
        std::vector<QMenu*> menus;
        for (QAction* action : MainForm->Datei->actions())
            if (action->menu()) menus.push_back(action->menu());
        ASSERT_EQ(menus.size(), 2u);
        for (std::size_t i = 0; i < menus.size(); ++i) {
            QMenu* menu = menus[i];
            EXPECT_FALSE(menu->title().endsWith(QLatin1String("..."))) << menu->title().toStdString();
            EXPECT_TRUE(menu->title().contains(QLatin1Char('&'))) << menu->title().toStdString();
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                const QString text = action->text();
                SCOPED_TRACE(text.toStdString());
                EXPECT_TRUE(text.contains(QLatin1Char('&')));
                if (QMenu* sub = action->menu()) {
                    EXPECT_FALSE(text.endsWith(QLatin1String("...")));
                    menus.push_back(sub);
                } else {
                    EXPECT_TRUE(text.endsWith(QLatin1String("...")));
                }
            }
        }
    });
}

// The family is opened through the file dialog answer. The count text is rebuilt in each language
// without reloading.
TEST_F(MainWindowTest, ThePersonCountFollowsALanguageSwitch) {
    CopyShippedLang("English");
    CopyShippedLang("Deutsch");
    const std::string path = WriteFamily("meier.ahn", 3);
    Start();
    const int english = CheckedLanguageIndex();
    ASSERT_GE(english, 0);
    ui_.AnswerFileDialog({true, path, 1});
    Item("Ahnendatei1")->trigger();
    ASSERT_EQ(PersonCount(), "3 persons");
    MainForm->LanguageClick(english == 0 ? 1 : 0);
    EXPECT_EQ(PersonCount(), "3 Personen");
    MainForm->LanguageClick(english);
    EXPECT_EQ(PersonCount(), "3 persons");
}

// While disabled, the menus drop their shortcuts and a dropped file loads nothing. Once
// re-enabled, Ctrl+O is back. Dropping two paths then returns true and opens the first path, whose
// 2 persons are loaded.
TEST_F(MainWindowTest, DisabledMenusTakeTheirShortcutsAndRefuseDrops) {
    const std::string path = WriteFamily("meier.ahn", 2);
    Start();
    MainForm->EnableMainMenus(false);
    EXPECT_FALSE(MainForm->Datei->menuAction()->isEnabled());
    EXPECT_TRUE(Item("Ahnendatei1")->shortcut().isEmpty());
    EXPECT_TRUE(Item("MenuItemInhalt")->shortcut().isEmpty());
    EXPECT_FALSE(MainForm->DropFiles({QString::fromStdString(path)}));
    EXPECT_EQ(FamilyList, nullptr);
    MainForm->EnableMainMenus(true);
    EXPECT_EQ(Item("Ahnendatei1")->shortcut().toString(), "Ctrl+O");
    EXPECT_TRUE(MainForm->DropFiles({QString::fromStdString(path), QStringLiteral("/no/second.ahn")}));
    EXPECT_EQ(CountFamilyPersons(), 2);
    EXPECT_EQ(CurrentFamilyFileName, path);
}

// Opening adds the file name to the caption, enables the family items, shows the navigator and
// puts the path first in the recent list, stored under Historie/1. The recent item's text starts
// with its "&1" letter.
TEST_F(MainWindowTest, OpenAndSaveRefreshCaptionCountMenusAndRecentFiles) {
    const std::string path = WriteFamily("meier.ahn", 2);
    Start();
    EXPECT_EQ(MainForm->windowTitle(), "kinsgrove - Home Edition 1.05");
    EXPECT_FALSE(Item("DateiSpeichern")->isEnabled());
    ui_.AnswerFileDialog({true, path, 1});
    Item("Ahnendatei1")->trigger();
    EXPECT_EQ(MainForm->windowTitle(), "kinsgrove - Home Edition 1.05 - [meier.ahn]");
    EXPECT_EQ(PersonCount(), "xPersonen");
    EXPECT_TRUE(Item("DateiSpeichern")->isEnabled());
    EXPECT_TRUE(Item("BearbeitenFamiliesortieren")->isEnabled());
    EXPECT_TRUE(Item("SendenperMail")->isEnabled());
    EXPECT_TRUE(MainForm->NavigatorPanel->isVisibleTo(MainForm));
    ASSERT_EQ(MainForm->MRUFileList.Items(), std::vector<std::string>{path});
    EXPECT_EQ(ProfileIniFile(GetSettingsFilePath(false)).ReadString("Historie", "1", ""), path);
    const QList<QAction*> fileItems = MainForm->Datei->actions();
    const auto recent = std::find_if(fileItems.begin(), fileItems.end(),
                                     [](QAction* a) { return a->text() == "&1 meier.ahn"; });
    ASSERT_NE(recent, fileItems.end());

    // A recent file opens again; an unchanged family asks nothing.
    ClearModified();
    (*recent)->trigger();
    EXPECT_TRUE(ui_.Asked().empty());
    EXPECT_EQ(CountFamilyPersons(), 2);

    // Saving an explicitly modified family clears ModifiedFlag, and the later close then goes
    // through without a question.
    SetModified(true);
    Item("DateiSpeichern")->trigger();
    EXPECT_EQ(ModifiedFlag, 0);
    MainForm->close();
    EXPECT_FALSE(MainForm->isVisible());
}

// Closing a changed family asks SaveNewFamily. Cancel keeps the window and the person. Yes leads
// to a save dialog that gets no answer, so the window stays. No closes the window and frees the
// family.
TEST_F(MainWindowTest, ClosingAChangedFamilyAsksAndCancelKeepsEverything) {
    Start();
    kgfamily::AddPerson("Meier", "Anna");
    SetModified(true);
    MainForm->UpdateMenuState();
    ui_.Answer(IDCANCEL);
    MainForm->close();
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(CountFamilyPersons(), 1);
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"SaveNewFamily"});
    ui_.Answer(IDYES); // the save dialog is cancelled: the window stays
    MainForm->close();
    EXPECT_TRUE(MainForm->isVisible());
    ui_.Answer(IDNO);
    MainForm->close();
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_EQ(FamilyList, nullptr);
}

// The quiet services wrap Ui() and stay installed only for this block. The close asks nothing, yet
// the unsaved person stays in the non-empty safety file. The test removes that file itself.
TEST_F(MainWindowTest, AQuietCloseAsksNothingAndKeepsUnsavedChangesInTheSafetyFile) {
    Start();
    kgfamily::AddPerson("Meier", "Anna");
    SetModified(true);
    const std::string safety = GetUserDataPath(MainForm->SafetyFileName);
    {
        QuietUiServices quiet(Ui());
        const ScopedUiServices installed(quiet);
        MainForm->close();
    }
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(ui_.Asked().empty());
    EXPECT_GT(FileSizeOf(safety), 0); // still registered for the next start
    RemoveTempFile(MainForm->SafetyFileName);
}

// A relative argument is resolved against CallerFolder and opened even while Shift is held.
// Without arguments, Shift keeps the last file closed. A normal start opens the last file and arms
// TippTimer at 500.
TEST_F(MainWindowTest, StartOpensTheCommandLineFileAndShiftSuppressesOnlyTheLastFile) {
    const std::string named = WriteFamily("named.ahn", 1);
    const std::string last = WriteFamily("last.ahn", 3);
    WriteSetting("Allgemein", "OpenLastUsed", "1");
    WriteSetting("Allgemein", "LastFileName", last);
    Start({"named.ahn"}, true); // relative to the caller's folder
    EXPECT_EQ(CurrentFamilyFileName, named);
    EXPECT_EQ(CountFamilyPersons(), 1);
    MainForm->close();
    DestroyAppForms();

    Start({}, true);
    EXPECT_EQ(FamilyList, nullptr);
    MainForm->close();
    DestroyAppForms();

    // The first run's close rewrote LastFileName, so the setting is written again here.
    WriteSetting("Allgemein", "LastFileName", last); // the first run's end wrote its file
    Start({}, false);
    EXPECT_EQ(CurrentFamilyFileName, last);
    EXPECT_EQ(CountFamilyPersons(), 3);
    EXPECT_EQ(MainForm->TippTimer->interval(), 500);
    EXPECT_TRUE(MainForm->TippTimer->isActive());
}

// A name as older systems and USB sticks give it (Latin-1, no UTF-8) opens
// its family; one that names no file is reported with the name.
TEST_F(MainWindowTest, ACommandLineNameThatIsNoUtf8OpensItsFamilyOrIsReported) {
    // The name holds a byte that is not valid UTF-8, and it still opens without a question. The
    // missing name is reported as CouldNotFindFile, with the text formatted from DecodeStoredText
    // of the same bytes.
    const std::string latin1 = WriteFamily("M\xFCller.ahn", 2);
    Start({latin1});
    EXPECT_EQ(CurrentFamilyFileName, latin1);
    EXPECT_EQ(CountFamilyPersons(), 2);
    EXPECT_TRUE(ui_.Asked().empty());
    ClearModified();
    MainForm->close();
    DestroyAppForms();

    const std::string missing = (tmp_ / "families" / "M\xFCller-alt.ahn").string();
    Start({missing});
    ASSERT_EQ(ui_.AskedTexts(), std::vector<std::string>{"CouldNotFindFile"});
    EXPECT_EQ(ui_.Asked()[0].text, FormatLangTextS("CouldNotFindFile", DecodeStoredText(missing)));
    EXPECT_EQ(FamilyList, nullptr);
}

// A safety file left by a killed run is offered with SafetyFileFound. Yes loads its 2 persons as a
// new, modified family instead of the 3 of the last file. The old safety file is deleted and a new
// one is registered. No at close skips saving.
TEST_F(MainWindowTest, AStartAfterACrashOffersTheSafetyFileAlone) {
    const std::string last = WriteFamily("last.ahn", 3);
    WriteSetting("Allgemein", "OpenLastUsed", "1");
    WriteSetting("Allgemein", "LastFileName", last);
    const std::string old = kgtest::SafetyFileOfAKilledRun(2);
    ui_.Answer(IDYES);
    Start();
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"SafetyFileFound"});
    EXPECT_EQ(CountFamilyPersons(), 2); // the safety file only
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_EQ(MainForm->windowTitle(), "kinsgrove - Home Edition 1.05 - [NewFamily]");
    EXPECT_FALSE(FileExists(GetUserDataPath(old)));
    EXPECT_GT(FileSizeOf(GetUserDataPath(MainForm->SafetyFileName)), 0);
    ui_.Answer(IDNO);
    MainForm->close();
}

// With the first-instance lock held elsewhere, the window is not the first instance. It asks
// nothing about the old safety file and loads nothing. It still gets a safety file of its own,
// with a different name. The old file is removed by the test.
TEST_F(MainWindowTest, ASecondInstanceStartsWithoutTheSafetyQuestion) {
    const std::string old = kgtest::SafetyFileOfAKilledRun(1);
    SingleInstanceLock other;
    ASSERT_TRUE(other.Acquire(FirstInstanceLockPath()));
    Start();
    EXPECT_FALSE(MainForm->FirstInstanceFlag);
    EXPECT_TRUE(ui_.Asked().empty());
    EXPECT_EQ(FamilyList, nullptr);
    EXPECT_FALSE(MainForm->SafetyFileName.empty());
    EXPECT_NE(MainForm->SafetyFileName, old);
    MainForm->close();
    RemoveTempFile(old);
}

// TippTimerTimer is called directly instead of waiting for the timer. With the switch off it shows
// nothing, while the menu item shows the tip regardless.
TEST_F(MainWindowTest, TheTipShowsAfterTheStartWhileSwitchedOn) {
    Start();
    MainForm->SetTipsShowOnStartUp(true);
    ui_.AnswerClose();
    MainForm->TippTimerTimer();
    EXPECT_EQ(ui_.Shown(), QStringList{"TDailyTip"});
    MainForm->SetTipsShowOnStartUp(false);
    MainForm->TippTimerTimer();
    EXPECT_EQ(ui_.Shown().size(), 1);
    ui_.AnswerClose();
    Item("TippdesTages1")->trigger(); // the menu shows it whatever the switch says
    EXPECT_EQ(ui_.Shown().size(), 2);
}

// Zeller is added before Adam. The sort puts Adam first by birth name.
TEST_F(MainWindowTest, TheSortCommandSortsTheFamily) {
    Start();
    TPerson* zeller = kgfamily::AddPerson("Zeller", "Anna");
    TPerson* adam = kgfamily::AddPerson("Adam", "Karl");
    MainForm->UpdateMenuState();
    Item("BearbeitenFamiliesortieren")->trigger();
    EXPECT_EQ(kgfamily::FamilyPersons(), (std::vector<TPerson*>{adam, zeller}));
}

// 1031 has its own links_1031.htm page. 1036 has none, so the item falls back to links.htm.
// HelpOpened records both openings in order.
TEST_F(MainWindowTest, TheLinksPageFollowsTheLanguage) {
    kgtest::WriteFileBytes(tmp_ / "prog" / "links.htm", "x");
    kgtest::WriteFileBytes(tmp_ / "prog" / "links_1031.htm", "x");
    Start();
    CurrentLangID = 1031;
    Item("Internetlinks1")->trigger();
    CurrentLangID = 1036;
    Item("Internetlinks1")->trigger();
    ASSERT_EQ(HelpOpened().size(), 2u);
    EXPECT_TRUE(HelpOpened()[0].path().endsWith("/links_1031.htm"));
    EXPECT_TRUE(HelpOpened()[1].path().endsWith("/links.htm"));
}

// The other language runs first, then English. Each step label shows stepN_<LangCode>.htm, and the
// page's title equals the label's text. done(1) ends each showing, so the guide is counted twice.
TEST_F(MainWindowTest, ThePosterGuideShipsItsThreePagesInBothLanguages) {
    CopyShippedLang("English");
    CopyShippedLang("Deutsch");
    std::filesystem::path root = kgtest::SourceDir();
    if (root.empty()) root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::filesystem::copy(root / "data" / "PosterInfo", tmp_ / "prog" / "PosterInfo");
    Start();
    CreateAppForm(PosterdruckForm);
    const int english = CheckedLanguageIndex();
    ASSERT_GE(english, 0);
    for (const int language : {english == 0 ? 1 : 0, english}) {
        MainForm->LanguageClick(language);
        SCOPED_TRACE(LangCode);
        EXPECT_TRUE(Item("TBPosterdruck")->isVisible());
        QStringList titles, labels, pages;
        ui_.Answer([&](QDialog& d) {
            auto& guide = static_cast<TPosterdruckForm&>(d);
            for (QLabel* label : {guide.Step1Label, guide.Step2Label, guide.Step3Label}) {
                guide.StepLabelClick(label);
                // Each step's page is in the session's language and heads with its label's text.
                labels << label->text();
                titles << guide.WebBrowser->documentTitle();
                pages << guide.WebBrowser->source().fileName();
            }
            d.done(1);
        });
        Item("TBPosterdruck")->trigger();
        const QString code = QString::fromStdString(LangCode);
        EXPECT_EQ(pages, (QStringList{"step1_" + code + ".htm", "step2_" + code + ".htm", "step3_" + code + ".htm"}));
        EXPECT_EQ(titles, labels);
    }
    EXPECT_EQ(ui_.Shown(), (QStringList{"PosterdruckForm", "PosterdruckForm"}));
}

// The list goes straight into the main window's print preview as one page, with no dialog.
// CreateReportGlobals is called after the check.
TEST_F(MainWindowTest, TheBirthdayListDrawsIntoTheMainWindowsPreview) {
    Start();
    kgfamily::AddPerson("Meier", "Anna", "05.03.1950");
    ListPrintOptions.GLnurLebende = 0;
    ASSERT_EQ(CreateBirthdayList(ReportToPreview), 1);
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetPageCount(), 1);
    EXPECT_TRUE(ui_.Shown().isEmpty()); // no file, title or style-sheet dialog
    CreateReportGlobals();
}

} // namespace
