#pragma once
// The HTML options dialog: the document title, the page colours, the font
// family and, for the family book, the picture and privacy switches. Created
// once at start. The values live in an HTMLOptionenFormState while the dialog is
// open; the form copies its widgets to and from it.

#include <QDialog>

#include "reports/HtmlOptions.h"

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QToolButton;

class THTMLOptionenForm : public QDialog {
    Q_OBJECT
public:
    explicit THTMLOptionenForm(QWidget* parent = nullptr);
    void FormCreate();
    // 1 after OK, 2 after Abbruch. The caller presets HTMLTitel and reads it afterwards.
    int ShowModal();

    void FormShow();
    void UpdateColorButtons();
    void ColorButtonClick(int index);
    void _HTMLFontCBChange();
    void DatenschutzOptionenClick();
    void OKClick();

    QGroupBox* TitelGroupBox = nullptr;
    QLineEdit* HTMLTitel = nullptr;
    QGroupBox* OptionenGroupBox = nullptr; // shown only while one of its three switches is
    QCheckBox* Bildausgabe = nullptr;
    QCheckBox* Datenschutz = nullptr;
    QPushButton* DatenschutzOptionen = nullptr;
    QToolButton* ColorButtons[6] = {}; // HTMLCol, HTMLCol1 ... HTMLCol5
    QTabWidget* PageControl1 = nullptr; // the page colours and the font
    QFrame* SamplePanel = nullptr;
    QLabel* SampleTexts[5] = {};       // SampleText1 ... SampleText5
    QComboBox* _HTMLFontCB = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    QColorDialog* ColorDialog1 = nullptr;
    HTMLOptionenFormState state; // the working colours and switches while the dialog is open

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadState();
    void StoreState();
};

extern THTMLOptionenForm* HTMLOptionenForm;
