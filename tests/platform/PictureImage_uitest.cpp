#include "platform/ui/PictureImage.h"

#include <gtest/gtest.h>

#include "PictureSamples.h"

namespace {

DecodedPicture Decode(const kgtest::Bytes& bytes) {
    return DecodePicture(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
}

} // namespace

TEST(PictureImage, TransparentPicturesKeepTheirAlphaAndOpaqueOnesHaveNone) {
    const auto sample = kgtest::QuarterPicture(13, 10, true);
    const QImage alpha = ToQImage(Decode(kgtest::WritePng(sample, true)));
    ASSERT_FALSE(alpha.isNull());
    EXPECT_EQ(alpha.format(), QImage::Format_ARGB32);
    EXPECT_EQ(alpha.size(), QSize(13, 10));
    EXPECT_EQ(alpha.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(alpha.pixel(11, 1), 0x8000FF00u);
    EXPECT_EQ(qAlpha(alpha.pixel(11, 8)), 0);

    const QImage opaque = ToQImage(Decode(kgtest::WriteBmp(kgtest::QuarterPicture(13, 10), 24)));
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
    EXPECT_EQ(opaque.pixel(1, 8), 0xFF0000FFu);
}

TEST(PictureImage, AFailedPictureGivesANullImageAndItsReason) {
    std::string error;
    EXPECT_TRUE(LoadPictureImage("/nonexistent/picture.png", {}, &error).isNull());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(ToQImage(Decode({0xFF, 0xD8, 0xFF, 0x00})).isNull());
}
