/*
 * Checks the chart preview's zoom helpers as plain functions. The helpers covered read a typed
 * zoom into a value held to 1–800 plus the text put back in the box, size a poster on screen from
 * its own resolution, compute the whole-poster and window-width fits, and compute the scroll
 * position reached by dragging. Each test runs a table of rows through one helper and compares the
 * results with expected numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "charts/PreviewZoom.h"

namespace {

// Widens each byte to one character, which is enough for the ASCII tables here.
WideString W(const char* text) {
    const std::string s(text);
    return WideString(s.begin(), s.end());
}

TEST(PreviewZoomTest, TypedZoomsAreHeldToOneToEightHundredAndShownWithPercent) {
    struct Row {
        const char* typed;
        int zoom; // 0: ignored
        const char* box;
    };
    // Spaces around the number and a plus sign are accepted. Anything below 1, including 0 and -5,
    // becomes 1 %. Anything above 800, even past the int range, becomes 800 %.
    const Row rows[] = {
        {"150", 150, "150%"},  {"150%", 150, "150%"}, {" 75 ", 75, "75%"},  {"+40", 40, "40%"},
        {"0", 1, "1%"},        {"-5", 1, "1%"},       {"5000", 800, "800%"}, {"99999999999999999999", 800, "800%"},
        {"abc", 0, "abc"},     {"abc%", 0, "abc"},    {"", 0, ""},          {"%", 0, ""},
        {"15%0", 0, "15%0"},   {"1 5", 0, "1 5"},     {"-", 0, "-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const TypedZoom typed = ReadTypedZoom(W(row.typed));
        // An unread zoom counts as 0. For such text a trailing percent sign is dropped from the
        // box, so abc% shows abc.
        EXPECT_EQ(typed.zoom.value_or(0), row.zoom);
        EXPECT_EQ(typed.boxText, W(row.box));
    }
    EXPECT_EQ(ListEntryZoom(W("35%")), 35);
    EXPECT_EQ(ListEntryZoom(W("800%")), 800);
    // A lone percent sign yields 1, the lower bound.
    EXPECT_EQ(ListEntryZoom(W("%")), 1);
}

TEST(PreviewZoomTest, TheRealSizeFollowsTheListsResolutionNotAFixedOne) {
    // 6000 device pixels at 600 dpi are 10 inches: 960 pixels on a 96-dpi screen at 100 %.
    EXPECT_EQ(PosterSideOnScreen(6000, 600, 96, 100), 960);
    // 3000 pixels at 300 dpi are the same 10 inches, so they also give 960.
    EXPECT_EQ(PosterSideOnScreen(3000, 300, 96, 100), 960);
    // At 5 % the 960 pixels become 48.
    EXPECT_EQ(PosterSideOnScreen(6000, 600, 96, 5), 48);
    // A zero size or a zero resolution gives 0 instead of dividing.
    EXPECT_EQ(PosterSideOnScreen(0, 600, 96, 100), 0);
    EXPECT_EQ(PosterSideOnScreen(6000, 0, 96, 100), 0);
    // Held within Qt's widget size limit.
    EXPECT_EQ(PosterSideOnScreen(2'000'000'000LL, 72, 192, 800), MaxViewSide);
}

TEST(PreviewZoomTest, FitsKeepTheirFloorsAndNeverDivideByZero) {
    PosterOnScreen poster;
    poster.width = 12000; // 20 x 10 inches at 600 dpi: 1920 x 960 screen pixels at 100 %
    poster.height = 6000;
    poster.dpiX = poster.dpiY = 600;
    struct Row {
        const char* what;
        int boxWidth, boxHeight, whole, width;
    };
    const Row rows[] = {
        {"the narrower side decides", 960 + 8, 960 + 8, 50, 48},
        {"the lower side decides", 1920 + 8, 480 + 8, 50, 98},
        {"a tiny box: the whole poster at 5 %, the width at 1 %", 20, 20, 5, 1},
        {"a box narrower than 30: the width view at 1 %", 29, 500, 5, 1},
        {"a huge box: both at most 800 %", 100000, 100000, 800, 800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The whole-poster zoom takes the smaller side ratio: in the first two rows one side fits
        // only at 50 %.
        EXPECT_EQ(WholePosterZoom(poster, row.boxWidth, row.boxHeight, 2, 100), row.whole);
        EXPECT_EQ(WindowWidthZoom(poster, row.boxWidth, 100), row.width);
    }
    const PosterOnScreen empty;
    // An empty poster has nothing to fit, so both fits return the zoom passed in, 130.
    EXPECT_EQ(WholePosterZoom(empty, 500, 500, 2, 130), 130);
    EXPECT_EQ(WindowWidthZoom(empty, 500, 130), 130);
    PosterOnScreen flat = poster;
    flat.height = 0; // a line: the width alone decides
    // With height 0 only the width counts: a box of 968 fits the 1920 pixels at 50.
    EXPECT_EQ(WholePosterZoom(flat, 960 + 8, 500, 2, 100), 50);
}

TEST(PreviewZoomTest, PanningKeepsTheGrabbedPointAndStaysInRange) {
    struct Row {
        const char* what;
        int position, maximum, grab, last, now, expected;
    };
    // A 2000-pixel poster in a 500-pixel box.
    const Row rows[] = {
        {"dragging right at position 0 does not scroll", 0, 1500, 100, 100, 140, 0},
        {"dragging right scrolls back", 300, 1500, 400, 400, 440, 260},
        {"dragging left scrolls on", 300, 1500, 400, 400, 340, 360},
        {"never beyond the end", 1490, 1500, 400, 400, 300, 1500},
        {"never before the start", 20, 1500, 400, 400, 460, 0},
        {"no move, no scroll", 300, 1500, 400, 400, 400, 300},
    };
    // Dragging 40 pixels right from 300 scrolls back to 260, and dragging 60 pixels left scrolls
    // on to 360. A result past either end is held at 0 or at the maximum.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PanPosition(row.position, row.maximum, 2000, 500, row.grab, row.last, row.now), row.expected);
    }
}

} // namespace
