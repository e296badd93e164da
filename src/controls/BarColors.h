#pragma once
// Colour arithmetic of the block progress bar: colours as the settings store
// them ($BBGGRR, blue in the high byte), the integer hue/luminosity/saturation
// conversion on the 0..240 scale of the system colour dialog, the colour run
// along the bar and the cylinder shading across it.

#include <cstdint>
#include <vector>

#include "platform/Colors.h"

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
