#pragma once
// Text reports that the program writes on request (the import report, the
// plausibility report): their bytes and their one way onto the disk.

#include <string>

#include "platform/WideString.h"

// The text in the system ANSI code page; in UTF-8 with a byte-order mark
// when some character does not fit that code page.
std::string TextReportBytes(WideStringView text);

enum ReportFileResult : int {
    ReportFileWritten = 0,
    ReportFileCreateError = -1, // the file cannot be created
    ReportFileWriteError = -2,  // writing or replacing it failed
};
// Writes the bytes through a temporary file that replaces the target only
// when everything was written; diskFull tells why a write failed.
int WriteReportFile(const std::string& path, const std::string& bytes, bool* diskFull = nullptr);
// The message of a failed write: "CouldNotOpenFile", or "ProblemWhileSaving"
// with "DriveIsFull" after a blank line when the disk is full.
WideString ReportFileFailureText(const std::string& path, int result, bool diskFull);
// Writes the bytes; on failure shows that message (exclamation, OK) and returns false.
bool SaveReportFile(const std::string& path, const std::string& bytes);
// The save dialog of a report, proposing proposedName in the report folder
// (FolderSettings[2]): the chosen path, ".txt" added to a name without
// extension (the dialog's default extension); "" when cancelled.
std::string AskReportFilePath(WideStringView title, WideStringView filter, const std::string& proposedName);
