#pragma once
// The question about the sexes of a couple during the data repair: the two
// names (the second panel only when there is a second name) and a picture
// combo box each, item index = sex code - 1. OK (result 1) takes the codes.

#include <QDialog>

#include "tools/PlausiRepair.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TImageList;
class TTntPictureComboBox;

class TGeschlechterForm : public QDialog {
    Q_OBJECT
public:
    explicit TGeschlechterForm(QWidget* parent = nullptr);

    void TntFormCreate();
    void FormCreate() { TntFormCreate(); }
    void FormShow();
    // Caption "AdjustGender [n/m]", shown modally; the modal result.
    int AdjustGenderDialog(int n, int total);

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Partner1 = nullptr;
    QLabel* Label18 = nullptr;
    TTntPictureComboBox* GeschlechtCB1 = nullptr;
    QWidget* Partner2Panel = nullptr;
    QLineEdit* Partner2 = nullptr;
    QLabel* Label1 = nullptr;
    TTntPictureComboBox* GeschlechtCB2 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    TImageList* ImageListSex = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TGeschlechterForm* GeschlechterForm;

// The repair's questions through the dialog (cancelled without it).
class GeschlechterQuestions final : public SexQuestions {
public:
    int AdjustGender(int n, int total, const WideString& name1, int& code1, const WideString& name2,
                     int& code2) override;
};
