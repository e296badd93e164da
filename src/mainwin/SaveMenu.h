#pragma once
// The save menu of both previews: its items in menu order with their format
// codes, and which of them fit the preview on screen when it drops down. A
// list in the page preview offers the report formats (the birthday table
// only for the birthday list), a poster in the chart preview the metafiles
// and pictures; the page chart (the page printer's Tag 1) offers nothing.

struct SaveMenuItem {
    const char* name;    // object name
    const char* caption; // the caption before translation
    int tag;             // the format: 1-7 report formats, 8-14 chart exports
};

inline constexpr SaveMenuItem SaveMenuItems[] = {
    {"FileFormat2", "AmiPro", 1},
    {"FileFormat4", "HTML", 3},
    {"FileFormat6", "TeX/LaTeX", 4},
    {"FileFormat7", "Microsoft Word", 5},
    {"FileFormat8", "Rich Text Format", 6},
    {"FileFormat3", "Textdatei", 2},
    {"FileFormat10", "Geburtstagsmerker", 7},
    {"FileFormat11", "Enhanced MetaFile", 8},
    {"FileFormat12", "Windows MetaFile", 9},
    {"BitmapItem", "Bitmap", 10},
    {"GIFItem", "GIF Image", 11},
    {"JPEGItem", "JPEG-Grafikdatei", 12},
    {"PNGItem", "Portable Network Graphic", 13},
    {"TIFFItem", "TIFF-Grafikdatei", 14},
};

// The previews as the menu drops down.
struct SaveMenuContext {
    bool pagePreviewShown = false;
    int printPreviewTag = 0; // 1 while the page preview holds the page chart
    bool chartPreviewShown = false;
    int liste = 0;           // the list shown: 3 the birthday list
};

bool SaveMenuItemFits(int tag, const SaveMenuContext& context);
