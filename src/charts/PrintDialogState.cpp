/*
 * Keeps the print dialog's printer, page range, copies and collation between showings. Show resets
 * the range to All and, for the page preview, sets from/to to 1..page count; CopiesChanged ties
 * collation to more than one copy. FirstPage and LastPage turn the chosen range into pages.
 */
#include "charts/PrintDialogState.h"

#include <algorithm>

void PrintDialogState::Show(const WideString& printerName, bool pagePreview, int pageCount) {
    PrinterName = printerName;
    if (pagePreview) {
        // At least one page, even for an empty document.
        const int count = std::max(1, pageCount);
        FromMaximum = count;
        PrintFrom = 1;
        ToMaximum = count;
        PrintTo = count;
    }
    // Collation is enabled only for more than one copy, using the copies kept from the last
    // showing.
    CollateEnabled = PrintCopies > 1;
    PrintRange = Range::All;
}

void PrintDialogState::CopiesChanged(int copies) {
    PrintCopies = copies;
    CollateEnabled = copies > 1;
}

int PrintDialogState::FirstPage(int shown) const {
    switch (PrintRange) {
    case Range::All: return 1;
    case Range::ActualPage: return shown;
    case Range::Pages: return PrintFrom;
    }
    // Fallback for a Range value outside the three cases.
    return 1;
}

int PrintDialogState::LastPage(int shown, int pageCount) const {
    switch (PrintRange) {
    case Range::All: return pageCount;
    case Range::ActualPage: return shown;
    case Range::Pages: return PrintTo;
    }
    // Fallback as in FirstPage: all pages.
    return pageCount;
}
