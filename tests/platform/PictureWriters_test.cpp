// Picture encoders of the chart export: each format read back by our own
// readers, the size limits checked before anything is allocated, and a
// failed write that leaves the target as it was.
#include "platform/PictureWriters.h"

#include <chrono>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "TestEnvironment.h"
#include "platform/PictureReaders.h"
#include "platform/SystemMemory.h"

namespace {

// 24-bit rows with their own storage.
struct Rows {
    int width, height;
    std::vector<std::uint8_t> bytes;
    RgbRows view() const { return RgbRows{width, height, bytes.data(), static_cast<std::size_t>(width) * 3}; }
    std::uint32_t at(int x, int y) const {
        const std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * std::size_t(width) + std::size_t(x)) * 3];
        return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
};

// A chart as exported: white, black lines, a few frame colours; odd sizes make row padding matter.
Rows ChartLike(int w, int h) {
    Rows r{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 3), 255)};
    auto set = [&](int x, int y, std::uint32_t c) {
        std::uint8_t* p = &r.bytes[(static_cast<std::size_t>(y) * std::size_t(w) + std::size_t(x)) * 3];
        p[0] = static_cast<std::uint8_t>(c >> 16);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x == w / 2 || y == h / 3) set(x, y, 0x000000);
            else if (x > 2 && x < w / 3 && y > 2 && y < h / 4) set(x, y, 0xFFFFE0);
            else if (x > w * 2 / 3 && y > h / 2) set(x, y, 0x2060A0);
        }
    set(w - 1, h - 1, 0xC00000); // the last pixel is painted too
    return r;
}

// Smooth ramps: more colours than a palette holds.
Rows Ramps(int w, int h) {
    Rows r{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 3))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &r.bytes[(static_cast<std::size_t>(y) * std::size_t(w) + std::size_t(x)) * 3];
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<std::uint8_t>((x + y) * 255 / (w + h - 2));
        }
    return r;
}

// Mean absolute difference per channel of the decoded picture against the rows.
double MeanDifference(const DecodedPicture& picture, const Rows& rows) {
    double sum = 0;
    for (int y = 0; y < rows.height; ++y)
        for (int x = 0; x < rows.width; ++x) {
            const std::uint32_t a = picture.pixel(x, y) & 0xFFFFFF, b = rows.at(x, y);
            for (int s = 0; s < 24; s += 8) sum += std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
        }
    return sum / (3.0 * rows.width * rows.height);
}

class PictureWriters : public kgtest::FolderTest {};

TEST_F(PictureWriters, EveryFormatReadsBackAtItsSize) {
    struct Case {
        PictureFileType type;
        const char* name;
        PictureFormat format;
        double chartTolerance; // mean difference allowed on the chart
        double rampTolerance;  // and on the ramps
    } cases[] = {
        {PictureFileType::Bmp, "a.bmp", PictureFormat::Bmp, 0, 0},
        {PictureFileType::Gif, "a.gif", PictureFormat::Gif, 0, 6},
        {PictureFileType::Jpeg, "a.jpg", PictureFormat::Jpeg, 4, 3},
        {PictureFileType::Png, "a.png", PictureFormat::Png, 0, 0},
        {PictureFileType::Tiff, "a.tif", PictureFormat::Tiff, 0, 0},
    };
    const Rows chart = ChartLike(37, 23), ramps = Ramps(61, 41);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Rows* rows : {&chart, &ramps}) {
            ASSERT_TRUE(WritePictureFile(Path(c.name), c.type, rows->view()));
            const DecodedPicture back = DecodePictureFile(Path(c.name));
            ASSERT_TRUE(back.ok()) << back.error;
            EXPECT_EQ(back.format, c.format);
            EXPECT_EQ(back.width, rows->width);
            EXPECT_EQ(back.height, rows->height);
            EXPECT_LE(MeanDifference(back, *rows), rows == &chart ? c.chartTolerance : c.rampTolerance);
            if (c.chartTolerance == 0 && rows == &chart) {
                EXPECT_EQ(back.pixel(rows->width - 1, rows->height - 1) & 0xFFFFFF, 0xC00000u);
            }
        }
    }
    // What the readers do not show: 24 bits, BI_RGB; LZW (5) in 8-bit RGB.
    const std::string bmp = kgtest::ReadFileBytes(dir / "a.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
    EXPECT_EQ(bmp[30] | bmp[31] | bmp[32] | bmp[33], 0);
    TIFF* tif = TIFFOpen(Path("a.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    std::uint16_t compression = 0, bits = 0, samples = 0, photometric = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFClose(tif);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    EXPECT_EQ(compression, 5);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
}

TEST_F(PictureWriters, GifPaletteHoldsTheStaticColoursAndAtMost256) {
    const Rows chart = ChartLike(37, 23), ramps = Ramps(61, 41);
    for (const Rows* rows : {&chart, &ramps}) {
        const picturewriter::GifPalette palette = picturewriter::QuantisedPalette(rows->view());
        ASSERT_LE(palette.count, 256);
        const std::set<std::uint32_t> colours(palette.colors, palette.colors + palette.count);
        for (std::uint32_t c : picturewriter::StaticSystemColors) EXPECT_TRUE(colours.count(c)) << std::hex << c;
        if (rows == &chart) {
            // Few colours: each kept exactly, so the picture needs no dithering.
            for (std::uint32_t c : {0xFFFFE0u, 0x2060A0u, 0xC00000u}) EXPECT_TRUE(colours.count(c)) << std::hex << c;
        } else {
            EXPECT_EQ(palette.count, 256);
        }
    }
}

TEST(PictureSizeLimits, RefusedBeforeAnythingIsAllocated) {
    ScopedAvailableMemory plenty(64LL << 30);
    struct Case {
        PictureFileType type;
        std::int64_t w, h;
        bool allowed;
    } cases[] = {
        {PictureFileType::Png, 100'000, 100'000, false},
        {PictureFileType::Png, 70'000, 10, true},
        {PictureFileType::Jpeg, 70'000, 10, false},
        {PictureFileType::Jpeg, 10, 65'501, false},
        {PictureFileType::Jpeg, 65'500, 10, true},
        {PictureFileType::Gif, 10, 70'000, false},
        {PictureFileType::Gif, 65'535, 10, true},
        {PictureFileType::Bmp, 16'000, 16'000, true},  // 256,000,000 pixels: the limit itself
        {PictureFileType::Tiff, 16'000, 16'001, false},
        {PictureFileType::Png, 0, 10, false},
        {PictureFileType::Png, 10, -1, false},
        {PictureFileType::Bmp, 3'000'000'000LL, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + ": " + std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(PictureSizeAllowed(c.type, c.w, c.h), c.allowed);
    }
    // Three quarters of the memory the system can still give: 2000 x 2000 x 3 bytes need 16,000,000 available.
    {
        ScopedAvailableMemory some(16'000'000);
        EXPECT_TRUE(PictureSizeAllowed(PictureFileType::Png, 2000, 2000));
    }
    ScopedAvailableMemory little(15'999'996);
    EXPECT_FALSE(PictureSizeAllowed(PictureFileType::Png, 2000, 2000));
}

TEST_F(PictureWriters, RowsThatExistAreWrittenWhateverMemoryIsLeft) {
    // The bitmap already holds its memory: what is left does not refuse its encoding.
    const Rows chart = ChartLike(37, 23);
    ScopedAvailableMemory none(0);
    EXPECT_FALSE(PictureSizeAllowed(PictureFileType::Png, chart.width, chart.height));
    for (const auto& [type, name] : {std::pair{PictureFileType::Bmp, "m.bmp"}, std::pair{PictureFileType::Gif, "m.gif"},
                                     std::pair{PictureFileType::Jpeg, "m.jpg"}, std::pair{PictureFileType::Png, "m.png"},
                                     std::pair{PictureFileType::Tiff, "m.tif"}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(WritePictureFile(Path(name), type, chart.view()));
        EXPECT_TRUE(DecodePictureFile(Path(name)).ok());
    }
}

TEST_F(PictureWriters, FailedWriteLeavesTheTargetAsItWas) {
    const std::string target = Make("old picture", "kept.png");
    // Rows that claim a refused size are never read: the write ends before it starts.
    const std::uint8_t pixel[3] = {0, 0, 0};
    const RgbRows huge{100'000, 100'000, pixel, 0};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WritePictureFile(target, PictureFileType::Png, huge));
    EXPECT_FALSE(WritePictureFile(Make("old", "kept.jpg"), PictureFileType::Jpeg, RgbRows{70'000, 1, pixel, 0}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(kgtest::ReadFileBytes(target), "old picture");
    EXPECT_EQ(kgtest::ReadFileBytes(dir / "kept.jpg"), "old");

    const Rows chart = ChartLike(5, 4);
    EXPECT_FALSE(WritePictureFile((dir / "missing" / "a.png").string(), PictureFileType::Png, chart.view()));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    // A stream that cannot be written gives false, not a picture.
    std::FILE* readOnly = std::fopen(target.c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(WriteBmpStream(readOnly, chart.view()));
    EXPECT_FALSE(WriteJpegStream(readOnly, chart.view()));
    EXPECT_FALSE(WritePngStream(readOnly, chart.view()));
    EXPECT_FALSE(WriteGifStream(readOnly, chart.view()));
    EXPECT_FALSE(WriteTiffStream(readOnly, chart.view()));
    std::fclose(readOnly);
    EXPECT_EQ(kgtest::ReadFileBytes(target), "old picture");
    // Only the targets are left: no temporary file stays behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2);
}

} // namespace
