#pragma once
// The merge of persons entered twice, without its windows: the search for
// candidate pairs, the pair list the user ticks or extends, the merge of each
// ticked pair (the second person into the first) that follows into the
// relatives, and the report of what was merged and what is left to check.
//
// - The search (DuplicateSearch.cpp) trims every text it may compare (all
//   but the notes and sources, which the merge trims for the two copies it
//   merges: a person merged with nobody keeps them as read), sorts the family by
//   name and pairs persons whose birth names and given names are byte for
//   byte equal, in list order, grouped by name (a spelling in another case
//   between them does not part them), when ArePossibleDuplicates gives 1. Only persons of one name that
//   share a date, a linked child, a mate or a partner's name are compared.
// - The pair list is bounded: it stops at 100,000 pairs (or one per person in
//   larger families), or when the persons of one name share too much to be
//   compared in bounded time, and says so (incomplete).
// - What the merge keeps of F: its texts are joined to E's with MergeTexts
//   (a date stays E's and the other goes to the report; notes follow each
//   other line by line; an occupation other than E's with lines of its own,
//   as a date, stays an occupation of its own with its lines). F's entries
//   for relatives, media and kept lines that E lacks are carried over; a
//   picture both show keeps one entry with both titles joined as texts,
//   found or not. Every citation of either copy stays once, with its text
//   in the sources (two citations of one record, as two pages, show the
//   record's text twice); citations equal in every line are one. The join
//   of notes and sources (JoinTexts) says where each copy's text goes, and
//   both texts become the joined one through EditSharedText; a piece two
//   lines would show, one inside a text, or one the join found only as the
//   other copy's letters stands on a line of its own behind it, so each
//   record either copy cites stays cited and no sentence is cut. A partner
//   entry without partner (a family of the one spouse) is merged as a
//   couple's: by its date, or as the other copy's such entry. A
//   kept line GEDCOM allows once that says something else in F joins E's as
//   text where it is free text (a cause, an address), else E's value stays
//   (of two restrictions the stricter: privacy, confidential, locked) and
//   the report names the person, the tag and both values; so does a sex F
//   has where E has another, and a pointer line that names another record
//   than E's after the merge. Only the older change stamp, F's lines that
//   stand for merged fields (a birth's DATE, a name piece) and the hidden
//   lines the import keeps for itself go without a word. A record both
//   copies point to keeps one pointer and its text once; every kept line
//   that named F (an ASSO, an ALIA, a FAMC) names E, and an association of
//   E with itself that this makes is named in the report. No link is left
//   one-sided (a relative that cannot follow keeps its entry as a name
//   without link) but the one the file gave: a child that a family of one
//   parent holds beside its own parents' (adopted by that parent) stays in
//   that parent's list.
// - A pair of parent and child or of partners is never merged: the pair list
//   refuses it ("CannotMergeRelatives") and the merge drops it.
// - Pairs added during the merge are merged in the same run, first in, first
//   out; pending pairs follow merged persons through a replaced-by map and
//   links are redirected through an index of who links whom built once per run.
// - Refused pairs (unticked rows) go to RefusedFirst / RefusedSecond
//   (model/DuplicateTests.h) and are never merged in the run.
// - Nothing here asks or shows anything.

#include <string>
#include <vector>

#include "model/HeldPersonLists.h"
#include "platform/WideString.h"

struct TPerson;

// The pair list: pair i is entry i of MergeFirst and MergeSecond, row i its
// text and tick. The lists are person holders: a merged person's entries take
// its replacement, a deleted person's entries become null.
struct MergePairList {
    PersonList MergeFirst;
    PersonList MergeSecond;
    std::vector<WideString> rows;
    std::vector<bool> ticks;

    int Count() const { return static_cast<int>(rows.size()); }
    void Clear();
    // Appends a ticked pair and its row ("first / second", surname first with the call name).
    void Append(TPerson* first, TPerson* second);
    void MarkAll(bool ticked);
    // The window caption: "MeltTogether" [ "XPairs" ].
    WideString Caption() const;
    // Hinzufuegen: the message key that refuses the pair ("SelectedSamePerson",
    // "CannotMergeRelatives"), else empty after appending the pair.
    std::string AddByHand(TPerson* first, TPerson* second);
};

// The row text of a pair.
WideString MergePairRow(const TPerson* first, const TPerson* second);
// True when the two are parent and child or partners (either way round).
bool AreDirectRelatives(const TPerson* a, const TPerson* b);

struct DuplicateSearch {
    int brokenLinks = 0;   // persons with relatives named only
    bool textsTrimmed = false;
    bool incomplete = false; // the list stopped at its bound: more pairs may follow
};
// Steps of the run before the pair dialog: trims every text but the notes and
// sources (MergeTickedPairs trims those of the persons it merges), sorts the family
// by name, fills the list with the candidate pairs (ticked). The modified flag
// is raised when a text changed. The progress window ("Search", two passes)
// is closed again when it returns.
DuplicateSearch FindDuplicatePairs(MergePairList& list);

struct MergeResult {
    int merged = 0;  // persons removed
    int dropped = 0; // pending pairs not merged (same person twice, refused relatives)
};
// From the pair dialog's Start on: unticked rows become refused pairs, then
// every ticked pair and every pair of relatives they bring is merged; the
// list ends empty. WorkNumber of every person then counts the persons merged
// into it. The family list is sorted by name again.
MergeResult MergeTickedPairs(MergePairList& list);

// Merges second into first at once (with its relatives), as the run does for one pair.
MergeResult MergeOnePair(TPerson* first, TPerson* second);

// The report's three lists with their counts.
struct MergeReport {
    std::vector<WideString> merged;    // "name [n]", sorted
    std::vector<WideString> notMerged; // names, sorted
    std::vector<WideString> toCheck;   // per person its name, then a line per field with " ; ",
                                       // per date or kept value not taken, per association with itself
    int mergedCount = 0;
    int notMergedCount = 0;
    int toCheckCount = 0;
    // The count labels: n + " " + "Personsxxx".
    WideString MergedLabel() const;
    WideString NotMergedLabel() const;
    WideString ToCheckLabel() const;
};
// Read from the work numbers the merge left.
MergeReport BuildMergeReport();
// The text Speichern writes: three sections, CR LF line ends.
WideString MergeReportText(const MergeReport& report);
