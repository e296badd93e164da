#pragma once
// The report frame of the ancestor, descendant and family lists and the
// personal sheets: the page preview, or the HTML title, the save dialog with
// its overwrite question, a file written beside the target that replaces it
// only when all was written, the format's head and tail. The body writes the
// report's paragraphs; the frame alone asks and shows messages.

#include <functional>

#include "platform/WideString.h"
#include "reports/ReportWriter.h"

class TPagePrinter;

struct ListFrameRequest {
    ListDestination destination = ReportToPreview;
    // The prefilled HTML title; called only for an HTML file, before the save
    // dialog (or after it, when its row turned the run to HTML).
    std::function<WideString()> htmlTitle;
    bool byteOrderMark = false;           // the text format starts with one
    // The preview's page set-up after the margins, before the first page (the
    // footer; without it the footer stays empty).
    std::function<void(TPagePrinter&)> previewSetUp;
};

// 1 when the report was made; 0 without a preview, when a dialog was
// cancelled (nothing written) or the file could not be opened or written (the
// old file is kept whole).
int RunListFrame(const ListFrameRequest& request, const std::function<void(ReportWriter&)>& body);

// Today in the system's short date format.
WideString TodayShortDate();
// The originator lines of the family file with today's date filled in.
void WriteOriginatorLines(ReportWriter& writer);
