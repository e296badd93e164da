// The placeable Windows metafile writer of MetafileWriters.h.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/MetafileRecords.h"
#include "platform/MetafileWriters.h"

namespace {

using metafiledetail::Record;
using metafiledetail::RecordStream;

// The function field of each record this writer emits; Begin puts it after the record's size.
enum WmfFunction : std::uint32_t {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_PIE = 0x081A,
    META_EXTTEXTOUT = 0x0A32,
    META_STRETCHDIB = 0x0F43,
};

// WMF coordinates, sizes and counts are signed 16-bit fields, so every scaled coordinate is
// clamped to ±32767. WmfUnitsPerInch lowers the resolution so that the picture's own sides fit.
constexpr int MaxCoordinate = 32767;

// A record starts with its size in 16-bit words and then the function; Put fills in the size after
// the body is padded. For example, META_SETBKMODE is 4 + 2 + 2 = 8 bytes, which is 4 words.
Record Begin(std::uint32_t function) {
    Record r;
    r.U32(0); // size in words, set by the writer
    r.U16(function);
    return r;
}

using metafiledetail::PenStyleCode;

// Writes one display list as a placeable WMF. Write first puts a header holding zeros, then the
// mode records, then each operation through DrawEach, then the end record. It then writes the
// header again with the word count, the object count and the largest record, which are only known
// once every record is out. Coordinates are list pixels times sx_ and sy_, which give the
// metafile's units per inch.
class WmfWriter {
public:
    WmfWriter(std::FILE* out, const DisplayList& list, const TextMetrics& metrics)
        : stream_(out), list_(list), metrics_(metrics) {}
    bool Write();

    // The steps of metafiledetail::DrawEach.
    void UsePen(const TPen& pen);
    void UseBrush(const TBrush& brush);
    void Text(const DrawOp& op);
    void Shape(const DrawOp& op, const ShapeData& shape);
    void Picture(const DrawOp& op);

private:
    // Scales list pixels to metafile units, rounds and clamps. For example, with sx_ = 245/300 a
    // pixel x of 40000 becomes 32667.
    int X(double v) const { return std::clamp(static_cast<int>(std::lround(v * sx_)), -MaxCoordinate, MaxCoordinate); }
    int Y(double v) const { return std::clamp(static_cast<int>(std::lround(v * sy_)), -MaxCoordinate, MaxCoordinate); }
    // Pads the record to whole words and stores its length in words. It also keeps the largest
    // length, which the header's maximum-record field needs.
    void Put(Record& r) {
        r.PadTo(2);
        const auto words = static_cast<std::uint32_t>(r.Size() / 2);
        r.SetU32(0, words);
        maxRecord_ = std::max(maxRecord_, words);
        stream_.Put(r);
    }
    // A record with one 16-bit parameter.
    void Simple(std::uint32_t function, int value) {
        Record r = Begin(function);
        r.I16(value);
        Put(r);
    }
    // Two 16-bit parameters in the file's order: callers pass coordinates y first, then x.
    void Pair(std::uint32_t function, int first, int second) {
        Record r = Begin(function);
        r.I16(first);
        r.I16(second);
        Put(r);
    }
    // The object table hands out the lowest free index; the new object is
    // selected before the old one is deleted.
    template <typename Create> void Replace(int& current, Create create) {
        // The player puts a created object at the lowest free index of its table. The search below
        // follows that rule in used_, so that the index given to META_SELECTOBJECT is the one the
        // player chose.
        Record r = create();
        Put(r);
        int slot = 0;
        while (slot < static_cast<int>(used_.size()) && used_[std::size_t(slot)]) ++slot;
        // No index is free, so the table grows by one.
        if (slot == static_cast<int>(used_.size())) used_.push_back(false);
        used_[std::size_t(slot)] = true;
        // objects_ is the largest table size reached, which the header reports as its object
        // count.
        objects_ = std::max(objects_, static_cast<int>(used_.size()));
        Simple(META_SELECTOBJECT, slot);
        // -1 means nothing of this kind is selected yet. UseFont always passes -1, so Replace
        // never deletes a font.
        if (current >= 0) {
            Simple(META_DELETEOBJECT, current);
            used_[std::size_t(current)] = false;
        }
        current = slot;
    }
    void UseFont(const TFont& font, int charset);
    void Points(const DrawOp& op);
    void Blit(const DrawOp& op, const TPicture& picture, const std::string& dib, std::uint32_t rop);

    RecordStream stream_;
    const DisplayList& list_;
    const TextMetrics& metrics_;
    double sx_ = 1, sy_ = 1;
    std::vector<bool> used_;
    int objects_ = 0;
    std::uint32_t maxRecord_ = 0;
    // -1 until the first pen, brush or font is created.
    int pen_ = -1, brush_ = -1, font_ = -1; // object table indices
    metafiledetail::Selection<TPen> penValue_;
    metafiledetail::Selection<TBrush> brushValue_;
    // The charset is part of the key because one face in two code pages needs two different
    // LOGFONTs.
    metafiledetail::Selection<std::pair<TFont, int>> fontValue_; // without its colour; the charset
    metafiledetail::Selection<TColor> textColor_;
    metafiledetail::BlitCache blits_;
    // At most this many fonts stay created. Past that, the oldest font that is not selected is
    // deleted before a new one is made.
    static constexpr std::size_t KeptFonts = 64;
    std::map<std::string, int> fontObjects_; // LOGFONT bytes -> object index
    std::vector<std::string> keptFonts_;      // oldest first
};

// Writes nothing when the pen equals the selected one; otherwise it creates the pen and selects it
// in place of the old one.
void WmfWriter::UsePen(const TPen& pen) {
    if (!penValue_.Changes(pen)) return;
    Replace(pen_, [&] {
        Record r = Begin(META_CREATEPENINDIRECT);
        r.U16(static_cast<std::uint32_t>(PenStyleCode(pen.Style)));
        // A scaled width below one pixel is the thinnest line (0).
        r.I16(pen.Width <= 1 ? 0 : std::min(MaxCoordinate, static_cast<int>(std::lround(pen.Width * sx_))));
        r.I16(0);
        r.U32(pen.Color & 0xFFFFFF);
        return r;
    });
}

void WmfWriter::UseBrush(const TBrush& brush) {
    if (!brushValue_.Changes(brush)) return;
    Replace(brush_, [&] {
        Record r = Begin(META_CREATEBRUSHINDIRECT);
        // 1 is BS_NULL for a clear brush and 0 is BS_SOLID; the trailing 0 is the hatch.
        r.U16(brush.Style == TBrushStyle::Clear ? 1 : 0);
        r.U32(brush.Color & 0xFFFFFF);
        r.U16(0);
        return r;
    });
}

// The text colour is a device-context setting rather than part of the font, so a change of colour
// alone writes only META_SETTEXTCOLOR. The font key has its colour set to black so that it
// compares the shape only.
void WmfWriter::UseFont(const TFont& font, int charset) {
    if (textColor_.Changes(font.Color)) {
        Record r = Begin(META_SETTEXTCOLOR);
        r.U32(font.Color & 0xFFFFFF);
        Put(r);
    }
    TFont shape = font;
    shape.Color = clBlack;
    if (!fontValue_.Changes({shape, charset})) return;
    Record logFont;
    // A negative height asks for the character height rather than the cell height. It is scaled to
    // units and is at least 1; for example, a height of 40 at sy_ 0.5 gives -20.
    logFont.I16(-std::max(1, static_cast<int>(std::lround(std::abs(font.Height()) * sy_))));
    logFont.I16(0);
    logFont.I16(font.Angle * 10); // escapement and orientation, tenths of a degree
    logFont.I16(font.Angle * 10);
    logFont.I16(font.Style & fsBold ? 700 : 400);
    logFont.U8(font.Style & fsItalic ? 1 : 0);
    logFont.U8(font.Style & fsUnderline ? 1 : 0);
    logFont.U8(font.Style & fsStrikeOut ? 1 : 0);
    // The charset of the run's code page, so that the player reads the text bytes in that page.
    logFont.U8(static_cast<std::uint32_t>(charset));
    logFont.U8(0);
    logFont.U8(0);
    logFont.U8(0);
    logFont.U8(0);
    // The face name as code page 1252 bytes, in a 32-byte field that holds at most 31 of them and
    // a terminating zero.
    const std::string face = WideToCodePage(Utf8ToWide(font.Name), 1252);
    for (std::size_t i = 0; i < 32; ++i) logFont.U8(i < 31 && i < face.size() ? static_cast<std::uint8_t>(face[i]) : 0);
    // Each font is created once and selected again whenever a text needs it.
    const auto found = fontObjects_.find(logFont.Bytes());
    // The same LOGFONT was made before: selecting it again costs one record. font_ is updated so
    // that eviction never picks the selected font.
    if (found != fontObjects_.end()) {
        Simple(META_SELECTOBJECT, found->second);
        font_ = found->second;
        return;
    }
    // With 64 fonts kept and only one selected, find_if always finds one to delete. Freeing its
    // index lets Replace reuse that index for the new font.
    if (keptFonts_.size() >= KeptFonts) {
        // The oldest font that is not selected goes.
        const auto oldest = std::find_if(keptFonts_.begin(), keptFonts_.end(),
                                         [&](const std::string& k) { return fontObjects_.at(k) != font_; });
        const int index = fontObjects_.at(*oldest);
        Simple(META_DELETEOBJECT, index);
        used_[std::size_t(index)] = false;
        fontObjects_.erase(*oldest);
        keptFonts_.erase(oldest);
    }
    // Starting from -1 keeps Replace from deleting the font that was selected before, because that
    // font stays in the table for later texts.
    int kept = -1;
    Replace(kept, [&] {
        Record r = Begin(META_CREATEFONTINDIRECT);
        r.Append(logFont.Bytes());
        return r;
    });
    font_ = kept;
    fontObjects_.emplace(logFont.Bytes(), kept);
    keptFonts_.push_back(logFont.Bytes());
}

// Advances are measured once for the whole text and summed into positions from op.x1. Each
// character's dx is the difference of two scaled positions, so rounding does not add up. For
// example, advances 7, 7, 7 at sx_ 0.5 give positions 0, 3.5, 7, 10.5, which round to 0, 4, 7, 11.
// The dx values are then 4, 3, 4, which end at 11 rather than at 12.
void WmfWriter::Text(const DrawOp& op) {
    const WideStringView text = list_.TextOf(op);
    if (text.empty()) return;
    const TFont& font = list_.FontOf(op);
    const std::vector<int> advances = metafiledetail::CharacterAdvances(metrics_, font, text);
    // Positions along the run in list pixels, scaled per character so the pieces stay where they were measured.
    std::vector<long long> at(text.size() + 1, op.x1);
    for (std::size_t i = 0; i < text.size(); ++i) at[i + 1] = at[i] + advances[i];
    for (const metafiledetail::CodePageRun& run : metafiledetail::SplitByCodePage(text)) {
        UseFont(font, metafiledetail::CharsetOfCodePage(run.codePage));
        // A count of 16 bits; names are far shorter.
        const std::size_t n = std::min<std::size_t>(run.bytes.size(), 0x7FFF);
        Record r = Begin(META_EXTTEXTOUT);
        // The reference point y comes before x. The run starts at its first character's measured
        // position.
        r.I16(Y(op.y1));
        r.I16(X(static_cast<double>(at[run.begin])));
        r.I16(static_cast<int>(n));
        r.U16(0); // no clipping, no opaque box
        for (std::size_t i = 0; i < n; ++i) r.U8(static_cast<std::uint8_t>(run.bytes[i]));
        // The string is padded to a whole word before the dx array; there is one dx for each byte
        // written.
        r.PadTo(2);
        for (std::size_t i = 0; i < n; ++i)
            r.I16(X(static_cast<double>(at[run.begin + i + 1])) - X(static_cast<double>(at[run.begin + i])));
        Put(r);
    }
}

// A polygon is written as one record of at most 32767 points. A polyline is split into records
// where each one starts at the last point of the one before. For example, 70000 points go out as
// points 0–32766, then 32766–65532, then 65532–69999.
void WmfWriter::Points(const DrawOp& op) {
    const std::vector<TPoint>& points = list_.ShapeOf(op).points;
    if (points.empty()) return;
    const bool polygon = op.kind == DrawKind::Polygon;
    // A polyline longer than a record holds goes on in the next one from its last point.
    constexpr std::size_t MaxPoints = 0x7FFF;
    for (std::size_t from = 0; from < points.size();) {
        // For a polygon, from is always 0, because the loop stops after its first record.
        const std::size_t n = polygon ? std::min(points.size(), MaxPoints) : std::min(points.size() - from, MaxPoints);
        Record r = Begin(polygon ? META_POLYGON : META_POLYLINE);
        r.I16(static_cast<int>(n));
        for (std::size_t i = from; i < from + n; ++i) {
            r.I16(X(points[i].x));
            r.I16(Y(points[i].y));
        }
        Put(r);
        if (polygon || from + n >= points.size()) break;
        from += n - 1;
    }
}

// WMF parameters are in reverse order: a rectangle or ellipse is written bottom, right, top, left.
// A pie is written as its end point, its start point, then the box.
void WmfWriter::Shape(const DrawOp& op, const ShapeData& shape) {
    switch (op.kind) {
    case DrawKind::Line:
        Pair(META_MOVETO, Y(op.y1), X(op.x1));
        Pair(META_LINETO, Y(op.y2), X(op.x2));
        break;
    case DrawKind::Rectangle:
    case DrawKind::Ellipse: {
        Record r = Begin(op.kind == DrawKind::Rectangle ? META_RECTANGLE : META_ELLIPSE);
        r.I16(Y(op.y2));
        r.I16(X(op.x2));
        r.I16(Y(op.y1));
        r.I16(X(op.x1));
        Put(r);
        break;
    }
    case DrawKind::Pie: {
        Record r = Begin(META_PIE);
        r.I16(Y(shape.y4));
        r.I16(X(shape.x4));
        r.I16(Y(shape.y3));
        r.I16(X(shape.x3));
        r.I16(Y(op.y2));
        r.I16(X(op.x2));
        r.I16(Y(op.y1));
        r.I16(X(op.x1));
        Put(r);
        break;
    }
    case DrawKind::Polygon:
    case DrawKind::Polyline: Points(op); break;
    // DrawEach hands texts and pictures to Text and Picture, so these cases only complete the
    // switch.
    case DrawKind::Text:
    case DrawKind::Picture: break;
    }
}

// META_STRETCHDIB is written in reverse order: the raster operation, the colour use, the source
// size and origin, the destination size and origin, then the whole DIB. The destination size is
// the difference of the scaled corners, so neighbouring pictures still meet.
void WmfWriter::Blit(const DrawOp& op, const TPicture& picture, const std::string& dib, std::uint32_t rop) {
    Record r = Begin(META_STRETCHDIB);
    r.U32(rop);
    r.U16(0); // DIB_RGB_COLORS
    r.I16(picture.Height);
    r.I16(picture.Width);
    r.I16(0);
    r.I16(0);
    r.I16(Y(op.y2) - Y(op.y1));
    r.I16(X(op.x2) - X(op.x1));
    r.I16(Y(op.y1));
    r.I16(X(op.x1));
    r.Append(dib);
    Put(r);
}

void WmfWriter::Picture(const DrawOp& op) {
    const TPicture& picture = list_.PictureOf(op);
    // The source size is a 16-bit field too.
    if (picture.Width > MaxCoordinate || picture.Height > MaxCoordinate) return;
    // The cached blits: a mask and then the colours for a picture with transparent pixels, or one
    // copy otherwise.
    for (const metafiledetail::Blit& blit : blits_.Of(list_, op)) Blit(op, picture, blit.dib, blit.rop);
}

bool WmfWriter::Write() {
    // Sizes and resolutions are at least 1, which keeps the scale factors from dividing by zero.
    const int w = std::max(1, list_.Width()), h = std::max(1, list_.Height());
    const int dpiX = std::max(1, list_.DpiX()), dpiY = std::max(1, list_.DpiY());
    // Fails when a side cannot fit 16 bits even at one unit per inch, or when a text would get a
    // height of 0.
    if (!WmfCanHold(list_)) return false;
    const long long units = WmfUnitsPerInch(list_);
    sx_ = static_cast<double>(units) / dpiX;
    sy_ = static_cast<double>(units) / dpiY;
    const int right = X(w), bottom = Y(h);

    // The placeable header is the key, a handle of 0, the bounds, the units per inch and a
    // reserved field. Its checksum is the XOR of these first ten 16-bit words.
    Record placeable;
    placeable.U32(0x9AC6CDD7);
    placeable.U16(0);
    placeable.I16(0);
    placeable.I16(0);
    placeable.I16(right);
    placeable.I16(bottom);
    placeable.U16(static_cast<std::uint32_t>(units));
    placeable.U32(0);
    std::uint32_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint8_t>(placeable.Bytes()[i]) |
                    (std::uint32_t(static_cast<std::uint8_t>(placeable.Bytes()[i + 1])) << 8);
    placeable.U16(checksum);

    // The placeable header followed by the 18-byte standard header: type 1, a header of 9 words,
    // version 0x0300, the file size in words, the object count, the largest record, and 0. It has
    // the same length on both calls, so Finish overwrites the placeholder exactly.
    auto header = [&](std::uint64_t words) {
        Record r;
        r.Append(placeable.Bytes());
        r.U16(1);      // in memory
        r.U16(9);      // header words
        r.U16(0x0300);
        r.U32(static_cast<std::uint32_t>(words));
        r.U16(static_cast<std::uint32_t>(objects_));
        r.U32(maxRecord_);
        r.U16(0);
        return r;
    };
    stream_.Put(header(0));

    Simple(META_SETMAPMODE, 8); // MM_ANISOTROPIC: the window below is the whole picture
    Pair(META_SETWINDOWORG, 0, 0);
    // Window extent is height then width: the whole picture, which the player maps onto the
    // placeable bounds.
    Pair(META_SETWINDOWEXT, bottom, right);
    Simple(META_SETBKMODE, 1);         // TRANSPARENT
    Simple(META_SETTEXTALIGN, 0);      // TA_TOP | TA_LEFT | TA_NOUPDATECP
    Simple(META_SETSTRETCHBLTMODE, 3); // COLORONCOLOR
    metafiledetail::DrawEach(list_, *this);
    Record eof = Begin(META_EOF);
    Put(eof);
    // The file size in words leaves out the 22-byte placeable header, because it counts from the
    // standard header.
    const std::uint64_t words = (stream_.Written() - placeable.Size()) / 2;
    if (words > 0xFFFFFFFFu) return false;
    return stream_.Finish(header(words).Bytes());
}

} // namespace

// Starts from the lower of the two resolutions, capped at 1440. It is then lowered so that width ×
// units / dpiX ≤ 32767. For example, at 300 dpi a width of 20000 keeps 300, but a width of 40000
// gives 32767 × 300 / 40000 = 245. The result is 0 when a side is longer than 32767 inches.
int WmfUnitsPerInch(const DisplayList& list) {
    const long long w = std::max(1, list.Width()), h = std::max(1, list.Height());
    const long long dpiX = std::max(1, list.DpiX()), dpiY = std::max(1, list.DpiY());
    // The resolution, lowered until the longer side fits 16 bits.
    long long units = std::min({dpiX, dpiY, 1440LL});
    units = std::min(units, MaxCoordinate * dpiX / w);
    units = std::min(units, MaxCoordinate * dpiY / h);
    return static_cast<int>(units);
}

// A list can be written when its units per inch are at least 1 and no non-empty text scales to a
// font height that rounds to 0.
bool WmfCanHold(const DisplayList& list) {
    const int units = WmfUnitsPerInch(list);
    if (units < 1) return false;
    const double sy = static_cast<double>(units) / std::max(1, list.DpiY());
    for (const DrawOp& op : list.Ops())
        if (op.kind == DrawKind::Text && op.length > 0 && std::lround(std::abs(list.FontOf(op).Height()) * sy) < 1)
            return false;
    return true;
}

// A null stream fails before any writing.
bool WriteWmfStream(std::FILE* out, const DisplayList& list, const TextMetrics& metrics) {
    if (!out) return false;
    WmfWriter writer(out, list, metrics);
    return writer.Write();
}

bool WriteWmfFile(const std::string& path, const DisplayList& list, const TextMetrics& metrics) {
    return WriteFileThrough(path, [&](std::FILE* out) { return WriteWmfStream(out, list, metrics); });
}
