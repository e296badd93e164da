/*
 * Chart exports need the chart preview; report formats need a list in the page preview, tag 7 the
 * birthday list only.
 */
#include "mainwin/SaveMenu.h"

bool SaveMenuItemFits(int tag, const SaveMenuContext& context) {
    if (tag >= 8 && tag <= 14) return context.chartPreviewShown;
    const bool list = context.pagePreviewShown && context.printPreviewTag == 0;
    if (tag == 7) return list && context.liste == 3;
    return tag >= 1 && tag <= 6 && list;
}
