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

#include <unordered_map>
#include <unordered_set>
#include <vector>

struct TPerson;

class PersonLinkIndex {
public:
    // Every link of every person of the family.
    void Build();
    // from links to (nothing for a null target).
    void Note(TPerson* from, TPerson* to);
    // Every link of the person.
    void NoteLinksOf(TPerson* person);
    // The live persons that may link the person (each once).
    std::vector<TPerson*> LinkersOf(TPerson* person);
    // Removes the person from the family through DeletePersonLinkedBy; with a
    // replacement, its linkers then link the replacement.
    void Remove(TPerson* person, bool clearNames, TPerson* replacement);
    bool IsRemoved(const TPerson* person) const { return removed_.count(person) != 0; }

private:
    std::unordered_map<TPerson*, std::vector<TPerson*>> linkers_;
    std::unordered_set<const TPerson*> removed_;
};
