/*
 * Implements the print dialog's state changes and the page range they select. Show resets the
 * range to All each time and, only for the page preview, resets from/to to 1..page count;
 * CopiesChanged keeps the collate switch tied to the copy count. FirstPage and LastPage read the
 * range after the dialog closes.
 */
#include "charts/PrintDialogFormState.h"

#include <algorithm>

void PrintDialogFormState::Show(const WideString& printerName, bool pagePreview, int pageCount) {
    PrinterName = printerName;
    if (pagePreview) {
        // A document of 0 pages still offers page 1.
        const int count = std::max(1, pageCount);
        FromMaximum = count;
        PrintFrom = 1;
        ToMaximum = count;
        PrintTo = count;
    }
    // Collation is offered only for more than one copy, also at show time with the copies kept
    // from before.
    CollateEnabled = PrintCopies > 1;
    PrintRange = Range::All;
}

void PrintDialogFormState::CopiesChanged(int copies) {
    PrintCopies = copies;
    CollateEnabled = copies > 1;
}

int PrintDialogFormState::FirstPage(int shown) const {
    switch (PrintRange) {
    case Range::All: return 1;
    case Range::ActualPage: return shown;
    case Range::Pages: return PrintFrom;
    }
    // Reached only for a Range value outside the three cases.
    return 1;
}

int PrintDialogFormState::LastPage(int shown, int pageCount) const {
    switch (PrintRange) {
    case Range::All: return pageCount;
    case Range::ActualPage: return shown;
    case Range::Pages: return PrintTo;
    }
    // Same fallback as FirstPage: the whole document.
    return pageCount;
}
