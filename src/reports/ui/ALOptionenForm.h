#pragma once
// The ancestor-list options dialog ("Ahnenliste - Optionen"): line, order,
// generations and siblings as probands, over an ALOptionenFormState.
// Created once at start.

#include <QDialog>

#include "reports/ListDialogs.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

class TALOptionenForm : public QDialog {
    Q_OBJECT
public:
    explicit TALOptionenForm(QWidget* parent = nullptr);
    void FormCreate();
    // 1 after OK (the options are in ListPrintOptions), 2 after Abbruch.
    int ShowModal();
    void FormShow();
    void OKClick();

    QGroupBox* welcheLinie = nullptr;
    QRadioButton* alle = nullptr;
    QRadioButton* Stammlinie = nullptr;
    QRadioButton* Mutterstamm = nullptr;
    QGroupBox* sortierennach = nullptr;
    QRadioButton* Kennziffern = nullptr;
    QRadioButton* Stmme = nullptr;
    QGroupBox* welcheGenerationen = nullptr;
    QRadioButton* alle1 = nullptr;
    QRadioButton* biszurGeneration = nullptr;
    QLineEdit* GenMax = nullptr;
    QRadioButton* dieletzten = nullptr;
    QLineEdit* GenLast = nullptr;
    QCheckBox* GeschwisterauchalsProbanden = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    ALOptionenFormState state;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadState();
    void StoreState();
};

extern TALOptionenForm* ALOptionenForm;
