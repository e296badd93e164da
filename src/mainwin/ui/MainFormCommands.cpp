// The main window's own menu and tool-button commands as rows. An open or
// save item is offered only for a file type that can be read or written.

#include <QAction>
#include <QStandardPaths>

#include "mainwin/FamilyFileRoad.h"
#include "mainwin/MainCommands.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/NavigatorPanel.h"

namespace {

// Searches the executable path for any of the three programs and returns true at the first one
// found, false when none is found. Commands uses the result to decide whether the Zeichentabelle
// item gets a row at all.
bool CharacterMapInstalled() {
    for (const char* program : {"gucharmap", "gnome-characters", "kcharselect"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) return true;
    return false;
}

} // namespace

// Each row pairs an item's object name with a lambda that captures this, so the form must outlive
// the rows it hands out. A menu item and its tool-bar twin, such as DateiSpeichern and
// TBDateiSpeichern, call the same handler. The fixed rows come first, and the rows that depend on
// what is installed or supported are appended after them.
MenuCommandRows TMainForm::Commands() {
    MenuCommandRows rows = {
        {"DateiNeu", [this] { NewFamily(*this); }},
        {"DateiHinzufgen", [this] { AddFamilyFile(*this); }},
        {"DateiSpeichern", [this] { SaveCurrentFamily(*this); }},
        {"GedcomImportReport", [this] { GedcomImportReportClick(); }},
        {"SendenperMail", [this] { SendFamilyByMail(*this); }},
        {"Eigenschaften", [this] { EigenschaftenClick(); }},
        {"DateiBeenden", [this] { close(); }},
        {"BearbeitenPersoneingeben", [this] { BearbeitenPersoneingebenClick(); }},
        {"BearbeitenGehezu", [this] { BearbeitenGehezuClick(); }},
        {"BearbeitenFamiliesortieren", [this] { BearbeitenFamiliesortierenClick(); }},
        {"BigIconsItem2", [this] { ToggleToolBarSwitch(true, Item(QStringLiteral("BigIconsItem2"))->isChecked()); }},
        {"IconTextItem2", [this] { ToggleToolBarSwitch(false, Item(QStringLiteral("IconTextItem2"))->isChecked()); }},
        {"AnpassenItem2", [this] { AnpassenItem2Click(); }},
        {"zurStartpersongehen1", [this] { NavigatorPanel->Model.zurStartpersongehenClick(); }},
        {"Vornamenzuerstanzeigen1",
         [this] {
             // The model toggles its switch first, so that UpdateNavigatorChecks then reads the
             // new state and sets the check mark to match; in the reverse order the mark would
             // show the old state.
             NavigatorPanel->Model.VornamenzuerstanzeigenClick();
             UpdateNavigatorChecks();
         }},
        {"nurRufnamenanzeigen1",
         [this] {
             NavigatorPanel->Model.nurRufnamenanzeigenClick();
             UpdateNavigatorChecks();
         }},
        {"Bildausblenden1",
         [this] {
             NavigatorPanel->Model.BildausblendenClick();
             UpdateNavigatorChecks();
         }},
        {"Personentextkopieren", [this] { NavigatorPanel->PersonentextkopierenClick(); }},
        {"Navigatordrucken1", [this] { NavigatorPanel->NavigatordruckenClick(); }},
        {"NavigatorfarbeFestlegen1", [this] { NavigatorPanel->NavigatorfarbeFestlegenClick(); }},
        {"SuchenSuchennach", [this] { SuchenSuchennachClick(); }},
        {"SuchenSuchenwiederholen", [this] { SuchenSuchenwiederholenClick(); }},
        {"SuchenErsetzen", [this] { SuchenErsetzenClick(); }},
        {"Druckereinrichten1", [this] { Druckereinrichten1Click(); }},
        {"Optionen1", [this] { Optionen1Click(); }},
        {"TippdesTages1", [this] { TippdesTages1Click(); }},
        {"Internetlinks1", [this] { Internetlinks1Click(); }},
        // The tool-bar popup.
        {"BigIconsItem", [this] { ToggleToolBarSwitch(true, Item(QStringLiteral("BigIconsItem"))->isChecked()); }},
        {"IconTextItem", [this] { ToggleToolBarSwitch(false, Item(QStringLiteral("IconTextItem"))->isChecked()); }},
        {"AnpassenItem", [this] { AnpassenItem2Click(); }},
        // The main tool bar.
        {"TBDateiOeffnen", [this] { DateiffnenClick(0); }},
        {"TBDateiSpeichern", [this] { SaveCurrentFamily(*this); }},
        {"TBPersonEingeben", [this] { BearbeitenPersoneingebenClick(); }},
        {"TBGeheZu", [this] { BearbeitenGehezuClick(); }},
        {"TBSortieren", [this] { BearbeitenFamiliesortierenClick(); }},
        {"TBSuchenNach", [this] { SuchenSuchennachClick(); }},
        {"TBTipp", [this] { TippdesTages1Click(); }},
        {"ToolButton2", [this] { close(); }},
    };
    // Without one of the programs the item has no row, and SetCommands then keeps it hidden.
    if (CharacterMapInstalled()) rows.push_back({"Zeichentabelle", [this] { ZeichentabelleClick(); }});
    // Each entry pairs an item name with a file-type number that is passed unchanged to
    // FileTypeAvailable and to the open or save handler.
    const struct {
        const char* name;
        int type;
    } opens[] = {{"Ahnendatei1", 1}, {"GEDCOMDatei1", 2}, {"CSVDatei2", 10}, {"Backupdatei1", 99}},
      saves[] = {{"Ahnendatei2", 1}, {"GEDCOMDatei2", 2}, {"Gedcom601", 9},    {"GedMLDatei1", 8},
                 {"CSVDatei1", 10},  {"HTMLSeite1", 4},   {"HTMLWebsite1", 6}, {"WindowsHilfe1", 3}};
    // The type is captured by value, so each lambda keeps its own number after the loop has moved
    // on. The second argument asks about reading here and about writing for the save items; for
    // example, when type 8 cannot be written, GedMLDatei1 gets no row and stays hidden.
    for (const auto& o : opens)
        if (FileTypeAvailable(o.type, false)) rows.push_back({o.name, [this, type = o.type] { DateiffnenClick(type); }});
    for (const auto& s : saves)
        if (FileTypeAvailable(s.type, true))
            rows.push_back({s.name, [this, type = s.type] { DateiSpeichernunterClick(type); }});
    return rows;
}
