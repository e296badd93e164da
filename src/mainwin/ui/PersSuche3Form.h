#pragma once
// The start-person dialog of lists and charts: proposals (the current person
// with its children or topmost forefathers, the start person's, and the
// person last chosen in the mode) with single-choice ticks, and a page of
// every person with a look-up edit. The caller runs FillProposals, shows the
// dialog and after OK (1) reads ChosenPerson; Cancel gives 2.

#include <QDialog>

#include "mainwin/PersonPickList.h"
#include "model/PersonHolders.h"

class QGroupBox;
class QListView;
class QPushButton;
class QTabWidget;
class PersonFinder;
class PersonRowsModel;
class TTntLookupEdit;

class TPersSuche3Form : public QDialog {
    Q_OBJECT
public:
    explicit TPersSuche3Form(QWidget* parent = nullptr);
    ~TPersSuche3Form() override;

    void FormCreate();
    void FormShow();
    void FormClose();
    // Mode 1 children, 2 forefathers, 3 both.
    void FillProposals(int mode);
    void FillPersonList();
    void ClearAllPersonsList();
    bool AllPersonsStale() const { return Rows.Stale(); }
    void PageControlChange();
    void PersonenListeClickCheck(int row, bool checked);
    void Button1Click();
    void OKClick();
    int ShowModal();

    QGroupBox* PersonGroupBox = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* Proposals = nullptr;
    QListView* PersonenListe = nullptr;
    QWidget* AllPersons = nullptr;
    TTntLookupEdit* LEPerson = nullptr;
    QPushButton* Button1 = nullptr;
    QListView* LBPersonen = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

    PersonProposals ProposalRows; // PersonenListe, its Tag the ticked row
    AllPersonsList Rows{true};    // LBPersonen; PersonNames() is the edit's list
    PersonFinder* Finder = nullptr;
    int ProposalMode = 1;
    PersonPtr ChosenPerson;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PersonRowsModel* proposalModel_ = nullptr;
    PersonRowsModel* allModel_ = nullptr;
};

extern TPersSuche3Form* PersSuche3Form;
