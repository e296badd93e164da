#pragma once
// The person sheet without its widgets: every field the sheet shows, the
// relation slots, the parents' controls and the bottom buttons' states, filled
// from a person (ShowSheetState) and written back into it (StoreSheetState).
// The form copies its widgets to and from this struct and nothing more.
//
// - Texts are shown decoded and stored trimmed in the stored encoding. A text
//   the user left as it was shown is not written again, so an unchanged
//   person keeps its bytes and the modified flag stays as it was.
// - Memos show line breaks as LF and store a changed text with CR LF.
// - `marks` are the edits' user-change marks: the form sets them from its
//   widgets before a store; the store reads those of the given names and the
//   birth name (name upkeep of relatives).
// - The store works on CurrentPerson. A null CurrentPerson is a new person:
//   the store creates the record, inserts it once it is not blank, and frees
//   it again (CurrentPerson back to null) while it is blank.

#include <array>
#include <functional>
#include <memory>

#include "editing/SheetSlots.h"
#include "platform/WideString.h"
#include "editing/BlattFormState.h"


// Page indices of PageControlMain.
enum SheetPage : int {
    PageEltern,
    PageGeschwister,
    PageEhen,
    PageKinder,
    PageKirche,
    PageAnmerkungen,
    PageQuellen,
    PageBilder,
    PageSonstiges
};

// Fills the state from person (null or blank: everything empty, lists empty).
void ShowSheetState(BlattFormState& s, TPerson* person, const SheetModes& modes);

// Popup menus of the parents' page from the edited slots (read back first).
void RebuildSheetMenus(BlattFormState& s);

// What a store did.
struct SheetStoreResult {
    bool proceed = true;      // false: the input check asked to stay on the person
    bool inserted = false;    // a new person entered the person list
    bool freedBlank = false;  // a new record stayed blank and was freed
};

struct SheetStoreOptions {
    bool guessSex = true;
    // Step of the attachments (the rows written back into the person's media list).
    std::function<void(TPerson*)> storeAttachments;
};

// Writes the state into CurrentPerson (creating it when null), in the store's
// order: names, texts by index and parents, relatives, church texts and
// memos, attachments, sex, insertion, input check; then, once the check has
// no objection, marriage data mirrored into partners, look-up lists and name
// upkeep of relatives. A refused store changed the person's own record alone
// (and inserted a new one): the state keeps what it was before, so that
// leaving the sheet without storing can put it back.
SheetStoreResult StoreSheetState(BlattFormState& s, const SheetStoreOptions& options);

// Leaving the sheet without storing (Cancel, Escape): puts back the person as
// it was before the first refused store (a new person leaves the family,
// CurrentPerson then null) and the modified state with it. False when no
// refused store was pending.
bool UndoRefusedStore(BlattFormState& s);
