/*
 * Reads the list options that a report run takes once from the print settings and globals.
 * DescendantListLineRule uses the ZuDruckendeNF global as the default when the settings file has
 * no entry.
 */
#include "reports/ListOptions.h"

#include "app/Settings.h"

int DescendantListLineRule() { return ReadSettingInt("Druck", "ZuDruckendeNF", ZuDruckendeNF); }

ListOptions ListOptions::FromSettings(int list) {
    ListOptions o;
    o.list = list;
    o.line = ListPrintOptions.Linie;
    o.genArt = ListPrintOptions.GenArt;
    o.genMax = ListPrintOptions.GenMax;
    o.genLast = ListPrintOptions.GenLetzt;
    o.siblings = ListPrintOptions.Geschwister != 0;
    o.descendantFilter = DescendantListLineRule();
    o.replaceNewlines = ReplaceNewlines != 0;
    o.matchCase = GrossKlein != 0;
    for (int i = 0; i < 6; ++i) o.symbols[i] = TextModuleStrings[i];
    return o;
}
