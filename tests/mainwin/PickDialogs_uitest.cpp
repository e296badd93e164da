// The pick dialogs offscreen, answered by scripts: go-to, start person, link
// target, name search and the person check list.
#include "FrameUiTestSupport.h"
#include "WiringTestSupport.h"

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include "FamilyBuilder.h"
#include "ProgressRecorder.h"
#include "app/ui/FormTranslation.h"
#include "controls/ui/TntLookupEdit.h"
#include "SheetCallsDouble.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche1Form.h"
#include "mainwin/ui/PersSuche2Form.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonRowsView.h"
#include "mainwin/ui/PersonenAuswahlForm.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/NameBuffers.h"
#include "model/Person.h"

namespace {

using kgfamily::AddPerson;
using kgtest::FrameUiTest;

// Sends only a key press, with no release, straight to the widget, whether or not it has the
// focus.
void Key(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// Types the text key by key, as the user does (the look-up edit completes).
void Type(QWidget* w, const QString& text) {
    // Qt reports letter keys by their upper-case code, so the key is the upper-cased character and
    // the text is the character as typed.
    for (QChar c : text) Key(w, c.toUpper().unicode(), QString(c));
}

// The edit takes the focus: what it holds now is what Esc restores.
void Enter(TTntLookupEdit* edit) {
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(edit, &in);
}

class PickDialogsTest : public FrameUiTest {
protected:
    // Settings load before each test. The progress recorder counts how often a progress display is
    // shown, and the fill tests compare that count.
    void SetUp() override {
        FrameUiTest::SetUp();
        LoadSettings();
        ui_.progress = &progress_;
    }
    // Clears the globals the dialogs write to: the family, the current person, the remembered
    // picks and the name buffers. This stops one test's choices from reaching the next. The
    // progress pointer is cleared before the recorder it points at goes away.
    void TearDown() override {
        ui_.progress = nullptr;
        ClearFamily();
        CurrentPerson = nullptr;
        for (PersonPtr& pick : RememberedPicks) pick = nullptr;
        ClearNameBuffers();
        FrameUiTest::TearDown();
    }
    // The message keys the dialogs asked, in the order they came.
    std::vector<std::string> Messages() const { return ui_.AskedTexts(); }

    kgtest::ProgressRecorder progress_;
    kgtest::FunctionSheetCalls sheet_;
};

// ---- Go to -------------------------------------------------------------------------

TEST_F(PickDialogsTest, GoToRefusesAnEmptyOrUnknownEntryAndTakesTheFirstOfTwoEqualNames) {
    AddPerson("Meier", "Anna");
    TPerson* second = AddPerson("Müller", "Jörg");
    AddPerson("Müller", "Jörg");
    CreateAppForm(PersSuche2Form);
    TPersSuche2Form& f = *PersSuche2Form;
    f.FillPersonList();
    // The script runs while the dialog is shown modally. OK with an empty entry asks
    // NoPersonEntered. OK with Zorn, which selects no row (-1), asks PersonIsUnknown. The dialog
    // stays open both times.
    ui_.Answer([&](QDialog&) {
        f.OK->click();
        EXPECT_TRUE(f.isVisible());
        Type(f.LEPerson, QStringLiteral("Zorn"));
        EXPECT_EQ(SelectedRow(*f.LBPersonen), -1);
        f.OK->click();
        EXPECT_TRUE(f.isVisible());
        f.LEPerson->clear();
        // Lower-case input still finds the name. Meier sorts to row 0, so row 1 is the first of
        // the two equal Müller rows, which must be the person added first.
        Type(f.LEPerson, QString::fromUtf8("müller, jörg"));
        EXPECT_EQ(SelectedRow(*f.LBPersonen), 1);
        EXPECT_EQ(f.LBPersonen->model()->rowCount(), 3);
        f.OK->click();
    });
    // 1 is the OK result. The pick becomes CurrentPerson, and its surname and given names fill the
    // name-search buffers.
    EXPECT_EQ(f.ShowModal(), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"NoPersonEntered", "PersonIsUnknown"}));
    EXPECT_EQ(CurrentPerson.get(), second);
    EXPECT_EQ(NameSearchSurname, "Müller");
    EXPECT_EQ(NameSearchGivenNames, "Jörg");
    EXPECT_EQ(f.Rows.Count(), 0); // emptied on close
}

TEST_F(PickDialogsTest, CursorKeysWalkTheRowsAndAClickTakesTheName) {
    auto persons = kgfamily::AddPersons({"A", "B", "C"});
    CreateAppForm(PersSuche2Form);
    TPersSuche2Form& f = *PersSuche2Form;
    f.FillPersonList();
    ui_.Answer([&](QDialog&) {
        Key(f.LEPerson, Qt::Key_Down); // nothing selected: nothing moves
        EXPECT_EQ(SelectedRow(*f.LBPersonen), -1);
        Type(f.LEPerson, QStringLiteral("a, a"));
        // Up on the completed entry selects row 0. Three Downs stop at the last row, 2, instead of
        // wrapping, and each move rewrites the edit with that row's name.
        Key(f.LEPerson, Qt::Key_Up);
        EXPECT_EQ(SelectedRow(*f.LBPersonen), 0);
        Key(f.LEPerson, Qt::Key_Down);
        Key(f.LEPerson, Qt::Key_Down);
        Key(f.LEPerson, Qt::Key_Down);
        EXPECT_EQ(SelectedRow(*f.LBPersonen), 2);
        EXPECT_EQ(f.LEPerson->text(), QStringLiteral("C, C"));
        Key(f.LEPerson, Qt::Key_Up);
        EXPECT_EQ(f.LEPerson->text(), QStringLiteral("B, B"));
        Key(f.LBPersonen, Qt::Key_Up); // in the list itself
        EXPECT_EQ(f.LEPerson->text(), QStringLiteral("A, A"));
        EXPECT_EQ(SelectedRow(*f.LBPersonen), 0);
        f.OK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
    EXPECT_EQ(CurrentPerson.get(), persons[0]);
}

TEST_F(PickDialogsTest, AVeryLongRowWidensTheDialogUpToTheScreenAndScrolls) {
    // The screen is reported as 700 by 600 so a long row can reach the width limit.
    ui_.screenSize = [] { return ScreenSize{700, 600}; };
    AddPerson("Kurz", "A");
    CreateAppForm(PersSuche2Form);
    TPersSuche2Form& f = *PersSuche2Form;
    const int normal = f.width();
    f.FillPersonList();
    ui_.Answer([&](QDialog&) {
        // A short row leaves the width as the form was built and needs no horizontal scrolling.
        EXPECT_EQ(f.width(), normal);
        EXPECT_LE(f.Rows.Widest(), f.LBPersonen->width());
        EXPECT_EQ(f.LBPersonen->horizontalScrollBar()->maximum(), 0);
    });
    f.ShowModal();
    // A 300-character surname makes row 1 wider than the screen.
    std::string longName(300, 'x');
    AddPerson(longName.c_str(), "Y");
    f.FillPersonList();
    const QtTextMeasure measure(f.LBPersonen->font());
    // Widest is the measured width of the widest row's text plus 100.
    EXPECT_EQ(f.Rows.Widest(), measure.TextWidth(f.Rows.RowText(1)) + 100);
    ui_.Answer([&](QDialog&) {
        // The dialog grows only up to the 700-pixel screen width. The rest is reached by
        // scrolling, which shows once pending layout events are processed.
        EXPECT_EQ(f.width(), 700);
        QCoreApplication::processEvents();
        EXPECT_GT(f.LBPersonen->horizontalScrollBar()->maximum(), 0);
    });
    f.ShowModal();
}

TEST_F(PickDialogsTest, OnlyTheRowsShownAreMadeSlow) {
    kgfamily::PinGeneratedLocale();
    familygen::Options options;
    options.persons = 3000;
    kgfamily::GenerateFamily(options);
    CreateAppForm(PersSuche2Form);
    TPersSuche2Form& f = *PersSuche2Form;
    f.FillPersonList();
    ui_.Answer([&](QDialog&) {
        f.LBPersonen->grab(); // paints the rows in view
        // Count covers all 3000 persons, but RowsMade counts only rows whose text was built.
        // Painting the visible part builds more than 5 and fewer than 300.
        EXPECT_EQ(f.Rows.Count(), 3000);
        EXPECT_GT(f.Rows.RowsMade(), 5);
        EXPECT_LT(f.Rows.RowsMade(), 300);
        // Typing row 2500's name in lower case jumps there. The selected row may be another row
        // with the same name, hence the comparison by name. Painting around it keeps RowsMade
        // under 400.
        Type(f.LEPerson, QString::fromStdU16String(f.Rows.PersonNames()[2500]).toLower());
        EXPECT_EQ(f.Rows.PersonNames()[std::size_t(SelectedRow(*f.LBPersonen))], f.Rows.PersonNames()[2500]);
        f.LBPersonen->grab(); // paints the rows in view
        EXPECT_LT(f.Rows.RowsMade(), 400);
    });
    f.ShowModal();
}

TEST_F(PickDialogsTest, TheGoToCommandDropsTheHitListAndOpensTheSheetWhenAsked) {
    WriteHelpPages();
    ShowSplashFlag = 0;
    TPerson* a = AddPerson("A", "A");
    TPerson* b = AddPerson("B", "B");
    const kgtest::MainWindowWiring wiring;
    const ScopedNavigatorSheetCalls sheetCalls(sheet_); // the test's sheet, not the program's
    kgtest::CreateMainWindow();
    CreateAppForm(PersSuche2Form);
    // A hit list is set up so the test can see the command drop it.
    HitList = AddPersonRef(nullptr, a, false);
    std::vector<TPerson*> sheets;
    // The fake sheet records who is current each time it opens.
    sheet_.showSheet = [&](int, int) {
        sheets.push_back(CurrentPerson);
        return NavigatorSheetCalls::SheetResult{true, -1};
    };
    ui_.Answer([&](QDialog&) {
        // With a sheet available, the EingabedialogOeffnen box is visible. Ticking it makes the
        // pick open the sheet on that person, and the tick is saved as GoToWithDirectInput.
        EXPECT_TRUE(PersSuche2Form->EingabedialogOeffnen->isVisibleTo(PersSuche2Form));
        PersSuche2Form->EingabedialogOeffnen->setChecked(true);
        Type(PersSuche2Form->LEPerson, QStringLiteral("b, b"));
        PersSuche2Form->OK->click();
    });
    // The menu item shows PersSuche2Form; picking B makes B current and clears HitList.
    MainForm->Item(QStringLiteral("BearbeitenGehezu"))->trigger();
    EXPECT_EQ(CurrentPerson.get(), b);
    EXPECT_EQ(HitList, nullptr);
    EXPECT_EQ(sheets, std::vector<TPerson*>{b});
    EXPECT_EQ(ReadSettingInt("Allgemein", "GoToWithDirectInput", 0), 1);
    // Without a person sheet the box is not offered.
    sheet_.showSheet = nullptr;
    ui_.Answer([&](QDialog&) {
        EXPECT_FALSE(PersSuche2Form->EingabedialogOeffnen->isVisibleTo(PersSuche2Form));
        PersSuche2Form->Abbruch->click();
    });
    // The toolbar item opens the same form, so it was shown twice in all.
    MainForm->Item(QStringLiteral("TBGeheZu"))->trigger();
    EXPECT_EQ(ui_.Shown().count(QStringLiteral("PersSuche2Form")), 2);
    // Puts back the splash flag that was set to 0 at the start.
    ShowSplashFlag = 1;
}

// ---- Start person ------------------------------------------------------------------

TEST_F(PickDialogsTest, StartPersonTakesTheTickedProposalAndRemembersIt) {
    TPerson* me = AddPerson("Ich", nullptr);
    TPerson* kid = AddPerson("Kind", "K");
    // Me gets a child entry pointing at the child, so the child appears among the proposals.
    kgfamily::AddChildEntry(me, "K", kid);
    CurrentPerson = me;
    CreateAppForm(PersSuche3Form);
    TPersSuche3Form& f = *PersSuche3Form;
    f.FillProposals(1);
    ui_.Answer([&](QDialog&) {
        EXPECT_EQ(f.PageControl->currentIndex(), 0);
        EXPECT_TRUE(f.PageControl->isTabVisible(0));
        // Tag holds the ticked row, which is 0 on opening.
        EXPECT_EQ(f.ProposalRows.Tag, 0);
        // Unticking the ticked row leaves no choice.
        auto* model = f.PersonenListe->model();
        // Unticking the only ticked row makes OK ask NoPersonChoosen and keeps the dialog open.
        model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        f.OK->click();
        EXPECT_TRUE(f.isVisible());
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // Ticking row 1 unticks row 0, so at most one proposal is ticked at a time.
        model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        f.OK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"NoPersonChoosen"});
    // The pick is remembered in slot 0 of RememberedPicks, and its surname goes to the name
    // buffer.
    EXPECT_EQ(f.ChosenPerson.get(), kid);
    EXPECT_EQ(RememberedPicks[0].get(), kid);
    EXPECT_EQ(NameSearchSurname, "Kind");
    // A missing text stays empty here.
    f.FillProposals(2);
    // OK without touching anything takes the proposal ticked on opening, here me.
    ui_.Answer([&](QDialog&) { f.OK->click(); });
    EXPECT_EQ(f.ShowModal(), 1);
    EXPECT_EQ(f.ChosenPerson.get(), me);
    EXPECT_EQ(NameSearchGivenNames, "");
}

TEST_F(PickDialogsTest, StartPersonWithoutProposalsOpensAllPersonsAndFillsOnlyWhenStale) {
    AddPerson("A", "A");
    TPerson* b = AddPerson("B", "B");
    CreateAppForm(PersSuche3Form);
    TPersSuche3Form& f = *PersSuche3Form;
    f.FillProposals(1); // no current person
    ui_.Answer([&](QDialog&) {
        // Without proposals, page 0 is hidden and page 1, listing all persons, is opened.
        EXPECT_FALSE(f.PageControl->isTabVisible(0));
        EXPECT_EQ(f.PageControl->currentIndex(), 1);
        EXPECT_FALSE(f.Button1->isVisibleTo(&f)); // no person sheet
        f.OK->click();
        EXPECT_TRUE(f.isVisible());
        // Typing b completes to the row's text, with the typed part keeping its case.
        Type(f.LEPerson, QStringLiteral("b"));
        EXPECT_EQ(f.LEPerson->text(), QStringLiteral("b, B"));
        f.OK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"NoPersonEntered"});
    EXPECT_EQ(f.ChosenPerson.get(), b);
    EXPECT_EQ(RememberedPicks[0].get(), b);
    // With proposals the page of every person fills when opened, once while nothing changes.
    CurrentPerson = b;
    // fills holds the progress shows so far: the single fill of the all-persons page above.
    const int fills = progress_.shows;
    // Rounds 0 and 1 reuse the list. Round 2 marks the family modified, so the page refills, which
    // is one show more in all. Each round cancels, giving 2.
    for (int round = 0; round < 3; ++round) {
        if (round == 2) SetModified(true);
        f.FillProposals(1);
        ui_.Answer([&](QDialog&) {
            f.PageControl->setCurrentIndex(1);
            f.Abbruch->click();
        });
        EXPECT_EQ(f.ShowModal(), 2);
    }
    EXPECT_EQ(progress_.shows, fills + 1);
    EXPECT_EQ(fills, 1);
}

TEST_F(PickDialogsTest, BrowsingInTheSheetSelectsThePersonItEndedOn) {
    AddPerson("A", "A");
    TPerson* b = AddPerson("B", "B");
    CreateAppForm(PersSuche3Form);
    TPersSuche3Form& f = *PersSuche3Form;
    TPerson* created = nullptr;
    std::vector<TPerson*> openedOn;
    // The fake sheet adds a new person, sorts it in, marks the family modified and leaves it
    // current, as if the user had browsed to it.
    sheet_.showSheet = [&](int, int) {
        openedOn.push_back(CurrentPerson);
        // The user adds a person in front of the others and ends on it.
        created = AppendNewPerson(nullptr);
        // Only a birth name is set, so the missing given names show as "..." in the row.
        created->BirthName = OwnedText("0Neu");
        InsertPersonSorted(created);
        SetModified(true);
        CurrentPerson = created;
        return NavigatorSheetCalls::SheetResult{true, -1};
    };
    CurrentPerson = b;
    f.FillProposals(1);
    ui_.Answer([&](QDialog&) {
        f.PageControl->setCurrentIndex(1);
        // Selects row 1, which is B, on the all-persons page before opening the sheet.
        SelectRow(*f.LBPersonen, 1, false);
        f.Button1->click();
        EXPECT_EQ(CurrentPerson.get(), b); // put back
        // The list was refilled with the new person, and both the selection and the edit moved to
        // it. The cursor is at the end of the edit's text.
        EXPECT_EQ(f.Rows.Count(), 3);
        EXPECT_EQ(f.Rows.PersonAt(SelectedRow(*f.LBPersonen)), created);
        EXPECT_EQ(f.LEPerson->text(), QStringLiteral("0Neu, ..."));
        EXPECT_EQ(f.LEPerson->cursorPosition(), f.LEPerson->text().size());
        f.OK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
    // The sheet opened once, on the selected person B.
    EXPECT_EQ(openedOn, std::vector<TPerson*>{b});
    EXPECT_EQ(f.ChosenPerson.get(), created);
}

// ---- Link target -------------------------------------------------------------------

TEST_F(PickDialogsTest, LinkTargetTicksASingleProposalAndRefusesATickOnTheOtherPage) {
    auto [a, b, c] = kgfamily::AddPersons({"A", "B", "C"});
    CreateAppForm(PersonenAuswahlForm);
    TPersonenAuswahlForm& f = *PersonenAuswahlForm;
    f.ClearProposals();
    f.SetSearchedName(u"B, B");
    // With a single proposal it is ticked, the searched name shows in LabelPerson, and OK has the
    // focus.
    f.AddProposal(u"B, B", b);
    ui_.Answer([&](QDialog&) {
        EXPECT_EQ(f.LabelPerson->text(), QStringLiteral("B, B"));
        EXPECT_EQ(f.focusWidget(), f.ButtonOK);
        f.ButtonOK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
    EXPECT_EQ(f.ChosenPerson.get(), b);

    f.ClearProposals();
    ui_.Answer([&](QDialog&) {
        // With no proposals, the focus is on NeuePerson and nothing is chosen.
        EXPECT_EQ(f.focusWidget(), f.NeuePerson);
        EXPECT_EQ(f.ChosenPerson.get(), nullptr);
        f.PageControl->setCurrentIndex(1);
        auto* model = f.AlleListe->model();
        // Ticking row 0 and then row 2 leaves only row 2 ticked, which AllRows.Tag records.
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_EQ(f.AllRows.Tag, 2);
        f.PageControl->setCurrentIndex(0);
        f.ButtonOK->click(); // the tick on the other page does not count
        EXPECT_TRUE(f.isVisible());
        f.PageControl->setCurrentIndex(1);
        // On the page that holds the tick, OK takes C.
        f.ButtonOK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
    // The refused OK asked the only message.
    EXPECT_EQ(Messages(), std::vector<std::string>{"NoPersonChoosen"});
    EXPECT_EQ(f.ChosenPerson.get(), c);

    // AnswerButton presses the named button. NeuePerson ends the dialog with NewPersonResult and
    // no choice; ButtonNein ends it with 2.
    ui_.AnswerButton(QStringLiteral("NeuePerson"));
    EXPECT_EQ(f.ShowModal(), TPersonenAuswahlForm::NewPersonResult);
    EXPECT_EQ(f.ChosenPerson.get(), nullptr);
    ui_.AnswerButton(QStringLiteral("ButtonNein"));
    EXPECT_EQ(f.ShowModal(), 2);
    (void)a;
}

TEST_F(PickDialogsTest, AllPersonsFillOnceWhileUnchangedAndNeverShowARemovedPerson) {
    auto [a, b, c] = kgfamily::AddPersons({"A", "B", "C"});
    CreateAppForm(PersonenAuswahlForm);
    TPersonenAuswahlForm& f = *PersonenAuswahlForm;
    f.ClearProposals();
    // Opens the dialog, shows the all-persons page and closes it with ButtonNein.
    auto openAll = [&] {
        ui_.Answer([&](QDialog&) {
            f.PageControl->setCurrentIndex(1);
            f.ButtonNein->click();
        });
        f.ShowModal();
    };
    openAll();
    openAll();
    // Two openings with nothing modified fill the list only once.
    EXPECT_EQ(progress_.shows, 1);
    EXPECT_FALSE(f.AllPersonsStale());
    SetModified(true);
    // Marking the family modified makes the list stale, so the next opening fills it again.
    EXPECT_TRUE(f.AllPersonsStale());
    openAll();
    EXPECT_EQ(progress_.shows, 2);
    // A ticked person that is deleted leaves the list and the choice.
    ui_.Answer([&](QDialog&) {
        f.PageControl->setCurrentIndex(1);
        auto* model = f.AlleListe->model();
        // Row 1 is B. Deleting B while it is ticked removes its row and resets Tag to -1, so OK
        // finds no choice and the dialog stays open.
        model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        DeletePerson(b);
        EXPECT_EQ(model->rowCount(), 2);
        EXPECT_EQ(f.AllRows.Tag, -1);
        f.ButtonOK->click();
        EXPECT_TRUE(f.isVisible());
        f.ButtonNein->click();
    });
    EXPECT_EQ(f.ShowModal(), 2);
    // Clearing the modified state empties the list of all persons, and the next opening fills it
    // from the two persons left.
    ClearModified();
    EXPECT_EQ(f.AlleListe->model()->rowCount(), 0);
    openAll();
    EXPECT_EQ(f.AlleListe->model()->rowCount(), 2);
    // Clearing the family empties the list at once, even with the dialog closed.
    ClearFamily();
    EXPECT_EQ(f.AlleListe->model()->rowCount(), 0);
    (void)a;
    (void)c;
}

// ---- Name search -------------------------------------------------------------------

TEST_F(PickDialogsTest, NameSearchShowsTheBuffersAndWritesTrimmedInputBack) {
    CreateAppForm(PersSuche1Form);
    TPersSuche1Form& f = *PersSuche1Form;
    SetNameBuffer(NameSearchSurname, "Meier");
    SetNameBuffer(NameSearchGivenNames, "Anna");
    ui_.Answer([&](QDialog&) {
        EXPECT_EQ(f.EditNachnamen->text(), QStringLiteral("Meier"));
        // With a surname already buffered, the focus starts in the given-names edit. The cursor
        // sits at the end of "Anna" (position 4) with nothing selected.
        EXPECT_EQ(f.focusWidget(), f.EditVornamen);
        EXPECT_EQ(f.EditVornamen->cursorPosition(), 4);
        EXPECT_FALSE(f.EditVornamen->hasSelectedText());
        f.EditNachnamen->setText(QStringLiteral("  Schulz "));
        f.EditVornamen->setText(QStringLiteral(" Karl  Otto "));
        f.Abbruch->click();
    });
    // Cancelling leaves both buffers as they were, whatever was typed.
    EXPECT_EQ(f.ShowModal(), 2);
    EXPECT_EQ(NameSearchSurname, "Meier");
    EXPECT_EQ(NameSearchGivenNames, "Anna");
    ui_.Answer([&](QDialog&) {
        f.EditNachnamen->setText(QStringLiteral("  Schulz "));
        f.EditVornamen->setText(QStringLiteral(" Karl  Otto "));
        f.OK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
    // OK trims the ends but keeps the double space inside the given names.
    EXPECT_EQ(NameSearchSurname, "Schulz");
    EXPECT_EQ(NameSearchGivenNames, "Karl  Otto");
    // Empty surname: the surname edit has the focus. A long entry is cut on a character boundary.
    ClearNameBuffers();
    ui_.Answer([&](QDialog&) {
        EXPECT_EQ(f.focusWidget(), f.EditNachnamen);
        f.EditNachnamen->setText(QString(600, QChar(0x0151))); // not in code page 1252: stored as UTF-8
        f.OK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
    // Each of the 600 characters takes two bytes in UTF-8. 998 bytes are therefore 499 whole
    // characters, and the last two bytes form one complete character.
    EXPECT_EQ(NameSearchSurname.size(), 998u);
    EXPECT_EQ(NameSearchSurname.substr(996), "\xC5\x91");
}

// ---- Right-to-left names ----------------------------------------------------------

TEST_F(PickDialogsTest, RightToLeftNamesKeepTheDatesOfTheRowInOrder) {
    const QString surname = QString::fromUtf8("\xD7\x9B\xD7\x94\xD7\x9F");                 // Hebrew
    const QString given = QString::fromUtf8("\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF \xD8\xB9\xD9\x84\xD9\x8A"); // Arabic, two words
    TPerson* p = AddPerson(surname.toUtf8().constData(), given.toUtf8().constData());
    p->BirthDate = OwnedText("12.03.1850");
    p->DeathDate = OwnedText("1901");
    AddPerson("Berger", "Anna");
    CreateAppForm(PersSuche2Form);
    TPersSuche2Form& f = *PersSuche2Form;
    f.FillPersonList();
    const QString row = f.LBPersonen->model()->index(0, 0).data().toString();
    // FSI and PDI are the Unicode isolate marks. Each name is wrapped in them so its direction
    // cannot reorder the comma, bracket and dates around it.
    const QChar fsi(0x2068), pdi(0x2069);
    // The surname's part takes surname.size() + 4 characters: FSI, PDI, comma and space.
    EXPECT_EQ(row.left(surname.size() + 4), QString(fsi) + surname + pdi + QStringLiteral(", "));
    EXPECT_TRUE(row.contains(QString(fsi) + given + pdi + QStringLiteral(" [")));
    // Drawn left to right: the bracket after the names, then the birth, then the death.
    const int open = int(row.indexOf(QLatin1Char('[')));
    const int born = int(row.indexOf(QStringLiteral("1850")));
    const int died = int(row.indexOf(QStringLiteral("1901")));
    const int comma = int(row.indexOf(QLatin1Char(',')));
    // VisualX gives the drawn x position of a character index, and each check compares two parts
    // from left to right.
    EXPECT_LT(kgtest::VisualX(row, 1), kgtest::VisualX(row, comma)) << "surname before its comma";
    EXPECT_LT(kgtest::VisualX(row, comma), kgtest::VisualX(row, int(row.indexOf(given)))) << "comma before the given names";
    EXPECT_LT(kgtest::VisualX(row, int(row.indexOf(given))), kgtest::VisualX(row, open));
    EXPECT_LT(kgtest::VisualX(row, open), kgtest::VisualX(row, born));
    EXPECT_LT(kgtest::VisualX(row, born), kgtest::VisualX(row, died));
    // Without the isolation the row would run the other way: the test sees the fault.
    QString plain = row;
    plain.remove(fsi).remove(pdi);
    EXPECT_GT(kgtest::VisualX(plain, int(plain.indexOf(QStringLiteral("1850")))),
              kgtest::VisualX(plain, int(plain.indexOf(QStringLiteral("1901")))));
    // The names the edit completes from, and the stored texts, stay as they are.
    EXPECT_EQ(QString::fromStdU16String(f.Rows.PersonNames()[0]), surname + QStringLiteral(", ") + given);
    EXPECT_EQ(QString::fromUtf8(p->BirthName.get()), surname);
}

// ---- Escape in the dialogs with a look-up edit --------------------------------------

TEST_F(PickDialogsTest, EscapeRestoresTheTypedTextFirstAndThenCancelsEachDialog) {
    AddPerson("Berger", "Anna");
    AddPerson("Meier", "Karl");
    CurrentPerson = nullptr;
    CreateAppForm(PersSuche1Form);
    CreateAppForm(PersSuche2Form);
    CreateAppForm(PersSuche3Form);
    // Each entry returns the dialog's look-up edit and a function that fills and shows it. Both
    // are lambdas, so the global form pointers are read when called.
    struct Dialog {
        const char* name;
        std::function<TTntLookupEdit*()> edit;
        std::function<int()> show;
    } dialogs[] = {
        {"name search", [] { return PersSuche1Form->EditNachnamen; }, [] { return PersSuche1Form->ShowModal(); }},
        {"go to", [] { return PersSuche2Form->LEPerson; },
         [] {
             PersSuche2Form->FillPersonList();
             return PersSuche2Form->ShowModal();
         }},
        {"start person", [] { return PersSuche3Form->LEPerson; },
         [] {
             PersSuche3Form->FillProposals(1);
             return PersSuche3Form->ShowModal();
         }},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        // Typed text: the first Esc restores it and the dialog stays; the second cancels.
        ui_.Answer([&](QDialog& dialog) {
            TTntLookupEdit* edit = d.edit();
            Enter(edit);
            const QString before = edit->text();
            Type(edit, QStringLiteral("mei"));
            ASSERT_NE(edit->text(), before);
            Key(edit, Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(edit->text(), before);
            Key(edit, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
        });
        // 2 is the cancel result.
        EXPECT_EQ(d.show(), 2);
        // Nothing typed: Esc cancels at once.
        ui_.Answer([&](QDialog& dialog) {
            Enter(d.edit());
            Key(d.edit(), Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(d.show(), 2);
    }
    // No dialog changed the current person or asked any message.
    EXPECT_EQ(CurrentPerson.get(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

// ---- Person check list -------------------------------------------------------------

TEST_F(PickDialogsTest, CheckListIsAllCheckedAfterFillAndKeepsOnlyLivePersons) {
    auto [a, b, c] = kgfamily::AddPersons({"A", "B", "C"});
    CreateAppForm(PersonenAuswahlForm2);
    TPersonenAuswahlForm2& f = *PersonenAuswahlForm2;
    // Fill ticks every person in family order.
    f.Fill();
    EXPECT_EQ(f.CheckedPersons(), (std::vector<TPerson*>{a, b, c}));
    ui_.Answer([&](QDialog&) {
        // The focus starts on OK. MarkKeine unticks everyone, and OK keeps that empty choice.
        EXPECT_EQ(f.focusWidget(), f.OK);
        f.MarkKeine->click();
        f.OK->click();
    });
    EXPECT_EQ(f.ShowModal(), 1);
    EXPECT_TRUE(f.CheckedPersons().empty());
    // MarkAlleClick ticks everyone again. Deleting B drops it from the checked persons, and
    // clearing the family leaves no persons and no rows.
    f.MarkAlleClick();
    DeletePerson(b);
    EXPECT_EQ(f.CheckedPersons(), (std::vector<TPerson*>{a, c}));
    ClearFamily();
    EXPECT_TRUE(f.CheckedPersons().empty());
    EXPECT_EQ(f.LBPersonen->model()->rowCount(), 0);
}

TEST_F(PickDialogsTest, EveryFormIsTranslatedByName) {
    // The English language file is copied in and applied only after all five forms exist, and each
    // form picks up texts for its widgets.
    CopyShippedLang("English");
    CreateAppForm(PersSuche1Form);
    CreateAppForm(PersSuche2Form);
    CreateAppForm(PersSuche3Form);
    CreateAppForm(PersonenAuswahlForm);
    CreateAppForm(PersonenAuswahlForm2);
    ApplyLanguage("English");
    EXPECT_EQ(PersSuche2Form->windowTitle(), QStringLiteral("Go to ..."));
    EXPECT_EQ(PersSuche3Form->PageControl->tabText(1), QStringLiteral("All persons"));
    EXPECT_EQ(PersonenAuswahlForm->NeuePerson->text(), QStringLiteral("&new person"));
    EXPECT_EQ(PersonenAuswahlForm2->MarkKeine->text(), QStringLiteral("mark none"));
    EXPECT_EQ(PersSuche1Form->Label2->text(), QStringLiteral("First name(s):"));
}

} // namespace
