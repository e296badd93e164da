#pragma once
// The moment the program changed a person or a family, in the change date
// (the CHAN line with its DATE and TIME) that the record kept from a GEDCOM
// file: an export then tells readers that the record changed, and the family
// file keeps the moment with the rest of the kept lines. A record without a
// kept CHAN gets none, and a record the change left as it is written keeps
// the one the file gave, byte for byte.
//
// A record is what a file writes of it: a person's own fields and kept lines
// and the families it stands in, not its relatives' children or marriages; a
// family's partners, marriage, children and kept lines (the partnership's
// tree). A child entered stamps the family that lists it, not its parents
// and siblings.
//
// The commands that change persons stamp the records they changed: the sheet
// and its relation slots, the navigator's entries, the repair, the equaliser,
// search and replace; the merge stamps the person it made of two (relatives
// whose links it moved to that person keep theirs). Commands over many
// persons tell them with a PersonChangeWatch, entries of relatives with a
// RelationChangeWatch.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/GedcomDate.h"
#include "platform/Seam.h"

struct TPerson;

// The clock of the change dates: the local time. Tests install their own.
class ChangeClock {
public:
    ChangeClock() = default;
    virtual ~ChangeClock() = default;
    ChangeClock(const ChangeClock&) = delete;
    ChangeClock& operator=(const ChangeClock&) = delete;
    virtual GedcomClock Now() const { return GedcomClockNow(); }
};
ChangeClock& ChangeClockInUse();
using ScopedChangeClock = Seam<ChangeClock>::Scoped;

// Sets the DATE and TIME below the person's kept CHAN to now (ChangeClockInUse);
// nothing for a person (or null) without one.
void StampPersonChange(TPerson* person);

// Tells which records a command changed: notes each person's record (texts,
// sex, the families it stands in, attached files, kept lines) and the record
// of each family of its partner entries before, and stamps those that differ
// afterwards. The persons must live until Stamp.
class PersonChangeWatch {
public:
    // The persons of the chain that holds person (none for null).
    explicit PersonChangeWatch(TPerson* person);
    // The persons given.
    explicit PersonChangeWatch(const std::vector<TPerson*>& persons);
    // Stamps every person and family noted whose record changed since; the number of persons.
    int Stamp();

private:
    // A family with kept lines, by the key of its partnership and the person
    // whose entry it was noted at.
    struct NotedFamily {
        TPerson* holder;
        std::string key;
        std::uint64_t print;
    };
    std::vector<std::pair<TPerson*, std::uint64_t>> noted_;
    std::vector<NotedFamily> families_;
};

// Tells what an entry or a removal of a relative of person changed: stamps
// the person, the persons it linked before and their families whose records
// changed, and every person it links afterwards that it did not link before,
// unless as a sibling alone (no record of it shows that link).
class RelationChangeWatch {
public:
    explicit RelationChangeWatch(TPerson* person);
    void Stamp();

private:
    TPerson* person_;
    std::vector<TPerson*> before_;
    PersonChangeWatch watch_;
};

// Runs change, an entry of a relative of person, and stamps what it changed;
// returns what change returns.
template <class Change>
auto RunStampingRelationChange(TPerson* person, Change&& change) {
    RelationChangeWatch changes(person);
    auto result = change();
    changes.Stamp();
    return result;
}
