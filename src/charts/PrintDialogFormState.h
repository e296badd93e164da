#pragma once
// What the print dialog edits, without its window: the printer's name, the
// range (all, the shown page, from-to), copies and collation. It keeps its
// values from one showing to the next; every showing checks "all" again and,
// for the page preview, offers 1 to the document's page count.

#include "platform/WideString.h"

struct PrintDialogFormState {
    enum class Range { All, ActualPage, Pages };

    WideString PrinterName;
    Range PrintRange = Range::All;
    bool ActualPageEnabled = true;
    int PrintFrom = 1, FromMaximum = 99;
    int PrintTo = 1, ToMaximum = 99;
    int PrintCopies = 1;
    bool PrintCollate = true;
    bool CollateEnabled = false;

    // The show handler; pageCount is used while the page preview is shown
    // (pagePreview), else the range values the caller set stay.
    void Show(const WideString& printerName, bool pagePreview, int pageCount);
    // Copies changed: "Sortieren" only for more than one copy.
    void CopiesChanged(int copies);
    // A from or to value entered, clicked or changed.
    void PagesTouched() { PrintRange = Range::Pages; }
    // The pages to print of a document of pageCount pages showing page shown.
    int FirstPage(int shown) const;
    int LastPage(int shown, int pageCount) const;
};
