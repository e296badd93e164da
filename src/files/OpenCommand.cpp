/*
 * Opens a family file, or adds one to the family already loaded. OpenFamilyEx takes the target
 * from TargetFileName on a named replace, or else from a file dialog, and checks that the file
 * exists. It then runs the entries of the Readers table in order until one returns a nonzero code.
 * Normally only the reader of CurrentFileType runs. With tryAll (OpenFileType 2, a ".BAK" name or
 * type 99) each reader is tried quietly in turn. A FamilyWatch built before the readers tells the
 * caller, through familyUntouched, whether the loaded family survived the attempt.
 */
#include <filesystem>
#include <string>

#include "app/DataFolders.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FamilyFile.h"
#include "files/CsvTable.h"
#include "files/FamilyStore.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/ChangeState.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "platform/Folders.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"

namespace {

std::string LowerExtension(const std::string& path) {
    // Only ASCII A-Z is lowered, so ".GED" and ".ged" compare equal while other bytes pass
    // unchanged.
    std::string ext = FileExtension(path);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

bool EndsWithBak(const std::string& path) {
    // The size guard keeps size() - 4 from wrapping around on names shorter than four characters.
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return end == ".BAK";
}

int CountFamily() {
    int n = 0;
    // Walks the whole person list through Next, so the cost grows with the family size.
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) ++n;
    return n;
}

// Tells whether anything of the family went while a reader ran.
class FamilyWatch {
public:
    // The count, file name and modified flag are snapshots. The holder callbacks set cleared_ on
    // any clear or removal, which catches a change the count alone misses, such as one person
    // removed and another added.
    FamilyWatch() : persons_(CountFamily()), fileName_(CurrentFamilyFileName), modified_(ModifiedFlag) {
        PersonHolder holder;
        holder.onFamilyCleared = [this] { cleared_ = true; };
        holder.onPersonGone = [this](TPerson*, TPerson*) { cleared_ = true; };
        id_ = AddPersonHolder(std::move(holder));
    }
    // Unregistering stops the callbacks from reaching a destroyed watch; copying is deleted
    // because the callbacks capture this.
    ~FamilyWatch() { RemovePersonHolder(id_); }
    FamilyWatch(const FamilyWatch&) = delete;
    FamilyWatch& operator=(const FamilyWatch&) = delete;

    bool Untouched() const {
        return !cleared_ && persons_ == CountFamily() && fileName_ == CurrentFamilyFileName &&
               modified_ == ModifiedFlag;
    }

private:
    int id_ = 0;
    bool cleared_ = false;
    int persons_;
    std::string fileName_;
    int modified_;
};

// One reader of the open command: the type it reads and the step that runs it.
// told: the step has shown why it read nothing.
struct OpenReader {
    int type;
    int (*read)(int mode, bool quiet, bool& told);
};

int ReadFamilyFileStep(int mode, bool quiet, bool&) {
    // Tried with the others, a file that is plainly no family file is left to
    // them before anything of the family is cleared.
    if (quiet && FamilyFileVersionOf(TargetFileName) < 0) return 0;
    CreatingProgramText.clear();
    ImportSourceId.clear();
    ImportSourceProgram.clear();
    if (mode != OpenAppend) ImportPlaceForm.clear();
    const int result = LoadFamily(mode, quiet);
    // An appended family no longer matches any file on disk, so a successful append marks it
    // modified.
    if (result != 0 && mode == OpenAppend) SetModified(true);
    return result;
}

int ReadGedcomStep(int mode, bool quiet, bool& told) {
    const int result = ImportGedcomFile(mode, quiet, &told);
    if (result != 0 && mode == OpenAppend) SetModified(true);
    return result;
}

bool IsTableFile(const std::string& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes) && ReadCsvTable(bytes).code == CsvOk;
}

int ReadTableStep(int mode, bool quiet, bool& told) {
    // A table always becomes a family of its own: it cannot join one.
    if (mode == OpenAppend && FamilyList) {
        if (!IsTableFile(TargetFileName)) return 0;
        ShowMessageBox(GetLangText("TableCannotBeAdded"), MB_OK | MB_ICONEXCLAMATION);
        told = true;
        return 0;
    }
    const int result = ImportCsvFile(quiet, &told);
    // A freshly imported table starts unmodified and with no deleted persons counted.
    if (result != 0) {
        ClearModified();
        DeletedPersonCount = 0;
    }
    return result;
}

// The order matters: the first reader with a nonzero result ends the search, and the family file
// reader runs first. The type numbers are those FileTypeOfExtension returns.
const OpenReader Readers[] = {
    {1, ReadFamilyFileStep},
    {2, ReadGedcomStep},
    {10, ReadTableStep},
};

void EnterProgramFolder() {
    std::error_code ec;
    // Any failure is swallowed by the error_code overload; the open continues in the old folder.
    std::filesystem::current_path(ProgramFolder(), ec);
}

} // namespace

int FileTypeOfExtension(const std::string& path) {
    const std::string ext = LowerExtension(path);
    // Returns 0 for an unknown or missing extension.
    if (ext == ".ahn") return 1;
    if (ext == ".ged") return 2;
    if (ext == ".csv") return 10;
    return 0;
}

OpenFamilyResult OpenFamilyEx(int mode) {
    OpenFamilyResult out;
    bool tryAll = OpenFileType == 2;
    if (mode == OpenNamedReplace) {
        if (IsPortableMode()) EnterProgramFolder();
        const int type = FileTypeOfExtension(TargetFileName);
        // An unknown extension falls back to type 2.
        CurrentFileType = type == 0 ? 2 : type;
    } else {
        TargetFileName.clear();
        const int kind = mode == OpenAppend && FamilyList ? AddFamilyDialog : OpenFamilyDialog;
        // A cancelled dialog (0) returns with code 0 and shows nothing.
        if (ShowFileDialog(kind, FolderSettings[0]) == 0) return out;
    }
    if (!FileExists(TargetFileName)) {
        ShowCouldNotFindFile();
        LastFileName.clear();
        return out;
    }
    // A numbered backup may hold any format, whatever its name.
    if (!tryAll && (EndsWithBak(TargetFileName) || CurrentFileType == 99)) tryAll = true;

    // The report always describes the last GEDCOM import.
    ClearImportReport();
    // Built before any reader runs, so whatever a reader clears or removes is seen.
    const FamilyWatch watch;
    bool ran = false;
    bool told = false;
    for (const OpenReader& reader : Readers) {
        // The first reader that reads the file ends the search.
        if (out.code != 0) break;
        if (reader.type != CurrentFileType && !tryAll) continue;
        ran = true;
        // tryAll doubles as quiet, since a failed attempt is expected when several readers are
        // tried.
        out.code = reader.read(mode, tryAll, told);
    }
    out.familyUntouched = watch.Untouched();

    if (out.code != 0) {
        // The argument is true except when appending.
        RebuildLookupLists(mode != OpenAppend);
        if (OriginatorText == "\n") OriginatorText.clear();
        return out;
    }
    // Shown when every reader failed under tryAll, or when no reader matched the type, unless a
    // reader already explained itself.
    if ((tryAll || !ran) && !told) ShowMessageBox(GetLangText("NoKnownFileFormat"), MB_OK);
    return out;
}

int OpenFamily(int mode) { return OpenFamilyEx(mode).code; }
