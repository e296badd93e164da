#pragma once
// Search-word files (".sb"): one word per line in the stored encoding, lines
// ending in CR LF, one empty line after the last word. Reading takes CR LF,
// LF and CR alike and skips empty lines; a line longer than 998 bytes is
// taken as several words of at most 998 bytes, cut between characters.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileGlobals.h"

// The search-word file last loaded or saved; empty at start.
extern std::string SearchWordFileName;

// File dialog kinds of the two commands.
inline constexpr int FileDialogLoadSearchWords = OpenSearchWordsDialog;
inline constexpr int FileDialogSaveSearchWords = SaveSearchWordsDialog;

// Shows the file dialog of that kind in folder with the preset file name;
// false when cancelled, else the chosen path.
using ChooseSearchWordFile =
    std::function<bool(int kind, const std::string& folder, const std::string& fileName, std::string& chosen)>;

// The open or save dialog of the installed UI services on ".sb" files.
bool ChooseSearchWordFileByDialog(int kind, const std::string& folder, const std::string& fileName,
                                  std::string& chosen);

// The words of a file's bytes, in file order (repeats kept).
std::vector<std::string> ParseSearchWordFile(std::string_view bytes);
// The file's bytes for the words (null or empty words are left out).
std::string FormatSearchWordFile(const std::vector<std::string_view>& words);

// Lets the user choose a word file and replaces the word list by its words.
// A missing or unreadable file ("CouldNotFindFile", "CouldNotOpenFile")
// leaves the list as it was. Returns the number of words read, -1 when
// nothing was loaded.
int LoadSearchWords(const ChooseSearchWordFile& choose = ChooseSearchWordFileByDialog);
// Lets the user choose a file (asking before one is overwritten) and writes
// the word list into it through a temporary file. An empty list is refused
// ("NoSearchWords"); on failure the old file and SearchWordFileName stay.
// True when the file was written.
bool SaveSearchWords(const ChooseSearchWordFile& choose = ChooseSearchWordFileByDialog);
