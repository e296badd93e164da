/*
 * Maps a relation slot on the person sheet to a relation entry and runs the matching entry routine
 * for a slot with no linked person. SlotEntry turns the slot's visible position into an entry
 * index. RunSlotEntry dispatches on the slot kind and chooses which person the sheet shows next.
 */
#include "editing/SlotActions.h"

#include "model/ChangeDates.h"
#include "model/Person.h"
#include "model/Relatives.h"

// Siblings and children scroll in rows of three; for example topRow 2 and tag 3 give 3 × 2 + 3 − 1
// = 8. Partners scroll one per row, so topRow 1 and tag 2 give 2. Any other kind gets index 0.
RelationSlot SlotEntry(int kind, int topRow, int tag) {
    switch (kind) {
    case RK_Sibling:
    case RK_Child: return {kind, 3 * topRow + tag - 1};
    case RK_Partner: return {kind, topRow + tag - 1};
    default: return {kind, 0};
    }
}

TPerson* RunSlotEntry(TPerson* person, RelationSlot slot, bool fromEdit) {
    // The watch is created before the entry runs and stamped after it. Every case passes through
    // Stamp, including an unknown kind.
    RelationChangeWatch changes(person);
    TPerson* result = person;
    switch (slot.kind) {
    // The parent kinds are plain chars and are passed on as the kind to EnterParent.
    case 'L':
    case 'N': result = EnterParent(person, static_cast<char>(slot.kind), true); break;
    case RK_Sibling: result = EnterSibling(person, slot.index); break;
    case RK_Partner: result = EnterPartner(person, slot.index); break;
    case RK_Child: result = EnterChildNoPartner(person, slot.index); break;
    default: break;
    }
    changes.Stamp();
    // A click into the slot's edit keeps the sheet on the person, even when the entry returned a
    // relative.
    return fromEdit ? person : result;
}
