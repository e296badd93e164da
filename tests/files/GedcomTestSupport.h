#pragma once
// Shared by the GEDCOM reading tests: the English message texts of the
// shipped language file (the expected dumps and reports are written in
// them), and the dump of every line the reader delivers.

#include <algorithm>
#include <sstream>
#include <string_view>
#include <string>
#include <vector>

#include "GedcomLineDump.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "files/FileGlobals.h"
#include "files/GedcomExport.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/TagTree.h"
#include "platform/IniFiles32.h"

namespace gedcomtest {

// A 5.5.1 header in UTF-8 with its submitter, for records written by a test.
inline const char* const kTesterHead = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n1 SUBM @U1@\n"
                                       "0 @U1@ SUBM\n1 NAME Tester\n";

// The lines of a file without CR LF.
inline std::vector<std::string> FileLines(const std::string& file) {
    std::vector<std::string> out;
    std::istringstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The pieces of a person's notes (between line breaks and the ", " that
// joins an event's note), sorted: a text read back whose event lines the
// export wrote ahead of the person's own holds the same pieces in another order.
inline std::vector<std::string> NotePieces(std::string_view notes) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = notes.size(), size = 0;
        for (const std::string_view separator : {std::string_view("\r\n"), std::string_view(", ")})
            if (const std::size_t found = notes.find(separator, from); found < at) {
                at = found;
                size = separator.size();
            }
        pieces.emplace_back(notes.substr(from, at - from));
        if (at == notes.size()) break;
        from = at + size;
    }
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

using kgtest::ScopedEnglishTexts;

// Empties the family and everything an import sets beside it.
inline void ClearImportedFamily() {
    ClearFamily();
    FamilyList = nullptr;
    CurrentPerson = nullptr;
    StartPerson = nullptr;
    StartPersonMode = 0;
    FreeTagTree(FileTagTree);
    OriginatorText.clear();
    ImportSourceId.clear();
    ImportSourceProgram.clear();
    ImportPlaceForm.clear();
    CurrentFamilyFileName.clear();
    ClearImportReport();
    ClearModified();
}

inline std::string DumpFile(const std::string& path) {
    GedcomOpenOptions options;
    options.fileName = path;
    return gedcomdump::DumpGedcomLines(options);
}

inline std::string DumpBytes(const std::string& bytes) {
    GedcomOpenOptions options;
    options.bytes = bytes;
    return gedcomdump::DumpGedcomLines(options);
}

// The loaded family exported as GEDCOM with a fixed clock.
inline std::string ExportText() {
    std::ostringstream out;
    GedcomExportOptions o;
    o.fileName = "round.ged";
    o.clock = GedcomClock{};
    WriteGedcomStream(out, o);
    return out.str();
}

} // namespace gedcomtest
