#pragma once
// The birthday list command: the report frame around the birthday list.

#include "reports/ReportWriter.h"

// Writes the birthday list in OutputFormat into a file the user chooses
// (destination 119) or into the page preview of ReportPrinter() (120). 1 when
// the list was made; 0 without a family, without a person, without a preview,
// when a dialog was cancelled or the file could not be written (the old file
// is then kept whole).
int CreateBirthdayList(ListDestination destination);
