#pragma once
// The file commands' hooks answered by the forms of the file subsystem: the
// file properties dialog (EigenschaftenForm) and the import report window
// (GedcomFehlerForm). The program's entry installs them; while a form does
// not exist its hook answers as the default.

#include "files/FileCommandHooks.h"

class FileFormHooks : public FileCommandHooks {
public:
    bool FileProperties() override;
    bool ShowImportReport() override;
};
