// TIFF through libtiff's RGBA interface, reading the first page from memory.
// The handle's own error and warning handlers keep libtiff quiet; the last
// error text is kept for the result.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

#include "platform/PictureDecoders.h"

namespace picturedetail {
namespace {

// Strips and tiles of real pictures stay far below this; forged sizes are refused before allocation.
constexpr tmsize_t MaxTiffSingleAllocation = 256 * 1024 * 1024;

struct TiffSource {
    std::span<const std::uint8_t> bytes;
    toff_t position = 0;
    char error[256] = {};
};

tmsize_t TiffRead(thandle_t handle, void* buffer, tmsize_t size) {
    auto* source = static_cast<TiffSource*>(handle);
    if (size <= 0 || source->position >= source->bytes.size()) return 0;
    const auto available = static_cast<toff_t>(source->bytes.size()) - source->position;
    const auto n = std::min<toff_t>(available, static_cast<toff_t>(size));
    std::memcpy(buffer, source->bytes.data() + source->position, static_cast<std::size_t>(n));
    source->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = source->position;
    else if (whence == SEEK_END) base = source->bytes.size();
    const toff_t target = base + offset; // libtiff passes negative offsets as wrapped values
    source->position = target;
    return target;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->bytes.size(); }
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

int TiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* source = static_cast<TiffSource*>(user);
    std::vsnprintf(source->error, sizeof source->error, format, args);
    return 1; // handled: nothing reaches the global handler
}

int TiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

std::uint8_t Unpremultiply(std::uint32_t c, std::uint32_t a) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
}

} // namespace

void DecodeTiff(std::span<const std::uint8_t> bytes, const PictureOptions& options, DecodedPicture& picture) {
    TiffSource source;
    source.bytes = bytes;
    TIFFOpenOptions* openOptions = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(openOptions, MaxTiffSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(openOptions, TiffError, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(openOptions, TiffWarning, &source);
    // "m": no memory mapping; only the first page is read.
    TIFF* tif = TIFFClientOpenExt("picture", "rm", &source, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                  TiffUnmap, openOptions);
    TIFFOpenOptionsFree(openOptions);
    auto fail = [&](PictureCode code, const char* fallback) {
        Fail(picture, code, std::string("TIFF: ") + (source.error[0] ? source.error : fallback));
    };
    if (!tif) return fail(PictureCode::Damaged, "cannot be opened");

    std::uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    char why[1024] = {};
    if (!AcceptSize(picture, width, height, options)) {
    } else if (!TIFFRGBAImageOK(tif, why)) {
        Fail(picture, PictureCode::Unsupported, std::string("TIFF: ") + why);
    } else if (AllocatePixels(picture, static_cast<int>(width), static_cast<int>(height))) {
        if (!TIFFReadRGBAImageOriented(tif, width, height, picture.pixels.data(), ORIENTATION_TOPLEFT, 1))
            fail(PictureCode::Damaged, "the pixels cannot be read");
    }
    TIFFClose(tif);
    if (!picture.ok()) return;
    // libtiff packs 0xAABBGGRR with the colour multiplied by alpha.
    for (auto& p : picture.pixels) {
        const std::uint32_t a = p >> 24;
        std::uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
        if (a != 0 && a != 255) {
            r = Unpremultiply(r, a);
            g = Unpremultiply(g, a);
            b = Unpremultiply(b, a);
        }
        p = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

} // namespace picturedetail
