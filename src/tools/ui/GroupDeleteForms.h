#pragma once
// The two dialogs of the group delete: the criteria (read from and written
// to the settings each time) and the confirmation with a check box per person
// over a GroupDeleteQuestion.

#include <QDialog>

#include "tools/GroupDelete.h"

class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TextRowsModel;

class TGLoeschenForm : public QDialog {
public:
    explicit TGLoeschenForm(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void CheckGLClick();
    void OKClick();

    QGroupBox* Auswahlkriterium = nullptr;
    QRadioButton* CheckGLSB = nullptr;
    QRadioButton* CheckGLAL = nullptr;
    QRadioButton* CheckGLSL = nullptr;
    QRadioButton* CheckGLVw = nullptr;
    QRadioButton* CheckGLAlle = nullptr;
    QRadioButton* CheckGLALalle = nullptr;
    QRadioButton* CheckGLSLalle = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* GLVwSuchtiefe = nullptr;
    QGroupBox* Lschen = nullptr;
    QRadioButton* CheckGLAUSW1 = nullptr;
    QRadioButton* CheckGLAUSW2 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

class TGruppenLoeschFrage : public QDialog {
public:
    explicit TGruppenLoeschFrage(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    // The sentence and the rows of the question.
    void Fill(GroupDeleteQuestion& question);
    void LBPersonenClickCheck(int row);
    void MarkAlleClick();
    void MarkKeineClick();
    void ButtonJaClick();
    // Shows the filled question; Ja (6) leaves the ticks in it.
    int Execute(GroupDeleteQuestion& question);

    int CheckedCount = 0;
    QLabel* Zeile1 = nullptr;
    QLabel* _Zeile2 = nullptr;
    QLabel* Zeile3 = nullptr;
    QListView* LBPersonen = nullptr;
    QPushButton* MarkAlle = nullptr;
    QPushButton* MarkKeine = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* _CheckedPersons = nullptr;
    QLabel* Frage = nullptr;
    QPushButton* ButtonJa = nullptr;
    QPushButton* ButtonNein = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowCount();
    GroupDeleteQuestion* question_ = nullptr;
    TextRowsModel* rows_ = nullptr;
};

extern TGLoeschenForm* GLoeschenForm;
extern TGruppenLoeschFrage* GruppenLoeschFrage;
