// libFuzzer target of one picture reader, chosen at compile time
// (KG_FUZZ_PICTURE_JPEG, _PNG, _TIFF, _GIF or _BMP): any input ends without a
// crash, a hang or a message, either with as many pixels as the size given
// or with an error text and no pixels. A small pixel limit keeps each run short.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/PictureReaders.h"

namespace {

#if defined(KG_FUZZ_PICTURE_JPEG)
constexpr PictureFormat Format = PictureFormat::Jpeg;
#elif defined(KG_FUZZ_PICTURE_PNG)
constexpr PictureFormat Format = PictureFormat::Png;
#elif defined(KG_FUZZ_PICTURE_TIFF)
constexpr PictureFormat Format = PictureFormat::Tiff;
#elif defined(KG_FUZZ_PICTURE_GIF)
constexpr PictureFormat Format = PictureFormat::Gif;
#elif defined(KG_FUZZ_PICTURE_BMP)
constexpr PictureFormat Format = PictureFormat::Bmp;
#else
#error "no picture format chosen"
#endif

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckResult(const DecodedPicture& p, const PictureOptions& options) {
    Check(p.format == Format);
    if (p.ok()) {
        Check(p.error.empty());
        Check(p.width > 0 && p.height > 0);
        Check(p.pixels.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
        Check(static_cast<std::uint64_t>(p.storedWidth) * static_cast<std::uint64_t>(p.storedHeight) <= options.maxPixels);
        Check(p.width <= p.storedWidth && p.height <= p.storedHeight);
        bool translucent = false;
        for (std::uint32_t px : p.pixels) translucent = translucent || (px >> 24) != 0xFF;
        Check(translucent == p.hasAlpha);
    } else {
        Check(!p.error.empty());
        Check(p.pixels.empty() && p.width == 0 && p.height == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    PictureOptions options;
    options.maxPixels = 1u << 20;
    CheckResult(DecodePictureAs(Format, bytes, options), options);
    if (Format == PictureFormat::Jpeg) {
        // The scaled decoding takes its own path through the library.
        options.boxWidth = 17;
        options.boxHeight = 9;
        CheckResult(DecodePictureAs(Format, bytes, options), options);
    }
    return 0;
}
