/*
 * Saves the family in the format of CurrentFileType, passing the name and type through globals
 * (TargetFileName, CurrentFileType, SaveFileType). SaveByFileType derives the type from the
 * current file's extension and decides whether to ask for a name. It offers GEDCOM instead of
 * overwriting a CSV, gathers family book options, runs the name dialog and the picture-copy offer.
 * WriteByFileType then sends family books to the hooks, requires an originator for GEDCOM, and
 * picks a writer from the Writers table. It runs that writer inside a BackupRotation, which is
 * committed only when the write returns nonzero.
 */
#include <filesystem>
#include <string>

#include "app/DataFolders.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/CsvTable.h"
#include "files/FamilyStore.h"
#include "files/FileCommandHooks.h"
#include "files/GedcomExport.h"
#include "files/GedcomLines.h"
#include "files/GedcomReferenceMap.h"
#include "files/FileCommands.h"
#include "files/FileGlobals.h"
#include "model/ChangeState.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/StoredText.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/Product.h"

namespace {

// These sets decide the originator check and which unlisted types are refused rather than written
// as a family file.
bool IsGedcomType(int type) { return type == 2 || type == 8 || type == 9 || type == 102 || type == 202; }
bool IsFamilyBookType(int type) { return type == 3 || type == 4 || type == 6 || type == 7; }
bool IsTableType(int type) { return type == 10 || type == 110 || type == 210; }

bool HasNoOriginator() { return !NamesOriginator(OriginatorText); }

int AskExisting(const std::string& path) {
    return ShowMessageBox(FormatLangTextS("ThisFileAlreadyExists", DecodeStoredText(path)),
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

// One writer of the save command.
struct SaveWriter {
    int type;
    int (*write)(bool askName);
};

// askName is ignored: the family file is always written to TargetFileName.
int WriteFamilyFileStep(bool) { return StoreFamilyFile(TargetFileName, true); }

int WriteGedcomStep(bool askName) { return ExportGedcomFile(0, askName, true); }
int WriteAnsiGedcomStep(bool askName) { return ExportGedcomFile(0, askName, false); }
int WriteGedMlStep(bool askName) { return ExportGedcomFile(1, askName, true); }
int WriteGedcom60Step(bool askName) { return ExportGedcomFile(2, askName, true); }
// Writes Unicode only when the family holds text that needs it.
int WriteTableStep(bool) { return ExportCsvFile(CsvTableNeedsUnicode(FamilyList)); }
int WriteAnsiTableStep(bool) { return ExportCsvFile(false); }
int WriteWideTableStep(bool) { return ExportCsvFile(true); }

// Types 2 and 202 share one writer; WriterOf returns the first entry whose type matches.
const SaveWriter Writers[] = {
    {1, WriteFamilyFileStep},
    {2, WriteGedcomStep},
    {202, WriteGedcomStep},
    {102, WriteAnsiGedcomStep},
    {8, WriteGedMlStep},
    {9, WriteGedcom60Step},
    {10, WriteTableStep},
    {110, WriteAnsiTableStep},
    {210, WriteWideTableStep},
};

const SaveWriter* WriterOf(int type) {
    for (const SaveWriter& w : Writers)
        if (w.type == type) return &w;
    return nullptr;
}

// GEDCOM needs an originator: the properties dialog until one is entered.
bool EnsureOriginator() {
    // Loops until an originator is named; if the properties dialog reports failure, the save stops
    // with "FileNotSaved".
    while (HasNoOriginator()) {
        ShowMessageBox(GetLangText("NameOfOriginatorNeeded"), MB_OK | MB_ICONEXCLAMATION);
        if (!FileHooks().FileProperties()) {
            ShowMessageBox(GetLangText("FileNotSaved"), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

// The save dialog until the user cancels, names a new file or agrees to replace one.
bool AskForName(const std::string& folder) {
    for (;;) {
        if (ShowFileDialog(SaveFamilyDialog, folder) == 0) return false;
        // A refused overwrite reopens the dialog instead of cancelling the save.
        if (!FileExists(TargetFileName) || AskExisting(TargetFileName) == IDYES) return true;
    }
}

// A GEDCOM file whose header names another sending program (or none): the
// first save over it keeps it as a backup even when nothing was changed,
// since the export never gives its bytes back.
bool WrittenByAnotherProgram(const std::string& path) {
    // A missing file, an unreadable one, or one whose first line is not a level-0 HEAD counts as
    // not foreign. A header that ends without a level-1 SOUR counts as foreign. The scan stops at
    // the next level-0 line.
    if (!FileExists(path)) return false;
    GedcomLineReader r;
    if (!r.OpenFile(path)) return false;
    r.DetectGedcomEncoding();
    if (!r.ReadGedcomLine() || r.Level != 0 || r.Tag.substr(0, 4) != "HEAD") return false;
    while (r.ReadGedcomLine() && r.Level > 0)
        if (r.Level == 1 && r.Tag == "SOUR") return !EqualsNoCase(r.Value, ProductName);
    return true;
}

void OfferPictureCopy(const std::string& oldFile) {
    if (!AnyPersonHasMedia(FamilyList)) return;
    // Offered only when some person has media and exactly one of the old and new files lies on a
    // removable drive. Only the family file and GEDCOM types copy pictures.
    if (IsRemovableDrive(oldFile) == IsRemovableDrive(TargetFileName)) return;
    if (ShowMessageBox(GetLangText("ShouldCopyPictures"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (CurrentFileType == 1 || IsGedcomType(CurrentFileType))
        CopyPicturesToFolder(FolderPart(TargetFileName), CurrentFileType == 1);
}

} // namespace

int SaveFamily(int askName) { return SaveFamilyEx(askName); }

int SaveFamilyEx(int askName) { return SaveByFileType(askName); }

int SaveByFileType(int askName) {
    bool ask = askName != 0;
    if (!ask) {
        const int type = FileTypeOfExtension(CurrentFamilyFileName);
        // A name of another type (a backup, an XML export) would be
        // overwritten in a format it never had: ask for a name instead.
        if (type == 0 && !CurrentFamilyFileName.empty()) ask = true;
        // Example: "" gives 2, "a.GED" gives 2, and "a.bak" gives 1 with ask forced, so the user
        // must confirm a new name.
        CurrentFileType = type != 0 ? type : CurrentFamilyFileName.empty() ? 2 : 1;
        SaveFileType = CurrentFileType;
        if (IsPortableMode()) {
            std::error_code ec;
            std::filesystem::current_path(ProgramFolder(), ec);
        }
    }
    TargetFileName = CurrentFamilyFileName;
    const std::string folder = CurrentFamilyFileName.empty() ? FolderSettings[0] : FolderPart(CurrentFamilyFileName);

    // Saving a table over an existing CSV with SaveFileType 10 asks to switch to GEDCOM; "No"
    // cancels the whole save. If that ".ged" exists and its overwrite is refused, the save falls
    // back to the name dialog.
    if (!ask && IsTableType(CurrentFileType) && FileExists(TargetFileName) && SaveFileType == 10) {
        const WideString text = GetLangText("SaveCsvCouldCauseDataLost") + u"\n\n" + GetLangText("SaveAsGedcomFile");
        if (ShowMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return 0;
        TargetFileName = ReplaceFileExtension(TargetFileName, ".ged");
        CurrentFileType = 2;
        if (FileExists(TargetFileName) && AskExisting(TargetFileName) != IDYES) {
            SaveFileType = 1;
            ask = true;
        }
    }

    if (CurrentFileType == 3 || CurrentFileType == 4 || CurrentFileType == 6 || CurrentFileType == 7) {
        // A refused options dialog ends the save with 0 before any name is asked for.
        if (!FileHooks().FamilyBookOptions(CurrentFileType)) return 0;
    }

    if (ask || CurrentFamilyFileName.empty()) {
        if (!AskForName(folder)) return 0;
        // Receives the old name, because the dialog has already put the new one into
        // TargetFileName.
        OfferPictureCopy(CurrentFamilyFileName);
    }
    return WriteByFileType(ask || CurrentFamilyFileName.empty(), true);
}

int WriteByFileType(bool askName, bool backupsWanted) {
    const int type = CurrentFileType;
    // Family books skip the writer table and backup rotation entirely.
    if (IsFamilyBookType(type)) return FileHooks().ExportFamilyBook(type);
    if (IsGedcomType(type) && !EnsureOriginator()) return 0;
    const SaveWriter* writer = WriterOf(type);
    if (!writer) {
        // Formats of the exchange types have writers of their own; anything
        // else is the family file.
        if (IsGedcomType(type) || IsTableType(type)) {
            ShowMessageBox(GetLangText("FileNotSaved"), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        writer = WriterOf(1);
    }
    // A foreign GEDCOM is backed up even unchanged, because the export never reproduces its bytes.
    const bool theirs = backupsWanted && IsGedcomType(type) && WrittenByAnotherProgram(TargetFileName);
    // An empty path disables the rotation when no backups are wanted.
    BackupRotation rotation(backupsWanted ? TargetFileName : std::string(), theirs);
    const int result = writer->write(askName);
    if (result != 0) rotation.Commit();
    return result;
}
