// Program entry.

#include "app/ui/AppForms.h"
#include "app/ui/AppStart.h"
#include "files/ui/EigenschaftenForm.h"
#include "files/ui/GedcomFehlerForm.h"
#include "mainwin/ui/MainForm.h"

int main(int argc, char* argv[]) {
    return RunApplication(argc, argv, [] { CreateAppForm(MainForm); },
                          {{30, [] { CreateAppForm(EigenschaftenForm); }}, {37, [] { CreateAppForm(GedcomFehlerForm); }}});
}
