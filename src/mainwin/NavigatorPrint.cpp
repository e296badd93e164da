/*
 * Fits a captured panel picture to one printed page. It picks the orientation from the picture's
 * shape, scales by the smaller page-to-picture ratio and centres the result. It puts the earlier
 * orientation back whether the job succeeds or fails.
 */
#include "mainwin/NavigatorPrint.h"

#include <algorithm>
#include <cmath>

#include "platform/Printer.h"

NavigatorPrintResult PrintNavigatorPicture(PrinterDevice& printer, const TPicture& picture) {
    NavigatorPrintResult result;
    // An empty picture returns ok false without touching the printer.
    if (picture.Width <= 0 || picture.Height <= 0) return result;
    const TPrinterOrientation kept = printer.Orientation();
    try {
        printer.SetOrientation(picture.Width < picture.Height ? poPortrait : poLandscape);
        // The physical offset is subtracted twice, leaving equal margins on both sides.
        const int pageWidth = printer.PhysicalWidth() - 2 * printer.PhysicalOffsetX();
        const int pageHeight = printer.PhysicalHeight() - 2 * printer.PhysicalOffsetY();
        if (pageWidth <= 0 || pageHeight <= 0) throw EPrinter("no printable area");
        printer.BeginDoc();
        // A real factor: a panel larger than the page still fits.
        result.factor = std::min(double(pageWidth) / picture.Width, double(pageHeight) / picture.Height);
        // A landscape page of 6800 by 4800 and a 679 by 477 panel give a factor of about 10.015.
        // That is 6800 by 4777, with top (4800 - 4777) / 2 = 11.
        result.width = static_cast<int>(std::floor(picture.Width * result.factor));
        result.height = static_cast<int>(std::floor(picture.Height * result.factor));
        result.left = (pageWidth - result.width) / 2;
        result.top = (pageHeight - result.height) / 2;
        DisplayList page(pageWidth, pageHeight, printer.LogPixelsX(), printer.LogPixelsY());
        page.AddPicture(result.left, result.top, result.left + result.width, result.top + result.height, picture);
        printer.DrawPage(page);
        if (printer.Printing()) printer.EndDoc();
        result.ok = true;
    } catch (...) {
        // Errors from Abort are swallowed, so the restore below still runs.
        try {
            if (printer.Printing()) printer.Abort();
        } catch (...) {
        }
        result.ok = false;
    }
    try {
        printer.SetOrientation(kept);
    } catch (...) {
    }
    return result;
}
