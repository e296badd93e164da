#pragma once
// What the relation slots of the person sheet do, without the sheet: which
// entry a slot addresses, what a click on a slot without a linked person
// runs, the scroll bars' reach, the delete icons and the popup menus.

#include <string>
#include <vector>

#include "editing/RelationEntry.h"
#include "platform/WideString.h"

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

// Scroll bar maximum for count entries: rows of three (siblings, children)
// keep one empty row reachable, marriages one empty slot; never below the
// current position.
int SlotScrollMaximum(int count, bool marriages, int position);
// Leaving an edit of the last slot row: one more row becomes reachable when
// the row holds text and the bar stands at its maximum.
int SlotScrollMaximumAfterExit(int maximum, int position, bool rowHasText);

// Delete icon of a shown slot: visible when its edit is not empty, except in
// link-completion mode when the stored person's relative there is linked.
bool SlotDeleteIconVisible(const TPerson* stored, int kind, int entry, bool editEmpty, bool linkCompletion);

// One item of the popup menus of siblings, marriages and children: the
// relative's name, tag = entry index + 1; entries without a name give none.
struct SlotMenuItem {
    WideString caption;
    int tag = 0;
};
std::vector<SlotMenuItem> BuildSlotMenu(const TPerson* person, int kind);
