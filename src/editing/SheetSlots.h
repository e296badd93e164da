#pragma once
// The relation slots of the person sheet without their widgets: a working copy
// of the person's sibling, child or partner list, the window of slots that
// shows part of it, and the scroll state.
//
// - Siblings and children: 12 slots in rows of 3, one scroll step is a row;
//   slot k (0-based) shows entry 3 x top + k. Marriages: 4 slots, one entry
//   per step; slot k shows entry top + k.
// - `topRow` is the position the slots were last filled from: reading back
//   always uses it, so a moved scroll bar never sends slot texts to the wrong
//   entries. `position` is the scroll bar's.
// - Links, hints and button states come from the stored person's own list at
//   the entry's index, the texts from the working list.
// - The form copies `cells[k]` to and from its widgets and does nothing else;
//   the relation actions (clicks, removal, popup menus) work on these
//   structures through SlotEntry, ScrollSlots and LeaveLastRow.

#include <vector>

#include "model/Relatives.h"
#include "platform/WideString.h"

struct TPerson;

// One slot as the widgets show it.
struct SheetSlot {
    WideString text;  // name edit (a marriage's partner name)
    WideString date;  // marriages: date edit
    WideString place; // marriages: place edit
    bool dateMarked = false;  // user-change marks of the two marriage edits
    bool placeMarked = false;
    WideString editHint;      // PersonInfoText of the linked relative
    WideString buttonHint;    // "SmallGoto" or "SmallNewPerson"
    WideString buttonCaption; // "4." for entry 3 (siblings and children)
    bool buttonEnabled = true;
    bool deleteVisible = false;
};

struct SheetSlots {
    SheetSlots(int relationKind, int slotCount, int entriesPerStep);

    int kind;  // RK_Sibling, RK_Child or RK_Partner
    int count; // 12 or 4
    int step;  // 3 or 1
    std::vector<RelativeListItem> list; // the working list
    int topRow = 0;
    int position = 0;
    int maximum = 0;
    bool barVisible = false;
    std::vector<SheetSlot> cells;
    // The list as it was built from the person (a store of an unchanged list writes nothing).
    std::vector<RelativeListItem> loaded;

    bool IsMarriage() const { return kind == RK_Partner; }
};

// The working list from the person (empty for null), position, top row and maximum 0-based.
void LoadSlotList(SheetSlots& s, const TPerson* person);
// Scroll-bar maximum for the working list: one row (one marriage) beyond the last entry.
int SlotMaximum(const SheetSlots& s);
// Shows the working list from `position`: texts, hints, captions, button
// states, delete icons, bar visibility; the user-change marks are cleared.
void FillSlots(SheetSlots& s, const TPerson* person, bool linkCompletion);
// Writes the slots back into the working list at `topRow`; trailing empty entries go.
void ReadSlots(SheetSlots& s);
// A scroll: read back at the old top, fill from newPosition, take it as top,
// recompute the maximum (never below the position).
void ScrollSlots(SheetSlots& s, int newPosition, const TPerson* person, bool linkCompletion);
// Leaving an edit of the last slot row: when the row shows text and the bar
// stands at its maximum, one more row becomes reachable.
void LeaveLastRow(SheetSlots& s);
// Delete icons of the shown slots: visible when the slot shows text, except in
// link-completion mode when the stored relative is linked.
void UpdateDeleteIcons(SheetSlots& s, const TPerson* person, bool linkCompletion);
// Buttons disabled while a hit list is active.
void DisableSlotButtons(SheetSlots& s);
// "SmallGoto" for a linked slot, else "SmallNewPerson".
WideString GetSlotButtonHint(bool linked);
// Joins date, place and partner name with TABs (the marriage working-list text).
WideString JoinMarriageText(const WideString& date, const WideString& place, const WideString& name);
