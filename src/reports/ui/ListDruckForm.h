#pragma once
// The list dialog ("Drucken einer Liste"): a page per list kind with its
// options and the common "inklusive" boxes, over a ListDruckFormState.
// Created once at start; the main window's list commands set its caption,
// may preselect a page and run the page's list after OK.

#include <QDialog>

#include "reports/ListDialogs.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QTabWidget;
class QWidget;

class TListDruckForm : public QDialog {
    Q_OBJECT
public:
    explicit TListDruckForm(QWidget* parent = nullptr);
    void FormCreate();
    // 1 after OK (options stored and saved), 2 after Abbruch; on the tab of
    // page (0-4), else on the tab of the list last chosen.
    int ShowModal(int page = -1);
    void FormShow();
    void OKClick();
    void Optionen2Click();
    void OptionenClick();
    void PageControl1Change();
    void nurLebendeClick() {}

    QGroupBox* Inklusive = nullptr;
    QCheckBox* Ueberschrift = nullptr;
    QCheckBox* Kirchliches = nullptr;
    QCheckBox* Zusaetze = nullptr;
    QCheckBox* Quellen = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    QPushButton* Optionen2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheets[5] = {}; // TabSheet1 ... TabSheet5, Tags 0-4
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* Kennziffern = nullptr;
    QRadioButton* Staemme = nullptr;
    QPushButton* ALOptionen = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* alsAnhang = nullptr;
    QRadioButton* imText = nullptr;
    QRadioButton* weglassen = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QComboBox* ZuDruckendeNF = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QRadioButton* alphabetisch = nullptr;
    QRadioButton* chronologisch = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* nurLebende = nullptr;
    QCheckBox* Kurznamen = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QCheckBox* cbPrintPics = nullptr;
    ListDruckFormState state;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* Page(int index, const char* caption, const char* description);
    void LoadState();
    void StoreState();
};

extern TListDruckForm* ListDruckForm;
