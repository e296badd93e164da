// The enhanced metafile writer of MetafileWriters.h and the parts both
// writers share (MetafileRecords.h).
#include "platform/MetafileWriters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/MetafileRecords.h"

namespace metafiledetail {

// Stores the float's IEEE bits as a little-endian 32-bit value.
void Record::F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }

// at + 4 must not pass the record's end; Begin reserves the size field at offset 0 or 4.
void Record::SetU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + std::size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// start_ is where the header will be written again. A null stream or a failed ftello leaves ok_
// false, so Finish reports failure.
RecordStream::RecordStream(std::FILE* out) : out_(out) {
    start_ = out ? ftello(out) : -1;
    ok_ = out && start_ >= 0;
}

// written_ counts every byte handed in, even after a failure, because the header sizes come from
// it. Small pieces are gathered up to 1 MiB. A piece of 1 MiB or more, such as a large DIB record,
// first flushes what was gathered, so the order is kept, and is then written directly.
void RecordStream::Put(const std::string& bytes) {
    written_ += bytes.size();
    if (bytes.size() >= (1u << 20)) {
        Flush();
        if (ok_ && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) ok_ = false;
        return;
    }
    buffer_ += bytes;
    if (buffer_.size() >= (1u << 20)) Flush();
}

// After a failed write nothing more is written, but the buffer is still emptied.
void RecordStream::Flush() {
    if (ok_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
        ok_ = false;
    buffer_.clear();
}

// Seeks back to start_, writes the header over the placeholder, and returns to the end so the
// stream position ends after the metafile. The header must be exactly as long as the placeholder.
bool RecordStream::Finish(const std::string& header) {
    Flush();
    if (!ok_) return false;
    const long long end = ftello(out_);
    if (fseeko(out_, start_, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), out_) != header.size() ||
        fseeko(out_, end, SEEK_SET) != 0)
        return false;
    return std::fflush(out_) == 0 && !std::ferror(out_);
}

// Alpha is the top byte; a value below 0x80 counts as transparent.
bool HasTransparentPixels(const TPicture& picture) {
    return std::any_of(picture.Pixels.begin(), picture.Pixels.end(), [](std::uint32_t p) { return (p >> 24) < 0x80; });
}

namespace {

// The DIB compression codes for uncompressed rows and for 8-bit run-length coding.
constexpr std::uint32_t BiRgb = 0, BiRle8 = 1;

// A 40-byte BITMAPINFOHEADER. A positive height means the rows run bottom-up, and the resolution
// fields are 0. colours is the number of colour-table entries, 0 for 24 bits.
std::string DibHeader(const TPicture& picture, int bits, std::uint32_t compression, std::size_t imageBytes,
                      std::uint32_t colours) {
    Record r;
    r.U32(40);
    r.I32(picture.Width);
    r.I32(picture.Height); // bottom-up
    r.U16(1);
    r.U16(static_cast<std::uint32_t>(bits));
    r.U32(compression);
    r.U32(static_cast<std::uint32_t>(imageBytes));
    r.I32(0);
    r.I32(0);
    r.U32(colours);
    r.U32(0);
    return r.Bytes();
}

// Each DIB row is padded to whole 32-bit words. For example, a width of 10 at 24 bits needs 30
// bytes and takes 32.
std::size_t Stride(int width, int bits) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

// Pixels are stored top-down, row by row; PictureBlits checks that there are Width × Height of
// them before any DIB is built.
const std::uint32_t* Row(const TPicture& picture, int y) {
    return picture.Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width);
}

bool Transparent(std::uint32_t p) { return (p >> 24) < 0x80; }

// Bytes go blue, green, red, and source row y goes to DIB row Height-1-y. Transparent pixels
// become black, so that the SRCPAINT blit leaves whatever the mask kept.
std::string TrueColourDib(const TPicture& picture) {
    const std::size_t stride = Stride(picture.Width, 24);
    std::string bits(stride * static_cast<std::size_t>(picture.Height), '\0');
    for (int y = 0; y < picture.Height; ++y) {
        char* row = bits.data() + stride * static_cast<std::size_t>(picture.Height - 1 - y);
        const std::uint32_t* src = Row(picture, y);
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint32_t p = Transparent(src[x]) ? 0u : src[x];
            row[3 * x] = static_cast<char>(p & 0xFF);
            row[3 * x + 1] = static_cast<char>((p >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<char>((p >> 16) & 0xFF);
        }
    }
    return DibHeader(picture, 24, BiRgb, bits.size(), 0) + bits;
}

// Rows of palette indices bottom-up, each as runs of one index (at most 255
// long) and an end of line; a run of two or more differing indices would
// save little on the pictures posters use.
std::string Rle8(const std::vector<std::uint8_t>& indices, int width, int height) {
    std::string out;
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width;) {
            // A run counts equal indices up to 255, the largest value its count byte holds.
            int n = 1;
            while (x + n < width && n < 255 && row[x + n] == row[x]) ++n;
            out.push_back(static_cast<char>(n));
            out.push_back(static_cast<char>(row[x]));
            x += n;
        }
        out.append("\0\0", 2);
    }
    // 0 1 ends the bitmap.
    out.append("\0\1", 2);
    return out;
}

} // namespace

// Builds a palette of RGB values in the order they first appear, with transparent pixels as black.
// At the 257th distinct colour it gives up and writes 24-bit rows. The index array keeps the
// picture's top-down order.
std::string ColourDib(const TPicture& picture) {
    std::map<std::uint32_t, std::uint8_t> palette;
    std::vector<std::uint8_t> indices(picture.Pixels.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint32_t p = Transparent(picture.Pixels[i]) ? 0u : picture.Pixels[i] & 0xFFFFFFu;
        auto it = palette.find(p);
        if (it == palette.end()) {
            if (palette.size() == 256) return TrueColourDib(picture);
            it = palette.emplace(p, static_cast<std::uint8_t>(palette.size())).first;
        }
        indices[i] = it->second;
    }
    // Four bytes for each entry: blue, green, red and 0.
    std::string table(palette.size() * 4, '\0');
    for (const auto& [colour, index] : palette) {
        table[4u * index] = static_cast<char>(colour & 0xFF);
        table[4u * index + 1] = static_cast<char>((colour >> 8) & 0xFF);
        table[4u * index + 2] = static_cast<char>((colour >> 16) & 0xFF);
    }
    const auto colours = static_cast<std::uint32_t>(palette.size());
    const std::string coded = Rle8(indices, picture.Width, picture.Height);
    const std::size_t stride = Stride(picture.Width, 8);
    // Run-length coding is used only when it is strictly shorter. For example, a 100 × 100 picture
    // of one colour codes to 4 bytes a row plus 2, which is 402 bytes against 10000. Alternating
    // pixels take 2 bytes each, so they stay uncompressed.
    if (coded.size() < stride * static_cast<std::size_t>(picture.Height))
        return DibHeader(picture, 8, BiRle8, coded.size(), colours) + table + coded;
    // Uncompressed 8-bit rows, flipped to bottom-up like the others.
    std::string bits(stride * static_cast<std::size_t>(picture.Height), '\0');
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
            bits[stride * static_cast<std::size_t>(picture.Height - 1 - y) + static_cast<std::size_t>(x)] =
                static_cast<char>(indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) +
                                          static_cast<std::size_t>(x)]);
    return DibHeader(picture, 8, BiRgb, bits.size(), colours) + table + bits;
}

// One bit per pixel with the leftmost pixel in the highest bit. A set bit, for a transparent
// pixel, picks table entry 1, which is white. SRCAND with white keeps the destination, and with
// black clears it so that the SRCPAINT of the colours shows there.
std::string MaskDib(const TPicture& picture) {
    const std::size_t stride = Stride(picture.Width, 1);
    std::string bits(stride * static_cast<std::size_t>(picture.Height), '\0');
    for (int y = 0; y < picture.Height; ++y) {
        char* row = bits.data() + stride * static_cast<std::size_t>(picture.Height - 1 - y);
        const std::uint32_t* src = Row(picture, y);
        for (int x = 0; x < picture.Width; ++x)
            if (Transparent(src[x])) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    // Entry 0 is black and entry 1 is white, each as blue, green, red, 0.
    static const char table[8] = {0, 0, 0, 0, '\xFF', '\xFF', '\xFF', 0};
    return DibHeader(picture, 1, BiRgb, bits.size(), 2) + std::string(table, 8) + bits;
}

// Reads biBitCount at byte 14 and biClrUsed at byte 32. A count of 0 with at most 8 bits means a
// full table of 2^bits entries. For example, a 24-bit DIB gives 40 and the mask gives 48. Input
// shorter than a header counts as all header.
std::size_t DibInfoSize(const std::string& dib) {
    if (dib.size() < DibHeaderSize) return dib.size();
    const auto bits = static_cast<std::uint8_t>(dib[14]);
    std::uint32_t colours = 0;
    for (int i = 3; i >= 0; --i) colours = (colours << 8) | static_cast<std::uint8_t>(dib[32 + std::size_t(i)]);
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    return DibHeaderSize + 4 * static_cast<std::size_t>(colours);
}

// Returns no blits for a picture without a size or with too few pixels. A picture with
// transparency gets the mask first and its colours second.
std::vector<Blit> PictureBlits(const TPicture& picture) {
    if (picture.Width <= 0 || picture.Height <= 0 ||
        picture.Pixels.size() < static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height))
        return {};
    if (!HasTransparentPixels(picture)) return {{ColourDib(picture), RopSrcCopy}};
    return {{MaskDib(picture), RopSrcAnd}, {ColourDib(picture), RopSrcPaint}};
}

// The key is the pixel data's address, the size, and the key colour when keyed; it is 0 when not
// keyed, so unkeyed copies share one entry. The pixels must stay in place for as long as the cache
// is used. The returned reference stays valid because map entries do not move.
const std::vector<Blit>& BlitCache::Of(const DisplayList& list, const DrawOp& op) {
    const ShapeData& shape = list.ShapeOf(op);
    const TPicture& picture = list.PictureOf(op);
    const auto key = std::make_tuple(picture.Pixels.data(), picture.Width, picture.Height, shape.keyed,
                                     shape.keyed ? shape.keyColour : TColor(0));
    auto it = blits_.find(key);
    if (it == blits_.end())
        it = blits_.emplace(key, PictureBlits(shape.keyed ? list.DrawnPictureOf(op) : picture)).first;
    return it->second;
}

// The LOGPEN style numbers; any style not listed is written as solid.
int PenStyleCode(TPenStyle style) {
    switch (style) {
    case TPenStyle::Dash: return 1;
    case TPenStyle::Dot: return 2;
    case TPenStyle::Clear: return 5;
    case TPenStyle::Solid: break;
    }
    return 0;
}

// Every code page not listed, 1252 among them, is given the ANSI charset.
int CharsetOfCodePage(int codePage) {
    switch (codePage) {
    case 1250: return 238; // EASTEUROPE_CHARSET
    case 1251: return 204; // RUSSIAN_CHARSET
    case 1253: return 161; // GREEK_CHARSET
    case 1254: return 162; // TURKISH_CHARSET
    case 1257: return 186; // BALTIC_CHARSET
    default: return 0;     // ANSI_CHARSET
    }
}

namespace {

// The masks below hold one bit for each code page.
constexpr std::size_t CodePageCount = std::size(WmfCodePages);

// Per character the byte of each code page that holds it (0: not held).
struct CodePageTables {
    // 65536 entries, one for each UTF-16 unit, with one byte for each code page.
    std::vector<std::array<std::uint8_t, CodePageCount>> bytes =
        std::vector<std::array<std::uint8_t, CodePageCount>>(0x10000);
    // Decodes each byte from 0x20 to 0xFF in each page. It skips bytes that do not give exactly
    // one unit, that give the replacement character, or that give control characters. When two
    // bytes give the same character, the first one is kept.
    CodePageTables() {
        for (std::size_t k = 0; k < CodePageCount; ++k) {
            for (unsigned b = 0x20; b < 0x100; ++b) {
                const std::string one(1, static_cast<char>(b));
                const WideString wide = CodePageToWide(one, WmfCodePages[k]);
                if (wide.size() != 1) continue;
                const char16_t c = wide[0];
                if (c == 0xFFFD || (c >= 0x80 && c < 0xA0) || c < 0x20) continue;
                if (bytes[c][k] == 0) bytes[c][k] = static_cast<std::uint8_t>(b);
            }
        }
    }
};

// Built once, on first use.
const CodePageTables& Tables() {
    static const CodePageTables tables;
    return tables;
}

} // namespace

// allowed is the set of code pages that hold every character of the current run, and ASCII is held
// by all of them. When a character shares no page with allowed, the run is closed and a new one
// starts from that character's pages. A character that no page holds changes nothing. Each run is
// written in the lowest page still allowed.
std::vector<CodePageRun> SplitByCodePage(WideStringView text) {
    const CodePageTables& tables = Tables();
    constexpr unsigned All = (1u << CodePageCount) - 1;
    auto held = [&](char16_t c) {
        if (c < 0x80) return All;
        unsigned mask = 0;
        for (std::size_t k = 0; k < CodePageCount; ++k)
            if (tables.bytes[c][k]) mask |= 1u << k;
        return mask;
    };
    std::vector<CodePageRun> runs;
    std::size_t begin = 0;
    unsigned allowed = All;
    auto close = [&](std::size_t end) {
        if (end == begin) return;
        CodePageRun run;
        run.begin = begin;
        run.end = end;
        // allowed is never 0 here, because a run starts either from All or from a non-zero mask.
        const std::size_t k = static_cast<std::size_t>(std::countr_zero(allowed));
        run.codePage = WmfCodePages[k];
        for (std::size_t i = begin; i < end; ++i) {
            const char16_t c = text[i];
            // ASCII is kept as it is; any other character the chosen page lacks becomes '?'.
            const std::uint8_t b = c < 0x80 ? static_cast<std::uint8_t>(c) : tables.bytes[c][k];
            run.bytes.push_back(b ? static_cast<char>(b) : '?');
        }
        runs.push_back(std::move(run));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned mask = held(text[i]);
        if (mask == 0) continue; // becomes "?" in whatever run it falls
        if (allowed & mask) {
            allowed &= mask;
            continue;
        }
        close(i);
        begin = i;
        allowed = mask;
    }
    close(text.size());
    return runs;
}

// Measures every prefix and gives each character the growth past the widest prefix so far, so the
// advances sum to the whole width. For example, prefix widths 7 and 15 give 7 and 8. The first
// half of a surrogate pair gets 0, and the pair's width goes to its second half. The max calls
// keep a narrower prefix from giving negative advances.
std::vector<int> CharacterAdvances(const TextMetrics& metrics, const TFont& font, WideStringView text) {
    std::vector<int> advances(text.size(), 0);
    int before = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured with its second half.
        if (i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00) continue;
        const int width = metrics.TextWidth(font, text.substr(0, i + 1));
        advances[i] = std::max(0, width - before);
        before = std::max(before, width);
    }
    return advances;
}

} // namespace metafiledetail

// ---------------------------------------------------------------- EMF

namespace {

using metafiledetail::Record;
using metafiledetail::RecordStream;

// The EMF record types this writer emits.
enum EmfType : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_MOVETOEX = 27,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_PIE = 47,
    EMR_LINETO = 54,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
};

// A record starts with its type and then its size in bytes; End writes the size at offset 4 once
// the body is complete.
Record Begin(std::uint32_t type) {
    Record r;
    r.U32(type);
    r.U32(0); // size, set by End
    return r;
}

void End(Record& r) { r.SetU32(4, static_cast<std::uint32_t>(r.Size())); }

using metafiledetail::PenStyleCode;

// Writes a list as an EMF in its own pixels, without scaling. The header's frame and device fields
// tie those pixels to a physical size. Records go through Put, which counts them for the header.
class EmfWriter {
public:
    EmfWriter(std::FILE* out, const DisplayList& list, const TextMetrics& metrics)
        : stream_(out), list_(list), metrics_(metrics) {}

    bool Write(const EmfReference& reference);

    // The steps of metafiledetail::DrawEach.
    void UsePen(const TPen& pen);
    void UseBrush(const TBrush& brush);
    void Text(const DrawOp& op);
    void Shape(const DrawOp& op, const ShapeData& shape);
    void Picture(const DrawOp& op);

private:
    // records_ counts every record but the header, which Write puts out directly.
    void Put(Record& r) {
        End(r);
        stream_.Put(r);
        ++records_;
    }
    void Simple(std::uint32_t type, std::uint32_t value) {
        Record r = Begin(type);
        r.U32(value);
        Put(r);
    }
    // A RECTL: left, top, right, bottom.
    void Rect(Record& r, int l, int t, int rr, int b) {
        r.I32(l);
        r.I32(t);
        r.I32(rr);
        r.I32(b);
    }
    // Objects live in two handle slots each, so the new one is selected before the old one goes.
    struct Slots {
        // current is 0 before the first object, because handle 0 is not given to any object.
        std::uint32_t a, b, current = 0;
    };
    template <typename Create> void Replace(Slots& slots, Create create) {
        // Alternates between the two slots. For example, pens go 1, then 2 (deleting 1), then 1
        // (deleting 2), so at most two handles are in use.
        const std::uint32_t slot = slots.current == slots.a ? slots.b : slots.a;
        Record r = create(slot);
        Put(r);
        Simple(EMR_SELECTOBJECT, slot);
        if (slots.current) Simple(EMR_DELETEOBJECT, slots.current);
        slots.current = slot;
    }
    void UseFont(const TFont& font);
    void Points(const DrawOp& op);
    void Blit(const DrawOp& op, const TPicture& picture, const std::string& dib, std::uint32_t rop);

    RecordStream stream_;
    const DisplayList& list_;
    const TextMetrics& metrics_;
    std::uint32_t records_ = 0;
    // Handles 1 and 2 are for pens, 3 and 4 for brushes, and fonts start at FirstFontHandle.
    Slots pens_{1, 2}, brushes_{3, 4};
    metafiledetail::Selection<TPen> pen_;
    metafiledetail::Selection<TBrush> brush_;
    metafiledetail::Selection<TFont> font_; // without its colour: that is the text colour's
    metafiledetail::Selection<TColor> textColor_;
    metafiledetail::BlitCache blits_;
    // Each font is created once in a handle of its own and selected again
    // whenever a text needs it; past KeptFonts the oldest handle is reused.
    static constexpr std::uint32_t FirstFontHandle = 5, KeptFonts = 256;
    // fontOfHandle_ points at the map's own keys, which do not move, so a reused handle can erase
    // its old entry. nextFont_ is the next handle to reuse, in turn.
    std::map<std::string, std::uint32_t> fontHandles_; // LOGFONTW bytes -> handle
    std::vector<const std::string*> fontOfHandle_;
    std::uint32_t nextFont_ = 0;
};

void EmfWriter::UsePen(const TPen& pen) {
    if (!pen_.Changes(pen)) return;
    Replace(pens_, [&](std::uint32_t slot) {
        Record r = Begin(EMR_CREATEPEN);
        r.U32(slot);
        r.U32(static_cast<std::uint32_t>(PenStyleCode(pen.Style)));
        // The width in list pixels, at least 1; the point's y is 0.
        r.I32(std::max(1, pen.Width));
        r.I32(0);
        r.U32(pen.Color & 0xFFFFFF);
        return r;
    });
}

void EmfWriter::UseBrush(const TBrush& brush) {
    if (!brush_.Changes(brush)) return;
    Replace(brushes_, [&](std::uint32_t slot) {
        Record r = Begin(EMR_CREATEBRUSHINDIRECT);
        r.U32(slot);
        r.U32(brush.Style == TBrushStyle::Clear ? 1 : 0); // BS_NULL : BS_SOLID
        r.U32(brush.Color & 0xFFFFFF);
        r.U32(0);
        return r;
    });
}

void EmfWriter::UseFont(const TFont& font) {
    if (textColor_.Changes(font.Color)) Simple(EMR_SETTEXTCOLOR, font.Color & 0xFFFFFF);
    TFont shape = font;
    shape.Color = clBlack;
    if (!font_.Changes(shape)) return;
    // LOGFONTW
    Record logFont;
    // LOGFONTW: the height in list pixels, its sign kept, then escapement, orientation and weight.
    logFont.I32(font.Height());
    logFont.I32(0);
    logFont.I32(font.Angle * 10); // escapement and orientation, tenths of a degree
    logFont.I32(font.Angle * 10);
    logFont.I32(font.Style & fsBold ? 700 : 400);
    logFont.U8(font.Style & fsItalic ? 1 : 0);
    logFont.U8(font.Style & fsUnderline ? 1 : 0);
    logFont.U8(font.Style & fsStrikeOut ? 1 : 0);
    logFont.U8(1); // DEFAULT_CHARSET: the text is UTF-16
    logFont.U8(0);
    logFont.U8(0);
    logFont.U8(0);
    logFont.U8(0);
    const WideString face = Utf8ToWide(font.Name);
    // The face in 32 UTF-16 units: at most 31 of them and a terminating zero.
    for (std::size_t i = 0; i < 32; ++i) logFont.U16(i < 31 && i < face.size() ? face[i] : 0);
    const std::string& key = logFont.Bytes();
    const auto found = fontHandles_.find(key);
    // A font with these exact bytes already has a handle, so only a select is written.
    if (found != fontHandles_.end()) {
        Simple(EMR_SELECTOBJECT, found->second);
        return;
    }
    std::uint32_t slot = 0;
    // The first 256 fonts each get a new handle, from 5 to 260.
    if (fontOfHandle_.size() < KeptFonts) {
        slot = FirstFontHandle + static_cast<std::uint32_t>(fontOfHandle_.size());
        fontOfHandle_.push_back(nullptr);
    } else {
        // After that, handles are reused oldest first. For example, the 257th font takes handle 5
        // and the 258th takes handle 6.
        slot = FirstFontHandle + nextFont_;
        nextFont_ = (nextFont_ + 1) % KeptFonts;
        // A stock font is selected first, so the handle is never deleted while selected.
        Simple(EMR_SELECTOBJECT, 0x8000000D); // SYSTEM_FONT
        Simple(EMR_DELETEOBJECT, slot);
        // The reused handle's old LOGFONT leaves the map, so later texts create that font again
        // instead of selecting a handle that now holds another one.
        fontHandles_.erase(*fontOfHandle_[slot - FirstFontHandle]);
    }
    Record r = Begin(EMR_EXTCREATEFONTINDIRECTW);
    r.U32(slot);
    r.Append(logFont.Bytes());
    Put(r);
    Simple(EMR_SELECTOBJECT, slot);
    fontOfHandle_[slot - FirstFontHandle] = &fontHandles_.emplace(key, slot).first->first;
}

// Writes EMR_EXTTEXTOUTW. Its bounds come from the summed advances and the font height. The scales
// are 0.01 mm per pixel, for example 26.458 at 96 dpi. Then come the reference point, the UTF-16
// string and one advance for each unit.
void EmfWriter::Text(const DrawOp& op) {
    const WideStringView text = list_.TextOf(op);
    if (text.empty()) return;
    const TFont& font = list_.FontOf(op);
    UseFont(font);
    const std::vector<int> advances = metafiledetail::CharacterAdvances(metrics_, font, text);
    int width = 0;
    for (int a : advances) width += a;
    Record r = Begin(EMR_EXTTEXTOUTW);
    Rect(r, op.x1, op.y1, op.x1 + width, op.y1 + std::abs(font.Height()));
    r.U32(1); // GM_COMPATIBLE
    r.F32(static_cast<float>(2540.0 / std::max(1, list_.DpiX())));
    r.F32(static_cast<float>(2540.0 / std::max(1, list_.DpiY())));
    r.I32(op.x1);
    r.I32(op.y1);
    r.U32(static_cast<std::uint32_t>(text.size()));
    // The fixed part ends at 76 bytes: an 8-byte record head, 16 for the bounds, 4 for the mode, 8
    // for the scales, and 40 of EMRTEXT fields.
    const std::size_t offString = 76;
    // The string rounded up to 4 bytes: 3 characters take 6 bytes and use 8, so the advances start
    // at 84.
    const std::size_t stringBytes = (text.size() * 2 + 3) & ~std::size_t(3);
    r.U32(static_cast<std::uint32_t>(offString));
    r.U32(0); // no clipping, no opaque box
    Rect(r, 0, 0, -1, -1);
    r.U32(static_cast<std::uint32_t>(offString + stringBytes));
    for (char16_t c : text) r.U16(c);
    r.PadTo(4);
    for (int a : advances) r.I32(a);
    Put(r);
}

// The bounds are the box around all the points. Counts are 32-bit here, so no shape needs to be
// split as in the WMF.
void EmfWriter::Points(const DrawOp& op) {
    const std::vector<TPoint>& points = list_.ShapeOf(op).points;
    if (points.empty()) return;
    int l = points[0].x, t = points[0].y, rr = l, b = t;
    for (const TPoint& p : points) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        rr = std::max(rr, p.x);
        b = std::max(b, p.y);
    }
    Record r = Begin(op.kind == DrawKind::Polygon ? EMR_POLYGON : EMR_POLYLINE);
    Rect(r, l, t, rr, b);
    r.U32(static_cast<std::uint32_t>(points.size()));
    for (const TPoint& p : points) {
        r.I32(p.x);
        r.I32(p.y);
    }
    Put(r);
}

// A pie's box is followed by its start point (x3, y3) and then its end point (x4, y4).
void EmfWriter::Shape(const DrawOp& op, const ShapeData& shape) {
    switch (op.kind) {
    case DrawKind::Line: {
        Record m = Begin(EMR_MOVETOEX);
        m.I32(op.x1);
        m.I32(op.y1);
        Put(m);
        Record l = Begin(EMR_LINETO);
        l.I32(op.x2);
        l.I32(op.y2);
        Put(l);
        break;
    }
    case DrawKind::Rectangle:
    case DrawKind::Ellipse: {
        Record r = Begin(op.kind == DrawKind::Rectangle ? EMR_RECTANGLE : EMR_ELLIPSE);
        Rect(r, op.x1, op.y1, op.x2, op.y2);
        Put(r);
        break;
    }
    case DrawKind::Pie: {
        Record r = Begin(EMR_PIE);
        Rect(r, op.x1, op.y1, op.x2, op.y2);
        r.I32(shape.x3);
        r.I32(shape.y3);
        r.I32(shape.x4);
        r.I32(shape.y4);
        Put(r);
        break;
    }
    case DrawKind::Polygon:
    case DrawKind::Polyline: Points(op); break;
    case DrawKind::Text:
    case DrawKind::Picture: break;
    }
}

// The bounds are inclusive, hence x2 - 1. The fixed part is 80 bytes. The DIB's header and colour
// table come right after it, and its rows start at 80 plus the size DibInfoSize gives.
void EmfWriter::Blit(const DrawOp& op, const TPicture& picture, const std::string& dib, std::uint32_t rop) {
    const std::size_t info = metafiledetail::DibInfoSize(dib);
    Record r = Begin(EMR_STRETCHDIBITS);
    Rect(r, op.x1, op.y1, op.x2 - 1, op.y2 - 1);
    r.I32(op.x1);
    r.I32(op.y1);
    r.I32(0);
    r.I32(0);
    r.I32(picture.Width);
    r.I32(picture.Height);
    r.U32(80);
    r.U32(static_cast<std::uint32_t>(info));
    r.U32(static_cast<std::uint32_t>(80 + info));
    r.U32(static_cast<std::uint32_t>(dib.size() - info));
    r.U32(0); // DIB_RGB_COLORS
    r.U32(rop);
    r.I32(op.x2 - op.x1);
    r.I32(op.y2 - op.y1);
    r.Append(dib);
    // The record size must be a multiple of 4.
    r.PadTo(4);
    Put(r);
}

// Unlike the WMF writer, this has no 16-bit limit on the picture's size.
void EmfWriter::Picture(const DrawOp& op) {
    const TPicture& picture = list_.PictureOf(op);
    for (const metafiledetail::Blit& blit : blits_.Of(list_, op)) Blit(op, picture, blit.dib, blit.rop);
}

bool EmfWriter::Write(const EmfReference& reference) {
    const int w = std::max(1, list_.Width()), h = std::max(1, list_.Height());
    const int dpiX = std::max(1, list_.DpiX()), dpiY = std::max(1, list_.DpiY());
    // A reference device size of 0 or less means the list's own size.
    const int deviceW = reference.deviceWidth > 0 ? reference.deviceWidth : w;
    const int deviceH = reference.deviceHeight > 0 ? reference.deviceHeight : h;
    // Rounds to the nearest unit. For example, 960 pixels at 96 dpi give (960 × 2540 + 48) / 96 =
    // 25400 hundredths, which is 254 mm.
    auto hundredths = [](long long pixels, int dpi) { return static_cast<int>((pixels * 2540 + dpi / 2) / dpi); };
    auto micrometres = [](long long pixels, int dpi) { return static_cast<std::uint32_t>((pixels * 25400 + dpi / 2) / dpi); };

    // The header is the pixel bounds, the frame, the signature, the version, the file bytes, the
    // record count (records_ plus the header itself), the handle count, the device size in pixels
    // and millimetres, and then the size in micrometres. It is the same length on both calls, so
    // Finish overwrites the placeholder exactly.
    auto header = [&](std::uint64_t bytes) {
        Record r = Begin(EMR_HEADER);
        Rect(r, 0, 0, w - 1, h - 1);
        // The frame is inclusive: its width is the poster's in 0.01 mm.
        Rect(r, 0, 0, hundredths(w, dpiX) - 1, hundredths(h, dpiY) - 1);
        r.U32(0x464D4520); // " EMF"
        r.U32(0x00010000);
        r.U32(static_cast<std::uint32_t>(bytes));
        r.U32(records_ + 1);
        // Handle table: 0, two pen and two brush slots, the kept fonts.
        r.U16(FirstFontHandle + static_cast<std::uint32_t>(fontOfHandle_.size()));
        r.U16(0);
        r.U32(0);
        r.U32(0);
        r.U32(0);
        r.I32(deviceW);
        r.I32(deviceH);
        // Whole millimetres, at least 1.
        r.I32(std::max(1, hundredths(deviceW, dpiX) / 100));
        r.I32(std::max(1, hundredths(deviceH, dpiY) / 100));
        r.U32(0);
        r.U32(0);
        r.U32(0);
        r.U32(micrometres(deviceW, dpiX));
        r.U32(micrometres(deviceH, dpiY));
        End(r);
        return r;
    };
    stream_.Put(header(0));

    Simple(EMR_SETBKMODE, 1);          // TRANSPARENT
    Simple(EMR_SETTEXTALIGN, 0);       // TA_TOP | TA_LEFT | TA_NOUPDATECP
    Simple(EMR_SETSTRETCHBLTMODE, 3);  // COLORONCOLOR: the mask's edges stay sharp
    metafiledetail::DrawEach(list_, *this);
    Record eof = Begin(EMR_EOF);
    // No palette entries, their offset of 16, and this record's own size of 20.
    eof.U32(0);
    eof.U32(16);
    eof.U32(20);
    Put(eof);
    const std::uint64_t bytes = stream_.Written();
    // The size field holds 32 bits.
    if (bytes > 0xFFFFFFFFu) return false;
    return stream_.Finish(header(bytes).Bytes());
}

} // namespace

bool WriteEmfStream(std::FILE* out, const DisplayList& list, const TextMetrics& metrics,
                    const EmfReference& reference) {
    // A null stream fails before any writing.
    if (!out) return false;
    EmfWriter writer(out, list, metrics);
    return writer.Write(reference);
}

bool WriteEmfFile(const std::string& path, const DisplayList& list, const TextMetrics& metrics,
                  const EmfReference& reference) {
    return WriteFileThrough(
        path, [&](std::FILE* out) { return WriteEmfStream(out, list, metrics, reference); });
}
