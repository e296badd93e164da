// The check group box: its enabling rules over a small form, the click
// counts of SetChecked, and its caption in every language.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "FrameUiTestSupport.h"
#include "app/ui/FormTranslation.h"
#include "controls/ui/TntCheckGroupBox.h"
#include "platform/IniFiles32.h"

namespace {

// An outer check group box holding an edit, a plain group box with an edit
// and an inner check group box with an edit.
struct BoxForm {
    // Declared first so it exists before the members below take it as a parent; every widget made
    // here is a Qt child of form and is destroyed with it.
    QWidget form;
    TTntCheckGroupBox* outer = new TTntCheckGroupBox(&form);
    QLineEdit* edit1 = new QLineEdit(outer);
    QGroupBox* plain = new QGroupBox(outer);
    QLineEdit* edit2 = new QLineEdit(plain);
    TTntCheckGroupBox* inner = new TTntCheckGroupBox(outer);
    QLineEdit* edit3 = new QLineEdit(inner);

    BoxForm() {
        // These object names are the keys TranslateComponents looks up in the caption test.
        outer->setObjectName("GBOuter");
        inner->setObjectName("GBInner");
        outer->setGeometry(0, 0, 300, 250);
        plain->setGeometry(10, 50, 280, 60);
        // The caption test measures the inner check box against the width set here.
        inner->setGeometry(10, 120, 280, 100);
        edit1->move(10, 20);
        edit2->move(10, 20);
        edit3->move(10, 30);
        form.show();
    }

    // Check box, edit 1, plain box, edit 2, inner box, inner check box, edit 3.
    std::vector<bool> Enabled() const {
        // The order matches the enabled column of every row in EnablingRules.
        return {outer->CheckBox()->isEnabled(), edit1->isEnabled(), plain->isEnabled(), edit2->isEnabled(),
                inner->isEnabled(), inner->CheckBox()->isEnabled(), edit3->isEnabled()};
    }
};

class CheckGroupBoxTest : public kgtest::FrameUiTest {};

TEST_F(CheckGroupBoxTest, EnablingRules) {
    const bool T = true, F = false;
    struct Row {
        const char* what;
        std::function<void(BoxForm&)> act;
        std::vector<bool> enabled;
    } rows[] = {
        {"checked after creation", [](BoxForm&) {}, {T, T, T, T, T, T, T}},
        {"clearing disables the frame's controls, also inside a plain group box",
         [](BoxForm& f) { f.outer->SetChecked(false); }, {T, F, F, F, F, F, F}},
        {"checking enables them again",
         [](BoxForm& f) {
             // Clearing then checking must restore all seven controls, the inner check group box
             // and its edit included.
             f.outer->SetChecked(false);
             f.outer->SetChecked(true);
         },
         {T, T, T, T, T, T, T}},
        {"a user's click on the check box", [](BoxForm& f) { f.outer->CheckBox()->click(); }, {T, F, F, F, F, F, F}},
        {"CheckedEnables false: disabled while checked", [](BoxForm& f) { f.outer->SetCheckedEnables(false); },
         {T, F, F, F, F, F, F}},
        {"CheckedEnables false: enabled while clear",
         [](BoxForm& f) {
             // With CheckedEnables false the rule is inverted: clearing the box enables the
             // contents, so all seven end enabled.
             f.outer->SetCheckedEnables(false);
             f.outer->SetChecked(false);
         },
         {T, T, T, T, T, T, T}},
        {"the whole box disabled while checked", [](BoxForm& f) { f.outer->setEnabled(false); }, {F, F, F, F, F, F, F}},
        {"and enabled again",
         [](BoxForm& f) {
             // Disabling the whole box also disables its own check box; enabling it again while
             // checked restores everything.
             f.outer->setEnabled(false);
             f.outer->setEnabled(true);
         },
         {T, T, T, T, T, T, T}},
        {"the whole box disabled while clear",
         [](BoxForm& f) {
             f.outer->SetChecked(false);
             f.outer->setEnabled(false);
         },
         {F, F, F, F, F, F, F}},
        {"and enabled again: only the check box",
         [](BoxForm& f) {
             // Re-enabling a cleared box enables only its check box, since the contents still
             // follow the clear state.
             f.outer->SetChecked(false);
             f.outer->setEnabled(false);
             f.outer->setEnabled(true);
         },
         {T, F, F, F, F, F, F}},
        {"an inner box keeps its controls disabled when the outer enables its contents",
         [](BoxForm& f) {
             // The inner box was cleared first, so when the outer one enables its contents again
             // the inner box and its check box come back but edit 3 stays disabled.
             f.inner->SetChecked(false);
             f.outer->SetChecked(false);
             f.outer->SetChecked(true);
         },
         {T, T, T, T, T, T, F}},
        {"the inner check box follows the outer box",
         [](BoxForm& f) {
             // Clearing the outer box disables the inner box's check box too, whatever the inner
             // box's own state.
             f.inner->SetChecked(false);
             f.outer->SetChecked(false);
         },
         {T, F, F, F, F, F, F}},
    };
    // Each row gets a fresh BoxForm, so an action never sees the state left by an earlier row.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BoxForm f;
        r.act(f);
        EXPECT_EQ(f.Enabled(), r.enabled);
    }
}

TEST_F(CheckGroupBoxTest, SetCheckedRunsTheClickOnceOrTwice) {
    // One box serves all rows, so each row starts from the state the row before left.
    TTntCheckGroupBox box;
    int clicks = 0, checkBoxClicks = 0;
    QObject::connect(&box, &TTntCheckGroupBox::OnClick, [&] { ++clicks; });
    QObject::connect(&box, &TTntCheckGroupBox::OnCheckBoxClick, [&] { ++checkBoxClicks; });
    struct Row {
        bool checked;
        int runs;
    } rows[] = {{true, 1}, {false, 2}, {false, 1}, {true, 2}};
    // Traced from a box that starts checked: checking again emits each signal once, clearing emits
    // it twice, clearing again once, checking again twice; a change of state emits twice and a
    // repeat of the same state once.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.checked);
        clicks = checkBoxClicks = 0;
        box.SetChecked(r.checked);
        EXPECT_EQ(box.GetChecked(), r.checked);
        EXPECT_EQ(clicks, r.runs);
        EXPECT_EQ(checkBoxClicks, r.runs);
    }
}

TEST_F(CheckGroupBoxTest, CaptionOfEveryLanguageIsTakenAndFitsTheFrame) {
    BoxForm f;
    // Writes a language file named Test into the program folder; its TestForm section gives
    // captions keyed by the object names GBOuter and GBInner.
    WriteLang("Test", "[General]\r\nLangName=Test\r\n\r\n[TestForm]\r\nGBOuter=Backups\r\n"
                      "GBInner=Save a safety copy of the open family at regular intervals while it is open\r\n");
    TIniFile32 file((tmp_ / "prog" / "Test.lng").string());
    // Applies that section to the form's components by object name.
    TranslateComponents(file, "TestForm", &f.form);

    EXPECT_EQ(f.outer->GetCaption(), "Backups");
    EXPECT_EQ(f.outer->CheckBox()->text(), "Backups");
    // Wider than the frame: taken, and shown shortened inside the frame.
    EXPECT_EQ(f.inner->GetCaption(), "Save a safety copy of the open family at regular intervals while it is open");
    // A caption too wide for the box is shown ending in an ellipsis character while GetCaption
    // keeps the full text.
    EXPECT_TRUE(f.inner->CheckBox()->text().endsWith(QChar(0x2026)));
    EXPECT_LE(f.inner->CheckBox()->geometry().right(), f.inner->width());
    // The text is carried by the check box, so the group box's own title stays blank.
    EXPECT_EQ(f.inner->title().trimmed(), "");

    // A wider frame shows more of it.
    const QString shown = f.inner->CheckBox()->text();
    // At 900 pixels the whole caption fits, so the check box shows it unshortened, and the earlier
    // shortened text differed from it.
    f.inner->resize(900, 100);
    EXPECT_EQ(f.inner->CheckBox()->text(), f.inner->GetCaption());
    EXPECT_NE(shown, f.inner->GetCaption());
}

} // namespace
