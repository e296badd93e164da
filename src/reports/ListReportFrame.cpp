/*
 * Runs the frame shared by the list reports: either into the page preview, or through the title
 * and save dialogs into a file written beside the target. Both paths reset the report's paragraph
 * state and then call the body with a ReportWriter over the matching sink. The file path writes
 * the head, the body and the tail, then finishes the sink and commits the output.
 */
#include "reports/ListReportFrame.h"

#include "app/StandardWarnings.h"
#include "controls/PagePrinter.h"
#include "controls/ReportPrinter.h"
#include "files/FileGlobals.h"
#include "files/FileProperties.h"
#include "platform/Locale.h"
#include "platform/UiServices.h"
#include "reports/BirthdayReport.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFile.h"
#include "reports/HtmlStyle.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportPreview.h"

namespace {

bool AskTitle(const ListFrameRequest& request) {
    WideString title = request.htmlTitle ? request.htmlTitle() : WideString();
    // ReportTitle is set only after OK; a cancelled dialog leaves it unchanged.
    if (!ReportDialogsInUse().AskHtmlTitle(title)) return false;
    ReportTitle = title;
    return true;
}

// Every report starts with an empty paragraph in the first style.
void StartReport() {
    IndentedParagraph = 1;
    ReportParagraph.clear();
}

} // namespace

WideString TodayShortDate() { return DateExample(SystemDateSeparator, SystemShortDateFormat); }

void WriteOriginatorLines(ReportWriter& writer) { writer.WriteHeaderLines(OriginatorText, TodayShortDate()); }

int RunListFrame(const ListFrameRequest& request, const std::function<void(ReportWriter&)>& body) {
    ListStatusText.clear();
    // The preview asks no dialogs; without a page printer nothing is made.
    if (request.destination == ReportToPreview) {
        TPagePrinter* preview = ReportPrinter().PagePrinter();
        if (preview == nullptr) return 0;
        ReportTitle.clear();
        PreviewReportSink sink(*preview);
        // The footer is cleared first so that the request's set-up can put its own in.
        sink.Begin(ReportPreviewStyle::FromSettings(), [&](TPagePrinter& printer) {
            printer.SetFooter({});
            if (request.previewSetUp) request.previewSetUp(printer);
        });
        ReportWriter writer(sink);
        StartReport();
        ScopedWaitCursor hourglass;
        body(writer);
        sink.End();
        return 1;
    }
    if (request.destination != ReportToFile) return 0;
    ReportTitle.clear();
    bool asked = false;
    if (OutputFormatIs(ReportFormat::Html)) {
        if (!AskTitle(request)) return 0;
        asked = true;
    }
    if (!ChooseReportFile()) return 0;
    // The save dialog can switch the run to HTML; in that case the title is asked here, after the
    // dialog.
    if (OutputFormatIs(ReportFormat::Html) && !asked && !AskTitle(request)) return 0;
    // A title set for HTML is dropped when the save dialog chose another format.
    if (!OutputFormatIs(ReportFormat::Html)) ReportTitle.clear();

    AtomicReportOutput output(TargetFileName);
    if (!output.Open()) {
        ShowCouldNotOpenFile();
        return 0;
    }
    ReportStyle style = ReportStyle::FromSettings();
    if (OutputFormatIs(ReportFormat::Html)) style.cssFileName = ReportDialogsInUse().ChooseCssFile(TargetFileName);
    CssFileName = style.cssFileName;
    FileReportSink sink(CurrentReportFormat(), output, style);
    ReportWriter writer(sink);
    // The byte order mark goes before the head, so it forms the file's first bytes.
    if (OutputFormatIs(ReportFormat::Text) && request.byteOrderMark) output.Write("\xEF\xBB\xBF");
    sink.Head();
    StartReport();
    {
        ScopedWaitCursor hourglass;
        body(writer);
    }
    sink.Tail();
    // When Finish fails, Commit is not called and the target keeps its old content.
    if (!sink.Finish() || !output.Commit()) {
        ShowProblemWhileSaving();
        return 0;
    }
    return 1;
}
