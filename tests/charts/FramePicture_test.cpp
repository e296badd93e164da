/*
 * Checks LoadFramePicture and TMyPicture by writing sample pictures into the test folder and
 * loading them for a ChartState. The samples are BMP, PNG, JPEG, EMF and WMF files, written
 * through Make or Path. For 24-bit bitmaps the outside of a white background becomes magenta by a
 * fill from the corners, while other formats keep their pixels as loaded. A missing or broken
 * file, or margins that leave no room for text, gives a 400 x 200 fallback bitmap. Only a failed
 * male picture sets all frame margins to 5. The tests also cover size and colour queries, resizing
 * and the fill on large pictures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PictureSamples.h"
#include "TestEnvironment.h"
#include "charts/FramePicture.h"
#include "platform/MetafileWriters.h"

namespace {

using kgtest::SamplePicture;

constexpr std::uint32_t White = 0xFFFFFFFF, Black = 0xFF000000, Blue = 0xFF0000FF, Red = 0xFFFF0000;
constexpr TColor Magenta = clFuchsia;

// 20 x 10 on a background, a black border from (3, 2) to (16, 7) with a white inside.
SamplePicture Frame(std::uint32_t background, bool gap = false) {
    // 20 x 10 = 200 pixels stored row by row, so (x, y) is at y * 20 + x.
    SamplePicture p{20, 10, std::vector<std::uint32_t>(200, background)};
    for (int y = 2; y <= 7; ++y)
        for (int x = 3; x <= 16; ++x)
            p.pixels[static_cast<std::size_t>(y * 20 + x)] = (x == 3 || x == 16 || y == 2 || y == 7) ? Black : White;
    // Opens the top border at (8, 2), so a fill from outside reaches the inside.
    if (gap) p.pixels[2 * 20 + 8] = background;
    return p;
}

std::string Bytes(const kgtest::Bytes& b) { return std::string(b.begin(), b.end()); }

class FramePictureTest : public kgtest::FolderTest {
protected:
    // Writes a 24-bit BMP under the given name and returns its path.
    std::string Bmp(const SamplePicture& p, const std::string& name) { return Make(Bytes(kgtest::WriteBmp(p, 24)), name); }
    ChartState chart;
};

TEST_F(FramePictureTest, BitmapCornersBecomeTransparent) {
    struct Case {
        const char* what;
        SamplePicture picture;
        TColor outside, inside;
    } cases[] = {
        {"closed border on white: outside magenta, inside white", Frame(White), Magenta, clWhite},
        {"gap in the border: the fill runs through", Frame(White, true), Magenta, Magenta},
        {"coloured background: unchanged", Frame(Blue), RGBColor(0, 0, 255), clWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The chart is shared by the cases, so its margins are reset each time; after a good load
        // the left margin must still be 1.
        chart.SetAllMargins(1);
        const auto picture = LoadFramePicture(chart, Bmp(c.picture, "frame.bmp"), FrameSex::Male);
        ASSERT_TRUE(picture->IsBitmap());
        EXPECT_EQ(picture->GetWidth(), 20);
        EXPECT_EQ(picture->GetHeight(), 10);
        for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 9}, {19, 9}}) EXPECT_EQ(picture->PixelColor(x, y), c.outside);
        EXPECT_EQ(picture->PixelColor(10, 5), c.inside);
        // The left border at (3, 3) stays black in every case.
        EXPECT_EQ(picture->PixelColor(3, 3), clBlack);
        EXPECT_EQ(chart.FrameMarginLeft, 1);
    }
}

TEST_F(FramePictureTest, OtherFormatsAsLoaded) {
    const SamplePicture p = Frame(White);
    // PNG and JPEG load as a plain picture, not as a bitmap, so no corner turns magenta.
    for (const auto& [name, bytes] : {std::pair{"frame.png", kgtest::WritePng(p, false)}, {"frame.jpg", kgtest::WriteJpeg(p)}}) {
        SCOPED_TRACE(name);
        const auto picture = LoadFramePicture(chart, Make(Bytes(bytes), name), FrameSex::Male);
        EXPECT_FALSE(picture->IsBitmap());
        EXPECT_EQ(picture->GraphicKind(), TMyPicture::Kind::Picture);
        EXPECT_EQ(picture->GetWidth(), 20);
        EXPECT_NE(picture->PixelColor(0, 0), Magenta);
    }
}

TEST_F(FramePictureTest, FailuresGiveTheFallback) {
    // A BMP header asking for 60,000 x 60,000 pixels.
    std::string huge = Bytes(kgtest::WriteBmp(Frame(White), 24));
    // Writes v in little-endian order over four bytes of the file.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) huge[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Width and height fields of the BMP info header.
    put32(18, 60000);
    put32(22, 60000);
    const std::string whole = Bytes(kgtest::WriteBmp(Frame(White), 24));
    struct Case {
        const char* what;
        std::string path;
        int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    } cases[] = {
        {"missing file", Path("none.bmp")},
        {"no path", ""},
        {"truncated", Make(whole.substr(0, 60), "cut.bmp")},
        {"corrupt", Make("BM this is no picture at all", "bad.bmp")},
        {"oversized header", Make(huge, "huge.bmp")},
        {"margins leave no text width", Bmp(Frame(White), "wide.bmp"), 10, 10, 0, 0},
        {"margins leave no text height", Bmp(Frame(White), "high.bmp"), 0, 0, 6, 4},
    };
    // In "wide" the margins 10 + 10 take the whole 20 pixel width; in "high" 6 + 4 take the whole
    // height of 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chart.FrameMarginLeft = c.marginLeft;
        chart.FrameMarginRight = c.marginRight;
        // Both the frame and frame-style top and bottom margins are set, because the checks below
        // read some of each.
        chart.FrameMarginTop = chart.FrameStyleMarginTop = c.marginTop;
        chart.FrameMarginBottom = chart.FrameStyleMarginBottom = c.marginBottom;
        const auto picture = LoadFramePicture(chart, c.path, FrameSex::Male);
        ASSERT_TRUE(picture->IsBitmap());
        EXPECT_TRUE(picture->IsFallback());
        EXPECT_EQ(picture->GetWidth(), 400);
        EXPECT_EQ(picture->GetHeight(), 200);
        // White at its corners and centre: wholly transparent.
        EXPECT_EQ(picture->PixelColor(0, 0), Magenta);
        EXPECT_EQ(picture->PixelColor(200, 100), Magenta);
        EXPECT_EQ(picture->PixelColor(399, 199), Magenta);
        // The fallback writes 5 into the margins for a male picture.
        EXPECT_EQ(chart.FrameMarginLeft, 5);
        EXPECT_EQ(chart.FrameStyleMarginTop, 5);
        EXPECT_EQ(chart.FrameMarginBottom, 5);
    }
}

TEST_F(FramePictureTest, OnlyTheMalePicturesFailureSetsTheMargins) {
    const std::string good = Bmp(kgtest::QuarterPicture(40, 30), "good.bmp");
    chart.SetAllMargins(2);
    // A failed female picture gives the fallback size but leaves the margins at 2.
    auto female = LoadFramePicture(chart, Path("missing.bmp"), FrameSex::Female);
    EXPECT_EQ(female->GetWidth(), 400);
    EXPECT_EQ(chart.FrameMarginLeft, 2);
    auto male = LoadFramePicture(chart, Path("missing.bmp"), FrameSex::Male);
    // The male failure set the margins to 5, and a later good female load does not change them
    // back.
    female = LoadFramePicture(chart, good, FrameSex::Female);
    EXPECT_EQ(female->GetWidth(), 40);
    EXPECT_EQ(chart.FrameMarginRight, 5);
    EXPECT_EQ(chart.FrameMarginBottom, 5);
}

TEST_F(FramePictureTest, FoundWithOtherCaseAndBackslashes) {
    std::filesystem::create_directories(dir / "Rahmen");
    Bmp(Frame(White), "Rahmen/Frame.BMP");
    // The stored file is "Rahmen/Frame.BMP"; lookup must ignore case and accept backslashes as
    // separators.
    const auto picture = LoadFramePicture(chart, (dir / "rahmen\\frame.bmp").string(), FrameSex::Male);
    EXPECT_EQ(picture->GetWidth(), 20);
}

TEST_F(FramePictureTest, ResizeCentreColourAndFixedSides) {
    TMyPicture p;
    EXPECT_EQ(p.GetWidth(), 0);
    EXPECT_FALSE(p.IsBitmap());
    // A PNG with a red outside and a white inside.
    ASSERT_TRUE(p.LoadFromFile(Make(Bytes(kgtest::WritePng(Frame(Red), false)), "f.png")));
    EXPECT_FALSE(p.IsBitmap());
    EXPECT_EQ(p.GetCenterColor(), clWhite);
    // SetHeight changes only the reported height: after Resize the graphic is 40 wide while
    // GetHeight stays 33.
    p.SetHeight(33);
    p.Resize(40, 20);
    EXPECT_TRUE(p.IsBitmap());
    EXPECT_EQ(p.Graphic().Width, 40);
    EXPECT_EQ(p.GetWidth(), 40);
    EXPECT_EQ(p.GetHeight(), 33);
    EXPECT_EQ(p.PixelColor(0, 0), clRed);
    EXPECT_EQ(p.PixelColor(39, 19), clRed);
    EXPECT_EQ(p.PixelColor(7, 5), clBlack);  // the border at (3, 2) stretched twice
    EXPECT_EQ(p.GetCenterColor(), clWhite);  // the first colour stays
}

TEST_F(FramePictureTest, FillKeepsTheStackOnALargePicture) {
    TPicture big;
    big.Width = 6000;
    big.Height = 6000;
    // 6000 x 6000 white pixels, all reachable from one corner, so the fill returns 36,000,000
    // changed pixels.
    big.Pixels.assign(36'000'000u, White);
    EXPECT_EQ(FloodFillPicture(big, 5999, 5999, Magenta), 36'000'000);
    EXPECT_EQ(big.Pixels[0], 0xFFFF00FFu);
    // A comb of one-pixel corridors reached from one corner.
    TPicture comb;
    comb.Width = 301;
    comb.Height = 300;
    comb.Pixels.assign(301u * 300u, White);
    // Black columns at every odd x; those with x % 4 == 1 leave row 299 open and the rest leave
    // row 0 open, giving one winding corridor. The white pixels are 151 columns of 300 plus 150
    // gaps, the count the fill must return.
    for (int x = 1; x < 301; x += 2)
        for (int y = (x % 4 == 1 ? 0 : 1); y < (x % 4 == 1 ? 299 : 300); ++y) comb.Pixels[static_cast<std::size_t>(y * 301 + x)] = Black;
    EXPECT_EQ(FloodFillPicture(comb, 0, 0, Magenta), 151 * 300 + 150);
    // Everything reachable is already magenta, so a second fill changes nothing.
    EXPECT_EQ(FloodFillPicture(comb, 0, 0, Magenta), 0);
}

// A frame of 480 x 240 pixels at 192 dpi (240 x 120 at 96): a filled, rounded border.
DisplayList MetafileFrame() {
    // Declared at 192 dpi, so it plays at 240 x 120 at 96 dpi.
    DisplayList frame(480, 240, 192, 192);
    frame.AddPoints(DrawKind::Polygon, TPen{RGBColor(0, 0, 128), 6, TPenStyle::Solid},
                    TBrush{RGBColor(255, 250, 230), TBrushStyle::Solid},
                    {{20, 0}, {460, 0}, {480, 20}, {480, 220}, {460, 240}, {20, 240}, {0, 220}, {0, 20}});
    return frame;
}

TEST_F(FramePictureTest, MetafileFramesArePlayedAtTheirOwnSize) {
    FixedAdvanceMetrics metrics;
    ASSERT_TRUE(WriteEmfFile(Path("frame.emf"), MetafileFrame(), metrics));
    ASSERT_TRUE(WriteWmfFile(Path("frame.wmf"), MetafileFrame(), metrics));
    for (const char* name : {"frame.emf", "frame.wmf"}) {
        SCOPED_TRACE(name);
        chart.SetAllMargins(12);
        const auto picture = LoadFramePicture(chart, Path(name), FrameSex::Male);
        EXPECT_FALSE(picture->IsFallback());
        EXPECT_FALSE(picture->IsBitmap());
        EXPECT_EQ(picture->GraphicKind(), TMyPicture::Kind::Metafile);
        ASSERT_NE(picture->Metafile(), nullptr);
        // The single polygon is kept as one operation.
        EXPECT_EQ(picture->Metafile()->Ops().size(), 1u);
        EXPECT_EQ(picture->GetWidth(), 240);
        EXPECT_EQ(picture->GetHeight(), 120);
        EXPECT_EQ(chart.FrameMarginLeft, 12);
        // Its inside is the colour the frame is filled with.
        EXPECT_EQ(picture->GetCenterColor(), RGBColor(255, 250, 230));
        EXPECT_EQ(picture->PixelColor(120, 60), RGBColor(255, 250, 230));
    }
    // A damaged metafile is no frame.
    const std::string cut = kgtest::ReadFileBytes(dir / "frame.emf").substr(0, 50);
    const auto broken = LoadFramePicture(chart, Make(cut, "cut.emf"), FrameSex::Male);
    EXPECT_TRUE(broken->IsFallback());
}

} // namespace
