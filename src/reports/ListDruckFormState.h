#pragma once
// The values of the list dialog, headless: the form copies its widgets to
// and from them. A radio group is an index.

// The list dialog: one page per list kind and the "inklusive" boxes.
struct ListDruckFormState {
    int page = 0;          // Liste: 0 ancestor, 1 descendant, 2 family, 3 birthday list, 4 personal sheets
    int ancestorOrder = 0; // 0 Kennziffern, 1 Staemme
    int inLaws = 0;        // 0 alsAnhang, 1 imText, 2 weglassen
    int familyOrder = 0;   // 0 alphabetisch, 1 chronologisch
    bool originator = false, church = false, notes = false, sources = false; // Ueberschrift, Kirchliches, Zusaetze, Quellen
    bool livingOnly = false, callNamesOnly = false, pictures = false;         // nurLebende, Kurznamen, cbPrintPics
    int descendants = 0;   // ZuDruckendeNF item: 0 of men, 1 of the same name, 2 all

    // From ListPrintOptions, PbPrintPics and DescendantListLineRule (reports/ListOptions.h).
    static ListDruckFormState Load();
    // The "inklusive" group shows on every page but the birthday list's.
    bool IncludeVisible() const { return page != 3; }
    int PersDaten() const;
    // Into the globals, then "ZuDruckendeNF" and the [Druck] settings written;
    // false when the settings file could not be written.
    bool Apply() const;
};
