/*
 * Builds the ancestor-list options dialog and moves its choices between the widgets and an
 * ALOptionenFormState. ShowModal loads a fresh state, copies it into the widgets through LoadState
 * and runs the dialog. OKClick copies the widgets back through StoreState and applies the state
 * before closing with 1, while Abbruch closes with 2 and applies nothing. Each radio group is read
 * and written as an index into a fixed list of its buttons.
 */
#include "reports/ui/ALOptionenForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/FormConventions.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/QtStrings.h"

// Null until the form is created; callers such as the list print dialog check it before use.
TALOptionenForm* ALOptionenForm = nullptr;

TALOptionenForm::TALOptionenForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "ALOptionenForm", QStringLiteral("Ahnenliste - Optionen"));
    auto* layout = new QVBoxLayout(this);

    // Radio buttons with the same parent group box exclude each other, so line, order and
    // generations are three separate choices.
    welcheLinie = NamedWidget(new QGroupBox(QStringLiteral("welche Linie"), this), "welcheLinie");
    auto* lineLayout = new QVBoxLayout(welcheLinie);
    alle = NamedWidget(new QRadioButton(QStringLiteral("alle"), welcheLinie), "alle");
    Stammlinie = NamedWidget(new QRadioButton(QStringLiteral("Stammlinie"), welcheLinie), "Stammlinie");
    Mutterstamm = NamedWidget(new QRadioButton(QStringLiteral("Mutterstamm"), welcheLinie), "Mutterstamm");
    for (QWidget* w : {static_cast<QWidget*>(alle), static_cast<QWidget*>(Stammlinie), static_cast<QWidget*>(Mutterstamm)})
        lineLayout->addWidget(w);
    layout->addWidget(welcheLinie);

    sortierennach = NamedWidget(new QGroupBox(QStringLiteral("sortieren nach"), this), "sortierennach");
    auto* orderLayout = new QVBoxLayout(sortierennach);
    Kennziffern = NamedWidget(new QRadioButton(QStringLiteral("Kennziffern"), sortierennach), "Kennziffern");
    Stmme = NamedWidget(new QRadioButton(QStringLiteral("Stämme"), sortierennach), "Stmme");
    orderLayout->addWidget(Kennziffern);
    orderLayout->addWidget(Stmme);
    layout->addWidget(sortierennach);

    welcheGenerationen = NamedWidget(new QGroupBox(QStringLiteral("welche Generationen"), this), "welcheGenerationen");
    auto* generationLayout = new QGridLayout(welcheGenerationen);
    alle1 = NamedWidget(new QRadioButton(QStringLiteral("alle"), welcheGenerationen), "alle1");
    biszurGeneration = NamedWidget(new QRadioButton(QStringLiteral("bis zur Generation"), welcheGenerationen), "biszurGeneration");
    // GenMax and GenLast are free text beside the second and third generation choice; they go to
    // the state as text, unchecked.
    GenMax = NamedWidget(new QLineEdit(welcheGenerationen), "GenMax");
    dieletzten = NamedWidget(new QRadioButton(QStringLiteral("die letzten"), welcheGenerationen), "dieletzten");
    GenLast = NamedWidget(new QLineEdit(welcheGenerationen), "GenLast");
    auto* generationsLabel = NamedWidget(new QLabel(QStringLiteral("Generationen"), welcheGenerationen), "Label1");
    generationLayout->addWidget(alle1, 0, 0);
    generationLayout->addWidget(biszurGeneration, 1, 0);
    generationLayout->addWidget(GenMax, 1, 1);
    generationLayout->addWidget(dieletzten, 2, 0);
    generationLayout->addWidget(GenLast, 2, 1);
    generationLayout->addWidget(generationsLabel, 2, 2);
    layout->addWidget(welcheGenerationen);

    GeschwisterauchalsProbanden =
        NamedWidget(new QCheckBox(QStringLiteral("Geschwister auch als Probanden"), this), "GeschwisterauchalsProbanden");
    layout->addWidget(GeschwisterauchalsProbanden);

    MakeOkCancelButtons(this, OK, "OK", Abbruch, "Abbruch", QStringLiteral("&Abbrechen"));
    layout->addLayout(RightAlignedRow({OK, Abbruch}));
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    // Abbruch ends with 2 without StoreState, so edits in the widgets never reach the state.
    connect(Abbruch, &QPushButton::clicked, this, [this] { done(2); });
}

void TALOptionenForm::FormCreate() { FormCreateConventions(this); }

int TALOptionenForm::ShowModal() {
    // The state is reloaded on every run, so whatever a cancelled run left in the widgets is
    // replaced.
    state = ALOptionenFormState::Load();
    LoadState();
    return ExecModal(*this);
}

void TALOptionenForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TALOptionenForm::FormShow() {
    // Focus goes to OK after the form conventions have run, on every showing.
    FormShowConventions(this);
    OK->setFocus();
}

void TALOptionenForm::LoadState() {
    GeschwisterauchalsProbanden->setChecked(state.siblings);
    GenMax->setText(ToQString(state.genMax));
    GenLast->setText(ToQString(state.genLast));
    // The button lists fix which index each stored value means; StoreState must list the buttons
    // in the same order.
    CheckRadioIndex({alle, Stammlinie, Mutterstamm}, state.line);
    CheckRadioIndex({Kennziffern, Stmme}, state.order);
    CheckRadioIndex({alle1, biszurGeneration, dieletzten}, state.generations);
}

void TALOptionenForm::StoreState() {
    state.line = CheckedRadioIndex({alle, Stammlinie, Mutterstamm});
    state.order = CheckedRadioIndex({Kennziffern, Stmme});
    state.generations = CheckedRadioIndex({alle1, biszurGeneration, dieletzten});
    state.siblings = GeschwisterauchalsProbanden->isChecked();
    state.genMax = ToWide(GenMax->text());
    state.genLast = ToWide(GenLast->text());
}

// Order matters: the widgets are copied into the state before Apply, and done(1) comes last so
// ShowModal returns 1 only after the options are applied.
void TALOptionenForm::OKClick() {
    StoreState();
    state.Apply();
    done(1);
}
