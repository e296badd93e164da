/*
 * A go-to dialog that lists persons from Rows in LBPersonen through a PersonRowsModel, with a
 * PersonFinder that ties the look-up edit LEPerson to the same rows. Hiding empties Rows in
 * FormClose, so FillPersonList must run before each show or the list is empty. OK reads the
 * selected row and makes that person CurrentPerson. It also copies the person's names into the
 * name buffers, saves the direct-input check box and closes with 1. Cancel closes with 2.
 */
#include "mainwin/ui/PersSuche2Form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Settings.h"
#include "app/ui/FormConventions.h"
#include "controls/ui/TntLookupEdit.h"
#include "mainwin/NavigatorSheetCalls.h"
#include "mainwin/PickDialogs.h"
#include "mainwin/ui/PersonRowsView.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/ModalDialogs.h"

TPersSuche2Form* PersSuche2Form = nullptr;

TPersSuche2Form::TPersSuche2Form(QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, "PersSuche2Form", QStringLiteral("Gehe zu ..."));
    resize(460, 420);

    Person = new QGroupBox(QStringLiteral("Person (Geburtsname, Vornamen)"), this);
    Person->setObjectName(QStringLiteral("Person"));
    LEPerson = new TTntLookupEdit(Person);
    LEPerson->setObjectName(QStringLiteral("LEPerson"));
    LEPerson->SetSorted(false);
    LEPerson->SetLookupSource(&Rows); // the names of the rows, whatever fill they come from
    model_ = new PersonRowsModel(Rows, false, this);
    LBPersonen = MakePersonListView("LBPersonen", model_, Person);
    auto* group = new QVBoxLayout(Person);
    group->addWidget(LEPerson);
    group->addWidget(LBPersonen, 1);

    EingabedialogOeffnen = new QCheckBox(QString::fromUtf8("direkt Eingabedialog öffnen"), this);
    EingabedialogOeffnen->setObjectName(QStringLiteral("EingabedialogOeffnen"));
    MakeOkAbbruch(this, OK, Abbruch);
    connect(OK, &QPushButton::clicked, this, &TPersSuche2Form::OKClick);
    connect(Abbruch, &QPushButton::clicked, this, &TPersSuche2Form::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EingabedialogOeffnen);
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Person, 1);
    layout->addLayout(buttons);

    Finder = new PersonFinder(*LEPerson, *LBPersonen, Rows, this);
    // A double-click runs the same check-and-close path as the OK button.
    connect(LBPersonen, &QListView::doubleClicked, this, &TPersSuche2Form::OKClick);
}

TPersSuche2Form::~TPersSuche2Form() {
    // Rows is destroyed before the base QDialog deletes its child edit, so the edit must drop its
    // pointer to Rows and Rows its observer first.
    Rows.observer = {};
    LEPerson->SetLookupSource(nullptr);
    if (PersSuche2Form == this) PersSuche2Form = nullptr;
}

void TPersSuche2Form::FormCreate() {
    FormCreateConventions(this);
    LEPerson->setFont(PersonListFont());
    LBPersonen->setFont(PersonListFont());
}

void TPersSuche2Form::FillPersonList() {
    LEPerson->clear();
    FillAllPersons(*this, Rows, *LBPersonen, true);
}

void TPersSuche2Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPersSuche2Form::FormShow() {
    // The check box starts from the saved setting, off by default, and is written back only on OK,
    // so a change made before Cancel is forgotten.
    EingabedialogOeffnen->setChecked(ReadSettingInt("Allgemein", "GoToWithDirectInput", 0) != 0);
    // Without a person sheet there is nothing to open.
    EingabedialogOeffnen->setVisible(SheetCalls().SheetAvailable());
    ApplyPendingFit(*this, *LBPersonen);
    FormShowConventions(this);
    LEPerson->setFocus();
    Finder->PrepareWhileIdle();
}

void TPersSuche2Form::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    FormClose();
}

void TPersSuche2Form::FormClose() {
    // Emptying the rows on hide means the next show only lists what a new fill puts in.
    Rows.Clear();
}

void TPersSuche2Form::OKClick() {
    OK->setFocus();
    const int row = SelectedRow(*LBPersonen);
    TPerson* chosen = Rows.PersonAt(row);
    // With no person for the selected row, the message distinguishes an empty edit
    // ("NoPersonEntered") from text that matched no one ("PersonIsUnknown"). The dialog stays open
    // with focus back on the edit.
    if (!chosen) {
        ShowInfoMessage(GetLangText(LEPerson->text().isEmpty() ? "NoPersonEntered" : "PersonIsUnknown"));
        LEPerson->setFocus();
        return;
    }
    CurrentPerson = chosen;
    SetNameBuffersFromPerson(chosen, true);
    WriteSettingInt("Allgemein", "GoToWithDirectInput", EingabedialogOeffnen->isChecked() ? 1 : 0);
    done(1);
}

int TPersSuche2Form::ShowModal() { return ExecModal(*this); }

// Escape and the close box also come here, so any exit without OK gives 2.
void TPersSuche2Form::reject() { done(2); }
