#pragma once
// The main window's seams as tests hold them: the adapters the program's
// entry installs.

#include "app/MenuCommand.h"
#include "app/ui/AppForms.h"
#include "app/ui/HelpCommands.h"
#include "charts/ui/ChartMenuCommands.h"
#include "charts/ui/ChartPreviewPanel.h"
#include "charts/ui/PagePreviewPanel.h"
#include "editing/RelationDialogs.h"
#include "editing/ui/KalenderForm.h"
#include "mainwin/NavigatorSheetCalls.h"
#include "mainwin/ui/HostAdapters.h"
#include "tools/ui/DatenangleicherForm.h"
#include "tools/ui/PictureCommands.h"
#include "tools/ui/PlausiCommands.h"
#include "tools/ui/StatistikForm.h"
#include "tools/ui/VNListForm.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/RelationDialogsQt.h"
#include "reports/ui/FormReportDialogs.h"
#include "reports/ui/ListMenuCommands.h"

namespace kgtest {

// The main window's adapters as the program's entry installs them, for the
// holder's lifetime.
class MainWindowWiring {
public:
    MainFormAccess mainWindow;
    MainWindowEditingHost editingHost;
    MainWindowSheetCalls sheetCalls;
    FormReportDialogs reportDialogs;
    MainReportPrinter reportPrinter;
    MainToolsHost toolsHost;
    MainListCommandHost listHost;
    WindowChartView previewHost;

private:
    ScopedMainWindowAccess mainWindowInstalled_{mainWindow};
    ScopedEditingHost editingHostInstalled_{editingHost};
    ScopedRelationDialogs relationDialogsInstalled_{MainRelationDialogs()};
    ScopedNavigatorSheetCalls sheetCallsInstalled_{sheetCalls};
    ScopedReportDialogs reportDialogsInstalled_{reportDialogs};
    ScopedReportPrinterHost reportPrinterInstalled_{reportPrinter};
    ScopedToolsHost toolsHostInstalled_{toolsHost};
    ScopedListCommandHost listHostInstalled_{listHost};
    ScopedPreviewHost previewHostInstalled_{previewHost};
};

// The command rows the program's entry hands to the main window.
inline MenuCommandRows ProgramCommands(TMainForm& window) {
    TPagePreviewPanel& pages = *window.PrintPreviewPanel;
    TChartPreviewPanel& chart = *window.PaintPreviewPanel;
    return JoinCommandRows({window.Commands(), pages.Commands(), chart.Commands(), ListMenuCommands(),
                            ChartMenuCommands(pages, chart), KalenderMenuCommands(), PlausiMenuCommands(),
                            StatisticMenuCommands(), EqualizerMenuCommands(), PictureMenuCommands(),
                            FirstNameMenuCommands(), HelpMenuCommands()});
}

// The main window as the program's entry creates it, with every command.
inline TMainForm* CreateMainWindow() {
    CreateAppForm(MainForm);
    MainForm->SetCommands(ProgramCommands(*MainForm));
    return MainForm;
}

} // namespace kgtest
