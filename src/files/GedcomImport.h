#pragma once
// The GEDCOM import. ReadGedcomImport is the core: it reads a whole file into
// the family and asks nothing; what it must decide comes in
// GedcomImportOptions (mode, scenario, the settings it follows), what
// happened goes out in GedcomImportResult (code, counts, header texts, the
// messages to show) and in the import report (ImportReport). ImportGedcomFile
// is the command around it: it reads the settings and the scenario, runs the
// core on TargetFileName and shows the messages, the report window or the
// short notice.
//
// Records refer to each other by references ("@I12@"); the run keeps them in
// a hash map without regard to case, so any length and any number of
// references cost the same. Note, source and multimedia records apply
// wherever they stand in the file: their references are resolved once the
// file is read.
//
// Kept references: every person's tree and every partnership's tree gets a
// top-level line "_KGREF @X@" with the record's reference in the imported
// file, and kept records of no person stand in FileTagTree as level-0 nodes
// tagged with their reference whose value is the record type and its text
// ("NOTE text"). Kept lines that point at records ("CHIL @I3@" kept for its
// _FREL/_MREL lines, ASSO, ALIA, FAMC under ADOP) keep the reference as
// their value, so the export can name the same record after renumbering,
// also after a save and a load. Adding a file keeps the family's kept
// records; the file's references that the family uses get free ones
// (files/AddedReferences.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GedcomScenario.h"
#include "files/FamilyStore.h"
#include "files/GedcomReport.h"

struct TPerson;

enum GedcomImportMode : int {
    GedcomImportReplace = 0,   // replaces the family
    GedcomImportAdd = 1,       // adds the file's persons to the family
    GedcomImportReplaceTo = 2, // replaces the family (the converter's mode)
};

struct GedcomImportOptions {
    int mode = GedcomImportReplace;
    std::string fileName;                  // read unless bytes are given
    std::optional<std::string_view> bytes; // the file's bytes (tests, tools)
    GedcomScenario scenario;               // lists and date format of the import
    bool unknownSource = false;            // "UnknownGEDCOMSource"
    bool replaceOnly = false;              // "UnknownGEDCOMReplaceOnly"
};

// The result's code of a file refused whole (families over the bounds of
// files/GedcomChildLimit.h): nothing of the family was changed.
inline constexpr int GedcomImportRefused = -2;

struct GedcomImportResult {
    int code = 0;           // 1 read, 0 not a GEDCOM file, -1 cannot be read, GedcomImportRefused
    int persons = 0;        // INDI records read
    int personsCreated = 0; // persons the import added (records and references to missing ones)
    int families = 0;       // FAM records read
    int partnerships = 0;   // FAM records that entered a partnership
    bool trailer = false;   // the file ended with TRLR
    std::string sourceProgram; // header: name and version of the sending program
    std::string creationDate;  // header DATE in its display form
    std::string originalFileName; // header FILE
    std::vector<FileMessage> messages; // what the command shows (the opening's errors)
};

// The module texts of the last import (the open command clears them).
extern std::string ImportSourceId;
extern std::string ImportSourceProgram;
// The place form the file's header declared (PLAC.FORM), which the GEDCOM
// export declares again; empty when it declared none.
extern std::string ImportPlaceForm;

// Reads the file into the family; report lines go to ImportReport.
GedcomImportResult ReadGedcomImport(const GedcomImportOptions& options);

// The command: mode 0 and 2 replace the family, 1 adds the file; quiet shows
// nothing for a file that is no GEDCOM file (a refused file is always
// named, and told set). Reads TargetFileName. 1 when the file was read, 0
// otherwise.
int ImportGedcomFile(int mode, bool quiet, bool* told = nullptr);

