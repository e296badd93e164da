/*
 * Builds the start-person proposals from the current person, the fixed start person and the
 * remembered picks, and fills the name buffers from a chosen person. Every candidate goes through
 * AddProposal, which drops nulls and persons already listed, so a person reached twice (a child of
 * both the current and the start person, say) gets one row; the row to check is then found by
 * person and kept in the list's Tag.
 */
#include "mainwin/PickDialogs.h"

#include "app/Language.h"
#include "model/NameBuffers.h"
#include "model/Person.h"
#include "model/Relatives.h"

namespace {
// Bounds the climb in TopmostForefather, so a chain of Father links ends after 99 steps however it
// is linked.
constexpr int kMaxForefatherSteps = 99;
} // namespace

void AddProposal(PersonProposals& list, TPerson* person) {
    // RowOf gives a row of 0 or more for a listed person, so each person has at most one row.
    if (!person || list.RowOf(person) >= 0) return;
    list.AddRow(PersonRowText(person, GetLangText("Child"), GetLangText("Children")), person);
}

TPerson* TopmostForefather(TPerson* person) {
    if (!person) return nullptr;
    for (int step = 0; step < kMaxForefatherSteps && person->Father; ++step) person = person->Father;
    return person;
}

namespace {

void AddChildren(PersonProposals& list, const TPerson* person) {
    const int count = GetChildCount(person);
    for (int i = 0; i < count; ++i) AddProposal(list, GetChild(person, i));
}

void AddForefathers(PersonProposals& list, const TPerson* person) {
    // The parents' topmost forefathers, not the person's own; a missing parent gives null and adds
    // no row.
    AddProposal(list, TopmostForefather(person->Father));
    AddProposal(list, TopmostForefather(person->Mother));
}

} // namespace

void FillProposals(PersonProposals& list, int mode) {
    list.Clear();
    TPerson* current = CurrentPerson;
    // Only StartPersonMode 2 adds the fixed start person's relatives; otherwise start stays null.
    TPerson* start = StartPersonMode == 2 ? StartPerson.get() : nullptr;
    if (current) {
        AddProposal(list, current);
        if (mode == 1 || mode == 3) {
            AddChildren(list, current);
            if (start) AddChildren(list, start);
        }
        if (mode == 2 || mode == 3) {
            AddForefathers(list, current);
            if (start) AddForefathers(list, start);
        }
    }
    // A single proposal needs no choice: it is checked, Tag is 0, and no remembered pick is added.
    if (list.Count() == 1) {
        list.SetChecked(0, true);
        list.Tag = 0;
        return;
    }
    // RememberedPicks holds one pick per mode at index mode - 1; other modes have none.
    TPerson* remembered = mode >= 1 && mode <= 3 ? RememberedPicks[mode - 1].get() : nullptr;
    TPerson* preferred = remembered;
    if (remembered) {
        AddProposal(list, remembered);
    } else {
        // Mode 3 without its own pick offers the picks of modes 1 and 2 as extra rows, yet prefers
        // the current person.
        if (mode == 3) {
            AddProposal(list, RememberedPicks[0]);
            AddProposal(list, RememberedPicks[1]);
        }
        preferred = current;
    }
    // With no current person, or one not listed, RowOf gives -1, so Tag is -1 and nothing is
    // checked.
    list.Tag = list.RowOf(preferred);
    if (list.Tag >= 0) list.SetChecked(list.Tag, true);
}

void SetNameBuffersFromPerson(const TPerson* person, bool dotsWhenMissing) {
    ClearNameBuffers();
    if (!person) return;
    auto put = [dotsWhenMissing](std::string& buffer, const OwnedText& text) {
        if (!text.empty()) SetNameBuffer(buffer, text.view());
        else if (dotsWhenMissing) SetNameBuffer(buffer, "...");
    };
    put(NameSearchSurname, person->BirthName);
    put(NameSearchGivenNames, person->GivenNames);
}
