/*
 * Reads and writes a person's relation data: the father and mother links and names, the singly
 * linked entry lists of siblings, children and partners, and the person's text fields addressed by
 * number, slot or relation kind. Setters with a value to store grow a list with empty entries up
 * to their position, while clearing only touches existing entries, and the counts run to the last
 * entry with content, so trailing empty entries are not counted. A partner entry may carry a
 * partnership key that names a tag tree in PartnershipTagTrees. When a partnership ends,
 * LetGoPartnershipKey either frees that tree, keeps it as the other partner's family without the
 * holder, or moves its lines into FileTagTree as a family of parents who are no couple and ties
 * the children to it. Notes and sources of a person with a tag tree are written through
 * SetSharedText, between a WrittenSharesCheck and its Verify.
 */
#include "model/Relatives.h"

#include <algorithm>

#include "model/TextChanges.h"
#include "model/TextShares.h"
#include "platform/CStrings.h"
#include "platform/StoredText.h"
#include "model/TagTree.h"

namespace {

using model_detail::CountWhere;
using model_detail::EntryAt;
using model_detail::IndexOfNthWhere;
using model_detail::IndexWhere;

// ---- Walking entry lists ---------------------------------------------------------

// Entry n, creating empty entries wherever the list ends before it.
template <class Entry>
Entry* GrowTo(std::unique_ptr<Entry>& head, int n) {
    // Walks slot by slot and fills every empty slot, the n-th included, so asking for entry 2 of
    // an empty list creates three entries and returns the third. Callers keep n at 0 or above.
    std::unique_ptr<Entry>* slot = &head;
    for (int i = 0;; ++i) {
        if (!*slot) *slot = std::make_unique<Entry>();
        if (i >= n) return slot->get();
        slot = &(*slot)->Next;
    }
}

// Entry n for storing: grown when there is a value to store, else only an existing one.
template <class Entry>
Entry* EntryForStore(std::unique_ptr<Entry>& head, int n, bool grow) {
    // Without a value to store (grow false), nothing is created, so clearing a position past the
    // list's end finds no entry and the setters report no change.
    if (n < 0) return nullptr;
    return grow ? GrowTo(head, n) : EntryAt(head, n);
}

// Position of the last entry with content, plus 1.
template <class Entry, class Pred>
int CountToLastWith(const std::unique_ptr<Entry>& head, Pred hasContent) {
    // i is the 1-based position and count keeps the last one with content, so the list [content,
    // empty, content, empty] gives 3. Empty entries in between are counted; trailing ones are not.
    int i = 0, count = 0;
    for (const Entry* e = head.get(); e; e = e->Next.get()) {
        ++i;
        if (hasContent(*e)) count = i;
    }
    return count;
}

// An entry counts when it is linked or carries a name.
bool HasContent(const TRelativeEntry& e) { return e.Person || !e.NameText.empty(); }

bool HasContent(const TPartnerEntry& e) {
    // The partnership key is not content here, so an entry holding only a key counts as empty in
    // the counts and in CutList.
    return e.Partner || !e.PartnerName.empty() || !e.MarriageDate.empty() || !e.MarriagePlace.empty();
}

// Cuts the list to n entries; true when an entry with content went.
template <class Entry>
bool CutList(std::unique_ptr<Entry>& head, int n) {
    // rest ends up at the slot after entry n-1; for n of 0 or less it is the head, and the whole
    // list goes. A list with fewer than n entries stays as it is and reports false.
    std::unique_ptr<Entry>* rest = &head;
    if (n > 0) {
        Entry* last = EntryAt(head, n - 1);
        if (!last) return false;
        rest = &last->Next;
    }
    // The content test runs before the reset, because resetting the slot destroys every entry
    // after it.
    bool lost = CountWhere(*rest, [](const Entry& e) { return HasContent(e); }) > 0;
    rest->reset();
    return lost;
}

// ---- Storing texts -------------------------------------------------------------------

// Take-over: the new text replaces the old one. True when they differ.
bool StoreText(OwnedText& field, OwnedText&& text) {
    // Compares before the move, since the move replaces the field's old text.
    bool changed = field.view() != text.view();
    field = std::move(text);
    return changed;
}

OwnedText* PartnerFieldOf(TPartnerEntry* e, int field) {
    switch (field) {
    case PartnerFieldMarriageDate: return &e->MarriageDate;
    case PartnerFieldMarriagePlace: return &e->MarriagePlace;
    case PartnerFieldPartnerName: return &e->PartnerName;
    default: return nullptr;
    }
}

// Name text of a relative entry by position, for the text indices.
bool StoreEntryName(std::unique_ptr<TRelativeEntry>& head, int n, OwnedText&& text) {
    // Text numbers 7 to 13 and 20 to 26 land here: a null text clears only an existing entry, and
    // any other text grows the list up to position n.
    TRelativeEntry* e = EntryForStore(head, n, text.get() != nullptr);
    return e && StoreText(e->NameText, std::move(text));
}

OwnedText* PersonTextByIndex(TPerson* p, int index) {
    // Numbers 0 to 6 and 27 to 28 name the person's own fields. GetText and SetText handle 7 to 26
    // before they reach this, so every other number gives null.
    switch (index) {
    case 0: return &p->BirthName;
    case 1: return &p->GivenNames;
    case 2: return &p->BirthDate;
    case 3: return &p->BirthPlace;
    case 4: return &p->Occupation;
    case 5: return &p->FatherName;
    case 6: return &p->MotherName;
    case 27: return &p->DeathDate;
    case 28: return &p->DeathPlace;
    default: return nullptr;
    }
}

const char* Text(const OwnedText* t) { return t ? t->get() : nullptr; }

// A child entry counts as a child with the other parent X (see the header).
bool CountsAsChildWith(const TRelativeEntry& e, const TPerson* x) {
    // For a linked entry, the linked child's own parent links decide, so with x null a child
    // without a father or without a mother counts. An unlinked entry counts only with x null and
    // only when it has a name.
    if (e.Person) return e.Person->Father == x || e.Person->Mother == x;
    return !x && !e.NameText.empty();
}

bool SetRelativeLink(std::unique_ptr<TRelativeEntry>& head, int n, TPerson* relative) {
    // False when the link is unchanged or when a null link is aimed past the list's end; a
    // non-null link grows the list.
    TRelativeEntry* e = EntryForStore(head, n, relative != nullptr);
    if (!e || e->Person == relative) return false;
    e->Person = relative;
    return true;
}

bool SetRelativeName(std::unique_ptr<TRelativeEntry>& head, int n, const char* text) {
    TRelativeEntry* e = EntryForStore(head, n, text != nullptr);
    return e && ReplaceStr(e->NameText, text);
}

bool AddRelative(TPerson* person, std::unique_ptr<TRelativeEntry>& head, TPerson* relative, const char* name) {
    // Refuses a null person, an empty name and a link to the person itself. Going through the
    // list, an entry already linked to the relative only gets the new name, and the first entry
    // with neither link nor name is reused. Otherwise a new entry is appended. An unlinked
    // relative never matches by link, so equal names can repeat.
    if (!person || !name || !*name || relative == person) return false;
    std::unique_ptr<TRelativeEntry>* slot = &head;
    for (; *slot; slot = &(*slot)->Next) {
        TRelativeEntry* e = slot->get();
        if (relative && e->Person == relative) return ReplaceStr(e->NameText, name);
        if (!e->Person && e->NameText.empty()) {
            e->Person = relative;
            e->NameText.assign(name);
            return true;
        }
    }
    *slot = std::make_unique<TRelativeEntry>();
    (*slot)->Person = relative;
    (*slot)->NameText.assign(name);
    return true;
}

int IndexOfLinked(const std::unique_ptr<TRelativeEntry>& head, const TPerson* candidate) {
    // With a null candidate this finds the first unlinked entry.
    return IndexWhere(head, [candidate](const TRelativeEntry& e) { return e.Person == candidate; });
}

int IndexOfLinkedByName(const std::unique_ptr<TRelativeEntry>& head, const char* name) {
    return IndexWhere(head, [name](const TRelativeEntry& e) {
        // Only linked entries count, and names are compared without case.
        return e.Person && CompareStringsNoCase(e.NameText.get(), name) == 0;
    });
}

// A link match wins. Otherwise the name is compared with case: among unlinked entries when a
// candidate is given, among all named entries when it is null. Example: a candidate that no entry
// links, named like an entry linked to someone else, gives -1.
int FindRelative(const std::unique_ptr<TRelativeEntry>& head, const TPerson* candidate, const char* name) {
    if (candidate) {
        int i = IndexOfLinked(head, candidate);
        if (i >= 0) return i;
    }
    return IndexWhere(head, [candidate, name](const TRelativeEntry& e) {
        return (!candidate || !e.Person) && !e.NameText.empty() && CompareStrings(e.NameText.get(), name) == 0;
    });
}

// Item i sets entry i's link and trimmed name, then the list is cut to the item count. The name's
// c_str is never null, so every entry up to the last item is created. An empty item list removes
// the whole list.
bool SetRelativesFromList(std::unique_ptr<TRelativeEntry>& head, const std::vector<RelativeListItem>& items) {
    bool changed = false;
    int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        changed |= SetRelativeLink(head, i, items[i].Object);
        std::string name = TrimWideToStored(items[i].Text);
        changed |= SetRelativeName(head, i, name.c_str());
    }
    changed |= CutList(head, n);
    return changed;
}

} // namespace

// ---- Texts and parents -------------------------------------------------------------

const char* GetText(const TPerson* p, int index) {
    if (!p) return nullptr;
    // Numbers 7 to 13 are sibling names 0 to 6, and 20 to 26 are child names 0 to 6.
    if (index >= 7 && index <= 13) return GetSiblingName(p, index - 7);
    if (index >= 20 && index <= 26) return GetChildName(p, index - 20);
    if (index >= 14 && index <= 19) {
        // Numbers 14 to 19 are three fields for each of partner entries 0 and 1, in the order
        // date, place, name. Example: 17 gives entry (17-14)/3 = 1 and field (17-14)%3 = 0, the
        // marriage date of entry 1.
        int n = (index - 14) / 3;
        switch ((index - 14) % 3) {
        case 0: return GetMarriageDate(p, n);
        case 1: return GetMarriagePlace(p, n);
        default: return GetPartnerNameText(p, n);
        }
    }
    // The const_cast only lets the lookup be shared with SetText; the field is only read.
    return Text(PersonTextByIndex(const_cast<TPerson*>(p), index));
}

bool SetText(TPerson* p, int index, OwnedText text) {
    if (!p) return false;
    if (index >= 7 && index <= 13) return StoreEntryName(p->Siblings, index - 7, std::move(text));
    if (index >= 20 && index <= 26) return StoreEntryName(p->Children, index - 20, std::move(text));
    if (index >= 14 && index <= 19) {
        int n = (index - 14) / 3;
        // The field offset plus one is passed as the partner field number that PartnerFieldOf
        // expects.
        int field = (index - 14) % 3 + 1;
        const char* old = GetText(p, index);
        // AdoptPartnerField reports only whether an entry was found, so the change is measured
        // here, before the text is moved in. A missing old text compares as empty.
        bool changed = (old ? std::string_view(old) : std::string_view()) != text.view();
        AdoptPartnerField(p, n, std::move(text), field);
        return changed;
    }
    OwnedText* field = PersonTextByIndex(p, index);
    return field && StoreText(*field, std::move(text));
}

const char* GetExtraText(const TPerson* p, int index) {
    // Extra texts are numbered 0 to 9; any other number reads nothing.
    if (!p || index < 0 || index > 9) return nullptr;
    return p->ExtraTexts[index].get();
}

bool SetExtraText(TPerson* p, int index, OwnedText text) {
    if (!p || index < 0 || index > 9) return false;
    return StoreText(p->ExtraTexts[index], std::move(text));
}

const char* GetNotes(const TPerson* p) { return p ? p->Notes.get() : nullptr; }
// The kept lines' shares move with the text (model/TextShares.h).
bool SetNotes(TPerson* p, OwnedText text) {
    if (!p) return false;
    // Without a tag tree the notes are stored directly. With one, the check is built before
    // SetSharedText and verified after it, so the write must stay between the two.
    if (!p->TagTree) return StoreText(p->Notes, std::move(text));
    const WrittenSharesCheck check({p}, SharesWriter::User);
    const bool changed = SetSharedText(*p, true, text.view()).textChanged;
    check.Verify({p});
    return changed;
}
const char* GetSources(const TPerson* p) { return p ? p->Sources.get() : nullptr; }
bool SetSources(TPerson* p, OwnedText text) {
    if (!p) return false;
    // As in SetNotes; the false argument selects the sources instead of the notes.
    if (!p->TagTree) return StoreText(p->Sources, std::move(text));
    const WrittenSharesCheck check({p}, SharesWriter::User);
    const bool changed = SetSharedText(*p, false, text.view()).textChanged;
    check.Verify({p});
    return changed;
}

TPerson* GetFather(const TPerson* p) { return p ? p->Father : nullptr; }
TPerson* GetMother(const TPerson* p) { return p ? p->Mother : nullptr; }

bool SetFather(TPerson* p, TPerson* father) {
    // Only this link changes; the father's own child list is not touched here. Setting the same
    // father again reports no change.
    if (!p || p->Father == father) return false;
    p->Father = father;
    return true;
}

bool SetMother(TPerson* p, TPerson* mother) {
    if (!p || p->Mother == mother) return false;
    p->Mother = mother;
    return true;
}

const char* GetFatherName(const TPerson* p) { return p ? p->FatherName.get() : nullptr; }
const char* GetMotherName(const TPerson* p) { return p ? p->MotherName.get() : nullptr; }
// The Adopt forms take over the given text, and the Set forms copy it through ReplaceStr.
bool AdoptFatherName(TPerson* p, OwnedText text) { return p && StoreText(p->FatherName, std::move(text)); }
bool AdoptMotherName(TPerson* p, OwnedText text) { return p && StoreText(p->MotherName, std::move(text)); }
bool SetFatherName(TPerson* p, const char* text) { return p && ReplaceStr(p->FatherName, text); }
bool SetMotherName(TPerson* p, const char* text) { return p && ReplaceStr(p->MotherName, text); }

int CountParents(const TPerson* p) { return p ? (p->Father ? 1 : 0) + (p->Mother ? 1 : 0) : 0; }

// Slots: 0 father, 1 mother, 2 to 8 siblings 0 to 6, 9 and 10 partners 0 and 1, 11 to 17 children
// 0 to 6.
TPerson* GetRelativeBySlot(const TPerson* p, int slot) {
    if (!p) return nullptr;
    if (slot == 0) return p->Father;
    if (slot == 1) return p->Mother;
    if (slot >= 2 && slot <= 8) return GetSibling(p, slot - 2);
    if (slot >= 9 && slot <= 10) return GetPartner(p, slot - 9);
    if (slot >= 11 && slot <= 17) return GetChild(p, slot - 11);
    return nullptr;
}

// Uses the same slot map as GetRelativeBySlot. A null person is handled by each setter.
bool SetRelativeBySlot(TPerson* p, int slot, TPerson* relative) {
    if (slot == 0) return SetFather(p, relative);
    if (slot == 1) return SetMother(p, relative);
    if (slot >= 2 && slot <= 8) return SetSiblingLink(p, slot - 2, relative);
    if (slot >= 9 && slot <= 10) return SetPartnerLink(p, slot - 9, relative);
    if (slot >= 11 && slot <= 17) return SetChildLink(p, slot - 11, relative);
    return false;
}

// ---- By kind ----------------------------------------------------------------------------

TPerson* GetRelativeByKind(int kind, const TPerson* p, int entry) {
    // For the list kinds, entry picks the position; the father and mother kinds ignore it.
    switch (kind) {
    case RK_Child: return GetChild(p, entry);
    case RK_Sibling: return GetSibling(p, entry);
    case RK_Partner: return GetPartner(p, entry);
    case RK_Father: return GetFather(p);
    case RK_Mother: return GetMother(p);
    default: return nullptr;
    }
}

bool SetRelativeByKind(int kind, TPerson* p, int entry, TPerson* relative) {
    switch (kind) {
    case RK_Child: return SetChildLink(p, entry, relative);
    case RK_Sibling: return SetSiblingLink(p, entry, relative);
    case RK_Partner: return SetPartnerLink(p, entry, relative);
    case RK_Father: return SetFather(p, relative);
    case RK_Mother: return SetMother(p, relative);
    default: return false;
    }
}

// Each kind reads one text. The religion kind reads extra text 0, and the father and mother kinds
// read the stored parent names.
const char* GetRelationText(int kind, const TPerson* p, int entry) {
    if (!p) return nullptr;
    switch (kind) {
    case RK_Child: return GetChildName(p, entry);
    case RK_Sibling: return GetSiblingName(p, entry);
    case RK_Partner: return GetPartnerNameText(p, entry);
    case RK_MarriageDate: return GetMarriageDate(p, entry);
    case RK_BirthName: return p->BirthName.get();
    case RK_GivenNames: return p->GivenNames.get();
    case RK_Occupation: return p->Occupation.get();
    case RK_Religion: return p->ExtraTexts[0].get();
    case RK_Father: return p->FatherName.get();
    case RK_Mother: return p->MotherName.get();
    default: return nullptr;
    }
}

// Child, sibling and partner names are copied, and the parent names are taken over. The marriage
// date and the person's own texts can be read through GetRelationText but are not written here
// (false).
bool SetRelationText(int kind, TPerson* p, int entry, OwnedText text) {
    switch (kind) {
    case RK_Child: return SetChildName(p, entry, text.get());
    case RK_Sibling: return SetSiblingName(p, entry, text.get());
    case RK_Partner: return SetPartnerName(p, entry, text.get());
    case RK_Father: return AdoptFatherName(p, std::move(text));
    case RK_Mother: return AdoptMotherName(p, std::move(text));
    default: return false;
    }
}

// A null candidate is refused; otherwise IndexOfLinked would match an unlinked entry.
bool HasChild(const TPerson* p, const TPerson* candidate) {
    return p && candidate && IndexOfLinked(p->Children, candidate) >= 0;
}

bool HasSibling(const TPerson* p, const TPerson* candidate) {
    return p && candidate && IndexOfLinked(p->Siblings, candidate) >= 0;
}

bool HasParent(const TPerson* p, const TPerson* candidate) {
    return p && candidate && (p->Father == candidate || p->Mother == candidate);
}

bool HasPartner(const TPerson* p, const TPerson* candidate) {
    return p && candidate && IndexOfPartner(p, candidate) != -1;
}

// A list goes only when it is exactly one empty entry, so an empty entry followed by others stays.
// A lone partner entry also needs an empty partnership key to go, because it would still own that
// key's tree.
bool DropLoneEmptyEntries(TPerson* p) {
    if (!p) return false;
    auto relativeEmpty = [](const std::unique_ptr<TRelativeEntry>& e) {
        return e && !e->Next && !e->Person && e->NameText.empty();
    };
    bool dropped = false;
    for (std::unique_ptr<TRelativeEntry>* list : {&p->Siblings, &p->Children}) {
        if (!relativeEmpty(*list)) continue;
        list->reset();
        dropped = true;
    }
    const std::unique_ptr<TPartnerEntry>& e = p->Partners;
    if (e && !e->Next && !e->Partner && e->MarriageDate.empty() && e->MarriagePlace.empty() &&
        e->PartnerName.empty() && e->PartnershipKey.empty()) {
        p->Partners.reset();
        dropped = true;
    }
    return dropped;
}

// Bits: 1 for a parent named but not linked, 2 for such a sibling, 4 for such a partner, 8 for
// such a child. Example: an unlinked father name and an unlinked named child give 1 | 8 = 9.
int GetUnlinkedRelationFlags(const TPerson* p) {
    if (!p) return 0;
    auto namedOnly = [](const TRelativeEntry& e) { return !e.Person && !e.NameText.empty(); };
    int flags = 0;
    if ((!p->Father && !p->FatherName.empty()) || (!p->Mother && !p->MotherName.empty())) flags |= 1;
    if (IndexWhere(p->Siblings, namedOnly) >= 0) flags |= 2;
    if (IndexWhere(p->Partners, [](const TPartnerEntry& e) { return !e.Partner && !e.PartnerName.empty(); }) >= 0)
        flags |= 4;
    if (IndexWhere(p->Children, namedOnly) >= 0) flags |= 8;
    return flags;
}

// ---- Counts ----------------------------------------------------------------------------

int GetChildCount(const TPerson* p) {
    // Counts up to the last entry with content, empty entries in between included.
    return p ? CountToLastWith(p->Children, [](const TRelativeEntry& e) { return HasContent(e); }) : 0;
}

int GetSiblingCount(const TPerson* p) {
    return p ? CountToLastWith(p->Siblings, [](const TRelativeEntry& e) { return HasContent(e); }) : 0;
}

int GetPartnerCount(const TPerson* p) {
    return p ? CountToLastWith(p->Partners, [](const TPartnerEntry& e) { return HasContent(e); }) : 0;
}

// Stops at the first partner entry without content, so [content, empty, content] gives 1, while
// GetPartnerCount gives 3.
int CountLeadingPartners(const TPerson* p) {
    if (!p) return 0;
    int n = 0;
    for (const TPartnerEntry* e = p->Partners.get(); e && HasContent(*e); e = e->Next.get()) ++n;
    return n;
}

// Counts named entries, linked or not; linked entries without a name are not counted.
int CountNamedChildren(const TPerson* p) {
    return p ? CountWhere(p->Children, [](const TRelativeEntry& e) { return !e.NameText.empty(); }) : 0;
}

// With a null other parent this counts the linked children that miss a father or a mother, plus
// the unlinked named entries (see CountsAsChildWith).
int CountChildrenWith(const TPerson* p, const TPerson* otherParent) {
    if (!p) return 0;
    return CountWhere(p->Children, [otherParent](const TRelativeEntry& e) { return CountsAsChildWith(e, otherParent); });
}

// One person may stand in several partner entries; each of them counts.
int CountPartnerEntries(const TPerson* p, const TPerson* candidate) {
    if (!p || !candidate) return 0;
    return CountWhere(p->Partners, [candidate](const TPartnerEntry& e) { return e.Partner == candidate; });
}

// ---- Lookups by position ------------------------------------------------------------

TPerson* GetChild(const TPerson* p, int n) {
    // The position lookups give null when the person is null or the list has no entry n.
    const TRelativeEntry* e = p ? EntryAt(p->Children, n) : nullptr;
    return e ? e->Person : nullptr;
}

TPerson* GetSibling(const TPerson* p, int n) {
    const TRelativeEntry* e = p ? EntryAt(p->Siblings, n) : nullptr;
    return e ? e->Person : nullptr;
}

const char* GetChildName(const TPerson* p, int n) {
    const TRelativeEntry* e = p ? EntryAt(p->Children, n) : nullptr;
    return e ? e->NameText.get() : nullptr;
}

const char* GetSiblingName(const TPerson* p, int n) {
    const TRelativeEntry* e = p ? EntryAt(p->Siblings, n) : nullptr;
    return e ? e->NameText.get() : nullptr;
}

TPerson* GetPartner(const TPerson* p, int n) {
    const TPartnerEntry* e = p ? EntryAt(p->Partners, n) : nullptr;
    return e ? e->Partner : nullptr;
}

TPerson* GetPartnerAt(const TPerson* p, int n) { return GetPartner(p, n); }

const char* GetPartnerNameText(const TPerson* p, int n) {
    const TPartnerEntry* e = p ? EntryAt(p->Partners, n) : nullptr;
    return e ? e->PartnerName.get() : nullptr;
}

const char* GetMarriageDate(const TPerson* p, int n) {
    const TPartnerEntry* e = p ? EntryAt(p->Partners, n) : nullptr;
    return e ? e->MarriageDate.get() : nullptr;
}

const char* GetMarriagePlace(const TPerson* p, int n) {
    const TPartnerEntry* e = p ? EntryAt(p->Partners, n) : nullptr;
    return e ? e->MarriagePlace.get() : nullptr;
}

// Turns a missing name into an empty string.
std::string GetPartnerNameString(const TPerson* p, int n) {
    const char* name = GetPartnerNameText(p, n);
    return name ? std::string(name) : std::string();
}

// Position of the n-th (from 0) entry counting as a child with otherParent, then its link; an
// unlinked named entry found this way gives null.
TPerson* GetNthChildWith(const TPerson* p, int n, const TPerson* otherParent) {
    return GetChild(p, IndexOfNthChildWith(p, n, otherParent));
}

// ---- Positions of entries -----------------------------------------------------------

int IndexOfChild(const TPerson* p, const TPerson* candidate) {
    return p ? IndexOfLinked(p->Children, candidate) : -1;
}

int IndexOfSibling(const TPerson* p, const TPerson* candidate) {
    return p ? IndexOfLinked(p->Siblings, candidate) : -1;
}

// With a null candidate the first unlinked partner entry matches.
int IndexOfPartner(const TPerson* p, const TPerson* candidate) {
    if (!p) return -1;
    return IndexWhere(p->Partners, [candidate](const TPartnerEntry& e) { return e.Partner == candidate; });
}

// -1 when no entry links the candidate, -2 when more than one does, else the single position.
int IndexOfSinglePartner(const TPerson* p, const TPerson* candidate) {
    if (!p || !candidate) return -1;
    int found = -1, i = 0;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
        if (e->Partner != candidate) continue;
        if (found >= 0) return -2;
        found = i;
    }
    return found;
}

bool IsChildOfPair(const TPerson* c, const TPerson* a, const TPerson* b) {
    // The pair may stand in either order. The child must not be null.
    return (c->Father == a && c->Mother == b) || (c->Father == b && c->Mother == a);
}

// False without parents, true with exactly one, and with both true only when neither lists the
// other as a partner.
bool ParentsNotPartners(const TPerson* father, const TPerson* mother) {
    if (!father && !mother) return false;
    if (!father || !mother) return true;
    return IndexOfPartner(father, mother) < 0 && IndexOfPartner(mother, father) < 0;
}

// Both persons must not be null. The children of p's list that belong to the pair or also stand in
// q's list come first, then those only q lists, with the pair for parents; a child both list is
// taken once, from p's list.
std::vector<TPerson*> GedcomCoupleChildren(const TPerson* p, const TPerson* q) {
    std::vector<TPerson*> out;
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) {
        TPerson* c = e->Person;
        // The child's own parents first: its record is read for its line anyway.
        if (c && (IsChildOfPair(c, p, q) || IndexOfChild(q, c) >= 0)) out.push_back(c);
    }
    for (const TRelativeEntry* e = q->Children.get(); e; e = e->Next.get()) {
        TPerson* c = e->Person;
        if (c && IndexOfChild(p, c) < 0 && IsChildOfPair(c, p, q)) out.push_back(c);
    }
    return out;
}

int IndexOfChildWith(const TPerson* p, const TPerson* child, const TPerson* otherParent) {
    // The child must name otherParent as father or mother, and p must list it.
    if (!p || !child || (child->Father != otherParent && child->Mother != otherParent)) return -1;
    return IndexOfLinked(p->Children, child);
}

int IndexOfNthChildWith(const TPerson* p, int n, const TPerson* otherParent) {
    if (!p) return -1;
    return IndexOfNthWhere(p->Children, n,
                           [otherParent](const TRelativeEntry& e) { return CountsAsChildWith(e, otherParent); });
}

// Compares every entry's name without case, linked or not.
int IndexOfChildByName(const TPerson* p, const char* name) {
    if (!p) return -1;
    return IndexWhere(p->Children,
                      [name](const TRelativeEntry& e) { return CompareStringsNoCase(e.NameText.get(), name) == 0; });
}

int IndexOfLinkedChildByName(const TPerson* p, const char* name) {
    return p ? IndexOfLinkedByName(p->Children, name) : -1;
}

int IndexOfLinkedSiblingByName(const TPerson* p, const char* name) {
    return p ? IndexOfLinkedByName(p->Siblings, name) : -1;
}

int FindChild(const TPerson* p, const TPerson* candidate, const char* name) {
    return p ? FindRelative(p->Children, candidate, name) : -1;
}

int FindSibling(const TPerson* p, const TPerson* candidate, const char* name) {
    return p ? FindRelative(p->Siblings, candidate, name) : -1;
}

// With a candidate, an entry linked to it matches, and other linked entries are skipped, so names
// are compared only on unlinked entries. Without a candidate, every entry, or only the unlinked
// ones with unlinkedOnly, is compared by name, with case. Empty names never match.
int FindPartnerEx(const TPerson* p, const TPerson* candidate, const char* name, bool unlinkedOnly) {
    if (!p) return -1;
    int i = 0;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
        if (candidate) {
            if (e->Partner == candidate) return i;
            if (e->Partner) continue;
        } else if (unlinkedOnly && e->Partner) {
            continue;
        }
        if (!e->PartnerName.empty() && CompareStrings(e->PartnerName.get(), name) == 0) return i;
    }
    return -1;
}

int FindPartner(const TPerson* p, const TPerson* candidate, const char* name) {
    return FindPartnerEx(p, candidate, name, false);
}

// ---- Setters that grow lists ----------------------------------------------------------

bool SetChildLink(TPerson* p, int n, TPerson* relative) { return p && SetRelativeLink(p->Children, n, relative); }
bool SetSiblingLink(TPerson* p, int n, TPerson* relative) { return p && SetRelativeLink(p->Siblings, n, relative); }

bool SetPartnerLink(TPerson* p, int n, TPerson* relative) {
    if (!p) return false;
    // Like SetRelativeLink, for the partner list.
    TPartnerEntry* e = EntryForStore(p->Partners, n, relative != nullptr);
    if (!e || e->Partner == relative) return false;
    e->Partner = relative;
    return true;
}

bool SetChildName(TPerson* p, int n, const char* text) { return p && SetRelativeName(p->Children, n, text); }
bool SetSiblingName(TPerson* p, int n, const char* text) { return p && SetRelativeName(p->Siblings, n, text); }

bool SetPartnerField(TPerson* p, int n, const char* text, bool copy, int field) {
    // Outside the three partner fields nothing is stored. With copy, ReplaceStr decides the
    // result; without it, the text is assigned and the result is true even when it is unchanged.
    if (!p || field < PartnerFieldMarriageDate || field > PartnerFieldPartnerName) return false;
    TPartnerEntry* e = EntryForStore(p->Partners, n, text != nullptr);
    if (!e) return false;
    OwnedText* f = PartnerFieldOf(e, field);
    if (copy) return ReplaceStr(*f, text);
    f->assign(text);
    return true;
}

bool AdoptPartnerField(TPerson* p, int n, OwnedText text, int field) {
    if (!p || field < PartnerFieldMarriageDate || field > PartnerFieldPartnerName) return false;
    // True whenever the entry exists, changed or not; SetText measures the change itself.
    TPartnerEntry* e = EntryForStore(p->Partners, n, text.get() != nullptr);
    if (!e) return false;
    *PartnerFieldOf(e, field) = std::move(text);
    return true;
}

bool SetPartnerNameText(TPerson* p, int n, const char* text, bool copy) {
    return SetPartnerField(p, n, text, copy, PartnerFieldPartnerName);
}
bool SetMarriageDateText(TPerson* p, int n, const char* text, bool copy) {
    return SetPartnerField(p, n, text, copy, PartnerFieldMarriageDate);
}
bool SetMarriagePlaceText(TPerson* p, int n, const char* text, bool copy) {
    return SetPartnerField(p, n, text, copy, PartnerFieldMarriagePlace);
}
bool CopyPartnerName(TPerson* p, int n, const char* text) { return SetPartnerNameText(p, n, text, true); }
// Copies the text, as CopyPartnerName does.
bool SetPartnerName(TPerson* p, int n, const char* text) { return SetPartnerNameText(p, n, text, true); }
bool CopyMarriageDate(TPerson* p, int n, const char* text) { return SetMarriageDateText(p, n, text, true); }
bool CopyMarriagePlace(TPerson* p, int n, const char* text) { return SetMarriagePlaceText(p, n, text, true); }
bool AdoptPartnerName(TPerson* p, int n, OwnedText text) {
    return AdoptPartnerField(p, n, std::move(text), PartnerFieldPartnerName);
}
bool AdoptMarriageDate(TPerson* p, int n, OwnedText text) {
    return AdoptPartnerField(p, n, std::move(text), PartnerFieldMarriageDate);
}
bool AdoptMarriagePlace(TPerson* p, int n, OwnedText text) {
    return AdoptPartnerField(p, n, std::move(text), PartnerFieldMarriagePlace);
}

bool SetMarriageFieldByKey(TPerson* p, const char* key, int index, const char* text) {
    if (!p) return false;
    // Keys are compared without case; these two pick the marriage date and place, and any other
    // key stores nothing.
    if (CompareStringsNoCase(key, "EheAm") == 0) return CopyMarriageDate(p, index, text);
    if (CompareStringsNoCase(key, "EheIn") == 0) return CopyMarriagePlace(p, index, text);
    return false;
}

bool SetPartnerFamilyKey(TPerson* p, int n, const char* key) {
    // The list grows up to entry n even for a null key. When the key differs, the tree of the old
    // key is freed before the new key, empty for null, is stored.
    if (!p || n < 0) return false;
    TPartnerEntry* e = GrowTo(p->Partners, n);
    if (CompareStrings(e->PartnershipKey.get(), key) == 0) return false;
    FreeTagTreeByKey(std::move(e->PartnershipKey));
    e->PartnershipKey = NewStr(key ? std::string_view(key) : std::string_view());
    return true;
}

TTagNode* GetPartnerFamily(const TPerson* p, int n) {
    const TPartnerEntry* e = p ? EntryAt(p->Partners, n) : nullptr;
    // An entry without a key has no family tree.
    if (!e || e->PartnershipKey.empty()) return nullptr;
    return PartnershipTagTrees.Find(e->PartnershipKey.view());
}

namespace {

// The family of holder and other goes on without holder: its member lines that
// name holder go, and each child of both who stays and now has other alone for
// a parent gets a CHIL line, by which the export places the child in it.
// Whether a kept line names ref as its record's own reference.
bool KeptReferenceTaken(const TTagNode* tree, std::string_view ref) {
    // Only the top-level lines of the tree are searched.
    for (const TTagNode* n = tree; n; n = n->NextSibling.get())
        if (n->Tag.view() == kKeptRefTag && n->Value.view() == ref) return true;
    return false;
}

// The child's kept reference, which a CHIL line of a family ties it by; a
// child made in the program gets one no record holds, so that the line ties
// it as well, through the family file and into the export.
std::string_view KeptReferenceToTie(TPerson* c) {
    // A child that already has a kept reference keeps it. Otherwise the numbered names are tried
    // from 1 upward until no record of FileTagTree, no person's tree and no partnership tree uses
    // the name.
    if (const std::string_view ref = KeptRefOf(c->TagTree.get()); !ref.empty()) return ref;
    std::string ref;
    for (int k = 1;; ++k) {
        ref = "@KGC" + std::to_string(k) + "@";
        bool taken = false;
        // Records of the file carry their reference as tag, as KeepAsNoCoupleFamily writes them.
        for (const TTagNode* n = FileTagTree.get(); n && !taken; n = n->NextSibling.get()) taken = n->Tag.view() == ref;
        for (const TPerson* p = GetFirstPerson(FamilyList); p && !taken; p = p->Next) {
            taken = KeptReferenceTaken(p->TagTree.get(), ref);
            for (const TPartnerEntry* e = p->Partners.get(); e && !taken; e = e->Next.get())
                taken = !e->PartnershipKey.empty() &&
                        KeptReferenceTaken(PartnershipTagTrees.Find(e->PartnershipKey.view()), ref);
        }
        if (!taken) break;
    }
    auto head = std::make_unique<TTagNode>();
    head->Tag.assign(kKeptRefTag);
    head->Value.assign(ref);
    // The new line goes in front, where TieToNoCoupleFamily looks for the kept reference.
    head->NextSibling = std::move(c->TagTree);
    c->TagTree = std::move(head);
    // The view points into the child's tree and holds only while that line stays.
    return KeptRefOf(c->TagTree.get());
}

void FamilyWithout(TTagNode* tree, const TPerson* holder, const std::vector<TPerson*>& children) {
    if (!tree) return;
    // The first line of the tree is passed over. When the holder has no kept reference, no member
    // line is removed, and only the CHIL lines are added.
    const std::string_view gone = KeptRefOf(holder->TagTree.get());
    TTagNode* last = tree;
    for (TagTreePtr* slot = &tree->NextSibling; *slot;) {
        const std::string_view tag = (*slot)->Tag.view();
        // HUSB and WIFE lines naming the holder are unlinked in place; last follows the kept
        // lines, so the CHIL lines go at the end.
        if (!gone.empty() && (tag == "HUSB" || tag == "WIFE") && SameReference((*slot)->Value.view(), gone)) {
            *slot = std::move((*slot)->NextSibling);
            continue;
        }
        last = slot->get();
        slot = &(*slot)->NextSibling;
    }
    for (TPerson* c : children) {
        // A child that still has the holder as a parent is left out.
        if (c->Father == holder || c->Mother == holder) continue;
        const std::string_view ref = KeptReferenceToTie(c);
        bool listed = false;
        // A CHIL line with this reference is not written twice.
        for (const TTagNode* n = tree; n && !listed; n = n->NextSibling.get())
            listed = n->Tag.view() == "CHIL" && n->Value.view() == ref;
        if (listed) continue;
        last->NextSibling = std::make_unique<TTagNode>();
        last = last->NextSibling.get();
        last->Tag.assign("CHIL");
        last->Value.assign(ref);
    }
}

// A couple parted while both stay the parents of their children: these stand
// in a family of parents who are no couple, and the family's lines (its
// member and marriage lines aside) become a record of the file that the
// children name, so that the family is written once with them. False, and
// nothing done, where the lines name no record or hold lines below a member line.
bool KeepAsNoCoupleFamily(std::string_view key, const std::vector<TPerson*>& children) {
    TTagNode* tree = PartnershipTagTrees.Find(key);
    const std::string ref(KeptRefOf(tree));
    // The tree must start with its kept reference line. Nothing is moved when a member line has
    // lines below it, or when the file already holds a record with this reference.
    if (ref.empty() || tree->Tag.view() != kKeptRefTag) return false;
    const auto member = [](const TTagNode* n) {
        const std::string_view tag = n->Tag.view();
        return tag == "HUSB" || tag == "WIFE" || tag == "CHIL";
    };
    for (const TTagNode* n = tree->NextSibling.get(); n; n = n->NextSibling.get())
        if (member(n) && n->FirstChild) return false;
    TagTreePtr* end = &FileTagTree;
    for (; *end; end = &(*end)->NextSibling)
        if ((*end)->Tag.view() == ref) return false;
    // Every line after the head moves, except the member and MARR lines, which are dropped; the
    // head stays in the partnership tree.
    TagTreePtr lines = std::move(tree->NextSibling);
    for (TagTreePtr* slot = &lines; *slot;) {
        if (member(slot->get()) || (*slot)->Tag.view() == "MARR") *slot = std::move((*slot)->NextSibling);
        else slot = &(*slot)->NextSibling;
    }
    *end = std::make_unique<TTagNode>();
    (*end)->Tag.assign(ref);
    (*end)->Value.assign("FAM");
    (*end)->FirstChild = std::move(lines);
    // Each child first gets a kept reference, because TieToNoCoupleFamily only ties a child whose
    // tree starts with one.
    for (TPerson* c : children) {
        KeptReferenceToTie(c);
        TieToNoCoupleFamily(c, ref);
    }
    return true;
}

} // namespace

void LetGoPartnershipKey(const TPerson* holder, TPartnerEntry& e, const TPerson* other,
                         const std::function<bool(const TPerson*)>& stays) {
    if (e.PartnershipKey.empty()) return;
    // The other partner's entry with the same key counts only when the other is a different person
    // who stays.
    const TPartnerEntry* kept = nullptr;
    if (other && other != holder && stays(other))
        for (const TPartnerEntry* x = other->Partners.get(); x && !kept; x = x->Next.get())
            if (x->PartnershipKey.view() == e.PartnershipKey.view()) kept = x;
    std::vector<TPerson*> children;
    if (kept) {
        children = GedcomCoupleChildren(holder, other);
        // Only children who stay and are not the holder are kept, and only when the other's entry
        // exists.
        std::erase_if(children, [&](const TPerson* c) { return c == holder || !stays(c); });
    }
    // The other's entry still holds a link, name, date or place.
    const bool related = kept && (kept->Partner || !kept->PartnerName.empty() || !kept->MarriageDate.empty() ||
                                  !kept->MarriagePlace.empty());
    // The tree's lines have moved into the file by now, so freeing the key leaves that record in
    // place.
    if (!related && !children.empty() && stays(holder) && KeepAsNoCoupleFamily(e.PartnershipKey.view(), children)) {
        // Both entries let go of the key, the tree is no partnership's now.
        for (TPartnerEntry* x = other->Partners.get(); x; x = x->Next.get())
            if (x->PartnershipKey.view() == e.PartnershipKey.view()) x->PartnershipKey.reset();
        FreeTagTreeByKey(std::move(e.PartnershipKey));
        return;
    }
    // With nothing related and no child staying, the tree has no use left; this also covers the
    // case where the other has no entry with the key.
    if (!related && children.empty()) {
        FreeTagTreeByKey(std::move(e.PartnershipKey));
        return;
    }
    // Otherwise the tree stays with the other's entry: the holder's member lines go, and the
    // staying children are tied by CHIL lines. Only the holder's entry lets go of the key.
    FamilyWithout(PartnershipTagTrees.Find(e.PartnershipKey.view()), holder, children);
    e.PartnershipKey.reset();
}

void TieToNoCoupleFamily(TPerson* child, std::string_view ref) {
    // A child whose tree does not start with a kept reference line is not tied.
    if (!child->TagTree || child->TagTree->Tag.view() != kKeptRefTag) return;
    // A child the family lists twice keeps the reference once.
    const TTagNode* next = child->TagTree->NextSibling.get();
    if (next && next->Tag.view() == kNoCoupleFamilyRefTag && next->Value.view() == ref) return;
    // The tie line goes right after the kept reference line, where the check above finds it.
    auto node = std::make_unique<TTagNode>();
    node->Tag.assign(kNoCoupleFamilyRefTag);
    node->Value.assign(ref);
    node->NextSibling = std::move(child->TagTree->NextSibling);
    child->TagTree->NextSibling = std::move(node);
}

bool AddChild(TPerson* p, TPerson* relative, const char* name) {
    // A null person is refused here, and AddRelative refuses empty names and self-links.
    return p && AddRelative(p, p->Children, relative, name);
}

bool AddSibling(TPerson* p, TPerson* relative, const char* name) {
    return p && AddRelative(p, p->Siblings, relative, name);
}

TRelativeEntry* TruncateRelativeList(std::unique_ptr<TRelativeEntry>& head, int n) {
    // The result is the head for n above 0 (it can be null for an empty list), else null.
    CutList(head, n);
    return n > 0 ? head.get() : nullptr;
}

TPartnerEntry* TruncatePartnerList(std::unique_ptr<TPartnerEntry>& head, int n) {
    CutList(head, n);
    return n > 0 ? head.get() : nullptr;
}

bool SetChildrenFromList(TPerson* p, const std::vector<RelativeListItem>& items) {
    // The list ends up with exactly one entry for each item.
    return p && SetRelativesFromList(p->Children, items);
}

bool SetSiblingsFromList(TPerson* p, const std::vector<RelativeListItem>& items) {
    return p && SetRelativesFromList(p->Siblings, items);
}

bool SetPartnersFromList(TPerson* p, const std::vector<RelativeListItem>& items) {
    if (!p) return false;
    bool changed = false;
    int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        const WideString& text = items[i].Text;
        changed |= SetPartnerLink(p, i, items[i].Object);
        // Item text is "date\tplace\tname". Without a tab all of it is the date; with one tab, the
        // date and place. Without a second tab the place's length wraps to a very large number,
        // and substr takes the rest.
        std::size_t tab1 = text.find(u'\t');
        std::size_t tab2 = tab1 == WideString::npos ? WideString::npos : text.find(u'\t', tab1 + 1);
        WideStringView all(text);
        WideStringView date = all.substr(0, tab1);
        WideStringView place = tab1 == WideString::npos ? WideStringView() : all.substr(tab1 + 1, tab2 - tab1 - 1);
        WideStringView name = tab2 == WideString::npos ? WideStringView() : all.substr(tab2 + 1);
        // c_str is never null, so each item's entry is created.
        changed |= SetPartnerField(p, i, TrimWideToStored(date).c_str(), true, PartnerFieldMarriageDate);
        changed |= SetPartnerField(p, i, TrimWideToStored(place).c_str(), true, PartnerFieldMarriagePlace);
        changed |= SetPartnerField(p, i, TrimWideToStored(name).c_str(), true, PartnerFieldPartnerName);
        // Text of exactly two tabs, all fields empty, also removes the entry's partnership key and
        // frees the tree it named.
        if (text == u"\t\t") changed |= SetPartnerFamilyKey(p, i, nullptr);
    }
    changed |= CutList(p->Partners, n);
    return changed;
}
