#pragma once
// The main window's commands on the open family, apart from any window: the
// window calls them, tests drive them headless. Questions and messages go
// through the installed UI services.

#include <string>

// True when the open family changed since the safety file was last written
// and this run has a safety file (its name in the per-user folder).
bool SafetyFileDue(const std::string& safetyFileName);
// Writes the open family quietly into the safety file; the family's own file
// name, modified flag and last file stay as they are. The safety file counts
// as written (AutoSavePending cleared) only when the write succeeded.
bool StoreSafetyFile(const std::string& safetyFileName);

// Closes the open family: every person goes (with the hit list and every
// other holder of a person) and the originator is cleared.
void CloseFamily();
