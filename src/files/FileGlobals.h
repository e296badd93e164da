#pragma once
// State shared by the file commands and the main window: the path of the
// open family's file, the family's originator, and the two places where file
// operations reach into the window (wait cursor, the main window's own
// progress bar), both through the installed UI services. The path of the file being opened or saved is TargetFileName
// (app/StandardWarnings.h), the last file opened or saved LastFileName
// (app/Settings.h).

#include <string>

// Path of the open family's file; empty for a new family.
extern std::string CurrentFamilyFileName;
// The family's originator: name line, then address lines, separated by line
// feeds. Empty or a single line feed counts as none.
extern std::string OriginatorText;

// Wait cursor on (true) and off (false).
void ShowFileWaitCursor(bool busy);

// The main window's progress bar, which quiet saves use instead of the progress window.
void MainProgressBarSetMaximum(int maximum);
void MainProgressBarSetPosition(int position);
void MainProgressBarSetVisible(bool visible);

// Lets pending window events run (through the progress window's seam).
void ProcessPendingFileEvents();
