/*
 * Resamples a decoded picture to a target size by box filtering: Cover gives the fractional source
 * span of each target row and column, ScalePicture weights every source pixel by how much of that
 * span it overlaps, and ProportionalWidth derives a width from a target height.
 */
#include "platform/PictureScale.h"

#include <cmath>

namespace {

// The source span [from, to) covered by target index i of n over a source of size.
struct Span {
    double from;
    double to;
};
// Example: size 10 over n 4 gives step 2.5, so index 1 covers [2.5, 5).
Span Cover(int i, int n, int size) {
    const double step = static_cast<double>(size) / n;
    return {i * step, (i + 1) * step};
}

} // namespace

int ProportionalWidth(int width, int height, int targetHeight) {
    if (height <= 0 || width <= 0) return 0;
    // Equals width * targetHeight / height, rounded half up: 1000 x 750 scaled to height 300 gives
    // 400.
    return static_cast<int>(std::trunc(width / (height * (1.0 / targetHeight)) + 0.5));
}

RgbBitmap ScalePicture(const DecodedPicture& picture, int width, int height) {
    RgbBitmap out;
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        return out;
    out.width = width;
    out.height = height;
    out.bits.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const Span sy = Cover(y, height, picture.height);
        for (int x = 0; x < width; ++x) {
            const Span sx = Cover(x, width, picture.width);
            double sum[3] = {0, 0, 0};
            double area = 0;
            // Starting at the truncated span start and stopping before sy.to counts partly covered
            // edge pixels; for 3 source rows onto 2, target row 0 takes source row 0 at weight 1
            // and row 1 at 0.5.
            for (int py = static_cast<int>(sy.from); py < picture.height && py < sy.to; ++py) {
                const double hy = std::fmin(sy.to, py + 1.0) - std::fmax(sy.from, static_cast<double>(py));
                for (int px = static_cast<int>(sx.from); px < picture.width && px < sx.to; ++px) {
                    const double w = hy * (std::fmin(sx.to, px + 1.0) - std::fmax(sx.from, static_cast<double>(px)));
                    const std::uint32_t p = picture.pixel(px, py);
                    const double alpha = ((p >> 24) & 0xFF) / 255.0;
                    for (int c = 0; c < 3; ++c) {
                        const double v = (p >> (16 - 8 * c)) & 0xFF;
                        // Blends over white: red 200 at alpha 128 gives about 227.
                        sum[c] += w * (v * alpha + 255.0 * (1.0 - alpha));
                    }
                    area += w;
                }
            }
            std::uint8_t* dst = out.bits.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                                    static_cast<std::size_t>(x)) * 3;
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<std::uint8_t>(area > 0 ? std::lround(std::fmin(255.0, sum[c] / area)) : 255);
        }
    }
    return out;
}
