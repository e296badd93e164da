#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "charts/FrameGrid.h"
#include "charts/FramePicture.h"
#include "charts/PosterStages.h"
#include "platform/PageCanvas.h"
#include "platform/Printer.h"

namespace {

// Every case measures on fixed-advance metrics (a character is half as wide
// as its cell is high; a cell is MulDiv(size, dpi, 72) high) a frame style of
// 400 x 200 picture pixels, margins 5, two text lines, frames 40 mm wide:
// at 600 dpi s = 944.88 / 400 = 2.3622. Names of three letters measure
// 3 x 416 = 1248 at 100 pt; the text width T(390 s) = 921 gives the size
// T(921 x 100 / 1248) = 73 and the line height MulDiv(73, 600, 72) = 608;
// f = 2 x 608 / 190 = 6.4, H = R(10 x 6.4 / s + 1216 / s) = 542, the
// margins R(5 x 6.4 / s) = 14. A room beyond an outer row: the digits' cell
// 608 over the gap g = F: v = 1.1 x 608 / 944.88 + 0.05 = 0.7578,
// R(g x (0.05 + v)) = 763.
struct MeasureCase {
    const char* what;
    PosterSide side = PosterSide::Ancestors;
    int dpiY = 600;
    bool withPictures = false;
    float distance = 1.0f;
    int posterWidth = 5000;
    const char* title = "";
    std::vector<const char*> names{"Abc", "Def"};
    int rows = 1;
    bool siblingsInRow1 = false, siblingsInLastRow = false;
    bool partnersInRow1 = false, partnersInLastRow = false;
    // Expected.
    int size = 0, lineHeight = 0, H = 0, marginTop = 0, marginBottom = 0, titleRoom = 0, titleWidth = 0;
    int nearRoom = 0, farRoom = 0, height = 0;
    bool bar = false;
};

class PosterMeasureTest : public ::testing::Test {
protected:
    TRahmenData* Frame(const char* name) {
        TPerson* p = pool.NewRecord();
        p->GivenNames = OwnedText(name);
        return arena.New(p);
    }
    TArray Grid(const MeasureCase& c) {
        TArray grid;
        for (int r = 1; r <= c.rows; ++r) {
            TRahmenData* a = Frame("Abc");
            TRahmenData* b = Frame("Def");
            grid.Append(r, a);
            grid.Append(r, b);
            a->Row = b->Row = r;
            const bool siblings = (r == 1 && c.siblingsInRow1) || (r == c.rows && c.siblingsInLastRow);
            const bool partners = (r == 1 && c.partnersInRow1) || (r == c.rows && c.partnersInLastRow);
            if (siblings) {
                a->Siblings.push_back(b);
                b->Siblings.push_back(a);
            }
            if (partners) {
                a->Partners.push_back(b);
                b->Partners.push_back(a);
            }
        }
        return grid;
    }
    std::vector<const TPerson*> Named(const MeasureCase& c) {
        std::vector<const TPerson*> out;
        for (const char* name : c.names) out.push_back(Frame(name)->Person);
        return out;
    }
    static PosterMeasureInput Input(const MeasureCase& c) {
        PosterMeasureInput in;
        in.side = c.side;
        in.DpiX = 600;
        in.DpiY = c.dpiY;
        in.FrameWidthMM = 40;
        in.PictureWidth = 400;
        in.GraphicWidth = 400;
        in.GraphicHeight = 200;
        in.MarginLeft = in.MarginRight = in.MarginTop = in.MarginBottom = 5;
        in.Lines = 2;
        in.WithPictures = c.withPictures;
        in.FrameDistance = c.distance;
        in.PosterWidth = c.posterWidth;
        in.Title = Utf8ToWide(c.title);
        return in;
    }

    kgfamily::RecordPool pool;
    FrameArena arena;
    FixedAdvanceMetrics metrics;
    ChartState chart;
};

TEST_F(PosterMeasureTest, GeometryOfFontFrameTitleAndRooms) {
    std::vector<const char*> many(18, "Abc");
    many.push_back("Abcdefgh");
    many.push_back("Abcdefghijkl");
    MeasureCase cases[] = {
        {.what = "one row, no title",
         .size = 73, .lineHeight = 608, .H = 542, .marginTop = 14, .marginBottom = 14, .titleRoom = 0,
         .titleWidth = 0, .nearRoom = 0, .farRoom = 0, .height = 1280, .bar = false},
        // Title: size T(542 x 100 x s / 833) = 153, cell 1275, width 4 x 637;
        // t = T(0.2 x 542 s + 1275).
        {.what = "title", .title = "ABCD",
         .size = 73, .lineHeight = 608, .H = 542, .marginTop = 14, .marginBottom = 14, .titleRoom = 1531,
         .titleWidth = 2548, .nearRoom = 0, .farRoom = 0, .height = 2811, .bar = false},
        // Forty letters on a poster 2000 wide: the size shrinks to fit.
        {.what = "long title", .posterWidth = 2000, .title = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ",
         .size = 73, .lineHeight = 608, .H = 542, .marginTop = 14, .marginBottom = 14, .titleRoom = 356,
         .titleWidth = 2000, .nearRoom = 0, .farRoom = 0, .height = 1636, .bar = false},
        {.what = "long title, descendants", .side = PosterSide::Descendants, .posterWidth = 2000,
         .title = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ",
         .size = 73, .lineHeight = 608, .H = 542, .marginTop = 14, .marginBottom = 14, .titleRoom = 356,
         .titleWidth = 2000, .nearRoom = 0, .farRoom = 0, .height = 1636, .bar = false},
        // A picture above the texts: a = 390 picture pixels into the height and the top margin.
        {.what = "pictures", .withPictures = true,
         .size = 73, .lineHeight = 608, .H = 941, .marginTop = 408, .marginBottom = 18, .titleRoom = 0,
         .titleWidth = 0, .nearRoom = 0, .farRoom = 0, .height = 2223, .bar = false},
        // Ancestors: siblings in the last row give the far room, partners in row 1 the near one.
        {.what = "ancestor rooms", .title = "ABCD", .rows = 3, .siblingsInLastRow = true, .partnersInRow1 = true,
         .size = 73, .lineHeight = 608, .H = 542, .marginTop = 14, .marginBottom = 14, .titleRoom = 1531,
         .titleWidth = 2548, .nearRoom = 763, .farRoom = 763, .height = 8788, .bar = true},
        // The links that make no room on the ancestor side.
        {.what = "ancestor links without room", .rows = 3, .siblingsInRow1 = true, .partnersInLastRow = true,
         .size = 73, .lineHeight = 608, .H = 542, .marginTop = 14, .marginBottom = 14, .titleRoom = 0,
         .titleWidth = 0, .nearRoom = 0, .farRoom = 0, .height = 5731, .bar = false},
        // Descendants: siblings in row 1 give the near room, partners in the last row the far one.
        {.what = "descendant rooms", .side = PosterSide::Descendants, .rows = 3, .siblingsInRow1 = true,
         .partnersInLastRow = true,
         .size = 73, .lineHeight = 608, .H = 542, .marginTop = 14, .marginBottom = 14, .titleRoom = 0,
         .titleWidth = 0, .nearRoom = 763, .farRoom = 763, .height = 7257, .bar = true},
        // No gap between rows: the room is R(1.1 x 608) and no bar level is set.
        {.what = "no gap", .distance = 0.0f, .rows = 2, .siblingsInLastRow = true,
         .size = 73, .lineHeight = 608, .H = 542, .marginTop = 14, .marginBottom = 14, .titleRoom = 0,
         .titleWidth = 0, .nearRoom = 0, .farRoom = 669, .height = 3230, .bar = false},
        // Text is measured at the vertical resolution, the scale at the horizontal one.
        {.what = "600 x 300 dpi", .dpiY = 300, .rows = 2,
         .size = 147, .lineHeight = 613, .H = 546, .marginTop = 14, .marginBottom = 14, .titleRoom = 0,
         .titleWidth = 0, .nearRoom = 0, .farRoom = 0, .height = 3524, .bar = false},
        // Twenty names: the width at nine tenths (the eighteenth) plus a tenth, 1373.
        {.what = "nine tenths of the names", .names = many,
         .size = 67, .lineHeight = 558, .H = 497, .marginTop = 12, .marginBottom = 12, .titleRoom = 0,
         .titleWidth = 0, .nearRoom = 0, .farRoom = 0, .height = 1174, .bar = false},
        // No names: the width of 100 pixels at 100 pt.
        {.what = "no names", .names = {},
         .size = 921, .lineHeight = 7675, .H = 6840, .marginTop = 171, .marginBottom = 171, .titleRoom = 0,
         .titleWidth = 0, .nearRoom = 0, .farRoom = 0, .height = 16157, .bar = false},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TArray grid = Grid(c);
        const PosterGeometry g = MeasurePoster(grid, Input(c), chart, Named(c), metrics);
        EXPECT_NEAR(g.Scale, 2.3622047, 1e-6);
        EXPECT_NEAR(g.FrameWidth, 944.8818898, 1e-6);
        EXPECT_EQ(g.FrameFontSize, c.size);
        EXPECT_EQ(g.LineHeight, c.lineHeight);
        EXPECT_EQ(g.FrameHeight, c.H);
        EXPECT_EQ(g.FrameMarginTop, c.marginTop);
        EXPECT_EQ(g.FrameMarginBottom, c.marginBottom);
        EXPECT_EQ(g.TitleShown, *c.title != 0);
        EXPECT_EQ(g.TitleRoom, c.titleRoom);
        EXPECT_EQ(g.TitleWidth, c.titleWidth);
        EXPECT_EQ(g.NearRoom, c.nearRoom);
        EXPECT_EQ(g.FarRoom, c.farRoom);
        EXPECT_EQ(g.PosterWidth, c.posterWidth);
        EXPECT_EQ(g.PosterHeight, c.height);
        ASSERT_EQ(g.BarLevel.has_value(), c.bar);
        if (c.bar) {
            EXPECT_NEAR(*g.BarLevel, 0.7578133, 1e-6);
        }
        EXPECT_EQ(g.TitleFont.PixelsPerInch, c.dpiY);
    }
}

TEST_F(PosterMeasureTest, TitleNotWantedTakesNoRoom) {
    MeasureCase c{.what = "", .title = "ABCD"};
    PosterMeasureInput in = Input(c);
    in.TitleWanted = false;
    const TArray grid = Grid(c);
    const PosterGeometry g = MeasurePoster(grid, in, chart, Named(c), metrics);
    EXPECT_FALSE(g.TitleShown);
    EXPECT_EQ(g.TitleRoom, 0);
    EXPECT_EQ(g.PosterHeight, 1280);
}

TEST_F(PosterMeasureTest, RowTopsOnBothSidesAndStartPositions) {
    // Three rows under a title, with rooms: the rows stand H s = 1280 apart
    // plus the gap p W s = 944.88; from the top after t and the near room,
    // or from the bottom less the near room.
    MeasureCase c{.what = "", .title = "ABCD", .rows = 3, .siblingsInRow1 = true, .siblingsInLastRow = true,
           .partnersInRow1 = true, .partnersInLastRow = true};
    const TArray grid = Grid(c);
    for (PosterSide side : {PosterSide::Ancestors, PosterSide::Descendants}) {
        c.side = side;
        const PosterGeometry g = MeasurePoster(grid, Input(c), chart, Named(c), metrics);
        SCOPED_TRACE(side == PosterSide::Ancestors ? "ancestors" : "descendants");
        ASSERT_EQ(g.NearRoom, 763);
        ASSERT_EQ(g.TitleRoom, 1531);
        const bool ancestors = side == PosterSide::Ancestors;
        // Row 1 at the top: ancestors with their parents below, descendants without.
        const bool topFirst = ancestors;
        EXPECT_EQ(PosterRowTop(g, side, 1, topFirst), 1531 + 763);
        EXPECT_EQ(PosterRowTop(g, side, 2, topFirst), 2294 + 2225); // T(542 s + 944.88 + 0.5) = 2225
        EXPECT_EQ(PosterRowTop(g, side, 3, topFirst), 2294 + 4450);
        // Row 1 at the bottom: T(PH - 763 - (542 s + 0.5)) and T(PH - 763 - ((800 + 3 x 542) s + 0.5)).
        EXPECT_EQ(PosterRowTop(g, side, 1, !topFirst), g.PosterHeight - 2044);
        EXPECT_EQ(PosterRowTop(g, side, 3, !topFirst), g.PosterHeight - 6495);
    }
}

TEST_F(PosterMeasureTest, DrawingPutsWhiteBackgroundTitleAndEveryFrameOnTheCanvas) {
    MeasureCase c{.what = "", .title = "ABCD", .rows = 2};
    const TArray grid = Grid(c);
    const PosterGeometry g = MeasurePoster(grid, Input(c), chart, Named(c), metrics);
    auto list = std::make_shared<DisplayList>(g.PosterWidth, g.PosterHeight, 600, 600);
    TPageCanvas canvas(list, metrics);
    std::unique_ptr<TMyPicture> male = LoadFramePicture(chart, "", FrameSex::Male);
    std::unique_ptr<TMyPicture> female = LoadFramePicture(chart, "", FrameSex::Female);
    male->SetHeight(g.FrameHeight);
    female->SetHeight(g.FrameHeight);
    ChartFrameRun run{chart, FrameDrawOptions{}, *female, *male, g.Scale, &grid, nullptr, nullptr, {}};
    const WideString title = u"ABCD";
    FramesDrawn drawn;
    DrawPoster(grid, g, {PosterSide::Ancestors, 0, &title, nullptr}, run, canvas, &drawn);
    // The white sheet, then the title centred on the first line at its own size.
    const std::string dump = list->Dump();
    const std::string head = "page 5000x" + std::to_string(g.PosterHeight) + " @600x600\nrect 0,0-5000," +
                             std::to_string(g.PosterHeight) + "\ntext 1226,0 Arial/1275/0 \"ABCD\"\n";
    EXPECT_EQ(dump.substr(0, head.size()), head);
    ASSERT_EQ(drawn.size(), 4u);
    for (const auto& [frame, at] : drawn) {
        EXPECT_EQ(at.h, 1280);
        EXPECT_EQ(at.y, PosterRowTop(g, PosterSide::Ancestors, frame->Row, true));
    }
}

} // namespace
