/*
 * Safety-file check and write over the shared family globals, and the window-free part of closing
 * a family.
 */
#include "mainwin/FamilyCommands.h"

#include "app/DataFolders.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Person.h"

bool SafetyFileDue(const std::string& safetyFileName) {
    return FamilyList && AutoSavePending && !safetyFileName.empty();
}

bool StoreSafetyFile(const std::string& safetyFileName) {
    // A failed write leaves AutoSavePending set, so SafetyFileDue keeps answering true.
    if (!StoreFamilyFile(GetUserDataPath(safetyFileName), false)) return false;
    AutoSavePending = 0;
    return true;
}

void CloseFamily() {
    ClearFamily();
    OriginatorText.clear();
}
