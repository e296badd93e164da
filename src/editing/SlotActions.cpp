#include "editing/SlotActions.h"

#include "model/Person.h"
#include "model/Relatives.h"
#include "model/StoredText.h"

RelationSlot SlotEntry(int kind, int topRow, int tag) {
    switch (kind) {
    case RK_Sibling:
    case RK_Child: return {kind, 3 * topRow + tag - 1};
    case RK_Partner: return {kind, topRow + tag - 1};
    default: return {kind, 0};
    }
}

TPerson* RunSlotEntry(TPerson* person, RelationSlot slot, bool fromEdit) {
    TPerson* result = person;
    switch (slot.kind) {
    case 'L':
    case 'N': result = EnterParent(person, static_cast<char>(slot.kind), true); break;
    case RK_Sibling: result = EnterSibling(person, slot.index); break;
    case RK_Partner: result = EnterPartner(person, slot.index); break;
    case RK_Child: result = EnterChildNoPartner(person, slot.index); break;
    default: break;
    }
    return fromEdit ? person : result;
}

int SlotScrollMaximum(int count, bool marriages, int position) {
    int a = marriages ? count - 3 : (count - 1) / 3 - 2;
    if (a < 0) a = 0;
    return a > position ? a : position;
}

int SlotScrollMaximumAfterExit(int maximum, int position, bool rowHasText) {
    return rowHasText && position >= maximum ? maximum + 1 : maximum;
}

bool SlotDeleteIconVisible(const TPerson* stored, int kind, int entry, bool editEmpty, bool linkCompletion) {
    if (editEmpty) return false;
    if (!linkCompletion) return true;
    return GetRelativeByKind(kind, stored, entry) == nullptr;
}

std::vector<SlotMenuItem> BuildSlotMenu(const TPerson* person, int kind) {
    std::vector<SlotMenuItem> items;
    int count = 0;
    if (kind == RK_Sibling) count = GetSiblingCount(person);
    if (kind == RK_Partner) count = GetPartnerCount(person);
    if (kind == RK_Child) count = GetChildCount(person);
    for (int i = 0; i < count; ++i) {
        const WideString name = StoredToWide(GetRelationText(kind, person, i));
        if (!name.empty()) items.push_back({name, i + 1});
    }
    return items;
}
