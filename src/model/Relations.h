#pragma once
// Questions about a person's place in the family: its sex when none is
// stored, its mates, ancestry and descent, generation depths, circular
// parentage and the common ancestor of two persons.
//
// - Sex results: 0 male, 1 female, -1 unknown; the stored code TPerson::Sex
//   (0 not set, 1 male, 2 female, 3 unknown) is the result plus one.
// - The walks never hang on parentage that runs in a circle and never recurse
//   once per generation: unbounded walks keep their own stack.
// - HasAncestor, HasDescendant and MarkAncestorsFindCommon use
//   TPerson::WorkNumber as visit mark; callers clear the marks first
//   (ClearPersonMarks).
// - Every function accepts null persons (false, -1, 0 or null).
//
// The life data (IsLiving, GetAgeInYears, PersonAge ...) are in PersonDates.h.

#include <vector>

#include "model/PersonDates.h"

struct TPerson;

// ---- Sex -----------------------------------------------------------------------

// The stored code when set; for code 0 the first decided guess of
// GuessSexFromRoles, FindNameInAncestors (depth 10) and GuessSexFromFirstName.
int GetSex(const TPerson* person);
// GetSex; -1 for null.
int GetPersonSex(const TPerson* person);
// From the person's role as parent of its linked children, else from its linked
// partners' roles as parents of their children; -1 when undecided.
int GuessSexFromRoles(const TPerson* person);
// For a person without stored code: stores GetSex + 1 and returns true when the
// guess decides; otherwise stores 3 (unknown), except that a blank record keeps
// 0, and returns false. A stored code is left alone (false).
bool DetermineSex(TPerson* person);
// 0 when a father among the person's ancestors (its parents and depth further
// generations, father side first) shares a given name with names, 1 when a
// mother does; -1 when none.
int FindNameInAncestors(const char* names, const TPerson* person, int depth);
// True when some word of a equals some word of b byte for byte (words
// separated by blanks or tabs; words ending in "." do not count).
bool WordsMatch(const char* a, const char* b);
// By the first given name that is not an abbreviation: the first-name lists,
// then typical endings and names; unknown names count as male. -1 for no name.
int GuessSexFromFirstName(const char* names);

// ---- Mates -----------------------------------------------------------------------
// The mates of a person: the other parents of its linked children in child
// order (null for a missing one), then its linked partners in list order; each
// person, and null, once.

// Mate n; null outside the list and for the unknown other parent.
TPerson* GetMate(const TPerson* person, int n);
// Number of mates, the null mate included.
int CountMates(const TPerson* person);
// Position of the candidate among the mates without the null mate; -1 when absent.
int IndexOfMate(const TPerson* person, const TPerson* candidate);
// The partner links of the entries with a partner name other than "" and "0"
// (null for an unlinked one, repeats kept); then the other parents of the linked
// children not yet listed; then one null when an unlinked child entry has a
// name and no null is listed yet.
std::vector<TPerson*> ListMates(const TPerson* person);
// Position of the n-th (from 0) partner entry with a partner name other than "" and "0"; -1 when fewer.
int IndexOfNthNamedPartner(const TPerson* person, int n);

// ---- Ancestry and descent ------------------------------------------------------------

// The two generation marks that met in the last MarkAncestorsFindCommon that
// found a person: the first person's side first (+n), then the second's (-n).
extern int GVDistances[2];

// True when the candidate is reachable through father and mother links (father
// side first); marks every visited person. False for a null candidate.
bool HasAncestor(TPerson* person, const TPerson* candidate);
// True when the candidate is reachable through linked children; marks every visited person.
bool HasDescendant(TPerson* person, const TPerson* candidate);
// Different persons, the first with a parent, with the same father link and the same mother link.
bool AreFullSiblings(const TPerson* a, const TPerson* b);
// Generations above (below) the person along its longest line; 11 stands for more than 10.
int GetAncestorDepth(const TPerson* person);
int GetDescendantDepth(const TPerson* person);
// depth plus the generations above (below) the person, at most 11.
int AncestorDepthFrom(const TPerson* person, int depth);
int DescendantDepthFrom(const TPerson* person, int depth);
// Marks the person and its ancestors with mark, one further from 0 per
// generation (father's line first), and returns the first person reached that
// carries a mark of the other sign (GVDistances then hold both marks); null
// when none. A person already marked with the same sign ends that line.
TPerson* MarkAncestorsFindCommon(TPerson* person, int mark);
// On a checked side, the person is its own parent, or that parent's father or
// mother, or one of their parents.
bool HasCircularParentage(const TPerson* person, bool fatherSide, bool motherSide);
bool CheckCircularParentage(const TPerson* person);
// 1 for having partners, 1 for having children, 1 for each linked parent,
// grandparent and great-grandparent (at most 16).
int CountCloseRelatives(const TPerson* person);
