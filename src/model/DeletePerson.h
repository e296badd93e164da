#pragma once
// Removing a person from the family, or merging it into another person.
//
// One routine unlinks the record from the family list, redirects every
// reference to it (father and mother links, child, sibling and partner
// entries of every person; the start and current person, the remembered picks,
// the hit list, the navigator's histories and every other registered person
// holder) to the replacement, or clears them without one, and destroys the
// record. Afterwards nothing refers to the removed record.
//
// Without clearing names, relatives that linked the person keep its name
// texts (and marriage data) and so still know it as an unlinked relative.

#include <cstddef>
#include <functional>
#include <span>

struct TPerson;

// Without replacement; the name texts are cleared when the setting
// "PLauchVerweise" is on.
void DeletePerson(TPerson* person);
// Without replacement, clearing the name texts when clearNames is set.
void DeletePersonEx(TPerson* person, bool clearNames);
// Merges: every reference to person then points at replacement; names are kept.
void ReplacePerson(TPerson* person, TPerson* replacement);
// The whole removal; a null person (or a person replaced by itself) is ignored.
// With a replacement clearNames counts as off.
void DeletePersonImpl(TPerson* person, bool clearNames, TPerson* replacement);
// The same removal for callers that remove many persons and keep an index of
// who links whom: only the persons named in linkers (which must hold every
// person of the family that links the removed one; repeats and the person
// itself are harmless) are redirected, not the whole family.
void DeletePersonLinkedBy(TPerson* person, bool clearNames, TPerson* replacement,
                          std::span<TPerson* const> linkers);
// Removes the persons in their order as DeletePersonEx removes each (nulls and
// repeats skipped), for groups of any size: first one pass over the family
// redirects every link a remaining person holds to one of them, so no removal
// walks the family. step(i) runs before the i-th of persons. Returns how many
// were removed.
int DeletePersons(std::span<TPerson* const> persons, bool clearNames,
                  const std::function<void(std::size_t)>& step);
