#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/DisplayListIndex.h"

namespace {

// Every operation whose bounds meet the rectangle, by looking at all of them.
std::vector<std::uint32_t> Literal(const DisplayList& list, const DeviceRect& rect) {
    std::vector<std::uint32_t> found;
    for (std::size_t i = 0; i < list.Ops().size(); ++i)
        if (OperationBounds(list, list.Ops()[i]).Meets(rect)) found.push_back(static_cast<std::uint32_t>(i));
    return found;
}

TEST(DisplayListIndexTest, BoundsCoverWhatAnOperationCanDraw) {
    DisplayList list(1000, 1000, 600, 600);
    TFont font;
    font.PixelsPerInch = 600;
    font.Size = 12; // 100 pixels high
    list.AddText(100, 200, font, u"abc");
    TPen thick;
    thick.Width = 9;
    list.AddShape(DrawKind::Line, thick, TBrush{}, 300, 400, 250, 380);
    list.AddPoints(DrawKind::Polyline, TPen{}, TBrush{}, {{10, 10}, {50, 5}, {30, 70}});
    const DeviceRect text = OperationBounds(list, list.Ops()[0]);
    EXPECT_LE(text.left, 100);
    EXPECT_LE(text.top, 200);
    EXPECT_GE(text.right, 100 + 3 * 100); // a character is never wider than its height here
    EXPECT_GE(text.bottom, 300);
    const DeviceRect line = OperationBounds(list, list.Ops()[1]);
    EXPECT_LE(line.left, 250 - 5);
    EXPECT_GE(line.right, 300 + 5);
    EXPECT_LE(line.top, 380 - 5);
    EXPECT_GE(line.bottom, 400 + 5);
    const DeviceRect points = OperationBounds(list, list.Ops()[2]);
    EXPECT_LE(points.left, 10);
    EXPECT_GE(points.right, 51);
    EXPECT_LE(points.top, 5);
    EXPECT_GE(points.bottom, 71);
}

TEST(DisplayListIndexTest, QueriesAgreeWithLookingAtEveryOperation) {
    std::mt19937 random(39);
    const int side = 20000;
    DisplayList list(side, side / 2, 600, 600);
    TFont font;
    font.PixelsPerInch = 600;
    std::uniform_int_distribution<int> x(-500, side + 500), y(-500, side / 2 + 500), size(1, 900), kind(0, 4);
    // A background over the whole poster, then frames, texts and lines, some beyond the edges.
    list.AddShape(DrawKind::Rectangle, TPen{}, TBrush{}, 0, 0, side, side / 2);
    for (int i = 0; i < 3000; ++i) {
        const int x1 = x(random), y1 = y(random);
        switch (kind(random)) {
        case 0: font.Size = size(random) % 40 + 1; list.AddText(x1, y1, font, u"Name"); break;
        case 1: list.AddShape(DrawKind::Rectangle, TPen{}, TBrush{}, x1, y1, x1 + size(random), y1 + size(random)); break;
        case 2: list.AddShape(DrawKind::Line, TPen{}, TBrush{}, x1, y1, x1 - size(random), y1 + size(random)); break;
        case 3: list.AddPoints(DrawKind::Polygon, TPen{}, TBrush{}, {{x1, y1}, {x1 + 40, y1 + 900}, {x1 - 30, y1 + 5}}); break;
        default: list.AddPictureRef(x1, y1, x1 + size(random), y1 + size(random), 0); break;
        }
    }
    const DisplayListIndex index(list);
    EXPECT_GT(index.CellCount(), 1u);
    for (int i = 0; i < 300; ++i) {
        const long long left = x(random), top = y(random);
        const DeviceRect rect{left, top, left + size(random) * 3, top + size(random) * 2};
        SCOPED_TRACE(i);
        EXPECT_EQ(index.Query(rect), Literal(list, rect));
    }
    const DeviceRect everything{-100000, -100000, 100000, 100000};
    EXPECT_EQ(index.Query(everything).size(), list.Ops().size());
    EXPECT_TRUE(index.Query(DeviceRect{5, 5, 5, 50}).empty()); // an empty rectangle
}

} // namespace
