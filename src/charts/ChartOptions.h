#pragma once
// The chart options the layouts read, as a snapshot: FromSettings() copies the
// settings globals (app/Settings.h); tests build the struct directly.

struct ChartOptions {
    // Ancestor poster ([Ahnenposter]).
    bool ATNichtAlleGen = false;
    int ATMaxAnzGen = 4;
    bool ATPartner = false;
    bool ATPartnerPartner = false;
    bool ATGeschwister = false;
    bool ATGeschwisterPartner = false;
    bool ATGeschwisterKinder = false;
    bool ATGwNichtAlleGen = false;
    int ATGwMaxAnzGen = 2;
    bool ATStiefeltern = false;
    bool ATStiefgeschwister = false;
    int SiblingGenerationLimit = -1; // ATGwMaxAnzGen while ATGwNichtAlleGen, else -1
    // Descendant poster ([Stammposter]).
    bool STNichtAlleGen = false;
    int STMaxAnzGen = 4;
    bool STPartner = false;
    bool STPartnerPartner = false;
    bool STPartnerNFL = false;
    bool STProbandenGeschwister = false;
    int ZuDruckendeNF = 2; // 0 male line, 1 same birth name, 2 all

    static ChartOptions FromSettings();
    bool operator==(const ChartOptions&) const = default;
    // The option groups of the five ancestor styles (0-4) and the four
    // descendant styles (0-3); other values change nothing.
    void ApplyAncestorStyle(int style);
    void ApplyDescendantStyle(int style);
};

// Writes the snapshot back into the settings globals (the styles' effect).
void StoreChartOptions(const ChartOptions& options);
