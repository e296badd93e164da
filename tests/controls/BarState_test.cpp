// The block progress bar without a window: colour conversions, the colour
// run and shading, the block table and the position arithmetic.

#include <gtest/gtest.h>

#include <cmath>

#include "controls/BarColors.h"
#include "controls/BarState.h"

namespace {

TEST(BarColors, HlsOfKnownColoursAndBack) {
    struct Row {
        const char* name;
        TColor rgb;
        int h, l, s;
        TColor back; // what the conversion back gives
    } rows[] = {
        {"red", clRed, 0, 120, 240, clRed},
        {"lime", clLime, 80, 120, 240, clLime},
        {"blue", clBlue, 160, 120, 240, clBlue},
        {"yellow", clYellow, 40, 120, 240, clYellow},
        {"white", clWhite, 160, 240, 0, clWhite},
        {"black", clBlack, 160, 0, 0, clBlack},
        // A grey has no hue; its luminosity rounds down on the way back.
        {"grey", clGray, 160, 120, 0, RGBColor(127, 127, 127)},
        {"frame blue", 0x743C00, 139, 55, 240, RGBColor(0, 62, 117)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const HLSColor hls = RGBtoHLS(r.rgb);
        EXPECT_EQ(hls.hue, r.h);
        EXPECT_EQ(hls.luminosity, r.l);
        EXPECT_EQ(hls.saturation, r.s);
        EXPECT_EQ(HLStoRGB(hls), r.back);
    }
}

TEST(BarColors, ColourRunAndCylinderShading) {
    EXPECT_EQ(GetColorBetween(clRed, clBlue, 100, 0, 50, false), RGBColor(128, 0, 127));
    EXPECT_EQ(GetColorBetween(clRed, clBlue, 100, 0, 0, false), clRed);
    EXPECT_EQ(GetColorBetween(clRed, clBlue, 100, 0, 100, false), clBlue);
    EXPECT_EQ(GetColorBetween(clRed, clBlue, 100, 0, 50, true), clRed);

    EXPECT_NEAR(MakeCylinder(0), 164.6, 0.01);
    EXPECT_NEAR(MakeCylinder(0.3), 203, 1.5);
    EXPECT_NEAR(MakeCylinder(0.7), 145, 1.5);

    const std::vector<TColor> glass = GetGradientAr2(clLime, 18, blGlass);
    ASSERT_EQ(glass.size(), 18u);
    for (std::size_t i = 0; i < glass.size(); ++i) {
        SCOPED_TRACE(i);
        const HLSColor hls = RGBtoHLS(glass[i]);
        EXPECT_NEAR(hls.luminosity, std::round(MakeCylinder(double(i) / 18)), 1);
        EXPECT_NEAR(hls.hue, 80, 1);
    }
    // Metal: the curve moved by the colour's own luminosity (120 - 212).
    const HLSColor metal = RGBtoHLS(GetGradientAr2(clLime, 18, blMetal)[0]);
    EXPECT_NEAR(metal.luminosity, 164 - 92, 1);
}

// The progress window's bar: 291 x 21, blocks of 10 with gaps of 2, only
// complete blocks, maximum 270.
TQProgressBarState SystemBar() {
    TQProgressBarState bar;
    bar.Resize(291, 21);
    bar.SetBarKind(bkCylinder);
    bar.SetBarLook(blGlass);
    bar.SetBarColor(clLime);
    bar.SetBlockSize(10);
    bar.SetSpaceSize(2);
    bar.SetShowFullBlock(true);
    bar.SetMaximum(270);
    return bar;
}

// Positions along the bar drawn in their own colours.
std::vector<int> DrawnPositions(const TQProgressBarState& bar) {
    std::vector<int> out;
    for (int p = 0; p <= bar.UsefulLength(); ++p)
        if (bar.DrawAt(p) == TQProgressBarState::Draw::Own) out.push_back(p);
    return out;
}

std::vector<int> Blocks(std::initializer_list<std::pair<int, int>> blocks) {
    std::vector<int> out;
    for (auto [from, to] : blocks)
        for (int p = from; p <= to; ++p) out.push_back(p);
    return out;
}

TEST(BarState, SystemBarDrawsTheCompleteBlocksItHasReached) {
    TQProgressBarState bar = SystemBar();
    EXPECT_EQ(bar.Inset(), 4);
    EXPECT_EQ(bar.UsefulLength(), 287);
    ASSERT_EQ(bar.Columns().size(), 288u);
    EXPECT_EQ(bar.Columns()[0].size(), 18u);

    struct Row {
        int position;
        int drawn;
        std::vector<int> positions;
    } rows[] = {
        {60, 64, Blocks({{3, 12}, {15, 24}, {27, 36}, {39, 48}, {51, 60}})},
        // Between two block ends: taken, drawn up to the last complete block.
        {55, 58, Blocks({{3, 12}, {15, 24}, {27, 36}, {39, 48}})},
        // The first of seven items (270 / 7, rounded).
        {39, 41, Blocks({{3, 12}, {15, 24}, {27, 36}})},
        // A tiny position draws inset + 1, too short for a block.
        {1, 5, {}},
        {0, 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        bar.SetPosition(r.position);
        EXPECT_EQ(bar.Position(), r.position);
        EXPECT_EQ(bar.DrawnLength(), r.drawn);
        EXPECT_EQ(DrawnPositions(bar), r.positions);
    }

    // Above the maximum: the full bar, the last block cut at the end; the position keeps its value.
    bar.SetPosition(400);
    EXPECT_EQ(bar.Position(), 400);
    EXPECT_EQ(bar.DrawnLength(), 287);
    EXPECT_EQ(DrawnPositions(bar).back(), 287);
    EXPECT_EQ(bar.Blocks()[287].blockEnd, 287);
}

TEST(BarState, WithoutFullBlocksEveryReachedBlockPositionIsDrawn) {
    TQProgressBarState bar = SystemBar();
    bar.SetShowFullBlock(false);
    bar.SetPosition(60);
    EXPECT_EQ(DrawnPositions(bar), Blocks({{3, 12}, {15, 24}, {27, 36}, {39, 48}, {51, 60}, {63, 64}}));
    bar.SetShowInactivePos(true);
    EXPECT_EQ(bar.DrawAt(65), TQProgressBarState::Draw::Inactive);
    EXPECT_EQ(bar.DrawAt(61), TQProgressBarState::Draw::None); // a gap
}

TEST(BarState, MaximumZeroStoresPositionsAndDrawsNothing) {
    TQProgressBarState bar = SystemBar();
    bar.SetMaximum(0);
    EXPECT_FALSE(bar.SetPosition(100));
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(bar.DrawnLength(), 0);
    EXPECT_TRUE(DrawnPositions(bar).empty());
    bar.SetMaximum(-5);
    EXPECT_EQ(bar.Maximum(), 0);
}

TEST(BarState, RepaintIsDueOnlyWhenTheMarkAlongTheWidthMoves) {
    TQProgressBarState bar = SystemBar();
    bar.SetMaximum(1000); // 0.291 pixels of width per step
    struct Row {
        int position;
        bool repaint;
    } rows[] = {{1, false}, {2, true}, {3, false}, {3, false}, {5, false}, {6, true}, {1000, true}, {2000, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        EXPECT_EQ(bar.SetPosition(r.position), r.repaint);
    }
}

TEST(BarState, BarColourIsOneColourAndAFinalColourMakesARun) {
    TQProgressBarState bar = SystemBar();
    bar.SetBarKind(bkNormal);
    bar.SetBarColor(clRed);
    EXPECT_TRUE(bar.SingleColor());
    EXPECT_EQ(bar.startColor(), clRed);
    EXPECT_EQ(bar.finalColor(), clRed);
    EXPECT_EQ(bar.Columns().front()[5], clRed);
    EXPECT_EQ(bar.Columns().back()[5], clRed);

    bar.SetFinalColor(clBlue);
    EXPECT_FALSE(bar.SingleColor());
    EXPECT_EQ(bar.barColor(), clRed);
    EXPECT_EQ(bar.Columns().front()[5], clRed);
    EXPECT_EQ(bar.Columns().back()[5], clBlue);
    const TColor middle = bar.Columns()[143][5];
    EXPECT_GT(GetRValue(middle), 100);
    EXPECT_GT(GetBValue(middle), 100);
}

TEST(BarState, SizesAndOrientation) {
    TQProgressBarState bar = SystemBar();
    // Larger than the bar: ignored; negative: taken by its absolute value.
    bar.SetBlockSize(400);
    EXPECT_EQ(bar.blockSize(), 10);
    bar.SetSpaceSize(-3);
    EXPECT_EQ(bar.spaceSize(), 3);
    EXPECT_EQ(bar.Blocks()[13].inBlock, false);
    EXPECT_EQ(bar.Blocks()[16].inBlock, true);

    bar.SetOrientation(boVertical);
    EXPECT_EQ(bar.Width(), 21);
    EXPECT_EQ(bar.Height(), 291);
    EXPECT_EQ(bar.UsefulLength(), 287);
    TQProgressBarState thin;
    thin.Resize(100, 8);
    thin.SetOrientation(boHorizontal);
    EXPECT_EQ(thin.BorderWidth(), 1);
    EXPECT_EQ(thin.UsefulLength(), 98);
}

} // namespace
