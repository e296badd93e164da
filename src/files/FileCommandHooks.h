#pragma once
// What the file commands reach of windows and subsystems above them: the
// family book (its save dialog rows, its HTML options dialog and its export),
// the file properties dialog that asks for an originator and the GEDCOM
// import report window. The program's entry installs the windowed ones; the
// defaults mean the feature is absent (no family book rows, a properties
// dialog that is cancelled, no report window). Tests hold their own.

#include <vector>

#include "files/FileGlobals.h"
#include "platform/Seam.h"

class FileCommandHooks {
public:
    FileCommandHooks() = default;
    virtual ~FileCommandHooks() = default;
    FileCommandHooks(const FileCommandHooks&) = delete;
    FileCommandHooks& operator=(const FileCommandHooks&) = delete;

    // Rows the save dialog offers for the family book types.
    virtual std::vector<FileDialogRow> FamilyBookRows() { return {}; }
    // The options dialog before a family book of type 3, 4, 6 or 7; true on
    // OK. Default: no dialog, the save goes on.
    virtual bool FamilyBookOptions(int /*type*/) { return true; }
    // Writes the family book of the type to TargetFileName; non-zero on success.
    virtual int ExportFamilyBook(int /*type*/) { return 0; }
    // The file properties dialog, shown modally; true on OK.
    virtual bool FileProperties() { return false; }
    // Shows the import report window; false when there is none, and the
    // import shows its short notice instead.
    virtual bool ShowImportReport() { return false; }
};

// The installed hooks.
FileCommandHooks& FileHooks();

// Installs hooks for their lifetime, then puts back what was installed before.
using ScopedFileCommandHooks = Seam<FileCommandHooks>::Scoped;
