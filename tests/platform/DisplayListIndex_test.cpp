// Boxes of display list operations and the index that finds the operations
// meeting an area, against a plain scan of every box.

#include <gtest/gtest.h>

#include <random>

#include "platform/DisplayListIndex.h"

namespace {

TEST(DisplayListIndex, BoxesOfTextTurnWithIt) {
    // Fixed advance: 10 pixels per character at a height of 20; padding 20 / 2 + 1.
    const FixedAdvanceMetrics metrics(1, 2);
    DisplayList list(1000, 1000, 72, 72);
    TFont font;
    font.PixelsPerInch = 72;
    font.Size = 20;
    struct Row {
        int angle;
        OpBox box; // before padding, right and bottom included
    } rows[] = {
        {0, {100, 200, 150, 220}},   // five characters to the right, the cell below
        {90, {100, 150, 120, 200}},  // reading upwards: right of the point and above it
        {180, {50, 180, 100, 200}},  // upside down: to the left and above
        {270, {80, 200, 100, 250}},  // reading downwards
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        font.Angle = r.angle;
        list.AddText(100, 200, font, u"abcde");
        const OpBox box = OperationBox(list, list.Ops().back(), metrics);
        EXPECT_EQ(box.left, r.box.left - 11);
        EXPECT_EQ(box.top, r.box.top - 11);
        EXPECT_EQ(box.right, r.box.right + 12);
        EXPECT_EQ(box.bottom, r.box.bottom + 12);
    }
}

TEST(DisplayListIndex, ShapesGrowByTheirPen) {
    const FixedAdvanceMetrics metrics;
    DisplayList list(100, 100, 96, 96);
    list.AddShape(DrawKind::Line, TPen{clBlack, 4, TPenStyle::Solid}, TBrush{}, 50, 60, 10, 20);
    list.AddPoints(DrawKind::Polyline, TPen{}, TBrush{}, {{5, 9}, {-3, 40}, {7, 2}});
    list.AddPicture(10, 10, 30, 40, TPicture{});
    const OpBox line = OperationBox(list, list.Ops()[0], metrics);
    EXPECT_EQ((std::vector<int>{line.left, line.top, line.right, line.bottom}), (std::vector<int>{6, 16, 55, 65}));
    const OpBox poly = OperationBox(list, list.Ops()[1], metrics);
    EXPECT_EQ((std::vector<int>{poly.left, poly.top, poly.right, poly.bottom}), (std::vector<int>{-4, 1, 9, 42}));
    const OpBox picture = OperationBox(list, list.Ops()[2], metrics);
    EXPECT_EQ((std::vector<int>{picture.left, picture.top, picture.right, picture.bottom}),
              (std::vector<int>{9, 9, 32, 42}));
}

TEST(DisplayListIndex, FindsWhatAScanOfEveryBoxFinds) {
    const FixedAdvanceMetrics metrics;
    std::mt19937 random(40);
    auto at = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int cellSize : {16, 300, 5000}) {
        SCOPED_TRACE(cellSize);
        DisplayList list(20000, 12000, 600, 600);
        TFont font;
        for (int i = 0; i < 600; ++i) {
            const int x = at(-500, 20500), y = at(-500, 12500);
            switch (i % 4) {
            case 0:
                font.Angle = 90 * at(0, 3);
                list.AddText(x, y, font, u"Name");
                break;
            case 1: list.AddShape(DrawKind::Rectangle, TPen{}, TBrush{}, x, y, x + at(0, 3000), y + at(0, 800)); break;
            case 2: list.AddShape(DrawKind::Line, TPen{}, TBrush{}, x, y, at(-500, 20500), y); break;
            default: list.AddPoints(DrawKind::Polygon, TPen{}, TBrush{}, {{x, y}, {x + 40, y + 90}, {x - 70, y + 10}});
            }
        }
        // One stray operation far off widens the cells, and the whole poster's background.
        list.AddShape(DrawKind::Ellipse, TPen{}, TBrush{}, 900000000, 900000000, 900000010, 900000010);
        list.AddShape(DrawKind::Rectangle, TPen{}, TBrush{}, 0, 0, 20000, 12000);
        const DisplayListIndex index(list, metrics, cellSize);
        for (int q = 0; q < 60; ++q) {
            const int left = at(-2000, 21000), top = at(-2000, 13000);
            // Every third area covers most of the list (a whole poster in view).
            const int most = q % 3 == 0 ? 30000 : 6000;
            const OpBox area{left, top, left + at(1, most), top + at(1, most)};
            std::vector<std::uint32_t> scanned;
            for (std::uint32_t i = 0; i < list.Ops().size(); ++i)
                if (OperationBox(list, list.Ops()[i], metrics).Meets(area)) scanned.push_back(i);
            ASSERT_EQ(index.OpsMeeting(area), scanned) << q;
        }
        EXPECT_TRUE(index.OpsMeeting({0, 0, 0, 10}).empty()); // an empty area meets nothing
    }
}

} // namespace
