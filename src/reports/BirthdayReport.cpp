#include "reports/BirthdayReport.h"

#include "app/Language.h"
#include "app/StandardWarnings.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"
#include "reports/BirthdayList.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFile.h"
#include "reports/ReportGlobals.h"
#include "reports/HtmlStyle.h"

namespace {

// The end of every run that got past the selection: the hit list is empty.
int Done(int result) {
    ClearPersonRefList();
    return result;
}

} // namespace

int CreateBirthdayList(int destination) {
    if (FamilyList == nullptr) {
        ShowNoFamilyAvailable();
        return 0;
    }
    if (destination != ReportToFile) return 0; // the page preview is not wired here
    const WideString listName = GetLangText("BirthdayList");
    WideString title = listName;
    bool titleAsked = false;
    if (OutputFormat == 3) {
        if (!ReportDialogsInUse().AskHtmlTitle(title)) return 0;
        titleAsked = true;
    }
    const BirthdayListOptions options = BirthdayListOptions::FromSettings();
    ClearPersonRefList();
    const std::vector<TPerson*> persons = SelectBirthdayPersons(options);
    if (persons.empty()) {
        ShowMessageBox(GetLangText("NoPersonInBirthdayList"), 0);
        return Done(0);
    }
    IndentedParagraph = 1;
    if (!ChooseReportFile()) return Done(0);
    // A row that turned the run to HTML asks for the title now.
    if (OutputFormat == 3 && !titleAsked && !ReportDialogsInUse().AskHtmlTitle(title)) return Done(0);

    AtomicReportOutput output(TargetFileName);
    if (!output.Open()) {
        ShowCouldNotOpenFile();
        return Done(0);
    }
    ScopedWaitCursor hourglass;
    ReportTitle = OutputFormat == 3 ? title : listName;
    ReportStyle style = ReportStyle::FromSettings();
    if (OutputFormat == 3) style.cssFileName = ReportDialogsInUse().ChooseCssFile(TargetFileName);
    CssFileName = style.cssFileName;
    FileReportSink sink(OutputFormat, output, style);
    ReportWriter writer(sink);
    if (OutputFormat == 2) output.Write("\xEF\xBB\xBF"); // the birthday list's text carries a mark
    sink.Head();
    ReportParagraph.clear();
    if (OutputFormat != 7) {
        writer.AppendBoldText(ReportTitle);
        writer.EndParagraph(2);
    }
    WideString months[12];
    for (int i = 0; i < 12; ++i) months[i] = GetLangText(BirthdayMonthKeys[i]);
    WriteBirthdayEntries(writer, persons, options, months);
    sink.Tail();
    if (!sink.Finish() || !output.Commit()) {
        ShowProblemWhileSaving();
        return Done(0);
    }
    return Done(1);
}
