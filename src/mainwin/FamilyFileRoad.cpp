#include "mainwin/FamilyFileRoad.h"

#include <algorithm>
#include <cctype>

#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "files/CsvTable.h"
#include "files/GedcomImport.h"
#include "model/ChangeState.h"
#include "model/LookupLists.h"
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
const char* const kOpenFilter = "Family files|*.ahn|GEDCOM files|*.ged|Tables|*.csv|";
const char* const kTableFilter = "Tables|*.csv|";

// The open dialog's rows in order.
constexpr int kOpenRowTypes[] = {1, 2, 10};

} // namespace

int FamilyOwnFileType() {
    const std::string ext = LowerExtension(CurrentFamilyFileName);
    if (ext == ".ged") return 2;
    if (ext == ".csv") return 10;
    return 1;
}

bool FileTypeAvailable(int fileType, bool forSave) {
    return fileType == 1 || fileType == 10 || (fileType == 2 && !forSave);
}

FamilyOpen OpenFamilyOfType(int mode, int fileType) {
    FamilyOpen result;
    int type = fileType == 0 ? 1 : fileType;
    if (mode != 2) {
        if (!FileTypeAvailable(type, false)) return result;
        FileDialogRequest request;
        request.filter = AsciiToWide(kOpenFilter);
        request.filterRow = type == 10 ? 3 : type == 2 ? 2 : 1;
        request.path = LastFileName;
        const FileDialogResult chosen = Ui().OpenFileDialog(request);
        if (!chosen.accepted || chosen.path.empty()) return result;
        TargetFileName = chosen.path;
        type = chosen.filterRow >= 1 && chosen.filterRow <= 3 ? kOpenRowTypes[chosen.filterRow - 1] : 1;
    }
    // A named file is read by its extension.
    if (LowerExtension(TargetFileName) == ".ged") type = 2;
    else if (LowerExtension(TargetFileName) == ".csv") type = 10;
    else if (mode == 2) type = 1;
    if (!FileExists(TargetFileName)) {
        ShowCouldNotFindFile();
        return result;
    }
    const TPerson* before = FamilyList;
    if (type == 10) {
        // A table replaces the family; it is never added to one.
        result.code = mode == 1 ? 0 : ImportCsvFile(false);
    } else if (type == 2) {
        result.code = ImportGedcomFile(mode == 1 ? GedcomImportAdd : GedcomImportReplace, false);
        if (result.code && mode == 1) SetModified(true);
    } else {
        result.code = LoadFamily(mode == 1 ? LoadAppend : LoadReplaceNamed, false);
    }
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
    if (type == 10) {
        std::string table = CurrentFamilyFileName;
        if (askName || LowerExtension(table) != ".csv") {
            FileDialogRequest request;
            request.filter = AsciiToWide(kTableFilter);
            request.path = table.empty() ? LastFileName : table;
            const FileDialogResult chosen = Ui().SaveFileDialog(request);
            if (!chosen.accepted || chosen.path.empty()) return 0;
            table = chosen.path;
            if (LowerExtension(table) != ".csv") table += ".csv";
        }
        TargetFileName = table;
        return ExportCsvFile(AnyPersonNeedsUnicode());
    }
    // The other formats have no writer here: they are saved as a family file,
    // under a name the user gives unless the family's own file is one.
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
