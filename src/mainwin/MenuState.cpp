/*
 * Builds the enabled state and check marks of menu items and tool buttons as name/value tables,
 * which the window applies by object name. A fixed list follows whether a family is loaded, three
 * items follow their own inputs, and the check marks follow the settings globals. The window
 * supplies MenuStateInput; nothing here touches a widget.
 */
#include "mainwin/MenuState.h"

#include <array>

#include "app/Settings.h"
#include "model/Person.h"

namespace {

// Object names of the window's items; each one gets input.familyLoaded. Some also appear in
// MenuCheckStates, which sets their check mark, not their enabled state.
constexpr std::array<const char*, 36> kFamilyDependent = {
    "DateiHinzufgen",      "DateiSpeichern",          "TBDateiSpeichern",
    "DateiSpeichernunter", "SendenperMail",           "Eigenschaften",
    "BearbeitenGehezu",    "TBGeheZu",                "TBPlausi",
    "TBAngleichen",        "TBSortieren",             "BearbeitenGruppelschen",
    "Datenangleichen",     "BearbeitenFehlendeVerbindungen", "zumnchstenFehler1",
    "BearbeitenFamiliesortieren", "Verschmelzen",     "Erstellen1",
    "Tafel1",              "TBListeDrucken",          "TBTafelDrucken",
    "SuchenSuchennach",    "SuchenErsetzen",          "TBSuchenNach",
    "SuchenSuchenwiederholen", "AnzeigenGemeinsamerVorfahr", "AlleBilderzeigen",
    "Bildersuchen1",       "Statistik",               "Personentextkopieren",
    "Navigatordrucken1",   "NavigatorfarbeFestlegen1", "Personenblattdrucken1",
    "nurRufnamenanzeigen1", "Vornamenzuerstanzeigen1", "Bildausblenden1",
};

} // namespace

std::span<const char* const> FamilyDependentItems() { return kFamilyDependent; }

std::vector<NamedState> MenuEnabledStates(const MenuStateInput& input) {
    std::vector<NamedState> out;
    // Room for the 36 table entries plus the three special items, so no reallocation occurs.
    out.reserve(kFamilyDependent.size() + 3);
    for (const char* name : kFamilyDependent) out.push_back({name, input.familyLoaded});
    out.push_back({"Druckereinrichten1", input.printersAvailable});
    out.push_back({"GedcomImportReport", input.importReportAvailable});
    out.push_back({"zurStartpersongehen1", input.startPersonSet});
    return out;
}

std::vector<NamedState> MenuCheckStates() {
    // Bildausblenden1 hides the picture, so it is checked when NavigatorBild is 0.
    return {
        {"nurRufnamenanzeigen1", NurRufnamenImNavigator != 0},
        {"Vornamenzuerstanzeigen1", VornamenZuerstImNavigator != 0},
        {"Bildausblenden1", NavigatorBild == 0},
        {"BigIconsItem2", BigIcons != 0},
        {"IconTextItem2", IconText != 0},
    };
}

bool AutoSaveTimerWanted(bool familyLoaded) { return familyLoaded && AutoSaveTimerEnabled; }

bool StartPersonItemEnabled() { return StartPersonMode == 2 && StartPerson != nullptr; }

std::vector<bool> ToolButtonFlags(std::string_view flags, int buttonCount) {
    // A zero or negative buttonCount gives an empty list. E.g. flags "101" with 5 buttons gives
    // shown, hidden, shown, hidden, hidden.
    std::vector<bool> shown(buttonCount > 0 ? std::size_t(buttonCount) : 0, false);
    for (std::size_t i = 0; i < shown.size() && i < flags.size(); ++i) shown[i] = flags[i] == '1';
    return shown;
}
