#pragma once
// The enabled state and check marks of the main window's menu items and tool
// buttons as tables by object name, and the tool buttons' visibility flags.

#include <span>
#include <string_view>
#include <vector>

// Items and buttons enabled exactly while a family is loaded.
std::span<const char* const> FamilyDependentItems();

struct MenuStateInput {
    bool familyLoaded = false;
    bool printersAvailable = false;  // the printer list is not empty
    bool importReportAvailable = false; // the last read was a GEDCOM file with its report
    bool startPersonSet = false;     // StartPersonMode 2 and a StartPerson
};

struct NamedState {
    const char* name;
    bool on;
};

// Every item of the table and the three special rules, in table order.
std::vector<NamedState> MenuEnabledStates(const MenuStateInput& input);
// The check marks that follow settings.
std::vector<NamedState> MenuCheckStates();
// The auto-save timer runs while a family is loaded and auto-save is on.
bool AutoSaveTimerWanted(bool familyLoaded);
// The state of the start-person item from the globals.
bool StartPersonItemEnabled();

// The default of "TBButtonVisibility".
inline constexpr std::string_view DefaultToolButtonFlags = "1111100111111";
// One entry per flagged button: shown when its character of flags is "1";
// buttons beyond the end of flags are hidden.
std::vector<bool> ToolButtonFlags(std::string_view flags, int buttonCount);
