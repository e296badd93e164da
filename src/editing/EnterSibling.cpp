// Linking or creating a sibling of a person.
#include "editing/RelationDialogs.h"
#include "editing/RelationEntry.h"
#include "editing/RelationLinks.h"
#include "app/Settings.h"
#include "platform/CStrings.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/NameBuffers.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"

namespace {

// Step 2: a surname at the end of the first names is recognised.
void FillSiblingBuffers(const TPerson* person, const char* slotText) {
    // Starts from the slot text with parentheses removed. With more than one word, a trailing
    // surname of the person, father or mother is cut off; for example, "Anna Maria Schulz" with
    // "Schulz" becomes given names "Anna Maria". A candidate as long as the whole text is skipped,
    // so the given names never end up empty this way.
    std::string given = StripParentheses(slotText);
    std::string surname;
    if (CountTextWords(given.c_str()) > 1) {
        for (const TPerson* p : {person, static_cast<const TPerson*>(person->Father), static_cast<const TPerson*>(person->Mother)}) {
            if (!p || p->BirthName.empty()) continue;
            const std::string cand = RelativeSurnameOf(p);
            if (cand.size() >= given.size() || !EndsWith(given.c_str(), cand.c_str())) continue;
            given.resize(given.size() - cand.size());
            TrimText(given);
            surname = cand;
        }
    }
    // Without a match, the person's own surname is used.
    if (surname.empty()) surname = RelativeSurnameOf(person);
    SetNameBuffer(NameSearchGivenNames, given);
    SetNameBuffer(NameSearchSurname, surname);
}

// Steps 9 and 10: a parent named like a linked sibling's linked parent is taken over.
void TakeOverParents(TPerson* person) {
    // For each linked sibling and each side, a parent that the person has only by name is linked
    // when the sibling's linked parent carries exactly the same name text (case-sensitive). That
    // parent then gets a child entry for the person.
    for (const TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get()) {
        TPerson* l = e->Person;
        if (!l) continue;
        for (bool father : {true, false}) {
            TPerson* own = father ? person->Father : person->Mother;
            const OwnedText& ownName = father ? person->FatherName : person->MotherName;
            TPerson* theirs = father ? l->Father : l->Mother;
            const OwnedText& theirName = father ? l->FatherName : l->MotherName;
            if (own || ownName.empty() || !theirs || CompareStrings(theirName.c_str(), ownName.c_str()) != 0) continue;
            if (SetParentLink(person, father, theirs)) EnsureChildEntry(theirs, person, DisplayNameOf(person).c_str());
        }
    }
}

// Step 12: the combo items from a parent and the other parent's partners.
void FillParentGroup(ParentGroupState& g, const OwnedText& parentName, TPerson* parent, const TPerson* otherParent) {
    // The first item is the person's own parent, linked or by name. The other parent's partners
    // follow: linked ones unless the same person is already an item, name-only ones unless the
    // same text is already there.
    if (!parentName.empty()) g.AddItem(StoredToWide(parentName.c_str()), parent);
    if (otherParent) {
        for (const TPartnerEntry* e = otherParent->Partners.get(); e; e = e->Next.get()) {
            const WideString text = StoredToWide(e->PartnerName.c_str());
            if (e->Partner) {
                if (!g.HasItemPerson(e->Partner)) g.AddItem(text, e->Partner);
            } else if (!text.empty() && !g.HasItemText(text)) {
                g.AddItem(text, nullptr);
            }
        }
    }
    // The first item is preselected, and it is chosen by person only when the sibling had no name
    // text on that side. An empty group has no selection and its person radio disabled.
    if (!g.items.empty()) {
        g.selected = 0;
        g.byPerson = g.name.empty();
    } else {
        g.selected = -1;
        g.byPerson = false;
        g.personRadioEnabled = false;
    }
}

void ApplyParentGroup(TPerson* child, bool father, const ParentGroupState& g) {
    // Choosing by person writes both the item's text and its link. Otherwise only the typed name
    // is written and the parent link is not touched. selected must index an existing item.
    if (g.byPerson && g.selected >= 0) {
        const ParentGroupState::Item& item = g.items[static_cast<std::size_t>(g.selected)];
        const std::string text = WideToStored(item.text);
        SetModified(father ? SetFatherName(child, text.c_str()) : SetMotherName(child, text.c_str()));
        SetParentLink(child, father, item.person);
    } else {
        const std::string text = WideToStored(g.name);
        SetModified(father ? SetFatherName(child, text.c_str()) : SetMotherName(child, text.c_str()));
    }
}

} // namespace

// Shared with the child entry: the parents dialog's groups read back.
void ApplyParentsDialog(TPerson* child, const ElternFormState& state) {
    // The father group is applied before the mother group.
    ApplyParentGroup(child, true, state.father);
    ApplyParentGroup(child, false, state.mother);
}

TPerson* EnterSibling(TPerson* person, int n) {
    // Returns `person` unchanged on every cancel, refusal or already linked slot, and the sibling
    // on success.
    if (!person || n < 0 || GetSibling(person, n)) return person;
    const bool origEmpty = IsEmptyText(GetSiblingName(person, n));
    if (origEmpty && !AskInsertQuestion("InsertNewPerson")) return person;
    // The name search starts from the slot text, with a recognised surname split off.
    FillSiblingBuffers(person, GetSiblingName(person, n));

    TPerson* sibling = nullptr;
    if (!SearchPersonByName(sibling) || !ChoosePersonAny(sibling, person)) return person;
    if (sibling == person) return person;
    const bool isNew = sibling == nullptr;
    if (sibling)
        FillNameBuffersFrom(sibling);
    else
        FillEmptyNameBuffers();
    // An empty slot gets the composed name, with the surname included unless NoSurname is set.
    if (IsEmptyText(GetSiblingName(person, n))) SetSiblingName(person, n, ComposeNameText(!NoSurname).c_str());
    PrepareLinking(person);
    if (isNew) {
        // A new sibling is created from the buffers, with the person and both parents passed
        // along.
        sibling = NewPersonFromBuffers({person, person->Father, person->Mother});
        InsertPersonSorted(sibling);
    }
    // A copy of the slot text, taken after an empty slot was filled, used as the sibling's name in
    // other lists.
    const std::string nameN = CopyText(GetSiblingName(person, n));
    const std::string personName = DisplayNameOf(person);

    // Step 7: from the person's side.
    int i = 0;
    // i counts list positions, so slot n itself is skipped. A new sibling gets every other named
    // entry added without a lookup, while an existing one has a matching entry linked or a missing
    // one added.
    for (const TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get(), ++i) {
        if (i == n || e->NameText.empty()) continue;
        TPerson* l = e->Person;
        if (l == sibling) continue;
        if (l) EnsureSiblingEntry(l, sibling, nameN.c_str());
        const int j = FindSibling(sibling, l, e->NameText.c_str());
        if (j < 0 || isNew)
            AddSibling(sibling, l, e->NameText.c_str());
        else if (l)
            SetSiblingLink(sibling, j, l);
        if (l) EnsureSiblingEntry(sibling, l, e->NameText.c_str());
    }
    // Step 8: from the sibling's side.
    int m = FindSibling(sibling, person, personName.c_str());
    if (m >= 0 && !GetSibling(sibling, m)) SetSiblingLink(sibling, m, person);
    i = 0;
    for (const TRelativeEntry* e = sibling->Siblings.get(); e; e = e->Next.get(), ++i) {
        if (i == m || e->NameText.empty() || e->Person == person) continue;
        TPerson* l = e->Person;
        if (l) EnsureSiblingEntry(l, person, personName.c_str());
        const int k = FindSibling(person, l, e->NameText.c_str());
        // A match at position n is the slot being filled, so it is treated as not found. A
        // name-only entry is then added, and a linked one only if the person does not list that
        // relative yet.
        if (k < 0 || k == n) {
            if (!l || IndexOfSibling(person, l) < 0) AddSibling(person, l, e->NameText.c_str());
        } else if (l) {
            SetSiblingLink(person, k, l);
        }
        if (l) EnsureSiblingEntry(person, l, e->NameText.c_str());
    }
    if (m < 0) AddSibling(sibling, person, personName.c_str());
    EnsureSiblingEntry(sibling, person, personName.c_str());

    // Parents are taken over from linked siblings on both sides before slot n is linked to the
    // sibling.
    TakeOverParents(person);
    TakeOverParents(sibling);
    SetSiblingLink(person, n, sibling);

    // The parents dialog appears only when one of the sibling's parent names is empty. Cancelling
    // deletes a sibling created here, while an existing sibling keeps the links made above.
    if (sibling->FatherName.empty() || sibling->MotherName.empty()) {
        ElternFormState state;
        state.labelKind = FormatSurnameFirstW(sibling);
        state.father.name = StoredToWide(sibling->FatherName.c_str());
        state.mother.name = StoredToWide(sibling->MotherName.c_str());
        FillParentGroup(state.father, person->FatherName, person->Father, person->Mother);
        FillParentGroup(state.mother, person->MotherName, person->Mother, person->Father);
        if (RelationDialogsInUse().ShowParents(state) != 1) {
            if (isNew) DeletePersonEx(sibling, origEmpty);
            return person;
        }
        ApplyParentsDialog(sibling, state);
    }
    // Step 13: the parents list the sibling as their child.
    for (TPerson* parent : {sibling->Father, sibling->Mother}) {
        // Each linked parent lists the sibling under the slot text with its parentheses stripped.
        // An empty slot text skips this.
        if (!parent || IsEmptyText(GetSiblingName(person, n))) continue;
        StripSiblingParentheses(person, n);
        EnsureChildEntry(parent, sibling, GetSiblingName(person, n));
    }
    // A parent that is named but unlinked is entered through EnterParent, with 'L' for the father
    // side and 'N' for the mother side.
    if (!sibling->Father && !sibling->FatherName.empty()) EnterParent(sibling, 'L', false);
    if (!sibling->Mother && !sibling->MotherName.empty()) EnterParent(sibling, 'N', false);
    return sibling;
}
