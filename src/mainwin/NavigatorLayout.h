#pragma once
// The navigator's layout template as a table: every control of the panel in
// the panel's child order with its position, size and font at the template's
// size of 679 by 477 pixels, and the scaling of that template to the
// panel's current size. Tagged images snap to squares of 8 to 40 pixels
// and take the bitmap of their size.

#include <string_view>
#include <vector>

inline constexpr int NavigatorTemplateWidth = 679;
inline constexpr int NavigatorTemplateHeight = 477;
// Below this size fonts stay readable.
inline constexpr int NavigatorMinFontSize = 7;

enum class NavigatorControlKind {
    Box,    // person and child boxes: a panel with a font
    Label,  // generation markers and picture arrows
    Image,  // the tagged button images
    Window, // drop-down lists, the memo and the picture panel
};

struct NavigatorTemplateControl {
    std::string_view name;
    NavigatorControlKind kind;
    int tag;
    int left, top, width, height;
    int fontSize; // points; 0 for images
    bool bold;
};

// In the panel's child order.
const std::vector<NavigatorTemplateControl>& NavigatorTemplate();

struct NavigatorPlacement {
    int left = 0, top = 0, width = 0, height = 0;
    int fontSize = 0; // 0: no font
    int bitmapId = 0; // tagged images: the bitmap of the snapped size
};

// The bitmap of a tagged image for a square side: 100 * k + 9 + tag, k = 1
// for 8 pixels, 2 for 16, 3 for 24, 4 for 32, 5 for 40 and 6 for any other.
int NavigatorBitmapId(int side, int tag);
// The side in pixels that a bitmap id stands for (48 for the "other" sizes).
int NavigatorBitmapSide(int bitmapId);

// The template scaled to a panel of that size, one placement per template control.
std::vector<NavigatorPlacement> LayoutNavigator(int width, int height);
