#pragma once
// The data equaliser: repairs umlauts stored in the OEM code page, sets the
// case of birth names, trims every text (and then sorts the family by name),
// rebuilds sibling lists from the parents' children and rewrites the name
// texts that persons keep of their relatives, in one run over the family.
//
// - Its options live in the section "Datenangleicher" of the settings file;
//   the two name choices are the general settings "RufnameOnly" and
//   "NoSurname", which also shape the relatives' name texts.
// - The family is marked modified whenever the run changed a text or a link.
// - Nothing is shown but the progress window; nothing is asked.

#include "platform/WideString.h"

class ProfileIniFile;

struct EqualizerOptions {
    bool ascii2Ansi = false;      // "Ascii2Ansi"
    bool trimFields = true;       // "TrimFields"
    bool rebuildSiblings = false; // "GeschwisterErneuern"
    bool birthNamesOn = false;    // "Geburtsnamen" 2 or 3
    bool birthNamesUpper = false; // 3 upper case, else 2 capitalised word by word
    bool relativeNames = false;   // "GKPChange"
    bool callNameOnly = false;    // "RufnameOnly" of [Allgemein]
    bool noSurname = false;       // "NoSurname" of [Allgemein]

    // 1 leave birth names alone, 2 capitalise, 3 upper case.
    int BirthNamesValue() const { return !birthNamesOn ? 1 : birthNamesUpper ? 3 : 2; }
};

// The options as the dialog shows them when it opens: the section's keys
// (defaults when missing), the name choices from the general settings. A
// "Geburtsnamen" other than 2 or 3 turns the box off and keeps the case
// choice of current.
EqualizerOptions LoadEqualizerOptions(const ProfileIniFile& ini, const EqualizerOptions& current);
// From the program's settings file.
EqualizerOptions LoadEqualizerOptions(const EqualizerOptions& current);

// With relativeNames on, the name choices become the general settings
// (globals); then the section's keys are written (a failure there is
// ignored) and the general settings saved. False when the general settings
// could not be written (reported by their writer).
bool StoreEqualizerOptions(const EqualizerOptions& options);

struct EqualizeResult {
    int persons = 0;
    bool changed = false; // some text or link changed
};
// The run over the whole family with the progress window's caption "EqualizeData".
EqualizeResult EqualizeData(const EqualizerOptions& options);
