/*
 * Holds the navigator's layout as a fixed table and scales it to any panel size. MakeTemplate
 * builds the table once, in the panel's child order, and NavigatorTemplate keeps it.
 * LayoutNavigator multiplies each entry's left and width by the width ratio, and its top, height
 * and font by the height ratio. Tagged images are then snapped to a square whose side is a
 * multiple of 8. NavigatorBitmapId and NavigatorBitmapSide convert between that side and a bitmap
 * id.
 */
#include "mainwin/NavigatorLayout.h"

#include <algorithm>

namespace {

using K = NavigatorControlKind;

// Entries are pushed in the panel's child order, so LayoutNavigator's output index matches the
// child index.
std::vector<NavigatorTemplateControl> MakeTemplate() {
    std::vector<NavigatorTemplateControl> t;
    auto add = [&t](std::string_view name, K kind, int tag, int l, int top, int w, int h, int font, bool bold) {
        t.push_back({name, kind, tag, l, top, w, h, font, bold});
    };
    static const char* const personNames[16] = {"_Person0",  "_Person1",  "_Person2",  "_Person3",
                                                "_Person4",  "_Person5",  "_Person6",  "_Person7",
                                                "_Person8",  "_Person9",  "_Person10", "_Person11",
                                                "_Person12", "_Person13", "_Person14", "_Person15"};
    // Tags 0 to 15 follow the slot numbering of NavigatorSlots: partner, centre, parents, then
    // grandparents and great-grandparents.
    add(personNames[0], K::Box, 0, 154, 280, 118, 22, 9, false);
    add(personNames[1], K::Box, 1, 154, 254, 118, 22, 9, true);
    add(personNames[2], K::Box, 2, 280, 159, 118, 22, 9, false);
    add(personNames[3], K::Box, 3, 280, 366, 118, 22, 9, false);
    const int grandTops[4] = {108, 211, 314, 418};
    // Odd rows are one pixel lower than even rows, so the stacked boxes fill the column without
    // gaps.
    for (int i = 0; i < 4; ++i) add(personNames[4 + i], K::Box, 4 + i, 407, grandTops[i], 119, i % 2 ? 21 : 22, 9, false);
    const int greatTops[8] = {81, 132, 185, 237, 289, 340, 392, 444};
    for (int i = 0; i < 8; ++i)
        add(personNames[8 + i], K::Box, 8 + i, 532, greatTops[i], 118, i % 2 ? 21 : 22, 9, false);
    static const char* const kindNames[10] = {"_Kind0", "_Kind1", "_Kind2", "_Kind3", "_Kind4",
                                              "_Kind5", "_Kind6", "_Kind7", "_Kind8", "_Kind9"};
    static const char* const mehrNames[10] = {"Mehr0", "Mehr1", "Mehr2", "Mehr3", "Mehr4",
                                              "Mehr5", "Mehr6", "Mehr7", "Mehr8", "Mehr9"};
    const int childTops[10] = {151, 177, 202, 228, 254, 280, 306, 332, 358, 383};
    for (int k = 0; k < 10; ++k) add(kindNames[k], K::Box, k, 25, childTops[k], 118, k % 2 ? 21 : 22, 9, false);
    // Each Mehr marker has the same tag k as its child box, so a click on it reaches KindClick(k)
    // just like the box does.
    for (int k = 0; k < 10; ++k) add(mehrNames[k], K::Label, k, 9, childTops[k], 14, 22, 13, true);
    static const char* const nochNames[8] = {"NochMehr1", "NochMehr2", "NochMehr3", "NochMehr4",
                                             "NochMehr5", "NochMehr6", "NochMehr7", "NochMehr8"};
    const int nochTops[8] = {81, 132, 184, 236, 288, 339, 391, 443};
    // The first four markers carry tag 2 and the last four tag 3, matching PersonClick's handling
    // of NochMehr with tags 2 and 3.
    for (int i = 0; i < 8; ++i) add(nochNames[i], K::Label, i < 4 ? 2 : 3, 655, nochTops[i], 14, 22, 13, true);
    // These image tags are positive, so every one of them is snapped and gets a bitmap id. The
    // Window entries have tag 0 and keep their scaled size.
    add("Up", K::Image, 5, 54, 414, 21, 21, 0, false);
    add("Down", K::Image, 6, 26, 414, 21, 21, 0, false);
    add("Add", K::Image, 7, 121, 414, 21, 21, 0, false);
    add("Swap", K::Image, 2, 198, 310, 22, 22, 0, false);
    add("Edit", K::Image, 1, 198, 224, 22, 22, 0, false);
    add("Zurueck", K::Image, 3, 654, 13, 21, 21, 0, false);
    add("Vor", K::Image, 4, 654, 39, 21, 21, 0, false);
    add("PersonZurueck", K::Window, 0, 532, 15, 118, 23, 9, false);
    add("PersonVor", K::Window, 0, 532, 41, 118, 23, 9, false);
    add("_BildPanel", K::Window, 0, 25, 15, 118, 124, 9, false);
    add("PicLast", K::Label, 0, 9, 118, 14, 22, 13, true);
    add("PicNext", K::Label, 0, 148, 118, 14, 22, 13, true);
    add("PersonenInfo", K::Window, 0, 154, 15, 372, 87, 9, false);
    return t;
}

int Round(float value) { return static_cast<int>(value + 0.5f); }

} // namespace

const std::vector<NavigatorTemplateControl>& NavigatorTemplate() {
    // A function-local static, so the table is built on the first call only.
    static const std::vector<NavigatorTemplateControl> t = MakeTemplate();
    return t;
}

int NavigatorBitmapId(int side, int tag) {
    int k = 6;
    switch (side) {
    case 8: k = 1; break;
    case 16: k = 2; break;
    case 24: k = 3; break;
    case 32: k = 4; break;
    case 40: k = 5; break;
    default: break;
    }
    // Side 24 with tag 5 gives 100 * 3 + 9 + 5 = 314. A side such as 48 falls to k = 6 and gives
    // 614.
    return 100 * k + 9 + tag;
}

int NavigatorBitmapSide(int bitmapId) {
    // The reverse of NavigatorBitmapId: 314 / 100 = 3 gives 24 pixels, while 614 gives k = 6 and
    // so 48.
    const int k = bitmapId / 100;
    return k >= 1 && k <= 5 ? 8 * k : 48;
}

std::vector<NavigatorPlacement> LayoutNavigator(int width, int height) {
    // A panel of 1358 by 954 gives sx = sy = 2.0, so every template value doubles.
    const float sx = static_cast<float>(width) / static_cast<float>(NavigatorTemplateWidth);
    const float sy = static_cast<float>(height) / static_cast<float>(NavigatorTemplateHeight);
    std::vector<NavigatorPlacement> out;
    out.reserve(NavigatorTemplate().size());
    for (const NavigatorTemplateControl& c : NavigatorTemplate()) {
        NavigatorPlacement p;
        // The font follows the height only and never drops below 7 points. At half height, 9
        // points give 4.5, which rounds to 5 and is raised to 7.
        if (c.fontSize > 0) p.fontSize = std::max(Round(static_cast<float>(c.fontSize) * sy), NavigatorMinFontSize);
        p.left = Round(static_cast<float>(c.left) * sx);
        p.top = Round(static_cast<float>(c.top) * sy);
        p.width = Round(static_cast<float>(c.width) * sx);
        p.height = Round(static_cast<float>(c.height) * sy);
        if (c.kind == NavigatorControlKind::Image && c.tag != 0) {
            // Adding 4 before dividing rounds to the nearest multiple of 8, and the max keeps at
            // least one step. A 21-pixel side gives 25 / 8 = 3, that is 24. At half scale 11 gives
            // 1, that is 8.
            const int w8 = std::max((p.width + 4) / 8, 1);
            const int h8 = std::max((p.height + 4) / 8, 1);
            // The smaller of the two sides wins, so the image stays square inside its scaled
            // rectangle.
            const int side = 8 * std::min(w8, h8);
            p.width = p.height = side;
            if (c.tag > 0) p.bitmapId = NavigatorBitmapId(side, c.tag);
        }
        out.push_back(p);
    }
    return out;
}
