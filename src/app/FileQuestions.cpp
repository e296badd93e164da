/*
 * Asks before a file is written: whether an existing file may be overwritten, and which file a PDF
 * print goes to, repeating the save dialog until the user accepts a name.
 */
#include "app/FileQuestions.h"

#include "app/Language.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "platform/UiServices.h"

bool MayOverwriteFile(const std::string& path, WideStringView shownPath) {
    if (!FileExists(path)) return true;
    const WideString shown = shownPath.empty() ? Utf8ToWide(path) : WideString(shownPath);
    return ShowMessageBox(FormatLangTextS("OverwriteFile", shown), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDYES;
}

std::string ChoosePdfPrintFile(const std::string& proposed) {
    FileDialogRequest request;
    request.title = GetLangText("PdfPrintFileTitle");
    request.filter = GetLangText("PdfPrintFileFilter");
    request.path = proposed;
    for (;;) {
        const FileDialogResult chosen = Ui().SaveFileDialog(request);
        if (!chosen.accepted || chosen.path.empty()) return {};
        std::string path = chosen.path;
        if (FileExtension(path).empty()) path += ".pdf";
        if (MayOverwriteFile(path)) return path;
        // On No the dialog opens again on the name just refused, with its added extension.
        request.path = path;
    }
}
