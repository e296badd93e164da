/*
 * Produces the bytes of a text report and puts them on disk. TextReportBytes chooses the encoding,
 * and WriteReportFile writes through an AtomicFileWriter. SaveReportFile turns a failed write into
 * a message via ReportFileFailureText. AskReportFilePath keeps reopening the save dialog until the
 * user accepts an overwritable path or cancels.
 */
#include "files/ReportFiles.h"

#include "app/FileQuestions.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/StoredText.h"
#include "platform/UiServices.h"

std::string TextReportBytes(WideStringView text) {
    bool lossless = true;
    // The conversion clears lossless when some character has no form in that code page.
    std::string ansi = WideToCodePage(text, SystemAnsiCodePage(), &lossless);
    if (lossless) return ansi;
    // A text the system code page lacks would turn into "?": keep it in UTF-8.
    return "\xEF\xBB\xBF" + WideToUtf8(text);
}

int WriteReportFile(const std::string& path, const std::string& bytes, bool* diskFull) {
    // Reset first, so diskFull is also false when the file cannot even be created.
    if (diskFull) *diskFull = false;
    AtomicFileWriter writer(path);
    if (!writer.Open()) return ReportFileCreateError;
    // Because of &&, Commit runs only after a complete write.
    const bool ok = writer.Write(bytes) && writer.Commit();
    if (diskFull) *diskFull = writer.DiskFull();
    return ok ? ReportFileWritten : ReportFileWriteError;
}

WideString ReportFileFailureText(const std::string& path, int result, bool diskFull) {
    const WideString name = DecodeStoredText(path);
    if (result == ReportFileCreateError) return FormatLangTextS("CouldNotOpenFile", name);
    WideString text = FormatLangTextS("ProblemWhileSaving", name);
    if (diskFull) text += u"\n\n" + GetLangText("DriveIsFull");
    return text;
}

bool SaveReportFile(const std::string& path, const std::string& bytes) {
    bool diskFull = false;
    const int result = WriteReportFile(path, bytes, &diskFull);
    if (result == ReportFileWritten) return true;
    ShowMessageBox(ReportFileFailureText(path, result, diskFull), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

std::string AskReportFilePath(WideStringView title, WideStringView filter, const std::string& proposedName) {
    FileDialogRequest request;
    request.title = WideString(title);
    request.filter = WideString(filter);
    request.filterRow = 1;
    std::string folder = FolderSettings[2];
    // Adds a separator so the proposed name lands inside the folder, not appended to its last
    // component.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    request.path = folder + proposedName;
    for (;;) {
        const FileDialogResult chosen = Ui().SaveFileDialog(request);
        if (!chosen.accepted || chosen.path.empty()) return {};
        std::string path = chosen.path;
        if (FileExtension(path).empty()) path += ".txt";
        // A refused overwrite reopens the dialog with the chosen path filled in.
        if (MayOverwriteFile(path)) return path;
        request.path = path;
    }
}
