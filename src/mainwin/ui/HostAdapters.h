#pragma once
// The main window's side of the seams through which lower subsystems reach
// it: small adapters that forward to the main window (MainForm) and the
// forms above those subsystems. The program's entry installs them; each
// answers as the seam's default while the form it needs does not exist.

#include <string>

#include "app/ui/MainWindowAccess.h"
#include "charts/PreviewHost.h"
#include "controls/ReportPrinter.h"
#include "editing/EditingHost.h"
#include "files/ui/GedcomFehlerForm.h"
#include "mainwin/NavigatorSheetCalls.h"
#include "reports/ListCommandHost.h"
#include "tools/ToolsHost.h"

// The person sheet's and relation entry's host: the main window's navigator.
class MainWindowEditingHost final : public EditingHost {
public:
    void ShowPersonWithPartner(TPerson* person) override;
    void SetNavigatorVisible(bool visible) override;
    TPerson* NavigatorCentre() override;
    bool NavigatorHoldsPersons() override;
    void UpdatePersonCount() override;
    void UpdateCaption() override;
    bool CheckPersonPlausibility(TPerson* person) override;
};

// The navigator's and pick dialogs' road to relation entry (through the
// installed relation dialogs) and to the person sheet (BlattForm).
class MainWindowSheetCalls final : public NavigatorSheetCalls {
public:
    bool RelationEntryAvailable() override { return true; }
    TPerson* EnterParent(TPerson* person, char kind, bool withSearch) override;
    TPerson* EnterChild(TPerson* person, TPerson* otherParent, int n) override;
    TPerson* EnterPartner(TPerson* person, int n) override;
    bool SheetAvailable() override { return true; }
    SheetResult ShowSheet(int startPage, int pictureIndex) override;
};

// The frame's forms' road to the main window.
class MainFormAccess final : public MainWindowAccess {
public:
    QWidget* Widget() override;
    bool Ready() const override;
    void SetProgressBarMaximum(int maximum) override;
    void SetProgressBarPosition(int position) override;
    void SetProgressBarVisible(bool visible) override;
    bool TipsShowOnStartUp() const override;
    void SetTipsShowOnStartUp(bool show) override;
    void SetRecentFilesShown(bool shown) override;
    void ApplyToolButtonVisibility(const std::string& flags) override;
};

// The import report window's options button (the options dialog on its page
// "GEDCOM-Import") and its offer to open the saved report.
class MainReportHost final : public GedcomReportHost {
public:
    void OpenImportOptions() override;
    void OfferToOpenFile(const std::string& path) override;
};

// The list reports' page preview: the page printer of the main window's page preview.
class MainReportPrinter final : public ReportPrinterHost {
public:
    TPagePrinter* PagePrinter() override;
};

// The previews' host and the posters' view: the main window shows a preview
// in place of the navigator, closes both, and writes the status texts.
class WindowChartView final : public PreviewHost {
public:
    void ShowChartPreview() override;
    void SetStatusText(int panel, const WideString& text) override;
    void ShowPanel(PreviewPanel panel) override;
    void ClosePreviews() override;
    void EnableMainMenus(bool enable) override;
};

// The list and chart commands -> the start-person dialog, the personal
// sheets' person check list, the page preview.
class MainListCommandHost final : public ListCommandHost {
public:
    bool PickStartPerson(const char* captionKey, const char* groupBoxKey, int mode) override;
    TPerson* ChosenPerson() override;
    bool PickSheetPersons() override;
    std::vector<TPerson*> SheetPersons() override;
    bool TickOnlySheetPerson(TPerson* person) override;
    void ShowListPreview() override;
};

// The tools -> the search and its dialog, the start-person pick dialog, the
// navigator and menus.
class MainToolsHost final : public ToolsHost {
public:
    bool EnterSearchWords() override;
    std::vector<WideString> SearchWords() override;
    bool MatchesSearch(TPerson* person) override;
    void SearchEverywhere(const char* storedText) override;
    int PickPerson(const char* captionKey, const char* groupBoxKey, TPerson*& chosen) override;
    void ClearNavigator() override;
    void ShowPersonEx(TPerson* person, bool recordHistory) override;
    void ShowFirstPicture(TPerson* person) override;
    void UpdateMenuState() override;
};
