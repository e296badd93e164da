/*
 * Runs the birthday list command. It checks for a family, picks the preview printer or a report
 * file, and asks for an HTML title when needed. It then selects the persons and writes the title
 * and entries through a preview sink or a file sink. Every path past the selection ends in Done,
 * which empties the hit list. File output goes through AtomicReportOutput, which is opened before
 * writing and committed only after the sink has finished.
 */
#include "reports/BirthdayReport.h"

#include "app/Language.h"
#include "app/StandardWarnings.h"
#include "controls/ReportPrinter.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"
#include "reports/BirthdayList.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFile.h"
#include "reports/ReportGlobals.h"
#include "reports/HtmlStyle.h"
#include "reports/ReportPreview.h"

namespace {

// The end of every run that got past the selection: the hit list is empty.
int Done(int result) {
    ClearPersonRefList();
    return result;
}

// The title paragraph (the birthday table has none) and the entries.
void WriteTitleAndEntries(ReportWriter& writer, const WideString& title, const std::vector<TPerson*>& persons,
                          const BirthdayListOptions& options) {
    ReportParagraph.clear();
    if (!writer.Sink().Tabular()) {
        writer.AppendBoldText(title);
        writer.EndParagraph(2);
    }
    WideString months[12];
    // Month names are looked up in the current language each time the entries are written.
    for (int i = 0; i < 12; ++i) months[i] = GetLangText(BirthdayMonthKeys[i]);
    WriteBirthdayEntries(writer, persons, options, months);
}

// The list in the page preview: the printer emptied and set up, title, entries.
int WritePreview(TPagePrinter& printer, const std::vector<TPerson*>& persons, const BirthdayListOptions& options,
                 const WideString& listName) {
    PreviewReportSink sink(printer);
    sink.Begin(ReportPreviewStyle::FromSettings());
    // The hourglass stays up while writing and is taken back when the function returns.
    ScopedWaitCursor hourglass;
    ReportWriter writer(sink);
    WriteTitleAndEntries(writer, listName, persons, options);
    sink.End();
    return Done(1);
}

} // namespace

int CreateBirthdayList(ListDestination destination) {
    ListStatusText.clear();
    if (FamilyList == nullptr) {
        ShowNoFamilyAvailable();
        return 0;
    }
    TPagePrinter* preview = nullptr;
    if (destination == ReportToPreview) {
        preview = ReportPrinter().PagePrinter();
        if (preview == nullptr) return 0; // no preview to draw into
    } else if (destination != ReportToFile) {
        return 0;
    }
    const WideString listName = GetLangText("BirthdayList");
    WideString title = listName;
    bool titleAsked = false;
    // Only an HTML file asks for the title here; the preview always uses the list name.
    if (preview == nullptr && OutputFormatIs(ReportFormat::Html)) {
        if (!ReportDialogsInUse().AskHtmlTitle(title)) return 0;
        titleAsked = true;
    }
    const BirthdayListOptions options = BirthdayListOptions::FromSettings();
    // Cleared before the selection so the run starts with an empty hit list.
    ClearPersonRefList();
    const std::vector<TPerson*> persons = SelectBirthdayPersons(options);
    if (persons.empty()) {
        ShowMessageBox(GetLangText("NoPersonInBirthdayList"), 0);
        return Done(0);
    }
    // Month headings start indented; WriteBirthdayEntries then sets IndentedParagraph for each
    // line.
    IndentedParagraph = 1;
    if (preview != nullptr) return WritePreview(*preview, persons, options, listName);
    if (!ChooseReportFile()) return Done(0);
    // A row that turned the run to HTML asks for the title now.
    if (OutputFormatIs(ReportFormat::Html) && !titleAsked && !ReportDialogsInUse().AskHtmlTitle(title)) return Done(0);

    AtomicReportOutput output(TargetFileName);
    if (!output.Open()) {
        ShowCouldNotOpenFile();
        return Done(0);
    }
    ScopedWaitCursor hourglass;
    // An HTML file takes the title that was asked for; other formats take the list name.
    ReportTitle = OutputFormatIs(ReportFormat::Html) ? title : listName;
    ReportStyle style = ReportStyle::FromSettings();
    if (OutputFormatIs(ReportFormat::Html)) style.cssFileName = ReportDialogsInUse().ChooseCssFile(TargetFileName);
    CssFileName = style.cssFileName;
    FileReportSink sink(CurrentReportFormat(), output, style);
    ReportWriter writer(sink);
    // The mark is written first, before the sink's head, and only in the text format.
    if (OutputFormatIs(ReportFormat::Text)) output.Write("\xEF\xBB\xBF"); // the birthday list's text carries a mark
    sink.Head();
    WriteTitleAndEntries(writer, ReportTitle, persons, options);
    sink.Tail();
    // Commit runs only after the sink has finished without failure.
    if (!sink.Finish() || !output.Commit()) {
        ShowProblemWhileSaving();
        return Done(0);
    }
    return Done(1);
}
