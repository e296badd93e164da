#pragma once
// Whether two person records may describe the same human being (the duplicate
// search when a file is added and the merge tool) and whether they certainly
// describe different ones (the merge tool, which also honours the pairs the
// user refused). Pure functions of the two records and the refused pairs.
//
// "Equal" texts are byte-wise equal stored texts (null and empty alike);
// comparisons "ignoring case" decode the stored texts and compare them
// character by character without regard to case.

#include "model/HeldPersonLists.h"

struct TPerson;

// Pairs the user declined to merge: entry i of RefusedFirst and entry i of
// RefusedSecond form one pair. Owned by the merge tool; a merged person's
// entries follow its replacement and a deleted person's entries become null.
extern PersonList RefusedFirst;
extern PersonList RefusedSecond;

// Both have father and mother name texts, a's two texts each hold a blank
// after trimming, and a's texts equal b's after trimming, ignoring case.
bool SameParentNames(const TPerson* a, const TPerson* b);
// 1 duplicates, -1 undecided (same names and the same numbers of partners,
// siblings and children), 0 not duplicates. With refusedPairs, pairs that
// AreDistinctPersons (with the refused pairs) finds distinct give 0.
int ArePossibleDuplicatesEx(const TPerson* a, const TPerson* b, bool refusedPairs);
int ArePossibleDuplicates(const TPerson* a, const TPerson* b);
// True when the two are certainly different persons: one is missing, the pair
// was refused (with refusedPairs; in either order, at any position), or names
// and dates tell them apart.
bool AreDistinctPersons(const TPerson* a, const TPerson* b, bool refusedPairs);
bool AreDistinctPersonsNoList(const TPerson* a, const TPerson* b);
