// Windows bitmaps: the core and info headers (versions up to 5), 1, 4 and 8
// bits with a colour table, plain or run-length coded (8 and 4 bits), 16, 24
// and 32 bits, plain or with bit masks.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/DibRuns.h"
#include "platform/PictureDecoders.h"

namespace picturedetail {
namespace {

// Little-endian reads; std::span's operator[] does no bounds check, so callers size-check the
// bytes first.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

// Turns one bit-mask field of a pixel into an 8-bit value: shift brings the field down to bit 0
// and max is its largest value. For mask 0x7C00, shift is 10 and max 31, so a field of 31 gives
// 255 and 16 gives (16 * 255 + 15) / 31 = 132.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        // The bit count stops at 31 so that 1u << bits stays within 32 bits; a full 32-bit mask
        // gets max 0x7FFFFFFF.
        const int bits = std::min(std::popcount(m >> shift), 31);
        max = (1u << bits) - 1u;
    }
    std::uint32_t Get(std::uint32_t value) const {
        if (!mask) return 0;
        // Masks wider than 8 bits scale down; odd masks with gaps are capped rather than spill into other channels.
        const std::uint64_t v = (static_cast<std::uint64_t>((value & mask) >> shift) * 255 + max / 2) / max;
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, 255));
    }
};

enum : std::uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6 };

} // namespace

// Checks the headers step by step, then either expands run-length data or reads padded rows into
// 0xAARRGGBB pixels. Every refusal goes through Fail, directly or inside AcceptSize and
// AllocatePixels, and leaves the picture without pixels.
void DecodeBmp(std::span<const std::uint8_t> b, const PictureOptions& options, DecodedPicture& picture) {
    auto damaged = [&](const char* text) { Fail(picture, PictureCode::Damaged, std::string("BMP: ") + text); };
    // 26 bytes cover the file header and the core header's fields read below, up to offset 25.
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return damaged("not a bitmap");
    const std::uint32_t dataOffset = U32(b, 10);
    const std::uint32_t headerSize = U32(b, 14);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = BiRgb, colorsUsed = 0;
    std::size_t paletteEntry = 4;
    bool topDown = false;
    // A 12-byte core header holds unsigned 16-bit sizes and 3-byte colour entries, and has no
    // compression or colour count.
    if (headerSize == 12) {
        width = U16(b, 18);
        height = U16(b, 20);
        bits = U16(b, 24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        if (b.size() < 14 + std::size_t{headerSize}) return damaged("the header is cut short");
        // Info headers store signed 32-bit sizes; a negative height means the top row comes first.
        width = static_cast<std::int32_t>(U32(b, 18));
        height = static_cast<std::int32_t>(U32(b, 22));
        bits = U16(b, 28);
        compression = U32(b, 30);
        colorsUsed = U32(b, 46);
        if (height < 0) {
            topDown = true;
            height = -height;
        }
    } else {
        return damaged("unknown header");
    }
    // Zero or negative sizes, including a width read as negative, stop here.
    if (width <= 0 || height <= 0) return damaged("the picture has no pixels");
    const bool runs = compression == BiRle8 || compression == BiRle4;
    if (!runs && compression != BiRgb && compression != BiBitfields && compression != BiAlphaBitfields)
        return damaged("unknown compression");
    if ((compression == BiRle8 && bits != 8) || (compression == BiRle4 && bits != 4))
        return damaged("run-length coding does not match the bits per pixel");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return damaged("unknown number of bits per pixel");
    if ((compression == BiBitfields || compression == BiAlphaBitfields) && bits != 16 && bits != 32)
        return damaged("bit masks need 16 or 32 bits per pixel");
    // AcceptSize records the stored size and, on failure, has already failed the picture, so a
    // plain return suffices.
    if (!AcceptSize(picture, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), options)) return;

    // Masks follow an info header of 40 bytes, or lie inside the longer headers.
    std::size_t afterHeader = 14 + std::size_t{headerSize};
    Channel red, green, blue, alpha;
    if (compression == BiBitfields || compression == BiAlphaBitfields) {
        // Either way the masks start at offset 54: right after a 40-byte header, or inside a
        // longer one.
        const std::size_t masks = headerSize == 40 ? afterHeader : 54;
        // Headers of 56 bytes or more carry an alpha mask as a fourth entry.
        const bool withAlpha = compression == BiAlphaBitfields || headerSize >= 56;
        if (b.size() < masks + (withAlpha ? 16 : 12)) return damaged("the bit masks are cut short");
        red = Channel(U32(b, masks));
        green = Channel(U32(b, masks + 4));
        blue = Channel(U32(b, masks + 8));
        if (withAlpha) alpha = Channel(U32(b, masks + 12));
        // Only masks lying outside the header move the colour table and pixels further back.
        if (headerSize == 40) afterHeader += compression == BiAlphaBitfields ? 16 : 12;
    } else if (bits == 16) {
        red = Channel(0x7C00);
        green = Channel(0x03E0);
        blue = Channel(0x001F);
    } else if (bits == 32) {
        red = Channel(0xFF0000);
        green = Channel(0x00FF00);
        blue = Channel(0x0000FF);
    }

    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        // A count of 0 means a full table, and a larger count is cut to 2^bits; entries beyond
        // count stay opaque black, so every pixel index finds an entry.
        std::size_t count = colorsUsed ? colorsUsed : (std::size_t{1} << bits);
        count = std::min<std::size_t>(count, std::size_t{1} << bits);
        if (afterHeader + count * paletteEntry > b.size()) return damaged("the colour table is cut short");
        palette.assign(std::size_t{1} << bits, 0xFF000000u);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = afterHeader + i * paletteEntry;
            // Entries are stored blue, green, red, followed by a spare byte when an entry has 4
            // bytes.
            palette[i] = 0xFF000000u | (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 1]} << 8) | b[at];
        }
    }

    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    if (runs) {
        // Checked first so b.size() - dataOffset below cannot wrap round.
        if (dataOffset > b.size()) return damaged("the pixels are cut short");
        // Runs of 255 pixels in two bytes fill about 128 pixels a byte; a header asking far more of a
        // few bytes is forged, and is refused before its pixels are allocated.
        if (w * h / MaxRunPixelsPerByte > b.size() - dataOffset) {
            Fail(picture, PictureCode::TooLarge, "BMP: the runs are too few for the picture's size");
            return;
        }
        // AcceptSize has already kept both sides within int, so these casts hold.
        if (!AllocatePixels(picture, static_cast<int>(width), static_cast<int>(height))) return;
        // Pixels the runs jump over keep the first colour, as the metafile player leaves them.
        std::fill(picture.pixels.begin(), picture.pixels.end(), palette[0]);
        const bool whole = ExpandDibRuns(b.subspan(dataOffset), compression == BiRle4, height,
                      [&](long long x, long long row, std::uint32_t index) {
                          // Runs may reach past the picture's edges; such pixels are dropped.
                          if (x < 0 || x >= width || row < 0 || row >= height) return;
                          const auto outY = static_cast<std::uint64_t>(topDown ? row : height - 1 - row);
                          // The index is masked to the table size: at 8 bits the table has 256
                          // entries and the mask is 255.
                          picture.pixels[outY * w + static_cast<std::uint64_t>(x)] = palette[index & ((1u << bits) - 1)];
                      });
        // Runs ending before the picture is filled fail it, and Fail drops the pixels drawn so
        // far.
        if (!whole) damaged("the pixels are cut short");
        return;
    }
    // Rows are padded to 4 bytes: 24 bits at width 5 give (120 + 31) / 32 * 4 = 16 bytes.
    const std::uint64_t stride = (w * bits + 31) / 32 * 4;
    // dataOffset is compared first so the subtraction cannot wrap round.
    if (dataOffset > b.size() || stride * h > b.size() - dataOffset) return damaged("the pixels are cut short");
    if (!AllocatePixels(picture, static_cast<int>(width), static_cast<int>(height))) return;

    bool anyAlpha = false;
    for (std::uint64_t y = 0; y < h; ++y) {
        const std::uint8_t* src = b.data() + dataOffset + stride * y;
        // Bottom-up files store the picture's last row first.
        const std::uint64_t outY = topDown ? y : h - 1 - y;
        std::uint32_t* out = picture.pixels.data() + outY * w;
        for (std::uint64_t x = 0; x < w; ++x) {
            std::uint32_t p = 0;
            switch (bits) {
            // Within a byte, the leftmost pixel is the high bit at 1 bit and the high nibble at 4
            // bits.
            case 1: p = palette[(src[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4: p = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
            case 8: p = palette[src[x]]; break;
            case 24: p = 0xFF000000u | (std::uint32_t{src[3 * x + 2]} << 16) | (std::uint32_t{src[3 * x + 1]} << 8) | src[3 * x]; break;
            default: {
                const std::uint32_t v = bits == 16 ? static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8))
                                                   : (std::uint32_t{src[4 * x]} | (std::uint32_t{src[4 * x + 1]} << 8) |
                                                      (std::uint32_t{src[4 * x + 2]} << 16) | (std::uint32_t{src[4 * x + 3]} << 24));
                const std::uint32_t a = alpha.mask ? alpha.Get(v) : 255;
                // Tracks whether any masked alpha is non-zero, for the opaque case after the loop.
                anyAlpha = anyAlpha || a != 0;
                p = (a << 24) | (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v);
            }
            }
            out[x] = p;
        }
    }
    // Writers that declare an alpha mask but leave it empty mean an opaque picture.
    if (alpha.mask && !anyAlpha) {
        for (auto& p : picture.pixels) p |= 0xFF000000u;
    }
}

} // namespace picturedetail
