/*
 * Builds and runs a multi-pick dialog whose single list view shows one of two sets of rows. Rows
 * is the whole family, filled with every row ticked; OneRow holds one ticked person. Fill and
 * ShowOnly switch the view between the two models and set oneShown_, which ShownRows, the mark
 * buttons and CheckedPersons follow. After the dialog ends with 1, CheckedPersons gives the ticked
 * persons of the rows shown.
 */
#include "mainwin/ui/PersonenAuswahlForm2.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "mainwin/ui/PersonRowsView.h"
#include "model/PersonTexts.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TPersonenAuswahlForm2* PersonenAuswahlForm2 = nullptr;

TPersonenAuswahlForm2::TPersonenAuswahlForm2(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PersonenAuswahlForm2", QStringLiteral("Personenauswahl"));
    resize(531, 383);

    Person = new QGroupBox(QStringLiteral("Personen (Geburtsname, Vornamen)"), this);
    Person->setObjectName(QStringLiteral("Person"));
    // One model per set of rows; the view swaps models, so each model's observer stays on its own
    // rows.
    model_ = new PersonRowsModel(Rows, true, this);
    oneModel_ = new PersonRowsModel(OneRow, true, this);
    LBPersonen = MakePersonListView("LBPersonen", model_, Person);
    (new QVBoxLayout(Person))->addWidget(LBPersonen);

    MarkAlle = new QPushButton(QStringLiteral("alle markieren"), this);
    MarkAlle->setObjectName(QStringLiteral("MarkAlle"));
    MarkAlle->setAutoDefault(false);
    MarkKeine = new QPushButton(QStringLiteral("keine markieren"), this);
    MarkKeine->setObjectName(QStringLiteral("MarkKeine"));
    MarkKeine->setAutoDefault(false);
    MakeOkAbbruch(this, OK, Abbruch);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MarkAlle);
    buttons->addWidget(MarkKeine);
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Person, 1);
    layout->addLayout(buttons);

    connect(MarkAlle, &QPushButton::clicked, this, &TPersonenAuswahlForm2::MarkAlleClick);
    connect(MarkKeine, &QPushButton::clicked, this, &TPersonenAuswahlForm2::MarkKeineClick);
    connect(OK, &QPushButton::clicked, this, &TPersonenAuswahlForm2::OKClick);
    // Abbruch goes through reject and ends with 2.
    connect(Abbruch, &QPushButton::clicked, this, &TPersonenAuswahlForm2::reject);
}

TPersonenAuswahlForm2::~TPersonenAuswahlForm2() {
    Rows.observer = {};
    OneRow.observer = {};
    if (PersonenAuswahlForm2 == this) PersonenAuswahlForm2 = nullptr;
}

void TPersonenAuswahlForm2::TntFormCreate() {
    FormCreateConventions(this);
    LBPersonen->setFont(PersonListFont());
}

void TPersonenAuswahlForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPersonenAuswahlForm2::FormShow() {
    // Applies the fit Fill left when Fill ran before the dialog was shown.
    ApplyPendingFit(*this, *LBPersonen);
    FormShowConventions(this);
    OK->setFocus();
}

PersonRows& TPersonenAuswahlForm2::ShownRows() {
    if (oneShown_) return OneRow;
    return Rows;
}

const PersonRows& TPersonenAuswahlForm2::ShownRows() const {
    if (oneShown_) return OneRow;
    return Rows;
}

void TPersonenAuswahlForm2::Fill() {
    // OneRow is emptied and the view switched back to the full list.
    OneRow.Clear();
    oneShown_ = false;
    if (LBPersonen->model() != model_) LBPersonen->setModel(model_);
    // checkAll ticks every row. widen false keeps the dialog's width, so a too narrow list scrolls
    // sideways instead.
    FillAllPersons(*this, Rows, *LBPersonen, false, true);
}

void TPersonenAuswahlForm2::ShowOnly(TPerson* person) {
    OneRow.Clear();
    // A null person leaves the list empty, so CheckedPersons then gives nothing.
    if (person) {
        OneRow.AddRow(FormatSurnameFirstW(person), person);
        OneRow.SetChecked(0, true);
    }
    oneShown_ = true;
    if (LBPersonen->model() != oneModel_) LBPersonen->setModel(oneModel_);
    oneModel_->AllChanged();
}

void TPersonenAuswahlForm2::MarkAlleClick() {
    // Acts only on the rows shown, so after ShowOnly it marks the single row.
    ShownRows().SetAllChecked(true);
    (oneShown_ ? oneModel_ : model_)->AllChanged();
}

void TPersonenAuswahlForm2::MarkKeineClick() {
    // Unticks only the rows shown.
    ShownRows().SetAllChecked(false);
    (oneShown_ ? oneModel_ : model_)->AllChanged();
}

void TPersonenAuswahlForm2::OKClick() { done(1); }

std::vector<TPerson*> TPersonenAuswahlForm2::CheckedPersons() const {
    // Reads the rows shown when called, so after ShowOnly the result has at most one person.
    const PersonRows& rows = ShownRows();
    std::vector<TPerson*> out;
    for (int row = 0; row < rows.Count(); ++row)
        if (rows.Checked(row)) out.push_back(rows.PersonAt(row));
    return out;
}

int TPersonenAuswahlForm2::ShowModal() { return ExecModal(*this); }

// Escape and the close box end with 2, like Abbruch.
void TPersonenAuswahlForm2::reject() { done(2); }
