#pragma once
// The page preview's save menu: the report formats a list shown there is
// written in again, in menu order with their format codes, and which of them
// fit the list shown (the birthday table only for the birthday list). The
// page chart offers none; the chart preview's formats are the charts' own
// (charts/ChartSaveMenu.h).

struct SaveMenuItem {
    const char* name;    // object name
    const char* caption; // the caption before translation
    int tag;             // the format: 1-7 report formats, 8-14 chart exports
};

inline constexpr SaveMenuItem ReportSaveMenuItems[] = {
    {"FileFormat2", "AmiPro", 1},
    {"FileFormat4", "HTML", 3},
    {"FileFormat6", "TeX/LaTeX", 4},
    {"FileFormat7", "Microsoft Word", 5},
    {"FileFormat8", "Rich Text Format", 6},
    {"FileFormat3", "Textdatei", 2},
    {"FileFormat10", "Geburtstagsmerker", 7},
};

// True when the report format of tag fits the list of ListPrintOptions.Liste
// numbered liste (3 the birthday list).
bool ReportSaveItemFits(int tag, int liste);
