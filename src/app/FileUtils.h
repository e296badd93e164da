#pragma once
// Shared file and path operations: finding a moved picture or attached file,
// taking paths and URLs apart, listing files by mask, comparing files.
// Stored paths may come from Windows ("C:\Bilder\x.jpg"): they are taken apart
// by the rule of platform/PathParts.h, and files are looked up without regard to case.

#include <string>
#include <vector>

#include "platform/PathParts.h"

// The user's pictures and documents folders, taken once at start by InitCommonFolders.
extern std::string UserPicturesFolder;
extern std::string UserDocumentsFolder;
void InitCommonFolders();

// The full path where a media file (name without folder, the folder where it lay when
// it was attached, the folder relative to the family file) is found now; empty when not found.
std::string LocateMediaFile(const std::string& fileName, const std::string& folder, const std::string& relativeFolder);

bool IsFileAvailable(const std::string& path);

// The first file (in case-insensitive name order) matching a name or wildcard pattern,
// in the pattern's folder or else the program folder; the pattern itself when none matches.
std::string FindFirstMatchingFile(const std::string& pattern);

// Replaces the list with the names (without folder) of the entries matching the mask,
// which may carry a folder part, sorted without regard to case; returns their count.
int ListFiles(std::vector<std::string>& list, const std::string& mask);

// Both files readable and byte for byte the same.
bool SameFileContent(const std::string& path1, const std::string& path2);
bool SameFileContentA(const std::string& path1, const std::string& path2);

// Whether the file can be opened for appending (a missing file is created).
bool CanAppendToFile(const std::string& path);

