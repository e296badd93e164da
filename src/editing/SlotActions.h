#pragma once
// What the relation slots of the person sheet do, without the sheet: which
// entry a slot addresses and what a click on a slot without a linked person
// runs. Scroll reach, delete icons and menus live in SheetSlots.

#include "editing/RelationEntry.h"

struct TPerson;

// The slot kinds of the sheet: 'L', 'N', RK_Sibling, RK_Partner, RK_Child.
// A slot's entry: father and mother entry 0; siblings and children
// 3 x topRow + tag - 1 (rows of three); marriages topRow + tag - 1.
RelationSlot SlotEntry(int kind, int topRow, int tag);

// Relation entry for a slot without a linked person: EnterParent (with name
// search), EnterSibling, EnterPartner or EnterChildNoPartner. Returns the
// person the sheet shows next: the relative for a button or menu item, the
// person itself for a click into the slot's edit (or when the entry stopped).
TPerson* RunSlotEntry(TPerson* person, RelationSlot slot, bool fromEdit);
