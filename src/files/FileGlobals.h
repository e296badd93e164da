#pragma once
// State shared by the file commands and the main window: the path of the
// open family's file, the family's originator, and the two places where file
// operations reach into the window (wait cursor, the main window's own
// progress bar), both through the installed UI services. The path of the file being opened or saved is TargetFileName
// (app/StandardWarnings.h), the last file opened or saved LastFileName
// (app/Settings.h).

#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

// Path of the open family's file; empty for a new family.
extern std::string CurrentFamilyFileName;
// The family's originator: name line, then address lines, separated by line
// feeds. Empty or a single line feed counts as none.
extern std::string OriginatorText;
// The originator text from its first line that holds more than blanks on: that
// line names the originator, the lines after it are the address. Empty for a
// text of empty lines (an empty name and address), which names no one: a GEDCOM
// save asks for an originator, the import reports none, and the submitter
// record is written without an empty name.
std::string_view OriginatorFromName(std::string_view text);
inline bool NamesOriginator(std::string_view text) { return !OriginatorFromName(text).empty(); }

// Wait cursor on (true) and off (false).
void ShowFileWaitCursor(bool busy);

// The main window's progress bar, which quiet saves use instead of the progress window.
void MainProgressBarSetMaximum(int maximum);
void MainProgressBarSetPosition(int position);
void MainProgressBarSetVisible(bool visible);

// Lets pending window events run (through the progress window's seam).
void ProcessPendingFileEvents();

// ---- File type codes and the typed file dialogs ----------------------------------
//
// A file type code carries the user's choice of format from a dialog row or a
// menu item to the open and save commands: 1 family file, 2 GEDCOM (UTF-8),
// 102 GEDCOM (ANSI), 202 GEDCOM (UTF-8, from save as), 3 WinHelp project,
// 4 HTML page, 6 HTML web site, 7 its variant, 8 GedML, 9 GEDCOM XML 6.0,
// 10 table (UTF-16 when needed, else ANSI), 110 table in ANSI, 210 table in
// UTF-16, 99 a numbered backup. The report, word-list and picture dialogs
// number their own rows.

// The type of the next open or save.
extern int CurrentFileType;
// The type pre-selected in open dialogs; 1 while one is shown, 2 lets the
// open command try every reader.
extern int OpenFileType;
// The type pre-selected in save dialogs; always a plain code (2, 10).
extern int SaveFileType;

// The eight dialogs.
enum FileDialogKind : int {
    OpenFamilyDialog = 0,
    AddFamilyDialog = 1,
    SaveFamilyDialog = 2,
    OpenSearchWordsDialog = 3,
    SaveSearchWordsDialog = 4,
    OutputFileDialog = 5,
    SaveOutputDialog = 6,
    SaveGraphicsDialog = 7,
};

// One filter row: the language key of its "Description|*.ext" text, its type
// and its extension (with the dot).
struct FileDialogRow {
    const char* key;
    int type;
    const char* extension;
};

// The rows of a kind in order (none outside 0-7); kind 2 ends with the rows
// the family book adds (FileCommandHooks.h).
std::vector<FileDialogRow> FileDialogRows(int kind);
// The language key of the kind's title; empty outside 0-7.
const char* FileDialogTitleKey(int kind);
bool IsOpenDialogKind(int kind);
// "Text|patterns|" for every row; a row whose text is missing or has no "|"
// reads "unknown filetype (*.ext)|*.ext"; kind 0's first row also lists "*.*".
WideString FileDialogFilter(int kind);
// The 1-based position of the last row of the type; 1 when no row has it.
int FileDialogRowOfType(const std::vector<FileDialogRow>& rows, int type);
// path with the extension of its file part replaced by extension (appended
// when it has none; removed for an empty extension).
std::string ReplaceFileExtension(const std::string& path, std::string_view extension);

// Shows the dialog of the kind with the row of OpenFileType (open kinds) or
// SaveFileType (save kinds) pre-selected, starting in folder; a save dialog
// suggests fileName (LastFileName when empty) with that row's extension. 1
// when the user chose a file: TargetFileName, CurrentFileType and
// OpenFileType or SaveFileType then tell which; 0 when cancelled.
int ShowFileDialogEx(int kind, const std::string& folder, const std::string& fileName);
// The same with LastFileName as the suggested name.
int ShowFileDialog(int kind, const std::string& folder);
