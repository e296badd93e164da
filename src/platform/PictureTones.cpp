/*
 * Grey and sepia both start from the truncated mean of red, green and blue; only the mapping of
 * that grey back to a colour differs.
 */
#include "platform/PictureTones.h"

#include <algorithm>

namespace {

template <typename F> void ForEachGrey(std::uint32_t* pixels, std::size_t count, F toRgb) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
        pixels[i] = (p & 0xFF000000u) | toRgb(grey);
    }
}

} // namespace

void GrayscalePixels(std::uint32_t* pixels, std::size_t count) {
    ForEachGrey(pixels, count, [](std::uint32_t g) { return (g << 16) | (g << 8) | g; });
}

void SepiaPixels(std::uint32_t* pixels, std::size_t count) {
    ForEachGrey(pixels, count, [](std::uint32_t g) {
        // Sepia lifts red by 68 and green by 34, capped at 255: grey 200 becomes 255, 234, 200.
        return (std::min(g + 68, 255u) << 16) | (std::min(g + 34, 255u) << 8) | g;
    });
}
