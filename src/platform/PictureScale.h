#pragma once
// Scaling a decoded picture onto a 24-bit bitmap of another size, for the
// writers of PictureWriters.h: each target pixel is the area-weighted mean of
// the source pixels it covers, transparent parts laid over white.

#include <cstdint>
#include <vector>

#include "platform/PictureReaders.h"
#include "platform/PictureWriters.h"

struct RgbBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits; // rows of red, green, blue, top first, no padding
    RgbRows Rows() const { return {width, height, bits.data(), static_cast<std::size_t>(width) * 3}; }
};

// An empty bitmap when the picture or the size is empty.
RgbBitmap ScalePicture(const DecodedPicture& picture, int width, int height);

// The width of a picture scaled to height, its sides kept in proportion
// (rounded half up); 0 for a picture without height.
int ProportionalWidth(int width, int height, int targetHeight);
