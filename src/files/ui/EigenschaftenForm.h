#pragma once
// The file properties dialog: the family's originator, the start-person mode
// of the navigator, the date input format, and facts about the family's file.
// The state and its rules are in files/FileProperties.h; the form copies
// widgets to and from it. Modal result 1 for OK, 2 for Cancel.

#include <QDialog>

#include "files/FileProperties.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class TEigenschaftenForm : public QDialog {
    Q_OBJECT
public:
    explicit TEigenschaftenForm(QWidget* parent = nullptr);
    ~TEigenschaftenForm() override;

    void FormCreate();
    void FormShow();
    void FormatChange();
    void ShowDateExample();
    void OKClick();
    int ShowModal();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Erstellt durch"
    QWidget* TabSheet2 = nullptr; // "Startperson"
    QWidget* TabSheet3 = nullptr; // "Allgemein"
    QWidget* TabSheet4 = nullptr; // "Datumsformat"
    QLineEdit* Namenzeile = nullptr;
    QPlainTextEdit* Adressenzeilen = nullptr;
    QGroupBox* Startperson = nullptr;
    QRadioButton* StartpersonItems[4] = {};
    QLabel* NaviMode = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* cbDatumstrenner = nullptr; // "_cbDatumstrenner"
    QComboBox* cbDatumsformat = nullptr;
    QLabel* Datumsbeispiel = nullptr;
    QLabel* ABIcon = nullptr;
    QLabel* FileName = nullptr; // "_FileName" and the four below: file facts, never translated
    QLabel* FileType = nullptr;
    QLabel* FileDir = nullptr;
    QLabel* FileSize = nullptr;
    QLabel* OrgProg = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

    // The state the dialog edits (filled by each show).
    FileProperties State;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowFileDir();
};

extern TEigenschaftenForm* EigenschaftenForm;
