// Program entry.

#include "app/FileAssociations.h"
#include "app/ui/AppForms.h"
#include "app/ui/AppStart.h"
#include "app/ui/OptionenForm.h"
#include "editing/ui/ElternForm.h"
#include "editing/ui/KalenderForm.h"
#include "editing/ui/KinderForm.h"
#include "editing/ui/PicViewForm.h"
#include "files/ui/EigenschaftenForm.h"
#include "editing/ui/BlattForm.h"
#include "files/ui/GedcomFehlerForm.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche1Form.h"
#include "mainwin/ui/PersSuche2Form.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonenAuswahlForm.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "mainwin/ui/SuchNachForm.h"
#include "mainwin/ui/SuchlisteForm.h"
#include "tools/ui/PlausiForm.h"

int main(int argc, char* argv[]) {
    // The import report's options button and its offer to open the saved report.
    SetGedcomReportOptionsHook([] {
        if (!OptionenForm) return;
        OptionenForm->StartPageIndex = TOptionenForm::PageGedcom;
        OptionenForm->ShowModal();
    });
    SetOfferToOpenFileHook([](const std::string& path) { OfferToOpenFile(path); });
    return RunApplication(argc, argv, [] { CreateAppForm(MainForm); },
                          {{3, [] { CreateAppForm(SuchNachForm); }},
                           {10, [] { CreateAppForm(PersSuche1Form); }},
                           {11, [] { CreateAppForm(PersSuche2Form); }},
                           {12, [] { CreateAppForm(PersSuche3Form); }},
                           {16, [] { CreateAppForm(BlattForm); }},
                           {23, [] { CreateAppForm(SuchlisteForm); }},
                           {27, [] { CreateAppForm(KinderForm); }},
                           {29, [] { CreateAppForm(ElternForm); }},
                           {30, [] { CreateAppForm(EigenschaftenForm); }},
                           {31, [] { CreateAppForm(PersonenAuswahlForm); }},
                           {32, [] { CreateAppForm(PlausiForm); }},
                           {37, [] { CreateAppForm(GedcomFehlerForm); }},
                           {39, [] { CreateAppForm(PersonenAuswahlForm2); }},
                           {40, [] { CreateAppForm(PicViewForm); }},
                           {41, [] { CreateAppForm(KalenderForm); }}});
}
