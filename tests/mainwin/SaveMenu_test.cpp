// Which save-menu items fit the preview on screen: report formats for a list
// (the birthday table only for the birthday list), chart formats for a
// poster, nothing for the page chart.
#include "mainwin/SaveMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Offered(const SaveMenuContext& context) {
    std::string tags;
    for (const SaveMenuItem& item : SaveMenuItems)
        if (SaveMenuItemFits(item.tag, context)) tags += (tags.empty() ? "" : ",") + std::to_string(item.tag);
    return tags;
}

TEST(SaveMenu, ItemsFitThePreviewShown) {
    struct Row {
        const char* what;
        SaveMenuContext context;
        const char* offered;
    } rows[] = {
        {"an ancestor list", {true, 0, false, 0}, "1,3,4,5,6,2"},
        {"personal sheets", {true, 0, false, 4}, "1,3,4,5,6,2"},
        {"the birthday list", {true, 0, false, 3}, "1,3,4,5,6,2,7"},
        {"the page chart", {true, 1, false, 3}, ""},
        {"a poster", {false, 0, true, 3}, "8,9,10,11,12,13,14"},
        {"no preview", {false, 0, false, 3}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Offered(row.context), row.offered);
    }
}

} // namespace
