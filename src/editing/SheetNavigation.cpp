/*
 * Moves CurrentPerson through the family list or, while HitList is set, along the search-result
 * nodes, and works out the sheet's button states, caption and deletion from that same state. Back
 * and Forward follow the hit list when there is one. First, Last and the initial steps always walk
 * the family, which is why the button states disable them during a search.
 */
#include "editing/SheetNavigation.h"

#include "app/Language.h"
#include "model/DeletePerson.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"

namespace {

TPerson* Neighbour(const TPerson* p, bool forward) { return forward ? GetNextPerson(p) : GetPrevPerson(p); }

// Walks from CurrentPerson while the persons share its initial; stops on the
// first person of the neighbouring letter group (or the list's end).
void StepInitial(bool forward) {
    // The walk moves until the person just passed has another initial, so p ends on the nearest
    // person of the neighbouring group, or at the list's end. Example with A1, A2, B1, C1: forward
    // from A1 stops at B1, and backward from B1 stops at A2.
    TPerson* p = CurrentPerson;
    if (!p) return;
    const char16_t c0 = PersonInitial(p);
    while (TPerson* next = Neighbour(p, forward)) {
        if (PersonInitial(p) != c0) break;
        p = next;
    }
    CurrentPerson = p;
}

void StepOne(bool forward) {
    if (HitList) {
        TPersonRef* node = forward ? HitList->Next : HitList->Previous;
        // When there is no further node, the cursor and the person stay unchanged.
        if (!node) return;
        HitList = node;
        CurrentPerson = node->Person;
        return;
    }
    if (!CurrentPerson) return;
    if (TPerson* p = Neighbour(CurrentPerson, forward)) CurrentPerson = p;
}

} // namespace

char16_t PersonInitial(const TPerson* person) {
    const char* name = person ? GetText(person, 0) : nullptr;
    if (!name || !*name) return 0;
    const WideString w = StoredToWide(name);
    return w.empty() ? char16_t{0} : WideCharUpper(w[0]);
}

void StepSheet(SheetStep step) {
    switch (step) {
    case SheetStep::First:
        if (TPerson* p = GetFirstPerson(FamilyList)) CurrentPerson = p;
        break;
    case SheetStep::Last:
        if (TPerson* p = GetLastPerson(FamilyList)) CurrentPerson = p;
        break;
    case SheetStep::Back: StepOne(false); break;
    case SheetStep::Forward: StepOne(true); break;
    case SheetStep::PrevInitial: StepInitial(false); break;
    case SheetStep::NextInitial: StepInitial(true); break;
    }
}

SheetNavButtons SheetNavButtonStates(bool linkCompletion) {
    SheetNavButtons b;
    TPerson* p = CurrentPerson;
    const bool hasPrev = p && GetPrevPerson(p);
    const bool hasNext = p && GetNextPerson(p);
    b.first = b.prevInitial = hasPrev && !HitList;
    b.last = b.nextInitial = hasNext && !HitList;
    b.back = HitList ? HitList->Previous != nullptr : hasPrev;
    b.forward = HitList ? HitList->Next != nullptr : hasNext;
    b.remove = p && !linkCompletion;
    return b;
}

// Position is 1-based. In the hit list it is the index of the node holding the person, counted
// after rewinding to the first node. In the family the backward walk counts the person itself.
// Example: the third of five persons gives position 3 and after 2, which shows as 3 of 5.
WideString SheetCaption() {
    TPerson* person = CurrentPerson;
    if (!person || IsBlankPerson(person)) return GetLangText("NewPerson");
    long long position = 0;
    long long count = 0;
    WideString caption;
    if (HitList) {
        const TPersonRef* node = HitList;
        while (node->Previous) node = node->Previous;
        for (; node; node = node->Next) {
            ++count;
            if (node->Person == person) position = count;
        }
        caption = GetLangText("SearchResult") + u": ";
    } else {
        // Back to the list's start and on to its end side by side: the two
        // walks wait for memory together.
        const TPerson* back = person;
        const TPerson* ahead = person->Next;
        long long after = 0;
        while (back || ahead) {
            if (back) {
                ++position;
                back = back->Previous;
            }
            if (ahead) {
                ++after;
                ahead = ahead->Next;
            }
        }
        count = position + after;
    }
    const char* given = GetText(person, 1);
    if (given && *given) caption += GetCallNameW(StoredToWide(given)) + u" ";
    const char* birthName = GetText(person, 0);
    if (birthName && *birthName) caption += StoredToWide(birthName) + u" ";
    return caption + FormatLangTextII("XOfY", position, count);
}

bool DeleteSheetPerson() {
    TPerson* p = CurrentPerson;
    if (!p) return false;
    const WideString question = FormatLangTextS("DeleteThisPerson", FormatGivenFirstW(p));
    if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return false;
    // The neighbour is taken before the deletion, which removes p from the list. The previous
    // person serves when p was the last one.
    TPerson* next = GetNextPerson(p);
    if (!next) next = GetPrevPerson(p);
    // This is recorded before the deletion; when no hit list remains after it, the family
    // neighbour is used instead.
    const bool walkingHits = HitList != nullptr;
    // The deletion removes the person from the hit list and every other holder.
    DeletePerson(p);
    // A search result goes on from the node its cursor moved to.
    CurrentPerson = walkingHits && HitList ? HitList->Person : next;
    return true;
}
