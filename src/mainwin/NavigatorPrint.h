#pragma once
// Printing the navigator: a picture of the panel fitted to one page of the
// current printer, centred, upright when it is higher than wide.

#include "platform/DisplayList.h"

class PrinterDevice;

struct NavigatorPrintResult {
    bool ok = false;
    double factor = 0; // printer pixels per panel pixel
    int left = 0, top = 0, width = 0, height = 0; // on the printable area
};

// Prints one page; false (the job aborted) when the printer failed on the
// way. The printer's orientation is restored.
NavigatorPrintResult PrintNavigatorPicture(PrinterDevice& printer, const TPicture& picture);
