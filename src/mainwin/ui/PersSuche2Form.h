#pragma once
// The go-to dialog: every person of the family in a list with a look-up
// edit; OK makes the chosen person CurrentPerson and puts its names into the
// name buffers. The go-to command fills the list before every show; closing
// empties it. Modal result 1 for OK, 2 for Cancel.

#include <QDialog>

#include "mainwin/PersonPickList.h"

class QCheckBox;
class QGroupBox;
class QListView;
class QPushButton;
class PersonFinder;
class PersonRowsModel;
class TTntLookupEdit;

class TPersSuche2Form : public QDialog {
    Q_OBJECT
public:
    explicit TPersSuche2Form(QWidget* parent = nullptr);
    ~TPersSuche2Form() override;

    void FormCreate();
    void FormShow();
    void FormClose();
    void FillPersonList();
    void OKClick();
    int ShowModal();

    QGroupBox* Person = nullptr;
    TTntLookupEdit* LEPerson = nullptr;
    QListView* LBPersonen = nullptr;
    QCheckBox* EingabedialogOeffnen = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

    // The rows of LBPersonen; PersonNames() is the edit's list.
    AllPersonsList Rows;
    PersonFinder* Finder = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PersonRowsModel* model_ = nullptr;
};

extern TPersSuche2Form* PersSuche2Form;
