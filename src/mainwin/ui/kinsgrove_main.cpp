// Program entry.

#include "app/FileAssociations.h"
#include "app/ui/AppForms.h"
#include "app/ui/AppStart.h"
#include "app/ui/OptionenForm.h"
#include "files/ui/EigenschaftenForm.h"
#include "files/ui/GedcomFehlerForm.h"
#include "mainwin/ui/MainForm.h"

int main(int argc, char* argv[]) {
    // The import report's options button and its offer to open the saved report.
    SetGedcomReportOptionsHook([] {
        if (!OptionenForm) return;
        OptionenForm->StartPageIndex = TOptionenForm::PageGedcom;
        OptionenForm->ShowModal();
    });
    SetOfferToOpenFileHook([](const std::string& path) { OfferToOpenFile(path); });
    return RunApplication(argc, argv, [] { CreateAppForm(MainForm); },
                          {{30, [] { CreateAppForm(EigenschaftenForm); }}, {37, [] { CreateAppForm(GedcomFehlerForm); }}});
}
