#pragma once
// The file subsystem's open and save operations as the main window's
// commands call them, with the type a menu item asks for.

#include <string>

struct FamilyOpen {
    int code = 0; // non-zero when a reader read the file
    // Nothing of the family changed: the dialog was cancelled, the file was
    // missing or refused before the old family was cleared.
    bool familyUntouched = true;
};

// mode 0: the open dialog, the file replaces the family; 1: the add dialog,
// the file joins it; 2: TargetFileName replaces it. fileType pre-selects the
// dialog's row (1 family file, 2 GEDCOM, 10 table, 99 backup).
FamilyOpen OpenFamilyOfType(int mode, int fileType);
// Saves the family: askName 0 under its own name (a new family still gets the
// dialog), 1 through the save dialog with fileType's row. Non-zero on success.
int SaveFamilyOfType(int askName, int fileType);
// True when a reader (open) or writer (save) of the type is built in.
bool FileTypeAvailable(int fileType, bool forSave);
// The type of the family's own file by its extension: 2 ".ged", 10 ".csv",
// else 1 (also for a new family).
int FamilyOwnFileType();
