/*
 * Tests the main window end to end: the window takes its place from the settings and writes it
 * back when closed, the auto-save timer runs only while a family is loaded and the settings ask
 * for it, and this run's safety file is reserved at the first show, filled by the auto-save and
 * removed at the end. Further tests cover the nesting of the wait cursor and the items of the help
 * and file menus. MainFormTest writes the help pages and clears ShowSplashFlag before each test.
 * After each test it frees the family and sets the flag back to 1. VisibilityLog is an event
 * filter that records the progress bar's shows and hides while the family is saved.
 */
#include "FrameUiTestSupport.h"
#include "WiringTestSupport.h"

#include <QAction>
#include <QDialog>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include "app/SafetyFiles.h"
#include "app/SettingsHooks.h"
#include "app/ui/InfoForm.h"
#include "files/FileGlobals.h"
#include "files/ui/EigenschaftenForm.h"
#include "mainwin/ui/MainForm.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "platform/FileOps.h"

namespace {

using kgtest::FrameUiTest;

// The shows (true) and hides (false) of a widget.
class VisibilityLog : public QObject {
public:
    // One entry per event in arrival order: true for each Show, false for each Hide, so a bar
    // shown once and hidden once gives {true, false}.
    std::vector<bool> changes;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) changes.push_back(true);
        if (event->type() == QEvent::Hide) changes.push_back(false);
        // Returning false passes the event on, so the widget still shows and hides as usual.
        return false;
    }
};

class MainFormTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        WriteHelpPages();
        ShowSplashFlag = 0;
    }
    void TearDown() override {
        // Frees any family a test left in FamilyList, so the next test does not start with it.
        ClearFamily();
        ShowSplashFlag = 1;
        FrameUiTest::TearDown();
    }
    // Gives -1 for a missing file. This lets a test tell a removed safety file (-1) from a
    // reserved but empty one (0).
    static std::int64_t SizeOf(const std::string& path) { return FileExists(path) ? FileSizeOf(path) : -1; }
    kgtest::MainWindowWiring wiring_;
};

TEST_F(MainFormTest, SettingsPlaceTheWindowAndTheEndWritesItsPlaceBack) {
    WriteSetting("Position", "Status", "1");
    // The four numbers are left, top, right and bottom: 40 30 640 430 gives the 600 by 400
    // geometry checked below.
    WriteSetting("Position", "Pos", "40 30 640 430");
    CurrentFamilyFileName = "/left/over.ahn";
    // The family file name and originator are left over on purpose, to show that creating the
    // window empties both.
    OriginatorText = "left over\n";
    kgtest::CreateMainWindow();
    EXPECT_EQ(MainForm->geometry(), QRect(40, 30, 600, 400));
    EXPECT_FALSE(MainForm->isMaximized());
    // No family file or originator survives into a new start.
    EXPECT_TRUE(CurrentFamilyFileName.empty());
    EXPECT_TRUE(OriginatorText.empty());

    MainForm->show();
    MainForm->setGeometry(50, 60, 500, 300);
    MainForm->close();
    // Written back in the same form: 50 + 500 = 550 and 60 + 300 = 360.
    EXPECT_EQ(ReadSettingString("Position", "Pos", ""), "50 60 550 360");
    EXPECT_EQ(ReadSettingInt("Position", "Status", 0), 1);
}

TEST_F(MainFormTest, AutoSaveTimerRunsWhileAFamilyIsLoadedAndTheSettingsWantIt) {
    struct Case {
        const char* on;
        const char* minutes;
        bool active;
        int interval;
    } cases[] = {{"1", "2", true, 120000}, {"0", "2", false, 120000}, {"1", "0", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on) + " " + c.minutes);
        WriteSetting("Dateien", "AutoSpeichern", c.on);
        WriteSetting("Dateien", "AutoSpeichernMinuten", c.minutes);
        kgtest::CreateMainWindow();
        MainForm->show();
        // Before a family exists, the timer stays off whatever the settings say.
        EXPECT_FALSE(MainForm->AutoSaveTimer->isActive()); // no family
        FamilyList = AppendNewPerson(nullptr);
        MainForm->UpdateMenuState();
        EXPECT_EQ(MainForm->AutoSaveTimer->isActive(), c.active);
        EXPECT_EQ(MainForm->AutoSaveTimer->interval(), c.interval);
        MainForm->close();
        EXPECT_FALSE(MainForm->AutoSaveTimer->isActive());
        // Destroys the forms, so the next case creates a fresh window that reads that case's
        // settings.
        DestroyAppForms();
    }
}

TEST_F(MainFormTest, SafetyFileIsRegisteredAtTheFirstShowFilledByTheAutoSaveAndRemovedAtTheEnd) {
    kgtest::CreateMainWindow();
    EXPECT_TRUE(MainForm->SafetyFileName.empty());
    MainForm->show();
    ASSERT_FALSE(MainForm->SafetyFileName.empty());
    const std::string safety = GetUserDataPath(MainForm->SafetyFileName);
    EXPECT_EQ(SizeOf(safety), 0); // reserved, nothing written yet

    // Nothing to write: no family, or a family without changes.
    MainForm->AutoSaveTimerTimer();
    EXPECT_EQ(SizeOf(safety), 0);
    FamilyList = AppendNewPerson(nullptr);
    ClearModified();
    MainForm->AutoSaveTimerTimer();
    EXPECT_EQ(SizeOf(safety), 0);

    // A change: the family goes into the safety file through the status bar's
    // progress bar, and stays as it was (changed, no file of its own).
    SetModified(true);
    // Marking the family changed is what sets AutoSavePending. The save below clears it again,
    // while ModifiedFlag stays 1.
    ASSERT_EQ(AutoSavePending, 1);
    VisibilityLog bar;
    MainForm->ProgressBar->installEventFilter(&bar);
    MainForm->AutoSaveTimerTimer();
    EXPECT_GT(SizeOf(safety), 0);
    EXPECT_EQ(AutoSavePending, 0);
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_TRUE(CurrentFamilyFileName.empty());
    EXPECT_TRUE(MainForm->AutoSaveTimer->isActive());
    EXPECT_EQ(bar.changes, (std::vector<bool>{true, false})); // shown while it wrote
    EXPECT_EQ(MainForm->ProgressBar->maximum(), 1);           // one person
    EXPECT_EQ(MainForm->ProgressBar->parentWidget(), MainForm->StatusBar1);
    EXPECT_TRUE(ui_.Asked().empty());

    // The end frees the family (not saved: No) and removes this run's safety file.
    ui_.Answer(IDNO);
    MainForm->close();
    EXPECT_EQ(FamilyList, nullptr);
    EXPECT_EQ(SizeOf(safety), -1);
    EXPECT_TRUE(FindRecoverableTempFile().empty());
}

TEST_F(MainFormTest, FileAndSettingsWorkShowTheHourglass) {
    ShowFileWaitCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
        SettingsWaitCursor nested;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_NE(QApplication::overrideCursor(), nullptr); // still inside the file operation
    ShowFileWaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A second release without a matching request leaves no cursor and does not fail.
    ShowFileWaitCursor(false); // unmatched: nothing to take back
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // While headless is alive the windowed services are replaced, so no override cursor is set.
    ScriptedUi headless;
    ShowFileWaitCursor(true); // without the windowed services: no cursor
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFormTest, HelpMenuOpensTheAboutWindowAndTheHelpPages) {
    kgtest::CreateMainWindow();
    CreateAppForm(InfoForm);
    MainForm->show();
    MainForm->MenuItem1berWurzelhain->trigger();
    EXPECT_EQ(ui_.Shown(), QStringList{"InfoForm"});
    MainForm->TippszurEingabe->trigger();
    ASSERT_EQ(HelpOpened().size(), 1u);
    // The input tips item opens the help page at the fragment hc510.
    EXPECT_EQ(HelpOpened()[0].fragment(), "hc510");
}

TEST_F(MainFormTest, TheFileMenuOpensTheFilePropertiesDialog) {
    kgtest::CreateMainWindow();
    CreateAppForm(EigenschaftenForm);
    MainForm->show();
    // The properties item stays disabled until a family exists and UpdateMenuState has run.
    EXPECT_FALSE(MainForm->Eigenschaften->isEnabled()); // no family
    FamilyList = AppendNewPerson(nullptr);
    MainForm->UpdateMenuState();
    MainForm->Eigenschaften->trigger();
    EXPECT_EQ(ui_.Shown(), QStringList{"EigenschaftenForm"});
}

} // namespace
