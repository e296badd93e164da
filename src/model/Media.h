#pragma once
// A person's attached files (pictures, documents): entries of TPerson::Media
// with file name, title, absolute folder and folder relative to the family
// file. Positions are 0-based; empty texts are stored as none. Where a file
// really lies is found at the time of use (GetMediaFullPath).

#include <string>
#include <string_view>
#include <vector>

#include "model/Person.h"

// True when the name's extension, in any case, is .bmp, .gif, .jpg, .jpeg,
// .png, .tif or .tiff.
bool IsImageFileExt(std::string_view fileName);

void ClearMediaList(TPerson* person);
// Puts a new entry at the head of the list (nothing for an empty file name).
void PrependMediaEntry(TPerson* person, std::string_view folder, std::string_view relativeFolder,
                       std::string_view fileName, std::string_view title);
// False for an empty file name. An entry with the same file name and folder
// (both without regard to ASCII case) only takes a non-empty title (false);
// otherwise a new entry is appended (true).
bool AddMediaEntryIfNew(TPerson* person, std::string_view folder, std::string_view relativeFolder,
                        std::string_view fileName, std::string_view title);
// Replaces the four texts of an existing entry (an empty text clears the
// field), else AddMediaEntryIfNew. True when something changed.
bool SetMediaEntry(TPerson* person, int position, std::string_view folder, std::string_view relativeFolder,
                   std::string_view fileName, std::string_view title);
// File name and folder (with its trailing separator) from a full path; the
// relative folder is cleared. Past the end one new entry is appended.
bool SetMediaFile(TPerson* person, int position, const std::string& fullPath);
// Past the end one new entry is appended and takes the title.
bool SetMediaTitle(TPerson* person, int position, std::string_view title);

int GetMediaCount(const TPerson* person);
int CountPictures(const TPerson* person);
// Position of the n-th (from 0) picture entry; -1 when there are fewer.
int IndexOfNthPicture(const TPerson* person, int n);
// "" when the entry does not exist.
std::string GetMediaFileName(const TPerson* person, int position);
std::string GetMediaTitle(const TPerson* person, int position);
std::string GetMediaFolder(const TPerson* person, int position);
// Where the file is found now (LocateMediaFile); "" when the entry does not exist.
std::string GetMediaFullPath(const TPerson* person, int position);
// Appends every entry's folder and relative folder ("" for none) to the two
// lists, in list order, so that the lists stay parallel to the entries.
void CollectMediaFolders(const TPerson* person, std::vector<std::string>& folders,
                         std::vector<std::string>& relativeFolders);
