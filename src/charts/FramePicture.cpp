/*
 * Loads and prepares the pictures that frames are drawn with. TMyPicture holds either a played
 * metafile, kept as a display list with its size at 96 dpi, or pixels in rows, each packed as
 * opaque alpha over red, green and blue. For a metafile every pixel read gives the drawing's
 * centre colour. LoadFramePicture loads a file and falls back to a plain 400 x 200 bitmap when the
 * picture is missing or leaves no text area inside the frame margins. For bitmaps it then floods
 * the background reached from the corners with FrameTransparentColor through FloodFillPicture.
 */
#include "charts/FramePicture.h"

#include <utility>
#include <vector>

#include "platform/FileOps.h"
#include "platform/MetafilePlayback.h"
#include "platform/PictureReaders.h"

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// Packs a colour as 0xAARRGGBB with full alpha; ToColor reads the three colour bytes back and
// drops the alpha.
std::uint32_t ToPixel(TColor c) {
    return kOpaque | (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           static_cast<std::uint32_t>(GetBValue(c));
}

TColor ToColor(std::uint32_t pixel) {
    return RGBColor(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                    static_cast<int>(pixel & 0xFF));
}

// Row-major offset, computed in size_t so that width times height cannot overflow int. x and y
// must lie inside the picture, as nothing here checks them.
std::size_t Index(const TPicture& p, int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(p.Width) + static_cast<std::size_t>(x);
}

} // namespace

bool TMyPicture::LoadFromFile(const std::string& path) {
    // Cleared first, so a failed load leaves an empty picture of kind None.
    graphic_ = TPicture();
    metafile_.reset();
    kind_ = Kind::None;
    // Falls back to a case-insensitive search when the path as given does not exist.
    std::string found = FileExists(path) ? path : FindFileNoCase(path);
    if (found.empty()) return false;
    if (IsMetafileFile(found)) {
        PlayedMetafile played = PlayMetafileFile(found);
        if (!played.ok) return false;
        graphic_.Width = played.width96;
        graphic_.Height = played.height96;
        metafile_ = std::make_shared<const DisplayList>(std::move(played.list));
        kind_ = Kind::Metafile;
        return true;
    }
    DecodedPicture decoded = DecodePictureFile(found);
    if (!decoded.ok()) return false;
    graphic_.Width = decoded.width;
    graphic_.Height = decoded.height;
    graphic_.Pixels = std::move(decoded.pixels);
    // Decoded BMP files count as bitmaps and all other decoded formats as Picture.
    kind_ = decoded.format == PictureFormat::Bmp ? Kind::Bitmap : Kind::Picture;
    return true;
}

void TMyPicture::MakeBitmap(int width, int height, TColor colour) {
    metafile_.reset();
    // Negative sizes become 0, giving a picture without pixels.
    graphic_.Width = width > 0 ? width : 0;
    graphic_.Height = height > 0 ? height : 0;
    graphic_.Pixels.assign(static_cast<std::size_t>(graphic_.Width) * static_cast<std::size_t>(graphic_.Height),
                           ToPixel(colour));
    kind_ = Kind::Bitmap;
}

std::uint32_t TMyPicture::Pixel(int x, int y) const {
    // A metafile has no pixels: every one is the colour its drawing shows at the centre.
    if (metafile_) return ToPixel(MetafileCentreColour(*metafile_));
    return graphic_.Pixels[Index(graphic_, x, y)];
}

TColor TMyPicture::PixelColor(int x, int y) const { return ToColor(Pixel(x, y)); }

TColor TMyPicture::GetCenterColor() {
    // Worked out on the first call and kept in centreColour_. An empty picture gives black, and a
    // 400 x 200 one gives the pixel at (200, 100).
    if (centreColour_ == 0x1FFFFFFF)
        centreColour_ = metafile_ ? MetafileCentreColour(*metafile_)
                        : Empty()  ? clBlack
                                   : PixelColor(graphic_.Width / 2, graphic_.Height / 2);
    return centreColour_;
}

void TMyPicture::Resize(int width, int height) {
    TPicture resized;
    resized.Width = width > 0 ? width : 0;
    resized.Height = height > 0 ? height : 0;
    resized.Pixels.assign(static_cast<std::size_t>(resized.Width) * static_cast<std::size_t>(resized.Height),
                          ToPixel(clWhite));
    if (metafile_) {
        // Without a painter here the bitmap takes the drawing's centre colour.
        resized.Pixels.assign(resized.Pixels.size(), ToPixel(MetafileCentreColour(*metafile_)));
    } else if (!Empty()) {
        std::vector<std::uint32_t>& out = resized.Pixels.Write();
        // Nearest-neighbour scaling: each target pixel copies the source pixel at x*W/newW,
        // y*H/newH, taken in long long. E.g. halving a 400-wide picture reads source column 6 for
        // target column 3.
        for (int y = 0; y < resized.Height; ++y) {
            const int sy = static_cast<int>(static_cast<long long>(y) * graphic_.Height / resized.Height);
            for (int x = 0; x < resized.Width; ++x) {
                const int sx = static_cast<int>(static_cast<long long>(x) * graphic_.Width / resized.Width);
                out[Index(resized, x, y)] = graphic_.Pixels[Index(graphic_, sx, sy)];
            }
        }
    }
    // Whatever the source was, the result is a plain bitmap and the metafile is dropped.
    graphic_ = std::move(resized);
    metafile_.reset();
    kind_ = Kind::Bitmap;
}

long long FloodFillPicture(TPicture& picture, int x, int y, TColor colour) {
    if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) return 0;
    // Only red, green and blue are compared and written; each pixel keeps its own alpha.
    const std::uint32_t fill = ToPixel(colour) & 0xFFFFFFu;
    const std::uint32_t target = std::as_const(picture.Pixels)[Index(picture, x, y)] & 0xFFFFFFu;
    // Returning here also keeps the loop from running forever, since filled pixels would still
    // match the target.
    if (target == fill) return 0;
    std::vector<std::uint32_t>& pixels = picture.Pixels.Write();
    auto matches = [&](int px, int py) { return (pixels[Index(picture, px, py)] & 0xFFFFFFu) == target; };
    // The count of pixels changed, which is returned.
    long long changed = 0;
    // Scan lines: each seed fills its run and pushes the runs above and below.
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // A seed may lie in a run filled since it was pushed, so it is tested again.
        if (!matches(sx, sy)) continue;
        int left = sx;
        while (left > 0 && matches(left - 1, sy)) --left;
        int right = sx;
        while (right + 1 < picture.Width && matches(right + 1, sy)) ++right;
        for (int i = left; i <= right; ++i) {
            std::uint32_t& p = pixels[Index(picture, i, sy)];
            p = (p & 0xFF000000u) | fill;
        }
        changed += right - left + 1;
        // One seed is pushed per run of matching pixels within left..right in the row above and in
        // the row below, so the fill spreads only through pixels sharing an edge.
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= picture.Height) continue;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool m = matches(i, ny);
                if (m && !inRun) seeds.emplace_back(i, ny);
                inRun = m;
            }
        }
    }
    return changed;
}

std::unique_ptr<TMyPicture> LoadFramePicture(ChartState& chart, const std::string& path, FrameSex sex) {
    auto picture = std::make_unique<TMyPicture>();
    const bool loaded = !path.empty() && picture->LoadFromFile(path);
    // A picture without pixels, or one whose margins leave no text area, is no frame.
    const bool usable = loaded && !picture->Empty() &&
                        picture->GetWidth() - chart.FrameMarginLeft - chart.FrameMarginRight > 0 &&
                        picture->GetHeight() - chart.FrameStyleMarginTop - chart.FrameStyleMarginBottom > 0;
    if (!usable) {
        picture = std::make_unique<TMyPicture>();
        picture->MakeBitmap(400, 200);
        picture->SetWidth(400);
        picture->SetHeight(200);
        picture->SetFallback();
        // Only the male fallback sets the margins, since the male frame picture's size gives the
        // chart's geometry.
        if (sex == FrameSex::Male) chart.SetAllMargins(5);
    }
    if (picture->IsBitmap()) {
        TPicture& g = picture->Graphic();
        // Alpha is forced full on every pixel before any colours are compared.
        for (std::uint32_t& p : g.Pixels.Write()) p |= kOpaque; // 24 bits per pixel
        const int w = g.Width;
        const int h = g.Height;
        // The centre is read before any fill, so filling one corner cannot change what the other
        // corners are compared with.
        const TColor centre = picture->PixelColor(w / 2, h / 2);
        const int corners[4][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
        for (const auto& c : corners) {
            const TColor at = picture->PixelColor(c[0], c[1]);
            // A corner matching the centre colour or white starts a fill. A corner already reached
            // by an earlier fill then holds FrameTransparentColor, and filling it again changes
            // nothing.
            if (at == centre || at == clWhite) FloodFillPicture(g, c[0], c[1], FrameTransparentColor);
        }
    }
    return picture;
}
