/*
 * Runs the report save dialog until the user picks a file or cancels. The chosen format row is
 * copied back into OutputFormat, and the user is asked before an existing file is overwritten.
 */
#include "reports/ReportFile.h"

#include "app/FileQuestions.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FileGlobals.h"
#include "platform/MessageBox.h"
#include "platform/PathParts.h"
#include "reports/ReportGlobals.h"

bool ChooseFileToWrite(int kind, const std::string& fileName) {
    for (;;) {
        // The dialog pre-selects the current format's row (the first when it has none).
        SaveFileType = OutputFormat;
        TargetFileName.clear();
        if (ShowFileDialogEx(kind, FolderSettings[2], fileName) == 0) return false;
        OutputFormat = SaveFileType;
        // A declined overwrite opens the dialog again instead of cancelling.
        if (MayOverwriteFile(TargetFileName)) return true;
    }
}

bool ChooseReportFile() { return ChooseFileToWrite(SaveOutputDialog, LastFileName); }
