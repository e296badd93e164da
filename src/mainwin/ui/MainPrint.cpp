// The main window's printer commands.

#include "charts/ui/PrinterSetupDialog.h"
#include "mainwin/ui/MainForm.h"

void TMainForm::Druckereinrichten1Click() {
    try {
        if (!PrinterSetupDialog1) PrinterSetupDialog1 = new TPrinterSetupDialog(this);
        if (PrinterSetupDialog1->Execute()) StorePrinterOrientation();
    } catch (...) {
        // Whatever the dialog or the printer raise ends the command quietly.
    }
}
