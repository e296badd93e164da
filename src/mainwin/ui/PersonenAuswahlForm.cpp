/*
 * Builds and runs the link-target dialog. It has a tab of proposals supplied by the caller and a
 * tab of every person, each a tickable list over its own PersonRows, whose Tag holds the ticked
 * row. Each show resets the tab and the ticks and ticks a lone proposal. The page of every person
 * is filled only when its tab opens and its rows are stale or empty. OK reads the Tag of the rows
 * on the tab in front, asks RefusePick, and ends with 1; NeuePerson ends with NewPersonResult, and
 * cancelling ends with 2.
 */
#include "mainwin/ui/PersonenAuswahlForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/ui/FormConventions.h"
#include "mainwin/ui/PersonRowsView.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TPersonenAuswahlForm* PersonenAuswahlForm = nullptr;

TPersonenAuswahlForm::TPersonenAuswahlForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PersonenAuswahlForm", QStringLiteral("Auswahl Person"));
    resize(480, 420);

    Label1 = new QLabel(QString::fromUtf8("Auszuwählen ist ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LabelPerson = new QLabel(QStringLiteral("Nachname, Vornamen"), this);
    LabelPerson->setObjectName(QStringLiteral("LabelPerson"));
    QFont bold = LabelPerson->font();
    bold.setBold(true);
    LabelPerson->setFont(bold);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Pages are made without a parent; addTab makes the tab widget their owner.
    Proposals = new QWidget;
    Proposals->setObjectName(QStringLiteral("Proposals"));
    proposalModel_ = new PersonRowsModel(ProposalRows, true, this);
    PersonenListe = MakePersonListView("PersonenListe", proposalModel_, Proposals);
    (new QVBoxLayout(Proposals))->addWidget(PersonenListe);
    PageControl->addTab(Proposals, QString::fromUtf8("Vorschläge"));
    AllPersons = new QWidget;
    AllPersons->setObjectName(QStringLiteral("AllPersons"));
    allModel_ = new PersonRowsModel(AllRows, true, this);
    AlleListe = MakePersonListView("AlleListe", allModel_, AllPersons);
    (new QVBoxLayout(AllPersons))->addWidget(AlleListe);
    PageControl->addTab(AllPersons, QStringLiteral("Alle Personen"));

    MakeOkCancelButtons(this, ButtonOK, "ButtonOK", ButtonNein, "ButtonNein", QStringLiteral("&Abbruch"));
    ButtonNein->setAutoDefault(false);
    NeuePerson = new QPushButton(QStringLiteral("&neue Person"), this);
    NeuePerson->setObjectName(QStringLiteral("NeuePerson"));
    NeuePerson->setAutoDefault(false);

    auto* heading = new QHBoxLayout;
    heading->addWidget(Label1);
    heading->addWidget(LabelPerson, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NeuePerson);
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonNein);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);

    connect(ButtonOK, &QPushButton::clicked, this, &TPersonenAuswahlForm::ButtonOKClick);
    connect(ButtonNein, &QPushButton::clicked, this, [this] { done(2); });
    connect(NeuePerson, &QPushButton::clicked, this, [this] { done(NewPersonResult); });
    connect(PageControl, &QTabWidget::currentChanged, this, &TPersonenAuswahlForm::PageControlChange);
    // The models store the tick before calling these, so the handlers only keep the single-tick
    // rule.
    proposalModel_->onClickCheck = [this](int row, bool checked) { PersonenListeClickCheck(row, checked); };
    allModel_->onClickCheck = [this](int row, bool checked) { AlleListeClickCheck(row, checked); };
}

TPersonenAuswahlForm::~TPersonenAuswahlForm() {
    AllRows.observer = {};
    ProposalRows.observer = {};
    if (PersonenAuswahlForm == this) PersonenAuswahlForm = nullptr;
}

void TPersonenAuswahlForm::SetSearchedName(const WideString& name) {
    LabelPerson->setText(QString::fromStdU16String(name));
}

void TPersonenAuswahlForm::TntFormCreate() {
    FormCreateConventions(this);
    PersonenListe->setFont(PersonListFont());
    AlleListe->setFont(PersonListFont());
}

void TPersonenAuswahlForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPersonenAuswahlForm::FormShow() {
    {
        // Blocked so that returning to the first tab does not run PageControlChange, which could
        // fill the page of every person.
        const QSignalBlocker block(PageControl);
        PageControl->setCurrentIndex(0);
    }
    // Stale rows are dropped so the next visit to the tab refills them. Otherwise the fill is kept
    // and only the last tick is undone.
    if (AllRows.Stale()) {
        AllRows.Clear();
    } else if (AllRows.Tag != -1) {
        AllRows.SetChecked(AllRows.Tag, false);
        allModel_->RowChanged(AllRows.Tag);
    }
    // Tag -1 means no row is ticked on either page.
    AllRows.Tag = -1;
    ProposalRows.Tag = -1;
    // A single proposal is ticked in advance, so OK alone takes it.
    if (ProposalRows.Count() == 1) {
        ProposalRows.SetChecked(0, true);
        ProposalRows.Tag = 0;
        proposalModel_->RowChanged(0);
    }
    ChosenPerson = nullptr;
    FormShowConventions(this);
    // With no proposals, focus goes to NeuePerson, the likely choice.
    if (ProposalRows.Count() == 0) NeuePerson->setFocus();
    else ButtonOK->setFocus();
}

void TPersonenAuswahlForm::ClearAllPersonsList() { AllRows.Clear(); }

void TPersonenAuswahlForm::PersonenListeClickCheck(int row, bool checked) {
    // Only the row TickSingle returns is repainted here; setData already repainted the clicked
    // row.
    proposalModel_->RowChanged(ProposalRows.TickSingle(row, checked));
}

void TPersonenAuswahlForm::AlleListeClickCheck(int row, bool checked) {
    allModel_->RowChanged(AllRows.TickSingle(row, checked));
}

void TPersonenAuswahlForm::PageControlChange() {
    if (PageControl->currentIndex() != 1) return;
    // A filled page that is not stale is kept. widen is true, so the dialog may grow towards its
    // widest name.
    if (!AllRows.Stale() && AllRows.Count() > 0) return;
    // Painting is off during the fill and back on after it.
    AlleListe->setUpdatesEnabled(false);
    FillAllPersons(*this, AllRows, *AlleListe, true);
    AlleListe->setUpdatesEnabled(true);
}

void TPersonenAuswahlForm::ButtonOKClick() {
    // Only the tick on the tab in front counts; a tick left on the other tab is ignored.
    const PersonRows& rows = PageControl->currentIndex() == 1 ? static_cast<const PersonRows&>(AllRows)
                                                              : static_cast<const PersonRows&>(ProposalRows);
    // Tag -1, or a row without a person, counts as no choice and keeps the dialog open.
    TPerson* chosen = rows.Tag != -1 ? rows.PersonAt(rows.Tag) : nullptr;
    if (!chosen) {
        ShowInfoMessage(GetLangText("NoPersonChoosen"));
        return;
    }
    if (RefusePick) {
        const WideString refusal = RefusePick(chosen);
        if (!refusal.empty()) {
            ShowInfoMessage(refusal);
            return;
        }
    }
    ChosenPerson = chosen;
    done(1);
}

int TPersonenAuswahlForm::ShowModal() { return ExecModal(*this); }

// Escape and the close box end with 2, like Abbruch, instead of Qt's 0.
void TPersonenAuswahlForm::reject() { done(2); }
