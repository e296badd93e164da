// Linking or creating a partner of a person, with the couple's children.
#include "editing/RelationDialogs.h"
#include "editing/RelationEntry.h"
#include "editing/RelationLinks.h"
#include "platform/CStrings.h"
#include "model/ChangeState.h"
#include "model/NameBuffers.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"

namespace {

// SetNameBuffer is given this limit only for the surname taken from the slot text; the given names
// are stored without one.
constexpr std::size_t kSlotSurnameLimit = 39;

// Whether a child of `self` may be marked as a child of the couple, and
// whether it starts checked.
void AddCoupleRow(KinderFormState& rows, const TRelativeEntry& e, const TPerson* self, const TPerson* mate,
                  const char* mateName, bool nameOnlyChecked) {
    // A child known only by name is always enabled, and nameOnlyChecked decides its check mark. A
    // linked child is enabled only when each of its parent links is empty, `self` or `mate`.
    TPerson* c = e.Person;
    const WideString text = StoredToWide(e.NameText.c_str());
    if (!c) {
        rows.Add(text, nullptr, nameOnlyChecked, true);
        return;
    }
    // A null parent counts as the couple's own, so a child with an unlinked parent slot still
    // qualifies.
    auto own = [&](const TPerson* p) { return !p || p == self || (mate && p == mate); };
    const bool enabled = own(c->Father) && own(c->Mother);
    // A linked child starts checked, unless its other parent slot is unlinked and holds a
    // different name. For example, Father == self, no Mother link, MotherName "Anna B" and
    // mateName "Eva C" gives a row that is enabled but unchecked.
    bool checked = enabled;
    if (checked && c->Father == self && !c->Mother && !c->MotherName.empty() &&
        CompareStringsNoCase(c->MotherName.c_str(), mateName) != 0)
        checked = false;
    if (checked && c->Mother == self && !c->Father && !c->FatherName.empty() &&
        CompareStringsNoCase(c->FatherName.c_str(), mateName) != 0)
        checked = false;
    rows.Add(text, c, checked, enabled);
}

// The parent link of child n to parent p whose partner is mate.
void LinkCoupleParent(TPerson* n, TPerson* p, const TPerson* mate) {
    // Picks the father or mother slot of n for p in a fixed order. It first tries a free slot
    // whose parenthesized name matches p's full name, or whose other side is already the mate.
    // Next, a free slot that matches p's sex code (0 for the father, 1 for the mother). Last, any
    // free slot when p is in neither slot yet. Otherwise no slot is set.
    const std::string full = FullNameOf(p);
    bool father = false;
    bool found = true;
    if (!n->Father && (CompareParenthesized(n->FatherName.c_str(), full.c_str()) == 0 || n->Mother == mate))
        father = true;
    else if (!n->Mother && (CompareParenthesized(n->MotherName.c_str(), full.c_str()) == 0 || n->Father == mate))
        father = false;
    else if (GetPersonSex(p) == 0 && !n->Father)
        father = true;
    else if (GetPersonSex(p) == 1 && !n->Mother)
        father = false;
    else if (n->Father != p && n->Mother != p && (!n->Father || !n->Mother))
        father = !n->Father; // a free slot rather than a child entry without its parent link
    else
        found = false;
    // The name text is written only when SetParentLink reports a change, and SetModified follows
    // the result of that write.
    if (found && SetParentLink(n, father, p))
        SetModified(father ? SetFatherName(n, full.c_str()) : SetMotherName(n, full.c_str()));
    // If p holds neither slot afterwards, p's child entries for n are unlinked, so p does not list
    // a child that does not name it as parent.
    if (n->Father != p && n->Mother != p) UnlinkChildEntries(p, n);
}

void LinkCoupleChild(TPerson* person, TPerson* partner, TPerson* n, const std::string& text) {
    // Does nothing unless both people may be parents of n. Otherwise the partner is handled first,
    // then the person: each one reuses its matching child entry or gets one, and then takes a
    // parent slot of n with the other as mate.
    if (!MayBeParentOf(partner, n) || !MayBeParentOf(person, n)) return;
    for (TPerson* p : {partner, person}) {
        const int j = FindChild(p, n, text.c_str());
        if (j >= 0)
            SetChildLink(p, j, n);
        else
            EnsureChildEntry(p, n, text.c_str());
        LinkCoupleParent(n, p, p == partner ? person : partner);
    }
}

// Step 11: the linked children of a become siblings of every child of b.
void SiblingsAcross(TPerson* a, TPerson* b) {
    // Each linked child of a gets a sibling entry for every named child of b except itself. A
    // matching entry found by FindSibling is linked, otherwise a new entry is added (name-only if
    // e has no person). Linked pairs are then made mutual.
    for (const TRelativeEntry* l = a->Children.get(); l; l = l->Next.get()) {
        if (!l->Person) continue;
        for (const TRelativeEntry* e = b->Children.get(); e; e = e->Next.get()) {
            if (e->NameText.empty() || e->Person == l->Person) continue;
            const int j = FindSibling(l->Person, e->Person, e->NameText.c_str());
            if (j >= 0) {
                if (e->Person) SetSiblingLink(l->Person, j, e->Person);
            } else {
                AddSibling(l->Person, e->Person, e->NameText.c_str());
            }
            if (e->Person) MakeMutualSiblings(l->Person, e->Person);
        }
    }
}

} // namespace

// Returns `person` unchanged on every cancel or refusal, and the partner on success. A slot that
// is already linked, or a negative n, is left alone.
TPerson* EnterPartner(TPerson* person, int n) {
    if (!person || n < 0 || GetPartner(person, n)) return person;
    const bool origEmpty = IsEmptyText(GetPartnerNameText(person, n));
    // An empty slot needs the user's confirmation before a new partner is searched.
    if (origEmpty && !AskInsertQuestion("InsertNewPartner")) return person;
    std::string given, surname;
    // The slot's text is split into given names and surname to seed the name search.
    SplitNameText(GetPartnerNameText(person, n), given, surname);
    SetNameBuffer(NameSearchGivenNames, given);
    SetNameBuffer(NameSearchSurname, surname, kSlotSurnameLimit);

    TPerson* partner = nullptr;
    // ChoosePersonOfSex gets 1 when the person's sex code is 1 and 2 for every other code.
    const int sexCode = GetPersonSex(person) == 1 ? 1 : 2;
    // When the choice ends with partner still null, a new record will be made from the name
    // buffers.
    if (!SearchPersonByName(partner) || !ChoosePersonOfSex(partner, sexCode, PickRole::Partner, person)) return person;
    if (partner == person) return person;
    const bool isNew = partner == nullptr;
    if (partner)
        FillNameBuffersFrom(partner);
    else
        FillEmptyNameBuffers();
    // Only an empty slot gets the composed name. The flag remembers this so a cancelled dialog can
    // clear the slot again.
    const bool slotWritten = IsEmptyText(GetPartnerNameText(person, n));
    if (slotWritten) SetPartnerName(person, n, ComposeNameText(true).c_str());

    // Step 5: the children of the couple.
    KinderFormState rows;
    // Read after the write, so an empty slot contributes the composed name that the rows compare
    // parent names against.
    const char* partnerNameN = GetPartnerNameText(person, n);
    for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get()) {
        if (e->NameText.empty()) continue;
        // A person's child known only by name starts checked when the partner is new, or when the
        // partner already lists a child of that name.
        const bool nameOnly = isNew || (partner && IndexOfChildByName(partner, e->NameText.c_str()) >= 0);
        AddCoupleRow(rows, *e, person, partner, partnerNameN, nameOnly);
    }
    const std::string personFull = FullNameOf(person);
    if (partner) {
        for (const TRelativeEntry* e = partner->Children.get(); e; e = e->Next.get()) {
            // The partner's children that the person already lists are skipped, so no child gets
            // two rows.
            if (e->NameText.empty() || FindChild(person, e->Person, e->NameText.c_str()) >= 0) continue;
            const bool nameOnly = IndexOfChildByName(person, e->NameText.c_str()) >= 0;
            AddCoupleRow(rows, *e, partner, person, personFull.c_str(), nameOnly);
        }
    }
    // The dialog appears only when at least one row can be changed. Otherwise step 10 finds no
    // enabled row.
    if (rows.AnyEnabled()) {
        rows.labelFather = FormatSurnameFirstW(person);
        // The second label comes from the search buffers, which hold the chosen or new partner's
        // names.
        rows.labelMother = StoredStringToWide(NameSearchSurname) + u", " + StoredStringToWide(NameSearchGivenNames);
        rows.coupleMode = 1;
        // Any result other than 1 cancels. The partner is not yet created or linked, so clearing a
        // slot name written here is all there is to undo.
        if (RelationDialogsInUse().ShowChildren(rows) != 1) {
            if (slotWritten) SetPartnerName(person, n, nullptr);
            return person;
        }
    }
    PrepareLinking(person);
    // A new partner is created only after the dialog is accepted. Its sex code is the opposite
    // one, 1 and 2 swapped, and every other code gives 0.
    if (isNew) {
        partner = NewPersonFromBuffers();
        partner->Sex = person->Sex == 1 ? 2 : person->Sex == 2 ? 1 : 0;
        InsertPersonSorted(partner);
    }
    SetPartnerLink(person, n, partner);

    // Step 9: the partner's entry for the person.
    int k = FindPartner(partner, person, personFull.c_str());
    if (k < 0 || CountPartnerEntries(partner, person) < CountPartnerEntries(person, partner)) {
        // An existing entry found by name is reused. Otherwise k equals the current count, which
        // appends a new entry.
        k = FindPartnerEx(partner, nullptr, personFull.c_str(), true);
        if (k < 0) k = GetPartnerCount(partner);
        SetPartnerName(partner, k, personFull.c_str());
        SetPartnerLink(partner, k, person);
    } else if (!GetPartner(partner, k)) {
        SetPartnerLink(partner, k, person);
    }
    // Marriage data in step; a date or place only one side knows is never dropped.
    {
        // Runs once for the date and once for the place. A value is copied only to the side where
        // it is empty, and two differing non-empty values both stay.
        for (bool date : {true, false}) {
            const std::string mine = CopyText(date ? GetMarriageDate(person, n) : GetMarriagePlace(person, n));
            const std::string theirs = CopyText(date ? GetMarriageDate(partner, k) : GetMarriagePlace(partner, k));
            if (theirs.empty() && !mine.empty())
                date ? CopyMarriageDate(partner, k, mine.c_str()) : CopyMarriagePlace(partner, k, mine.c_str());
            else if (!theirs.empty() && mine.empty())
                date ? CopyMarriageDate(person, n, theirs.c_str()) : CopyMarriagePlace(person, n, theirs.c_str());
        }
    }

    // Step 10: the marked children get both parents.
    for (const KinderFormState::Row& row : rows.rows) {
        // Only rows that are both checked and enabled are linked, so a disabled row never changes.
        if (!row.checked || !row.enabled) continue;
        const std::string text = WideToStored(row.text);
        if (row.person) {
            LinkCoupleChild(person, partner, row.person, text);
        } else {
            // A name-only child goes onto each parent's list unless an unlinked entry with that
            // text already exists there. A new partner always gets one.
            if (isNew || FindChild(partner, nullptr, text.c_str()) < 0) AddChild(partner, nullptr, text.c_str());
            if (FindChild(person, nullptr, text.c_str()) < 0) AddChild(person, nullptr, text.c_str());
        }
    }
    // Run in both directions, so the couple's linked children become siblings of every named child
    // on either list.
    SiblingsAcross(person, partner);
    SiblingsAcross(partner, person);
    // Marked modified unconditionally, since the partner link was set above in every path that
    // reaches here.
    SetModified(true);
    return partner;
}
