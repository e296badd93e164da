/*
 * Registers and removes the program's two file types with the desktop, asks which program opens a
 * file type, and opens, mails or adds to the recent documents a file just written. Registration
 * builds a DesktopFileType record in MakeType and hands it to the platform's desktop calls; in
 * portable mode those calls are skipped and success is reported. Queries go by MIME type: the
 * desktop's type for the extension, else the name our own registration gives it.
 * RegisterFileTypesAtStart ties the two types to their settings, and Link takes each type's
 * description from the current language.
 */
#include "app/FileAssociations.h"

#include "app/DataFolders.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Product.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"

namespace {

constexpr const char* kFamilyExtension = ".ahn";
constexpr const char* kFamilyType = "ahnendatei";
constexpr const char* kGedcomExtension = ".ged";
constexpr const char* kGedcomType = "gedcomfile";

// Fills a desktop record; every type gets the same entry name, the product name plus ".desktop",
// so both types point at one desktop entry.
DesktopFileType MakeType(const std::string& extension, const std::string& typeName, const WideString& description,
                         const std::string& icon, const std::string& command) {
    DesktopFileType type;
    type.extension = extension;
    type.typeName = typeName;
    type.description = WideToUtf8(description);
    type.icon = icon;
    type.programPath = command;
    type.entryName = std::string(ProductName) + ".desktop";
    type.appName = ProductDisplayName;
    return type;
}

bool Link(const char* extension, const char* typeName, const char* descriptionKey) {
    return RegisterFileType(extension, typeName, GetLangText(descriptionKey), ProductName, ProgramFilePath());
}

// A link value of 0 or less leaves the type alone, 1 registers only when no program opens the
// extension yet, and 2 registers without asking the desktop first.
void RegisterWhenAsked(int link, const char* extension, const char* typeName, const char* descriptionKey) {
    if (link <= 0) return;
    if (link == 2 || !HasAssociatedProgram(extension)) Link(extension, typeName, descriptionKey);
}

} // namespace

bool RegisterFileType(const std::string& extension, const std::string& typeName, const WideString& description,
                      const std::string& icon, const std::string& command) {
    // Portable mode reports success without writing anything, so callers treat it like a finished
    // registration.
    if (IsPortableMode()) return true;
    if (NormalizeExtension(extension) == "." || command.empty()) return false;
    return RegisterDesktopFileType(MakeType(extension, typeName, description, icon, command));
}

bool UnregisterFileType(const std::string& extension, const std::string& typeName) {
    if (IsPortableMode()) return true;
    // Only the extension, the type name and the program path identify what to remove; description
    // and icon stay empty.
    return UnregisterDesktopFileType(MakeType(extension, typeName, WideString(), std::string(), ProgramFilePath()));
}

namespace {

DesktopFileType OwnType(const std::string& extension) {
    const std::string ext = NormalizeExtension(extension);
    // Any other extension gets an empty type name.
    return MakeType(ext, ext == kFamilyExtension ? kFamilyType : ext == kGedcomExtension ? kGedcomType : "",
                    WideString(), std::string(), ProgramFilePath());
}

} // namespace

std::string GetAssociatedProgram(const std::string& extension) {
    // A type the desktop does not know yet is asked for by the name we give it.
    std::string mime = MimeTypeOfExtension(extension);
    if (mime.empty()) mime = OwnMimeTypeName(OwnType(extension));
    return DefaultApplicationOf(mime);
}

bool HasAssociatedProgram(const std::string& extension) {
    // Our own registration answers without starting a program.
    if (DesktopFileTypeRegistered(OwnType(extension))) return true;
    return !GetAssociatedProgram(extension).empty();
}

bool LinkFamilyFileType() { return Link(kFamilyExtension, kFamilyType, LANG_KEY("Wurzelhain-Familie")); }
bool LinkGedcomFileType() { return Link(kGedcomExtension, kGedcomType, LANG_KEY("GEDCOM-Datei")); }
bool UnlinkFamilyFileType() { return UnregisterFileType(kFamilyExtension, kFamilyType); }
bool UnlinkGedcomFileType() { return UnregisterFileType(kGedcomExtension, kGedcomType); }

void RegisterFileTypesAtStart() {
    RegisterWhenAsked(AhnLink, kFamilyExtension, kFamilyType, LANG_KEY("Wurzelhain-Familie"));
    RegisterWhenAsked(GedLink, kGedcomExtension, kGedcomType, LANG_KEY("GEDCOM-Datei"));
}

std::string BrowseForFolder(const WideString& title, const std::string& initialFolder) {
    return Ui().BrowseForFolder(title, !initialFolder.empty() && DirectoryExists(initialFolder) ? initialFolder
                                                                                               : std::string());
}

void OfferToOpenFile(const std::string& path) {
    if (path.empty()) return;
    // No question is asked when no program opens files of this MIME type.
    if (DefaultApplicationOf(MimeTypeOfFile(path)).empty()) return;
    if (ShowMessageBox(GetLangText("OpenOutputFileNow"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    bool opened = false;
    {
        // The wait cursor covers only the open attempts, so it is gone before the error box shows;
        // xdg-open is tried when the UI cannot open the file, and counts as success once its
        // process starts.
        ScopedWaitCursor wait;
        opened = Ui().OpenDocument(path) || RunProgram("xdg-open", {path}, false).started;
    }
    if (!opened) ShowMessageBox(GetLangText("ErrorWhileOpening"), MB_OK | MB_ICONHAND);
}

bool MailFile(const std::string& path) { return RunProgram("xdg-email", {"--attach", path}, false).started; }

bool AddRecentDocument(const std::string& path) {
    if (IsPortableMode()) return true;
    return AddToRecentDocuments(path, ProductName, DesktopExecLine(ProgramFilePath()));
}

void OpenAddressInBrowser(const std::string& url) { Ui().OpenHelp(url); }
