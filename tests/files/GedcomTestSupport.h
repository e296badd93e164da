#pragma once
// Shared by the GEDCOM reading tests: the English message texts of the
// shipped language file (the expected dumps and reports are written in
// them), and the dump of every line the reader delivers.

#include <sstream>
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

// The English texts for as long as the object lives.
class ScopedEnglishTexts {
public:
    ScopedEnglishTexts() {
        TIniFile32 file((kgtest::SourceDir() / "lang" / "English.lng").string());
        ReadIniSectionW(file, "$CONSTANTS", LangConstants);
        ReindexLangConstants();
    }
    ScopedEnglishTexts(const ScopedEnglishTexts&) = delete;
    ScopedEnglishTexts& operator=(const ScopedEnglishTexts&) = delete;

private:
    kgtest::ScopedLanguageState saved_;
};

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
