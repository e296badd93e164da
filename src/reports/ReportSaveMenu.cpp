/*
 * Decides which save-menu formats fit a list: tags 1-6 fit any list, tag 7 only list 3.
 */
#include "reports/ReportSaveMenu.h"

bool ReportSaveItemFits(int tag, int liste) {
    if (tag == 7) return liste == 3;
    return tag >= 1 && tag <= 6;
}
