#pragma once
// The person sheet's state: its fields by number, the modes it was opened in
// and the values of every page, filled from a person and written back by
// editing/PersonSheet.h; the form TBlattForm only copies widgets to and from it.

#include <array>
#include <functional>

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

struct BlattFormState {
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
