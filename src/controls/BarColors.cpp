/*
 * Converts between packed RGB colours and integer hue/luminosity/saturation on a 0..240 scale, and
 * builds the colours a progress bar paints. GetColorBetween picks the colour for one position
 * along the bar, and GetGradientAr2 turns that colour into a column across the bar. Both
 * conversions round with half the divisor added, so a round trip returns the same channels: pure
 * red gives hue 0, luminosity 120, saturation 240 and back 255,0,0.
 */
#include "controls/BarColors.h"

#include <algorithm>
#include <cmath>

HLSColor RGBtoHLS(TColor color) {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    HLSColor out;
    out.luminosity = ((cMax + cMin) * HLSMAX + RGBMAX) / (2 * RGBMAX);
    // Equal channels are a grey. The early return also keeps range and sum nonzero for the
    // divisions below.
    if (cMax == cMin) {
        out.saturation = 0;
        out.hue = HueUndefined;
        return out;
    }
    const int sum = cMax + cMin;
    const int range = cMax - cMin;
    if (out.luminosity <= HLSMAX / 2)
        out.saturation = (range * HLSMAX + sum / 2) / sum;
    else
        out.saturation = (range * HLSMAX + (2 * RGBMAX - sum) / 2) / (2 * RGBMAX - sum);
    // Each delta is how far a channel lies below the maximum, as a share of one sixth of the hue
    // circle (40).
    const int rDelta = ((cMax - r) * (HLSMAX / 6) + range / 2) / range;
    const int gDelta = ((cMax - g) * (HLSMAX / 6) + range / 2) / range;
    const int bDelta = ((cMax - b) * (HLSMAX / 6) + range / 2) / range;
    int hue;
    if (r == cMax)
        hue = bDelta - gDelta;
    else if (g == cMax)
        hue = HLSMAX / 3 + rDelta - bDelta;
    else
        hue = 2 * HLSMAX / 3 + gDelta - rDelta;
    // Wraps the hue into 0..240. A red maximum with more blue than green gives a negative hue.
    if (hue < 0) hue += HLSMAX;
    if (hue > HLSMAX) hue -= HLSMAX;
    out.hue = hue;
    return out;
}

namespace {

// n1 and n2 are the low and high levels. The level rises over 0..40, stays at n2 up to 120, falls
// back by 160 and stays at n1 after that.
int HueToRGB(int n1, int n2, int hue) {
    if (hue < 0) hue += HLSMAX;
    if (hue > HLSMAX) hue -= HLSMAX;
    if (hue < HLSMAX / 6) return n1 + ((n2 - n1) * hue + HLSMAX / 12) / (HLSMAX / 6);
    if (hue < HLSMAX / 2) return n2;
    if (hue < HLSMAX * 2 / 3) return n1 + ((n2 - n1) * (HLSMAX * 2 / 3 - hue) + HLSMAX / 12) / (HLSMAX / 6);
    return n1;
}

// Rescales a 0..240 level to 0..255 with rounding, clamped so that overshoot cannot leave the
// byte.
int Channel(int value) { return std::clamp((value * RGBMAX + HLSMAX / 2) / HLSMAX, 0, RGBMAX); }

} // namespace

TColor HLStoRGB(const HLSColor& hls) {
    const int lum = hls.luminosity, sat = hls.saturation, hue = hls.hue;
    if (sat == 0) {
        const int v = std::clamp(lum * RGBMAX / HLSMAX, 0, RGBMAX);
        return RGBColor(v, v, v);
    }
    // For lum 120 and sat 240, magic2 is 240 and magic1 is 0. Red then samples hue+80, green
    // samples hue and blue samples hue-80.
    const int magic2 = lum <= HLSMAX / 2 ? (lum * (HLSMAX + sat) + HLSMAX / 2) / HLSMAX
                                         : lum + sat - (lum * sat + HLSMAX / 2) / HLSMAX;
    const int magic1 = 2 * lum - magic2;
    return RGBColor(Channel(HueToRGB(magic1, magic2, hue + HLSMAX / 3)), Channel(HueToRGB(magic1, magic2, hue)),
                    Channel(HueToRGB(magic1, magic2, hue - HLSMAX / 3)));
}

double MakeCylinder(double x) {
    return -4342.9 * std::pow(x, 5) + 10543 * std::pow(x, 4) - 8216 * std::pow(x, 3) + 2018.1 * x * x + 11.096 * x +
           164.6;
}

TColor GetColorBetween(TColor start, TColor final, int max, int min, int pos, bool singleColor) {
    // Because of these two early returns, max equal to min never reaches the division.
    if (singleColor || pos <= min) return start;
    if (pos >= max) return final;
    // For example, start channel 0, final 200 and pos 50 in 0..100 give a ratio of 0.5 and a
    // channel of 100.
    const double ratio = double(pos - min) / double(max - min);
    auto step = [ratio](int from, int to) {
        // Towards the final value by the truncated share of the difference.
        return from < to ? from + int(ratio * (to - from)) : from - int(ratio * (from - to));
    };
    return RGBColor(step(GetRValue(start), GetRValue(final)), step(GetGValue(start), GetGValue(final)),
                    step(GetBValue(start), GetBValue(final)));
}

std::vector<TColor> GetGradientAr2(TColor color, int n, TQBarLook look) {
    std::vector<TColor> out;
    if (n <= 0) return out;
    out.reserve(std::size_t(n));
    const HLSColor base = RGBtoHLS(color);
    for (int i = 0; i < n; ++i) {
        // The curve gives the luminosity at each row across the bar. Only hue and saturation are
        // kept from the colour.
        const double c = MakeCylinder(double(i) / double(n));
        HLSColor hls = base;
        if (look == blGlass)
            hls.luminosity = int(std::lround(c));
        else
            hls.luminosity = std::clamp(int(c) + (base.luminosity - 212), 0, HLSMAX);
        out.push_back(HLStoRGB(hls));
    }
    return out;
}
