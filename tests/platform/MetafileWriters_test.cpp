// Metafile writers: the records read back by a small reader of our own
// (headers, sizes, counts, the texts), the code page of each WMF text run and
// the scale of posters too wide for 16-bit coordinates.
#include "platform/MetafileWriters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportSamples.h"
#include "TestEnvironment.h"
#include "platform/CodePage.h"

namespace {

std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + std::size_t(i)]);
    return v;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
int I32(const std::string& b, std::size_t at) { return static_cast<int>(U32(b, at)); }
int I16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(U16(b, at)); }

TEST(WmfCodePages, EachRunInTheFirstCodePageThatHoldsIt) {
    struct Case {
        std::u16string text;
        std::vector<int> codePages;
        std::vector<std::u16string> pieces; // the pieces as the code page gives them back
    } cases[] = {
        {u"Bärbel Müller", {1252}, {u"Bärbel Müller"}},
        {u"Łukasz Wałęsa", {1250}, {u"Łukasz Wałęsa"}},
        {u"Иван Петров", {1251}, {u"Иван Петров"}},
        {u"Ελένη", {1253}, {u"Ελένη"}},
        {u"Ağaoğlu", {1254}, {u"Ağaoğlu"}},
        {u"Jānis Bērziņš", {1257}, {u"Jānis Bērziņš"}},
        {u"Müller Иванов", {1252, 1251}, {u"Müller ", u"Иванов"}},
        {u"Anna 李", {1252}, {u"Anna ?"}},
        {u"Smith", {1252}, {u"Smith"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.text));
        const auto runs = metafiledetail::SplitByCodePage(c.text);
        ASSERT_EQ(runs.size(), c.codePages.size());
        std::size_t next = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].begin, next);
            next = runs[i].end;
            EXPECT_EQ(runs[i].codePage, c.codePages[i]);
            EXPECT_EQ(runs[i].bytes.size(), runs[i].end - runs[i].begin);
            EXPECT_EQ(CodePageToWide(runs[i].bytes, runs[i].codePage), c.pieces[i]);
        }
        EXPECT_EQ(next, c.text.size());
    }
    EXPECT_EQ(metafiledetail::CharsetOfCodePage(1251), 204);
    EXPECT_EQ(metafiledetail::CharsetOfCodePage(1250), 238);
}

TEST(CharacterAdvances, AddUpToTheRunsWidth) {
    FixedAdvanceMetrics metrics(3, 5);
    TFont font;
    font.SetHeight(-17);
    const std::u16string text = u"Wałęsa";
    const auto advances = metafiledetail::CharacterAdvances(metrics, font, text);
    ASSERT_EQ(advances.size(), text.size());
    int sum = 0;
    for (int a : advances) sum += a;
    EXPECT_EQ(sum, metrics.TextWidth(font, text));
}

// The records of an enhanced metafile: type and offset of each.
struct EmfRecord {
    std::uint32_t type;
    std::size_t at, size;
};

std::vector<EmfRecord> EmfRecords(const std::string& b) {
    std::vector<EmfRecord> out;
    for (std::size_t at = 0; at + 8 <= b.size();) {
        const std::uint32_t size = U32(b, at + 4);
        if (size < 8 || size % 4 || at + size > b.size()) {
            ADD_FAILURE() << "bad record size " << size << " at " << at;
            break;
        }
        out.push_back({U32(b, at), at, size});
        at += size;
    }
    return out;
}

class MetafileWriters : public kgtest::FolderTest {};

TEST_F(MetafileWriters, EmfHeaderRecordsAndTexts) {
    // 120 mm x 80 mm at 600 dpi.
    const DisplayList poster = exporttest::SamplePoster(2835, 1890, 600);
    FixedAdvanceMetrics metrics;
    ASSERT_TRUE(WriteEmfFile(Path("a.emf"), poster, metrics, EmfReference{4961, 7016}));
    const std::string b = kgtest::ReadFileBytes(dir / "a.emf");
    const auto records = EmfRecords(b);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records.front().type, 1u);
    EXPECT_EQ(records.back().type, 14u); // EOF
    EXPECT_EQ(U32(b, 40), 0x464D4520u);
    EXPECT_EQ(U32(b, 48), b.size());
    EXPECT_EQ(U32(b, 52), records.size());
    // Bounds in pixels, frame in 0.01 mm (inclusive), the printer's page as the device.
    EXPECT_EQ(I32(b, 16), 2834);
    EXPECT_EQ(I32(b, 20), 1889);
    EXPECT_EQ(I32(b, 32) + 1, (2835 * 2540 + 300) / 600);
    EXPECT_EQ(I32(b, 36) + 1, (1890 * 2540 + 300) / 600);
    EXPECT_EQ(I32(b, 72), 4961);
    EXPECT_EQ(I32(b, 76), 7016);
    EXPECT_EQ(I32(b, 80), 210);
    EXPECT_EQ(I32(b, 84), 297);

    std::vector<std::u16string> texts;
    std::vector<std::uint32_t> rops;
    std::uint32_t handles = U16(b, 56);
    for (const EmfRecord& r : records) {
        if (r.type == 84) { // EXTTEXTOUTW
            const std::size_t n = U32(b, r.at + 44), offString = U32(b, r.at + 48), offDx = U32(b, r.at + 72);
            std::u16string s;
            for (std::size_t i = 0; i < n; ++i) s += static_cast<char16_t>(U16(b, r.at + offString + 2 * i));
            int sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += I32(b, r.at + offDx + 4 * i);
            EXPECT_EQ(offDx + 4 * n, r.size);
            TFont font;
            font.PixelsPerInch = 600;
            font.SetHeight(-(1890 / 14));
            EXPECT_EQ(sum, metrics.TextWidth(font, s));
            texts.push_back(s);
        } else if (r.type == 81) { // STRETCHDIBITS
            rops.push_back(U32(b, r.at + 68));
            EXPECT_EQ(U32(b, r.at + 48), 80u);
            // The mask in one bit per pixel, the few colours of the picture in a table of eight bits.
            EXPECT_EQ(U16(b, r.at + 80 + 14), rops.size() == 1 ? 1 : 8);
            EXPECT_EQ(I32(b, r.at + 40), 40);      // picture width
        } else if (r.type == 37 || r.type == 40) {  // SELECTOBJECT, DELETEOBJECT
            EXPECT_LT(U32(b, r.at + 8), handles);
        }
    }
    for (const std::u16string& name : exporttest::SampleNames())
        EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << WideToUtf8(name);
    // The keyed picture: a mask (SRCAND) and then the picture (SRCPAINT).
    EXPECT_EQ(rops, (std::vector<std::uint32_t>{0x008800C6, 0x00EE0086}));
}

struct WmfFile {
    int right = 0, bottom = 0, inch = 0;
    std::vector<std::pair<int, std::string>> texts; // charset, bytes
    std::vector<std::array<int, 4>> lines;          // x1, y1, x2, y2
    bool valid = false;
};

// Reads a placeable WMF: header checks, the records' sizes, fonts and texts.
WmfFile ReadWmf(const std::string& b) {
    WmfFile f;
    EXPECT_EQ(U32(b, 0), 0x9AC6CDD7u);
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2) checksum ^= U16(b, i);
    EXPECT_EQ(U16(b, 20), checksum);
    EXPECT_EQ(I16(b, 6), 0);
    EXPECT_EQ(I16(b, 8), 0);
    f.right = I16(b, 10);
    f.bottom = I16(b, 12);
    f.inch = U16(b, 14);
    const std::size_t base = 22;
    EXPECT_EQ(U16(b, base + 2), 9);
    EXPECT_EQ(static_cast<std::size_t>(U32(b, base + 6)) * 2 + base, b.size());
    const int objects = U16(b, base + 10);
    const std::uint32_t maxRecord = U32(b, base + 12);
    std::uint32_t largest = 0;
    std::map<int, int> charsetOf; // object index -> charset of a font
    std::vector<bool> used;
    int selectedFont = -1;
    int curX = 0, curY = 0;
    for (std::size_t at = base + 18; at + 6 <= b.size();) {
        const std::uint32_t words = U32(b, at);
        const std::uint16_t function = U16(b, at + 4);
        if (words < 3 || at + words * 2 > b.size()) {
            ADD_FAILURE() << "bad record at " << at;
            return f;
        }
        largest = std::max(largest, words);
        const std::size_t p = at + 6;
        auto create = [&](int charset) {
            std::size_t slot = 0;
            while (slot < used.size() && used[slot]) ++slot;
            if (slot == used.size()) used.push_back(false);
            used[slot] = true;
            charsetOf[static_cast<int>(slot)] = charset;
        };
        switch (function) {
        case 0x02FA:
        case 0x02FC: create(-1); break;
        case 0x02FB: create(static_cast<std::uint8_t>(b[p + 13])); break;
        case 0x012D: {
            const int index = U16(b, p);
            EXPECT_LT(index, objects);
            if (charsetOf[index] >= 0) selectedFont = index;
            break;
        }
        case 0x01F0: used[U16(b, p)] = false; break;
        case 0x0214: curY = I16(b, p), curX = I16(b, p + 2); break;
        case 0x0213: f.lines.push_back({curX, curY, I16(b, p + 2), I16(b, p)}); break;
        case 0x0A32: {
            const std::size_t n = static_cast<std::size_t>(I16(b, p + 4));
            EXPECT_GE(selectedFont, 0);
            f.texts.emplace_back(charsetOf[selectedFont], b.substr(p + 8, n));
            break;
        }
        case 0x0000:
            EXPECT_EQ(at + words * 2, b.size());
            EXPECT_EQ(largest, maxRecord);
            f.valid = true;
            return f;
        }
        at += words * 2;
    }
    ADD_FAILURE() << "no end record";
    return f;
}

TEST_F(MetafileWriters, WmfTextsInTheirCodePagesAndSizeInInches) {
    struct Case {
        int width, height, dpi;
    } cases[] = {
        {2835, 1890, 600},  // 120 mm x 80 mm
        {47244, 5906, 600}, // 2 m wide: past 16 bits
    };
    FixedAdvanceMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const DisplayList poster = exporttest::SamplePoster(c.width, c.height, c.dpi);
        ASSERT_TRUE(WriteWmfFile(Path("a.wmf"), poster, metrics));
        const WmfFile f = ReadWmf(kgtest::ReadFileBytes(dir / "a.wmf"));
        ASSERT_TRUE(f.valid);
        EXPECT_LE(f.right, 32767);
        EXPECT_LE(f.bottom, 32767);
        // The poster's size in inches, to a unit.
        EXPECT_NEAR(double(f.right) / f.inch, double(c.width) / c.dpi, 1.0 / f.inch);
        EXPECT_NEAR(double(f.bottom) / f.inch, double(c.height) / c.dpi, 1.0 / f.inch);
        if (c.width < 32767) {
            EXPECT_EQ(f.inch, 600);
        }
        const std::map<int, int> codePageOfCharset = {{0, 1252}, {238, 1250}, {204, 1251}};
        std::vector<std::u16string> texts;
        for (const auto& [charset, bytes] : f.texts) texts.push_back(CodePageToWide(bytes, codePageOfCharset.at(charset)));
        for (const std::u16string& name : exporttest::SampleNames())
            EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << WideToUtf8(name);
        // The line down from the top frame keeps its place in the scaled units.
        ASSERT_FALSE(f.lines.empty());
        EXPECT_NEAR(f.lines[0][0], c.width / 2.0 * f.inch / c.dpi, 1);
    }
}

// A poster of frames as the charts draw them: each frame a keyed 240 x 120
// frame picture kept once in the list, a bold name and three plain lines.
DisplayList FramePoster(int frames) {
    TPicture frame;
    frame.Width = 240;
    frame.Height = 120;
    frame.Pixels.assign(240 * 120, 0xFFFFFFFFu);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x) {
            // A rounded border of four pixels, magenta outside it.
            const int dx = std::max({0, 20 - x, x - 219}), dy = std::max({0, 20 - y, y - 99});
            const int d2 = dx * dx + dy * dy;
            std::uint32_t& p = frame.Pixels[std::size_t(y * 240 + x)];
            if (d2 > 400) p = 0xFFFF00FFu;
            else if (d2 > 256 || x < 4 || y < 4 || x > 235 || y > 115) p = 0xFF1F3F7Fu;
        }
    const int columns = 50;
    DisplayList list(columns * 1000, (frames / columns + 1) * 700, 600, 600);
    const std::size_t picture = list.KeepPicture(frame);
    TFont font;
    font.Name = "Arial";
    font.PixelsPerInch = 600;
    font.Size = 9;
    TPen pen;
    pen.Width = 4;
    for (int i = 0; i < frames; ++i) {
        const int x = (i % columns) * 1000, y = (i / columns) * 700;
        list.AddKeyedPictureRef(x, y, x + 944, y + 472, picture, clFuchsia);
        font.Style = fsBold;
        list.AddText(x + 40, y + 40, font, u"Müller, Johann Friedrich (" + Utf8ToWide(std::to_string(i)) + u")");
        font.Style = 0;
        list.AddText(x + 40, y + 160, font, u"* 12.03.1901 Görlitz");
        list.AddText(x + 40, y + 260, font, u"⚭ 04.05.1925 Łódź");
        list.AddText(x + 40, y + 360, font, u"† 30.11.1980 Köln");
        list.AddShape(DrawKind::Line, pen, TBrush{}, x + 472, y + 472, x + 472, y + 700);
    }
    return list;
}

TEST_F(MetafileWriters, PostersFramesCostTheirTextsNotTheirPicturesAgain) {
    const int frames = 400;
    const DisplayList poster = FramePoster(frames);
    FixedAdvanceMetrics metrics;
    ASSERT_TRUE(WriteEmfFile(Path("p.emf"), poster, metrics));
    ASSERT_TRUE(WriteWmfFile(Path("p.wmf"), poster, metrics));
    const std::string emf = kgtest::ReadFileBytes(dir / "p.emf");
    const std::string wmf = kgtest::ReadFileBytes(dir / "p.wmf");
    // Far below the 170 KB that two 24-bit copies of the frame picture take.
    EXPECT_LT(emf.size() / frames, 15'000u) << emf.size() / frames;
    EXPECT_LT(wmf.size() / frames, 15'000u) << wmf.size() / frames;
    // The two fonts are made once each, however often the frames switch between them.
    int fonts = 0, texts = 0;
    for (const EmfRecord& r : EmfRecords(emf)) {
        fonts += r.type == 82 ? 1 : 0;
        texts += r.type == 84 ? 1 : 0;
    }
    EXPECT_EQ(fonts, 2);
    EXPECT_EQ(texts, 4 * frames);
    int wmfFonts = 0;
    for (std::size_t at = 22 + 18; at + 6 <= wmf.size() && U32(wmf, at) >= 3; at += U32(wmf, at) * 2)
        wmfFonts += U16(wmf, at + 4) == 0x02FB ? 1 : 0;
    EXPECT_EQ(wmfFonts, 3) << "the bold and plain font in 1252, the plain one in 1250 for Łódź";
}

// A picture's blits are made once for all pictures sharing its pixels: the
// file is the one that pictures with equal pixels of their own give, the
// same pixels seen at another shape or key colour made anew.
TEST_F(MetafileWriters, SharedPixelsWriteWhatEqualPixelsOfTheirOwnWrite) {
    const std::vector<std::uint32_t> pixels{0xFFFF00FFu, 0xFF102030u, 0x00000000u,
                                            0xFF405060u, 0xFFFFFFFFu, 0xFF708090u};
    const TPicture one{3, 2, pixels};
    auto draw = [&](bool share) {
        // Shared: copies of one picture, the turned one too; else each with pixels of its own.
        auto make = [&](int width, int height) {
            TPicture p = share ? one : TPicture{0, 0, pixels};
            p.Width = width;
            p.Height = height;
            return p;
        };
        DisplayList list(200, 100, 96, 96);
        list.AddPicture(0, 0, 30, 20, make(3, 2));
        list.AddKeyedPictureRef(40, 0, 70, 20, list.KeepPicture(make(3, 2)), clFuchsia);
        list.AddKeyedPictureRef(80, 0, 110, 20, list.KeepPicture(make(3, 2)), clWhite);
        list.AddPicture(0, 40, 20, 70, make(2, 3));
        list.AddKeyedPictureRef(40, 40, 60, 70, list.KeepPicture(make(2, 3)), clFuchsia);
        EXPECT_EQ(list.Picture(0).Pixels.SharesWith(list.Picture(list.PictureCount() - 1).Pixels), share);
        return list;
    };
    FixedAdvanceMetrics metrics;
    std::string files[2][2];
    for (const bool share : {false, true}) {
        const DisplayList list = draw(share);
        ASSERT_TRUE(WriteEmfFile(Path("s.emf"), list, metrics));
        ASSERT_TRUE(WriteWmfFile(Path("s.wmf"), list, metrics));
        files[share][0] = kgtest::ReadFileBytes(dir / "s.emf");
        files[share][1] = kgtest::ReadFileBytes(dir / "s.wmf");
    }
    EXPECT_TRUE(files[1][0] == files[0][0]) << "EMF";
    EXPECT_TRUE(files[1][1] == files[0][1]) << "WMF";
}

TEST_F(MetafileWriters, WmfRefusesAPosterItsSixteenBitsCannotHold) {
    struct Case {
        int width, height, dpi, textHeight;
        bool holds;
    } cases[] = {
        {47244, 5906, 600, 100, true},         // 2 m wide
        {2'000'000, 9000, 600, 100, true},     // 85 m: 9 units an inch, texts still 2 units high
        {12'000'000, 9000, 600, 100, false},   // 500 m: a text of 4 mm rounds to nothing
        {20'000'000, 9000, 600, 20'000, false}, // past 32,767 inches: no unit is small enough
    };
    FixedAdvanceMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        DisplayList list(c.width, c.height, c.dpi, c.dpi);
        TFont font;
        font.PixelsPerInch = c.dpi;
        font.SetHeight(-c.textHeight);
        list.AddText(100, 100, font, u"Anna");
        EXPECT_EQ(WmfCanHold(list), c.holds);
        const std::string target = Make("old", "a.wmf");
        EXPECT_EQ(WriteWmfFile(target, list, metrics), c.holds);
        if (!c.holds) {
            EXPECT_EQ(kgtest::ReadFileBytes(target), "old");
        }
    }
}

TEST_F(MetafileWriters, FailedWriteGivesFalseAndKeepsTheTarget) {
    const DisplayList poster = exporttest::SamplePoster(300, 200, 96);
    FixedAdvanceMetrics metrics;
    EXPECT_FALSE(WriteEmfFile((dir / "missing" / "a.emf").string(), poster, metrics));
    EXPECT_FALSE(WriteWmfFile((dir / "missing" / "a.wmf").string(), poster, metrics));
    const std::string target = Make("old", "a.emf");
    std::FILE* readOnly = std::fopen(target.c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(WriteEmfStream(readOnly, poster, metrics));
    EXPECT_FALSE(WriteWmfStream(readOnly, poster, metrics));
    std::fclose(readOnly);
    EXPECT_EQ(kgtest::ReadFileBytes(target), "old");
}

} // namespace
