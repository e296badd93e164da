#pragma once
// A recorded page: drawing operations in device pixels of the reference
// device whose resolution it carries. It stands in for a metafile: the page
// printer keeps one per page and the charts draw into them; they replay onto
// any painter (preview at any zoom, printer, PDF, pictures).
//
// Fonts are kept once per list and referred to by index, so a page of
// thousands of text runs stays small.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Colors.h"
#include "platform/PixelBuffer.h"
#include "platform/WideString.h"


enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as settings and charts name it: family name (mapped to an installed family
// when drawn), size in points and the resolution its pixel height refers to.
struct TFont {
    std::string Name = "Courier New";
    int Size = 10;
    std::uint8_t Style = 0;
    TColor Color = clBlack;
    int PixelsPerInch = 96;
    // Text turned counter-clockwise by this many degrees about its cell's
    // top-left corner: 0, 90 (reading upwards), 180, 270 (reading downwards).
    int Angle = 0;

    // The character height in pixels of PixelsPerInch, negative as the class library writes it.
    int Height() const;
    // Sets the size that gives this height at PixelsPerInch.
    void SetHeight(int height);
    bool operator==(const TFont&) const = default;
};

// The class library's MulDiv: a * b / c rounded half away from zero, in 64 bits.
int MulDiv(int a, int b, int c);

enum class TPenStyle : std::uint8_t { Solid, Dash, Dot, Clear };
enum class TBrushStyle : std::uint8_t { Solid, Clear };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::Solid;
    bool operator==(const TPen&) const = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::Solid;
    bool operator==(const TBrush&) const = default;
};

struct TPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

// A picture as 32-bit ARGB pixels, row by row; copies share the pixels
// until one is written (see PixelBuffer).
struct TPicture {
    int Width = 0;
    int Height = 0;
    PixelBuffer Pixels;
};

enum class DrawKind : std::uint8_t { Text, Line, Rectangle, Ellipse, Pie, Polygon, Polyline, Picture };

// What a shape needs beyond its box: the pen and brush current when it was
// recorded, a pie's radial end points, the points of a polygon or polyline,
// a picture's index and the colour drawn transparent (keyed pictures only).
struct ShapeData {
    TPen pen;
    TBrush brush;
    int x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    std::vector<TPoint> points;
    std::size_t pictureIndex = 0;
    bool keyed = false;
    TColor keyColour = 0;
};

// One operation, kept small: a page of a long list holds mostly text.
// Text: (x1, y1) is the top-left of the text cell, font and colour from
// fontIndex, the characters in the list's text buffer. Shapes: bounding box
// or end points in x1..y2, the rest in their ShapeData.
struct DrawOp {
    DrawKind kind = DrawKind::Text;
    std::uint16_t fontIndex = 0;
    std::uint32_t index = 0;  // text: offset into the text buffer; shapes: ShapeData
    std::uint32_t length = 0; // text: characters
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A number no other list of the process has had: caches of what a list keeps
// are keyed by it, never by the list's address, which a later list may take
// over once this one is freed. A copied, moved or replaced list is another
// list and takes a new number (the one moved from too).
class DisplayListIdentity {
public:
    DisplayListIdentity() : value_(Next()) {}
    DisplayListIdentity(const DisplayListIdentity&) : value_(Next()) {}
    DisplayListIdentity(DisplayListIdentity&& other) noexcept : value_(Next()) { other.value_ = Next(); }
    DisplayListIdentity& operator=(const DisplayListIdentity&) {
        value_ = Next();
        return *this;
    }
    DisplayListIdentity& operator=(DisplayListIdentity&& other) noexcept {
        value_ = Next();
        other.value_ = Next();
        return *this;
    }
    ~DisplayListIdentity() = default;
    std::uint64_t Value() const { return value_; }

private:
    static std::uint64_t Next() noexcept;
    std::uint64_t value_;
};

class DisplayList {
public:
    DisplayList() = default;
    DisplayList(int width, int height, int dpiX, int dpiY) : width_(width), height_(height), dpiX_(dpiX), dpiY_(dpiY) {}

    int Width() const { return width_; }   // device pixels
    int Height() const { return height_; }
    int DpiX() const { return dpiX_; }
    int DpiY() const { return dpiY_; }

    void AddText(int x, int y, const TFont& font, WideStringView text);
    void AddShape(DrawKind kind, const TPen& pen, const TBrush& brush, int x1, int y1, int x2, int y2);
    void AddPie(const TPen& pen, const TBrush& brush, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void AddPoints(DrawKind kind, const TPen& pen, const TBrush& brush, std::vector<TPoint> points);
    void AddPicture(int left, int top, int right, int bottom, TPicture picture);
    // Pictures kept once and drawn by index: a chart's frame picture serves all its frames.
    std::size_t KeepPicture(TPicture picture);
    std::size_t PictureCount() const { return pictures_.size(); }
    const TPicture& Picture(std::size_t index) const { return pictures_[index]; }
    // Puts another picture in the place of a kept one (a smaller copy of it).
    void ReplacePicture(std::size_t index, TPicture picture) { pictures_[index] = std::move(picture); }
    // Draws kept picture index stretched into the box; with a key, pixels of
    // that colour are not drawn.
    void AddPictureRef(int left, int top, int right, int bottom, std::size_t index);
    void AddKeyedPictureRef(int left, int top, int right, int bottom, std::size_t index, TColor key);

    const std::vector<DrawOp>& Ops() const { return ops_; }
    const TFont& FontOf(const DrawOp& op) const { return fonts_[op.fontIndex]; }
    WideStringView TextOf(const DrawOp& op) const { return WideStringView(text_).substr(op.index, op.length); }
    const ShapeData& ShapeOf(const DrawOp& op) const { return shapes_[op.index]; }
    const TPicture& PictureOf(const DrawOp& op) const { return pictures_[ShapeOf(op).pictureIndex]; }
    // The picture as it is drawn: a keyed one with its key colour's pixels made fully transparent.
    TPicture DrawnPictureOf(const DrawOp& op) const;
    bool Empty() const { return ops_.empty(); }
    // Tells this list apart from every other list of the process (see DisplayListIdentity).
    std::uint64_t Identity() const { return identity_.Value(); }

    // One line per operation, for tests and golden files.
    std::string Dump() const;

private:
    std::uint16_t FontIndex(const TFont& font);

    int width_ = 0;
    int height_ = 0;
    int dpiX_ = 96;
    int dpiY_ = 96;
    DrawOp& AddShapeOp(DrawKind kind, ShapeData shape);

    std::vector<DrawOp> ops_;
    WideString text_;
    std::vector<ShapeData> shapes_;
    std::vector<TFont> fonts_;
    std::vector<TPicture> pictures_;
    DisplayListIdentity identity_;
};
