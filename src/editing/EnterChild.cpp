// Linking or creating a child of a person.
#include "app/Settings.h"
#include "editing/RelationDialogs.h"
#include "editing/RelationEntry.h"
#include "editing/RelationLinks.h"
#include "platform/CStrings.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/NameBuffers.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"

namespace {

// The child's surname of the only partner entry when it links a person with one.
std::string OnlyPartnerName(const TPerson* person) {
    // Used only when the person has exactly one partner entry; otherwise the surname stays empty.
    if (GetPartnerCount(person) != 1) return {};
    return RelativeSurnameOf(GetPartner(person, 0));
}

// Step 2.
void FillChildBuffers(const TPerson* person, const TPerson* otherParent, int sex, const char* slotText) {
    // The given names come from the slot text without parentheses. For a text of several words, a
    // trailing surname is split off: the person's surname is tried first, then each linked
    // partner's, and the first one that ends the text and is shorter than it wins. For example
    // "Anna Maria Huber" with the surname "Huber" gives "Anna Maria" and "Huber".
    std::string given = StripParentheses(slotText);
    std::string surname;
    // Sex 1, which ChildParentsState treats as the father, or having no partners means the child
    // takes the person's own surname.
    const bool ownName = sex == 1 || GetPartnerCount(person) == 0;
    if (CountTextWords(given.c_str()) > 1) {
        std::vector<std::string> cands{RelativeSurnameOf(person)};
        for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get())
            if (e->Partner) cands.push_back(RelativeSurnameOf(e->Partner));
        for (const std::string& cand : cands) {
            if (!surname.empty()) break;
            if (cand.empty() || cand.size() >= given.size() || !EndsWith(given.c_str(), cand.c_str())) continue;
            given.resize(given.size() - cand.size());
            TrimText(given);
            surname = cand;
        }
        if (surname.empty()) surname = ownName ? RelativeSurnameOf(person) : OnlyPartnerName(person);
    } else if (ownName) {
        surname = RelativeSurnameOf(person);
    } else {
        surname = otherParent ? RelativeSurnameOf(otherParent) : OnlyPartnerName(person);
    }
    SetNameBuffer(NameSearchGivenNames, given);
    SetNameBuffer(NameSearchSurname, surname);
}

// The preselection of a group that does not start on the person: item 1, or
// the lowest item named like the child.
void PreselectOther(ParentGroupState& g, const TPerson* child) {
    // With only the person's own item there is nothing to preselect, so the group falls back to
    // the typed name.
    if (g.items.size() < 2) {
        g.selected = -1;
        g.byPerson = false;
        return;
    }
    g.selected = 1;
    const WideString childName = StoredToWide(child->BirthName.c_str());
    // Scans from the last item down to item 1, and each fit overwrites the choice, so the lowest
    // fitting item wins. A linked item fits by surname; an unlinked one fits when its text
    // contains the child's birth name.
    for (std::size_t i = g.items.size() - 1; i >= 1; --i) {
        const ParentGroupState::Item& item = g.items[i];
        const bool fits = item.person ? CompareStrings(RelativeSurnameOf(item.person).c_str(), child->BirthName.c_str()) == 0
                                      : (!childName.empty() && item.text.find(childName) != WideString::npos);
        if (fits) g.selected = static_cast<int>(i);
    }
    g.byPerson = true;
}

// Both groups get the same list: the person first, then each partner entry that has a name. The
// person goes into the father group for sex 1, or for sex 0 when its surname equals the child's
// birth name. Parents the child already has are appended and selected last, so they override the
// preselection.
ElternFormState ChildParentsState(TPerson* person, TPerson* child, int sex) {
    ElternFormState state;
    state.requiredParent = person;
    state.labelKind = FormatSurnameFirstW(child);
    for (ParentGroupState* g : {&state.father, &state.mother}) {
        g->AddItem(FormatGivenFirstW(person), person);
        for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get())
            if (!e->PartnerName.empty()) g->AddItem(StoredToWide(e->PartnerName.c_str()), e->Partner);
    }
    const bool asFather =
        sex == 1 || (sex == 0 && CompareStrings(RelativeSurnameOf(person).c_str(), child->BirthName.c_str()) == 0);
    ParentGroupState& own = asFather ? state.father : state.mother;
    own.selected = 0;
    own.byPerson = true;
    PreselectOther(asFather ? state.mother : state.father, child);
    for (bool father : {true, false}) {
        TPerson* linked = father ? child->Father : child->Mother;
        const OwnedText& name = father ? child->FatherName : child->MotherName;
        if (!linked || name.empty()) continue;
        ParentGroupState& g = father ? state.father : state.mother;
        g.selected = g.AddItem(StoredToWide(name.c_str()), linked);
        g.byPerson = true;
    }
    return state;
}

// Step 7e: the child as sibling of the linked child l.
void AddAsSiblingOf(TPerson* l, TPerson* child, const char* childNameN) {
    // When l is missing, is the child itself, or already lists the child, only the mutual sibling
    // step runs.
    if (!l || l == child || IndexOfSibling(l, child) >= 0) {
        MakeMutualSiblings(l, child);
        return;
    }
    // A parenthesized placeholder for the child is reused; otherwise a free entry gets the child's
    // display name.
    int j = FindSiblingParenthesized(l, childNameN, child);
    if (j < 0) {
        j = FreeSiblingEntry(l);
        SetSiblingName(l, j, DisplayNameOf(child).c_str());
    }
    SetSiblingLink(l, j, child);
    StripSiblingParentheses(l, j);
    MakeMutualSiblings(l, child);
}

// Step 7f: the other parent lists the child; the child joins its children.
void LinkToOtherParent(TPerson* other, TPerson* child, const char* childNameN) {
    // The other parent gains a child entry only when it does not list the child yet.
    if (IndexOfChild(other, child) < 0) {
        int j = FindChildParenthesized(other, childNameN, child);
        if (j < 0) j = FreeChildEntry(other);
        SetChildLink(other, j, child);
        if (IsEmptyText(GetChildName(other, j))) SetChildName(other, j, childNameN);
        StripChildParentheses(other, j);
        EnsureChildEntry(other, child, DisplayNameOf(child).c_str());
    }
    // Each of the other parent's linked children takes the child as a sibling. Entries the child
    // does not yet know are appended to its sibling list, either by link or by case-insensitive
    // name.
    for (const TRelativeEntry* e = other->Children.get(); e; e = e->Next.get()) {
        if (e->Person && e->Person != child) AddAsSiblingOf(e->Person, child, childNameN);
        if (e->NameText.empty() || e->Person == child) continue;
        if (e->Person && IndexOfSibling(child, e->Person) >= 0) continue;
        bool known = false;
        for (const TRelativeEntry* s = child->Siblings.get(); s && !known; s = s->Next.get())
            known = CompareStringsNoCase(s->NameText.c_str(), e->NameText.c_str()) == 0;
        if (known) continue;
        const int k = GetSiblingCount(child);
        SetSiblingName(child, k, e->NameText.c_str());
        SetSiblingLink(child, k, e->Person);
    }
}

} // namespace

// Returns the person unchanged on any refusal or cancel, and the child on success. A slot that
// already holds a link is refused, and the insert question is asked only when the slot text is
// empty.
TPerson* EnterChild(TPerson* person, TPerson* otherParent, int n) {
    if (!person || n < 0 || GetChild(person, n)) return person;
    const bool origEmpty = IsEmptyText(GetChildName(person, n));
    if (origEmpty && !AskInsertQuestion("InsertNewChild")) return person;
    const int sex = person->Sex;
    FillChildBuffers(person, otherParent, sex, GetChildName(person, n));

    TPerson* child = nullptr;
    // A null child after the search and choice means a new person is created from the name
    // buffers.
    if (!SearchPersonByName(child) || !ChoosePersonForParent(child, person)) return person;
    if (child && !MayBeParentOf(person, child)) return person;
    const bool isNew = child == nullptr;
    if (child)
        FillNameBuffersFrom(child);
    else
        FillEmptyNameBuffers();
    PrepareLinking(person);
    if (isNew) {
        // The new child gets the person's full name as its father's or mother's name text, by sex,
        // before it is inserted into the sorted list.
        child = NewPersonFromBuffers({person, otherParent});
        const std::string full = WideToStored(FormatGivenFirstW(person));
        if (sex == 1) SetFatherName(child, full.c_str());
        if (sex == 2) SetMotherName(child, full.c_str());
        InsertPersonSorted(child);
    }

    ElternFormState state = ChildParentsState(person, child, sex);
    // A cancelled dialog deletes a newly created child, passing origEmpty on to DeletePersonEx.
    if (RelationDialogsInUse().ShowParents(state) != 1) {
        if (isNew) DeletePersonEx(child, origEmpty);
        return person;
    }
    // a: the slot text.
    if (IsEmptyText(GetChildName(person, n))) SetChildName(person, n, ComposeNameText(!NoSurname).c_str());
    // b: the person's other children become the child's siblings.
    int k = 0;
    // k follows the slot index so that slot n itself is skipped. A new child always gets fresh
    // sibling entries, while an existing child reuses a matching one.
    for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get(), ++k) {
        if (k == n || e->NameText.empty() || e->Person == child) continue;
        int j = FindSibling(child, e->Person, e->NameText.c_str());
        if (j < 0 || isNew) {
            j = FreeSiblingEntry(child);
            SetSiblingName(child, j, e->NameText.c_str());
        }
        if (e->Person) SetSiblingLink(child, j, e->Person);
    }
    // c: the slot's link.
    SetChildLink(person, n, child);
    if (IsEmptyText(GetChildName(person, n)))
        SetChildName(person, n, DisplayNameOf(child).c_str());
    else
        StripChildParentheses(person, n);
    // d: the parents as chosen.
    ApplyParentsDialog(child, state);
    if (child->Father != person && child->Mother != person) {
        // The dialog insists on the person; a refused link leaves no half entry.
        UnlinkChildEntries(person, child);
    }
    // The other parent is kept only when it was chosen, is not the person, and was really linked
    // by ApplyParentsDialog.
    TPerson* other = state.father.Chosen() != person ? state.father.Chosen() : state.mother.Chosen();
    if (other == person) other = nullptr;
    if (other && other != child->Father && other != child->Mother) other = nullptr;
    // A copy, so the name stays fixed while steps e and f write entries.
    const std::string nameN = CopyText(GetChildName(person, n));
    // e: the child as sibling of the person's children.
    for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get())
        if (e->Person && e->Person != child) AddAsSiblingOf(e->Person, child, nameN.c_str());
    // f: the other parent.
    if (other) LinkToOtherParent(other, child, nameN.c_str());
    // g: parents known only by name become persons.
    if (!child->Father && !child->FatherName.empty()) EnterParent(child, 'L', false);
    if (!child->Mother && !child->MotherName.empty()) EnterParent(child, 'N', false);
    return child;
}

TPerson* EnterChildNoPartner(TPerson* person, int n) { return EnterChild(person, nullptr, n); }
