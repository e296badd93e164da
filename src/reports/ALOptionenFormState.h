#pragma once
// The values of the ancestor-list options dialog, headless: the form copies
// its widgets to and from them.

#include "platform/WideString.h"

// The ancestor-list options.
struct ALOptionenFormState {
    int line = 0;          // alle, Stammlinie, Mutterstamm
    int order = 0;         // Kennziffern, Stmme
    int generations = 0;   // alle1, biszurGeneration, dieletzten
    bool siblings = false; // GeschwisterauchalsProbanden
    WideString genMax;     // edit texts
    WideString genLast;

    static ALOptionenFormState Load();
    // Into ListPrintOptions only; the list dialog's OK saves them.
    void Apply() const;
};
