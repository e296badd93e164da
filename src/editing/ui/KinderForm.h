#pragma once
// The children dialog: the user ticks the children that belong to a parent
// (CoupleMode 0) or to a couple (CoupleMode 1). The state
// (editing/KinderFormState.h) holds the rows; the form copies it.

#include <QDialog>

#include "editing/ElternFormState.h"
#include "editing/KinderFormState.h"

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

class TKinderForm : public QDialog {
    Q_OBJECT
public:
    explicit TKinderForm(QWidget* parent = nullptr);
    ~TKinderForm() override;

    void FormCreate();
    void Load(const KinderFormState& state);
    void Store(KinderFormState& state) const;
    // Runs the dialog modally (through the modal dialog seam): 1 OK, 2 cancelled.
    int ShowModal();

    void reject() override;

    QListWidget* KinderListe = nullptr;
    QWidget* GemeinsameKinder = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelVater = nullptr;
    QLabel* LabelMutter = nullptr;
    QWidget* Kinder = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelName = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonNein = nullptr;
    int CoupleMode = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    KinderFormState state_;
};

extern TKinderForm* KinderForm;
