#pragma once
// Frame pictures: TMyPicture, a picture whose width and height can be fixed
// apart from its pixels, and LoadFramePicture, which loads a frame style's
// picture ready for drawing.
//
// - A picture is a bitmap when it came from a BMP file, is the fallback or
//   was resized; other formats (JPEG, PNG, GIF, TIFF) are "pictures" and are
//   drawn as loaded. An EMF or placeable WMF is a metafile: its drawing is
//   played once and drawn scaled wherever the picture goes, so it stays sharp
//   at any size; its size is its own in pixels of 96 per inch.
// - LoadFramePicture never fails. A file that cannot be read, is empty, has a
//   side of 0, or whose text area the margins leave empty gives the fallback:
//   a white 400 x 200 bitmap (which the preparation turns wholly magenta, so
//   only the texts show). Only the male picture's failure sets the margins to
//   5: they serve both pictures.
// - A bitmap is prepared for transparent drawing: from each corner that is
//   white or the centre's colour the connected area of that colour becomes
//   magenta. The fill keeps its own work list, so any size keeps the stack.

#include <cstdint>
#include <memory>
#include <string>

#include "charts/ChartState.h"
#include "platform/Colors.h"
#include "platform/DisplayList.h"

inline constexpr TColor FrameTransparentColor = clFuchsia;

class TMyPicture {
public:
    enum class Kind { None, Bitmap, Picture, Metafile };

    // Loads the file; false (and an empty picture) when it cannot be read.
    bool LoadFromFile(const std::string& path);
    // A white bitmap of that size.
    void MakeBitmap(int width, int height, TColor colour = clWhite);

    int GetWidth() const { return fixedWidth_ >= 0 ? fixedWidth_ : graphic_.Width; }
    int GetHeight() const { return fixedHeight_ >= 0 ? fixedHeight_ : graphic_.Height; }
    void SetWidth(int width) { fixedWidth_ = width; }
    void SetHeight(int height) { fixedHeight_ = height; }
    bool IsBitmap() const { return kind_ == Kind::Bitmap; }
    // Made by LoadFramePicture in place of a picture that could not be used.
    bool IsFallback() const { return fallback_; }
    void SetFallback() { fallback_ = true; }
    Kind GraphicKind() const { return kind_; }
    bool Empty() const { return graphic_.Width <= 0 || graphic_.Height <= 0; }
    // The colour at (width / 2, height / 2) of the graphic; computed once.
    TColor GetCenterColor();
    // A new bitmap of exactly that size with the graphic stretched into it.
    void Resize(int width, int height);

    // The graphic's pixel (0xAARRGGBB) and its colour as settings keep it ($BBGGRR).
    std::uint32_t Pixel(int x, int y) const;
    TColor PixelColor(int x, int y) const;
    // The played drawing of a metafile picture (null for the others); its
    // graphic then has the picture's size and no pixels.
    const DisplayList* Metafile() const { return metafile_.get(); }
    const TPicture& Graphic() const { return graphic_; }
    TPicture& Graphic() { return graphic_; }

private:
    TPicture graphic_;
    std::shared_ptr<const DisplayList> metafile_;
    Kind kind_ = Kind::None;
    int fixedHeight_ = -1;
    int fixedWidth_ = -1;
    TColor centreColour_ = 0x1FFFFFFF;
    bool fallback_ = false;
};

// Fills the 4-connected area of exactly the colour at (x, y) with the colour
// given; returns the number of pixels changed.
long long FloodFillPicture(TPicture& picture, int x, int y, TColor colour);

// Which frame a picture is for: only the male one's failure sets the margins.
enum class FrameSex { Male, Female };

// The frame picture of the file (path as the style gives it; found without
// regard to case and separator), never null; see above.
std::unique_ptr<TMyPicture> LoadFramePicture(ChartState& chart, const std::string& path, FrameSex sex);
