/*
 * Plays enhanced and placeable Windows metafiles into a DisplayList. PlayMetafile detects the
 * format from the header, then PlayEmf or PlayWmf walks the records, checking each record's size
 * against the file. They drive a Player that holds the current drawing state, a stack of saved
 * states and the object table, maps logical coordinates to list pixels and emits shapes, text and
 * bitmaps. Bitmaps are decoded by DecodeDib, which draws on one pixel budget per play, and are cut
 * to their source rectangle by Crop. DrawListInto later copies a played list scaled into another
 * list, storing each picture reduced to the largest size it is drawn at.
 */
#include "platform/MetafilePlayback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/CodePage.h"
#include "platform/DibRuns.h"
#include "platform/FileOps.h"

namespace {

// CreateAt and CreateNext ignore any slot at or beyond this count, so a file cannot grow the
// object table past 4096 entries.
constexpr std::size_t MaxObjects = 4096;
// Save stops recording beyond this depth, so a deeper Restore finds fewer states and is ignored.
constexpr std::size_t MaxSavedStates = 64;
// Polygon records whose point count exceeds this are skipped before any point is read.
constexpr std::size_t MaxRecordPoints = 1'000'000; // of one record

// Little-endian reads that give 0 past the end; callers check sizes first.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> b) : b_(b) {}
    std::size_t Size() const { return b_.size(); }
    // Testing at <= size first and then n against size - at means at + n is never formed, so
    // offsets near the top of size_t read from a file cannot wrap around and pass.
    bool Has(std::size_t at, std::size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    std::uint32_t U8(std::size_t at) const { return Has(at, 1) ? b_[at] : 0; }
    std::uint32_t U16(std::size_t at) const { return Has(at, 2) ? (b_[at] | (std::uint32_t(b_[at + 1]) << 8)) : 0; }
    // Has(at, 4) is checked as a whole first, so a value that straddles the end reads as 0 rather
    // than as a half-filled value.
    std::uint32_t U32(std::size_t at) const { return Has(at, 4) ? U16(at) | (U16(at + 2) << 16) : 0; }
    // The int16 cast sign-extends, so 0xFFFF reads as -1. WMF coordinates depend on this.
    int I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    int I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    float F32(std::size_t at) const {
        const std::uint32_t v = U32(at);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    // An out-of-range part yields an empty span. DecodeDib then sees a header size of 0 and
    // rejects the bitmap.
    std::span<const std::uint8_t> Sub(std::size_t at, std::size_t n) const {
        return Has(at, n) ? b_.subspan(at, n) : std::span<const std::uint8_t>();
    }

private:
    std::span<const std::uint8_t> b_;
};

// Every coordinate a file can give lands in int; a value that is no number lands at 0.
int ClampInt(double v) { return std::isnan(v) ? 0 : static_cast<int>(std::clamp(std::round(v), -1e9, 1e9)); }

// Text heights in device pixels: a million is more than any page holds and keeps
// the point size, which is the height times 72 over the resolution, an int.
constexpr int MaxTextHeight = 1'000'000;

// ------------------------------------------------------------- bitmaps

std::uint32_t Opaque(std::uint32_t b, std::uint32_t g, std::uint32_t r) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// A device-independent bitmap of info (header and colour table) and bits;
// nullopt for what is not one or passes the pixel budget.
std::optional<TPicture> DecodeDib(std::span<const std::uint8_t> infoBytes, std::span<const std::uint8_t> bitBytes,
                                  std::size_t& pixelBudget) {
    const Bytes info(infoBytes), bits(bitBytes);
    // The header size picks the layout. A 12-byte header has a 16-bit width, a signed 16-bit
    // height and 3-byte palette entries. A header of 40 bytes or more has 32-bit fields, and its
    // 4-byte palette entries start right after the header.
    const std::uint32_t headerSize = info.U32(0);
    long long width = 0, height = 0;
    std::uint32_t bitCount = 0, compression = 0, colours = 0;
    std::size_t paletteAt = 0, paletteEntry = 4;
    if (headerSize == 12 && info.Has(0, 12)) {
        width = info.U16(4);
        height = info.I16(6);
        bitCount = info.U16(10);
        paletteAt = 12;
        paletteEntry = 3;
    } else if (headerSize >= 40 && info.Has(0, 40)) {
        width = info.I32(4);
        height = info.I32(8);
        bitCount = info.U16(14);
        compression = info.U32(16);
        colours = info.U32(32);
        paletteAt = headerSize;
    } else {
        return std::nullopt;
    }
    // A negative height marks top-down rows. Because the height is a long long, llabs also turns
    // -2147483648 positive, and the 65535 limit below then rejects it.
    const bool topDown = height < 0;
    height = std::llabs(height);
    // Sides of at most 65535 keep the pixel count and every rowOf * width product well inside 64
    // bits.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The budget is shared by all bitmaps of one play. A bitmap larger than what remains is
    // dropped, and each accepted bitmap is subtracted at the point its pixels are allocated.
    if (pixels > pixelBudget) return std::nullopt;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return std::nullopt;
    // The bits present must hold the size declared before it is allocated: every
    // row of plain bits, and for run-length codes no more pixels per byte than
    // the BMP reader takes.
    const bool runLength = (compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4);
    // Each row is padded to whole 32-bit words. For example, a 3-pixel row at 24 bits is (72 + 31)
    // / 32 * 4 = 12 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    if (runLength) {
        // A run-length code can cover at most MaxRunPixelsPerByte pixels per byte. Fewer bytes
        // than pixels / MaxRunPixelsPerByte therefore cannot fill the picture, and it is rejected
        // before the pixels are allocated.
        if (pixels / MaxRunPixelsPerByte > bits.Size()) return std::nullopt;
    } else {
        // Compression 3 passes as plain bits. Only 16-bit pixels consult its colour masks, and
        // 32-bit pixels are read as blue, green and red bytes whatever the masks say.
        if (compression != 0 && compression != 3) return std::nullopt;
        if (stride * static_cast<std::size_t>(height) > bits.Size()) return std::nullopt;
    }
    std::vector<std::uint32_t> palette;
    if (bitCount <= 8) {
        // A nonzero colour count from the header is capped at 256, and zero means the full
        // 2^bitCount entries. Entries are read only while they lie inside the info bytes, so a
        // short table gives fewer colours.
        const std::size_t wanted = colours ? std::min<std::size_t>(colours, 256) : (std::size_t(1) << bitCount);
        for (std::size_t i = 0; i < wanted && info.Has(paletteAt + i * paletteEntry, 3); ++i) {
            const std::size_t p = paletteAt + i * paletteEntry;
            palette.push_back(Opaque(info.U8(p), info.U8(p + 1), info.U8(p + 2)));
        }
        // At least one entry is kept so that colourOf always has a last entry to fall back on.
        if (palette.empty()) palette.push_back(Opaque(0, 0, 0));
    }
    // Indices beyond the table take its last colour instead of reading past it.
    auto colourOf = [&](std::uint32_t index) { return palette[std::min<std::size_t>(index, palette.size() - 1)]; };

    TPicture picture;
    picture.Width = static_cast<int>(width);
    picture.Height = static_cast<int>(height);
    // The picture starts filled with colour 0 (or opaque black above 8 bits). Pixels that
    // run-length codes skip, and rows cut short, keep that colour.
    picture.Pixels.assign(pixels, bitCount <= 8 ? colourOf(0) : Opaque(0, 0, 0));
    std::vector<std::uint32_t>& out = picture.Pixels.Write();
    pixelBudget -= pixels;
    // Row y of the file (bottom-up unless topDown) is picture row:
    auto rowOf = [&](long long fileRow) { return topDown ? fileRow : height - 1 - fileRow; };
    auto put = [&](long long x, long long fileRow, std::uint32_t p) {
        // Run-length codes can move the position past the edges, so put drops any coordinate
        // outside the picture instead of writing out of range.
        if (x < 0 || x >= width || fileRow < 0 || fileRow >= height) return;
        out[static_cast<std::size_t>(rowOf(fileRow) * width + x)] = p;
    };

    if (runLength) {
        // The whole bits span goes to the run expander. The flag selects 4-bit runs for
        // compression 2; otherwise runs are 8-bit.
        ExpandDibRuns(bitBytes, compression == 2, height,
                      [&](long long x, long long row, std::uint32_t index) { put(x, row, colourOf(index)); });
        return picture;
    }
    bool green6 = false;
    // The first colour mask sits at offset 40, so offset 44 holds the green mask of a 40-byte
    // header. A green mask of 0x07E0 means six green bits (5-6-5); any other value is read as
    // 5-5-5.
    if (compression == 3 && bitCount == 16) green6 = info.U32(44) == 0x07E0;
    for (long long y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * stride;
        if (!bits.Has(row, stride)) break;
        for (long long x = 0; x < width; ++x) {
            std::uint32_t p = 0;
            const std::size_t xs = static_cast<std::size_t>(x);
            switch (bitCount) {
            // The most significant bit comes first. For example, x = 10 reads byte 1 shifted right
            // by 7 - 2 = 5.
            case 1: p = colourOf((bits.U8(row + xs / 8) >> (7 - xs % 8)) & 1); break;
            // An even x takes the high nibble and an odd x the low one.
            case 4: p = colourOf((bits.U8(row + xs / 2) >> (xs % 2 ? 0 : 4)) & 0xF); break;
            case 8: p = colourOf(bits.U8(row + xs)); break;
            case 16: {
                const std::uint32_t v = bits.U16(row + 2 * xs);
                if (green6)
                    p = Opaque((v & 0x1F) * 255 / 31, ((v >> 5) & 0x3F) * 255 / 63, ((v >> 11) & 0x1F) * 255 / 31);
                else
                    p = Opaque((v & 0x1F) * 255 / 31, ((v >> 5) & 0x1F) * 255 / 31, ((v >> 10) & 0x1F) * 255 / 31);
                break;
            }
            // Bytes are stored blue, green, red, which is the argument order Opaque takes.
            case 24: p = Opaque(bits.U8(row + 3 * xs), bits.U8(row + 3 * xs + 1), bits.U8(row + 3 * xs + 2)); break;
            // For 32 bits the fourth byte is ignored and every pixel is made opaque.
            default: p = Opaque(bits.U8(row + 4 * xs), bits.U8(row + 4 * xs + 1), bits.U8(row + 4 * xs + 2)); break;
            }
            put(x, y, p);
        }
    }
    return picture;
}

// The part of the picture a blit takes; the whole when the part is the whole or out of it.
TPicture Crop(TPicture picture, int x, int y, int w, int h) {
    // A crop that covers the whole picture returns it unchanged, without copying rows.
    if (x == 0 && y == 0 && w == picture.Width && h == picture.Height) return picture;
    // A source rectangle that does not fit inside the picture, including one with no width or
    // height, draws the whole picture rather than being clipped. Comparing x against Width - w
    // avoids forming x + w.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > picture.Width - w || y > picture.Height - h) return picture;
    TPicture part;
    part.Width = w;
    part.Height = h;
    std::vector<std::uint32_t>& out = part.Pixels.Write();
    out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = y; row < y + h; ++row) {
        // Picture rows are stored top-down by DecodeDib, so source row y is simply row y of the
        // pixel vector.
        const auto begin = picture.Pixels.begin() + static_cast<std::ptrdiff_t>(row) * picture.Width + x;
        out.insert(out.end(), begin, begin + w);
    }
    return part;
}

// ------------------------------------------------------------- the player

constexpr std::uint32_t RopSrcCopy = 0x00CC0020, RopSrcAnd = 0x008800C6, RopSrcPaint = 0x00EE0086;
constexpr std::uint32_t RopPatCopy = 0x00F00021, RopBlackness = 0x00000042, RopWhiteness = 0x00FF0062;

// One entry of the object table. Pen width and font height stay in logical units and are mapped
// only when drawing, because the window mapping can change between creating and using an object.
struct Object {
    enum Kind { Free, Pen, Brush, Font, Other } kind = Free;
    TPen pen;
    TBrush brush;
    TFont font;
    int fontHeight = 0; // logical units
    int penWidth = 0;   // logical units
    int charset = 0;
};

// The drawing state that Save copies and Restore puts back, including the window and viewport
// mapping and the current point.
struct State {
    TPen pen;
    TBrush brush;
    TFont font;
    int fontHeight = 0;
    int penWidth = 0;
    int charset = 0;
    TColor textColour = clBlack;
    std::uint32_t textAlign = 0;
    // The map mode only matters in DevX and DevY: modes 7 and 8 of an EMF scale by the viewport
    // over window extents, and every other mode keeps logical units as pixels.
    std::uint32_t mapMode = 1;
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    // The current point is kept in logical units, so a later change of mapping moves where the
    // next line starts.
    TPoint current; // logical
};

// Narrow text in font records is decoded through the code page its font's charset names here. Any
// charset not listed, including 0, reads as 1252.
int CodePageOfCharset(int charset) {
    switch (charset) {
    case 238: return 1250;
    case 204: return 1251;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 163: return 1258;
    case 222: return 874;
    case 128: return 932;
    default: return 1252;
    }
}

// One play of one file. Records change state_ or the object table, and drawing calls map through
// the current state into list.
class Player {
public:
    // A list coordinate is (device coordinate - origin) * scale. EMF passes the frame's top-left
    // as the origin so that the picture starts at 0, and WMF passes 0. The Arial default matches
    // FontObject's default for a nameless font.
    Player(bool wmf, double originX, double originY, double scaleX, double scaleY)
        : wmf_(wmf), originX_(originX), originY_(originY), scaleX_(scaleX), scaleY_(scaleY) {
        state_.font.Name = "Arial";
    }

    // The caller replaces this with a DisplayList of the picture's size and resolution before the
    // first record is played.
    DisplayList list;
    // The pixel allowance for all bitmaps of this play together. DecodeDib lowers it as it accepts
    // each bitmap.
    std::size_t pixelBudget = MaxMetafilePixels;

    // Logical coordinates to the list's.
    double DevX(double x) const {
        // For an EMF, x is taken relative to the window origin, scaled only in map modes 7 and 8,
        // and moved by the viewport origin. For a WMF, the file's window extent is scaled onto the
        // placeable box. For example, a box 1000 wide with a window extent of 2000 sends x =
        // winOrgX + 2000 to 1000.
        const State& s = state_;
        double d = x - s.winOrgX;
        if (!wmf_ && (s.mapMode == 7 || s.mapMode == 8) && s.winExtX != 0) d = d * s.vpExtX / s.winExtX;
        if (wmf_ && s.winExtX != 0) d = d * wmfExtX_ / s.winExtX;
        return (d + (wmf_ ? 0 : s.vpOrgX) - originX_) * scaleX_;
    }
    double DevY(double y) const {
        const State& s = state_;
        double d = y - s.winOrgY;
        if (!wmf_ && (s.mapMode == 7 || s.mapMode == 8) && s.winExtY != 0) d = d * s.vpExtY / s.winExtY;
        if (wmf_ && s.winExtY != 0) d = d * wmfExtY_ / s.winExtY;
        return (d + (wmf_ ? 0 : s.vpOrgY) - originY_) * scaleY_;
    }
    // The mapped values are clamped into int, so a mapping that overflows still gives a
    // coordinate.
    int X(double x) const { return ClampInt(DevX(x)); }
    int Y(double y) const { return ClampInt(DevY(y)); }
    TPoint P(double x, double y) const { return {X(x), Y(y)}; }
    // A logical length across.
    double LengthX(double v) const { return std::abs(DevX(v) - DevX(0)); }
    double LengthY(double v) const { return std::abs(DevY(v) - DevY(0)); }

    // The window a placeable WMF maps onto its box (until the file sets its own).
    void SetWmfBox(double extX, double extY) {
        wmfExtX_ = extX;
        wmfExtY_ = extY;
        state_.winExtX = extX;
        state_.winExtY = extY;
    }

    State& S() { return state_; }
    // Beyond MaxSavedStates a save is dropped without notice, and the current state is kept.
    void Save() {
        if (saved_.size() < MaxSavedStates) saved_.push_back(state_);
    }
    // With three states saved, -1 restores saved_[2] and leaves two states, while 2 restores
    // saved_[1] and leaves one. Zero, or any depth beyond what is saved, changes nothing.
    void Restore(int relative) {
        // Negative: that many back; positive: that saved instance.
        std::size_t keep = 0;
        if (relative < 0) {
            const std::size_t back = static_cast<std::size_t>(-static_cast<long long>(relative));
            if (back > saved_.size()) return;
            keep = saved_.size() - back;
        } else {
            if (relative < 1 || static_cast<std::size_t>(relative) > saved_.size()) return;
            keep = static_cast<std::size_t>(relative) - 1;
        }
        state_ = saved_[keep];
        saved_.resize(keep);
    }

    // Objects: EMF by handle, WMF in the lowest free slot.
    void CreateAt(std::size_t handle, Object object) {
        if (handle == 0 || handle >= MaxObjects) return;
        if (objects_.size() <= handle) objects_.resize(handle + 1);
        objects_[handle] = std::move(object);
    }
    // Slots are numbered from 0 and reused. With slots 0 and 1 taken and 1 deleted, the next
    // object goes to 1, which matches how WMF records count their objects.
    void CreateNext(Object object) {
        std::size_t slot = 0;
        while (slot < objects_.size() && objects_[slot].kind != Object::Free) ++slot;
        if (slot >= MaxObjects) return;
        if (slot == objects_.size()) objects_.emplace_back();
        objects_[slot] = std::move(object);
    }
    // Deleting resets the slot to Free, but a state that already selected the object keeps its
    // copy.
    void Delete(std::size_t handle) {
        if (handle < objects_.size()) objects_[handle] = Object{};
    }
    // In an EMF, a handle with the top bit set is a stock object index. In a WMF, every handle is
    // a table slot. Free and Other slots select nothing.
    void Select(std::size_t handle) {
        if (!wmf_ && (handle & 0x80000000u)) {
            SelectStock(handle & 0x7FFFFFFFu);
            return;
        }
        if (handle >= objects_.size()) return;
        const Object& o = objects_[handle];
        switch (o.kind) {
        case Object::Pen:
            state_.pen = o.pen;
            state_.penWidth = o.penWidth;
            break;
        case Object::Brush: state_.brush = o.brush; break;
        case Object::Font:
            state_.font = o.font;
            state_.fontHeight = o.fontHeight;
            state_.charset = o.charset;
            break;
        default: break;
        }
    }

    // A zero or tiny logical width still draws a 1-pixel pen.
    TPen Pen() const {
        TPen pen = state_.pen;
        pen.Width = std::max(1, ClampInt(LengthX(state_.penWidth)));
        return pen;
    }

    void Shape(DrawKind kind, double l, double t, double r, double b) {
        list.AddShape(kind, Pen(), state_.brush, X(l), Y(t), X(r), Y(b));
    }
    void Pie(double l, double t, double r, double b, double x3, double y3, double x4, double y4) {
        list.AddPie(Pen(), state_.brush, X(l), Y(t), X(r), Y(b), X(x3), Y(y3), X(x4), Y(y4));
    }
    // The corner radii are half the given corner sizes, capped at half of each side. If either
    // radius is 0, a plain rectangle is drawn.
    void RoundRect(double l, double t, double r, double b, double cw, double ch) {
        if (l > r) std::swap(l, r);
        if (t > b) std::swap(t, b);
        const double rx = std::min(std::abs(cw) / 2, (r - l) / 2), ry = std::min(std::abs(ch) / 2, (b - t) / 2);
        if (rx <= 0 || ry <= 0) {
            Shape(DrawKind::Rectangle, l, t, r, b);
            return;
        }
        std::vector<TPoint> points;
        // The corner centres go from top right counter-clockwise. Each corner sweeps its own
        // quarter from corner * 90 degrees in 8 steps, giving 36 points in all. The sine is
        // subtracted because y grows downward.
        const double centres[4][2] = {{r - rx, t + ry}, {l + rx, t + ry}, {l + rx, b - ry}, {r - rx, b - ry}};
        constexpr int Steps = 8;
        for (int corner = 0; corner < 4; ++corner)
            for (int i = 0; i <= Steps; ++i) {
                const double a = (corner * 90.0 + i * 90.0 / Steps) * 3.14159265358979 / 180;
                points.push_back(P(centres[corner][0] + rx * std::cos(a), centres[corner][1] - ry * std::sin(a)));
            }
        list.AddPoints(DrawKind::Polygon, Pen(), state_.brush, std::move(points));
    }
    // A line or polygon of fewer than two points is dropped.
    void Points(DrawKind kind, std::vector<TPoint> points) {
        if (points.size() < 2) return;
        list.AddPoints(kind, Pen(), state_.brush, std::move(points));
    }
    void LineTo(double x, double y) {
        list.AddShape(DrawKind::Line, Pen(), state_.brush, X(state_.current.x), Y(state_.current.y), X(x), Y(y));
        // The new current point is stored in logical units, clamped into int.
        state_.current = {ClampInt(x), ClampInt(y)};
    }

    // A text at the logical reference point; width is the sum of its advances (0: unknown).
    void Text(double x, double y, const WideString& text, double width) {
        if (text.empty()) return;
        TFont font = state_.font;
        font.Color = state_.textColour;
        // The height set below is in device pixels, so the list's vertical resolution is what
        // turns it into a point size.
        font.PixelsPerInch = std::max(1, list.DpiY());
        // A height of -2^31 has no int magnitude: taken as a double.
        const double logical = state_.fontHeight ? std::abs(static_cast<double>(state_.fontHeight)) : 12;
        // A zero font height stands for 12 logical units. The height is mapped like a vertical
        // length and kept between 1 and MaxTextHeight pixels.
        const int height = std::clamp(ClampInt(LengthY(logical)), 1, MaxTextHeight);
        font.SetHeight(-height);
        double dx = DevX(x), dy = DevY(y);
        const std::uint32_t align = state_.textAlign;
        // The advance total is mapped like a horizontal length. With width 0 the centre and right
        // alignments leave x as it is.
        const double w = std::abs(DevX(width) - DevX(0));
        if ((align & 6) == 6) dx -= w / 2;      // TA_CENTER
        else if ((align & 6) == 2) dx -= w;     // TA_RIGHT
        // The ascent is taken as 0.8 of the height, so for a 20-pixel font the baseline case moves
        // the top 16 pixels up.
        if ((align & 24) == 24) dy -= height * 0.8; // TA_BASELINE
        else if ((align & 24) == 8) dy -= height;   // TA_BOTTOM
        list.AddText(ClampInt(dx), ClampInt(dy), font, text);
    }

    // A blit of a picture (or none: a fill with the brush, black or white).
    void Blit(double x, double y, double w, double h, std::uint32_t rop, std::optional<TPicture> picture) {
        // The destination corners are mapped and ordered, so a negative width or height still
        // draws forward.
        int l = X(x), t = Y(y), r = X(x + w), b = Y(y + h);
        if (l > r) std::swap(l, r);
        if (t > b) std::swap(t, b);
        // Without a picture, only a pattern copy (fill with the brush), black or white fills, and
        // any other raster operation draws nothing. Any pending mask is dropped in every case.
        if (!picture) {
            mask_.reset();
            TBrush fill = state_.brush;
            if (rop == RopBlackness) fill = {clBlack, TBrushStyle::Solid};
            else if (rop == RopWhiteness) fill = {clWhite, TBrushStyle::Solid};
            else if (rop != RopPatCopy) return;
            if (fill.Style == TBrushStyle::Clear) return;
            list.AddShape(DrawKind::Rectangle, TPen{fill.Color, 1, TPenStyle::Clear}, fill, l, t, r, b);
            return;
        }
        // An AND blit is not drawn. It waits as a mask for a following paint blit at the same
        // rectangle.
        if (rop == RopSrcAnd) {
            mask_ = PendingMask{l, t, r, b, std::move(*picture)};
            return;
        }
        TPicture drawn = std::move(*picture);
        // A paint blit clears the alpha of pixels that should show the page through. When paired
        // with the mask, those are the pixels whose mask sample is light, with a channel sum of at
        // least 384. When alone, they are the black pixels.
        if (rop == RopSrcPaint) {
            const bool paired = mask_ && mask_->l == l && mask_->t == t && mask_->r == r && mask_->b == b;
            std::vector<std::uint32_t>& pixels = drawn.Pixels.Write();
            for (int py = 0; py < drawn.Height; ++py)
                for (int px = 0; px < drawn.Width; ++px) {
                    std::uint32_t& p = pixels[static_cast<std::size_t>(py) * std::size_t(drawn.Width) + std::size_t(px)];
                    bool clear = false;
                    if (paired) {
                        // Sides up to 65,535 each: the products need 64 bits.
                        const TPicture& m = mask_->picture;
                        // The mask is sampled by nearest pixel. For a drawn picture 100 high and a
                        // mask 50 high, row 99 reads mask row 49.
                        const std::size_t my = std::size_t(py) * std::size_t(m.Height) / std::size_t(drawn.Height);
                        const std::size_t mx = std::size_t(px) * std::size_t(m.Width) / std::size_t(drawn.Width);
                        const std::uint32_t mp = m.Pixels[my * std::size_t(m.Width) + mx];
                        clear = ((mp >> 16) & 0xFF) + ((mp >> 8) & 0xFF) + (mp & 0xFF) >= 3 * 128;
                    } else {
                        // Painted alone, black leaves the page as it was.
                        clear = (p & 0xFFFFFF) == 0;
                    }
                    if (clear) p &= 0x00FFFFFFu;
                }
        }
        // A mask pairs only with the blit that immediately follows it.
        mask_.reset();
        // Of the blits with a picture, only these raster operations draw it, and all of them draw
        // it as a plain copy. Any other operation draws nothing.
        if (rop != RopSrcPaint && rop != RopSrcCopy && rop != 0x00660046 /* SRCINVERT */ && rop != 0x00C000CA /* MERGECOPY */)
            return;
        list.AddPicture(l, t, r, b, std::move(drawn));
    }

private:
    // Stock indices 0 to 5 are brushes from white through greys to black, with 5 a clear brush.
    // Indices 6 to 8 are pens of logical width 0, which Pen draws 1 pixel wide. Other indices
    // change nothing.
    void SelectStock(std::size_t index) {
        switch (index) {
        case 0: state_.brush = {clWhite, TBrushStyle::Solid}; break;
        case 1: state_.brush = {RGBColor(192, 192, 192), TBrushStyle::Solid}; break;
        case 2: state_.brush = {RGBColor(128, 128, 128), TBrushStyle::Solid}; break;
        case 3: state_.brush = {RGBColor(64, 64, 64), TBrushStyle::Solid}; break;
        case 4: state_.brush = {clBlack, TBrushStyle::Solid}; break;
        case 5: state_.brush = {clWhite, TBrushStyle::Clear}; break;
        case 6: state_.pen = {clWhite, 1, TPenStyle::Solid}, state_.penWidth = 0; break;
        case 7: state_.pen = {clBlack, 1, TPenStyle::Solid}, state_.penWidth = 0; break;
        case 8: state_.pen = {clBlack, 1, TPenStyle::Clear}, state_.penWidth = 0; break;
        default: break;
        }
    }

    // The rectangle of the AND blit, in list pixels, which the next paint blit must match exactly.
    struct PendingMask {
        int l, t, r, b;
        TPicture picture;
    };

    bool wmf_;
    double originX_, originY_, scaleX_, scaleY_;
    double wmfExtX_ = 1, wmfExtY_ = 1;
    State state_;
    std::vector<State> saved_;
    std::vector<Object> objects_;
    std::optional<PendingMask> mask_;
};

// Only the low four style bits count. Styles 2 to 4 all become dots, 5 draws nothing, and anything
// else is solid.
TPenStyle PenStyleOf(std::uint32_t style) {
    switch (style & 0xF) {
    case 1: return TPenStyle::Dash;
    case 2:
    case 3:
    case 4: return TPenStyle::Dot;
    case 5: return TPenStyle::Clear;
    default: return TPenStyle::Solid;
    }
}

// Style 1 is a clear brush, and every other style fills solid. The high byte of the colour is
// dropped.
TBrush BrushOf(std::uint32_t style, std::uint32_t colour) {
    // Hatches and patterns as their colour: a frame's fill, not its texture.
    return {static_cast<TColor>(colour & 0xFFFFFF), style == 1 ? TBrushStyle::Clear : TBrushStyle::Solid};
}

// Escapement in tenths of a degree snaps to the nearest quarter turn. For example, 450 gives 90
// and -900 gives 270, while 3150 (315 degrees) rounds up to 360 and so gives 0.
int AngleOf(int tenths) {
    const int degrees = ((tenths / 10) % 360 + 360) % 360;
    return (degrees + 45) / 90 % 4 * 90;
}

// The LOGFONT fields after height, width, escapement, orientation and weight.
Object FontObject(int height, int escapement, int weight, std::uint32_t italic, std::uint32_t underline,
                  std::uint32_t strike, int charset, std::string name) {
    // A weight of 600 or more counts as bold. A nameless font becomes Arial.
    Object o;
    o.kind = Object::Font;
    o.fontHeight = height;
    o.charset = charset;
    o.font.Name = name.empty() ? "Arial" : std::move(name);
    o.font.Style = static_cast<std::uint8_t>((weight >= 600 ? fsBold : 0) | (italic ? fsItalic : 0) |
                                             (underline ? fsUnderline : 0) | (strike ? fsStrikeOut : 0));
    o.font.Angle = AngleOf(escapement);
    return o;
}

// ------------------------------------------------------------- EMF

PlayedMetafile PlayEmf(const Bytes& b) {
    PlayedMetafile result;
    // Both the type check and the signature check sit inside the first 88 bytes, which every
    // header must have.
    if (!b.Has(0, 88) || b.U32(0) != 1 || b.U32(40) != 0x464D4520) {
        result.error = "not an enhanced metafile";
        return result;
    }
    const std::size_t headerSize = b.U32(4);
    // The declared header size must be at least 88 bytes and lie inside the file.
    if (headerSize < 88 || !b.Has(0, headerSize)) {
        result.error = "damaged header";
        return result;
    }
    // Bounds span the whole int range: their differences are taken as doubles.
    const double boundsL = b.I32(8), boundsT = b.I32(12), boundsR = b.I32(16), boundsB = b.I32(20);
    // The frame is read in hundredths of a millimetre, as the divisions by 100 below show. The
    // bounds are read in device pixels.
    const double frameL = b.I32(24), frameT = b.I32(28), frameR = b.I32(32), frameB = b.I32(36);
    const double devW = b.I32(72), devH = b.I32(76);
    double mmW = b.I32(80), mmH = b.I32(84);
    // When the header has them, the sizes at 100 and 104 are thousandths of a millimetre. They
    // replace the whole millimetres at 80 and 84, giving a finer resolution.
    if (headerSize >= 108 && b.U32(100) > 0 && b.U32(104) > 0) {
        mmW = b.U32(100) / 1000.0;
        mmH = b.U32(104) / 1000.0;
    }
    // Device pixels per millimetre; a header without a device is taken at 96 dpi.
    const double perMmX = devW > 0 && mmW > 0 ? devW / mmW : 96 / 25.4;
    const double perMmY = devH > 0 && mmH > 0 ? devH / mmH : 96 / 25.4;
    double left = 0, top = 0, width = 0, height = 0, frameWmm = 0, frameHmm = 0;
    // The frame is inclusive, so 0 to 2539 spans 2540 hundredths, which is 25.4 mm and 96 pixels
    // at 96 dpi. Without a usable frame the bounds give the size in pixels directly, and the
    // millimetre size is derived back from the resolution.
    if (frameR > frameL && frameB > frameT) {
        left = frameL / 100 * perMmX;
        top = frameT / 100 * perMmY;
        width = (frameR - frameL + 1) / 100 * perMmX;
        height = (frameB - frameT + 1) / 100 * perMmY;
        frameWmm = (frameR - frameL + 1) / 100;
        frameHmm = (frameB - frameT + 1) / 100;
    } else if (boundsR >= boundsL && boundsB >= boundsT) {
        left = boundsL;
        top = boundsT;
        width = boundsR - boundsL + 1;
        height = boundsB - boundsT + 1;
        frameWmm = width / perMmX;
        frameHmm = height / perMmY;
    }
    // A picture less than a pixel, or more than 1e8 pixels, on a side is refused before any list
    // is made.
    if (width < 1 || height < 1 || width > 1e8 || height > 1e8) {
        result.error = "no picture size";
        return result;
    }
    const int dpiX = std::clamp(ClampInt(perMmX * 25.4), 1, 100000), dpiY = std::clamp(ClampInt(perMmY * 25.4), 1, 100000);
    // The frame's top-left becomes the origin, so the picture's drawing starts at list coordinate
    // 0.
    Player player(false, left, top, 1, 1);
    player.list = DisplayList(ClampInt(width), ClampInt(height), dpiX, dpiY);

    std::size_t records = 0;
    bool ended = false;
    // Records are walked until the end record, or until fewer than 8 bytes remain.
    for (std::size_t at = 0; at + 8 <= b.Size() && !ended;) {
        const std::uint32_t type = b.U32(at), size = b.U32(at + 4);
        // A size under 8, not a multiple of 4, or running past the file stops the walk. What was
        // drawn so far is kept.
        if (size < 8 || size % 4 || !b.Has(at, size)) {
            result.error = "damaged record";
            break;
        }
        // MaxMetafileRecords bounds the work one file can cause, however small its records.
        if (++records > MaxMetafileRecords) {
            result.error = "too many records";
            break;
        }
        const std::size_t p = at + 8;           // first parameter
        const std::size_t n = size - 8;         // parameter bytes
        // Each record reads its parameters only after need confirms they lie inside the record. A
        // record that is too short is skipped whole.
        auto need = [&](std::size_t bytes) { return n >= bytes; };
        State& s = player.S();
        switch (type) {
        case 14: ended = true; break; // EOF
        // These four records set the window and viewport extents and origins, x first.
        case 9: if (need(8)) s.winExtX = b.I32(p), s.winExtY = b.I32(p + 4); break;
        case 10: if (need(8)) s.winOrgX = b.I32(p), s.winOrgY = b.I32(p + 4); break;
        case 11: if (need(8)) s.vpExtX = b.I32(p), s.vpExtY = b.I32(p + 4); break;
        case 12: if (need(8)) s.vpOrgX = b.I32(p), s.vpOrgY = b.I32(p + 4); break;
        case 17: if (need(4)) s.mapMode = b.U32(p); break;
        case 22: if (need(4)) s.textAlign = b.U32(p); break;
        case 24: if (need(4)) s.textColour = b.U32(p) & 0xFFFFFF; break;
        // This record moves the current point without drawing.
        case 27: if (need(8)) s.current = {b.I32(p), b.I32(p + 4)}; break;
        case 54: if (need(8)) player.LineTo(b.I32(p), b.I32(p + 4)); break;
        case 33: player.Save(); break;
        case 34: if (need(4)) player.Restore(b.I32(p)); break;
        case 37: if (need(4)) player.Select(b.U32(p)); break;
        case 40: if (need(4)) player.Delete(b.U32(p)); break;
        case 38: // CREATEPEN
            if (need(20)) {
                Object o;
                o.kind = Object::Pen;
                // The colour is at +16 and the style at +4, and the width comes from the 32-bit
                // value at +8.
                o.pen = {static_cast<TColor>(b.U32(p + 16) & 0xFFFFFF), 1, PenStyleOf(b.U32(p + 4))};
                o.penWidth = b.I32(p + 8);
                player.CreateAt(b.U32(p), o);
            }
            break;
        case 95: // EXTCREATEPEN
            if (need(36)) {
                Object o;
                o.kind = Object::Pen;
                o.pen = {static_cast<TColor>(b.U32(p + 32) & 0xFFFFFF), 1, PenStyleOf(b.U32(p + 20))};
                // The width is capped at 2^20 logical units, so the int cast cannot turn a huge
                // unsigned value negative.
                o.penWidth = static_cast<int>(std::min<std::uint32_t>(b.U32(p + 24), 1u << 20));
                player.CreateAt(b.U32(p), o);
            }
            break;
        case 39: // CREATEBRUSHINDIRECT
            if (need(16)) {
                Object o;
                o.kind = Object::Brush;
                o.brush = BrushOf(b.U32(p + 4), b.U32(p + 8));
                player.CreateAt(b.U32(p), o);
            }
            break;
        case 93: // CREATEDIBPATTERNBRUSHPT, CREATEMONOBRUSH: a grey fill
        case 94:
            if (need(4)) {
                Object o;
                o.kind = Object::Brush;
                o.brush = {RGBColor(128, 128, 128), TBrushStyle::Solid};
                player.CreateAt(b.U32(p), o);
            }
            break;
        case 82: // EXTCREATEFONTINDIRECTW
            // The record holds a 4-byte handle and then 92 bytes of font fields. The face name is
            // 32 UTF-16 units starting at +28 and ends at the first NUL.
            if (need(4 + 92)) {
                const std::size_t f = p + 4;
                WideString face;
                for (std::size_t i = 0; i < 32; ++i) {
                    const char16_t c = static_cast<char16_t>(b.U16(f + 28 + 2 * i));
                    if (!c) break;
                    face.push_back(c);
                }
                // The font fields are the height at 0, the escapement at 8 and the weight at 16,
                // followed by the italic, underline, strike-out and charset bytes at 20 to 23.
                player.CreateAt(b.U32(p), FontObject(b.I32(f), b.I32(f + 8), b.I32(f + 16), b.U8(f + 20), b.U8(f + 21),
                                                     b.U8(f + 22), static_cast<int>(b.U8(f + 23)), WideToUtf8(face)));
            }
            break;
        case 42:
        case 43:
            // The rectangle and ellipse records read left, top, right, bottom from the start of
            // the parameters.
            if (need(16))
                player.Shape(type == 42 ? DrawKind::Ellipse : DrawKind::Rectangle, b.I32(p), b.I32(p + 4), b.I32(p + 8),
                             b.I32(p + 12));
            break;
        case 44:
            if (need(24))
                player.RoundRect(b.I32(p), b.I32(p + 4), b.I32(p + 8), b.I32(p + 12), b.I32(p + 16), b.I32(p + 20));
            break;
        case 47:
            if (need(32))
                player.Pie(b.I32(p), b.I32(p + 4), b.I32(p + 8), b.I32(p + 12), b.I32(p + 16), b.I32(p + 20),
                           b.I32(p + 24), b.I32(p + 28));
            break;
        case 3:
        case 4:
        case 6:
        case 86:
        case 87:
        case 89: { // POLYGON, POLYLINE, POLYLINETO and their 16-bit forms
            if (!need(20)) break;
            // Types 86 and up carry 16-bit points of 4 bytes each. The count follows a 16-byte
            // bounds rectangle that is not read.
            const bool small = type >= 86;
            const std::size_t count = b.U32(p + 16), each = small ? 4 : 8;
            // The count is compared by division, so count * each is never formed from a file value
            // that could overflow.
            if (count > MaxRecordPoints || (n - 20) / each < count) break;
            std::vector<TPoint> points;
            // The "to" forms start at the current point and leave it at the last point read.
            const bool fromCurrent = type == 6 || type == 89;
            if (fromCurrent) points.push_back(player.P(s.current.x, s.current.y));
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t q = p + 20 + i * each;
                const int x = small ? b.I16(q) : b.I32(q), y = small ? b.I16(q + 2) : b.I32(q + 4);
                points.push_back(player.P(x, y));
                if (fromCurrent) s.current = {x, y};
            }
            player.Points(type == 3 || type == 86 ? DrawKind::Polygon : DrawKind::Polyline, std::move(points));
            break;
        }
        case 90:
        case 91:
        case 7:
        case 8: { // POLYPOLYLINE, POLYPOLYGON (16 and 32 bits): each part on its own
            if (!need(24)) break;
            const bool small = type >= 90;
            const std::size_t parts = b.U32(p + 16), total = b.U32(p + 20), each = small ? 4 : 8;
            // The record holds one 4-byte count for each part, followed by all the points. Both
            // tables are checked to fit by division before any point is read.
            if (parts > MaxRecordPoints || total > MaxRecordPoints || (n - 24) / 4 < parts || (n - 24 - 4 * parts) / each < total) break;
            std::size_t next = 0;
            for (std::size_t k = 0; k < parts; ++k) {
                const std::size_t count = b.U32(p + 24 + 4 * k);
                // A part claiming more points than remain of the total stops the record. Parts
                // already drawn stay.
                if (count > total - next) break;
                std::vector<TPoint> points;
                for (std::size_t i = next; i < next + count; ++i) {
                    const std::size_t q = p + 24 + 4 * parts + i * each;
                    points.push_back(small ? player.P(b.I16(q), b.I16(q + 2)) : player.P(b.I32(q), b.I32(q + 4)));
                }
                next += count;
                player.Points(type == 91 || type == 8 ? DrawKind::Polygon : DrawKind::Polyline, std::move(points));
            }
            break;
        }
        case 83:
        case 84: { // EXTTEXTOUTA, EXTTEXTOUTW
            if (!need(68)) break;
            // The string and advance offsets are measured from the record's start, not from its
            // parameters.
            const std::size_t count = b.U32(p + 36), offString = b.U32(p + 40), offDx = b.U32(p + 64);
            const bool wide = type == 84;
            // An offset under 8 would point into the record's own type and size, so such text is
            // skipped.
            if (count > 100000 || !b.Has(at + offString, count * (wide ? 2 : 1)) || offString < 8) break;
            WideString text;
            if (wide) {
                for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(b.U16(at + offString + 2 * i)));
            } else {
                const auto raw = b.Sub(at + offString, count);
                // Narrow text takes the code page of the charset of the font selected when it is
                // drawn.
                text = CodePageToWide(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()),
                                      CodePageOfCharset(s.charset));
            }
            double textWidth = 0;
            // The advances are added only when the whole array lies inside the record. Otherwise
            // the width stays 0 (unknown) and the alignment does not shift the text.
            if (offDx >= 8 && offDx <= size && (size - offDx) / 4 >= count)
                for (std::size_t i = 0; i < count; ++i) textWidth += b.I32(at + offDx + 4 * i);
            player.Text(b.I32(p + 28), b.I32(p + 32), text, textWidth);
            break;
        }
        case 76:
        case 77: { // BITBLT, STRETCHBLT
            if (!need(92)) break;
            // The destination rectangle and raster operation come first. The bitmap info and bits
            // follow as offsets and sizes at +76 to +88.
            const double x = b.I32(p + 16), y = b.I32(p + 20), w = b.I32(p + 24), h = b.I32(p + 28);
            const std::uint32_t rop = b.U32(p + 32);
            const std::size_t offBmi = b.U32(p + 76), cbBmi = b.U32(p + 80), offBits = b.U32(p + 84), cbBits = b.U32(p + 88);
            std::optional<TPicture> picture;
            // A size of 0 for the bitmap info means there is no source, and Blit fills by the
            // raster operation.
            if (cbBmi > 0) {
                // When the bitmap parts are out of range or fail to decode, the record is skipped
                // without the fill.
                if (offBmi < 8 || offBits < 8 || !b.Has(at + offBmi, cbBmi) || !b.Has(at + offBits, cbBits) ||
                    offBmi + cbBmi > size || offBits + cbBits > size)
                    break;
                picture = DecodeDib(b.Sub(at + offBmi, cbBmi), b.Sub(at + offBits, cbBits), player.pixelBudget);
                if (!picture) break;
                // A stretch blit takes its source size from +92 and +96 when the record holds
                // them. Otherwise the destination size doubles as the source size.
                const int sw = type == 77 && need(100) ? b.I32(p + 92) : static_cast<int>(w);
                const int sh = type == 77 && need(100) ? b.I32(p + 96) : static_cast<int>(h);
                *picture = Crop(std::move(*picture), b.I32(p + 36), b.I32(p + 40), sw, sh);
            }
            player.Blit(x, y, w, h, rop, std::move(picture));
            break;
        }
        case 81: { // STRETCHDIBITS
            if (!need(72)) break;
            const std::size_t offBmi = b.U32(p + 40), cbBmi = b.U32(p + 44), offBits = b.U32(p + 48), cbBits = b.U32(p + 52);
            // Sub gives empty spans for parts outside the file, and DecodeDib rejects them.
            if (offBmi < 8 || offBits < 8 || offBmi + cbBmi > size || offBits + cbBits > size) break;
            std::optional<TPicture> picture =
                DecodeDib(b.Sub(at + offBmi, cbBmi), b.Sub(at + offBits, cbBits), player.pixelBudget);
            if (!picture) break;
            *picture = Crop(std::move(*picture), b.I32(p + 24), b.I32(p + 28), b.I32(p + 32), b.I32(p + 36));
            player.Blit(b.I32(p + 16), b.I32(p + 20), b.I32(p + 64), b.I32(p + 68), b.U32(p + 60), std::move(picture));
            break;
        }
        default: break;
        }
        at += size;
    }
    // A play fails only when it hit an error and drew nothing. A partly damaged file that drew
    // something counts as played, and its error is dropped.
    if (player.list.Empty() && !result.error.empty()) return result;
    result.error.clear();
    result.ok = true;
    result.list = std::move(player.list);
    // The size at 96 dpi comes from the frame's millimetres. For example, 25.4 mm gives 96.
    result.width96 = std::max(1, ClampInt(frameWmm * 96 / 25.4));
    result.height96 = std::max(1, ClampInt(frameHmm * 96 / 25.4));
    return result;
}

// ------------------------------------------------------------- WMF

PlayedMetafile PlayWmf(const Bytes& b) {
    PlayedMetafile result;
    // The placeable header is 22 bytes, followed by at least the 18-byte standard header.
    if (!b.Has(0, 22 + 18) || b.U32(0) != 0x9AC6CDD7) {
        result.error = "not a placeable metafile";
        return result;
    }
    // The box is given in the units-per-inch read at offset 14, which also serves as the list's
    // resolution.
    const int boxL = b.I16(6), boxT = b.I16(8), boxR = b.I16(10), boxB = b.I16(12);
    const int inch = static_cast<int>(b.U16(14));
    // abs accepts boxes whose corners are given in either order.
    const int boxW = std::abs(boxR - boxL), boxH = std::abs(boxB - boxT);
    if (boxW == 0 || boxH == 0 || inch == 0) {
        result.error = "no picture size";
        return result;
    }
    Player player(true, 0, 0, 1, 1);
    player.list = DisplayList(boxW, boxH, inch, inch);
    // Until the file sets its own window, the box is the window.
    State& start = player.S();
    // With the window origin at the box's top-left corner and the box as the window, logical units
    // map 1:1 onto the list. For a box (100, 200) to (1100, 700), the point (600, 450) lands at
    // (500, 250).
    start.winOrgX = std::min(boxL, boxR);
    start.winOrgY = std::min(boxT, boxB);
    player.SetWmfBox(boxW, boxH);
    // The standard header gives its own length in words. Records start after at least 9 words of
    // it.
    const std::size_t headerWords = b.U16(22 + 2);
    std::size_t at = 22 + std::max<std::size_t>(9, headerWords) * 2;
    std::size_t records = 0;
    for (bool ended = false; at + 6 <= b.Size() && !ended;) {
        // A record's length is 32 bits in words, and its function is the 16-bit value after it.
        const std::size_t words = b.U32(at);
        const std::uint32_t function = b.U16(at + 4);
        // The smallest record, three words, holds only its length and function. Anything shorter,
        // or running past the file, stops the walk.
        if (words < 3 || !b.Has(at, words * 2)) {
            result.error = "damaged record";
            break;
        }
        if (++records > MaxMetafileRecords) {
            result.error = "too many records";
            break;
        }
        // n counts the parameter bytes after the 6-byte length and function.
        const std::size_t p = at + 6, n = words * 2 - 6;
        auto need = [&](std::size_t bytes) { return n >= bytes; };
        State& s = player.S();
        // WMF polygon points are x, y pairs of signed 16-bit values.
        auto pointsAt = [&](std::size_t q, std::size_t count) {
            std::vector<TPoint> points;
            for (std::size_t i = 0; i < count; ++i) points.push_back(player.P(b.I16(q + 4 * i), b.I16(q + 4 * i + 2)));
            return points;
        };
        // The bitmap runs from dib to the record's end. The info length is the header plus a
        // colour table derived from the bit count, or 12 bytes of masks for compression 3. For an
        // 8-bit, 40-byte header with no colour count, that is 40 + 256 * 4 = 1064 bytes.
        auto dibBlit = [&](std::size_t dib, double x, double y, double w, double h, std::uint32_t rop, int sx, int sy,
                           int sw, int sh) {
            const std::size_t end = at + words * 2;
            if (dib >= end) return;
            const Bytes d(b.Sub(dib, end - dib));
            const std::size_t header = d.U32(0);
            const std::uint32_t bits = header >= 40 ? d.U16(14) : d.U16(10);
            const std::size_t colours = header >= 40 ? d.U32(32) : 0;
            const std::size_t table = bits <= 8 ? (colours ? std::min<std::size_t>(colours, 256) : (std::size_t(1) << bits)) *
                                                       (header == 12 ? 3 : 4)
                                                 : (header >= 40 && d.U32(16) == 3 ? 12 : 0);
            // The info length is capped at what the record holds, so the bits span never starts
            // beyond the record's end.
            const std::size_t info = std::min(d.Size(), header + table);
            std::optional<TPicture> picture =
                DecodeDib(b.Sub(dib, info), b.Sub(dib + info, end - dib - info), player.pixelBudget);
            if (!picture) return;
            *picture = Crop(std::move(*picture), sx, sy, sw, sh);
            player.Blit(x, y, w, h, rop, std::move(picture));
        };
        switch (function) {
        case 0x0000: ended = true; break;
        // WMF records store their coordinate pairs in reverse order, y before x.
        case 0x020B: if (need(4)) s.winOrgY = b.I16(p), s.winOrgX = b.I16(p + 2); break;
        case 0x020C: if (need(4)) s.winExtY = b.I16(p), s.winExtX = b.I16(p + 2); break;
        case 0x0103: if (need(2)) s.mapMode = b.U16(p); break;
        case 0x012E: if (need(2)) s.textAlign = b.U16(p); break;
        case 0x0209: if (need(4)) s.textColour = b.U32(p) & 0xFFFFFF; break;
        case 0x0214: if (need(4)) s.current = {b.I16(p + 2), b.I16(p)}; break;
        case 0x0213: if (need(4)) player.LineTo(b.I16(p + 2), b.I16(p)); break;
        case 0x001E: player.Save(); break;
        case 0x0127: if (need(2)) player.Restore(b.I16(p)); break;
        case 0x012D: if (need(2)) player.Select(b.U16(p)); break;
        case 0x01F0: if (need(2)) player.Delete(b.U16(p)); break;
        // The WMF create records take a slot even when too short to read. Later records number
        // objects by order of creation, so a skipped creation would shift every later slot.
        case 0x02FA: { // CREATEPENINDIRECT
            Object o;
            o.kind = Object::Pen;
            if (need(10)) {
                o.pen = {static_cast<TColor>(b.U32(p + 6) & 0xFFFFFF), 1, PenStyleOf(b.U16(p))};
                o.penWidth = b.I16(p + 2);
            }
            player.CreateNext(o);
            break;
        }
        case 0x02FC: { // CREATEBRUSHINDIRECT
            Object o;
            o.kind = Object::Brush;
            if (need(6)) o.brush = BrushOf(b.U16(p), b.U32(p + 2));
            player.CreateNext(o);
            break;
        }
        case 0x02FB: { // CREATEFONTINDIRECT
            Object o;
            o.kind = Object::Font;
            if (need(18)) {
                std::string face;
                // The face name starts at byte 18 and stops at a NUL, after 32 bytes, or at the
                // record's end. It is read as code page 1252.
                for (std::size_t i = 18; i < n && i < 18 + 32 && b.U8(p + i); ++i) face.push_back(static_cast<char>(b.U8(p + i)));
                const int charset = static_cast<int>(b.U8(p + 13));
                o = FontObject(b.I16(p), b.I16(p + 4), b.I16(p + 8), b.U8(p + 10), b.U8(p + 11), b.U8(p + 12), charset,
                               WideToUtf8(CodePageToWide(face, 1252)));
            }
            player.CreateNext(o);
            break;
        }
        case 0x00F7: // CREATEPALETTE, CREATEPATTERNBRUSH, DIBCREATEPATTERNBRUSH, CREATEREGION: a slot each
        case 0x01F9:
        case 0x0142:
        case 0x06FF: {
            Object o;
            // The two pattern brushes become grey solid brushes when selected. Palettes and
            // regions take a slot as Other, which selects nothing.
            o.kind = function == 0x0142 || function == 0x01F9 ? Object::Brush : Object::Other;
            o.brush = {RGBColor(128, 128, 128), TBrushStyle::Solid};
            player.CreateNext(o);
            break;
        }
        case 0x041B:
        case 0x0418:
            // The parameters come in reverse: bottom, right, top, left.
            if (need(8))
                player.Shape(function == 0x0418 ? DrawKind::Ellipse : DrawKind::Rectangle, b.I16(p + 6), b.I16(p + 4),
                             b.I16(p + 2), b.I16(p));
            break;
        case 0x061C:
            if (need(12)) player.RoundRect(b.I16(p + 10), b.I16(p + 8), b.I16(p + 6), b.I16(p + 4), b.I16(p + 2), b.I16(p));
            break;
        case 0x081A:
            if (need(16))
                player.Pie(b.I16(p + 14), b.I16(p + 12), b.I16(p + 10), b.I16(p + 8), b.I16(p + 6), b.I16(p + 4),
                           b.I16(p + 2), b.I16(p));
            break;
        case 0x0324:
        case 0x0325: {
            if (!need(2)) break;
            const std::size_t count = b.U16(p);
            // The count is checked by division against the 4-byte points that follow it.
            if ((n - 2) / 4 < count) break;
            player.Points(function == 0x0324 ? DrawKind::Polygon : DrawKind::Polyline, pointsAt(p + 2, count));
            break;
        }
        case 0x0538: { // POLYPOLYGON
            if (!need(2)) break;
            const std::size_t parts = b.U16(p);
            // One 16-bit count per part precedes the points. A part that overruns the record stops
            // the rest, and parts already drawn stay.
            if ((n - 2) / 2 < parts) break;
            std::size_t q = p + 2 + 2 * parts;
            for (std::size_t k = 0; k < parts; ++k) {
                const std::size_t count = b.U16(p + 2 + 2 * k);
                if (!b.Has(q, count * 4) || q + count * 4 > p + n) break;
                player.Points(DrawKind::Polygon, pointsAt(q, count));
                q += count * 4;
            }
            break;
        }
        case 0x0521: { // TEXTOUT
            if (!need(2)) break;
            // A negative count reads as empty. The string is padded to an even length, and y then
            // x follow it.
            const std::size_t count = static_cast<std::size_t>(std::max(0, b.I16(p)));
            const std::size_t padded = (count + 1) & ~std::size_t(1);
            if (!need(2 + padded + 4)) break;
            const auto raw = b.Sub(p + 2, count);
            player.Text(b.I16(p + 2 + padded + 2), b.I16(p + 2 + padded),
                        CodePageToWide(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()),
                                       CodePageOfCharset(s.charset)),
                        0);
            break;
        }
        case 0x0A32: { // EXTTEXTOUT
            if (!need(8)) break;
            const std::size_t count = static_cast<std::size_t>(std::max(0, b.I16(p + 4)));
            const std::uint32_t options = b.U16(p + 6);
            // When either option bit tested here is set, 8 more bytes come before the string.
            const std::size_t textAt = p + 8 + ((options & 6) ? 8 : 0);
            if (!b.Has(textAt, count) || textAt + count > p + n) break;
            const auto raw = b.Sub(textAt, count);
            double width = 0;
            // The 16-bit advances follow the padded string and are added only when all of them lie
            // inside the record.
            const std::size_t dxAt = textAt + ((count + 1) & ~std::size_t(1));
            if (dxAt + 2 * count <= p + n)
                for (std::size_t i = 0; i < count; ++i) width += b.I16(dxAt + 2 * i);
            player.Text(b.I16(p + 2), b.I16(p),
                        CodePageToWide(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()),
                                       CodePageOfCharset(s.charset)),
                        width);
            break;
        }
        case 0x0F43: // STRETCHDIB
            // The raster operation is first, followed by the source rectangle and then the
            // destination rectangle. The bitmap starts at +22.
            if (need(22 + 40))
                dibBlit(p + 22, b.I16(p + 20), b.I16(p + 18), b.I16(p + 16), b.I16(p + 14), b.U32(p), b.I16(p + 12),
                        b.I16(p + 10), b.I16(p + 8), b.I16(p + 6));
            break;
        case 0x0B41: // DIBSTRETCHBLT: with a bitmap, or a fill with the brush
            if (need(20 + 40))
                dibBlit(p + 20, b.I16(p + 18), b.I16(p + 16), b.I16(p + 14), b.I16(p + 12), b.U32(p), b.I16(p + 10),
                        b.I16(p + 8), b.I16(p + 6), b.I16(p + 4));
            else if (need(22)) // a reserved word after the source
                player.Blit(b.I16(p + 20), b.I16(p + 18), b.I16(p + 16), b.I16(p + 14), b.U32(p), std::nullopt);
            break;
        case 0x0940: // DIBBITBLT
            // The bitmap starts at +16, after the raster operation and the rectangles.
            if (need(16 + 40))
                dibBlit(p + 16, b.I16(p + 14), b.I16(p + 12), b.I16(p + 10), b.I16(p + 8), b.U32(p), b.I16(p + 6),
                        b.I16(p + 4), b.I16(p + 10), b.I16(p + 8));
            else if (need(18))
                player.Blit(b.I16(p + 16), b.I16(p + 14), b.I16(p + 12), b.I16(p + 10), b.U32(p), std::nullopt);
            break;
        default: break;
        }
        at += words * 2;
    }
    if (player.list.Empty() && !result.error.empty()) return result;
    result.error.clear();
    result.ok = true;
    result.list = std::move(player.list);
    // For example, a box 2880 units wide at 1440 units per inch gives 192.
    result.width96 = std::max(1, ClampInt(boxW * 96.0 / inch));
    result.height96 = std::max(1, ClampInt(boxH * 96.0 / inch));
    return result;
}

} // namespace

// Only the first 44 bytes are looked at. PlayEmf still demands a full 88-byte header.
MetafileFormat DetectMetafile(std::span<const std::uint8_t> bytes) {
    const Bytes b(bytes);
    if (b.Has(0, 44) && b.U32(0) == 1 && b.U32(40) == 0x464D4520) return MetafileFormat::Emf;
    if (b.Has(0, 4) && b.U32(0) == 0x9AC6CDD7) return MetafileFormat::Wmf;
    return MetafileFormat::None;
}

PlayedMetafile PlayMetafile(std::span<const std::uint8_t> bytes) {
    const Bytes b(bytes);
    switch (DetectMetafile(bytes)) {
    case MetafileFormat::Emf: return PlayEmf(b);
    case MetafileFormat::Wmf: return PlayWmf(b);
    case MetafileFormat::None: break;
    }
    PlayedMetafile none;
    none.error = "not a metafile";
    return none;
}

// A file that cannot be opened, or is short, reads fewer bytes, and DetectMetafile then finds no
// format.
bool IsMetafileFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 44> head{};
    in.read(head.data(), head.size());
    return DetectMetafile(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(head.data()),
                                                        static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())))) !=
           MetafileFormat::None;
}

PlayedMetafile PlayMetafileFile(const std::string& path) {
    std::string bytes;
    // ReadWholeFile failing gives a result with ok left unset and this message as its error.
    if (!ReadWholeFile(path, bytes)) {
        PlayedMetafile none;
        none.error = "the file could not be read";
        return none;
    }
    return PlayMetafile(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

namespace {

// The largest box in pixels each of source's pictures is drawn into, drawn
// scaled by (sx, sy); 0 x 0 for a picture not drawn.
std::vector<std::pair<int, int>> DrawnPictureSizes(const DisplayList& source, double sx, double sy) {
    // Only the ops that DrawListInto would draw are counted, so a picture used only beyond
    // MaxDrawnMetafileOps keeps size 0 x 0. For example, a 200-pixel-wide picture op drawn at
    // scale 0.5 needs 100.
    std::vector<std::pair<int, int>> sizes(source.PictureCount(), {0, 0});
    const std::size_t count = std::min(source.Ops().size(), MaxDrawnMetafileOps);
    for (std::size_t i = 0; i < count; ++i) {
        const DrawOp& op = source.Ops()[i];
        if (op.kind != DrawKind::Picture) continue;
        auto& size = sizes[source.ShapeOf(op).pictureIndex];
        const double w = std::abs((double(op.x2) - op.x1) * sx), h = std::abs((double(op.y2) - op.y1) * sy);
        size.first = std::max(size.first, ClampInt(std::ceil(w)));
        size.second = std::max(size.second, ClampInt(std::ceil(h)));
    }
    return sizes;
}

// The picture no larger than width x height (a side at least 1), by the nearest pixel; the same when it fits.
TPicture NoLargerThan(const TPicture& picture, int width, int height) {
    // The picture is never enlarged, and each side is at least 1. Sampling is by nearest pixel:
    // shrinking 400 wide to 100 takes source column 40 for column 10.
    const int w = std::min(picture.Width, std::max(1, width)), h = std::min(picture.Height, std::max(1, height));
    if (w == picture.Width && h == picture.Height) return picture;
    TPicture smaller;
    smaller.Width = w;
    smaller.Height = h;
    std::vector<std::uint32_t>& out = smaller.Pixels.Write();
    const std::size_t fromW = static_cast<std::size_t>(picture.Width), fromH = static_cast<std::size_t>(picture.Height);
    const std::size_t toW = static_cast<std::size_t>(w), toH = static_cast<std::size_t>(h);
    out.reserve(toW * toH);
    for (std::size_t y = 0; y < toH; ++y) {
        const std::size_t row = y * fromH / toH;
        for (std::size_t x = 0; x < toW; ++x) out.push_back(picture.Pixels[row * fromW + x * fromW / toW]);
    }
    return smaller;
}

} // namespace

void ReduceMetafilePictures(DisplayList& list, int width, int height) {
    // The scale is from the list's own size to width x height, the size it will be drawn at.
    const auto sizes = DrawnPictureSizes(list, double(width) / std::max(1, list.Width()),
                                         double(height) / std::max(1, list.Height()));
    for (std::size_t i = 0; i < sizes.size(); ++i)
        list.ReplacePicture(i, NoLargerThan(list.Picture(i), sizes[i].first, sizes[i].second));
}

void DrawListInto(DisplayList& target, const DisplayList& source, int left, int top, int right, int bottom,
                  std::vector<std::size_t>& kept) {
    // sx and sy carry the sign, so a target rectangle given right to left or bottom to top flips
    // the drawing.
    const double sx = (double(right) - left) / std::max(1, source.Width());
    const double sy = (double(bottom) - top) / std::max(1, source.Height());
    auto X = [&](int x) { return ClampInt(left + x * sx); };
    auto Y = [&](int y) { return ClampInt(top + y * sy); };
    const double scale = (std::abs(sx) + std::abs(sy)) / 2;
    // kept maps source picture indices to the target's stored copies. It is filled on the first
    // call, when it does not match, and reused afterwards, so each picture is stored once at the
    // sizes of that first scale.
    if (kept.size() != source.PictureCount()) {
        const auto sizes = DrawnPictureSizes(source, sx, sy);
        kept.clear();
        for (std::size_t i = 0; i < source.PictureCount(); ++i)
            kept.push_back(target.KeepPicture(NoLargerThan(source.Picture(i), sizes[i].first, sizes[i].second)));
    }
    const std::size_t count = std::min(source.Ops().size(), MaxDrawnMetafileOps);
    // One point allowance covers all polygons of the call. Once it runs low, the remaining
    // polygons are cut short, and any with fewer than two points left are dropped.
    std::size_t pointsLeft = MaxDrawnMetafilePoints;
    for (std::size_t i = 0; i < count; ++i) {
        const DrawOp& op = source.Ops()[i];
        if (op.kind == DrawKind::Text) {
            TFont font = source.FontOf(op);
            // The text height follows the vertical scale alone. For example, a 20-pixel font drawn
            // at sy = 0.5 becomes 10 pixels.
            const double scaled = std::abs(static_cast<double>(font.Height())) * std::abs(sy);
            const int height = std::clamp(ClampInt(scaled), 1, MaxTextHeight);
            font.PixelsPerInch = std::max(1, target.DpiY());
            font.SetHeight(-height);
            target.AddText(X(op.x1), Y(op.y1), font, source.TextOf(op));
            continue;
        }
        const ShapeData& shape = source.ShapeOf(op);
        TPen pen = shape.pen;
        // Pen widths follow the mean of both scales and never drop below one pixel.
        pen.Width = std::max(1, ClampInt(pen.Width * scale));
        switch (op.kind) {
        case DrawKind::Picture:
            if (shape.keyed)
                target.AddKeyedPictureRef(X(op.x1), Y(op.y1), X(op.x2), Y(op.y2), kept[shape.pictureIndex], shape.keyColour);
            else
                target.AddPictureRef(X(op.x1), Y(op.y1), X(op.x2), Y(op.y2), kept[shape.pictureIndex]);
            break;
        case DrawKind::Pie:
            target.AddPie(pen, shape.brush, X(op.x1), Y(op.y1), X(op.x2), Y(op.y2), X(shape.x3), Y(shape.y3), X(shape.x4),
                          Y(shape.y4));
            break;
        case DrawKind::Polygon:
        case DrawKind::Polyline: {
            const std::size_t n = std::min(shape.points.size(), pointsLeft);
            if (n < 2) break;
            pointsLeft -= n;
            std::vector<TPoint> points;
            points.reserve(n);
            for (std::size_t k = 0; k < n; ++k) points.push_back({X(shape.points[k].x), Y(shape.points[k].y)});
            target.AddPoints(op.kind, pen, shape.brush, std::move(points));
            break;
        }
        default: target.AddShape(op.kind, pen, shape.brush, X(op.x1), Y(op.y1), X(op.x2), Y(op.y2)); break;
        }
    }
}

// Shapes are checked in drawing order, so the last solid rectangle, ellipse or polygon whose
// bounding box holds the centre decides, as it would be painted over the earlier ones. An ellipse
// counts by its box, and white stands when no shape covers the centre.
TColor MetafileCentreColour(const DisplayList& played) {
    const int cx = played.Width() / 2, cy = played.Height() / 2;
    TColor colour = clWhite;
    for (const DrawOp& op : played.Ops()) {
        if (op.kind != DrawKind::Rectangle && op.kind != DrawKind::Ellipse && op.kind != DrawKind::Polygon) continue;
        const ShapeData& shape = played.ShapeOf(op);
        if (shape.brush.Style != TBrushStyle::Solid) continue;
        int l = op.x1, t = op.y1, r = op.x2, b = op.y2;
        if (op.kind == DrawKind::Polygon) {
            if (shape.points.empty()) continue;
            l = r = shape.points[0].x;
            t = b = shape.points[0].y;
            for (const TPoint& q : shape.points) {
                l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
            }
        }
        if (std::min(l, r) <= cx && cx <= std::max(l, r) && std::min(t, b) <= cy && cy <= std::max(t, b))
            colour = shape.brush.Color;
    }
    return colour;
}
