#pragma once
// The values of the list dialog and of the ancestor-list options dialog,
// headless: the forms copy their widgets to and from these states. A radio
// group is an index; -1 stands for a group none of whose buttons is checked,
// which leaves its option unchanged.

#include <cstdint>

#include "platform/WideString.h"

// The list dialog: one page per list kind and the "inklusive" boxes.
struct ListPrintDialogState {
    int page = 0;          // Liste: 0 ancestor, 1 descendant, 2 family, 3 birthday list, 4 personal sheets
    int ancestorOrder = 0; // 0 Kennziffern, 1 Staemme
    int inLaws = 0;        // 0 alsAnhang, 1 imText, 2 weglassen
    int familyOrder = 0;   // 0 alphabetisch, 1 chronologisch
    bool originator = false, church = false, notes = false, sources = false; // Ueberschrift, Kirchliches, Zusaetze, Quellen
    bool livingOnly = false, callNamesOnly = false, pictures = false;         // nurLebende, Kurznamen, cbPrintPics
    int descendants = 0;   // ZuDruckendeNF item: 0 of men, 1 of the same name, 2 all

    // From ListPrintOptions, PbPrintPics and [Druck] "ZuDruckendeNF" of the settings file.
    static ListPrintDialogState Load();
    // The "inklusive" group shows on every page but the birthday list's.
    bool IncludeVisible() const { return page != 3; }
    int PersDaten() const;
    // Into the globals, then "ZuDruckendeNF" and the [Druck] settings written;
    // false when the settings file could not be written.
    bool Apply() const;
};

// The ancestor-list options.
struct AncestorOptionsState {
    int line = 0;          // alle, Stammlinie, Mutterstamm
    int order = 0;         // Kennziffern, Stmme
    int generations = 0;   // alle1, biszurGeneration, dieletzten
    bool siblings = false; // GeschwisterauchalsProbanden
    WideString genMax;     // edit texts
    WideString genLast;

    static AncestorOptionsState Load();
    // Into ListPrintOptions only; the list dialog's OK saves them.
    void Apply() const;
};

// The C run-time's atol rule (leading blanks, a sign, the digits up to the
// first other character; 0 without digits), cut to the low 16 bits.
std::int16_t EditNumber16(WideStringView text);
