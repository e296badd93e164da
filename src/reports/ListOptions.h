#pragma once
// What the ancestor, descendant and family lists and their person entries take
// of the settings, taken once per run: the [Druck] list options, the symbols
// before the life events and the note style.

#include <string>

struct ListOptions {
    int list = 0;            // 0 ancestor list, 1 descendant list, 2 family list
    int line = 0;            // 0 all ancestors, 1 fathers only, 2 mothers only
    int genArt = 0;          // 0 all generations, 1 up to genMax, 2 surname lines ending within genLast
    int genMax = 2;
    int genLast = 2;
    bool siblings = false;   // full siblings of the start person are probands too
    int descendantFilter = 0; // 0 children of men, 1 of the start person's name, 2 all
    bool replaceNewlines = false;
    bool matchCase = false;  // name prefixes compare with regard to case
    // Born, baptised, confirmed, married, died, buried; stored texts, empty for none.
    std::string symbols[6];

    // The [Druck] options (ZuDruckendeNF read from the settings file) for list kind list.
    static ListOptions FromSettings(int list);
};

// The descendant list's line rule: [Druck] "ZuDruckendeNF" of the settings
// file once the list dialog stored it, until then the descendant poster's
// (the options page's) rule, so a fresh profile lists every line as the
// poster draws them.
int DescendantListLineRule();
