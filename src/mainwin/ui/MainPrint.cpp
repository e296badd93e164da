// The main window's printer commands: printer setup from the file menu and
// from either preview (which lays the preview's content out again for the
// new printer), and poster printing over sheets.

#include <QAction>
#include <QToolBar>

#include <algorithm>
#include <climits>

#include "app/Language.h"
#include "charts/PosterPrint.h"
#include "charts/ui/FormatForm.h"
#include "charts/ui/PrintDialogForm.h"
#include "charts/ui/PrinterSetupDialog.h"
#include "charts/ui/TafelDruckForm.h"
#include "controls/ui/PagePrinterView.h"
#include "mainwin/ListCommands.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"
#include "app/Settings.h"
#include "reports/BirthdayReport.h"
#include "reports/ReportGlobals.h"

void TMainForm::Druckereinrichten1Click() {
    try {
        PrinterSetupConfirmed();
    } catch (...) {
        // Whatever the dialog or the printer raise ends the command quietly.
    }
}

// The setup dialog is made on first use and kept on the form. The orientation is stored only when
// the dialog is confirmed, and the result tells callers whether to lay pages out again.
bool TMainForm::PrinterSetupConfirmed() {
    if (!PrinterSetupDialog1) PrinterSetupDialog1 = new TPrinterSetupDialog(this);
    if (!PrinterSetupDialog1->Execute()) return false;
    StorePrinterOrientation();
    return true;
}

// Null when there is no search form. Otherwise the form's stored choice is cast to a person.
TPerson* TMainForm::ChosenPerson() const {
    return PersSuche3Form ? static_cast<TPerson*>(PersSuche3Form->ChosenPerson) : nullptr;
}

// Makes the list chosen in ListPrintOptions again for the destination, with the search form's
// person and the persons ticked in the selection form (none without that form). Callers treat a
// result of 0 as nothing made.
int TMainForm::MakeListOfListeAgain(int destination) {
    const std::vector<TPerson*> ticked =
        PersonenAuswahlForm2 ? PersonenAuswahlForm2->CheckedPersons() : std::vector<TPerson*>{};
    return MakeListAgain(destination, ChosenPerson(), ticked);
}

void TMainForm::TBPrintOptionen2Click() {
    if (!PrinterSetupConfirmed()) return;
    const int kind = ChartKind();
    // Only chart kinds 1 to 3 get their poster rebuilt after setup. Any other kind stops once the
    // orientation is stored.
    if (kind < 1 || kind > 3) return;
    BuildPoster(ChosenPerson());
    PosterRebuildTail();
}

void TMainForm::TBPrintOptionenClick() {
    if (!PrinterSetupConfirmed()) return;
    // The preview stays hidden while its content is made again for the new printer.
    PrintPreview->hide();
    ReportDestination = ReportToPreview;
    // The toolbar button's Tag records what the preview holds: MarkPageContentAsList sets it to 0
    // for a list, and non-zero means a chart.
    const bool chart = Item(QStringLiteral("TBPrintOptionen"))->property("Tag").toInt() != 0;
    if (chart) {
        if (TafelDruckForm) TafelDruckForm->AhnenSeiten(*PrintPreview, ChosenPerson());
    } else if (::Printer().PrinterCount() > 0) {
        const int made = MakeListOfListeAgain(ReportToPreview);
        // The birthday list and the personal sheets without a result leave the preview as it is.
        if (made == 0 && ListPrintOptions.Liste >= 3) {
            PrintPreview->show();
            return;
        }
    }
    // A chart reopens showing the whole page, a list at window width.
    ShowPagePreview(chart ? PageView::WholePage : PageView::WindowWidth, PageRebuild::AfterSetup);
}

void TMainForm::PPPrint2Click() {
    const DisplayList* picture = ChartPicture();
    if (!PrintDialogForm || !picture) return;
    const ChartState& chart = TafelDruckForm->Chart;
    const PosterSheetGrid grid = MeasurePosterSheets(chart.PosterWidth, chart.PosterHeight);
    // The sheet count is clamped to 1 through INT_MAX, so a count of 6 offers sheets 1 to 6, and a
    // count of 0 still offers sheet 1.
    const int sheets = static_cast<int>(std::clamp<long long>(grid.Count(), 1, INT_MAX));
    PrintDialogState& offered = PrintDialogForm->State();
    offered.FromMaximum = sheets;
    offered.PrintFrom = 1;
    offered.ToMaximum = sheets;
    offered.PrintTo = sheets;
    // The dialog opens with every sheet in range and without the current-page choice.
    offered.ActualPageEnabled = false;
    PrintDialogForm->PagePreviewShown = false;
    PrintDialogForm->PageCount = sheets;
    if (PrintDialogForm->ShowModal() != 1) return;
    const PrintDialogState& chosen = PrintDialogForm->State();
    PosterPrintRequest request;
    request.from = chosen.FirstPage(1);
    request.to = chosen.LastPage(1, sheets);
    request.copies = chosen.PrintCopies;
    request.collate = chosen.PrintCollate;
    // A printer error shows its message text in an information box and ends the command, instead
    // of propagating out of it.
    try {
        if (PrintPosterSheets(*picture, chart.PosterWidth, chart.PosterHeight, chart.ChartTitle, request) ==
            PosterPrintResult::NothingToPrint)
            ShowInfoMessage(GetLangText("NothingToPrint"));
    } catch (const EPrinter& error) {
        ShowInfoMessage(ToWide(QString::fromUtf8(error.what())));
    }
}
