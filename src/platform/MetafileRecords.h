#pragma once
// Shared parts of the EMF and WMF writers (MetafileWriters.h): little-endian
// records into a buffered stream that can patch its header, and pictures as
// 24-bit DIBs.

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "platform/DisplayList.h"

namespace metafiledetail {

// Little-endian bytes of one record.
class Record {
public:
    void U8(std::uint32_t v) { bytes_.push_back(static_cast<char>(v & 0xFF)); }
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void I16(int v) { U16(static_cast<std::uint32_t>(v) & 0xFFFF); }
    void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v);
    void Append(const std::string& bytes) { bytes_ += bytes; }
    void PadTo(std::size_t multiple) {
        while (bytes_.size() % multiple) bytes_.push_back('\0');
    }
    // Writes v at byte offset at (the record's size field after the body is known).
    void SetU32(std::size_t at, std::uint32_t v);
    std::size_t Size() const { return bytes_.size(); }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Buffered output that remembers where it started, so that the header can be
// written again at the end.
class RecordStream {
public:
    explicit RecordStream(std::FILE* out);
    void Put(const Record& record) { Put(record.Bytes()); }
    void Put(const std::string& bytes);
    std::uint64_t Written() const { return written_; }
    // Flushes and writes bytes over the stream's first bytes; false when anything failed.
    bool Finish(const std::string& header);

private:
    void Flush();
    std::FILE* out_;
    long long start_ = 0;
    std::string buffer_;
    std::uint64_t written_ = 0;
    bool ok_ = true;
};

// Whether the picture has pixels to leave out (alpha below one half).
bool HasTransparentPixels(const TPicture& picture);
// A DIB: BITMAPINFOHEADER, colour table and rows bottom-up. The picture's
// colours (transparent pixels black, for the SRCPAINT blit after the mask)
// as an 8-bit table, run-length coded where that is shorter, when it has no
// more than 256 colours, else as 24-bit rows: a frame of a poster is drawn
// thousands of times and each draw carries its pixels.
std::string ColourDib(const TPicture& picture);
// The mask for the SRCAND blit as 1-bit rows: white where the picture is
// transparent, black elsewhere.
std::string MaskDib(const TPicture& picture);
inline constexpr std::size_t DibHeaderSize = 40;
// The bytes of the header and colour table at the DIB's start.
std::size_t DibInfoSize(const std::string& dib);

inline constexpr std::uint32_t RopSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t RopSrcAnd = 0x008800C6;
inline constexpr std::uint32_t RopSrcPaint = 0x00EE0086;

// The blits that draw a picture: the picture alone (SRCCOPY), or with
// transparent pixels the mask (SRCAND) and then the picture (SRCPAINT).
// Empty for a picture without pixels.
struct Blit {
    std::string dib;
    std::uint32_t rop;
};
std::vector<Blit> PictureBlits(const TPicture& picture);

// The blits of each picture the list draws, made once however often it is
// drawn (a keyed picture apart for each key colour). Pictures kept apart that
// share their pixels (copies of one picture) share their blits too.
class BlitCache {
public:
    const std::vector<Blit>& Of(const DisplayList& list, const DrawOp& op);

private:
    std::map<std::tuple<const std::uint32_t*, int, int, bool, TColor>, std::vector<Blit>> blits_;
};

// The LOGPEN style of a pen: PS_SOLID, PS_DASH, PS_DOT, PS_NULL.
int PenStyleCode(TPenStyle style);

// A pen, brush, font or text colour selected into the device context: a new
// one is written only when the next differs.
template <typename T> class Selection {
public:
    // True (and value the selection) when nothing is selected yet or value differs.
    bool Changes(const T& value) {
        if (value_ && *value_ == value) return false;
        value_ = value;
        return true;
    }

private:
    std::optional<T> value_;
};

// Hands each operation of the list to the writer: texts to Text, pictures
// to Picture, shapes to Shape after their pen and brush are selected.
template <typename Writer> void DrawEach(const DisplayList& list, Writer& writer) {
    for (const DrawOp& op : list.Ops()) {
        if (op.kind == DrawKind::Text) {
            writer.Text(op);
        } else if (op.kind == DrawKind::Picture) {
            writer.Picture(op);
        } else {
            const ShapeData& shape = list.ShapeOf(op);
            writer.UsePen(shape.pen);
            writer.UseBrush(shape.brush);
            writer.Shape(op, shape);
        }
    }
}

} // namespace metafiledetail
