#pragma once
// Operations on all texts of one person at once (trimming, umlaut repair, the
// Unicode test), the short names that relatives keep of each other and their
// upkeep when a name changes, and the notes and sources without private lines.
//
// The texts of the whole record, in this order: the name texts of all child
// entries, of all sibling entries, partner name, marriage date and marriage
// place of every partner entry, birth name, given names, birth date, birth
// place, occupation, father's and mother's name texts, death date, death
// place, the ten extra texts, notes, sources. Title, second given names,
// current surname and nicknames are not part of it.
//
// The name texts kept for linked relatives hold their short names: children
// and siblings by FormatPersonName (without birth names under "NoSurname"),
// parents and partners always with the birth name.
//
// Functions that change texts return whether they changed something; callers
// pass that to SetModified.

#include <string>
#include <vector>

#include "platform/WideString.h"

struct TPerson;

// The given names (only the call name under "RufnameOnly", else without the
// marks), then, unless omitSurname is set, a blank and the birth name; "..."
// when nothing results. A stored text.
std::string BuildPersonName(const TPerson* person, bool omitSurname);
WideString BuildPersonNameW(const TPerson* person, bool omitSurname);
// The short name with omitSurname taken from "NoSurname".
std::string FormatPersonName(const TPerson* person);
WideString FormatPersonNameW(const TPerson* person);
// The given names (or call name), or "...", a blank, and the birth name, or "...".
WideString BuildFullNameW(const TPerson* person, bool callNameOnly);

// Every text of the record loses leading and trailing blanks and control
// characters; a text left empty becomes none.
bool TrimAllTexts(TPerson* person);
// The same in two halves: every text but the notes and sources, and those two.
bool TrimTextsButNotesAndSources(TPerson* person);
bool TrimNotesAndSources(TPerson* person);
// Repairs mis-converted umlauts in every text of the record (raising the
// modified flag itself when it does).
bool RepairAllUmlauts(TPerson* person);
// True when some text of the record needs Unicode.
bool PersonNeedsUnicode(const TPerson* person);

// The name texts the person keeps for its linked parents, children, siblings
// and partners rebuilt from those relatives (texts of unlinked entries stay).
bool RefreshRelativeNames(TPerson* person);
// The same for a walk over the whole family in which no person's own names
// change, or each one that changes is forgotten: each person's name texts are
// made once, not once per relative.
// Persons are found by WorkNumber (0 to count - 1, as NumberPersonList sets it).
class RelativeNameTexts {
public:
    explicit RelativeNameTexts(std::size_t count) : slots_(count) { arena_.reserve(count * 32); }
    // The texts stay valid until the next call.
    const char* Full(const TPerson* person);  // BuildPersonName without omitting the surname
    const char* Short(const TPerson* person); // FormatPersonName
    // The person's own names changed: its texts are made anew when next asked for.
    void Forget(const TPerson* person);
    // After NumberPersonList gave new numbers: the texts made so far go with their persons.
    void Renumbered();

private:
    // Places in arena_ of NUL-terminated texts; small slots and one arena,
    // as relatives are asked for all over the family.
    struct Slot {
        const TPerson* person = nullptr;
        std::size_t full = 0, brief = 0;
    };
    Slot* SlotOf(const TPerson* person);
    std::vector<Slot> slots_;
    std::string arena_;
    std::string spareFull_, spareBrief_; // a person outside the numbering
};
bool RefreshRelativeNames(TPerson* person, RelativeNameTexts& names);
// The name texts that the person's linked relatives keep for it rebuilt from
// the person.
bool PropagateNameToRelatives(TPerson* person);
// With a linked parent the siblings become the parents' other children (the
// father's first, each once); without parents repeated links are removed.
bool RebuildSiblingList(TPerson* person);

// The notes (sources) without the lines beginning with "//", lines joined by LF.
WideString GetNotesText(const TPerson* person);
WideString GetSourcesText(const TPerson* person);
