#pragma once
// The moment the program changed a person, in the change date (the CHAN line
// with its DATE and TIME) that the person's record kept from a GEDCOM file:
// an export then tells readers that the record changed, and the family file
// keeps the moment with the rest of the kept lines. A record without a kept
// CHAN gets none, and a person the program did not change keeps the one the
// file gave, byte for byte.
//
// The commands that change persons stamp the persons they changed: the sheet
// and its relation slots, the navigator's entries, the repair, the equaliser,
// search and replace; the merge stamps the person it made of two (relatives
// whose links it moved to that person keep theirs). Commands over many
// persons tell them with a PersonChangeWatch, entries of relatives with a
// RelationChangeWatch.

#include <cstdint>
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

// Tells which persons a command changed: notes each person's record (texts,
// sex, links, lists, attached files, kept lines) before, and stamps those
// whose record differs afterwards. The persons must live until Stamp.
class PersonChangeWatch {
public:
    // The persons of the chain that holds person (none for null).
    explicit PersonChangeWatch(TPerson* person);
    // The persons given.
    explicit PersonChangeWatch(const std::vector<TPerson*>& persons);
    // Stamps every person noted whose record changed since; their number.
    int Stamp();

private:
    std::vector<std::pair<TPerson*, std::uint64_t>> noted_;
};

// Tells what an entry or a removal of a relative of person changed: stamps
// the person and the persons it linked before whose records changed, and
// every person it links afterwards that it did not link before.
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
