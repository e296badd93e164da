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

struct TPerson;
struct SheetStoreBackup;

// Fields of the person group, the parents, the church page and the memos.
enum SheetField : int {
    SF_Title,
    SF_GivenNames,
    SF_SecondGivenNames,
    SF_CurrentSurname,
    SF_BirthName,
    SF_Nicknames,
    SF_BirthDate,
    SF_BirthPlace,
    SF_Occupation,
    SF_DeathDate,
    SF_DeathPlace,
    SF_Father,
    SF_Mother,
    SF_Church0, // religion; SF_Church0 + i is extra text i
    SF_Church9 = SF_Church0 + 9,
    SF_Notes,
    SF_Sources,
    SF_Count
};

// The component that shows each field, by SheetField.
const char* SheetFieldName(int field);

// Modes the opener sets and the sheet reads.
struct SheetModes {
    bool linkCompletion = false; // LinkCompletionMode
    bool hitList = false;        // a search result is being walked
};

// A button with its enabled state (its hint shows only while enabled).
struct SheetButtonState {
    bool enabled = false;
    WideString hint; // relation buttons: "SmallGoto" / "SmallNewPerson"
};

struct PersonSheetState {
    std::array<WideString, SF_Count> fields;
    std::array<WideString, SF_Count> shown; // as last filled
    std::array<bool, SF_Count> marks{};
    int sexIndex = -1; // item of vGeschlechtCB; -1 shows none

    SheetSlots siblings{RK_Sibling, 12, 3};
    SheetSlots children{RK_Child, 12, 3};
    SheetSlots marriages{RK_Partner, 4, 1};

    // Parents' controls.
    WideString fatherHint, motherHint; // PersonInfoText of the linked parent
    SheetButtonState fatherButton, motherButton;
    bool fatherDeleteVisible = false, motherDeleteVisible = false;
    // The three menu buttons of the parents' page, and the popup menus' items
    // (name, entry index) built from the stored person.
    struct MenuItem {
        WideString caption;
        int entry = 0;
    };
    std::vector<MenuItem> siblingMenu, marriageMenu, childMenu;
    bool menuItemsEnabled = true;
    bool siblingMenuButton = false, marriageMenuButton = false, childMenuButton = false;

    // Pages shown in link-completion mode (tab visible) and the page chosen there (-1 none).
    std::array<bool, 8> pageVisible{true, true, true, true, true, true, true, true};
    int linkCompletionPage = -1;

    // The family as it was before the first store the input check refused;
    // null while no refused store is pending (see UndoRefusedStore).
    std::shared_ptr<SheetStoreBackup> refused;
};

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
void ShowSheetState(PersonSheetState& s, TPerson* person, const SheetModes& modes);

// Popup menus of the parents' page from the edited slots (read back first).
void RebuildSheetMenus(PersonSheetState& s);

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
SheetStoreResult StoreSheetState(PersonSheetState& s, const SheetStoreOptions& options);

// Leaving the sheet without storing (Cancel, Escape): puts back the person as
// it was before the first refused store (a new person leaves the family,
// CurrentPerson then null) and the modified state with it. False when no
// refused store was pending.
bool UndoRefusedStore(PersonSheetState& s);
