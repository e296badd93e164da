#include "mainwin/FamilyCommands.h"

#include "app/DataFolders.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/Person.h"

bool SafetyFileDue(const std::string& safetyFileName) {
    return FamilyList && AutoSavePending && !safetyFileName.empty();
}

void StoreSafetyFile(const std::string& safetyFileName) {
    StoreFamilyFile(GetUserDataPath(safetyFileName), false);
    AutoSavePending = 0;
}

void CloseFamily() {
    ClearFamily();
    OriginatorText.clear();
}
