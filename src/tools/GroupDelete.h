#pragma once
// The group delete without its windows: the criteria and their settings, the
// selection of the persons that meet a criterion (or of every other person),
// the confirmation text and rows, and the deletion of the checked rows.
//
// - The selection goes into HitList in family order and counts in
//   GroupDeleteCount; the work numbers carry the marks while it runs.
// - Relatives within n steps are marked breadth first over the shortest paths
//   (model/RelativeMarks.h), so none within reach is missed.
// - The deletion takes the persons out of HitList first; one pass over the
//   family then redirects the links the remaining persons hold to them, and
//   each removal walks nothing; the relatives keep their name texts unless
//   "PLauchVerweise" is on.
// - Nothing here asks or shows anything; the search words reach the tools
//   through the ToolsHost seam (tools/ToolsHost.h).

#include <string>
#include <vector>

#include "app/SettingTable.h"
#include "model/HeldPersonLists.h"
#include "platform/WideString.h"

struct TPerson;

// The criterion bits of "GLFlag".
enum GroupDeleteBits : int {
    GL_SearchWords = 1,
    GL_AncestorsDirect = 2,
    GL_DescendantsDirect = 4,
    GL_SelectionOnly = 8,
    GL_Relatives = 16,
    GL_Individual = 32,
    GL_AncestorsComplete = 64,
    GL_DescendantsComplete = 128,
};

// [Allgemein] "GLFlag" (default 9) and "GLSuchtiefe" (default 4, 0 to 999).
extern int GroupDeleteFlags;
extern int GroupDeleteDepth;
// Persons the last selection put into HitList.
extern int GroupDeleteCount;
SettingTable GroupDeleteSettings();

// The criterion that decides for the flags: the first set of 32, 1, 2, 4, 64, 128, else 16.
int GroupDeleteCriterion(int flags);
// The pick dialog's caption and group box keys of a person criterion.
struct GroupPickKeys {
    const char* caption;
    const char* groupBox;
};
GroupPickKeys GroupDeletePickKeys(int criterion);

// Marks by the person criterion (2, 4, 16, 64, 128) from the person, after
// clearing every mark: WorkNumber 1 for a marked person.
void MarkGroup(int criterion, TPerson* person, int depth);
// HitList gets, in family order, the marked persons when the selection bit is
// set, else the unmarked ones (every person for criterion 32); returns their
// number, also kept in GroupDeleteCount. HitList is emptied first.
int CollectGroup(int flags);
// The search-word criterion: HitList gets the persons matches says yes (bit 8
// set) or no (bit 8 clear) for.
template <class Matches>
int CollectBySearch(int flags, Matches matches);
int CollectBySearchWords(int flags, bool (*matches)(TPerson*, void*), void* context);

// The confirmation dialog's text and rows; the persons are held as every
// person holder is (a deleted person's row keeps its text and loses its person).
struct GroupDeleteQuestion {
    WideString line1, line2, line3;
    std::vector<WideString> rows;
    PersonList persons; // row i's person
    std::vector<bool> ticks;

    // From HitList; words are the search words (criterion 1), person the
    // current person (person criteria). Rows start ticked except for criterion 32.
    void Fill(int flags, const std::vector<WideString>& words, const TPerson* person);
    int CheckedCount() const;
    void MarkAll(bool ticked);
};

// Ja: empties HitList and deletes the persons of the ticked rows, names of
// them cleared at their relatives with clearNames; returns how many were
// deleted. The question keeps its rows and loses its persons.
int DeleteGroup(GroupDeleteQuestion& question, bool clearNames);

template <class Matches>
int CollectBySearch(int flags, Matches matches) {
    return CollectBySearchWords(
        flags, [](TPerson* p, void* c) { return (*static_cast<Matches*>(c))(p); }, &matches);
}
