#pragma once
// The person check list of the personal sheets: every person of the family,
// all ticked after Fill, with buttons that tick or untick all; or, after
// ShowOnly, the one person of a personal sheet alone. The list and its ticks
// stay until the next Fill or ShowOnly; a deleted person's row leaves at once
// and closing the family empties the list, so the persons read from it are
// always alive. Modal result 1 for OK, 2 for Cancel.

#include <QDialog>

#include <vector>

#include "mainwin/PersonPickList.h"

class QGroupBox;
class QListView;
class QPushButton;
class PersonRowsModel;

class TPersonenAuswahlForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TPersonenAuswahlForm2(QWidget* parent = nullptr);
    ~TPersonenAuswahlForm2() override;

    void TntFormCreate();
    void FormCreate() { TntFormCreate(); }
    void FormShow();
    // Rebuilds the list from the open family, every row ticked.
    void Fill();
    // The list holds person alone, ticked (the personal sheet of one person).
    void ShowOnly(TPerson* person);
    void MarkAlleClick();
    void MarkKeineClick();
    void OKClick();
    int ShowModal();

    // The ticked persons in list order.
    std::vector<TPerson*> CheckedPersons() const;

    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    QGroupBox* Person = nullptr;
    QListView* LBPersonen = nullptr;
    QPushButton* MarkAlle = nullptr;
    QPushButton* MarkKeine = nullptr;

    AllPersonsList Rows{false, false}; // LBPersonen with its ticks after Fill
    PersonProposals OneRow;            // LBPersonen after ShowOnly

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The rows the list shows now: Rows or OneRow, with their model.
    PersonRows& ShownRows();
    const PersonRows& ShownRows() const;
    bool oneShown_ = false;
    PersonRowsModel* model_ = nullptr;
    PersonRowsModel* oneModel_ = nullptr;
};

extern TPersonenAuswahlForm2* PersonenAuswahlForm2;
