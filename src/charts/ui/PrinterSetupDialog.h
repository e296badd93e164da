#pragma once
// The printer setup dialog: the printer list (the system's printers and the
// PDF file printer, platform/ui/PaperNames.h) and the orientation of the
// global printer. It runs through the modal dialog seam; OK selects the
// printer and sets its orientation, Cancel changes nothing.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TPrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPrinterSetupDialog(QWidget* parent = nullptr);
    ~TPrinterSetupDialog() override;

    // Shows the current printer and orientation; true after OK.
    bool Execute();

    QLabel* PrinterLabel = nullptr;
    QComboBox* PrinterBox = nullptr;
    QRadioButton* Hochformat = nullptr;
    QRadioButton* Querformat = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Abbrechen = nullptr;
};

// After a confirmed printer setup: [Druck] "Ausrichtung" = the printer's
// orientation (0 portrait, 1 landscape), when a printer is installed.
void StorePrinterOrientation();

// The printer setup of the file menu and of both previews: one dialog, made
// at its first use as a child of parent; the orientation is stored after OK.
bool PrinterSetupConfirmed(QWidget* parent);
