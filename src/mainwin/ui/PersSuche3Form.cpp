/*
 * A go-to dialog with two tabs over two row lists. ProposalRows is filled by FillProposals for a
 * mode and shown with check boxes whose clicks go through TickSingle. Rows holds all persons,
 * searched with a look-up edit and a finder. FormShow hides the proposal tab when it is empty and
 * fills all persons straight away; otherwise that page is filled when first opened or when stale.
 * OK takes the ticked proposal or the selected row, depending on the tab, and records it in
 * ChosenPerson, the name buffers and the pick remembered for the mode. Button1 lets the user pick
 * in the person sheet instead.
 */
#include "mainwin/ui/PersSuche3Form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "controls/ui/TntLookupEdit.h"
#include "mainwin/NavigatorSheetCalls.h"
#include "mainwin/PickDialogs.h"
#include "mainwin/ui/PersonRowsView.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TPersSuche3Form* PersSuche3Form = nullptr;

TPersSuche3Form::TPersSuche3Form(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PersSuche3Form", QStringLiteral("Gehe zu ..."));
    resize(480, 440);

    PersonGroupBox = new QGroupBox(QStringLiteral("Person (Geburtsname, Vornamen)"), this);
    PersonGroupBox->setObjectName(QStringLiteral("PersonGroupBox"));
    PageControl = new QTabWidget(PersonGroupBox);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // The tab pages start without a parent; addTab reparents them into PageControl.
    Proposals = new QWidget;
    Proposals->setObjectName(QStringLiteral("Proposals"));
    proposalModel_ = new PersonRowsModel(ProposalRows, true, this);
    PersonenListe = MakePersonListView("PersonenListe", proposalModel_, Proposals);
    (new QVBoxLayout(Proposals))->addWidget(PersonenListe);
    PageControl->addTab(Proposals, QString::fromUtf8("Vorschläge"));

    AllPersons = new QWidget;
    AllPersons->setObjectName(QStringLiteral("AllPersons"));
    LEPerson = new TTntLookupEdit(AllPersons);
    LEPerson->setObjectName(QStringLiteral("LEPerson"));
    LEPerson->SetLookupSource(&Rows); // the names of the rows, whatever fill they come from
    Button1 = new QPushButton(QStringLiteral("Aus&wahl..."), AllPersons);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Without this, Button1 would become the default button while focused, and Enter would open
    // the sheet instead of pressing OK.
    Button1->setAutoDefault(false);
    allModel_ = new PersonRowsModel(Rows, false, this);
    LBPersonen = MakePersonListView("LBPersonen", allModel_, AllPersons);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(LEPerson, 1);
    editRow->addWidget(Button1);
    auto* all = new QVBoxLayout(AllPersons);
    all->addLayout(editRow);
    all->addWidget(LBPersonen, 1);
    PageControl->addTab(AllPersons, QStringLiteral("Alle Personen"));
    (new QVBoxLayout(PersonGroupBox))->addWidget(PageControl);

    MakeOkAbbruch(this, OK, Abbruch);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PersonGroupBox, 1);
    layout->addLayout(buttons);

    Finder = new PersonFinder(*LEPerson, *LBPersonen, Rows, this);
    connect(OK, &QPushButton::clicked, this, &TPersSuche3Form::OKClick);
    connect(Abbruch, &QPushButton::clicked, this, &TPersSuche3Form::reject);
    connect(Button1, &QPushButton::clicked, this, &TPersSuche3Form::Button1Click);
    connect(LBPersonen, &QListView::doubleClicked, this, &TPersSuche3Form::OKClick);
    connect(PageControl, &QTabWidget::currentChanged, this, &TPersSuche3Form::PageControlChange);
    // A click on a proposal's check box arrives here with the row and its new state.
    proposalModel_->onClickCheck = [this](int row, bool checked) { PersonenListeClickCheck(row, checked); };
}

TPersSuche3Form::~TPersSuche3Form() {
    // Both row lists are members destroyed before the base class deletes the child widgets, so
    // their observers and the edit's source are detached here.
    Rows.observer = {};
    LEPerson->SetLookupSource(nullptr);
    ProposalRows.observer = {};
    if (PersSuche3Form == this) PersSuche3Form = nullptr;
}

void TPersSuche3Form::FormCreate() {
    FormCreateConventions(this);
    PersonenListe->setFont(PersonListFont());
    LBPersonen->setFont(PersonListFont());
}

void TPersSuche3Form::FillProposals(int mode) {
    // The mode is kept so OK knows which RememberedPicks slot to set; the qualified call reaches
    // the free function that shares the member's name.
    ProposalMode = mode;
    ::FillProposals(ProposalRows, mode);
}

void TPersSuche3Form::FillPersonList() {
    LEPerson->clear();
    FillAllPersons(*this, Rows, *LBPersonen, true);
    Finder->PrepareWhileIdle();
}

void TPersSuche3Form::ClearAllPersonsList() {
    LEPerson->clear();
    Rows.Clear();
}

void TPersSuche3Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPersSuche3Form::FormShow() {
    // The selection, edit and ChosenPerson are reset so a pick from an earlier show does not carry
    // over.
    if (LBPersonen->selectionModel()) LBPersonen->selectionModel()->clear();
    LEPerson->clear();
    ChosenPerson = nullptr;
    Button1->setVisible(SheetCalls().SheetAvailable());
    const bool withProposals = ProposalRows.Count() > 0;
    {
        // Signals are blocked so these tab changes do not run PageControlChange; FormShow does the
        // fill and focus itself below.
        const QSignalBlocker block(PageControl);
        // Tab 0 is the proposals page and tab 1 all persons, in addTab order.
        PageControl->setTabVisible(0, withProposals);
        PageControl->setCurrentIndex(withProposals ? 0 : 1);
    }
    if (!withProposals) FillPersonList();
    ApplyPendingFit(*this, *LBPersonen);
    FormShowConventions(this);
    if (withProposals) OK->setFocus();
    else LEPerson->setFocus();
}

void TPersSuche3Form::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    FormClose();
}

// Only the proposals are dropped on hide; Rows stays and is reused by PageControlChange unless
// stale or empty.
void TPersSuche3Form::FormClose() { ProposalRows.Clear(); }

void TPersSuche3Form::PageControlChange() {
    // Only the all-persons tab needs a fill or focus.
    if (PageControl->currentIndex() != 1) return;
    LEPerson->setFocus();
    // A current, non-empty list is reused; FillPersonList prepares the finder itself, so only the
    // reuse path calls it here.
    if (Rows.Stale() || Rows.Count() == 0) FillPersonList();
    else Finder->PrepareWhileIdle();
}

void TPersSuche3Form::PersonenListeClickCheck(int row, bool checked) {
    // The row list does the ticking; the row number it returns is what the model redraws.
    proposalModel_->RowChanged(ProposalRows.TickSingle(row, checked));
}

void TPersSuche3Form::Button1Click() {
    if (!SheetCalls().SheetAvailable()) return;
    // CurrentPerson is set for the sheet to the selected row, or the family's first person, or
    // null for no family. It is restored at the end, so this button never leaves CurrentPerson
    // changed.
    const PersonPtr saved = CurrentPerson;
    TPerson* start = Rows.PersonAt(SelectedRow(*LBPersonen));
    CurrentPerson = start ? start : (FamilyList ? GetFirstPerson(FamilyList) : nullptr);
    const NavigatorSheetCalls::SheetResult result = SheetCalls().ShowSheet(0, -1);
    if (result.ok && CurrentPerson) {
        // The sheet may have added, deleted or renamed persons: find the one it
        // ended on by itself, refilling the page first when it has no row.
        TPerson* ended = CurrentPerson;
        if (Rows.Stale() || Rows.RowOf(ended) < 0) FillPersonList();
        Finder->TakeRow(Rows.RowOf(ended));
    }
    LEPerson->setFocus();
    // Focus returns to the edit with the caret at the end and no selection.
    LEPerson->end(false);
    CurrentPerson = saved;
}

void TPersSuche3Form::OKClick() {
    OK->setFocus();
    TPerson* chosen = nullptr;
    if (PageControl->currentIndex() == 1) {
        chosen = Rows.PersonAt(SelectedRow(*LBPersonen));
        if (!chosen) {
            ShowInfoMessage(GetLangText(LEPerson->text().isEmpty() ? "NoPersonEntered" : "PersonIsUnknown"));
            LEPerson->setFocus();
            return;
        }
    } else {
        // Tag holds the ticked proposal's row; when PersonAt gives no person for it, nothing
        // counts as picked and the dialog stays open.
        chosen = ProposalRows.PersonAt(ProposalRows.Tag);
        if (!chosen) {
            ShowInfoMessage(GetLangText("NoPersonChoosen"));
            return;
        }
    }
    ChosenPerson = chosen;
    SetNameBuffersFromPerson(chosen, false);
    // Modes 1 to 3 use slots 0 to 2; for example mode 2 stores the pick in RememberedPicks[1], and
    // any other mode remembers nothing.
    if (ProposalMode >= 1 && ProposalMode <= 3) RememberedPicks[ProposalMode - 1] = chosen;
    done(1);
}

int TPersSuche3Form::ShowModal() { return ExecModal(*this); }

// Escape and the close box also come here, giving 2.
void TPersSuche3Form::reject() { done(2); }
