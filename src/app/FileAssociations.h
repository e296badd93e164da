#pragma once
// The program's two file types on the desktop, the default program of a file,
// the folder dialog and opening a file just written in its program. Nothing
// is registered in portable mode.

#include <string>

#include "platform/WideString.h"

// Registers the extension as a file type opened by command (see
// platform/Shell.h for what is written where). Nothing in portable mode.
// False when a file could not be written (the program runs on without).
bool RegisterFileType(const std::string& extension, const std::string& typeName, const WideString& description,
                      const std::string& icon, const std::string& command);
// Undoes what RegisterFileType wrote for the type; others' entries stay.
bool UnregisterFileType(const std::string& extension, const std::string& typeName);
// The desktop entry of the extension's default program; empty when there is none.
std::string GetAssociatedProgram(const std::string& extension);
bool HasAssociatedProgram(const std::string& extension);

// ".ahn" as "ahnendatei" ("Wurzelhain-Familie") and ".ged" as "gedcomfile"
// ("GEDCOM-Datei"), both opened by this program.
bool LinkFamilyFileType();
bool LinkGedcomFileType();
bool UnlinkFamilyFileType();
bool UnlinkGedcomFileType();

// At start: each type whose setting ("AhnLink", "GedLink") is 1 and which has
// no program yet, or is 2, is registered.
void RegisterFileTypesAtStart();

// The chosen folder, empty when cancelled; the dialog starts in the initial
// folder only when that exists.
std::string BrowseForFolder(const WideString& title, const std::string& initialFolder);

// After a file was written: when a program opens files of its type, asks
// "OpenOutputFileNow" and on Yes opens it; a failure shows "ErrorWhileOpening".
void OfferToOpenFile(const std::string& path);

// A mail with the file attached in the desktop's mail program; an address in
// the browser. False when nothing could be started.
bool MailFile(const std::string& path);
// The file joins the desktop's recently used files, opened by this program.
bool AddRecentDocument(const std::string& path);
void OpenAddressInBrowser(const std::string& url);
