#pragma once
// Family book options for the tests and benchmarks, nothing read from the
// settings or the language file: fixed event symbols, labels, title,
// originator lines and clock; and the privacy switches at their defaults.

#include "app/Settings.h"
#include "reports/FamilyBook.h"

namespace kgtest {

inline FamilyBookEntryOptions SampleEntryOptions(int variant, bool privacy) {
    FamilyBookEntryOptions options;
    options.variant = variant;
    options.privacy = privacy;
    const char16_t* symbols[6] = {u"*", u"~", u"konf.", u"oo", u"+", u"[]"};
    for (int i = 0; i < 6; ++i) options.symbols[i] = symbols[i];
    options.sourcesLabel = u"Quellen";
    return options;
}

inline FamilyBookOptions SampleBookOptions(int variant, bool privacy = false) {
    FamilyBookOptions o;
    o.variant = variant;
    o.entry = SampleEntryOptions(variant, privacy);
    o.title = u"Meine Familie & Co";
    o.fontSize = 12;
    o.originator = "Max Muster\n\n$datum und $DATUM\nmax@example.org";
    o.familyFileName = "/daten/fam.ahn";
    o.today = u"13.12.2026";
    o.now.tm_mday = 13;
    o.now.tm_mon = 11;
    o.now.tm_year = 126;
    o.now.tm_hour = 9;
    o.now.tm_min = 5;
    o.madeWith = u"Erstellt mit";
    o.comment = {u"Dieses Dokument wurde erstellt mit dem Programm kinsgrove - Home Edition", u"von",
                 u"am %DD%.%MM%.%YYYY% um %hh%:%mm% Uhr."};
    o.backToStartpage = u"Zur\u00fcck";
    o.navigateHint = u"Bl\u00e4ttern";
    o.helpFileMadeWith = u"Gemacht mit %s von %s. %s";
    o.fatherLabel = u"Vater";
    o.motherLabel = u"Mutter";
    o.broSisLabel = u"Geschwister";
    o.childrenLabel = u"Kinder";
    return o;
}

// The privacy page's defaults: the living shown by name only, the dead of
// the last hundred years as the living.
inline void SetDefaultPrivacy() {
    DSLebende = 1;
    DSLRB = 0;
    DSLAnmerkungen = 0;
    DSLQuellen = 0;
    DSLBilder = 0;
    DSVRB = 0;
    DSVJahretot = 100;
}

} // namespace kgtest
