#include "FrameUiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QElapsedTimer>

#include <filesystem>
#include <functional>

#include <stdexcept>

#include "app/ui/AppStart.h"
#include "platform/IniFiles32.h"
#include "platform/StoredText.h"
#include "app/ui/FormConventions.h"
#include "app/ui/InfoForm.h"
#include "app/ui/MsgBoxForm.h"
#include "app/ui/ProgressForm.h"
#include "app/ui/SplashForm.h"
#include "files/ui/EigenschaftenForm.h"
#include "files/ui/GedcomFehlerForm.h"
#include "mainwin/ui/HostAdapters.h"
#include "mainwin/ui/MainForm.h"

namespace {

using kgtest::FrameUiTest;

class FailingCreateForm : public QDialog {
public:
    FailingCreateForm() { setObjectName("FailingCreateForm"); }
    void FormCreate() { throw std::runtime_error("create handler failed"); }
};
FailingCreateForm* FailingCreate = nullptr;

class FailingConstructionForm : public QDialog {
public:
    FailingConstructionForm() { throw std::runtime_error("no memory for the form"); }
    void FormCreate() {}
};
FailingConstructionForm* FailingConstruction = nullptr;

class AppStartTest : public FrameUiTest {
protected:
    void TearDown() override {
        ShowSplashFlag = 1;
        FrameUiTest::TearDown();
    }
    std::vector<std::string> FormNames() {
        std::vector<std::string> names;
        for (QWidget* f : AppForms()) names.push_back(f->objectName().toStdString());
        return names;
    }
    // The main window as the program's entry makes it reachable.
    MainFormAccess mainWindow_;
    ScopedMainWindowAccess mainWindowInstalled_{mainWindow_};
};

TEST_F(AppStartTest, FormsAreCreatedInTheirOrderAndTheFirstShowAppliesTheSettingsLanguage) {
    WriteHelpPages();
    CopyShippedLang("English");
    CopyShippedLang("Deutsch");
    WriteSetting("Allgemein", "LangName", "Deutsch");
    WriteSetting("Allgemein", "LangID", "1031");
    ShowSplashFlag = 1;
    // Forms of the later subsystems come in at their places of the start order.
    CreateAppForms([] { CreateAppForm(MainForm); },
                   {{37, [] { CreateAppForm(GedcomFehlerForm); }}, {30, [] { CreateAppForm(EigenschaftenForm); }}});
    EXPECT_EQ(FormNames(), (std::vector<std::string>{"MainForm", "SplashForm", "ProgressForm", "InfoForm", "OptionenForm",
                                                      "EigenschaftenForm", "MsgBoxForm", "TBAnpassenForm",
                                                      "GedcomFehlerForm"}));
    EXPECT_TRUE(SplashForm->isVisible()); // shown by its own creation, before the main window
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_FALSE(MainForm->ReadyFlag);
    EXPECT_EQ(WideToUtf8(GetLangText("Version")), "Version"); // no language before the first show
    EXPECT_EQ(SplashForm->VersionLabel->text().toStdString(), WideToUtf8(ReadLangConstant("Version")) + " 1.05");

    MainForm->show();
    EXPECT_TRUE(MainForm->ReadyFlag);
    // The splash timer was started; the test lets it run out below, not while a
    // slow machine still translates the forms.
    ASSERT_TRUE(MainForm->SplashTimer->isActive());
    MainForm->SplashTimer->start(3600 * 1000);
    EXPECT_TRUE(ui_.Asked().empty()); // the help pages are there: no message
    EXPECT_EQ(CurrentLangName, "Deutsch");
    EXPECT_EQ(LangCode, "de");
    ASSERT_EQ(MainForm->Sprache->actions().size(), 2);
    EXPECT_TRUE(MainForm->Sprache->actions()[0]->isChecked()); // Deutsch before English
    // Every form is translated by name from the shipped file.
    TIniFile32 file((tmp_ / "prog" / "Deutsch.lng").string());
    EXPECT_EQ(MsgBoxForm->MsgOption->text().toStdU16String(),
              DecodeStoredText(file.ReadString("MsgBoxForm", "MsgOption", "?")));
    EXPECT_EQ(MsgBoxForm->windowTitle().toStdU16String(),
              DecodeStoredText(file.ReadString("MsgBoxForm", "$CAPTION", "?")));
    EXPECT_EQ(InfoForm->windowTitle().toStdString(), "Info \xC3\xBC" "ber kinsgrove - Home Edition");
    EXPECT_EQ(MainForm->Sprache->title().toStdU16String(), DecodeStoredText(file.ReadString("MainForm", "Sprache", "?")));

    // Switching to English retranslates every open form.
    MainForm->Sprache->actions()[1]->trigger();
    TIniFile32 english((tmp_ / "prog" / "English.lng").string());
    EXPECT_EQ(CurrentLangName, "English");
    EXPECT_EQ(MsgBoxForm->MsgOption->text().toStdU16String(),
              DecodeStoredText(english.ReadString("MsgBoxForm", "MsgOption", "?")));
    EXPECT_EQ(MainForm->Sprache->title().toStdU16String(),
              DecodeStoredText(english.ReadString("MainForm", "Sprache", "?")));
    EXPECT_EQ(LangCode, "en");

    // The splash timer frees the splash window; a click before it only hides it.
    ASSERT_NE(SplashForm, nullptr);
    SplashForm->CloseIt();
    EXPECT_FALSE(SplashForm->isVisible());
    EXPECT_TRUE(MainForm->SplashTimer->isActive());
    MainForm->SplashTimer->setInterval(0);
    MainForm->SplashTimer->start();
    // Bounded by time, not by turns: a loaded machine may need many turns before the timer's.
    QElapsedTimer splashWait;
    splashWait.start();
    while (SplashForm && splashWait.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(SplashForm, nullptr);
    EXPECT_EQ(FormNames().size(), 8u);

    // The about window shows the language's word for the version.
    ui_.Answer([](QDialog& d) {
        EXPECT_EQ(static_cast<TInfoForm&>(d).VersionLabel->text().toStdString(), "Version 1.05");
        static_cast<TInfoForm&>(d).OK->click();
    });
    EXPECT_EQ(InfoForm->ShowModal(), QDialog::Accepted);

    // Closing writes the language for the next start.
    MainForm->close();
    EXPECT_EQ(ReadSettingString("Allgemein", "LangName", ""), "English");
    EXPECT_EQ(ReadSettingInt("Allgemein", "LangID", 0), 1033);
}

TEST_F(AppStartTest, SplashStaysHiddenWhenTheSettingSaysSoAndIsFreedAtTheFirstShow) {
    WriteHelpPages();
    WriteSetting("Allgemein", "ShowSplash", "0");
    LoadShowSplashFlag();
    EXPECT_EQ(ShowSplashFlag, 0);
    CreateAppForms([] { CreateAppForm(MainForm); });
    ASSERT_NE(SplashForm, nullptr);
    EXPECT_FALSE(SplashForm->isVisible());
    MainForm->show();
    EXPECT_EQ(SplashForm, nullptr);
    EXPECT_FALSE(MainForm->SplashTimer->isActive());
}

TEST_F(AppStartTest, CreateHandlerErrorIsShownAndTheStartGoesOn) {
    CreateAppForm(FailingCreate);
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_EQ(ui_.AskedTexts()[0], "create handler failed");
    EXPECT_EQ(ui_.Asked()[0].flags, unsigned(MB_OK | MB_ICONHAND));
    EXPECT_EQ(FormNames(), std::vector<std::string>{"FailingCreateForm"});
}

TEST_F(AppStartTest, ConstructionErrorEndsTheStartWithAFailureCode) {
    int loops = 0;
    const int code = RunFrame(
        [] {
            CreateAppForm(FailingCreate);
            CreateAppForm(FailingConstruction);
        },
        [&loops] { return ++loops; });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(loops, 0); // the loop never runs
    ASSERT_EQ(ui_.AskedTexts().size(), 2u);
    EXPECT_EQ(ui_.AskedTexts()[1], "no memory for the form");
    EXPECT_EQ(ui_.Asked()[1].flags, unsigned(MB_OK | MB_ICONHAND));
    // A normal run returns the loop's result.
    EXPECT_EQ(RunFrame([] {}, [] { return 0; }), 0);
}

TEST_F(AppStartTest, DialogsAreCentredOnTheWorkAreaUntilTheMainWindowIsReady) {
    WriteHelpPages();
    ShowSplashFlag = 0;
    CreateAppForms([] { CreateAppForm(MainForm); });
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(CenteredLeft(400), work.left() + (work.width() - 400) / 2);
    EXPECT_EQ(CenteredTop(100), work.top() + (work.height() - 100) / 2);
    MainForm->setGeometry(work.left() + 10, work.top() + 10, 300, 200);
    MainForm->show();
    ASSERT_TRUE(MainForm->ReadyFlag);
    const QRect main = MainForm->frameGeometry();
    const int expectedTop = std::max(work.top(), main.top() + main.height() / 2 - 50);
    EXPECT_EQ(CenteredTop(100), expectedTop);
    EXPECT_EQ(CenteredLeft(work.width() + 100), work.left() + work.width() - (work.width() + 100));
}

TEST_F(AppStartTest, BoxShownAtStartKeepsTheSplashUntilItIsAnswered) {
    WriteHelpPages();
    struct Case {
        const char* name;
        void (*spoil)(const std::filesystem::path& userFolder);
    } cases[] = {
        {"a folder in place of the safety-file register",
         [](const std::filesystem::path& userFolder) { std::filesystem::create_directories(userFolder / "AhnTemp.ini"); }},
        {"per-user folder cannot be written",
         [](const std::filesystem::path& userFolder) {
             std::filesystem::create_directories(userFolder.parent_path());
             kgtest::WriteFileBytes(userFolder, "not a folder");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A register problem is reported once per path: each case has its own folder.
        const std::filesystem::path config = tmp_ / ("config" + std::to_string(++n));
        const kgtest::ScopedEnvVar configHome("XDG_CONFIG_HOME", config.string());
        c.spoil(config / "kinsgrove");
        ShowSplashFlag = 1;
        CreateAppForms([] { CreateAppForm(MainForm); });
        ASSERT_NE(SplashForm, nullptr);
        MainForm->SplashTimer->setInterval(20);
        // No tip of the day: its timer would open a dialog that nothing here answers.
        MainForm->SetTipsShowOnStartUp(false);
        // The real boxes, answered by a click once the splash timer had its chance.
        const ScopedUiServices windowed(programUi_);
        int boxes = 0;
        bool splashUnderBox = false;
        QWidget* owner = nullptr;
        QElapsedTimer shown;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (!shown.isValid()) shown.start();
            if (shown.elapsed() < 300) return;
            if (boxes++ == 0) {
                splashUnderBox = SplashForm && SplashForm->isVisible();
                owner = box->parentWidget();
            }
            shown.invalidate();
            box->defaultButton()->click();
        });
        answerer.start(10);
        MainForm->show();
        EXPECT_GE(boxes, 1);
        EXPECT_TRUE(splashUnderBox);
        EXPECT_EQ(owner, MainForm);
        // Answered: the splash goes at its next turn.
        QElapsedTimer waited;
        waited.start();
        while (SplashForm && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(SplashForm, nullptr);
        MainForm->close(); // the settings cannot be written either: one more box
        DestroyAppForms();
    }
}

} // namespace
