/*
 * Checks the plain geometry helpers: CenteredCoordinate on one axis, FittedRect for placing a
 * picture in a box, ZeroRect, and CStrOrNull. The cases are tables of numbers, each row labelled
 * with its reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/FrameGeometry.h"

namespace {

// Worked rows: when not ready, 0 + (1000 − 400) / 2 = 300, and 10 + 601 / 2 gives 310 after
// truncation. When ready, the main window's centre 300 + 200 = 500 minus 100 gives 400. Near the
// right edge, the centre 1000 − 150 = 850 would end at 1150, so the result is 1000 − 300 = 700. A
// size of 1200 gives 1000 − 1200 = −200. With the work area at 100, the centre is 100 and 100 − 50
// = 50, which is clamped to 100.
TEST(FrameGeometryTest, CentringFollowsTheMainWindowOnlyOnceItIsReady) {
    struct Case {
        const char* what;
        bool ready;
        int mainStart, mainExtent, workStart, workExtent, size, expected;
    } cases[] = {
        {"not ready: centred on the work area", false, 500, 400, 0, 1000, 400, 300},
        {"not ready, odd sizes truncate", false, 500, 400, 10, 1001, 400, 310},
        {"ready: centred over the main window", true, 300, 400, 0, 1000, 200, 400},
        {"main centre 100 from the left edge: clamped to the edge", true, 0, 200, 0, 1000, 400, 0},
        {"near the right edge: right edge on the work area's", true, 800, 400, 0, 1000, 300, 700},
        {"larger than the work area: right edges meet", true, 0, 1000, 0, 1000, 1200, -200},
        {"work area not at 0", true, 90, 20, 100, 500, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CenteredCoordinate(c.ready, c.mainStart, c.mainExtent, c.workStart, c.workExtent, c.size), c.expected);
    }
}

TEST(FrameGeometryTest, FittedRectKeepsProportionsCentred) {
    // Without keeping proportions, the whole box is returned unchanged.
    EdgeRect whole = FittedRect(10, 20, 110, 70, 400, 100, false);
    EXPECT_EQ(whole.left, 10);
    EXPECT_EQ(whole.bottom, 70);
    // 400 x 100 into 100 x 50: scale 0.25, height 25, vertical margin 12.5 rounds to 13.
    EdgeRect wide = FittedRect(10, 20, 110, 70, 400, 100, true);
    EXPECT_EQ(wide.left, 10);
    EXPECT_EQ(wide.right, 110);
    EXPECT_EQ(wide.top, 33);
    EXPECT_EQ(wide.bottom, 57);
    // 50 x 100 into 100 x 50: scale 0.5, width 25, horizontal margin 37.5 rounds to 38.
    EdgeRect tall = FittedRect(0, 0, 100, 50, 50, 100, true);
    EXPECT_EQ(tall.left, 38);
    EXPECT_EQ(tall.right, 62);
    EXPECT_EQ(tall.top, 0);
    EXPECT_EQ(tall.bottom, 50);
    // An empty picture never divides by zero.
    EdgeRect empty = FittedRect(0, 0, 100, 50, 0, 0, true);
    EXPECT_EQ(empty.right, 100);
    ZeroRect(empty);
    EXPECT_EQ(empty.left + empty.top + empty.right + empty.bottom, 0);
    EdgeRect some{-3, 4, 5, 6};
    ZeroRect(some);
    EXPECT_EQ(some.left, 0);
    EXPECT_EQ(some.top, 0);
    EXPECT_EQ(some.right, 0);
    EXPECT_EQ(some.bottom, 0);
}

// Both "" and "0" give nullptr, while "00" gives the string's own buffer.
TEST(FrameGeometryTest, CStrOrNullIsNullForEmptyAndForASingleZero) {
    EXPECT_EQ(CStrOrNull(""), nullptr);
    EXPECT_EQ(CStrOrNull("0"), nullptr);
    const std::string twoZeros = "00";
    EXPECT_EQ(CStrOrNull(twoZeros), twoZeros.c_str());
    const std::string text = "Text";
    EXPECT_STREQ(CStrOrNull(text), "Text");
}

} // namespace
