// Program entry.

#include "app/FileQuestions.h"
#include "app/ui/AppForms.h"
#include "app/ui/AppStart.h"
#include "app/ui/HelpCommands.h"
#include "app/ui/OptionenForm.h"
#include "app/ui/QtUiServices.h"
#include "charts/ui/BildgroesseForm.h"
#include "charts/ui/ChartMenuCommands.h"
#include "charts/ui/ChartPreviewPanel.h"
#include "charts/ui/PagePreviewPanel.h"
#include "charts/ui/FormatForm.h"
#include "charts/ui/PrintDialogForm.h"
#include "charts/ui/PosterdruckForm.h"
#include "charts/ui/TafelDruckForm.h"
#include "editing/ui/ElternForm.h"
#include "editing/ui/KalenderForm.h"
#include "editing/ui/KinderForm.h"
#include "editing/ui/PicViewForm.h"
#include "files/ui/EigenschaftenForm.h"
#include "files/ui/FileFormHooks.h"
#include "editing/ui/BlattForm.h"
#include "files/ui/GedcomFehlerForm.h"
#include "mainwin/ui/HostAdapters.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche1Form.h"
#include "mainwin/ui/PersSuche2Form.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonenAuswahlForm.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "mainwin/ui/RelationDialogsQt.h"
#include "mainwin/ui/SuchNachForm.h"
#include "mainwin/ui/SuchlisteForm.h"
#include "platform/ui/QtPrinter.h"
#include "reports/ui/ALOptionenForm.h"
#include "reports/FamilyBook.h"
#include "reports/ui/CSSSelectForm.h"
#include "reports/ui/FormReportDialogs.h"
#include "reports/ui/HTMLOptionenForm.h"
#include "reports/ui/ListDruckForm.h"
#include "reports/ui/ListMenuCommands.h"
#include "tools/ui/DatenangleicherForm.h"
#include "tools/ui/GeschlechterForm.h"
#include "tools/ui/PictureCommands.h"
#include "tools/ui/StatistikForm.h"
#include "tools/ui/VNListForm.h"
#include "tools/ui/PlausiCommands.h"
#include "tools/ui/PlausiForm.h"
#include "tools/ui/AncestorForms.h"
#include "tools/ui/GroupDeleteForms.h"
#include "tools/ui/MergeForms.h"
#include "tools/ui/ToolForms.h"
#include "tools/GroupDelete.h"
#include "app/SettingTable.h"

int main(int argc, char* argv[]) {
    // The application first: the windowed services below need it.
    ApplicationRun run(argc, argv);

    // Every seam through which lower code reaches higher code, installed for
    // the whole run. Each adapter answers as its seam's default while the
    // form it forwards to does not exist.
    QtUiServices ui;                            // every question to the user -> boxes, dialogs, main window
    const ScopedUiServices uiInstalled(ui);
    const ScopedQtPrinter printerInstalled(ChoosePdfPrintFile); // printing -> system printers; PDF asks its file
    MainFormAccess mainWindow;                  // the frame's forms -> the main window
    MainWindowEditingHost editingHost;          // person sheet, relation entry -> the navigator
    MainWindowSheetCalls sheetCalls;            // navigator, pick dialogs -> person sheet, relation entry
    FileFormHooks fileForms;                    // file commands -> properties dialog, import report
    FamilyBookHooks fileHooks(fileForms);       // file commands -> family book rows, options, export
    MainReportHost reportHost;                  // import report -> options dialog, open with
    FormReportDialogs reportDialogs;            // reports -> HTML options, style-sheet choice
    MainReportPrinter reportPrinter;            // list reports -> the page preview's page printer
    MainListCommandHost listHost;               // list and chart commands -> pick dialogs, page preview
    WindowChartView previewHost;                // previews, posters -> shown in the main window, status texts
    MainToolsHost toolsHost;                    // merge, group delete -> search, pick dialog, navigator
    FormToolDialogs toolDialogs;                // merge, group delete, common ancestor -> their dialogs
    const ScopedMainWindowAccess mainWindowInstalled(mainWindow);
    const ScopedEditingHost editingHostInstalled(editingHost);
    const ScopedRelationDialogs relationDialogsInstalled(MainRelationDialogs());
    const ScopedNavigatorSheetCalls sheetCallsInstalled(sheetCalls);
    const ScopedFileCommandHooks fileHooksInstalled(fileHooks);
    const ScopedGedcomReportHost reportHostInstalled(reportHost);
    const ScopedReportDialogs reportDialogsInstalled(reportDialogs);
    const ScopedReportPrinterHost reportPrinterInstalled(reportPrinter);
    const ScopedListCommandHost listHostInstalled(listHost);
    const ScopedPreviewHost previewHostInstalled(previewHost);
    const ScopedToolsHost toolsHostInstalled(toolsHost);
    const ScopedToolDialogs toolDialogsInstalled(toolDialogs);
    const ScopedSettingTable groupDeleteSettings(GroupDeleteSettings());

    // The main window and the menu and tool-button commands of every
    // subsystem; an item without a command stays hidden.
    const auto createMainWindow = [] {
        CreateAppForm(MainForm);
        TPagePreviewPanel& pages = *MainForm->PrintPreviewPanel;
        TChartPreviewPanel& chart = *MainForm->PaintPreviewPanel;
        MainForm->SetCommands(JoinCommandRows(
            {MainForm->Commands(), pages.Commands(), chart.Commands(), ListMenuCommands(),
             ChartMenuCommands(pages, chart), KalenderMenuCommands(), PlausiMenuCommands(), MergeToolCommands(),
             StatisticMenuCommands(), EqualizerMenuCommands(), PictureMenuCommands(), FirstNameMenuCommands(),
             HelpMenuCommands()}));
    };
    return run.Run(createMainWindow,
                   {{3, [] { CreateAppForm(SuchNachForm); }},
                    {4, [] { CreateAppForm(ListDruckForm); }},
                    {5, [] { CreateAppForm(GemVorfahrForm); }},
                    {6, [] { CreateAppForm(GVAuswahlForm); }},
                    {7, [] { CreateAppForm(ALOptionenForm); }},
                    {8, [] { CreateAppForm(GLoeschenForm); }},
                    {9, [] { CreateAppForm(GruppenLoeschFrage); }},
                    {10, [] { CreateAppForm(PersSuche1Form); }},
                    {11, [] { CreateAppForm(PersSuche2Form); }},
                    {12, [] { CreateAppForm(PersSuche3Form); }},
                    {13, [] { CreateAppForm(KalenderForm); }},
                    {16, [] { CreateAppForm(BlattForm); }},
                    {18, [] { CreateAppForm(TafelDruckForm); }},
                    {19, [] { CreateAppForm(PrintDialogForm); }},
                    {20, [] { CreateAppForm(DatenangleicherForm); }},
                    {21, [] { CreateAppForm(HTMLOptionenForm); }},
                    {22, [] { CreateAppForm(StatistikForm); }},
                    {23, [] { CreateAppForm(SuchlisteForm); }},
                    {24, [] { CreateAppForm(VNListForm); }},
                    {26, [] { CreateAppForm(PicViewForm); }},
                    {27, [] { CreateAppForm(KinderForm); }},
                    {29, [] { CreateAppForm(ElternForm); }},
                    {30, [] { CreateAppForm(EigenschaftenForm); }},
                    {31, [] { CreateAppForm(PersonenAuswahlForm); }},
                    {32, [] { CreateAppForm(PlausiForm); }},
                    {33, [] { CreateAppForm(BildgroesseForm); }},
                    {34, [] { CreateAppForm(VerschmelzerForm); }},
                    {37, [] { CreateAppForm(GedcomFehlerForm); }},
                    {38, [] { CreateAppForm(VerschmelzlisteForm); }},
                    {39, [] { CreateAppForm(PersonenAuswahlForm2); }},
                    {40, [] { CreateAppForm(GeschlechterForm); }},
                    {41, [] { CreateAppForm(FormatForm); }},
                    {42, [] { CreateAppForm(CSSSelectForm); }},
                    {43, [] { CreateAppForm(PosterdruckForm); }}});
}
