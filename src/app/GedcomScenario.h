#pragma once
// GEDCOM import scenario files: which unknown GEDCOM words the import ignores,
// which it replaces by a text, and the date format of the file's dates.
//
// A scenario is "Gedcom/<name>.ini" ("Gedcom.ini" for the empty name). The
// program folder is read-only once installed, so scenarios are read from the
// per-user folder first and from the program folder second, and always
// written to the per-user folder. Texts are bytes in the system code page.

#include <string>
#include <vector>

struct GedcomScenario {
    bool UseIgnoreList = false;
    bool UseReplaceList = false;
    std::vector<std::string> IgnoreList;  // one GEDCOM word per entry, in file order
    std::vector<std::string> ReplaceList; // "word=replacement" (or "tag.path=replacement") lines
    char DateSeparator = '.';
    std::string ShortDateFormat;          // "dd", "MM", "yyyy" and the separator
};

// "Gedcom/<name>.ini", or "Gedcom.ini" for an empty name; empty for a name
// that is not a plain file name (a name with a folder part).
std::string GedcomScenarioRelativePath(const std::string& scenarioName);
// The per-user copy when it exists, else the program folder's file (which may be missing).
std::string GedcomScenarioReadPath(const std::string& scenarioName);
// Always in the per-user folder.
std::string GedcomScenarioWritePath(const std::string& scenarioName);

// Reads a scenario; a missing file reads as both lists off and empty and the
// given date format.
GedcomScenario ReadGedcomScenarioFile(const std::string& path, char defaultSeparator,
                                      const std::string& defaultShortDateFormat);
GedcomScenario ReadGedcomScenario(const std::string& scenarioName, char defaultSeparator,
                                  const std::string& defaultShortDateFormat);

// Writes a scenario: the two switches, section "Ignore" anew with the non-empty
// words under "1", "2", ..., section "Replace" anew with each non-empty line
// split at its first "=" and the text kept between apostrophes, and the date
// format. A failed write is shown ("ProblemWhileSaving") and gives false.
bool WriteGedcomScenarioFile(const std::string& path, const GedcomScenario& scenario);
// Into the per-user folder (its "Gedcom" folder is created when needed).
bool WriteGedcomScenario(const std::string& scenarioName, const GedcomScenario& scenario);

// The scenario names (files "Gedcom/*.ini" without extension) of the per-user
// folder and the program folder together, each once, sorted without regard to case.
std::vector<std::string> ListGedcomScenarioNames();
