#pragma once
// The family order: the family list in name order, and each person's partner,
// sibling and child lists in their natural order (marriages and births by
// date, children grouped by the other parent).
//
// - The family list is ordered by the persons' surname-first texts under the
//   locale's comparison without regard to case; FamilyList ends on the last
//   person. Reordering the list does not raise the modified flag.
// - Relative lists are ordered by neighbour exchanges under fixed pair rules;
//   the modified flag is raised only when a list's order changed (and not
//   at all under a ScopedNaturalOrder, which puts the orders back). Sibling
//   and child lists put linked relatives before unlinked ones; among the
//   unlinked, and among linked ones the dates do not order, names decide.
//   Where the name rule and the linked-first rule disagree (a linked relative
//   whose name sorts after an unlinked one), linked-first decides, so a
//   sorted family sorts again without any change.
// - After SortFamily (and a sort of the family list with progress)
//   TPerson::WorkNumber holds each person's position before the sort.

#include <memory>

struct TPerson;

// Reorders the family list by name and relinks it; with progress the
// progress window shows two passes.
void SortPersonListByName(bool showProgress);
// SortPersonListByName without progress.
void SortPersonList();
// SortPersonList after the names of person changed: when the list was in
// order before (sorted, and since then changed only person by person with
// each of the others still in its place, model/ChangeState.h), the person
// alone moves to where the sort would put it; else the whole list is sorted.
void SortPersonListAfterNameChange(TPerson* person);
// Sorts the family list and, unless namesOnly, every person's partner, sibling
// and child list, under the progress window. Without a family only the report
// says so ("NoFamilyAvailable"); with report the end notice "SortFinished"
// follows, whose check box is kept in "EndOfSortInfo".
void SortFamily(bool namesOnly, bool report);

// SortFamily (false, false) for those who read the family in its natural
// order (the descendant list): for as long as it lives every relative list is
// sorted, and at its end each one is put back in the order it had, so the
// family and its modified flag stay as they were. The family's persons and
// their lists stay in place meanwhile (nothing is deleted).
struct OrderJournal;
class ScopedNaturalOrder {
public:
    ScopedNaturalOrder();
    ~ScopedNaturalOrder();
    ScopedNaturalOrder(const ScopedNaturalOrder&) = delete;
    ScopedNaturalOrder& operator=(const ScopedNaturalOrder&) = delete;

private:
    std::unique_ptr<OrderJournal> journal_;
    OrderJournal* outer_;
};

// The single relative-list sorts of SortFamily (without progress); true when
// the order changed (the modified flag is raised then).
bool SortPartnerList(TPerson* person);
bool SortSiblingList(TPerson* person);
bool SortChildList(TPerson* person);
