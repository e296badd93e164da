/*
 * Converts between the settings globals and a ChartOptions snapshot, and applies style presets to
 * a snapshot. FromSettings reads each byte flag as true when it is nonzero, and StoreChartOptions
 * writes each flag back as 1 or 0. The style functions change only the snapshot, so they take
 * effect in the settings only once StoreChartOptions writes it back.
 */
#include "charts/ChartOptions.h"

#include "app/Settings.h"

ChartOptions ChartOptions::FromSettings() {
    ChartOptions o;
    o.ATNichtAlleGen = ::ATNichtAlleGen != 0;
    o.ATMaxAnzGen = ::ATMaxAnzGen;
    o.ATPartner = ::ATPartner != 0;
    o.ATPartnerPartner = ::ATPartnerPartner != 0;
    o.ATGeschwister = ::ATGeschwister != 0;
    o.ATGeschwisterPartner = ::ATGeschwisterPartner != 0;
    o.ATGeschwisterKinder = ::ATGeschwisterKinder != 0;
    o.ATGwNichtAlleGen = ::ATGwNichtAlleGen != 0;
    o.ATGwMaxAnzGen = ::ATGwMaxAnzGen;
    o.ATStiefeltern = ::ATStiefeltern != 0;
    o.ATStiefgeschwister = ::ATStiefgeschwister != 0;
    o.SiblingGenerationLimit = ::SiblingGenerationLimit;
    o.STNichtAlleGen = ::STNichtAlleGen != 0;
    o.STMaxAnzGen = ::STMaxAnzGen;
    o.STPartner = ::STPartner != 0;
    o.STPartnerPartner = ::STPartnerPartner != 0;
    // The field and the global name the same option in a different word order; StoreChartOptions
    // maps it back the same way.
    o.STPartnerNFL = ::STNFLPartner != 0;
    o.STProbandenGeschwister = ::STProbandenGeschwister != 0;
    o.ZuDruckendeNF = ::ZuDruckendeNF;
    return o;
}

void ChartOptions::ApplyAncestorStyle(int style) {
    // An out-of-range style returns before any field changes, so the snapshot stays as it was.
    if (style < 0 || style > 4) return;
    const bool on = style >= 1;
    ATGeschwister = on;
    ATGeschwisterPartner = style >= 2;
    ATGeschwisterKinder = style >= 2;
    ATStiefeltern = style == 4;
    ATStiefgeschwister = style == 4;
    ATPartner = style == 4;
    ATPartnerPartner = style == 4;
    ATNichtAlleGen = style == 2 || style == 3;
    // Only styles 2 and 3 set a generation count; styles 0, 1 and 4 keep the previous ATMaxAnzGen.
    if (style == 2) ATMaxAnzGen = 3;
    if (style == 3) ATMaxAnzGen = 4;
    ATGwNichtAlleGen = style >= 1 && style <= 3;
    if (style == 1) ATGwMaxAnzGen = 1;
    if (style == 2 || style == 3) ATGwMaxAnzGen = 2;
    // Keeps the rule noted on the field. For example, style 1 sets ATGwNichtAlleGen and a count of
    // 1, giving a limit of 1, while styles 0 and 4 give -1.
    SiblingGenerationLimit = ATGwNichtAlleGen ? ATGwMaxAnzGen : -1;
}

void ChartOptions::ApplyDescendantStyle(int style) {
    if (style < 0 || style > 3) return;
    // Style 0 follows only the male line (0), and every other style shows all (2); no style picks
    // rule 1.
    ZuDruckendeNF = style == 0 ? 0 : 2;
    STNichtAlleGen = false;
    STPartner = style >= 2;
    STPartnerPartner = style == 3;
    // Styles 0 and 1 leave STPartnerNFL as it was.
    if (style >= 2) STPartnerNFL = false;
    STProbandenGeschwister = style == 3;
}

void StoreChartOptions(const ChartOptions& o) {
    // This is the inverse of the `!= 0` reads in FromSettings, so reading the stored flags back
    // gives the same booleans.
    auto flag = [](bool on) { return static_cast<std::uint8_t>(on ? 1 : 0); };
    ::ATNichtAlleGen = flag(o.ATNichtAlleGen);
    ::ATMaxAnzGen = o.ATMaxAnzGen;
    ::ATPartner = flag(o.ATPartner);
    ::ATPartnerPartner = flag(o.ATPartnerPartner);
    ::ATGeschwister = flag(o.ATGeschwister);
    ::ATGeschwisterPartner = flag(o.ATGeschwisterPartner);
    ::ATGeschwisterKinder = flag(o.ATGeschwisterKinder);
    ::ATGwNichtAlleGen = flag(o.ATGwNichtAlleGen);
    ::ATGwMaxAnzGen = o.ATGwMaxAnzGen;
    ::ATStiefeltern = flag(o.ATStiefeltern);
    ::ATStiefgeschwister = flag(o.ATStiefgeschwister);
    ::SiblingGenerationLimit = o.SiblingGenerationLimit;
    ::STNichtAlleGen = flag(o.STNichtAlleGen);
    ::STMaxAnzGen = o.STMaxAnzGen;
    ::STPartner = flag(o.STPartner);
    ::STPartnerPartner = flag(o.STPartnerPartner);
    ::STNFLPartner = flag(o.STPartnerNFL);
    ::STProbandenGeschwister = flag(o.STProbandenGeschwister);
    ::ZuDruckendeNF = o.ZuDruckendeNF;
}
