#pragma once
// What the file commands reach of windows and subsystems above them: the
// family book (its save dialog rows, its HTML options dialog and its export)
// and the file properties dialog. Each is installed by its owner when the
// program starts; a missing one means the feature is absent (no family book
// rows, a properties dialog that is cancelled).

#include <functional>
#include <vector>

#include "files/FileGlobals.h"

struct FileCommandHooks {
    // Rows the save dialog offers for the family book types.
    std::vector<FileDialogRow> familyBookRows;
    // The HTML options dialog before a family book of type 4, 6 or 7; true on OK.
    std::function<bool(int type)> familyBookOptions;
    // Writes the family book of the type to TargetFileName; non-zero on success.
    std::function<int(int type)> exportFamilyBook;
    // The file properties dialog, shown modally; true on OK.
    std::function<bool()> fileProperties;
};

// The installed hooks.
FileCommandHooks& FileHooks();

// Installs hooks for its lifetime, then puts back what was installed (tests).
class ScopedFileCommandHooks {
public:
    explicit ScopedFileCommandHooks(FileCommandHooks hooks);
    ~ScopedFileCommandHooks();
    ScopedFileCommandHooks(const ScopedFileCommandHooks&) = delete;
    ScopedFileCommandHooks& operator=(const ScopedFileCommandHooks&) = delete;

private:
    FileCommandHooks previous_;
};
