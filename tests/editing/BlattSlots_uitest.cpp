// The person sheet's relation slots on screen: a button on an empty slot
// enters the relative and shows it, an edit keeps the sheet on its person,
// a popup menu item goes to its entry, and the delete icons remove a link on
// both sides, which Cancel of the sheet does not bring back.

#include "FrameUiTestSupport.h"
#include "RelationTestSupport.h"
#include "SheetTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include "controls/ui/TntPictureComboBox.h"
#include "editing/ui/BlattForm.h"
#include "platform/StoredText.h"

namespace {

// Sends a left press and then a release at local point (2, 2); the release carries no pressed
// buttons. Both go through sendEvent, so they are handled before the call returns.
void LeftClick(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

class BlattSlotsTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        fftest::ResetFamilyState();
        InsertPersonInfo = 0; // no question before an entry
        CreateAppForm(BlattForm);
        // The sheet's Shift query always answers false, so no test here sees Shift held.
        BlattForm->ShiftHeld = [] { return false; };
    }
    void TearDown() override {
        fftest::ResetFamilyState();
        FrameUiTest::TearDown();
    }
    // Queues the action as the answer to the next dialog and then runs the sheet modally; the
    // action runs inside the modal loop, and the modal result is returned.
    int Open(std::function<void(TBlattForm&)> action) {
        ui_.Answer([action](QDialog& d) { action(static_cast<TBlattForm&>(d)); });
        return BlattForm->ShowModal();
    }

    // The third value 0 leaves the input check off, unlike the (1, 1, 1) used where the check is
    // switched on.
    sheettest::ScopedSheetSettings settings_{1, 0, 0};
    sheettest::RecordingHost host_;
    ScopedEditingHost scopedHost_{host_};
    reltest::ScriptedRelationDialogs dialogs_;
};

TEST_F(BlattSlotsTest, TheFatherButtonOfAnEmptySlotEntersTheFatherAndShowsHim) {
    TPerson* anna = kgfamily::AddPerson("Berger", "Anna");
    kgfamily::SetSex(anna, 2);
    CurrentPerson = anna;
    // The scripted name dialog answers "Berger Karl" for the relative about to be entered.
    dialogs_.Name("Berger", "Karl");
    TPerson* father = nullptr;
    Open([&](TBlattForm& form) {
        // The father button on an empty slot creates the father, links Anna as his child 0, and
        // moves the sheet to him.
        form.VaterButton->click();
        father = GetFather(anna);
        ASSERT_NE(father, nullptr);
        EXPECT_EQ(CurrentPerson.get(), father);
        EXPECT_EQ(form.vVorname->text(), QStringLiteral("Karl"));
        EXPECT_EQ(GetChild(father, 0), anna);
        form.SBtnCancel->click();
    });
    // Only the name dialog was shown, and the father and his link remain after Cancel.
    EXPECT_EQ(dialogs_.shown, (std::vector<std::string>{"name"}));
    EXPECT_EQ(kgfamily::FamilyPersons().size(), 2u);
    EXPECT_EQ(GetFather(anna), father);
}

TEST_F(BlattSlotsTest, ASiblingEditKeepsTheSheetOnItsPersonAndShowsTheNewLink) {
    TPerson* anna = kgfamily::AddPerson("Berger", "Anna");
    kgfamily::SetSex(anna, 2);
    CurrentPerson = anna;
    dialogs_.Name("Berger", "Paul");
    Open([&](TBlattForm& form) {
        form.PageControlMain->setCurrentIndex(PageGeschwister);
        // A click into an empty sibling edit enters Paul, linked both ways, while the sheet stays
        // on Anna; the remove icon then shows.
        LeftClick(form.Geschw[0].edit);
        EXPECT_EQ(CurrentPerson.get(), anna);
        TPerson* paul = GetSibling(anna, 0);
        ASSERT_NE(paul, nullptr);
        EXPECT_EQ(GetSibling(paul, 0), anna);
        EXPECT_EQ(form.Geschw[0].edit->text(), QStringLiteral("Paul"));
        EXPECT_TRUE(form.Geschw[0].remove->isVisible());
        // A linked slot's edit does nothing; its button goes to the sibling.
        LeftClick(form.Geschw[0].edit);
        EXPECT_EQ(CurrentPerson.get(), anna);
        form.Geschw[0].button->click();
        EXPECT_EQ(CurrentPerson.get(), paul);
        form.SBtnCancel->click();
    });
    // Entering the sibling shows the name dialog and then the parents dialog, in that order.
    EXPECT_EQ(dialogs_.shown, (std::vector<std::string>{"name", "parents"}));
}

TEST_F(BlattSlotsTest, APopupMenuItemGoesToItsEntryWhateverTheScrollPosition) {
    TPerson* anna = kgfamily::AddPerson("Berger", "Anna");
    kgfamily::SetSex(anna, 2);
    std::vector<TPerson*> kids;
    // Thirteen children, each entered by name with a link and with Anna set as mother.
    for (int i = 0; i < 13; ++i) {
        const std::string name = "Kind" + std::to_string(i);
        kids.push_back(kgfamily::AddPerson("Berger", name.c_str()));
        kgfamily::AddChildEntry(anna, (name + " Berger").c_str(), kids.back());
        SetMother(kids.back(), anna);
    }
    CurrentPerson = anna;
    Open([&](TBlattForm& form) {
        form.PageControlMain->setCurrentIndex(PageKinder);
        // The child slots are scrolled one row before switching pages; aboutToShow fills the menu
        // with all 13 entries regardless, and the first item still goes to kids[0].
        form.KindScrollBar->setValue(1);
        form.PageControlMain->setCurrentIndex(PageEltern);
        emit form.PopupMenuKinder->aboutToShow();
        ASSERT_EQ(form.PopupMenuKinder->actions().size(), 13);
        form.PopupMenuKinder->actions().at(0)->trigger();
        EXPECT_EQ(CurrentPerson.get(), kids[0]);
        form.SBtnCancel->click();
    });
}

TEST_F(BlattSlotsTest, ADeleteIconAsksAndRemovesBothSidesWhichCancelKeeps) {
    TPerson* karl = kgfamily::AddPerson("Berger", "Karl");
    TPerson* anna = kgfamily::AddPerson("Berger", "Anna");
    TPerson* paul = kgfamily::AddPerson("Berger", "Paul");
    for (TPerson* p : {karl, anna, paul}) kgfamily::SetSex(p, 1);
    kgfamily::AddChildEntry(karl, "Anna Berger", anna);
    SetFather(anna, karl);
    AdoptFatherName(anna, OwnedText("Karl Berger"));
    kgfamily::AddSiblingEntry(anna, "Paul Berger", paul);
    kgfamily::AddSiblingEntry(paul, "Anna Berger", anna);
    // Snapshot of every link and name text, used to prove that answering No changes nothing.
    const std::string before = reltest::DumpFamily();
    CurrentPerson = anna;
    EXPECT_EQ(Open([&](TBlattForm& form) {
                  EXPECT_TRUE(form.VaterLoeschen->isVisibleTo(&form));
                  ui_.Answer(IDNO);
                  form.VaterLoeschen->click();
                  EXPECT_EQ(reltest::DumpFamily(), before);
                  EXPECT_EQ(form.Vater->text(), QStringLiteral("Karl Berger"));
                  // Answering yes removes the father link and its name text; the field empties and
                  // the delete icon hides.
                  ui_.Answer(IDYES);
                  form.VaterLoeschen->click();
                  EXPECT_TRUE(form.Vater->text().isEmpty());
                  EXPECT_FALSE(form.VaterLoeschen->isVisibleTo(&form));
                  // The context menu of the sibling slot removes it the same way.
                  form.OpenContextMenu({RK_Sibling, 0});
                  EXPECT_TRUE(form.Eintragloeschen->isEnabled());
                  form.ContextMenu->hide();
                  ui_.Answer(IDYES);
                  form.Eintragloeschen->trigger();
                  EXPECT_TRUE(form.Geschw[0].edit->text().isEmpty());
                  form.OpenContextMenu({RK_Sibling, 0});
                  EXPECT_FALSE(form.Eintragloeschen->isEnabled());
                  form.ContextMenu->hide();
                  form.SBtnCancel->click();
              }),
              2);
    EXPECT_EQ(GetFather(anna), nullptr);
    EXPECT_EQ(GetFatherName(anna), nullptr);
    EXPECT_EQ(IndexOfChild(karl, anna), -1);
    EXPECT_EQ(GetSibling(anna, 0), nullptr);
    EXPECT_EQ(IndexOfSibling(paul, anna), -1);
    EXPECT_EQ(reltest::CheckLinks(), "");
}

} // namespace
