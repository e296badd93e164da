// Pictures of display lists: the replay fills the whole picture (its last row
// and column too), and each format is read back by our readers and by the
// programs people open them with (ImageMagick, pngcheck, tiffinfo).
#include "QtTestApp.h"
#include "platform/ui/PictureExport.h"

#include <chrono>
#include <cstdlib>
#include <regex>

#include <gtest/gtest.h>

#include <QPainter>

#include "ExportSamples.h"
#include "OutsideTools.h"
#include "TestEnvironment.h"
#include "platform/PictureReaders.h"
#include "platform/SystemMemory.h"
#include "platform/ui/DisplayListPainter.h"

namespace {

// Masks off the top byte, which is alpha in a QImage pixel, so only the 24 colour bits are
// compared.
std::uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Mean absolute difference per colour channel over the image's area, on a 0 to 255 scale: a
// picture off by 3 in one channel of every pixel scores 1. The picture must be at least as large
// as the image, which the callers assert first.
double MeanDifference(const DecodedPicture& picture, const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t a = picture.pixel(x, y) & 0xFFFFFF, b = Rgb(image, x, y);
            for (int s = 0; s < 24; s += 8) sum += std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
        }
    return sum / (3.0 * image.width() * image.height());
}

class PictureExport : public kgtest::FolderTest {
protected:
    void SetUp() override { kgtest::QtTestApp(); }
};

TEST_F(PictureExport, TheListCoversThePictureUpToItsLastRowAndColumn) {
    // A page wholly covered by one filled rectangle, stretched to sizes that do not divide it.
    DisplayList page(400, 300, 600, 600);
    TPen clear;
    clear.Style = TPenStyle::Clear;
    page.AddShape(DrawKind::Rectangle, clear, TBrush{RGBColor(200, 0, 0), TBrushStyle::Solid}, 0, 0, 400, 300);
    // 173 x 131 and 1001 x 750 do not divide the 400 x 300 page evenly, so the scale is
    // fractional; the four corners catch a last row or column left unpainted.
    for (const auto& [w, h] : {std::pair{173, 131}, std::pair{400, 300}, std::pair{1001, 750}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const QImage image = RenderDisplayList(page, w, h, PictureFileType::Png);
        ASSERT_EQ(image.size(), QSize(w, h));
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        // 0xC80000 is the rectangle's RGBColor(200, 0, 0) with alpha masked off.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
            EXPECT_EQ(Rgb(image, x, y), 0xC80000u) << x << "," << y;
    }
    // Whatever the list leaves is white.
    const QImage empty = RenderDisplayList(DisplayList(100, 100, 96, 96), 30, 20, PictureFileType::Bmp);
    EXPECT_EQ(Rgb(empty, 29, 19), 0xFFFFFFu);
    // 70,000 is over the 65,535 a JPEG header can hold in one side, and rendering for JPEG at that
    // width gives a null image; the last test writes the same size as PNG.
    EXPECT_TRUE(RenderDisplayList(page, 70'000, 10, PictureFileType::Jpeg).isNull());
}

TEST_F(PictureExport, EachFormatAtTheChosenSizeReadByUsAndByImageMagick) {
    const DisplayList poster = exporttest::SamplePoster(2835, 1890, 600);
    const int w = 601, h = 401;
    const QImage replay = RenderDisplayList(poster, w, h, PictureFileType::Png);
    struct Case {
        PictureFileType type;
        const char* name;
        double tolerance; // mean difference from the replay
    } cases[] = {
        {PictureFileType::Bmp, "a.bmp", 0},  {PictureFileType::Gif, "a.gif", 3},  {PictureFileType::Jpeg, "a.jpg", 4},
        {PictureFileType::Png, "a.png", 0},  {PictureFileType::Tiff, "a.tif", 0},
    };
    // BMP, PNG and TIFF must match the replay exactly; GIF may lose colours to its palette and
    // JPEG to lossy compression, hence their small tolerances.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteDisplayListPicture(Path(c.name), poster, c.type, w, h));
        const DecodedPicture back = DecodePictureFile(Path(c.name));
        ASSERT_TRUE(back.ok()) << back.error;
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        EXPECT_LE(MeanDifference(back, replay), c.tolerance);
    }

    KG_REQUIRE_PROGRAM("identify", "imagemagick");
    struct Expect {
        const char* name;
        const char* format;
        std::string pattern; // of "%m %w %h %z %[channels] %Q %C"
    } expectations[] = {
        {"a.bmp", "%m %w %h %z %[channels] %C", "BMP3? 601 401 8 srgb None"},
        {"a.gif", "%m %w %h %k", "GIF 601 401 ([0-9]+)"},
        {"a.jpg", "%m %w %h %Q", "JPEG 601 401 75"},
        {"a.png", "%m %w %h %z %[channels]", "PNG 601 401 8 srgb"},
        {"a.tif", "%m %w %h %z %[channels] %C", "TIFF 601 401 8 srgb LZW"},
    };
    // regex_match must match the whole output, so extra text such as a warning merged from stderr
    // fails the case; for the GIF the captured number of colours must be at most 256, what one GIF
    // palette holds.
    for (const Expect& e : expectations) {
        SCOPED_TRACE(e.name);
        std::string out;
        ASSERT_EQ(kgtest::RunCommand(std::string("identify -format '") + e.format + "' '" + Path(e.name) + "' 2>&1", &out),
                  0)
            << out;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out, m, std::regex(e.pattern))) << out;
        if (m.size() > 1) {
            EXPECT_LE(std::stoi(m[1].str()), 256);
        }
    }
    std::string bmpInfo;
    kgtest::RunCommand("identify -verbose '" + Path("a.bmp") + "' 2>&1", &bmpInfo);
    // The BMP pattern says nothing about palettes, so the verbose report is searched for 8 bits
    // per channel and a true-colour type.
    EXPECT_NE(bmpInfo.find("Depth: 8-bit"), std::string::npos);
    EXPECT_NE(bmpInfo.find("Type: TrueColor"), std::string::npos) << "24 bits, not a palette";

    KG_REQUIRE_PROGRAM("pngcheck", "pngcheck");
    std::string png;
    EXPECT_EQ(kgtest::RunCommand("pngcheck -v '" + Path("a.png") + "' 2>&1", &png), 0) << png;
    // Confirms the PNG holds 24-bit RGB with no alpha and no interlacing, and that the checker's
    // own checks found no error.
    EXPECT_NE(png.find("601 x 401 image, 24-bit RGB, non-interlaced"), std::string::npos) << png;
    EXPECT_NE(png.find("No errors detected"), std::string::npos) << png;

    KG_REQUIRE_PROGRAM("tiffinfo", "libtiff-tools");
    std::string tiff;
    EXPECT_EQ(kgtest::RunCommand("tiffinfo '" + Path("a.tif") + "' 2>&1", &tiff), 0) << tiff;
    // Three 8-bit samples per pixel in RGB with LZW compression, the facts identify reported, read
    // again by the libtiff tool.
    for (const char* line : {"Image Width: 601 Image Length: 401", "Bits/Sample: 8", "Compression Scheme: LZW",
                             "Photometric Interpretation: RGB color", "Samples/Pixel: 3"})
        EXPECT_NE(tiff.find(line), std::string::npos) << line << "\n" << tiff;
}

TEST_F(PictureExport, RefusedSizesFailAtOnceAndAWidePngIsWritten) {
    const DisplayList poster = exporttest::SamplePoster(2835, 1890, 600);
    // A file already at the target path; every refused write below must leave its content "old".
    const std::string kept = Make("old", "kept.png");
    struct Case {
        PictureFileType type;
        int w, h;
    } refused[] = {
        {PictureFileType::Png, 100'000, 100'000},
        {PictureFileType::Bmp, 100'000, 100'000},
        {PictureFileType::Jpeg, 70'000, 10},
        {PictureFileType::Gif, 10, 70'000},
    };
    // 100,000 x 100,000 is ten billion pixels, and JPEG and GIF hold at most 65,535 in either
    // side; each refusal must come within a second, so it has to come before any drawing.
    for (const Case& c : refused) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(WriteDisplayListPicture(kept, poster, c.type, c.w, c.h));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    EXPECT_EQ(kgtest::ReadFileBytes(dir / "kept.png"), "old");

    // The width refused for JPEG is within PNG's range, so this write succeeds and reads back at
    // full size.
    ASSERT_TRUE(WriteDisplayListPicture(Path("wide.png"), poster, PictureFileType::Png, 70'000, 10));
    const DecodedPicture wide = DecodePictureFile(Path("wide.png"));
    ASSERT_TRUE(wide.ok()) << wide.error;
    EXPECT_EQ(wide.width, 70'000);
    EXPECT_EQ(wide.height, 10);
}

} // namespace
