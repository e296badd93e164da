// Removing a relation from a slot, on both sides.
#include "app/Language.h"
#include "editing/RelationEntry.h"
#include "model/ChangeDates.h"
#include "model/ChangeState.h"
#include "platform/OwnedText.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/MessageBox.h"

namespace {

// The relative's entries that link the person: all of them when the person
// keeps no link to the relative, else only a surplus first one, so that no
// link stays without its back link.
template <class Entry, class Clear>
void ClearBackEntries(Entry* head, const TPerson* person, bool stillLinked, Clear clear) {
    int count = 0;
    for (Entry* e = head; e; e = e->Next.get())
        if (e->Person == person) ++count;
    if (stillLinked && count < 2) return;
    for (Entry* e = head; e; e = e->Next.get()) {
        if (e->Person != person) continue;
        clear(*e);
        if (stillLinked) return;
    }
}

void ClearRelativeEntry(TRelativeEntry& e) {
    e.Person = nullptr;
    e.NameText = OwnedText();
}

// Partner entries keep the link in Partner, so they get a view of their own.
void ClearPartnerBackEntries(TPerson* partner, const TPerson* person, bool stillLinked) {
    int count = CountPartnerEntries(partner, person);
    if (stillLinked && count < 2) return;
    int i = 0;
    for (TPartnerEntry* e = partner->Partners.get(); e; e = e->Next.get(), ++i) {
        if (e->Partner != person) continue;
        SetPartnerName(partner, i, nullptr);
        SetPartnerLink(partner, i, nullptr);
        SetMarriagePlaceText(partner, i, nullptr, true);
        SetMarriageDateText(partner, i, nullptr, true);
        // A child of both keeps the family, and the person's entry its lines.
        LetGoPartnershipKey(partner, *e, person, [](const TPerson*) { return true; });
        if (stillLinked) return;
    }
}

} // namespace

bool RemoveRelationEntry(TPerson* person, RelationSlot slot) {
    if (!person) return false;
    if (ShowMessageBox(GetLangText("RemoveLink"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return false;
    const int kind = slot.kind;
    const int index = (kind == 'L' || kind == 'N') ? 0 : slot.index;
    TPerson* relative = GetRelativeByKind(kind, person, index);
    RelationChangeWatch changes(person);

    // This person's side first, so the relative's side can see what stays.
    SetRelationText(kind, person, index, OwnedText());
    SetRelativeByKind(kind, person, index, nullptr);
    if (kind == RK_Partner) {
        SetMarriagePlaceText(person, index, nullptr, true);
        SetMarriageDateText(person, index, nullptr, true);
    }

    if (relative) {
        switch (kind) {
        case 'L':
        case 'N': {
            const bool still = person->Father == relative || person->Mother == relative;
            ClearBackEntries(relative->Children.get(), person, still, ClearRelativeEntry);
            break;
        }
        case RK_Sibling:
            ClearBackEntries(relative->Siblings.get(), person, IndexOfSibling(person, relative) >= 0,
                             ClearRelativeEntry);
            break;
        case RK_Partner:
            ClearPartnerBackEntries(relative, person, IndexOfPartner(person, relative) >= 0);
            break;
        case RK_Child:
            if (IndexOfChild(person, relative) < 0) {
                if (relative->Father == person) {
                    AdoptFatherName(relative, OwnedText());
                    SetFather(relative, nullptr);
                }
                if (relative->Mother == person) {
                    AdoptMotherName(relative, OwnedText());
                    SetMother(relative, nullptr);
                }
            }
            break;
        default: break;
        }
    }
    changes.Stamp();
    SetModified(true);
    return true;
}
