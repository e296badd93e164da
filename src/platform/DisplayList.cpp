/*
 * Records a page as flat arrays: each DrawOp refers by index into a shared text buffer, a shape
 * array or a font table, and pictures are kept once and referred to by position. Each Add method
 * stores the payload first and then pushes the op, so the op's index names data already kept.
 * AddPie and AddKeyedPictureRef then finish the ShapeData just pushed through shapes_.back().
 * TextOf, ShapeOf and DrawnPictureOf follow those indices back, and Dump writes one line per op in
 * recording order.
 */
#include "platform/DisplayList.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

// Returns -1 when c is zero. Otherwise it rounds |a*b| / |c| half up as (2|p| + |c|) / 2|c| and
// then applies the sign: MulDiv(10, 96, 72) gives (1920 + 72) / 144 = 13, and MulDiv(3, 1, 2)
// gives 8 / 4 = 2.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

// A 10-point font at 96 pixels per inch gives -13.
int TFont::Height() const { return -MulDiv(Size, PixelsPerInch, 72); }

// The inverse of Height, rounded the same way: -13 at 96 pixels per inch gives MulDiv(-13, 72, 96)
// = -10, so Size becomes 10.
void TFont::SetHeight(int height) { Size = -MulDiv(height, 72, PixelsPerInch); }

std::uint16_t DisplayList::FontIndex(const TFont& font) {
    // Fonts change rarely along a page: look from the newest back.
    for (std::size_t i = fonts_.size(); i-- > 0;)
        if (fonts_[i] == font) return static_cast<std::uint16_t>(i);
    // Once 65535 fonts are kept, a new font is not stored and the op takes the newest kept one, so
    // the index still fits 16 bits.
    if (fonts_.size() >= 0xFFFF) return static_cast<std::uint16_t>(fonts_.size() - 1);
    fonts_.push_back(font);
    return static_cast<std::uint16_t>(fonts_.size() - 1);
}

void DisplayList::AddText(int x, int y, const TFont& font, WideStringView text) {
    DrawOp op;
    op.kind = DrawKind::Text;
    op.fontIndex = FontIndex(font);
    // The offset is taken before the append, so it points at the first of these characters.
    op.index = static_cast<std::uint32_t>(text_.size());
    op.length = static_cast<std::uint32_t>(text.size());
    op.x1 = x;
    op.y1 = y;
    text_.append(text);
    ops_.push_back(op);
}

// The returned reference lies in ops_ and may move at the next push_back, so callers set the
// coordinates at once.
DrawOp& DisplayList::AddShapeOp(DrawKind kind, ShapeData shape) {
    DrawOp op;
    op.kind = kind;
    op.index = static_cast<std::uint32_t>(shapes_.size());
    shapes_.push_back(std::move(shape));
    ops_.push_back(op);
    return ops_.back();
}

void DisplayList::AddShape(DrawKind kind, const TPen& pen, const TBrush& brush, int x1, int y1, int x2, int y2) {
    ShapeData shape;
    shape.pen = pen;
    shape.brush = brush;
    DrawOp& op = AddShapeOp(kind, std::move(shape));
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
}

void DisplayList::AddPie(const TPen& pen, const TBrush& brush, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                         int y4) {
    AddShape(DrawKind::Pie, pen, brush, x1, y1, x2, y2);
    // AddShape pushed this pie's ShapeData last.
    ShapeData& shape = shapes_.back();
    shape.x3 = x3;
    shape.y3 = y3;
    shape.x4 = x4;
    shape.y4 = y4;
}

void DisplayList::AddPoints(DrawKind kind, const TPen& pen, const TBrush& brush, std::vector<TPoint> points) {
    ShapeData shape;
    shape.pen = pen;
    shape.brush = brush;
    shape.points = std::move(points);
    AddShapeOp(kind, std::move(shape));
}

void DisplayList::AddPicture(int left, int top, int right, int bottom, TPicture picture) {
    AddPictureRef(left, top, right, bottom, KeepPicture(std::move(picture)));
}

// Pre-incremented from zero, so the first number is 1; the atomic keeps numbers distinct across
// threads.
std::uint64_t DisplayListIdentity::Next() noexcept {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::size_t DisplayList::KeepPicture(TPicture picture) {
    pictures_.push_back(std::move(picture));
    return pictures_.size() - 1;
}

void DisplayList::AddPictureRef(int left, int top, int right, int bottom, std::size_t index) {
    ShapeData shape;
    // An index past the kept pictures gets a new empty picture instead, so PictureOf stays inside
    // pictures_: with two pictures kept, index 5 becomes index 2.
    shape.pictureIndex = index < pictures_.size() ? index : KeepPicture(TPicture{});
    DrawOp& op = AddShapeOp(DrawKind::Picture, std::move(shape));
    op.x1 = left;
    op.y1 = top;
    op.x2 = right;
    op.y2 = bottom;
}

void DisplayList::AddKeyedPictureRef(int left, int top, int right, int bottom, std::size_t index, TColor key) {
    AddPictureRef(left, top, right, bottom, index);
    ShapeData& shape = shapes_.back();
    shape.keyed = true;
    // Only the low 24 bits, the $BBGGRR colour, are kept.
    shape.keyColour = key & 0xFFFFFF;
}

TPicture DisplayList::DrawnPictureOf(const DrawOp& op) const {
    TPicture picture = PictureOf(op);
    const ShapeData& shape = ShapeOf(op);
    if (!shape.keyed) return picture;
    // Turns $BBGGRR into the 0xRRGGBB order of the pixels' low 24 bits: clRed 0x0000FF gives
    // 0xFF0000.
    const std::uint32_t key = static_cast<std::uint32_t>((GetRValue(shape.keyColour) << 16) |
                                                         (GetGValue(shape.keyColour) << 8) | GetBValue(shape.keyColour));
    // A pixel matching the key loses its alpha byte, as 0xFFFF0000 becomes 0x00FF0000; writing
    // gives this copy its own pixels, so the kept picture stays unkeyed.
    for (std::uint32_t& p : picture.Pixels.Write())
        if ((p & 0xFFFFFF) == key) p = key;
    return picture;
}

std::string DisplayList::Dump() const {
    static const char* const names[] = {"text", "line", "rect", "ellipse", "pie", "polygon", "polyline", "picture"};
    std::string out;
    char buf[160];
    std::snprintf(buf, sizeof buf, "page %dx%d @%dx%d\n", width_, height_, dpiX_, dpiY_);
    out += buf;
    for (const DrawOp& op : ops_) {
        out += names[static_cast<int>(op.kind)];
        if (op.kind == DrawKind::Text) {
            const TFont& f = fonts_[op.fontIndex];
            // The height is printed positive, 13 for a 10-point font at 96 pixels per inch;
            // snprintf cuts a longer line at the buffer's 160 bytes.
            std::snprintf(buf, sizeof buf, " %d,%d %s/%d/%d ", op.x1, op.y1, f.Name.c_str(), -f.Height(), f.Style);
            out += buf;
            if (f.Angle != 0) {
                std::snprintf(buf, sizeof buf, "@%d ", f.Angle);
                out += buf;
            }
            out += "\"";
            out += WideToUtf8(TextOf(op));
            out += "\"";
        } else if (op.kind == DrawKind::Polygon || op.kind == DrawKind::Polyline) {
            for (const TPoint& p : ShapeOf(op).points) {
                std::snprintf(buf, sizeof buf, " %d,%d", p.x, p.y);
                out += buf;
            }
        } else {
            std::snprintf(buf, sizeof buf, " %d,%d-%d,%d", op.x1, op.y1, op.x2, op.y2);
            out += buf;
            if (op.kind == DrawKind::Picture) {
                const ShapeData& shape = ShapeOf(op);
                const TPicture& p = pictures_[shape.pictureIndex];
                std::snprintf(buf, sizeof buf, " #%zu %dx%d", shape.pictureIndex, p.Width, p.Height);
                out += buf;
                if (shape.keyed) {
                    std::snprintf(buf, sizeof buf, " key %02X%02X%02X", GetRValue(shape.keyColour),
                                  GetGValue(shape.keyColour), GetBValue(shape.keyColour));
                    out += buf;
                }
            }
        }
        out += "\n";
    }
    return out;
}
