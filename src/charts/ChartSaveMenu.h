#pragma once
// The chart preview's save menu: the metafiles and pictures a poster is
// exported as, in menu order with their format codes (charts/ui/ChartExport.h).

#include "reports/ReportSaveMenu.h"

inline constexpr SaveMenuItem ChartSaveMenuItems[] = {
    {"FileFormat11", "Enhanced MetaFile", 8},
    {"FileFormat12", "Windows MetaFile", 9},
    {"BitmapItem", "Bitmap", 10},
    {"GIFItem", "GIF Image", 11},
    {"JPEGItem", "JPEG-Grafikdatei", 12},
    {"PNGItem", "Portable Network Graphic", 13},
    {"TIFFItem", "TIFF-Grafikdatei", 14},
};
