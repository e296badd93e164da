// The tip-of-the-day component and its dialog, answered through the modal
// seam; the main window's tips with the settings and the languages.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "FrameUiTestSupport.h"
#include "app/SettingsHooks.h"
#include "app/ui/FormTranslation.h"
#include "controls/ui/TntTips.h"
#include "mainwin/ui/HostAdapters.h"
#include "mainwin/ui/MainForm.h"

namespace {

using kgtest::FrameUiTest;

// Fixture giving each test a fresh TTntTips with a caption and five tips. Each test registers its
// dialog handler with ui_.Answer before the call that shows the dialog, because the handler runs
// during that call.
class TipsTest : public FrameUiTest {
protected:
    // The base SetUp runs first so the fixture's environment exists before the component is
    // configured.
    void SetUp() override {
        FrameUiTest::SetUp();
        tips_.SetCaption("Tip of the Day");
        for (const char* t : {"one", "two", "three", "four", "five"}) tips_.AddTip(t);
    }

    struct Seen {
        QString caption;
        QString label;
    };
    // The dialog must hold a QLabel named "TipLabel", since the findChild result is dereferenced
    // without a check.
    static Seen Look(QDialog& d) {
        return {d.windowTitle(), d.findChild<QLabel*>("TipLabel")->text()};
    }
    // Looks up a push button by object name and clicks it at once, so any slot it triggers has run
    // before the next line.
    static void Click(QDialog& d, const char* button) { d.findChild<QPushButton*>(button)->click(); }

    TTntTips tips_;
};

// The current index is zero-based and the counter is one-based. Starting at 2, the captions read
// before each of the four clicks are for indices 2, 3, 4 and 0. The fourth click leaves index 1,
// which the second showing reports as [2/5].
TEST_F(TipsTest, CounterNextButtonWrapsAndCloseButtonReports) {
    tips_.SetCurrentTip(2);
    int next = 0, closed = 0;
    QObject::connect(&tips_, &TTntTips::OnNextTip, [&] { ++next; });
    QObject::connect(&tips_, &TTntTips::OnCloseDialog, [&] { ++closed; });
    std::vector<QString> captions, labels;
    ui_.Answer([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "TDailyTip");
        EXPECT_EQ(d.size(), QSize(337, 255));
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        for (int i = 0; i < 4; ++i) {
            captions.push_back(Look(d).caption);
            labels.push_back(Look(d).label);
            Click(d, "NextButton");
        }
        Click(d, "CloseButton");
        EXPECT_FALSE(d.isVisible());
    });
    // ShowTip returns only after the handler has closed the dialog, so the vectors are complete by
    // the checks below.
    tips_.ShowTip();
    EXPECT_EQ(captions, (std::vector<QString>{"Tip of the Day [3/5]", "Tip of the Day [4/5]", "Tip of the Day [5/5]",
                                              "Tip of the Day [1/5]"}));
    EXPECT_EQ(labels, (std::vector<QString>{"three", "four", "five", "one"}));
    EXPECT_EQ(next, 4);
    EXPECT_EQ(closed, 1);
    // After the close button, the component no longer holds a dialog.
    EXPECT_EQ(tips_.Dialog(), nullptr);

    // A second showing opens on the tip shown last.
    ui_.Answer([&](QDialog& d) { EXPECT_EQ(Look(d).caption, "Tip of the Day [2/5]"); });
    tips_.ShowTip();
    EXPECT_EQ(ui_.Shown().size(), 2);
}

// Without SetCurrentTip the first index is random, so this checks that caption, label and index
// agree rather than a fixed value.
TEST_F(TipsTest, FirstShowingDrawsARandomTipAndNoTipsShowNoCounter) {
    ui_.Answer([&](QDialog& d) {
        ASSERT_GE(tips_.CurrentTip(), 0);
        ASSERT_LT(tips_.CurrentTip(), 5);
        EXPECT_EQ(Look(d).label, tips_.Tips()[tips_.CurrentTip()]);
        EXPECT_EQ(Look(d).caption, QString("Tip of the Day [%1/5]").arg(tips_.CurrentTip() + 1));
    });
    tips_.ShowTip();

    // With an empty tip list the caption carries no counter, the label is empty, and Next changes
    // nothing.
    TTntTips none;
    none.SetCaption("Tip of the Day");
    ui_.Answer([&](QDialog& d) {
        EXPECT_EQ(Look(d).caption, "Tip of the Day");
        EXPECT_EQ(Look(d).label, "");
        Click(d, "NextButton");
        EXPECT_EQ(Look(d).caption, "Tip of the Day");
        EXPECT_EQ(Look(d).label, "");
    });
    none.ShowTip();
}

TEST_F(TipsTest, PlacementShowingAgainAndClosingAnyWay) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QRect placed;
    TTipDialog* first = nullptr;
    ui_.Answer([&](QDialog& d) {
        placed = QRect(d.frameGeometry().topLeft(), d.size());
        first = tips_.Dialog();
        // While the dialog is open, showing again only brings it to the front.
        tips_.ShowTipRect({0, 0, 200, 200});
        EXPECT_EQ(tips_.Dialog(), first);
        // Closing by the close box leaves `closed` at 0 but still clears Dialog().
        d.close(); // the close box
    });
    int closed = 0;
    QObject::connect(&tips_, &TTntTips::OnCloseDialog, [&] { ++closed; });
    // The rect reaches below the work area, so the dialog is pushed up until its bottom meets the
    // work area's bottom. Horizontally it is centred on the rect's middle at work.left()+210,
    // minus half the width, 337/2 = 168.
    tips_.ShowTipRect({work.left() + 10, work.bottom() - 50, work.left() + 410, work.bottom() + 250});
    EXPECT_EQ(ui_.Shown().size(), 1);
    EXPECT_EQ(placed.top() + placed.height(), work.top() + work.height()); // ends at the work area's bottom
    EXPECT_EQ(placed.left(), work.left() + 210 - 337 / 2);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(tips_.Dialog(), nullptr);

    // With no rect, the dialog is centred in the work area using the integer halves of the
    // leftover width and height.
    ui_.Answer([&](QDialog& d) {
        EXPECT_EQ(d.frameGeometry().topLeft(),
                  QPoint(work.left() + (work.width() - 337) / 2, work.top() + (work.height() - 255) / 2));
    });
    tips_.ShowTip();
    EXPECT_EQ(ui_.Shown().size(), 2);
}

// Clicking the check box changes ShowOnStartup while the dialog is still open, not only when it
// closes.
TEST_F(TipsTest, CheckBoxSetsShowOnStartupAtOnce) {
    tips_.SetStartinfo("Show tips at startup");
    ui_.Answer([&](QDialog& d) {
        auto* box = d.findChild<QCheckBox*>("CheckBox");
        EXPECT_EQ(box->text(), "Show tips at startup");
        EXPECT_TRUE(box->isChecked());
        box->click();
        EXPECT_FALSE(tips_.ShowOnStartup());
    });
    tips_.ShowTip();
    EXPECT_FALSE(tips_.ShowOnStartup());
}

TEST_F(TipsTest, TextSettersAndTheTipList) {
    // Only the caption reaches an open dialog.
    ui_.Answer([&](QDialog& d) {
        tips_.SetCaption("Hint");
        tips_.SetNext("Onwards");
        EXPECT_TRUE(Look(d).caption.startsWith("Hint ["));
        EXPECT_EQ(d.findChild<QPushButton*>("NextButton")->text(), QString::fromUtf8("Nächster Tipp"));
    });
    tips_.ShowTip();

    // Replacing a five-tip list with two clamps index 4 to the last index, 1. A null list leaves
    // the tips unchanged.
    tips_.SetCurrentTip(4);
    const QStringList two = {"a", "b"};
    tips_.SetTips(&two);
    EXPECT_EQ(tips_.CurrentTip(), 1);
    tips_.SetTips(nullptr);
    EXPECT_EQ(tips_.Tips(), two);
}

// Fixture for the main window's tips. It writes help pages, turns the splash off and copies the
// English and Deutsch language files. TearDown sets the splash flag back to 1.
class MainFormTipsTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        WriteHelpPages();
        ShowSplashFlag = 0;
        CopyShippedLang("English");
        CopyShippedLang("Deutsch");
    }
    void TearDown() override {
        ShowSplashFlag = 1;
        FrameUiTest::TearDown();
    }
    // The main window as the program's entry makes it reachable.
    MainFormAccess mainWindow_;
    // Declared after mainWindow_, so it is built after it and destroyed before it.
    ScopedMainWindowAccess mainWindowInstalled_{mainWindow_};
};

// A stored "0" reads as off. Switching it on and saving on exit writes "1" to the same key.
TEST_F(MainFormTipsTest, SettingsReadAndWriteTheStartupSwitch) {
    WriteSetting("Allgemein", "Tipps", "0");
    CreateAppForm(MainForm);
    ASSERT_NE(MainForm->Tipps, nullptr);
    EXPECT_EQ(MainForm->Tipps->objectName(), "Tipps");
    EXPECT_FALSE(MainForm->Tipps->ShowOnStartup());
    EXPECT_FALSE(GetTipsShowOnStartUp());

    MainForm->Tipps->SetShowOnStartUp(true);
    SaveSettingsOnExit();
    ProfileIniFile settings(GetSettingsFilePath(false));
    EXPECT_EQ(settings.ReadString("Allgemein", "Tipps", ""), "1");
}

TEST_F(MainFormTipsTest, LanguageSwitchReplacesTextsAndTips) {
    CreateAppForm(MainForm);
    TTntTips* tips = MainForm->Tipps;
    ApplyLanguage("English");
    EXPECT_EQ(tips->Caption(), "Tip of the Day");
    EXPECT_EQ(tips->Headline(), "Did you know ...");
    EXPECT_EQ(tips->Next(), "&Next Tip");
    ASSERT_GE(tips->Tips().size(), 5);
    EXPECT_TRUE(tips->Tips()[0].startsWith("Press F1"));
    const qsizetype english = tips->Tips().size();

    ApplyLanguage("Deutsch");
    EXPECT_EQ(tips->Caption(), "Tipp des Tages");
    EXPECT_EQ(tips->Close(), QString::fromUtf8("&Schließen"));
    EXPECT_EQ(tips->Tips().size(), english);
    EXPECT_TRUE(tips->Tips()[0].startsWith("Mit F1"));

    // The German list has as many tips as the English one, so index 2 shows as [3/N] with the same
    // total.
    tips->SetCurrentTip(2);
    ui_.Answer([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Tipp des Tages [3/%1]").arg(english));
        EXPECT_EQ(d.findChild<QCheckBox*>("CheckBox")->text(), "Tipps beim Programmstart");
    });
    tips->ShowTip();
}

} // namespace
