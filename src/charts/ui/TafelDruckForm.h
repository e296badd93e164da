#pragma once
// The chart dialog: chart kind (the tabs), generations, frame widths and
// start positions, the ancestor and descendant styles, the frame style with
// its previews, the fonts and the data printed in each frame. The state
// (charts/TafelDruckFormState.h) holds every value and does what the buttons
// do; the form copies it to and from its widgets. Chart holds the chart
// being built, which the chart routines read after OK.

#include <QDialog>

#include "charts/TafelDruckFormState.h"
#include "charts/ChartState.h"
#include "charts/PageChart.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

class TTafelDruckForm : public QDialog {
    Q_OBJECT
public:
    explicit TTafelDruckForm(QWidget* parent = nullptr);
    ~TTafelDruckForm() override;

    void FormCreate();
    void FormDestroy();
    void Load(const TafelDruckFormState& state);
    void Store(TafelDruckFormState& state) const;
    // Runs the dialog modally (through the modal dialog seam): 1 OK, 2 cancelled.
    int ShowModal();

    void _KastenwahlChange();
    void NichtAlleGenClick();
    void SelectHFClick();
    void SelectFFClick();
    void ATStilCBChange() { StyleBoxChange(&TafelDruckFormState::ATStilCB); }
    void STStilCBChange() { StyleBoxChange(&TafelDruckFormState::STStilCB); }
    void SUATStilCBChange() { StyleBoxChange(&TafelDruckFormState::SUATStilCB); }
    void SUSTStilCBChange() { StyleBoxChange(&TafelDruckFormState::SUSTStilCB); }
    void Optionen2Click();
    void OKClick();

    TafelDruckFormState& State() { return state_; }
    ChartState Chart;
    // The page-based ancestor chart of start onto the page printer handed in (the main window's preview).
    void AhnenSeiten(TPagePrinter& printer, TPerson* start) {
        ::AhnenSeiten(printer, Chart, PageChartOptions::FromSettings(state_), start);
    }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QSpinBox* AnzGen = nullptr;
    QCheckBox* NichtAlleGen = nullptr;
    QSpinBox* MaxAnzGen = nullptr;
    QSpinBox* RahmenBreiteAT = nullptr;
    QSpinBox* RahmenBreiteST = nullptr;
    QSpinBox* RahmenBreiteSU = nullptr;
    QComboBox* StartPosAT = nullptr;
    QComboBox* StartPosST = nullptr;
    QComboBox* StartPosSU = nullptr;
    QComboBox* ATStilCB = nullptr;
    QComboBox* STStilCB = nullptr;
    QComboBox* SUATStilCB = nullptr;
    QComboBox* SUSTStilCB = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheetDarstellung = nullptr;
    QWidget* TabSheetDaten = nullptr;
    QComboBox* _Kastenwahl = nullptr;
    QLabel* ImageM = nullptr;
    QLabel* ImageW = nullptr;
    QLabel* NoFileTextM = nullptr;
    QLabel* NoFileTextW = nullptr;
    QLineEdit* HeaderFont = nullptr;
    QLineEdit* FrameFont = nullptr;
    QPushButton* SelectHF = nullptr;
    QPushButton* SelectFF = nullptr;
    QListWidget* TafelDatenListe = nullptr;
    QCheckBox* NurErsterVorname = nullptr;
    QCheckBox* OrtstexteKuerzen = nullptr;
    QCheckBox* UnbekanntesDatum = nullptr;
    QCheckBox* AlternativKirchdatum = nullptr;
    QCheckBox* NurJahreszahlen = nullptr;
    QCheckBox* MitBild = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;
    QPushButton* Optionen2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreateKindPage(int tag);
    QWidget* CreateLookPage();
    QWidget* CreateDataPage();
    void FormShow();
    void StyleBoxChange(StyleBox TafelDruckFormState::*box);
    void LoadStyleBoxes();
    void ShowPreviews();
    void SelectFont(QLineEdit* edit);

    TafelDruckFormState state_;
    bool loading_ = false;
};

extern TTafelDruckForm* TafelDruckForm;
