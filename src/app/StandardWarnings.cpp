/*
 * Builds each standard warning from a language text, filled where needed with the target file's
 * name decoded from stored text, and shows it in an exclamation box with an OK button; the save
 * warning also checks the target's free space.
 */
#include "app/StandardWarnings.h"

#include <filesystem>
#include <system_error>

#include "app/Language.h"
#include "platform/StoredText.h"
#include "platform/MessageBox.h"

std::string TargetFileName;

namespace {

WideString TargetNameText() { return DecodeStoredText(TargetFileName); }

void ShowWarning(const WideString& text) { ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

// Either separator counts, so "\\server" and "//server" are both shares, while a single leading
// slash is not.
bool IsNetworkShare(const std::string& path) {
    return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
}

} // namespace

bool DriveOfPathIsFull(const std::string& path) {
    if (IsNetworkShare(path)) return false;
    // An absolute path stands for a path with a drive letter; a relative one names no drive.
    if (path.empty() || path[0] != '/') return false;
    std::filesystem::path p(path);
    std::error_code ec;
    // space() needs a path that exists, so the loop climbs to the nearest existing ancestor; the
    // root is its own parent, which stops the loop.
    while (!p.empty() && !std::filesystem::exists(p, ec)) {
        if (p == p.parent_path()) break;
        p = p.parent_path();
    }
    const std::filesystem::space_info info = std::filesystem::space(p, ec);
    // An error from either query counts as not full, so no "DriveIsFull" line is added.
    return !ec && info.available == 0;
}

void ShowCouldNotOpenFile() { ShowWarning(FormatLangTextS("CouldNotOpenFile", TargetNameText())); }
void ShowCouldNotFindFile() { ShowWarning(FormatLangTextS("CouldNotFindFile", TargetNameText())); }
void ShowNoFamilyAvailable() { ShowWarning(GetLangText("NoFamilyAvailable")); }
void ShowPersonDoesNotExist() { ShowWarning(GetLangText("PersonDoesNotExist")); }
void ShowPrinterNotReady() { ShowWarning(GetLangText("PrinterNotReady")); }

void ShowProblemWhileSaving() {
    WideString text = FormatLangTextS("ProblemWhileSaving", TargetNameText());
    if (DriveOfPathIsFull(TargetFileName)) text += u"\n\n" + GetLangText("DriveIsFull");
    ShowWarning(text);
}

void ShowProblemWhileSavingFile(const std::string& path) {
    ShowWarning(FormatLangTextS("ProblemWhileSaving", Utf8ToWide(path)));
}
