#pragma once
// Graph walks that mark a person and its ancestors, descendants or relatives
// by setting TPerson::WorkNumber to 1, and the scan that tells which text
// fields of a person hold a text.
//
// The walks never clear marks: the caller sets every work number first (0
// for unmarked) and reads the marks afterwards. Relatives known only by name
// end their branch. The walks keep their own work lists, so chains of any
// length are walked without deep recursion.

#include <vector>

#include "model/Person.h"
#include "platform/WideString.h"

// Marks the person and its ancestors up to the given number of generations,
// the person counting as the first; negative means no limit, 0 marks nothing.
// A person already marked 1 stops its branch. An ancestor reached over
// several lines is marked when one of them lies within the limit.
void MarkAncestors(TPerson* person, int generations);
void MarkAllAncestors(TPerson* person);
// Marks the person and all its descendants; one already marked 1 stops its branch.
void MarkDescendants(TPerson* person);
// Marks the person and every relative some path of at most steps steps over
// parents, siblings, children and partners reaches, going at most up
// generations above and down generations below the start person (going up
// one generation allows one more down, and the other way round). Negative
// means no limit; up or down 0 forbids that direction. A person whose work
// number is not 0 before the walk is neither marked nor walked through.
void MarkRelatives(TPerson* person, int steps, int down, int up);
void MarkAllRelatives(TPerson* person, int steps);

// Whether a text field of the person holds text (byte-wise, with case): birth
// name, given names, birth date and place, occupation, parents' names, death
// date and place, sources, notes, the ten church and burial texts, then each
// partner entry's marriage date, place and partner name, every child name and
// every sibling name. Without a list the first hit ends the scan; with one,
// every field is scanned and each that holds the text adds "  - >text<".
bool ListTextOccurrences(TPerson* person, const char* text, std::vector<WideString>* list);
// The test for one stored field; an empty field or text holds nothing.
bool AppendTextOccurrence(const char* field, const char* text, std::vector<WideString>* list);
