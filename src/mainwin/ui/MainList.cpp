// The main window's list commands: the list dialog's choice into the page
// preview or into a file, and the personal sheet of the current person.

#include <QAction>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolBar>

#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "controls/ui/PagePrinterView.h"
#include "mainwin/ListCommands.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "model/Person.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"
#include "reports/BirthdayReport.h"
#include "reports/ReportGlobals.h"
#include "reports/ui/ListDruckForm.h"

namespace {

bool ListPrinterInstalled() { return ::Printer().PrinterCount() > 0; }

} // namespace

bool TMainForm::AskStartPerson(const char* caption, const char* groupBox, int mode) {
    if (!FamilyList) return true; // the generator says that no family is loaded
    if (!PersSuche3Form) return false;
    PersSuche3Form->setWindowTitle(ToQString(GetLangText(caption)));
    PersSuche3Form->PersonGroupBox->setTitle(ToQString(GetLangText(groupBox)));
    PersSuche3Form->FillProposals(mode);
    if (PersSuche3Form->ShowModal() != 1) return false;
    if (!ChosenPerson()) {
        ShowPersonDoesNotExist();
        return false;
    }
    return true;
}

void TMainForm::MarkPageContentAsList() {
    Item(QStringLiteral("TBPrintOptionen"))->setProperty("Tag", 0);
    PrintPreview->setProperty("Tag", 0);
}

void TMainForm::ListeDruckenClick(int tag) {
    if (!ListDruckForm) return;
    ReportDestination = ReportToPreview;
    MarkPageContentAsList();
    ListDruckForm->setWindowTitle(ToQString(GetLangText("CreateAList")));
    if (ListDruckForm->ShowModal(tag >= 1 && tag <= 5 ? tag - 1 : -1) != 1) return;
    const bool printer = ListPrinterInstalled();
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
        if (printer) {
            if (!PersonenAuswahlForm2) return;
            PersonenAuswahlForm2->Fill();
            if (PersonenAuswahlForm2->ShowModal() != 1) return;
        }
        break;
    default: return;
    }
    // An empty birthday list or no sheet leaves the preview closed.
    if (printer && MakeListOfListeAgain(ReportToPreview) == 0 && (liste == 3 || liste == 4)) return;
    ShowPagePreview(PageView::WindowWidth);
    EnableMainMenus(false);
}

void TMainForm::ListeExportierenClick() {
    if (!ListDruckForm) return;
    ReportDestination = ReportToFile;
    ListDruckForm->setWindowTitle(ToQString(GetLangText("ExportAList")));
    if (ListDruckForm->ShowModal() != 1) return;
    if (ListPrintOptions.Liste == 0 && !AskStartPerson("ExportAncestorList", "YoungestPerson", 1)) return;
    if (ListPrintOptions.Liste == 1 && !AskStartPerson("ExportPedigreeList", "OldestPerson", 2)) return;
    MakeListOfListeAgain(ReportToFile);
}

void TMainForm::Personenblattdrucken1Click() {
    // Without a family or a current person there is no sheet to print.
    TPerson* person = CurrentPerson.get();
    if (!FamilyList || !person || !PersonenAuswahlForm2) return;
    ReportDestination = ReportToPreview;
    MarkPageContentAsList();
    PersonenAuswahlForm2->TickOnly(person);
    ListPrintOptions.Liste = 4;
    if (Generators().PersonalSheets(ReportToPreview, ListPrintOptions.PersDaten, {person}) == 0) return;
    ShowPagePreview(PageView::WindowWidth);
    EnableMainMenus(false);
}
