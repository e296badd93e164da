#pragma once
// The link target pick dialog of relation entry: the caller names the
// searched person and fills the proposals; the user ticks one, or ticks a
// person on the page of every person, or asks for a new person.
//
// Use:
//     PersonenAuswahlForm->ClearProposals();
//     PersonenAuswahlForm->SetSearchedName(u"Meier, Anna");
//     PersonenAuswahlForm->AddProposal(text, person);   // per candidate
//     switch (PersonenAuswahlForm->ShowModal()) {
//     case 1: link PersonenAuswahlForm->ChosenPerson; break;
//     case TPersonenAuswahlForm::NewPersonResult: create a new person; break;
//     default: cancelled;
//     }
// The page of every person is filled when first opened and kept until the
// family changes; a deleted person leaves every list at once.

#include <QDialog>

#include <functional>

#include "mainwin/PersonPickList.h"
#include "model/PersonHolders.h"

class QLabel;
class QListView;
class QPushButton;
class QTabWidget;
class PersonRowsModel;

class TPersonenAuswahlForm : public QDialog {
    Q_OBJECT
public:
    enum : int { NewPersonResult = 5 };

    explicit TPersonenAuswahlForm(QWidget* parent = nullptr);
    ~TPersonenAuswahlForm() override;

    // ---- What the caller uses ----
    void ClearProposals() { ProposalRows.Clear(); }
    // One proposal row, unticked.
    void AddProposal(const WideString& text, TPerson* person) { ProposalRows.AddRow(text, person); }
    // The text of LabelPerson.
    void SetSearchedName(const WideString& name);
    // 1 OK (ChosenPerson holds the pick), NewPersonResult, or 2 cancelled.
    int ShowModal();
    // The person of the ticked row after OK; null otherwise.
    PersonPtr ChosenPerson;
    // Asked on OK about the ticked person: a text keeps the dialog open and is
    // shown (relation entry refuses impossible picks); empty or unset closes it.
    std::function<WideString(TPerson*)> RefusePick;

    // ---- The dialog ----
    void TntFormCreate();
    void FormCreate() { TntFormCreate(); }
    void FormShow();
    void ClearAllPersonsList();
    bool AllPersonsStale() const { return AllRows.Stale(); }
    void PersonenListeClickCheck(int row, bool checked);
    void AlleListeClickCheck(int row, bool checked);
    void PageControlChange();
    void ButtonOKClick();

    QLabel* Label1 = nullptr;
    QLabel* LabelPerson = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* Proposals = nullptr;
    QWidget* AllPersons = nullptr;
    QListView* PersonenListe = nullptr;
    QListView* AlleListe = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonNein = nullptr;
    QPushButton* NeuePerson = nullptr;

    PersonProposals ProposalRows; // PersonenListe; its Tag the ticked row
    AllPersonsList AllRows{true, false}; // AlleListe; its Tag the ticked row

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PersonRowsModel* proposalModel_ = nullptr;
    PersonRowsModel* allModel_ = nullptr;
};

extern TPersonenAuswahlForm* PersonenAuswahlForm;
