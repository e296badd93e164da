/*
 * Checks the Qt side of picture loading: ToQImage turns a decoded picture into a QImage, while
 * LoadPictureImage and LoadViewPicture load files for display. A failure gives a null image and a
 * non-empty reason. Metafiles stored under picture names are played and fitted into the requested
 * box, and without a box the view size is capped.
 */
#include "platform/ui/PictureImage.h"

#include <gtest/gtest.h>

#include "PictureSamples.h"
#include "TestEnvironment.h"
#include "platform/MetafileWriters.h"

namespace {

// Wraps the byte vector as a span for DecodePicture.
DecodedPicture Decode(const kgtest::Bytes& bytes) {
    return DecodePicture(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
}

} // namespace

TEST(PictureImage, TransparentPicturesKeepTheirAlphaAndOpaqueOnesHaveNone) {
    const auto sample = kgtest::QuarterPicture(13, 10, true);
    const QImage alpha = ToQImage(Decode(kgtest::WritePng(sample, true)));
    ASSERT_FALSE(alpha.isNull());
    // ARGB32 keeps alpha: 0x8000FF00 is green at half opacity, and the bottom-right quarter is
    // fully transparent.
    EXPECT_EQ(alpha.format(), QImage::Format_ARGB32);
    EXPECT_EQ(alpha.size(), QSize(13, 10));
    EXPECT_EQ(alpha.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(alpha.pixel(11, 1), 0x8000FF00u);
    EXPECT_EQ(qAlpha(alpha.pixel(11, 8)), 0);

    const QImage opaque = ToQImage(Decode(kgtest::WriteBmp(kgtest::QuarterPicture(13, 10), 24)));
    // A picture without alpha becomes RGB32, whose pixels read back with alpha 0xFF.
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
    EXPECT_EQ(opaque.pixel(1, 8), 0xFF0000FFu);
}

TEST(PictureImage, AFailedPictureGivesANullImageAndItsReason) {
    std::string error;
    EXPECT_TRUE(LoadPictureImage("/nonexistent/picture.png", {}, &error).isNull());
    EXPECT_FALSE(error.empty());
    // Four bytes cannot hold a whole picture, so decoding fails and ToQImage gives a null image.
    EXPECT_TRUE(ToQImage(Decode({0xFF, 0xD8, 0xFF, 0x00})).isNull());
}

// A metafile under a picture's name is played, as the charts play it, in every view that shows person pictures.
TEST(PictureImage, ViewsPlayMetafilesWhateverTheirNameAndSayWhenAFileCannotBeShown) {
    kgtest::TempDir dir;
    DisplayList drawn(80, 40, 96, 96);
    const TBrush red{RGBColor(255, 0, 0), TBrushStyle::Solid};
    drawn.AddShape(DrawKind::Rectangle, TPen{RGBColor(255, 0, 0), 1, TPenStyle::Solid}, red, 0, 0, 40, 40);
    FixedAdvanceMetrics metrics;
    // The names say JPEG and PNG while the content is a metafile, so the loader has to go by
    // content.
    ASSERT_TRUE(WriteEmfFile((dir / "enhanced.jpg").string(), drawn, metrics));
    ASSERT_TRUE(WriteWmfFile((dir / "placeable.png").string(), drawn, metrics));
    const auto rle = kgtest::WriteRle8Bmp(kgtest::QuarterPicture(13, 10));
    kgtest::WriteFileBytes(dir / "runs.bmp", std::string(rle.begin(), rle.end()));
    // Bytes that form no picture, to be reported as an error.
    kgtest::WriteFileBytes(dir / "broken.jpg", std::string(300, '\x5A'));

    for (const char* name : {"enhanced.jpg", "placeable.png"}) {
        SCOPED_TRACE(name);
        PictureOptions box;
        box.boxWidth = 40;
        box.boxHeight = 40;
        const ViewPicture view = LoadViewPicture((dir / name).string(), box);
        ASSERT_FALSE(view.image.isNull()) << view.error;
        // Within one pixel, as the stored size passes through the metafile's coordinates and may
        // round.
        EXPECT_NEAR(view.stored.width(), 80, 1);
        EXPECT_NEAR(view.stored.height(), 40, 1);
        // Fitted into the box, keeping its shape: red on the left, the white paper on the right.
        EXPECT_EQ(view.image.size(), QSize(40, 20));
        // 80 x 40 fitted into 40 x 40 keeps its 2:1 shape at 40 x 20; the red square fills the
        // left half, so x 5 is red and x 35 is the white background.
        EXPECT_EQ(view.image.pixel(5, 10), 0xFFFF0000u);
        EXPECT_EQ(view.image.pixel(35, 10), 0xFFFFFFFFu);
    }
    // Without a box a large drawing is drawn at the largest size a view shows, not at its own.
    DisplayList large(20000, 10000, 96, 96);
    large.AddShape(DrawKind::Rectangle, TPen{RGBColor(255, 0, 0), 1, TPenStyle::Solid}, red, 0, 0, 20000, 10000);
    ASSERT_TRUE(WriteEmfFile((dir / "large.jpg").string(), large, metrics));
    const ViewPicture whole = LoadViewPicture((dir / "large.jpg").string());
    EXPECT_NEAR(whole.stored.width(), 20000, 1);
    // 20000 x 10000 at 2:1 comes out at 4096 x 2048: the wider side is capped at 4096 and the
    // other scaled to match.
    EXPECT_EQ(whole.image.size(), QSize(4096, 2048));

    // A run-length bitmap goes through the same view path and keeps its stored 13 x 10 size.
    const ViewPicture runs = LoadViewPicture((dir / "runs.bmp").string());
    ASSERT_FALSE(runs.image.isNull()) << runs.error;
    EXPECT_EQ(runs.stored, QSize(13, 10));
    EXPECT_EQ(runs.image.pixel(1, 8), 0xFF0000FFu);

    for (const char* name : {"broken.jpg", "missing.png"}) {
        SCOPED_TRACE(name);
        const ViewPicture view = LoadViewPicture((dir / name).string());
        EXPECT_TRUE(view.image.isNull());
        EXPECT_FALSE(view.error.empty());
    }
}
