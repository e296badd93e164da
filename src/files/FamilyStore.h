#pragma once
// Loading a family file into the open family (replacing it or appending to
// it) and storing the open family into a family file, interactively for the
// save commands or quietly for the safety file of the auto-save.
//
// The date input format (separator and short date format) belongs to the
// family: it is written into every family file from the process's current
// date settings and installed as the process's date settings by every
// successful load.

#include <string>

struct TPerson;

enum LoadFamilyMode : int {
    LoadReplace = 0,
    LoadAppend = 1,
    LoadReplaceNamed = 2, // replace, with a file named by the caller
};

// Reads TargetFileName. Returns 1 when the file was read (also with 0
// persons), 0 otherwise. Replacing always ends with the old family destroyed,
// except when the user declines to open a file of a newer version: then
// nothing changes at all. Quiet suppresses the error messages only.
int LoadFamily(int mode, bool quiet);

// Writes the open family to path; interactive saves make it the family's
// file and clear the modified flags, quiet ones (the safety file) change
// nothing of the family's state. Failures are shown in either case. 1 on
// success, 0 on failure; the previous file stays as it was on failure.
int StoreFamilyFile(const std::string& path, bool interactive);

// Twins of FindFirstRecord and NumberRecords for a chain just read.
TPerson* FindFirstLoadedRecord(TPerson* record);
int NumberLoadedRecords(TPerson* record);
// WorkNumber = 0, ImportRecord freed.
void ClearImportFields(TPerson* person);
