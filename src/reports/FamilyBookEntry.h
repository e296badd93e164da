#pragma once
// One person's entry of the family book, the same for every variant: display
// name, life line, marriage line, sources line and the relatives' rows, built
// as report markup. The variant decides only the form of links (a help topic
// jump for the help project, an anchor or a person page for HTML) and whether
// privacy thins the entry out; the writers of FamilyBook.h convert and frame it.
//
// Privacy is decided here, once, through MayShowPersonData: it applies to
// every variant when the switch is on, as a living person is as public in a
// help file or a single page as on a web site.

#include <cstdint>
#include <vector>

#include "platform/PointerMap.h"
#include "platform/WideString.h"

struct TPerson;

struct FamilyBookEntryOptions {
    int variant = 4;          // 3 help project, 4 HTML page, 6 web site, 7 compact web site
    bool privacy = false;     // HTMLDatenschutz
    // Born, baptised, confirmed, married, died, buried (empty ones are left out).
    WideString symbols[6];
    WideString sourcesLabel;  // text of "Sources"

    bool PrivacyApplies() const { return privacy; }
    // What privacy lets each person show (MayShowPersonDataMask), asked once
    // per person of a run: a person's dates are read for every entry that
    // names them.
    mutable PointerMap<unsigned> shownKinds;
    // The last person asked about: an entry asks about its person many times in a row.
    mutable const TPerson* lastShown = nullptr;
    mutable unsigned lastShownKinds = 0;
    // The texts of the settings and the language file.
    static FamilyBookEntryOptions FromSettings(int variant, bool privacy);
};

// Whether the person's data of the kind may be shown in this book (kind 0: the person at all).
bool FamilyBookVisible(const TPerson* person, int kind, const FamilyBookEntryOptions& options);

// "Surname, Given" with the call name underlined; "..., " and "..." for missing parts.
WideString FamilyBookDisplayName(const TPerson* person);
// Religion, occupation and the events, place before date, then the notes on a line of their own.
WideString FamilyBookLifeLine(const TPerson* person, const FamilyBookEntryOptions& options);
// The married symbol and each partner entry; empty when nothing may be shown.
WideString FamilyBookMarriageLine(const TPerson* person, const FamilyBookEntryOptions& options);
// "Sources: ..." or empty.
WideString FamilyBookSourcesLine(const TPerson* person, const FamilyBookEntryOptions& options);

enum class RelativeBlock { Father, Mother, Sibling, Child };

struct FamilyBookRelative {
    RelativeBlock block = RelativeBlock::Father;
    bool labelled = false;           // father, mother, and the first row of a block
    WideString name;                 // the stored name text ("..." for a hidden relative), unconverted
    std::int64_t number = 0;         // entry number of a linked relative
    bool linked = false;             // links to the relative's entry
};

// Rows with a non-empty name in the order father, mother, siblings, children.
std::vector<FamilyBookRelative> FamilyBookRelatives(const TPerson* person, const FamilyBookEntryOptions& options);
// The same into rows, whose entries are reused.
void FamilyBookRelatives(const TPerson* person, const FamilyBookEntryOptions& options, std::vector<FamilyBookRelative>& rows);

// Asks for what the entries of persons[i + a few] read (records, texts,
// marriages, relatives and what privacy knows of them), so that a pass over
// the family list waits on several entries at once instead of on each in turn.
void FetchBookEntriesAhead(const std::vector<TPerson*>& persons, std::size_t i, const FamilyBookEntryOptions& options);
