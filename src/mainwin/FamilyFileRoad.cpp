#include "mainwin/FamilyFileRoad.h"

#include <algorithm>
#include <cctype>

#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "model/Person.h"
#include "platform/FileOps.h"
#include "platform/UiServices.h"

namespace {

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

const char* const kFamilyFilter = "Family files|*.ahn|";

} // namespace

int FamilyOwnFileType() {
    const std::string ext = LowerExtension(CurrentFamilyFileName);
    if (ext == ".ged") return 2;
    if (ext == ".csv") return 10;
    return 1;
}

bool FileTypeAvailable(int fileType, bool /*forSave*/) { return fileType == 1; }

FamilyOpen OpenFamilyOfType(int mode, int fileType) {
    FamilyOpen result;
    if (mode != 2) {
        if (!FileTypeAvailable(fileType == 0 ? 1 : fileType, false)) return result;
        FileDialogRequest request;
        request.filter = AsciiToWide(kFamilyFilter);
        request.path = LastFileName;
        const FileDialogResult chosen = Ui().OpenFileDialog(request);
        if (!chosen.accepted || chosen.path.empty()) return result;
        TargetFileName = chosen.path;
    }
    if (!FileExists(TargetFileName)) {
        ShowCouldNotFindFile();
        return result;
    }
    const TPerson* before = FamilyList;
    result.code = LoadFamily(mode == 1 ? LoadAppend : LoadReplaceNamed, false);
    // A read that failed after the old family went leaves nothing to keep.
    result.familyUntouched = result.code == 0 && FamilyList == before;
    return result;
}

int SaveFamilyOfType(int askName, int fileType) {
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return 0;
    }
    const int type = fileType == 0 ? FamilyOwnFileType() : fileType;
    if (!FileTypeAvailable(type, true)) return 0;
    std::string path = CurrentFamilyFileName;
    if (askName || path.empty() || LowerExtension(path) != ".ahn") {
        FileDialogRequest request;
        request.filter = AsciiToWide(kFamilyFilter);
        request.path = path.empty() ? LastFileName : path;
        const FileDialogResult chosen = Ui().SaveFileDialog(request);
        if (!chosen.accepted || chosen.path.empty()) return 0;
        path = chosen.path;
        if (LowerExtension(path) != ".ahn") path += ".ahn";
    }
    TargetFileName = path;
    return StoreFamilyFile(path, true);
}
