#pragma once
// Who links whom in the family, built once for a tool run that removes or
// merges many persons, so that each removal redirects only the persons that
// link the removed one instead of walking the whole family.
//
// - An entry may be stale (a link since cleared) or repeated; the removal
//   only redirects what still points at the removed person. Links made
//   during the run must be noted (Note), or their target's removal would
//   miss them.
// - Removed persons are remembered and never handed out again.
// - Each person gets a number on first sight; the links of the family as
//   built lie in one array by number, those noted later in a chain per
//   person, so the index holds no allocation per person.

#include <cstdint>
#include <vector>

#include "platform/PointerMap.h"

struct TPerson;

class PersonLinkIndex {
public:
    // Every link of every person of the family.
    void Build();
    // from links to (nothing for a null target).
    void Note(TPerson* from, TPerson* to);
    // Every link of the person.
    void NoteLinksOf(TPerson* person);
    // The live persons that may link the person (each once, in the order of their addresses).
    std::vector<TPerson*> LinkersOf(TPerson* person);
    // Removes the person from the family through DeletePersonLinkedBy; with a
    // replacement, its linkers then link the replacement.
    void Remove(TPerson* person, bool clearNames, TPerson* replacement);
    bool IsRemoved(const TPerson* person) const;

private:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    std::uint32_t NumberOf(const TPerson* person);
    void AddLinker(std::uint32_t to, TPerson* from);

    PointerMap<std::uint32_t> numberOf_;
    // Links as built: the linkers of number n are built_[start_[n]] up to built_[start_[n + 1]].
    std::vector<std::uint32_t> start_;
    std::vector<TPerson*> built_;
    // Links noted since: a chain per number through extras_, from extraHead_.
    struct Extra {
        TPerson* from;
        std::uint32_t next;
    };
    std::vector<Extra> extras_;
    std::vector<std::uint32_t> extraHead_;
    std::vector<std::uint8_t> removed_;
};
