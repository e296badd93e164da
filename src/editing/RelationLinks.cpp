/*
 * Keeps relative links consistent on both sides of a relation. The Ensure functions link an entry
 * found by name or append a linked one, SetParentLink changes a parent after a circle check and
 * clears the old parent's child links, and the Free, Find and Strip helpers locate or tidy entry
 * slots.
 */
#include "editing/RelationLinks.h"

#include "editing/RelationEntry.h"
#include "platform/CStrings.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"

std::string DisplayNameOf(const TPerson* person) { return FormatPersonName(person); }
std::string FullNameOf(const TPerson* person) { return BuildPersonName(person, false); }

// A matching entry without a link gets the link and no match adds one; if the child is still
// linked nowhere in the list, a free entry takes its display name and link.
void EnsureChildEntry(TPerson* parent, TPerson* child, const char* name) {
    if (!parent || !child || parent == child) return;
    const int k = FindChild(parent, child, name);
    if (k < 0)
        AddChild(parent, child, name);
    else if (!GetChild(parent, k))
        SetChildLink(parent, k, child);
    if (IndexOfChild(parent, child) < 0) {
        // AddChild ignores an empty name: append the link under the child's name.
        const int n = FreeChildEntry(parent);
        SetChildName(parent, n, DisplayNameOf(child).c_str());
        SetChildLink(parent, n, child);
    }
}

// Same steps as EnsureChildEntry, on the person's sibling list.
void EnsureSiblingEntry(TPerson* person, TPerson* sibling, const char* name) {
    if (!person || !sibling || person == sibling) return;
    const int k = FindSibling(person, sibling, name);
    if (k < 0)
        AddSibling(person, sibling, name);
    else if (!GetSibling(person, k))
        SetSiblingLink(person, k, sibling);
    if (IndexOfSibling(person, sibling) < 0) {
        const int n = FreeSiblingEntry(person);
        SetSiblingName(person, n, DisplayNameOf(sibling).c_str());
        SetSiblingLink(person, n, sibling);
    }
}

// Clears each link to child in parent's list but keeps the names, so those entries stay as plain
// text.
void UnlinkChildEntries(TPerson* parent, const TPerson* child) {
    if (!parent || !child) return;
    for (TRelativeEntry* e = parent->Children.get(); e; e = e->Next.get())
        if (e->Person == child) e->Person = nullptr;
}

// False for a null child or a parent that would close a circle; an unchanged link returns true
// without marking anything modified.
bool SetParentLink(TPerson* child, bool father, TPerson* parent) {
    if (!child) return false;
    TPerson* old = father ? child->Father : child->Mother;
    if (old == parent) return true;
    if (parent && !MayBeParentOf(parent, child)) return false;
    if (father)
        SetFather(child, parent);
    else
        SetMother(child, parent);
    // The old parent keeps its links when it is still the child's other parent.
    if (old && old != child->Father && old != child->Mother) UnlinkChildEntries(old, child);
    SetModified(true);
    return true;
}

namespace {
// Index of the first entry with neither link nor name, else the list's length; linked, blank,
// named gives 1, and two linked entries give 2.
template <class Entry>
int FreeEntry(const Entry* e) {
    int i = 0;
    for (; e; e = e->Next.get(), ++i)
        if (!e->Person && e->NameText.empty()) return i;
    return i;
}

// First entry whose name matches by CompareParenthesized and that is unlinked or already linked to
// target; entries linked to someone else are passed over, -1 when none matches.
template <class Entry>
int FindParenthesized(const Entry* e, const char* name, const TPerson* target) {
    for (int i = 0; e; e = e->Next.get(), ++i) {
        if (e->NameText.empty() || CompareParenthesized(e->NameText.c_str(), name) != 0) continue;
        if (!e->Person || e->Person == target) return i;
    }
    return -1;
}
} // namespace

int FreeSiblingEntry(const TPerson* person) { return person ? FreeEntry(person->Siblings.get()) : 0; }
int FreeChildEntry(const TPerson* person) { return person ? FreeEntry(person->Children.get()) : 0; }

// Same rule as FreeEntry, on the partner entries' own fields.
int FreePartnerEntry(const TPerson* person) {
    int i = 0;
    for (const TPartnerEntry* e = person ? person->Partners.get() : nullptr; e; e = e->Next.get(), ++i)
        if (e->PartnerName.empty() && !e->Partner) return i;
    return i;
}

int FindSiblingParenthesized(const TPerson* person, const char* name, const TPerson* target) {
    return person ? FindParenthesized(person->Siblings.get(), name, target) : -1;
}
int FindChildParenthesized(const TPerson* person, const char* name, const TPerson* target) {
    return person ? FindParenthesized(person->Children.get(), name, target) : -1;
}

// Only a name that starts with a bracket is rewritten.
void StripSiblingParentheses(TPerson* person, int n) {
    const char* text = GetSiblingName(person, n);
    if (text && *text == '(') SetSiblingName(person, n, StripParentheses(text).c_str());
}

void StripChildParentheses(TPerson* person, int n) {
    const char* text = GetChildName(person, n);
    if (text && *text == '(') SetChildName(person, n, StripParentheses(text).c_str());
}

// Links a and b in each other's sibling list; a null or identical pair does nothing.
void MakeMutualSiblings(TPerson* a, TPerson* b) {
    if (!a || !b || a == b) return;
    // Names are built only for a link that is missing.
    if (IndexOfSibling(a, b) < 0) EnsureSiblingEntry(a, b, DisplayNameOf(b).c_str());
    if (IndexOfSibling(b, a) < 0) EnsureSiblingEntry(b, a, DisplayNameOf(a).c_str());
}
