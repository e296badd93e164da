#pragma once
// Loading a family file into the open family (replacing it or appending to
// it) and storing the open family into a family file, interactively for the
// save commands or quietly for the safety file of the auto-save.
//
// The date input format (separator and short date format) belongs to the
// family: it is written into every family file from the process's current
// date settings and installed as the process's date settings by every
// successful load.

#include <string>
#include <vector>

#include "platform/WideString.h"

struct TPerson;

enum LoadFamilyMode : int {
    LoadReplace = 0,
    LoadAppend = 1,
    LoadReplaceNamed = 2, // replace, with a file named by the caller
};

// A message a command shows after a read: the language key, with a number
// for keys that format one.
struct FileMessage {
    enum Kind { Error, Warning, Notice };
    Kind kind = Warning;
    const char* key = "";
    int number = 0;
};

struct LoadFamilyOptions {
    bool replace = true;          // replace the family, or append the file to it
    bool readNewerVersion = false; // the user agreed to open a file of a newer version
};

struct LoadFamilyResult {
    int code = 0;        // the read's code: persons read, or a negative FamilyFileResult
    int personsRead = 0; // person blocks read
    int codePage = 0;    // the file's code page
    // What to show, in order: the read error, or the code page warning, the
    // persons whose shares were found again ("SharesFoundAgain") and the
    // "xPersonsLoaded" notice.
    std::vector<FileMessage> messages;
    // The persons "SharesFoundAgain" names after its count (the first few,
    // by name and place in the file).
    WideString misplacedShares;
    bool Loaded() const { return code >= 0; }
};

// Reads path and joins it into the family: the whole load without any
// question or message (the progress window shows the read). An appended
// file's references that the family uses get free ones (AddedReferences.h). Replacing always
// ends with the old family destroyed, except for a file of a newer version
// that the options do not allow and a family that would not fit into the
// memory available: then nothing changes at all.
LoadFamilyResult ReadAndMergeFamily(const std::string& path, const LoadFamilyOptions& options);

// The load command: reads TargetFileName through ReadAndMergeFamily, asking
// first whether to open a file of a newer version, and shows the result's
// messages. Returns 1 when the file was read (also with 0 persons), 0
// otherwise. Quiet suppresses the error messages only.
int LoadFamily(int mode, bool quiet);

// Writes the open family to path; interactive saves make it the family's
// file and clear the modified flags, quiet ones (the safety file) change
// nothing of the family's state. Failures are shown in either case. 1 on
// success, 0 on failure; the previous file stays as it was on failure.
int StoreFamilyFile(const std::string& path, bool interactive);

// Twins of FindFirstRecord and NumberRecords for a chain just read.
TPerson* FindFirstLoadedRecord(TPerson* record);
int NumberLoadedRecords(TPerson* record);
// WorkNumber = 0, ImportRecord freed.
void ClearImportFields(TPerson* person);
