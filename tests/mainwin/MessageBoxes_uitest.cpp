/*
 * Checks the program's message boxes in two forms: real Qt boxes that BuildMessageBox builds from
 * a numeric flag word and ShowMessageBox shows, and the TMsgBoxForm dialog that notices with a
 * tick box use. Each test drives a modal box by setting an answer on ui_ before the call that
 * opens it. The answer is a button to press, a close, or a callback that inspects the dialog and
 * acts on it. The fixture's Shown list records what was opened. The fixture creates MsgBoxForm for
 * every test and installs a main window accessor for the whole test's lifetime.
 */
#include "FrameUiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/Notices.h"
#include "app/ui/MessageBoxUi.h"
#include "app/ui/MsgBoxForm.h"
#include "mainwin/ui/HostAdapters.h"
#include "mainwin/ui/MainForm.h"

namespace {

using kgtest::FrameUiTest;

// Sends the key straight to the widget with sendEvent, so it is handled synchronously before the
// function returns, with no window focus or event loop needed.
void PressEscape(QWidget& w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}

class MessageBoxesTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        // The tests below use *MsgBoxForm directly, so it is created after the base setup and
        // before any test body runs.
        CreateAppForm(MsgBoxForm);
    }
    QObject ui_probe_; // stands for "not answered yet"
    // The main window as the program's entry makes it reachable.
    MainFormAccess mainWindow_;
    // Declared after mainWindow_, so it is built after it and destroyed before it; the accessor
    // stays installed for exactly the fixture's lifetime.
    ScopedMainWindowAccess mainWindowInstalled_{mainWindow_};
};

TEST_F(MessageBoxesTest, RealBoxesShowTheButtonsIconAndDefaultOfTheirFlags) {
    // Each row gives the expected buttons, icon, default and escape button for one flag word. Rows
    // 36 and 292, and rows 52 and 308, differ by 256, and only the default moves from Yes to No.
    // Escape goes to Cancel where the box has one (35), and otherwise to No or Ok.
    struct Case {
        unsigned flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton def;
        QMessageBox::StandardButton escape;
    } cases[] = {
        {0, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok},
        {16, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
        {48, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok},
        {20, QMessageBox::Yes | QMessageBox::No, QMessageBox::Critical, QMessageBox::Yes, QMessageBox::No},
        {35, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, QMessageBox::Yes,
         QMessageBox::Cancel},
        {36, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes, QMessageBox::No},
        {52, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::Yes, QMessageBox::No},
        {292, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No, QMessageBox::No},
        {308, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::No, QMessageBox::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The null second argument builds the box without a parent; nothing is shown, so only its
        // configuration is checked.
        auto box = BuildMessageBox(MessageBoxRequest{u"Text", u"kinsgrove - Home Edition", c.flags}, nullptr);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.def);
        EXPECT_EQ(box->standardButton(box->escapeButton()), c.escape);
        EXPECT_EQ(box->windowTitle(), "kinsgrove - Home Edition");
        EXPECT_EQ(box->text(), "Text");
    }
}

TEST_F(MessageBoxesTest, RealBoxesReturnThePressedButton) {
    // Routes ShowMessageBox to real Qt boxes, so the answers below press real buttons found by
    // their text, mnemonic ampersand included.
    ui_.messageBoxes = ShowQtMessageBox;
    ui_.AnswerButton("&No");
    EXPECT_EQ(ShowMessageBox(u"Delete?", 292), IDNO);
    ui_.AnswerButton("&Yes");
    EXPECT_EQ(ShowMessageBox(u"Delete?", 292), IDYES);
    // The &Yes answer applied to the previous call only, so this box ends on No, the default the
    // table gives for 292.
    EXPECT_EQ(ShowMessageBox(u"Delete?", 292), IDNO);    // the default button
    EXPECT_EQ(ShowMessageBox(u"Save?", 35), IDYES);
    ui_.AnswerClose();
    EXPECT_EQ(ShowMessageBox(u"Save?", 35), IDCANCEL);  // the close box cancels
    ui_.AnswerClose();
    EXPECT_EQ(ShowMessageBox(u"Married?", 36), IDNO);   // and never says Yes
    ShowInfoMessage(u"Info");
    EXPECT_EQ(ui_.Texts().back(), "Info");
    // Seven boxes in all: the six ShowMessageBox calls, unanswered ones included, plus the info
    // message.
    EXPECT_EQ(ui_.Shown().size(), 7);
}

TEST_F(MessageBoxesTest, RealBoxesAreAtLeastAsWideAsTheirCaption) {
    // The caption is measured in the system title font, so the box must be wider than the caption
    // drawn in that font.
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    for (const char16_t* caption : {u"kinsgrove - Home Edition",
                                    u"The family Mustermann-Schulze-Oberlindober has been changed - kinsgrove - Home Edition"}) {
        SCOPED_TRACE(QString::fromStdU16String(caption).toStdString());
        auto box = BuildMessageBox(MessageBoxRequest{u"Saved.", caption, 64}, nullptr);
        // The box is shown and events are processed so the layout has set its final width before
        // it is read; it is hidden again before the next caption.
        box->show();
        QApplication::processEvents();
        EXPECT_GT(box->width(), title.horizontalAdvance(QString::fromStdU16String(caption)));
        box->hide();
    }
}

TEST_F(MessageBoxesTest, OneLineTextStillGivesTwoLinesAndLongerTextsGrowTheBox) {
    TMsgBoxForm& box = *MsgBoxForm;
    box.SetupOkMessage(true, "One line");
    box.ShowModal();
    // A one-line text gets a second line holding a single space, so the label never has fewer than
    // two lines. The five-line text is kept as it is and must add more than 30 pixels of height.
    EXPECT_EQ(box.MsgText->text(), "One line\n ");
    const int twoLines = box.height();
    box.SetupOkMessage(true, "1\n2\n3\n4\n5");
    box.ShowModal();
    EXPECT_EQ(box.MsgText->text(), "1\n2\n3\n4\n5");
    EXPECT_GT(box.height(), twoLines + 30);
}

TEST_F(MessageBoxesTest, ButtonsDefaultAndEscapeFollowTheMode) {
    TMsgBoxForm& box = *MsgBoxForm;
    box.SetupOkMessage(true, "Ok box");
    ui_.Answer([](QDialog& d) {
        auto& b = static_cast<TMsgBoxForm&>(d);
        EXPECT_TRUE(b.MsgBoxOK->isVisible());
        EXPECT_FALSE(b.MsgBoxYes->isVisible());
        EXPECT_FALSE(b.MsgBoxNo->isVisible());
        EXPECT_TRUE(b.MsgBoxOK->isDefault());
        PressEscape(d);
    });
    // Escape on an OK box returns 1, the same result as pressing OK in the Return test below.
    EXPECT_EQ(box.ShowModal(), 1);

    box.SetupYesNoMessageDefault(true, "Copy?", 1);
    // This answer only inspects the dialog and presses nothing; the expected 6 comes from the Yes
    // default that the trailing 1 selected.
    ui_.Answer([](QDialog& d) {
        auto& b = static_cast<TMsgBoxForm&>(d);
        EXPECT_FALSE(b.MsgBoxOK->isVisible());
        EXPECT_TRUE(b.MsgBoxYes->isDefault());
        EXPECT_FALSE(b.MsgBoxNo->isDefault());
        EXPECT_EQ(b.focusWidget(), b.MsgBoxYes);
    });
    EXPECT_EQ(box.ShowModal(), 6); // the default button
    EXPECT_EQ(box.DefaultYes, 0);  // reset when the box closes

    // The next setup without a default has No as default again.
    box.SetupYesNoMessage(true, "Insert?");
    ui_.Answer([](QDialog& d) {
        auto& b = static_cast<TMsgBoxForm&>(d);
        EXPECT_TRUE(b.MsgBoxNo->isDefault());
        EXPECT_FALSE(b.MsgBoxYes->isDefault());
        EXPECT_EQ(b.focusWidget(), b.MsgBoxNo);
        PressEscape(d);
    });
    // In a Yes/No box Escape gives 7, the No result, while the close box below gives 2, a result
    // of its own.
    EXPECT_EQ(box.ShowModal(), 7);
    ui_.AnswerClose();
    EXPECT_EQ(box.ShowModal(), 2);
    // Answered here by the button's object name rather than its text.
    ui_.AnswerButton("MsgBoxYes");
    EXPECT_EQ(box.ShowModal(), 6);
}

// Return presses the button that has the focus, as a click on it does (Yes
// goes on to the entry); from the check box it presses the default button.
TEST_F(MessageBoxesTest, ReturnPressesTheFocusedButtonOrFromTheCheckBoxTheDefault) {
    TMsgBoxForm& box = *MsgBoxForm;
    struct Case {
        const char* what;
        int mode; // 1 OK box, 2 Yes/No box
        int defaultYes;
        const char* focus; // null: as the box opens
        int result;
    };
    const Case cases[] = {
        {"No by default, as opened", 2, 0, nullptr, 7},
        {"Yes by default, as opened", 2, 1, nullptr, 6},
        {"No by default, Yes focused", 2, 0, "MsgBoxYes", 6},
        {"Yes by default, No focused", 2, 1, "MsgBoxNo", 7},
        {"No by default, the check box focused", 2, 0, "MsgOption", 7},
        {"Yes by default, the check box focused", 2, 1, "MsgOption", 6},
        {"an OK box, the check box focused", 1, 0, "MsgOption", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode == 2) box.SetupYesNoMessageDefault(true, "Do you want to enter a new child?", c.defaultYes);
        else box.SetupOkMessage(true, "Sorted.");
        // Set inside the answer right after the key, so it shows that Return itself hid the
        // dialog.
        bool closedByTheKey = false;
        ui_.Answer([&](QDialog& d) {
            // findChild looks the widget up by object name; a null entry leaves the focus where
            // the box put it on opening.
            if (c.focus) d.findChild<QWidget*>(c.focus)->setFocus();
            QWidget* target = d.focusWidget();
            // A fatal failure here returns only from the lambda; the expectations after ShowModal
            // still run.
            ASSERT_NE(target, nullptr);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            closedByTheKey = !d.isVisible();
        });
        EXPECT_EQ(box.ShowModal(), c.result);
        EXPECT_TRUE(closedByTheKey);
    }
}

// A box must outlive whatever window was active when it opened.
TEST_F(MessageBoxesTest, RealBoxesBelongToTheMainWindowOrToNone) {
    ui_.messageBoxes = ShowQtMessageBox;
    // The probe's address is a non-null start value. If the answer never ran, owner would keep it
    // and the null check below would fail rather than pass by default.
    QObject* owner = &ui_probe_;
    ui_.Answer([&owner](QDialog& d) { owner = d.parent(); });
    ShowMessageBox(u"No main window yet", MB_OK);
    EXPECT_EQ(owner, nullptr);

    CreateAppForm(MainForm);
    MainForm->show();
    // Another top-level dialog is made the active window, so the box must not take the active
    // window as its parent.
    QDialog other;
    other.show();
    other.activateWindow();
    ui_.Answer([&owner](QDialog& d) { owner = d.parent(); });
    ShowMessageBox(u"Over another dialog", MB_OK);
    EXPECT_EQ(owner, MainForm);
}

TEST_F(MessageBoxesTest, NoticeBoxStoresItsChoiceAndIsSkippedWhileOff) {
    // Routes notices to TMsgBoxForm, so the answers below act on that form.
    ui_.notices = ShowMsgBoxFormNotice;
    int setting = 1;
    ui_.Answer([](QDialog& d) {
        auto& b = static_cast<TMsgBoxForm&>(d);
        EXPECT_TRUE(b.MsgOption->isChecked()); // opens ticked
        EXPECT_EQ(b.MsgText->text(), "Sorted.\n ");
        b.MsgOption->setChecked(false);
        b.MsgBoxOK->click();
    });
    // Unticking the box and pressing OK returns 1 and turns the notice off, both in the caller's
    // int and in the stored setting.
    EXPECT_EQ(ShowOkNotice(setting, "Allgemein", "EndOfSortInfo", u"Sorted."), 1);
    EXPECT_EQ(setting, 0);
    // The -1 fallback tells a missing entry apart from a stored 0.
    EXPECT_EQ(ReadSettingInt("Allgemein", "EndOfSortInfo", -1), 0);
    // Off: not shown again.
    EXPECT_EQ(ShowOkNotice(setting, "Allgemein", "EndOfSortInfo", u"Sorted."), 0);
    // Only the first notice was shown: the second call, with setting at 0, returned 0 without
    // opening a box.
    EXPECT_EQ(ui_.Shown().size(), 1);

    // Closing a Yes/No notice is no consent.
    int insert = 1;
    ui_.AnswerClose();
    EXPECT_FALSE(ConfirmNotice(insert, "Allgemein", "InsertPersonInfo", u"Insert a new person?"));
    EXPECT_EQ(insert, 1);
    ui_.AnswerButton("MsgBoxYes");
    EXPECT_TRUE(ConfirmNotice(insert, "Allgemein", "InsertPersonInfo", u"Insert a new person?"));
    // Yes as default for the picture copy question.
    bool yesWasDefault = false;
    ui_.Answer([&yesWasDefault](QDialog& d) { yesWasDefault = static_cast<TMsgBoxForm&>(d).MsgBoxYes->isDefault(); });
    int copy = 1;
    // The trailing true asks for Yes as the default. The answer above only records that and
    // presses nothing, so the default Yes yields true.
    EXPECT_TRUE(ConfirmNotice(copy, "Allgemein", "RemovableDrivePicCopy", u"Copy?", true));
    EXPECT_TRUE(yesWasDefault);
}

} // namespace
