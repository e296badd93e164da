#pragma once
// Small pictures written in memory with the picture libraries, for the
// readers' tests, seeds and benchmarks.

#include <cstdint>
#include <vector>

namespace kgtest {

using Bytes = std::vector<std::uint8_t>;

struct SamplePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, rows top first
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Four solid quarters: red top left, green top right, blue bottom left, white bottom right.
// With alpha, the bottom right quarter is fully transparent and the top right half transparent.
SamplePicture QuarterPicture(int width, int height, bool withAlpha = false);
// Smooth colour ramps with some noise, as a photograph compresses.
SamplePicture PhotoLikePicture(int width, int height);

Bytes WriteJpeg(const SamplePicture& picture, int quality = 92, bool progressive = false, bool gray = false);
// CMYK as Adobe's programs write it (inverted, with their marker).
Bytes WriteCmykJpeg(const SamplePicture& picture);
Bytes WritePng(const SamplePicture& picture, bool withAlpha);
// 16 bits a channel; and an 8-bit palette of the picture's colours (at most 256).
Bytes WritePng16(const SamplePicture& picture);
Bytes WritePalettePng(const SamplePicture& picture);
// Compression is a libtiff code (COMPRESSION_NONE, COMPRESSION_LZW, ...).
Bytes WriteTiff(const SamplePicture& picture, bool withAlpha, int compression);
// One page (directory) per picture, in order.
Bytes WriteMultiPageTiff(const std::vector<SamplePicture>& pages, bool withAlpha, int compression);
// A palette of the picture's colours (at most 256); fully transparent pixels take the transparent index.
Bytes WriteGif(const SamplePicture& picture, bool interlaced = false);
// 8 (palette), 16 (5 bits a colour), 24 or 32 (with an alpha mask) bits per pixel; bottom-up unless topDown.
Bytes WriteBmp(const SamplePicture& picture, int bits, bool topDown = false);
// 8 bits run-length coded, as painting programs write it: runs of equal pixels, an end mark after each row.
Bytes WriteRle8Bmp(const SamplePicture& picture);

} // namespace kgtest
