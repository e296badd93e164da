#pragma once
// The chart format dialog: frame width in millimetres, sheets across and
// down, portrait or landscape, and "Optimierung". The values live in
// FormatFormState (charts/FormatFormState.h); the form copies them, with
// the spin boxes' signals blocked, so only the user's own change recomputes.
// It reads the chart kind, the frame widths and the poster's size of the
// chart dialog (TafelDruckForm); OK sets the printer's orientation and the
// kind's frame width there.

#include <QDialog>

#include "charts/FormatFormState.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TFormatForm : public QDialog {
    Q_OBJECT
public:
    explicit TFormatForm(QWidget* parent = nullptr);
    ~TFormatForm() override;

    void FormCreate();
    // 1 OK, 2 cancelled (through the modal dialog seam).
    int ShowModal();
    void reject() override;

    void FormShow();
    void HochformatClick();
    void QuerformatClick();
    void RahmenbreiteChange();
    void SeitenbreiteChange();
    void SeitenhoeheChange();
    void OptimierungClick();
    void OKClick();

    FormatFormState& State() { return state_; }

    QGroupBox* GroupBox1 = nullptr; // "Drucker"
    QLabel* Label1 = nullptr;
    QLineEdit* PrinterName = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* PaperSize = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Größe"
    QLabel* Label3 = nullptr;
    QSpinBox* Seitenbreite = nullptr;
    QLabel* Label4 = nullptr;
    QSpinBox* Seitenhoehe = nullptr;
    QLabel* Label5 = nullptr;
    QSpinBox* Rahmenbreite = nullptr;
    QGroupBox* GroupBox3 = nullptr; // "Orientierung"
    QLabel* Orientierung = nullptr;
    QRadioButton* Hochformat = nullptr;
    QRadioButton* Querformat = nullptr;
    QPushButton* Optimierung = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbruch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    void ShowOrientationPicture();

    FormatFormState state_;
};

extern TFormatForm* FormatForm;

// The chart kind of the chart dialog (the Tag of its active tab): 0 page
// chart, 1 ancestor poster, 2 descendant poster, 3 hourglass; 0 without the dialog.
int ChartKind();
