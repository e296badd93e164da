// The main window's own menu and tool-button commands as rows. An open or
// save item is offered only for a file type that can be read or written.

#include <QAction>
#include <QStandardPaths>

#include "charts/ui/PosterdruckForm.h"
#include "mainwin/FamilyFileRoad.h"
#include "mainwin/MainCommands.h"
#include "mainwin/SaveMenu.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/NavigatorPanel.h"

namespace {

bool CharacterMapInstalled() {
    for (const char* program : {"gucharmap", "gnome-characters", "kcharselect"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) return true;
    return false;
}

} // namespace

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
        {"TBPosterdruck", [] { TBPosterdruckClick(); }},
        {"ToolButton2", [this] { close(); }},
        // The chart command: the tool button keeps the last tab, an item chooses its own.
        {"TBTafelDrucken", [this] { Erstellen2Click(0); }},
        {"Ahnentafel1", [this] { Erstellen2Click(1); }},
        {"AhnentafelPoster1", [this] { Erstellen2Click(2); }},
        {"StammtafelPoster1", [this] { Erstellen2Click(3); }},
        {"SanduhrPoster1", [this] { Erstellen2Click(4); }},
        // The list commands: the tool button keeps the last tab, an item chooses its own.
        {"TBListeDrucken", [this] { ListeDruckenClick(0); }},
        {"Ahnenliste1", [this] { ListeDruckenClick(1); }},
        {"Stammliste1", [this] { ListeDruckenClick(2); }},
        {"Familienliste1", [this] { ListeDruckenClick(3); }},
        {"Geburtstagsliste1", [this] { ListeDruckenClick(4); }},
        {"Personenbltter1", [this] { ListeDruckenClick(5); }},
        {"Personenblattdrucken1", [this] { Personenblattdrucken1Click(); }},
        // The page preview's tool bar.
        {"TBPPPrint", [this] { PPPrintClick(); }},
        {"TBPrintOptionen", [this] { TBPrintOptionenClick(); }},
        {"TBPPTLeft", [this] { PPTLeftClick(); }},
        {"TBPPLeft", [this] { PPLeftClick(); }},
        {"TBPPRight", [this] { PPRightClick(); }},
        {"TBPPTRight", [this] { PPTRightClick(); }},
        {"TBPPView1", [this] { PPView1Click(); }},
        {"TBPPView2", [this] { PPView2Click(); }},
        {"TBPPView3", [this] { PPView3Click(); }},
        {"TBPPClose", [this] { PPCloseClick(); }},
        {"TBPPExport", [this] { TBPPExportClick(); }},
        {"TBPPExport2", [this] { TBPPExport2Click(); }},
        // The chart preview's tool bar and context menu.
        {"TBPPPrint2", [this] { PPPrint2Click(); }},
        {"TBPrintOptionen2", [this] { TBPrintOptionen2Click(); }},
        {"TBPPView4", [this] { PPView4Click(); }},
        {"TBPPView5", [this] { PPView5Click(); }},
        {"TBPPView6", [this] { PPView6Click(); }},
        {"TBPPFormat", [this] { TBPPFormatClick(); }},
        {"TBPPClose2", [this] { PPCloseClick(); }},
        {"PaintBoxClose", [this] { PPCloseClick(); }},
    };
    // The save menu: report formats of lists, chart formats of posters.
    for (const SaveMenuItem& item : SaveMenuItems)
        rows.push_back({item.name, [this, tag = item.tag] { FileFormatClick(tag); }});
    if (CharacterMapInstalled()) rows.push_back({"Zeichentabelle", [this] { ZeichentabelleClick(); }});
    const struct {
        const char* name;
        int type;
    } opens[] = {{"Ahnendatei1", 1}, {"GEDCOMDatei1", 2}, {"CSVDatei2", 10}, {"Backupdatei1", 99}},
      saves[] = {{"Ahnendatei2", 1}, {"GEDCOMDatei2", 2}, {"Gedcom601", 9},    {"GedMLDatei1", 8},
                 {"CSVDatei1", 10},  {"HTMLSeite1", 4},   {"HTMLWebsite1", 6}, {"WindowsHilfe1", 3}};
    for (const auto& o : opens)
        if (FileTypeAvailable(o.type, false)) rows.push_back({o.name, [this, type = o.type] { DateiffnenClick(type); }});
    for (const auto& s : saves)
        if (FileTypeAvailable(s.type, true))
            rows.push_back({s.name, [this, type = s.type] { DateiSpeichernunterClick(type); }});
    return rows;
}
