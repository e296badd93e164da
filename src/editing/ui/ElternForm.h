#pragma once
// The parents dialog: the father and the mother of a child, each a person
// from its combo box or a typed name. The state (editing/ElternFormState.h)
// holds everything; the form copies it to and from its widgets.

#include <QDialog>

#include "editing/ElternFormState.h"
#include "editing/KinderFormState.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TTntLookupEdit;

class TElternForm : public QDialog {
    Q_OBJECT
public:
    explicit TElternForm(QWidget* parent = nullptr);
    ~TElternForm() override;

    void FormCreate();
    void Load(const ElternFormState& state);
    void Store(ElternFormState& state) const;
    // Runs the dialog modally (through the modal dialog seam): 1 OK, 2 cancelled.
    int ShowModal();

    void done(int result) override;
    void reject() override;

    QLabel* Label1 = nullptr;
    QLabel* LabelKind = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RBVater1 = nullptr;
    QComboBox* CBVater = nullptr;
    QRadioButton* RBVater2 = nullptr;
    TTntLookupEdit* Vater = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RBMutter1 = nullptr;
    QComboBox* CBMutter = nullptr;
    QRadioButton* RBMutter2 = nullptr;
    TTntLookupEdit* Mutter = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonNein = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGroup(QGroupBox* box, QRadioButton*& rb1, QComboBox*& cb, QRadioButton*& rb2, TTntLookupEdit*& edit,
                    const char* rb1Name, const char* cbName, const char* rb2Name, const char* editName);
    void LoadGroup(const ParentGroupState& g, QRadioButton* rb1, QComboBox* cb, QRadioButton* rb2,
                   TTntLookupEdit* edit);
    void StoreGroup(ParentGroupState& g, const QRadioButton* rb1, const QComboBox* cb, const TTntLookupEdit* edit) const;
    void FormShow();

    ElternFormState state_;
};

extern TElternForm* ElternForm;
