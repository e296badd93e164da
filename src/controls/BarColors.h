#pragma once
// Colour arithmetic of the block progress bar: colours as the design stores
// them ($BBGGRR, blue in the high byte), the integer hue/luminosity/saturation
// conversion on the 0..240 scale of the system colour dialog, the colour run
// along the bar and the cylinder shading across it.

#include <cstdint>
#include <vector>

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int GetRValue(TColor c) { return int(c & 0xFF); }
constexpr int GetGValue(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return int((c >> 16) & 0xFF); }

inline constexpr int HLSMAX = 240;
inline constexpr int RGBMAX = 255;
inline constexpr int HueUndefined = HLSMAX * 2 / 3; // the hue of a grey

struct HLSColor {
    int hue = 0;
    int luminosity = 0;
    int saturation = 0;
};

HLSColor RGBtoHLS(TColor color);
TColor HLStoRGB(const HLSColor& hls);

// The cylinder curve across the bar, x from 0 to 1 (about 165 at the edges,
// a highlight near 203 at 0.3 and a trough near 145 at 0.7).
double MakeCylinder(double x);

// The colour at pos of a run from start (at min) to final (at max).
TColor GetColorBetween(TColor start, TColor final, int max, int min, int pos, bool singleColor);

enum TQBarLook { blMetal, blGlass };

// n colours across the bar: colour shaded like a glass or metal cylinder.
std::vector<TColor> GetGradientAr2(TColor color, int n, TQBarLook look);
