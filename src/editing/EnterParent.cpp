// Linking or creating the father or the mother of a person.
#include "app/Language.h"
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
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/MessageBox.h"

namespace {

// The surname cut of a parent or partner slot text.
constexpr std::size_t kSlotSurnameLimit = 39;

// 'father' selects the father's or the mother's name text; the same flag drives the setter below.
const char* ParentNameText(const TPerson* person, bool father) {
    return father ? person->FatherName.c_str() : person->MotherName.c_str();
}

// The setter's result goes straight to SetModified.
void SetParentNameText(TPerson* person, bool father, const char* text) {
    SetModified(father ? SetFatherName(person, text) : SetMotherName(person, text));
}

// Step 7: the rows of the children check list.
KinderFormState ChildRows(TPerson* person, TPerson* parent, bool father, bool& anyChoice) {
    KinderFormState rows;
    for (const TRelativeEntry* e = parent->Children.get(); e; e = e->Next.get()) {
        if (e->Person) {
            rows.Add(PersonListText(e->Person), e->Person, true, false);
        } else if (!e->NameText.empty()) {
            const int k = FindSibling(person, nullptr, e->NameText.c_str());
            if (k < 0 || !GetSibling(person, k)) rows.Add(StoredToWide(e->NameText.c_str()), nullptr, true, false);
        }
    }
    anyChoice = false;
    const char* ownParentName = ParentNameText(person, father);
    for (const TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get()) {
        TPerson* s = e->Person;
        if (!s && e->NameText.empty()) continue;
        const int k = FindChild(parent, s, e->NameText.c_str());
        // A sibling the parent already lists is skipped, unless the matching entry links a
        // different person.
        if (k >= 0 && !(s && GetChild(parent, k) != s)) continue;
        const bool enabled = !s || !(father ? s->Father : s->Mother);
        const bool checked =
            enabled && (!s || CompareStringsNoCase(ParentNameText(s, father), ownParentName) == 0);
        rows.Add(s ? PersonListText(s) : StoredToWide(e->NameText.c_str()), s, checked, enabled);
        anyChoice = anyChoice || enabled;
    }
    if (FindChild(parent, person, DisplayNameOf(person).c_str()) < 0)
        rows.rows.insert(rows.rows.begin(), {PersonListText(person), person, true, false});
    return rows;
}

// Step 8.
void ApplyChildRows(TPerson* person, TPerson* parent, bool father, const KinderFormState& rows) {
    const std::string personName = DisplayNameOf(person);
    for (const KinderFormState::Row& row : rows.rows) {
        TPerson* o = row.person;
        if (o == person) {
            if (MayBeParentOf(parent, person)) EnsureChildEntry(parent, person, personName.c_str());
            continue;
        }
        if (!o) {
            const std::string text = WideToStored(row.text);
            if (row.checked && FindChild(parent, nullptr, text.c_str()) < 0) AddChild(parent, nullptr, text.c_str());
            if (FindSibling(person, nullptr, text.c_str()) < 0) AddSibling(person, nullptr, text.c_str());
            continue;
        }
        if (row.checked && MayBeParentOf(parent, o)) {
            const int k = IndexOfSibling(person, o);
            if (!HasChild(parent, o) && k >= 0) EnsureChildEntry(parent, o, GetSiblingName(person, k));
            if (IsEmptyText(ParentNameText(o, father))) SetParentNameText(o, father, FullNameOf(parent).c_str());
            SetParentLink(o, father, parent);
            EnsureChildEntry(parent, o, DisplayNameOf(o).c_str());
        }
        const int k = IndexOfChild(parent, o);
        if (IndexOfSibling(person, o) < 0 && k >= 0) EnsureSiblingEntry(person, o, GetChildName(parent, k));
        if (IndexOfSibling(person, o) >= 0) EnsureSiblingEntry(o, person, personName.c_str());
    }
}

// Step 10: the marriage of the parents.
void OfferMarriage(TPerson* person, TPerson* parent, bool father) {
    // Runs only when both parent name texts are set. 'other' is the linked other parent and may be
    // null.
    if (person->FatherName.empty() || person->MotherName.empty()) return;
    TPerson* other = father ? person->Mother : person->Father;
    if (other == parent) return;
    const char* otherName = ParentNameText(person, !father);
    const std::string parentName = ParentNameText(person, father);
    int k = FindPartner(parent, other, otherName);
    // With no matching partner entry the user is asked. On yes, the parent gains an entry for the
    // other parent; a linked other parent gets the mirror entry, and when it already had one, that
    // entry's marriage date and place are copied over.
    if (k < 0) {
        const WideString text = FormatLangTextSS("AreTheyMarried", StoredToWide(person->FatherName.c_str()),
                                                 StoredToWide(person->MotherName.c_str()));
        if (ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        k = FreePartnerEntry(parent);
        SetModified(SetPartnerName(parent, k, otherName));
        SetModified(SetPartnerLink(parent, k, other));
        if (other) {
            int m = FindPartner(other, parent, parentName.c_str());
            if (m < 0) {
                m = FreePartnerEntry(other);
                SetPartnerName(other, m, parentName.c_str());
            } else {
                CopyMarriageDate(parent, k, GetMarriageDate(other, m));
                CopyMarriagePlace(parent, k, GetMarriagePlace(other, m));
            }
            SetPartnerLink(other, m, parent);
        }
        return;
    }
    if (other) {
        SetModified(SetPartnerLink(parent, k, other));
        if (IndexOfPartner(other, parent) < 0) {
            int m = FindPartner(other, parent, parentName.c_str());
            if (m < 0) m = FreePartnerEntry(other);
            if (IsEmptyText(GetPartnerNameText(other, m))) SetPartnerName(other, m, parentName.c_str());
            SetPartnerLink(other, m, parent);
        }
        return;
    }
    // An entry found by name without a linked other parent makes that entry's partner the person's
    // other parent, if the link is accepted.
    TPerson* q = GetPartner(parent, k);
    if (q && q != person && SetParentLink(person, !father, q)) EnsureChildEntry(q, person, DisplayNameOf(person).c_str());
}

// Step 11: the other parent from the parent's partners. False when cancelled.
bool AskOtherParent(TPerson* person, TPerson* parent, bool father) {
    ElternFormState state;
    state.labelKind = FormatSurnameFirstW(person);
    ParentGroupState& own = father ? state.father : state.mother;
    ParentGroupState& other = father ? state.mother : state.father;
    own.AddItem(BuildFullNameW(parent, RufnameOnly != 0), parent);
    for (const TPartnerEntry* e = parent->Partners.get(); e; e = e->Next.get()) {
        const WideString text = StoredToWide(e->PartnerName.c_str());
        if (e->Partner) {
            if (!other.HasItemPerson(e->Partner)) other.AddItem(text, e->Partner);
        } else if (!text.empty() && !other.HasItemText(text)) {
            other.AddItem(text, nullptr);
        }
    }
    for (ParentGroupState* g : {&state.father, &state.mother}) {
        if (!g->items.empty()) {
            g->selected = 0;
            g->byPerson = g->name.empty();
        } else {
            g->selected = -1;
            g->byPerson = false;
            g->personRadioEnabled = false;
        }
    }
    // The parent being entered is linked through its combo box only.
    own.nameRadioEnabled = false;
    if (RelationDialogsInUse().ShowParents(state) != 1) return false;

    for (bool f : {true, false}) {
        const ParentGroupState& g = f ? state.father : state.mother;
        if (g.byPerson && g.selected >= 0) {
            const ParentGroupState::Item& item = g.items[static_cast<std::size_t>(g.selected)];
            SetParentNameText(person, f, WideToStored(item.text).c_str());
            SetParentLink(person, f, item.person);
        } else {
            SetParentNameText(person, f, WideToStored(g.name).c_str());
        }
    }
    TPerson* otherParent = father ? person->Mother : person->Father;
    if (otherParent) EnsureChildEntry(otherParent, person, DisplayNameOf(person).c_str());
    if (!person->Father && !person->FatherName.empty()) EnterParent(person, 'L', false);
    if (!person->Mother && !person->MotherName.empty()) EnterParent(person, 'N', false);
    return true;
}

} // namespace

// Kind 'L' is the father and 'N' the mother; any other kind returns the person unchanged. So does
// a parent already linked. Returns the parent on success, otherwise the person.
TPerson* EnterParent(TPerson* person, char kind, bool withSearch) {
    if (!person || (kind != 'L' && kind != 'N')) return person;
    const bool father = kind == 'L';
    if (father ? person->Father : person->Mother) return person;
    const bool origEmpty = IsEmptyText(ParentNameText(person, father));
    if (origEmpty && !AskInsertQuestion(father ? "EnterFather" : "EnterMother")) return person;

    std::string given, surname;
    // The existing slot text is split into the search buffers, with the surname cut to
    // kSlotSurnameLimit. A father with no surname in the text takes the person's surname.
    SplitNameText(ParentNameText(person, father), given, surname);
    SetNameBuffer(NameSearchGivenNames, given);
    SetNameBuffer(NameSearchSurname, surname, kSlotSurnameLimit);
    if (father && NameSearchSurname.empty()) SetNameBuffer(NameSearchSurname, RelativeSurnameOf(person));

    TPerson* parent = nullptr;
    // Without search, as in the recursive calls, a new parent is always created.
    if (withSearch) {
        if (!SearchPersonByName(parent)) return person;
        if (!ChoosePersonOfSex(parent, father ? 1 : 2, father ? PickRole::Father : PickRole::Mother, person)) return person;
        if (parent && !MayBeParentOf(parent, person)) return person;
    }
    const bool isNew = parent == nullptr;
    if (parent)
        FillNameBuffersFrom(parent);
    else
        FillEmptyNameBuffers();

    // Records whether this call wrote the slot text, so a cancel can clear it again.
    const bool slotWritten = IsEmptyText(ParentNameText(person, father));
    if (slotWritten) SetParentNameText(person, father, ComposeNameText(true).c_str());
    PrepareLinking(person);

    if (isNew) {
        // The new parent lists the person as child entry 0 from the start.
        parent = NewPersonFromBuffers({person});
        SetChildName(parent, 0, DisplayNameOf(person).c_str());
        SetChildLink(parent, 0, person);
        InsertPersonSorted(parent);
    }

    bool anyChoice = false;
    KinderFormState rows = ChildRows(person, parent, father, anyChoice);
    // The children dialog is shown only when some row is enabled; otherwise the fixed rows are
    // applied directly.
    if (anyChoice) {
        rows.labelName = StoredStringToWide(NameSearchSurname) + u", " + StoredStringToWide(NameSearchGivenNames);
        rows.coupleMode = 0;
        if (RelationDialogsInUse().ShowChildren(rows) != 1) {
            if (isNew) DeletePersonEx(parent, origEmpty);
            if (slotWritten) SetParentNameText(person, father, nullptr);
            return person;
        }
    }
    ApplyChildRows(person, parent, father, rows);
    // Every linked sibling of the person lists the person back.
    for (const TRelativeEntry* e = person->Siblings.get(); e; e = e->Next.get())
        if (e->Person) EnsureSiblingEntry(e->Person, person, DisplayNameOf(person).c_str());
    OfferMarriage(person, parent, father);

    const bool lacksOther = !(father ? person->Mother : person->Father);
    // The other parent is asked for only when the person lacks one and the parent has partners. On
    // cancel a new parent is deleted, and an existing parent that did not get linked loses its
    // entry for the person.
    if (lacksOther && GetPartnerCount(parent) > 0 && !AskOtherParent(person, parent, father)) {
        if (isNew) {
            DeletePersonEx(parent, origEmpty);
        } else if ((father ? person->Father : person->Mother) != parent) {
            // The person does not get this parent: its entry there goes too.
            UnlinkChildEntries(parent, person);
        }
        return person;
    }
    // A refused link removes the person from the parent's child entries.
    if (!SetParentLink(person, father, parent)) {
        UnlinkChildEntries(parent, person);
        return person;
    }
    EnsureChildEntry(parent, person, DisplayNameOf(person).c_str());
    // An unknown sex (0) is set from the role: 1 for a father, 2 for a mother.
    if (parent->Sex == 0) parent->Sex = father ? 1 : 2;
    return parent;
}
