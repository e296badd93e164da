#pragma once
// The standard warnings: an exclamation box with one OK button.

#include <string>

// Path of the file being opened or saved (shared by the file commands).
extern std::string TargetFileName;

void ShowCouldNotOpenFile();
void ShowCouldNotFindFile();
void ShowNoFamilyAvailable();
void ShowPersonDoesNotExist();
void ShowPrinterNotReady();
// Adds "DriveIsFull" when the file's local drive has no space left.
void ShowProblemWhileSaving();
// "ProblemWhileSaving" for a file the program keeps for itself (settings,
// scenarios, registers), named by its file-system path.
void ShowProblemWhileSavingFile(const std::string& path);

// True when path is absolute (not a network share written "//server/...")
// and its file system has no space left.
bool DriveOfPathIsFull(const std::string& path);
