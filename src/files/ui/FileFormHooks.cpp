/*
 * Answers two file-command hooks through the global forms, and answers false when a form's pointer
 * is null.
 */
#include "files/ui/FileFormHooks.h"

#include "files/ui/EigenschaftenForm.h"
#include "files/ui/GedcomFehlerForm.h"

bool FileFormHooks::FileProperties() { return EigenschaftenForm && EigenschaftenForm->ShowModal() == 1; }

bool FileFormHooks::ShowImportReport() {
    if (!GedcomFehlerForm) return false;
    GedcomFehlerForm->ShowModal();
    return true;
}
