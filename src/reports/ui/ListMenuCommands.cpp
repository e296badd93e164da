/*
 * Runs the list commands of the menus and tool bar. Each command sets ReportDestination before the
 * list dialog opens. After OK it reads the chosen list from ListPrintOptions.Liste, asks that
 * list's questions through ListHost, and then makes the list into the preview or into a file.
 */
#include "reports/ui/ListMenuCommands.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "model/Person.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"
#include "reports/BirthdayReport.h"
#include "reports/ListCommandHost.h"
#include "reports/ListCommands.h"
#include "reports/ReportGlobals.h"
#include "reports/ui/ListDruckForm.h"

// With no family loaded it returns true and asks nothing. The callers pass mode 1 with
// "YoungestPerson" and mode 2 with "OldestPerson".
bool AskStartPerson(const char* captionKey, const char* groupBoxKey, int mode) {
    if (!FamilyList) return true; // the generator says that no family is loaded
    if (!ListHost().PickStartPerson(captionKey, groupBoxKey, mode)) return false;
    if (!ListHost().ChosenPerson()) {
        ShowPersonDoesNotExist();
        return false;
    }
    return true;
}

void ListeDruckenClick(int tag) {
    if (!ListDruckForm) return;
    ReportDestination = ReportToPreview;
    ListDruckForm->setWindowTitle(ToQString(GetLangText("CreateAList")));
    // Tag 3 opens page 2, the family list. Tag 0, or any tag outside 1-5, passes -1, which keeps
    // the tab of the last list.
    if (ListDruckForm->ShowModal(tag >= 1 && tag <= 5 ? tag - 1 : -1) != 1) return;
    const bool printer = Printer().PrinterCount() > 0;
    const int liste = ListPrintOptions.Liste;
    // The questions of the list chosen; without a printer nothing is made, but the preview shows.
    switch (liste) {
    case 0:
        if (!AskStartPerson("CreateAncestorList", "YoungestPerson", 1)) return;
        break;
    case 1:
        if (!AskStartPerson("CreatePedigreeList", "OldestPerson", 2)) return;
        break;
    case 2:
    case 3: break;
    case 4:
        // Sheet persons are only picked when a printer exists. Without one the preview opens and
        // nothing is made.
        if (printer && !ListHost().PickSheetPersons()) return;
        break;
    default: return;
    }
    // An empty birthday list or no sheet leaves the preview closed.
    if (printer && MakeListAgain(ReportToPreview, ListHost().ChosenPerson(), ListHost().SheetPersons()) == 0 &&
        (liste == 3 || liste == 4))
        return;
    // The ancestor, descendant and family lists still reach the preview when MakeListAgain
    // returned 0.
    ListHost().ShowListPreview();
}

void ListeExportierenClick() {
    if (!ListDruckForm) return;
    ReportDestination = ReportToFile;
    ListDruckForm->setWindowTitle(ToQString(GetLangText("ExportAList")));
    if (ListDruckForm->ShowModal() != 1) return;
    // Only the ancestor (0) and descendant (1) lists ask for a start person; the other lists go
    // straight to the file.
    if (ListPrintOptions.Liste == 0 && !AskStartPerson("ExportAncestorList", "YoungestPerson", 1)) return;
    if (ListPrintOptions.Liste == 1 && !AskStartPerson("ExportPedigreeList", "OldestPerson", 2)) return;
    MakeListAgain(ReportToFile, ListHost().ChosenPerson(), ListHost().SheetPersons());
}

void Personenblattdrucken1Click() {
    // Without a family or a current person there is no sheet to print.
    TPerson* person = CurrentPerson.get();
    if (!FamilyList || !person || !ListHost().TickOnlySheetPerson(person)) return;
    ReportDestination = ReportToPreview;
    // Marks the personal sheets as the list made, and the sheet uses the PersDaten options of
    // ListPrintOptions.
    ListPrintOptions.Liste = 4;
    if (Generators().PersonalSheets(ReportToPreview, ListPrintOptions.PersDaten, {person}) == 0) return;
    ListHost().ShowListPreview();
}

// The tool button passes tag 0; the five list items pass tags 1-5 in the dialog's page order.
MenuCommandRows ListMenuCommands() {
    return {
        {"TBListeDrucken", [] { ListeDruckenClick(0); }},
        {"Ahnenliste1", [] { ListeDruckenClick(1); }},
        {"Stammliste1", [] { ListeDruckenClick(2); }},
        {"Familienliste1", [] { ListeDruckenClick(3); }},
        {"Geburtstagsliste1", [] { ListeDruckenClick(4); }},
        {"Personenbltter1", [] { ListeDruckenClick(5); }},
        {"Personenblattdrucken1", [] { Personenblattdrucken1Click(); }},
    };
}
