// Relation entry through the windowed dialogs, offscreen: the navigator's
// empty father box, the parents dialog's OK check, the children dialog, and
// a name typed into an empty slot of the person sheet.
#include "FrameUiTestSupport.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/FormTranslation.h"
#include "app/ui/MsgBoxForm.h"
#include "controls/ui/TntLookupEdit.h"
#include "controls/ui/TntPictureComboBox.h"
#include "editing/RelationEntry.h"
#include "editing/ui/BlattForm.h"
#include "editing/ui/ElternForm.h"
#include "editing/ui/KinderForm.h"
#include "FamilyBuilder.h"
#include "SheetTestSupport.h"
#include "WiringTestSupport.h"
#include "mainwin/NavigatorSheetCalls.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche1Form.h"
#include "mainwin/ui/PersonenAuswahlForm.h"
#include "mainwin/ui/RelationDialogsQt.h"
#include "model/ChangeState.h"
#include "model/NameBuffers.h"
#include "model/Person.h"
#include "model/Relatives.h"

namespace {

using kgtest::FrameUiTest;

// Creates the parents and children dialogs, installs the main-window wiring and sets three name
// settings to 1. TearDown drops the wiring first, then clears the name search hook, the current
// person, the family, the change flag and the name buffers, so no test sees another's persons or
// hooks.
class RelationFormsTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        CreateAppForm(ElternForm);
        CreateAppForm(KinderForm);
        wiring_ = std::make_unique<kgtest::MainWindowWiring>();
        InsertPersonInfo = 1;
        RufnameOnly = 1;
        NoSurname = 1;
        ClearNameBuffers();
    }
    void TearDown() override {
        wiring_.reset();
        // Tests replace the name search with their own callable; clearing it keeps the next test
        // from running that one.
        MainRelationDialogs().nameSearch = nullptr;
        CurrentPerson = nullptr;
        ClearFamily();
        ClearModified();
        ClearNameBuffers();
        FrameUiTest::TearDown();
    }
    std::unique_ptr<kgtest::MainWindowWiring> wiring_;
};

TEST_F(RelationFormsTest, EmptyFatherBoxEntersANewFather) {
    TPerson* karl = kgfamily::AddPerson("Meier", "Karl");
    karl->Sex = 1;
    TPerson* anna = kgfamily::AddPerson("Meier", "Anna");
    // The entries go both ways, so each of the two is listed as the other's sibling and both are
    // offered in the children dialog.
    kgfamily::AddSiblingEntry(karl, "Anna", anna);
    kgfamily::AddSiblingEntry(anna, "Karl", karl);
    CurrentPerson = karl;
    // The name search dialog's part, until it plugs in.
    MainRelationDialogs().nameSearch = [] {
        SetNameBuffer(NameSearchGivenNames, "Hans");
        return true;
    };
    // Answers are used in the order the dialogs come up: first the yes to the question, then the
    // children dialog.
    ui_.Answer(IDYES); // "EnterFather"
    ui_.Answer([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "KinderForm");
        EXPECT_TRUE(KinderForm->Kinder->isVisible());
        EXPECT_FALSE(KinderForm->GemeinsameKinder->isVisible());
        EXPECT_EQ(KinderForm->LabelName->text(), "Meier, Hans");
        ASSERT_EQ(KinderForm->KinderListe->count(), 2);
        QListWidgetItem* karlRow = KinderForm->KinderListe->item(0);
        QListWidgetItem* annaRow = KinderForm->KinderListe->item(1);
        // Karl, whose father is being entered, is ticked and cannot be unticked; Anna is only
        // offered, so ticking her is what makes her a child of the new father too.
        EXPECT_FALSE(karlRow->flags() & Qt::ItemIsEnabled);
        EXPECT_EQ(karlRow->checkState(), Qt::Checked);
        EXPECT_TRUE(annaRow->flags() & Qt::ItemIsEnabled);
        annaRow->setCheckState(Qt::Checked);
        KinderForm->ButtonOK->click();
    });
    ASSERT_TRUE(SheetCalls().RelationEntryAvailable());
    // Hands back the new person: a man with the given name from the name search and Karl's
    // surname, linked as father of both ticked children.
    TPerson* father = SheetCalls().EnterParent(karl, 'L', true);
    ASSERT_NE(father, karl);
    EXPECT_EQ(father->BirthName.str(), "Meier");
    EXPECT_EQ(father->GivenNames.str(), "Hans");
    EXPECT_EQ(father->Sex, 1);
    EXPECT_EQ(karl->Father, father);
    EXPECT_EQ(anna->Father, father);
    EXPECT_TRUE(HasChild(father, karl));
    EXPECT_TRUE(HasChild(father, anna));
    // The question answered with IDYES is not among the shown forms; only the children dialog is.
    EXPECT_EQ(ui_.Shown(), (QStringList{QStringLiteral("KinderForm")}));
}

// The whole road through the program's dialogs: question, name search, the
// pick dialog (an impossible pick from all persons is refused, the dialog
// stays open), the children dialog.
TEST_F(RelationFormsTest, RoadThroughTheNameSearchAndThePickDialog) {
    // No name search callable is set here, so the question leads into the program's own search and
    // pick dialogs.
    CreateAppForm(PersSuche1Form);
    CreateAppForm(PersonenAuswahlForm);
    TPerson* karl = kgfamily::AddPerson("Meier", "Karl");
    karl->Sex = 1;
    TPerson* hans = kgfamily::AddPerson("Meier", "Hans");
    hans->Sex = 1;
    TPerson* helga = kgfamily::AddPerson("Meier", "Helga");
    helga->Sex = 2;
    CurrentPerson = karl;
    ui_.Answer(IDYES); // "EnterFather"
    ui_.Answer([&](QDialog&) {
        EXPECT_EQ(PersSuche1Form->EditNachnamen->text(), "Meier");
        PersSuche1Form->EditVornamen->setText(QStringLiteral("H"));
        PersSuche1Form->OK->click();
    });
    ui_.Answer([&](QDialog&) {
        TPersonenAuswahlForm& f = *PersonenAuswahlForm;
        EXPECT_EQ(f.LabelPerson->text(), "Meier, H");
        ASSERT_EQ(f.ProposalRows.Count(), 1); // Helga is no father
        EXPECT_EQ(f.ProposalRows.PersonAt(0), hans);
        f.PageControl->setCurrentIndex(1);
        // Helga can be ticked on the all-persons page; the OK that follows refuses her as father
        // with a message, and the pick dialog stays up.
        f.AlleListeClickCheck(f.AllRows.RowOf(helga), true);
        f.ButtonOKClick();
        EXPECT_TRUE(f.isVisible()); // refused: stays open
        f.AlleListeClickCheck(f.AllRows.RowOf(hans), true);
        f.ButtonOKClick();
    });
    // Returns the picked Hans rather than a new person, and links him as Karl's father.
    TPerson* father = SheetCalls().EnterParent(karl, 'L', true);
    EXPECT_EQ(father, hans);
    EXPECT_EQ(karl->Father, hans);
    EXPECT_TRUE(HasChild(hans, karl));
    EXPECT_EQ(ui_.Shown(), (QStringList{QStringLiteral("PersSuche1Form"), QStringLiteral("PersonenAuswahlForm")}));
    bool refused = false;
    // The refusal is found by comparing every asked text with the current language's text for the
    // key.
    for (const std::string& t : ui_.AskedTexts()) refused = refused || t == WideToUtf8(GetLangText("WrongGenderFather"));
    EXPECT_TRUE(refused);
}

TEST_F(RelationFormsTest, ParentsDialogRefusesTheSamePersonTwice) {
    // The dialog works on plain state: two groups with the same two candidates, each preselecting
    // the first, so father and mother start as the same person a.
    TPerson a, b;
    ElternFormState state;
    state.labelKind = u"Meier, Paul";
    for (ParentGroupState* g : {&state.father, &state.mother}) {
        g->AddItem(u"Hans Meier", &a);
        g->AddItem(u"Maria Schulz", &b);
        g->selected = 0;
    }
    state.mother.nameRadioEnabled = false; // the entered parent's own group
    ui_.Answer([&](QDialog&) {
        EXPECT_EQ(ElternForm->LabelKind->text(), "Meier, Paul");
        // With nameRadioEnabled false, the mother's name radio and name edit are disabled while
        // the dialog shows.
        EXPECT_FALSE(ElternForm->RBMutter2->isEnabled());
        EXPECT_FALSE(ElternForm->Mutter->isEnabled());
        ElternForm->ButtonOK->click(); // the same person as father and mother
        EXPECT_TRUE(ElternForm->isVisible());
        ElternForm->CBMutter->setCurrentIndex(1);
        // With the mother moved to index 1 (b), the OK goes through and ShowParents returns 1,
        // writing the choice back into state.
        ElternForm->ButtonOK->click();
    });
    EXPECT_EQ(MainRelationDialogs().ShowParents(state), 1);
    EXPECT_EQ(state.mother.selected, 1);
    EXPECT_EQ(state.mother.Chosen(), &b);
    ASSERT_GE(ui_.Asked().size(), 1u);
    EXPECT_EQ(ui_.AskedTexts()[0], WideToUtf8(GetLangText("ParentsMustDiffer")));
    // Closed: the radio buttons are enabled again.
    EXPECT_TRUE(ElternForm->RBMutter2->isEnabled());

    // Cancel with conflicting choices closes without a message.
    state.mother.selected = 0;
    // Clear empties the queued answers and the asked texts, so the emptiness check below sees only
    // this second showing.
    ui_.Clear();
    ui_.Answer([&](QDialog&) { ElternForm->ButtonNein->click(); });
    // The cancel button gives 2 and skips the ParentsMustDiffer check, though father and mother
    // are again both at index 0.
    EXPECT_EQ(MainRelationDialogs().ShowParents(state), 2);
    EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(RelationFormsTest, TypingChoosesTheTypedName) {
    TPerson a;
    ElternFormState state;
    // One candidate is preselected, so the father's person radio starts checked; the mother is
    // given by name.
    state.father.AddItem(u"Hans Meier", &a);
    state.father.selected = 0;
    state.mother.byPerson = false;
    ui_.Answer([&](QDialog&) {
        EXPECT_TRUE(ElternForm->RBVater1->isChecked());
        ElternForm->Vater->setFocus();
        // Emits the edit's textEdited signal as typing would, without changing the text; that
        // alone moves the choice to the name radio.
        ElternForm->Vater->textEdited(QStringLiteral("Otto"));
        EXPECT_TRUE(ElternForm->RBVater2->isChecked());
        // Activating the combo's item brings the choice back to the person radio, which the OK
        // stores as byPerson.
        ElternForm->CBVater->activated(0);
        EXPECT_TRUE(ElternForm->RBVater1->isChecked());
        ElternForm->ButtonOK->click();
    });
    EXPECT_EQ(MainRelationDialogs().ShowParents(state), 1);
    EXPECT_TRUE(state.father.byPerson);
}

TEST_F(RelationFormsTest, EscapeInAParentsNameRestoresItFirstAndThenCancels) {
    ElternFormState state;
    state.father.byPerson = false;
    state.father.name = u"Hans";
    state.mother.byPerson = false;
    // A pointer to member picks first the father's, then the mother's edit out of the form, so
    // both rounds run the same answer.
    for (TTntLookupEdit* TElternForm::*edit : {&TElternForm::Vater, &TElternForm::Mutter}) {
        ui_.Answer([&](QDialog& dialog) {
            TTntLookupEdit* e = ElternForm->*edit;
            QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(e, &in);
            // Read after the focus-in, this is the text the first Escape must bring back.
            const QString before = e->text();
            e->insert(QStringLiteral("Otto"));
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(e, &esc);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(e->text(), before);
            QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // With nothing left to restore, the second Escape closes the dialog as a cancel.
            QCoreApplication::sendEvent(e, &again);
            EXPECT_FALSE(dialog.isVisible());
        });
        // Cancel gives 2 and leaves the father's stored name as it was.
        EXPECT_EQ(MainRelationDialogs().ShowParents(state), 2);
        EXPECT_EQ(state.father.name, u"Hans");
    }
}

TEST_F(RelationFormsTest, DialogsAreTranslatedByName) {
    CopyShippedLang("English");
    CopyShippedLang("Deutsch");
    ApplyLanguage("English");
    EXPECT_EQ(ElternForm->windowTitle(), "Parents");
    EXPECT_EQ(ElternForm->ButtonNein->text(), "&Cancel");
    EXPECT_EQ(KinderForm->windowTitle(), "Children");
    ApplyLanguage("Deutsch");
    EXPECT_EQ(ElternForm->windowTitle(), "Eltern");
    EXPECT_EQ(KinderForm->ButtonNein->text(), "&Abbruch");
    EXPECT_EQ(WideToUtf8(GetLangText("EnterFather")), "Möchten Sie den Vater eingeben?");
}

// Keys as the window system sends them to the window that has the keyboard
// (offscreen there is no window manager to say which: the test names it);
// the window hands each to its focus widget.
void Type(QWidget& window, const char* text) {
    // Sends one key click per character to the window's handle rather than to a widget, so the
    // window's own focus decides where each key lands.
    for (const char* c = text; *c; ++c) QTest::keyClick(window.windowHandle(), *c);
}

// Every text of the sheet the user could change, in the widgets' order.
std::vector<std::pair<std::string, std::string>> SheetTexts(const TBlattForm& form) {
    // Collects line edits first, then plain text edits, each by object name, then the sex combo's
    // index; both snapshots in a test come from the same form, so their order matches.
    std::vector<std::pair<std::string, std::string>> texts;
    for (const QLineEdit* e : form.findChildren<QLineEdit*>())
        texts.emplace_back(e->objectName().toStdString(), e->text().toStdString());
    for (const QPlainTextEdit* m : form.findChildren<QPlainTextEdit*>())
        texts.emplace_back(m->objectName().toStdString(), m->toPlainText().toStdString());
    texts.emplace_back("sex", std::to_string(form.vGeschlechtCB->currentIndex()));
    return texts;
}

// The sheet on a person without relatives, the question before an entry in
// the program's own box.
class SheetTypingTest : public RelationFormsTest {
protected:
    // Routes notices to the program's own message box form and makes Anna, a woman without
    // relatives, the current person.
    void SetUp() override {
        RelationFormsTest::SetUp();
        CreateAppForm(MsgBoxForm);
        CreateAppForm(BlattForm);
        // Pins the sheet's shift query to not held, so the click does not depend on the real
        // keyboard.
        BlattForm->ShiftHeld = [] { return false; };
        ui_.notices = [this](const NoticeRequest& request) { return programUi_.Notice(request); };
        anna_ = kgfamily::AddPerson("Berger", "Anna");
        anna_->Sex = 2;
        CurrentPerson = anna_;
    }
    void TearDown() override {
        // The second typing test installs a pick callable; it is cleared before the base TearDown.
        MainRelationDialogs().pick = nullptr;
        RelationFormsTest::TearDown();
    }
    // True if Anna has a father or a mother, or at least one sibling, partner or child.
    bool AnnaHasRelatives() const {
        return anna_->Father || anna_->Mother || GetSiblingCount(anna_) > 0 || GetPartnerCount(anna_) > 0 ||
               GetChildCount(anna_) > 0;
    }

    sheettest::ScopedSheetSettings sheetSettings_{0, 0, 0};
    TPerson* anna_ = nullptr;
};

// "Clara Neu" typed at speed after a click on an empty slot: "Clara" reaches
// the question, whose No has the focus, the space answers it, and "Neu"
// follows onto the slot clicked, which takes no text: no field changes.
TEST_F(SheetTypingTest, ANameTypedAfterAClickOnAnEmptySlotChangesNoField) {
    struct Case {
        const char* name;
        int page;
        std::function<QWidget*(TBlattForm&)> slot;
    };
    const Case cases[] = {
        {"father", PageEltern, [](TBlattForm& f) -> QWidget* { return f.Vater; }},
        {"father's button", PageEltern, [](TBlattForm& f) -> QWidget* { return f.VaterButton; }},
        {"mother", PageEltern, [](TBlattForm& f) -> QWidget* { return f.Mutter; }},
        {"mother's button", PageEltern, [](TBlattForm& f) -> QWidget* { return f.MutterButton; }},
        {"sibling 2", PageGeschwister, [](TBlattForm& f) -> QWidget* { return f.Geschw[1].edit; }},
        {"sibling 1's button", PageGeschwister, [](TBlattForm& f) -> QWidget* { return f.Geschw[0].button; }},
        {"partner of row 2", PageEhen, [](TBlattForm& f) -> QWidget* { return f.Ehe[1].edit; }},
        {"partner button of row 2", PageEhen, [](TBlattForm& f) -> QWidget* { return f.Ehe[1].button; }},
        {"child 1", PageKinder, [](TBlattForm& f) -> QWidget* { return f.Kind[0].edit; }},
        {"child 3's button", PageKinder, [](TBlattForm& f) -> QWidget* { return f.Kind[2].button; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with no queued answers; the notice routing is set again after the
        // Clear.
        ui_.Clear();
        ui_.notices = [this](const NoticeRequest& request) { return programUi_.Notice(request); };
        std::vector<std::pair<std::string, std::string>> before, after;
        bool slotFocused = false;
        bool noFocused = false;
        ui_.Answer([&](QDialog& d) {
            auto& form = static_cast<TBlattForm&>(d);
            form.PageControlMain->setCurrentIndex(c.page);
            QWidget* slot = c.slot(form);
            before = SheetTexts(form);
            // The click brings up the question at once, so the next queued answer runs inside it:
            // Clara and the space go to the box, whose No has the focus, and the box closes before
            // Neu is typed onto the slot.
            QTest::mouseClick(slot, Qt::LeftButton);
            Type(form, "Neu");
            // Taken after the question has closed, so it covers the text typed onto the slot.
            after = SheetTexts(form);
            slotFocused = form.focusWidget() == slot;
            form.SBtnOK->click();
        });
        ui_.Answer([&](QDialog& box) {
            noFocused = box.focusWidget() == MsgBoxForm->MsgBoxNo;
            Type(box, "Clara ");
            EXPECT_FALSE(box.isVisible());
        });
        // ShowModal returns 1 because the sheet's OK was clicked.
        EXPECT_EQ(BlattForm->ShowModal(), 1);
        EXPECT_EQ(ui_.Shown(), (QStringList{QStringLiteral("BlattForm"), QStringLiteral("MsgBoxForm")}));
        EXPECT_TRUE(noFocused);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(slotFocused);
        // The title field stays empty, so no typed letter landed there.
        EXPECT_TRUE(anna_->Title.empty());
        EXPECT_FALSE(AnnaHasRelatives());
        // No person was added: the family still holds only Anna.
        EXPECT_EQ(kgfamily::FamilyPersons().size(), 1u);
        EXPECT_EQ(InsertPersonInfo, 1); // "always show" stayed ticked
    }
}

// Yes and a new person: the slot shows the partner and keeps the focus, and
// what is typed on changes nothing else.
TEST_F(SheetTypingTest, AfterYesAndANewPartnerTheFocusStaysOnTheSlot) {
    MainRelationDialogs().nameSearch = [] {
        SetNameBuffer(NameSearchGivenNames, "Clara");
        SetNameBuffer(NameSearchSurname, "Neu");
        return true;
    };
    // The pick is answered with a new person, so the name from the search becomes a new partner.
    MainRelationDialogs().pick = [](PickRequest&) { return static_cast<int>(PickNewPerson); };
    std::vector<std::pair<std::string, std::string>> before, after;
    bool slotFocused = false;
    ui_.Answer([&](QDialog& d) {
        auto& form = static_cast<TBlattForm&>(d);
        form.PageControlMain->setCurrentIndex(PageEhen);
        before = SheetTexts(form);
        // As in the test above, the click opens the question and the box's answer runs inside it;
        // its Yes leads through the name search and the pick to the new partner before the sheet's
        // typing resumes.
        QTest::mouseClick(form.Ehe[1].edit, Qt::LeftButton);
        Type(form, " Neu");
        after = SheetTexts(form);
        slotFocused = form.focusWidget() == form.Ehe[1].edit;
        form.SBtnOK->click();
    });
    ui_.Answer([&](QDialog& box) {
        Type(box, "Clara");
        MsgBoxForm->MsgBoxYes->click();
    });
    EXPECT_EQ(BlattForm->ShowModal(), 1);
    ASSERT_GE(GetPartnerCount(anna_), 2);
    // Row 2 of the partner page is partner index 1.
    TPerson* clara = GetPartner(anna_, 1);
    ASSERT_NE(clara, nullptr);
    EXPECT_EQ(std::string(clara->GivenNames.c_str()), "Clara");
    EXPECT_TRUE(slotFocused);
    EXPECT_TRUE(anna_->Title.empty());
    // Only the partner slot of row 2 changed.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].first);
        // EheMit02 is the slot of row 2 and must read the new partner's name; every other text and
        // the sex index must be unchanged.
        if (before[i].first == "EheMit02") EXPECT_EQ(after[i].second, "Clara Neu");
        else EXPECT_EQ(after[i], before[i]);
    }
}

// The main window fills the navigator's relation entry calls at its creation.
class RelationWiringTest : public FrameUiTest {
protected:
    // Keeps the splash off while the real main window is built; TearDown sets the flag back to 1.
    void SetUp() override {
        FrameUiTest::SetUp();
        WriteHelpPages();
        ShowSplashFlag = 0;
    }
    void TearDown() override {
        ShowSplashFlag = 1;
        FrameUiTest::TearDown();
    }
};

TEST_F(RelationWiringTest, TheProgramsWiringReachesRelationEntryAndPutsBackTheDefaults) {
    {
        // The wiring lives only within this block; what follows the block shows what the program
        // falls back to.
        const kgtest::MainWindowWiring wiring;
        kgtest::CreateMainWindow();
        EXPECT_TRUE(SheetCalls().RelationEntryAvailable());
        EXPECT_TRUE(SheetCalls().SheetAvailable());
        EXPECT_EQ(&RelationDialogsInUse(), &MainRelationDialogs());
        // The forms go before the wiring's destructor runs at the block's end.
        DestroyAppForms();
    }
    // Outside the block, neither call is available and the dialogs in use are no longer the main
    // window's.
    EXPECT_FALSE(SheetCalls().RelationEntryAvailable());
    EXPECT_FALSE(SheetCalls().SheetAvailable());
    EXPECT_NE(&RelationDialogsInUse(), &MainRelationDialogs());
}

} // namespace
