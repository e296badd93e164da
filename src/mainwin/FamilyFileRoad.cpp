#include "mainwin/FamilyFileRoad.h"

#include "files/FileCommandHooks.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"

int FamilyOwnFileType() {
    const int type = FileTypeOfExtension(CurrentFamilyFileName);
    return type == 0 ? 1 : type;
}

bool FileTypeAvailable(int fileType, bool forSave) {
    if (forSave) {
        // The family book's types while its hooks offer them.
        for (const FileDialogRow& row : FileHooks().FamilyBookRows())
            if (row.type == fileType) return true;
        return fileType == 1 || fileType == 2 || fileType == 8 || fileType == 9 || fileType == 10;
    }
    return fileType == 1 || fileType == 2 || fileType == 10 || fileType == 99;
}

FamilyOpen OpenFamilyOfType(int mode, int fileType) {
    // A named file is read by its extension; a dialog starts on the asked row.
    if (mode != OpenNamedReplace) OpenFileType = fileType == 0 ? 1 : fileType;
    const OpenFamilyResult opened = OpenFamilyEx(mode);
    return {opened.code, opened.familyUntouched};
}

int SaveFamilyOfType(int askName, int fileType) {
    // Without a name to ask for, the save command takes the type from the file's name.
    if (askName) SaveFileType = CurrentFileType = fileType == 0 ? FamilyOwnFileType() : fileType;
    return SaveFamily(askName);
}
