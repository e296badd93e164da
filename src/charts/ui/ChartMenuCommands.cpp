/*
 * Maps the chart names of the main window's menus and tool bar to handlers that run the chart
 * dialog, ask for a start person and build the chart. Erstellen2Click checks for a printer and
 * opens TafelDruckForm on the tab the item asks for. After OK it asks for the start person with
 * the question that belongs to the chart kind. Kind 0 draws the page chart into the page preview;
 * the other kinds build the poster in the chart preview. A poster that came out empty then closes
 * the previews with a warning.
 */
#include "charts/ui/ChartMenuCommands.h"

#include <QTabWidget>

#include "app/Language.h"
#include "charts/PreviewHost.h"
#include "charts/ui/ChartPreviewPanel.h"
#include "charts/ui/FormatForm.h"
#include "charts/ui/PagePreviewPanel.h"
#include "charts/ui/PosterdruckForm.h"
#include "platform/DisplayList.h"
#include "charts/ui/TafelDruckForm.h"
#include "controls/ui/PagePrinterView.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"
#include "reports/ListCommandHost.h"
#include "reports/ui/ListMenuCommands.h"

namespace {

// One row: the language keys of the dialog's caption and group box, and the mode handed to
// AskStartPerson.
struct StartPersonQuestion {
    const char* caption;
    const char* groupBox;
    int mode;
};

// By chart kind: the start-person dialog's caption and group box, and its proposals.
constexpr StartPersonQuestion kChartStartQuestions[4] = {
    {"CreateAhnentafelPage", "YoungestPerson", 1},
    {"CreateAhnentafelPoster", "YoungestPerson", 1},
    {"CreateStammtafelPoster", "OldestPerson", 2},
    {"CreateSanduhrPoster", "StartPerson", 3},
};

} // namespace

void Erstellen2Click(int tag, TPagePreviewPanel& pages, TChartPreviewPanel& chart) {
    // Without a printer the chart dialog is not even opened.
    if (Printer().PrinterCount() == 0) {
        ShowInfoMessage(GetLangText("NoPrinterFound"));
        return;
    }
    if (!TafelDruckForm) return;
    pages.SetHoldsPageChart(true);
    TafelDruckForm->setWindowTitle(ToQString(GetLangText("CreatingTafel")));
    // Tags 1 to 4 choose tabs 0 to 3; tag 0 leaves the tab the dialog last had.
    if (tag >= 1 && tag <= 4) TafelDruckForm->PageControl1->setCurrentIndex(tag - 1);
    if (TafelDruckForm->ShowModal() != 1) return;
    const int kind = ChartKind();
    // Without FamilyList nothing is asked or built, but the empty-poster check below still runs.
    if (FamilyList) {
        // A kind outside 0 to 3 falls back to the first row, so the table is never indexed out of
        // range.
        const StartPersonQuestion& question = kChartStartQuestions[kind >= 0 && kind <= 3 ? kind : 0];
        if (!AskStartPerson(question.caption, question.groupBox, question.mode)) return;
        TPerson* start = ListHost().ChosenPerson();
        // The page chart is drawn into the page preview's print preview and shown as a whole page;
        // the main menus stay disabled while a preview is up.
        if (kind == 0) {
            pages.SetHoldsPageChart(true);
            TafelDruckForm->AhnenSeiten(*pages.PrintPreview, start);
            pages.ShowPagePreview(TPagePreviewPanel::PageView::WholePage);
            PreviewHostInUse().EnableMainMenus(false);
        } else {
            chart.BuildPoster(start);
            PreviewHostInUse().EnableMainMenus(false);
            chart.PosterRebuildTail();
        }
    }
    const DisplayList* picture = chart.ChartPicture();
    // Only posters are checked: a missing picture, or one whose width and height are both 0,
    // counts as failed.
    if (kind != 0 && (!picture || (picture->Width() == 0 && picture->Height() == 0))) {
        ShowMessageBox(GetLangText("ProblemCreatingTafel"), MB_ICONEXCLAMATION | MB_OK);
        PreviewHostInUse().ClosePreviews();
    }
}

MenuCommandRows ChartMenuCommands(TPagePreviewPanel& pages, TChartPreviewPanel& chart) {
    // The lambdas capture the panels by address, so both panels must outlive the returned rows.
    TPagePreviewPanel* p = &pages;
    TChartPreviewPanel* c = &chart;
    return {
        {"TBTafelDrucken", [p, c] { Erstellen2Click(0, *p, *c); }},
        {"Ahnentafel1", [p, c] { Erstellen2Click(1, *p, *c); }},
        {"AhnentafelPoster1", [p, c] { Erstellen2Click(2, *p, *c); }},
        {"StammtafelPoster1", [p, c] { Erstellen2Click(3, *p, *c); }},
        {"SanduhrPoster1", [p, c] { Erstellen2Click(4, *p, *c); }},
        {"TBPosterdruck", [] { TBPosterdruckClick(); }},
    };
}
