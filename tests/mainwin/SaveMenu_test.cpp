// Which save-menu items the previews offer: report formats for a list (the
// birthday table only for the birthday list), chart formats for a poster,
// nothing for the page chart.
#include "charts/ChartSaveMenu.h"
#include "reports/ReportSaveMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The previews as the menu drops down.
struct Shown {
    bool list = false;   // the page preview holds a list (not the page chart)
    int liste = 0;       // the list shown: 3 the birthday list
    bool poster = false; // the chart preview shows
};

std::string Offered(const Shown& shown) {
    std::string tags;
    const auto add = [&tags](int tag) { tags += (tags.empty() ? "" : ",") + std::to_string(tag); };
    for (const SaveMenuItem& item : ReportSaveMenuItems)
        if (shown.list && ReportSaveItemFits(item.tag, shown.liste)) add(item.tag);
    for (const SaveMenuItem& item : ChartSaveMenuItems)
        if (shown.poster) add(item.tag);
    return tags;
}

TEST(SaveMenu, ItemsFitThePreviewShown) {
    struct Row {
        const char* what;
        Shown shown;
        const char* offered;
    } rows[] = {
        {"an ancestor list", {true, 0, false}, "1,3,4,5,6,2"},
        {"personal sheets", {true, 4, false}, "1,3,4,5,6,2"},
        {"the birthday list", {true, 3, false}, "1,3,4,5,6,2,7"},
        {"the page chart", {false, 3, false}, ""},
        {"a poster", {false, 3, true}, "8,9,10,11,12,13,14"},
        {"no preview", {false, 3, false}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Offered(row.shown), row.offered);
    }
}

} // namespace
