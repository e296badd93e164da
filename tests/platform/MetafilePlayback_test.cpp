// Metafiles played into display lists: our own EMF and WMF files come back
// as they were drawn (shapes, fonts, texts in their code pages, pictures of
// every DIB kind the writers make, keyed ones with their transparency), files
// of other writers with their mapping and saved states, damaged files end
// without harm, and a played list drawn scaled into a box.
#include "platform/MetafilePlayback.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ExportSamples.h"
#include "TestEnvironment.h"
#include "platform/MetafileWriters.h"

namespace {

std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Every pixel different enough that no table of 256 colours holds them.
TPicture Photo(int width, int height) {
    TPicture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.Pixels.push_back(0xFF000000u | static_cast<std::uint32_t>((x * 7) << 16 | (y * 5) << 8 | ((x + y) * 3 & 0xFF)));
    return p;
}

// Four colours changing at every pixel: a table, but no shorter as runs.
TPicture Checks(int width, int height) {
    const std::uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    TPicture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.Pixels.push_back(colours[(x + 2 * y) % 4]);
    return p;
}

// A list of every kind of operation, each picture drawn once; 3,000 x 1,800 at 600 dpi fits WMF unscaled.
DisplayList EveryOperation() {
    DisplayList list(3000, 1800, 600, 600);
    TFont font;
    font.Name = "Arial";
    font.PixelsPerInch = 600;
    font.SetHeight(-128);
    font.Style = fsBold;
    font.Color = RGBColor(0, 0, 128);
    list.AddText(100, 100, font, u"Bärbel Müller");
    font.Style = fsItalic;
    font.Color = clBlack;
    list.AddText(100, 300, font, u"Иван Петров");
    TPen pen{RGBColor(200, 0, 0), 6, TPenStyle::Solid};
    const TBrush fill{RGBColor(255, 255, 224), TBrushStyle::Solid}, none{clWhite, TBrushStyle::Clear};
    list.AddShape(DrawKind::Line, pen, fill, 100, 600, 2900, 600);
    list.AddShape(DrawKind::Rectangle, pen, fill, 100, 700, 900, 1100);
    list.AddShape(DrawKind::Ellipse, pen, none, 1000, 700, 1400, 1100);
    list.AddPie(pen, fill, 1500, 700, 1900, 1100, 1900, 900, 1700, 700);
    list.AddPoints(DrawKind::Polygon, pen, fill, {{2000, 700}, {2400, 700}, {2200, 1100}});
    list.AddPoints(DrawKind::Polyline, pen, fill, {{2500, 700}, {2900, 900}, {2500, 1100}});
    list.AddKeyedPictureRef(100, 1200, 500, 1600, list.KeepPicture(exporttest::KeyedPicture(40, 40)), clFuchsia);
    list.AddPicture(600, 1200, 1000, 1600, exporttest::KeyedPicture(40, 40)); // transparent by alpha
    list.AddPicture(1100, 1200, 1500, 1600, Photo(30, 20));
    list.AddPicture(1600, 1200, 2000, 1600, Checks(33, 7));
    return list;
}

std::vector<std::string> DumpLines(const DisplayList& list) {
    std::vector<std::string> lines;
    std::istringstream in(list.Dump());
    for (std::string line; std::getline(in, line);) {
        // Played pictures carry their transparency in their pixels, not as a key colour.
        const auto key = line.find(" key ");
        if (key != std::string::npos) line.erase(key);
        lines.push_back(line);
    }
    return lines;
}

class MetafilePlayback : public kgtest::FolderTest {};

TEST_F(MetafilePlayback, OurOwnFilesPlayBackAsTheyWereDrawn) {
    const DisplayList drawn = EveryOperation();
    FixedAdvanceMetrics metrics;
    ASSERT_TRUE(WriteEmfFile(Path("a.emf"), drawn, metrics));
    ASSERT_TRUE(WriteWmfFile(Path("a.wmf"), drawn, metrics));
    for (const char* name : {"a.emf", "a.wmf"}) {
        SCOPED_TRACE(name);
        const PlayedMetafile played = PlayMetafileFile(Path(name));
        ASSERT_TRUE(played.ok) << played.error;
        EXPECT_EQ(DumpLines(played.list), DumpLines(drawn));
        // 3,000 pixels of 600 dpi are 5 inches.
        EXPECT_EQ(played.width96, 480);
        EXPECT_EQ(played.height96, 288);
        std::vector<TColor> colours, brushes;
        std::vector<int> pens;
        std::size_t picture = 0;
        for (std::size_t i = 0; i < played.list.Ops().size(); ++i) {
            const DrawOp& op = played.list.Ops()[i];
            const DrawOp& was = drawn.Ops()[i];
            if (op.kind == DrawKind::Text) {
                EXPECT_EQ(played.list.FontOf(op).Color, drawn.FontOf(was).Color);
                continue;
            }
            EXPECT_EQ(played.list.ShapeOf(op).pen, drawn.ShapeOf(was).pen) << i;
            EXPECT_EQ(played.list.ShapeOf(op).brush.Style, drawn.ShapeOf(was).brush.Style) << i;
            if (op.kind != DrawKind::Picture) continue;
            SCOPED_TRACE(picture++);
            const TPicture& back = played.list.PictureOf(op);
            const TPicture expected = drawn.DrawnPictureOf(was);
            ASSERT_EQ(back.Pixels.size(), expected.Pixels.size());
            for (std::size_t k = 0; k < back.Pixels.size(); ++k) {
                const bool clear = (expected.Pixels[k] >> 24) < 0x80;
                ASSERT_EQ((back.Pixels[k] >> 24) < 0x80, clear) << k;
                if (!clear) {
                    ASSERT_EQ(back.Pixels[k], expected.Pixels[k]) << k;
                }
            }
        }
    }
}

TEST_F(MetafilePlayback, MoreFontsThanTheWritersKeepComeBackEachWithItsText) {
    // 300 sizes, each text followed by one in the first font again: the writers reuse their oldest handles.
    DisplayList drawn(20000, 20000, 72, 72);
    TFont font;
    font.Name = "Arial";
    font.PixelsPerInch = 72;
    for (int i = 0; i < 300; ++i) {
        font.Size = 4 + i;
        drawn.AddText(10, 60 * i, font, u"Anna");
        font.Size = 4;
        drawn.AddText(5000, 60 * i, font, u"Otto");
    }
    FixedAdvanceMetrics metrics;
    ASSERT_TRUE(WriteEmfFile(Path("fonts.emf"), drawn, metrics));
    ASSERT_TRUE(WriteWmfFile(Path("fonts.wmf"), drawn, metrics));
    for (const char* name : {"fonts.emf", "fonts.wmf"}) {
        SCOPED_TRACE(name);
        const PlayedMetafile played = PlayMetafileFile(Path(name));
        ASSERT_TRUE(played.ok) << played.error;
        ASSERT_EQ(played.list.Ops().size(), drawn.Ops().size());
        // The WMF holds 20,000 pixels in 16 bits at 72 units an inch: sizes as they were.
        for (std::size_t i = 0; i < drawn.Ops().size(); ++i)
            ASSERT_EQ(played.list.FontOf(played.list.Ops()[i]).Size, drawn.FontOf(drawn.Ops()[i]).Size) << i;
    }
}

// Records of other writers, little-endian, built by hand.
struct Records {
    std::string bytes;
    Records& U16(std::uint32_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
        return *this;
    }
    Records& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Records& I16(int v) { return U16(static_cast<std::uint32_t>(v) & 0xFFFF); }
    Records& I32(int v) { return U32(static_cast<std::uint32_t>(v)); }
    Records& Raw(const std::string& b) {
        bytes += b;
        return *this;
    }
    // A WMF record of the function and its 16-bit parameters.
    Records& Wmf(std::uint32_t function, std::vector<int> params) {
        U32(static_cast<std::uint32_t>(3 + params.size())).U16(function);
        for (int p : params) I16(p);
        return *this;
    }
    // An EMF record of the type and its 32-bit parameters.
    Records& Emf(std::uint32_t type, std::vector<int> params) {
        U32(type).U32(static_cast<std::uint32_t>(8 + 4 * params.size()));
        for (int p : params) I32(p);
        return *this;
    }
};

// A placeable WMF of the box (logical units, 1,000 an inch) with the records and an end.
std::string PlaceableWmf(int right, int bottom, const std::string& records) {
    Records h;
    h.U32(0x9AC6CDD7).U16(0).I16(0).I16(0).I16(right).I16(bottom).U16(1000).U32(0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(h.bytes[i]) | (static_cast<std::uint8_t>(h.bytes[i + 1]) << 8));
    h.U16(sum);
    h.U16(1).U16(9).U16(0x0300).U32(0).U16(8).U32(0).U16(0);
    return h.bytes + records + Records().Wmf(0, {}).bytes;
}

// An EMF header: bounds, frame (0.01 mm), a device of 1,000 x 1,000 pixels on 100 mm, then the records and an end.
std::string Emf(int boundsRight, int boundsBottom, int frameRight, int frameBottom, const std::string& records) {
    Records r;
    r.U32(1).U32(88).I32(0).I32(0).I32(boundsRight).I32(boundsBottom).I32(0).I32(0).I32(frameRight).I32(frameBottom);
    r.U32(0x464D4520).U32(0x10000).U32(0).U32(0).U16(8).U16(0).U32(0).U32(0).U32(0).I32(1000).I32(1000).I32(100).I32(100);
    return r.bytes + records + Records().Emf(14, {0, 16, 20}).bytes;
}

TEST_F(MetafilePlayback, OtherWritersMappingStatesAndRecords) {
    // A window of 2,000 logical units shown on 200 device pixels (a tenth).
    Records mapped;
    mapped.Emf(17, {8}).Emf(9, {2000, 2000}).Emf(11, {200, 200}).Emf(10, {-1000, 0});
    mapped.Emf(39, {1, 0, 0x00FF00, 0}).Emf(37, {1}); // a green brush
    mapped.Emf(33, {});                                 // saved with it
    mapped.Emf(37, {static_cast<int>(0x80000005)});      // the stock null brush
    mapped.Emf(43, {-1000, 0, 0, 1000});                // rectangle, clear
    mapped.Emf(34, {-1});                               // the green brush again
    mapped.Emf(42, {0, 0, 1000, 1000});                 // ellipse, green
    mapped.Emf(44, {0, 1000, 1000, 2000, 400, 400});     // rounded rectangle
    const PlayedMetafile emf = PlayMetafile(Span(Emf(199, 199, 1999, 1999, mapped.bytes)));
    ASSERT_TRUE(emf.ok) << emf.error;
    EXPECT_EQ(emf.list.Width(), 200);
    EXPECT_EQ(emf.list.DpiX(), 254);
    const auto& ops = emf.list.Ops();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(emf.list.Dump().substr(emf.list.Dump().find('\n') + 1, 39), "rect 0,0-100,100\nellipse 100,0-200,100\n");
    EXPECT_EQ(emf.list.ShapeOf(ops[0]).brush.Style, TBrushStyle::Clear);
    EXPECT_EQ(emf.list.ShapeOf(ops[1]).brush.Color, static_cast<TColor>(0x00FF00));
    EXPECT_EQ(ops[2].kind, DrawKind::Polygon);
    for (const TPoint& p : emf.list.ShapeOf(ops[2]).points) {
        EXPECT_TRUE(p.x >= 100 && p.x <= 200 && p.y >= 100 && p.y <= 200) << p.x << "," << p.y;
    }
    EXPECT_EQ(MetafileCentreColour(emf.list), static_cast<TColor>(0x00FF00));

    // WMF: a font in the Cyrillic code page, a text centred on its advances, a 1-bit picture by DIBBITBLT.
    Records wmf;
    wmf.Wmf(0x020B, {0, 0}).Wmf(0x020C, {500, 1000}); // the window is half the box high: y doubles
    Records font;
    font.I16(-50).I16(0).I16(0).I16(0).I16(400).U16(0).U16(204 << 8).U16(0).U16(0).Raw(std::string("Arial\0", 6));
    wmf.U32(static_cast<std::uint32_t>(3 + font.bytes.size() / 2)).U16(0x02FB).Raw(font.bytes);
    wmf.Wmf(0x012D, {0}).Wmf(0x012E, {6}); // TA_CENTER
    wmf.U32(3 + 4 + 2 + 4).U16(0x0A32).I16(100).I16(500).I16(4).U16(0).Raw("\xC8\xE2\xE0\xED").I16(10).I16(10).I16(10).I16(10);
    Records dib;
    dib.U32(40).I32(16).I32(2).U16(1).U16(1).U32(0).U32(8).I32(0).I32(0).U32(2).U32(0);
    dib.U32(0x000000).U32(0xFFFFFF);
    dib.U32(0x0000FFFF).U32(0x0000FF00); // rows bottom-up: the lower one white, the upper one white on its right half
    wmf.U32(static_cast<std::uint32_t>(3 + 8 + dib.bytes.size() / 2)).U16(0x0940).U32(0x00CC0020);
    wmf.I16(0).I16(0).I16(2).I16(16).I16(200).I16(0).Raw(dib.bytes);
    const PlayedMetafile played = PlayMetafile(Span(PlaceableWmf(1000, 1000, wmf.bytes)));
    ASSERT_TRUE(played.ok) << played.error;
    EXPECT_EQ(played.width96, 96);
    const auto& w = played.list.Ops();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(played.list.TextOf(w[0]), u"Иван");
    EXPECT_EQ(w[0].x1, 480) << "centred on the 40 units of its advances";
    EXPECT_EQ(w[0].y1, 200);
    EXPECT_NEAR(played.list.FontOf(w[0]).Height(), -100, 14) << "twice as high, in whole points";
    ASSERT_EQ(w[1].kind, DrawKind::Picture);
    EXPECT_EQ(w[1].y1, 400);
    const TPicture& bits = played.list.PictureOf(w[1]);
    ASSERT_EQ(bits.Width, 16);
    EXPECT_EQ(bits.Pixels[0], 0xFF000000u);
    EXPECT_EQ(bits.Pixels[15], 0xFFFFFFFFu);
    EXPECT_EQ(bits.Pixels[16], 0xFFFFFFFFu);
}

TEST_F(MetafilePlayback, DamagedFilesEndWithoutHarm) {
    FixedAdvanceMetrics metrics;
    ASSERT_TRUE(WriteEmfFile(Path("good.emf"), EveryOperation(), metrics));
    const std::string good = kgtest::ReadFileBytes(dir / "good.emf");
    auto patched = [&](std::size_t at, std::uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // The first record after the header and its three state records: the text colour, then the bold font.
    const std::size_t afterHeader = 108 + 12 * 3;
    Records saves;
    for (int i = 0; i < 100000; ++i) saves.Wmf(0x001E, {});
    saves.Wmf(0x0127, {-30000}).Wmf(0x0127, {5});
    Records huge;
    huge.U32(40).I32(60000).I32(60000).U16(1).U16(24).U32(0).U32(0).I32(0).I32(0).U32(0).U32(0);
    Records hugeBlit;
    hugeBlit.U32(static_cast<std::uint32_t>(3 + 11 + huge.bytes.size() / 2)).U16(0x0F43).U32(0x00CC0020).U16(0);
    hugeBlit.I16(1).I16(1).I16(0).I16(0).I16(10).I16(10).I16(0).I16(0).Raw(huge.bytes);
    Records rle;
    rle.U32(40).I32(4).I32(4).U16(1).U16(8).U32(1).U32(10).I32(0).I32(0).U32(1).U32(0).U32(0xFF);
    rle.Raw(std::string("\xFF\x00\x00\x02\xFF\xFF\x00\x30\x01", 9)); // a run past the row, a jump far out, a literal past the end
    Records rleBlit;
    rleBlit.U32(static_cast<std::uint32_t>(3 + 11 + (rle.bytes.size() + 1) / 2)).U16(0x0F43).U32(0x00CC0020).U16(0);
    rleBlit.I16(4).I16(4).I16(0).I16(0).I16(10).I16(10).I16(0).I16(0).Raw(rle.bytes).Raw(std::string(1, '\0'));
    Records polygon;
    polygon.U32(5).U16(0x0324).I16(0x7FFF).I16(1); // 32,767 points, one given
    std::string widest = Emf(0, 0, 0, 0, "");     // bounds from -2^31 to 2^31 - 1, no frame
    widest.replace(8, 4, std::string("\0\0\0\x80", 4));
    widest.replace(16, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    Records lowest; // a font of height -2^31 and a text in it
    std::vector<int> font(24, 0);
    font[0] = 1;
    font[1] = static_cast<int>(0x80000000u);
    lowest.Emf(82, font).Emf(37, {1}).Emf(84, {0, 0, 0, 0, 1, 0, 0, 10, 10, 1, 76, 0, 0, 0, 0, 0, 0, 0x41});
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"nothing", "", false},
        {"not a metafile", "GIF89a and more bytes than a header needs......", false},
        {"a header cut short", good.substr(0, 60), false},
        {"a record of size 0", patched(afterHeader + 4, 0), false},
        {"a record past the end", patched(afterHeader + 4, 0x7FFFFFF0), false},
        {"a cut in the middle", good.substr(0, good.size() / 2), true},
        {"a handle far out", patched(afterHeader + 12 + 8, 0xFFFFFF), true},
        {"a picture claiming too many pixels", PlaceableWmf(100, 100, hugeBlit.bytes), true},
        {"run-length codes running out", PlaceableWmf(100, 100, rleBlit.bytes), true},
        {"saved states without end", PlaceableWmf(100, 100, saves.bytes), true},
        {"a polygon longer than its record", PlaceableWmf(100, 100, polygon.bytes), true},
        {"a box of no size", PlaceableWmf(0, 100, ""), false},
        {"bounds over the whole int range", widest, false},
        {"a font of height -2^31", Emf(99, 99, 2000, 2000, lowest.bytes), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayedMetafile played = PlayMetafile(Span(c.bytes));
        EXPECT_EQ(played.ok, c.ok) << played.error;
        if (!played.ok) {
            EXPECT_FALSE(played.error.empty());
        }
        for (std::size_t i = 0; i < played.list.PictureCount(); ++i)
            EXPECT_EQ(played.list.Picture(i).Pixels.size(),
                      std::size_t(played.list.Picture(i).Width) * std::size_t(played.list.Picture(i).Height));
    }
}

TEST_F(MetafilePlayback, DrawnIntoABoxScaledWithItsPicturesKeptOnce) {
    DisplayList source(100, 50, 72, 72);
    TFont font;
    font.PixelsPerInch = 72;
    font.SetHeight(-10);
    source.AddText(10, 5, font, u"Anna");
    source.AddShape(DrawKind::Rectangle, TPen{clBlack, 2, TPenStyle::Solid}, TBrush{}, 10, 10, 90, 40);
    source.AddPicture(0, 0, 50, 50, exporttest::KeyedPicture(8, 8));
    DisplayList target(5000, 5000, 72, 72);
    std::vector<std::size_t> kept;
    DrawListInto(target, source, 1000, 2000, 1400, 2100, kept);
    DrawListInto(target, source, 3000, 2000, 3200, 2050, kept);
    EXPECT_EQ(target.PictureCount(), 1u);
    const auto& ops = target.Ops();
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_EQ((std::vector<int>{ops[0].x1, ops[0].y1}), (std::vector<int>{1040, 2010}));
    EXPECT_EQ(target.FontOf(ops[0]).Height(), -20) << "twice as high";
    EXPECT_EQ(target.FontOf(ops[0]).PixelsPerInch, 72);
    EXPECT_EQ((std::vector<int>{ops[1].x1, ops[1].y1, ops[1].x2, ops[1].y2}), (std::vector<int>{1040, 2020, 1360, 2080}));
    EXPECT_EQ(target.ShapeOf(ops[1]).pen.Width, 6);
    EXPECT_EQ((std::vector<int>{ops[5].x1, ops[5].y1, ops[5].x2, ops[5].y2}), (std::vector<int>{3000, 2000, 3100, 2050}));
}

} // namespace

namespace {

// A BITMAPINFOHEADER of the size and bits (black and white for 1 bit), and rows of bits.
std::string DibInfo(int width, int height, int bitCount, std::uint32_t compression = 0) {
    Records r;
    r.U32(40).I32(width).I32(height).U16(1).U16(static_cast<std::uint32_t>(bitCount)).U32(compression).U32(0);
    r.I32(0).I32(0).U32(bitCount == 1 ? 2 : 0).U32(0);
    if (bitCount == 1) r.U32(0x000000).U32(0xFFFFFF);
    return r.bytes;
}

// An EMF BITBLT of the bitmap into (0, 0, w, h).
std::string EmfBlit(int w, int h, std::uint32_t rop, const std::string& info, const std::string& bits) {
    Records r;
    r.U32(76).U32(static_cast<std::uint32_t>(100 + info.size() + bits.size()));
    r.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(w).I32(h).U32(rop).I32(0).I32(0);
    for (int i = 0; i < 6; ++i) r.U32(i == 0 || i == 3 ? 0x3F800000u : 0); // the identity transform
    r.U32(0xFFFFFF).U32(0).U32(100).U32(static_cast<std::uint32_t>(info.size()));
    r.U32(static_cast<std::uint32_t>(100 + info.size())).U32(static_cast<std::uint32_t>(bits.size()));
    return r.bytes + info + bits;
}

// A WMF DIBBITBLT of the bitmap over the whole box (a side of -1 is the 16-bit 65,535).
std::string WmfBlit(std::uint32_t rop, const std::string& info, const std::string& bits) {
    Records r;
    const std::string dib = info + bits + std::string((info.size() + bits.size()) % 2, '\0');
    r.U32(static_cast<std::uint32_t>(3 + 8 + dib.size() / 2)).U16(0x0940).U32(rop);
    r.I16(0).I16(0).I16(-1).I16(-1).I16(0).I16(0).Raw(dib);
    return r.bytes;
}

constexpr std::uint32_t SrcAnd = 0x008800C6, SrcPaint = 0x00EE0086;

// A mask of 65,535 rows (white, clear, from row 40,000 down) and its picture of 1 x 65,535, black with
// red rows; with bits 32 wide, or (as the file that crashed every chart) 380 wide with none.
struct TallMask {
    std::string emf, wmf;
};
TallMask MakeTallMask(bool withBits) {
    const int rows = 65535;
    const int maskWidth = withBits ? 32 : 380;
    std::string maskBits, pictureBits;
    if (withBits) {
        maskBits.assign(static_cast<std::size_t>(4) * rows, '\0');
        // Bottom-up: file row r is picture row rows - 1 - r; rows 40,000 and below are the file's first.
        for (int r = 0; r < rows - 40000; ++r) maskBits.replace(static_cast<std::size_t>(4) * r, 4, 4, '\xFF');
        pictureBits.assign(static_cast<std::size_t>(4) * rows, '\0');
        for (int r = 0; r < rows; r += 2) pictureBits[static_cast<std::size_t>(4) * r + 2] = '\xFF';
    }
    TallMask m;
    m.emf = Emf(99, 99, 2000, 2000,
                EmfBlit(maskWidth, rows, SrcAnd, DibInfo(maskWidth, rows, 1), maskBits) +
                    EmfBlit(maskWidth, rows, SrcPaint, DibInfo(1, rows, 24), pictureBits));
    m.wmf = PlaceableWmf(100, 100, WmfBlit(SrcAnd, DibInfo(maskWidth, rows, 1), maskBits) +
                                       WmfBlit(SrcPaint, DibInfo(1, rows, 24), pictureBits));
    return m;
}

} // namespace

// A mask blit and the picture painted over it become one picture whose pixels
// are clear where the mask is white, however tall the two are.
TEST_F(MetafilePlayback, AMaskPairsWithItsPictureAtAnySide) {
    const TallMask tall = MakeTallMask(true);
    for (const std::string* file : {&tall.emf, &tall.wmf}) {
        SCOPED_TRACE(file == &tall.emf ? "EMF" : "WMF");
        const PlayedMetafile played = PlayMetafile(Span(*file));
        ASSERT_TRUE(played.ok) << played.error;
        ASSERT_EQ(played.list.Ops().size(), 1u);
        const TPicture& p = played.list.PictureOf(played.list.Ops()[0]);
        ASSERT_EQ(p.Width, 1);
        ASSERT_EQ(p.Height, 65535);
        for (const int row : {0, 1, 32768, 32769, 39999, 40000, 40001, 65534}) {
            SCOPED_TRACE(row);
            const std::uint32_t pixel = p.Pixels[static_cast<std::size_t>(row)];
            EXPECT_EQ(pixel & 0xFFFFFFu, row % 2 ? 0u : 0xFF0000u);
            EXPECT_EQ(pixel >> 24, row >= 40000 ? 0u : 0xFFu) << "clear under the white of the mask";
        }
    }
}

// A bitmap whose bits are fewer than its size declares is not allocated: a file of a few hundred bytes
// cannot claim 200 MB.
TEST_F(MetafilePlayback, ABitmapLongerThanItsBitsIsLeftOut) {
    const TallMask bare = MakeTallMask(false);
    Records rle;
    rle.Raw(std::string("\xFF\x01\x00\x01", 4)); // one run of 255 pixels, then the end
    struct Case {
        const char* what;
        std::string file;
        std::size_t pictures;
    } cases[] = {
        {"the tall mask without bits (EMF)", bare.emf, 0},
        {"the tall mask without bits (WMF)", bare.wmf, 0},
        {"7,000 x 7,000 in 32 bits, no bits",
         Emf(99, 99, 2000, 2000, EmfBlit(100, 100, 0x00CC0020, DibInfo(7000, 7000, 32), "")), 0},
        {"100 x 100 in 32 bits, one row short",
         Emf(99, 99, 2000, 2000, EmfBlit(100, 100, 0x00CC0020, DibInfo(100, 100, 32), std::string(4 * 100 * 99, '\0'))), 0},
        {"100 x 100 in 32 bits, whole",
         Emf(99, 99, 2000, 2000, EmfBlit(100, 100, 0x00CC0020, DibInfo(100, 100, 32), std::string(4 * 100 * 100, '\0'))), 1},
        {"run-length codes for 7,000 x 7,000 in 4 bytes",
         Emf(99, 99, 2000, 2000, EmfBlit(100, 100, 0x00CC0020, DibInfo(7000, 7000, 8, 1), rle.bytes)), 0},
        {"run-length codes for 16 x 16 in 4 bytes",
         Emf(99, 99, 2000, 2000, EmfBlit(100, 100, 0x00CC0020, DibInfo(16, 16, 8, 1), rle.bytes)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayedMetafile played = PlayMetafile(Span(c.file));
        EXPECT_EQ(played.list.PictureCount(), c.pictures);
    }
}

// Records of many points each (a 4 MB polyline may hold a million): every
// drawing adds the first MaxDrawnMetafilePoints of them at most, in their
// order, and the operations after them are drawn all the same.
TEST_F(MetafilePlayback, EveryDrawingHoldsABoundedNumberOfPoints) {
    const auto at = [](std::size_t i) { return TPoint{static_cast<int>(i % 1000), static_cast<int>(i * 7 % 1000)}; };
    // EMF: a 16- or 32-bit point record with one list, or a poly-poly record of parts.
    const auto emfPoints = [&](std::uint32_t type, std::vector<std::size_t> parts) {
        const bool poly = type == 7 || type == 8 || type == 90 || type == 91;
        const bool small = type >= 86;
        std::size_t total = 0;
        for (std::size_t n : parts) total += n;
        Records body;
        body.I32(0).I32(0).I32(999).I32(999);
        if (poly) {
            body.U32(static_cast<std::uint32_t>(parts.size())).U32(static_cast<std::uint32_t>(total));
            for (std::size_t n : parts) body.U32(static_cast<std::uint32_t>(n));
        } else {
            body.U32(static_cast<std::uint32_t>(total));
        }
        for (std::size_t i = 0; i < total; ++i) {
            if (small) body.I16(at(i).x).I16(at(i).y);
            else body.I32(at(i).x).I32(at(i).y);
        }
        Records r;
        r.U32(type).U32(static_cast<std::uint32_t>(8 + body.bytes.size())).Raw(body.bytes);
        r.Emf(43, {0, 0, 500, 500}); // a rectangle after them
        return Emf(999, 999, 9999, 9999, r.bytes);
    };
    // WMF: point records of at most 32,767 points, one after another.
    const auto wmfPoints = [&](std::uint32_t function, std::size_t records, std::size_t each) {
        Records r;
        std::size_t i = 0;
        for (std::size_t k = 0; k < records; ++k) {
            const bool poly = function == 0x0538;
            r.U32(static_cast<std::uint32_t>(3 + (poly ? 2 : 1) + 2 * each)).U16(function);
            if (poly) r.U16(1);
            r.U16(static_cast<std::uint32_t>(each));
            for (std::size_t j = 0; j < each; ++j, ++i) r.I16(at(i).x).I16(at(i).y);
        }
        r.Wmf(0x041B, {500, 500, 0, 0}); // a rectangle after them
        return PlaceableWmf(1000, 1000, r.bytes);
    };
    struct Case {
        const char* what;
        std::string file;
        std::size_t points; // in the file
    };
    const Case cases[] = {
        {"EMF POLYLINE16", emfPoints(87, {200'000}), 200'000},
        {"EMF POLYGON16", emfPoints(86, {50'000}), 50'000},
        {"EMF POLYLINE", emfPoints(4, {50'000}), 50'000},
        {"EMF POLYPOLYGON16 of three parts", emfPoints(91, {15'000, 15'000, 15'000}), 45'000},
        {"EMF POLYPOLYLINE of many parts", emfPoints(7, std::vector<std::size_t>(1'000, 30)), 30'000},
        {"WMF POLYLINEs", wmfPoints(0x0325, 2, 30'000), 60'000},
        {"WMF POLYGONs", wmfPoints(0x0324, 1, 32'767), 32'767},
        {"WMF POLYPOLYGONs", wmfPoints(0x0538, 2, 15'000), 30'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayedMetafile played = PlayMetafile(Span(c.file));
        ASSERT_TRUE(played.ok) << played.error;
        const auto points = [](const DisplayList& list) {
            std::vector<TPoint> all;
            for (const DrawOp& op : list.Ops())
                if (op.kind == DrawKind::Polygon || op.kind == DrawKind::Polyline)
                    all.insert(all.end(), list.ShapeOf(op).points.begin(), list.ShapeOf(op).points.end());
            return all;
        };
        ASSERT_EQ(points(played.list).size(), c.points);
        const int w = played.list.Width(), h = played.list.Height();
        // One drawing at the drawing's own size: the file's first points, up to the bound.
        DisplayList one(w, h, played.list.DpiX(), played.list.DpiY());
        std::vector<std::size_t> kept;
        DrawListInto(one, played.list, 0, 0, w, h, kept);
        const std::vector<TPoint> drawn = points(one), given = points(played.list);
        EXPECT_LE(drawn.size(), MaxDrawnMetafilePoints);
        EXPECT_GE(drawn.size(), MaxDrawnMetafilePoints - 1) << "drawn up to the bound";
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].x != given[i].x || drawn[i].y != given[i].y) {
                ADD_FAILURE() << "point " << i << " is not the file's";
                break;
            }
        EXPECT_EQ(one.Ops().back().kind, DrawKind::Rectangle) << "the record after the points";
        // Three frames of the style on one poster: three times the bound at most.
        DisplayList poster(3 * w, h, played.list.DpiX(), played.list.DpiY());
        kept.clear();
        for (int frame = 0; frame < 3; ++frame) DrawListInto(poster, played.list, frame * w, 0, (frame + 1) * w, h, kept);
        EXPECT_LE(points(poster).size(), 3 * MaxDrawnMetafilePoints);
    }
}

// Drawn into a box, a metafile's pictures are kept no larger than they are
// shown there (by the nearest pixel, so a key colour stays exact), and one
// drawing adds no more than its bound of operations.
TEST_F(MetafilePlayback, DrawnPicturesCostWhatTheyShowAndTheDrawingIsBounded) {
    DisplayList source(100, 100, 96, 96);
    source.AddPicture(0, 0, 100, 100, Checks(400, 400));
    source.AddPicture(0, 0, 10, 10, Checks(4, 4)); // smaller than shown: kept as it is
    struct Case {
        const char* what;
        int right, bottom;
        int width, height; // the first picture as kept
    } cases[] = {
        {"a quarter", 50, 25, 50, 25},
        {"turned over", -50, -25, 50, 25},
        {"larger than the picture", 800, 800, 400, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayList target(1000, 1000, 96, 96);
        std::vector<std::size_t> kept;
        DrawListInto(target, source, 0, 0, c.right, c.bottom, kept);
        ASSERT_EQ(target.PictureCount(), 2u);
        const TPicture& first = target.Picture(kept[0]);
        EXPECT_EQ((std::vector<int>{first.Width, first.Height}), (std::vector<int>{c.width, c.height}));
        for (int y = 0; y < first.Height; ++y)
            for (int x = 0; x < first.Width; ++x) {
                const std::size_t sx = std::size_t(x) * 400 / std::size_t(first.Width), sy = std::size_t(y) * 400 / std::size_t(first.Height);
                ASSERT_EQ(first.Pixels[std::size_t(y) * std::size_t(first.Width) + std::size_t(x)],
                          source.Picture(0).Pixels[sy * 400 + sx]);
            }
        EXPECT_EQ(target.Picture(kept[1]).Width, 4);
    }
    // The same reduction on a played list kept for a box of 20 x 10.
    DisplayList played = source;
    ReduceMetafilePictures(played, 20, 10);
    EXPECT_EQ((std::vector<int>{played.Picture(0).Width, played.Picture(0).Height}), (std::vector<int>{20, 10}));
    EXPECT_EQ((std::vector<int>{played.Picture(1).Width, played.Picture(1).Height}), (std::vector<int>{2, 1}));
    EXPECT_EQ(played.Ops().size(), 2u);

    DisplayList many(100, 100, 96, 96);
    for (std::size_t i = 0; i < MaxDrawnMetafileOps + 5; ++i)
        many.AddShape(DrawKind::Rectangle, TPen{}, TBrush{}, 0, 0, 100, 100);
    DisplayList target(1000, 1000, 96, 96);
    std::vector<std::size_t> kept;
    for (int frame = 0; frame < 3; ++frame) DrawListInto(target, many, 100 * frame, 0, 100 * frame + 50, 50, kept);
    EXPECT_EQ(target.Ops().size(), 3 * MaxDrawnMetafileOps);
}
