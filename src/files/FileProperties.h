#pragma once
// The state of the file properties dialog: what belongs to the family and is
// stored with it (the originator, the start-person mode, the date input
// format) and facts about the family's file. Load fills it from the family,
// the dialog edits it, Apply stores it when the user confirms; nothing is
// changed before that.

#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

struct FileProperties {
    // Page "Erstellt durch": the originator's first line and the lines after it.
    WideString name;
    WideString address;
    WideString loadedName;
    WideString loadedAddress;

    // Page "Startperson": items 0-2 set that mode, item 3 changes nothing.
    int startPersonItem = 3;
    WideString naviMode; // "[mode + 1]", for mode 2 with the start person's name

    // Page "Datumsformat": the separator list (".", "/", "-" and the current
    // one when it is none of them) and the four orders of day, month and year.
    std::vector<char> separators;
    int separatorIndex = 0;
    int formatIndex = 0;
    char pendingSeparator = '.';
    std::string pendingFormat;
    WideString example; // today in the pending format
    char loadedSeparator = '.';
    std::string loadedFormat;

    // Page "Allgemein": facts about the family's own file.
    WideString fileName;
    WideString fileType;
    WideString fileDir;
    WideString fileSize;
    WideString creatingProgram;
};

inline constexpr int StartPersonNoChange = 3;

// Fills the state from the family. importSourceProgram: the sending program
// named by the last GEDCOM import's header (shown unless the last family file
// named its creator).
void LoadFileProperties(FileProperties& p, std::string_view importSourceProgram = {});

// A choice in the two date lists: the pending separator and short date format
// ("dd.MM.yyyy", "MM.dd.yyyy", "yyyy.MM.dd", "yyyy.dd.MM" with the separator)
// and the example.
void ChooseDateFormat(FileProperties& p, int separatorIndex, int formatIndex);

// Today's date written with a date format in force for the moment.
WideString DateExample(char separator, const std::string& shortFormat);

// Stores the state: the originator (an empty name lets the first address line
// take its place; nothing at all leaves none), the start-person mode and the
// date format, which becomes the process's. Raises the modified flag when
// the originator, the mode, the start person or the date format changed.
void ApplyFileProperties(const FileProperties& p);
