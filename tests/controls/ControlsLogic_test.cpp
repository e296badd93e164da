// Headless rules of the controls: completion of the look-up edit, the pie
// chart's slice points, the tip dialog's caption and placement.

#include <gtest/gtest.h>

#include <vector>

#include "controls/LookupCompletion.h"
#include "controls/PieGeometry.h"
#include "controls/TipsLogic.h"
#include "platform/Locale.h"

namespace {

TEST(LookupCompletion, FirstMatchByCharacterCase) {
    // Matching is by prefix, with case ignored one character at a time.
    const std::vector<WideString> sorted = {u"Berg", u"Bergmann", u"Bremen"};
    const std::vector<WideString> unsorted = {u"Bremen", u"Bergmann", u"berg", u"Berg", u"Alpha"};
    struct Row {
        const char16_t* typed;
        const std::vector<WideString>* list;
        bool sorted;
        int index;
    } rows[] = {
        {u"b", &sorted, true, 0},
        {u"BERGM", &sorted, true, 1},
        {u"bm", &sorted, true, -1},
        {u"", &sorted, true, -1},
        {u"Bergmanns", &sorted, true, -1}, // longer than every entry
        {u"b", &unsorted, false, 0},       // the list's own order
        {u"berg", &unsorted, false, 1},
        {u"b", &unsorted, true, 2},        // the locale's first, wherever it stands
    };
    for (const Row& r : rows) {
        // Each UTF-16 unit is narrowed to a char, which is enough to label the row.
        SCOPED_TRACE(std::string(r.typed, r.typed + std::char_traits<char16_t>::length(r.typed)));
        EXPECT_EQ(FindCompletion(r.typed, *r.list, r.sorted), r.index);
    }
    // Per character: "ß" is never "SS".
    const std::vector<WideString> names = {u"Großmann", u"Straße"};
    // Case is mapped one character to one character, so "GROSS" does not reach the ß of
    // "Großmann", while "GROß" does.
    EXPECT_EQ(FindCompletion(u"GROSS", names, false), -1);
    EXPECT_EQ(FindCompletion(u"GROß", names, false), 0);
    EXPECT_EQ(FindCompletion(u"STRASSE", names, false), -1);
    EXPECT_EQ(FindCompletion(u"strAß", names, false), 1);
    EXPECT_EQ(FindCompletion(u"ä", std::vector<WideString>{u"Ärger"}, false), 0);
}

// The index gives the plain completion's answers: every prefix of every
// entry, in both cases, sorted and unsorted, and texts that match nothing.
TEST(LookupCompletion, TheIndexAnswersAsTheWalk) {
    // The list mixes duplicates that differ in case, an empty entry at index 5, one-letter entries
    // and letters whose case mapping is special.
    const std::vector<WideString> list = {u"Bremen", u"Bergmann", u"berg", u"Berg", u"Alpha", u"", u"Äpfel",
                                          u"äpfel", u"Großmann", u"Straße", u"strasse", u"Ölberg", u"Zorn",
                                          u"bergmann", u"Ärger", u"B", u"ß", u"İmre", u"ǆemal", u"Meier, Anna",
                                          u"Meier, Anna Maria", u"meier, anna"};
    std::vector<WideString> typed = {u"x", u"Bergmanns", u"ss", u"SS", u"Ǆ", u"ǅ", u"i", u"I", u"ı", u"Meier, Anna "};
    // Every prefix of every entry is tried as written, upper-cased and lower-cased, besides the
    // texts above that match nothing.
    for (const WideString& entry : list)
        for (std::size_t n = 1; n <= entry.size(); ++n) {
            typed.push_back(entry.substr(0, n));
            typed.push_back(WideUpper(entry.substr(0, n)));
            typed.push_back(WideLower(entry.substr(0, n)));
        }
    // The index is built once, and for both sorted flags it must give the same answer as the plain
    // walk.
    const LookupIndex index(list);
    for (const WideString& t : typed) {
        SCOPED_TRACE(std::string(t.begin(), t.end()));
        for (bool sorted : {false, true}) EXPECT_EQ(index.Complete(t, sorted), FindCompletion(t, list, sorted)) << sorted;
        // The expected answer of FindEqual is the first entry equal to the text once both are
        // upper-cased, or -1.
        int equal = -1;
        for (std::size_t i = 0; i < list.size() && equal < 0; ++i)
            if (WideUpper(list[i]) == WideUpper(t)) equal = int(i);
        EXPECT_EQ(index.FindEqual(t), equal);
    }
    EXPECT_EQ(index.Complete(u"", true), -1);
    // The empty text completes nothing, yet it equals the empty entry at 5.
    EXPECT_EQ(index.FindEqual(u""), 5);
}

TEST(PieGeometry, SlicePointsRunClockwiseFromTheLeftEnd) {
    const int w = 200, h = 120, d = 20; // top ellipse 200 x 100, centre (100, 50)
    struct Row {
        int angle;
        QPoint point;
    } rows[] = {{0, {0, 50}}, {90, {100, 0}}, {180, {200, 50}}, {270, {100, 100}}, {360, {0, 50}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        // The top ellipse is w by h minus d, 200 by 100. Angles start at the left end and reach
        // the top at 90.
        const QPoint p = PiePoint(r.angle, w, h, d);
        EXPECT_NEAR(p.x(), r.point.x(), 1);
        EXPECT_NEAR(p.y(), r.point.y(), 1);
    }
    // Degrees are rounded, not cut: 1 of 1000 is 0.36, which gives 0, and 2 of 1000 is 0.72, which
    // gives 1.
    EXPECT_EQ(SliceDegrees(25, 100), 90);
    EXPECT_EQ(SliceDegrees(1, 1000), 0);
    EXPECT_EQ(SliceDegrees(2, 1000), 1);
    EXPECT_NEAR(EllipseAngle(QPoint(100, 0), w, h, d), 90, 1);
    // EllipseAngle is not PiePoint's inverse. The left end gives 180 here, where PiePoint puts
    // angle 0.
    EXPECT_NEAR(EllipseAngle(QPoint(0, 50), w, h, d), 180, 1);
}

TEST(TipsLogic, CaptionCounterAndWrap) {
    // The counter shows the index plus one, so 2 of 5 reads 3/5. With no tips the bare title
    // stays.
    EXPECT_EQ(TipDialogCaption("Tip", 2, 5), "Tip [3/5]");
    EXPECT_EQ(TipDialogCaption("Tip", -1, 0), "Tip");
    // An index equal to the count wraps to 0, -1 is left as it is, and a count of 0 gives 0.
    EXPECT_EQ(WrapTipIndex(5, 5), 0);
    EXPECT_EQ(WrapTipIndex(4, 5), 4);
    EXPECT_EQ(WrapTipIndex(-1, 5), -1);
    EXPECT_EQ(WrapTipIndex(0, 0), 0);
}

TEST(TipsLogic, PlacementCentresAndKeepsInsideTheWorkArea) {
    const QRect work(0, 0, 1280, 1000);
    const QSize dialog(337, 255);
    struct Row {
        const char* what;
        TipAnchorRect anchor;
        QPoint pos;
    } rows[] = {
        {"no anchor: centred on the work area", {}, {471, 372}},
        {"centred on the window", {100, 100, 500, 400}, {132, 123}},
        {"near the bottom: ends at the work area's bottom", {100, 900, 500, 1100}, {132, 745}},
        {"beyond the top left", {-900, -900, -100, -100}, {0, 0}},
        {"beyond the right", {1200, 100, 1600, 400}, {943, 123}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(TipDialogPosition(r.anchor, dialog, work), r.pos);
    }
    // With a work area starting at 40, centring is counted from its top: 40 + 352 = 392.
    EXPECT_EQ(TipDialogPosition({}, dialog, QRect(0, 40, 1280, 960)).y(), 40 + (960 - 255) / 2);
}

} // namespace
