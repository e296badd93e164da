#pragma once
// Personal sheets: one page (preview) or one section (file) per chosen
// person with everything recorded about it, as labelled rows; in the preview
// also its pictures, top right, never over the title.

#include <vector>

#include "platform/WideString.h"
#include "reports/ReportWriter.h"

struct TPerson;
class ReportWriter;
class TPagePrinter;

// The row label keys in the order of the rows.
inline constexpr int PersonalSheetLabelCount = 17;
extern const char* const PersonalSheetLabels[PersonalSheetLabelCount];

struct SheetOptions {
    int flags = 15;              // PersDaten: 1 notes, 2 sources, 4 church data, 8 creator footer (preview)
    bool pictures = true;        // PbPrintPics: pictures in the preview
    bool callNamesOnly = false;  // NurRufnamenImNavigator: relatives by call name
    WideString today;            // the date line's date
    static SheetOptions FromSettings(int flags);
};

// The sheets of persons (in this order) through out; preview: the page
// printer the writer's sink prints on (null for files). Sets WorkNumber to
// the sheet index.
void WritePersonalSheets(ReportWriter& out, const std::vector<TPerson*>& persons, const SheetOptions& options,
                         TPagePrinter* preview);

// The command: checked are the ticked persons of the check list in its order.
// Every other person gets WorkNumber -1. 1 when made; 0 without a family,
// without a checked person ("NoPersonChoosenForPrinting"), a cancelled dialog
// or a file that could not be written.
int CreatePersonalSheets(ListDestination destination, int flags, const std::vector<TPerson*>& checked);
