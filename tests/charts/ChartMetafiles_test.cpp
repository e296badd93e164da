// Metafiles from outside in whole charts, as the frame style and as person
// pictures: a hostile file ends every chart kind, a chart keeps its pictures
// at the size it shows them, and a drawing of very many records costs a
// bounded number of operations per frame.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ChartFixtures.h"
#include "PagePrinterTestSupport.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "charts/PageChart.h"
#include "charts/Poster.h"
#include "controls/PagePrinter.h"
#include "model/Person.h"
#include "platform/MetafilePlayback.h"
#include "platform/Printer.h"

namespace {

using chartfix::Children;
using chartfix::Man;
using chartfix::Woman;

// Little-endian records written by hand.
struct HandRecords {
    std::string b;
    HandRecords& U16(std::uint32_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>((v >> 8) & 0xFF));
        return *this;
    }
    HandRecords& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    HandRecords& I32(int v) { return U32(static_cast<std::uint32_t>(v)); }
    HandRecords& Raw(const std::string& s) {
        b += s;
        return *this;
    }
};

// An EMF of 100 x 50 mm (a frame's proportions, 378 x 189 pixels) or of the
// size given in pixels of 96 dpi holding the records, and its end.
std::string Emf(const std::string& records, int width = 378, int height = 189) {
    HandRecords h;
    h.U32(1).U32(88).I32(0).I32(0).I32(width - 1).I32(height - 1).I32(0).I32(0);
    h.I32(width * 2540 / 96 - 1).I32(height * 2540 / 96 - 1);
    h.U32(0x464D4520).U32(0x10000).U32(0).U32(0).U16(8).U16(0).U32(0).U32(0).U32(0);
    h.I32(1000).I32(1000).I32(100).I32(100);
    return h.b + records + HandRecords().U32(14).U32(20).U32(0).U32(16).U32(20).b;
}

// A placeable WMF of 4 x 2 inches holding the records, and its end.
std::string Wmf(const std::string& records) {
    HandRecords h;
    h.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(4000).U16(2000).U16(1000).U32(0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(h.b[i]) | (static_cast<std::uint8_t>(h.b[i + 1]) << 8));
    h.U16(sum).U16(1).U16(9).U16(0x0300).U32(0).U16(8).U32(0).U16(0);
    return h.b + records + HandRecords().U32(3).U16(0).b;
}

// A BITMAPINFOHEADER (black and white for 1 bit).
std::string DibInfo(int width, int height, int bitCount) {
    HandRecords r;
    r.U32(40).I32(width).I32(height).U16(1).U16(static_cast<std::uint32_t>(bitCount)).U32(0).U32(0);
    r.I32(0).I32(0).U32(bitCount == 1 ? 2 : 0).U32(0);
    if (bitCount == 1) r.U32(0x000000).U32(0xFFFFFF);
    return r.b;
}

// An EMF BITBLT of the bitmap into the box (0, 0, w, h).
std::string EmfBlit(int w, int h, std::uint32_t rop, const std::string& info, const std::string& bits) {
    HandRecords r;
    r.U32(76).U32(static_cast<std::uint32_t>(100 + info.size() + bits.size()));
    r.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(w).I32(h).U32(rop).I32(0).I32(0);
    for (int i = 0; i < 6; ++i) r.U32(i == 0 || i == 3 ? 0x3F800000u : 0);
    r.U32(0xFFFFFF).U32(0).U32(100).U32(static_cast<std::uint32_t>(info.size()));
    r.U32(static_cast<std::uint32_t>(100 + info.size())).U32(static_cast<std::uint32_t>(bits.size()));
    return r.b + info + bits;
}

// A WMF DIBBITBLT of the bitmap over the box of 65,535 (-1 in 16 bits) each way.
std::string WmfBlit(std::uint32_t rop, const std::string& info, const std::string& bits) {
    HandRecords r;
    const std::string dib = info + bits + std::string((info.size() + bits.size()) % 2, '\0');
    r.U32(static_cast<std::uint32_t>(3 + 8 + dib.size() / 2)).U16(0x0940).U32(rop);
    r.U16(0).U16(0).U16(0xFFFF).U16(0xFFFF).U16(0).U16(0).Raw(dib);
    return r.b;
}

constexpr std::uint32_t SrcAnd = 0x008800C6, SrcPaint = 0x00EE0086, SrcCopy = 0x00CC0020;

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ChartMetafilesTest : public ::testing::Test {
protected:
    ChartMetafilesTest() : device(kgtest::A4Printer(300)), printer(device) {
        for (const char16_t* line : {u"Pages=Pages", u"XPersonInBoard=%d person in the chart",
                                     u"XPersonsInBoard=%d persons in the chart", u"Frames=Frames",
                                     u"AncestorSheet=Ancestors of", u"Sheet=Hourglass of", u"MainBoard=Descendants of",
                                     u"And=and", u"Page=Page", u"Part=Part"})
            LangConstants.push_back(line);
        ReindexLangConstants();
        chart.SelectedDataItems = {102, 101};
        chart.FrameMarginLeft = chart.FrameMarginRight = 10;
        chart.FrameMarginTop = chart.FrameStyleMarginTop = 10;
        chart.FrameMarginBottom = chart.FrameStyleMarginBottom = 10;
    }
    ~ChartMetafilesTest() override {
        ChartFrameFontSize = 10;
        ClearFamily();
    }

    // A child, its parents and grandparents on the father's side, each with the picture file named.
    TPerson* Family(const std::vector<std::string>& pictures) {
        TPerson* kid = Man("Kid");
        TPerson* dad = Man("Dad");
        TPerson* mum = Woman("Mum");
        TPerson* gf = Man("Gfa");
        TPerson* gm = Woman("Gma");
        Children(dad, mum, {kid});
        Children(gf, gm, {dad});
        std::vector<TPerson*> persons = {kid, dad, mum, gf, gm};
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (i >= persons.size()) {
                persons.push_back(Man("Son"));
                Children(kid, nullptr, {persons.back()});
            }
            kgfamily::AddMediaEntry(persons[i], pictures[i].c_str(), "", dir.str().c_str(), "");
        }
        return kid;
    }

    // Every chart kind: the page chart (its pages) and the three posters (their lists).
    std::vector<std::shared_ptr<const DisplayList>> EveryChart(TPerson* start, bool withPictures) {
        std::vector<std::shared_ptr<const DisplayList>> lists;
        {
            TPagePrinter pages;
            pages.ShowProgress = false;
            PageChartOptions options;
            options.frame.WithPictures = withPictures;
            AhnenSeiten(pages, chart, options, start);
            EXPECT_GE(pages.GetPageCount(), 1);
            for (int i = 1; i <= pages.GetPageCount(); ++i) lists.push_back(pages.GetPages(i));
        }
        for (int kind = 1; kind <= 3; ++kind) {
            SCOPED_TRACE(kind);
            PosterOptions options;
            options.frame.WithPictures = withPictures;
            ChartView view;
            const PosterResult result = kind == 2 ? StammPoster(chart, options, start, 0, view)
                                                  : AhnenPoster(chart, options, start, 0, kind == 3 ? 1 : 0, view);
            EXPECT_GE(result.Frames, 1);
            EXPECT_TRUE(chart.ChartMetafile);
            if (chart.ChartMetafile) lists.push_back(chart.ChartMetafile);
        }
        return lists;
    }

    kgtest::ScopedLanguageState language;
    kgtest::ScopedSettings settings;
    FixedPrinterDevice device;
    ScopedPrinter printer;
    ChartState chart;
    const kgtest::TempDir dir;
};

// A mask of 380 x 65,535 and a picture of 1 x 65,535 painted over it, without
// pixel bytes (a few hundred bytes) or with them: as the frame style and as a
// person picture (named as any picture) every chart ends with its frames.
TEST_F(ChartMetafilesTest, ATallMaskPairEndsEveryChart) {
    const int rows = 65535;
    // With bits the mask is one pixel wide: the rows are what overflowed.
    std::string maskBits(static_cast<std::size_t>(4) * rows, '\0'), pictureBits(maskBits.size(), '\xFF');
    for (int r = 0; r < rows / 2; ++r) maskBits.replace(static_cast<std::size_t>(4) * r, 4, 4, '\xFF');
    Write(dir / "bare.emf", Emf(EmfBlit(380, rows, SrcAnd, DibInfo(380, rows, 1), "") +
                                EmfBlit(380, rows, SrcPaint, DibInfo(1, rows, 24), "")));
    Write(dir / "bare.wmf", Wmf(WmfBlit(SrcAnd, DibInfo(380, rows, 1), "") + WmfBlit(SrcPaint, DibInfo(1, rows, 24), "")));
    Write(dir / "full.emf", Emf(EmfBlit(1, rows, SrcAnd, DibInfo(1, rows, 1), maskBits) +
                                EmfBlit(1, rows, SrcPaint, DibInfo(1, rows, 24), pictureBits)));
    for (const char* name : {"bare.emf", "bare.wmf", "full.emf"}) {
        SCOPED_TRACE(name);
        // As a person picture, with a picture's extension: the content decides.
        const std::string picture = std::string(name).substr(0, 4) + ".jpg";
        std::filesystem::copy_file(dir / name, dir / picture, std::filesystem::copy_options::overwrite_existing);
        chart.MaleFramePictureFile = chart.FemaleFramePictureFile = (dir / name).string();
        const std::vector<std::shared_ptr<const DisplayList>> lists = EveryChart(Family({picture, picture}), true);
        EXPECT_EQ(lists.size(), 4u);
        ClearFamily();
    }
}

// Three persons, each with a metafile of a bitmap of 1,000 x 1,000: the chart
// keeps each no larger than the square it is shown in.
TEST_F(ChartMetafilesTest, LargeMetafilePicturesAreKeptAtTheSizeShown) {
    const std::string bits(static_cast<std::size_t>(128) * 1000, '\x5A'); // 1,000 bits and padding a row
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back("p" + std::to_string(i) + ".png"); // a picture's name, a metafile's content
        Write(dir / names.back(), Emf(EmfBlit(1000, 1000, SrcCopy, DibInfo(1000, 1000, 1), bits), 1000, 1000));
    }
    TPerson* start = Family(names);
    for (const auto& list : EveryChart(start, true)) {
        EXPECT_GE(list->PictureCount(), 2u) << "the persons' bitmaps are drawn";
        std::size_t pixels = 0, largest = 0;
        for (std::size_t i = 0; i < list->PictureCount(); ++i) {
            pixels += list->Picture(i).Pixels.size();
            largest = std::max(largest, list->Picture(i).Pixels.size());
        }
        // The frame picture (the 400 x 200 fallback) and squares of a few hundred pixels across; the
        // bitmaps hold a million pixels each.
        EXPECT_LE(largest, 80'000u);
        EXPECT_LT(pixels, 1'000'000u);
    }
}

// A frame style of 50,000 rectangles: each of the (at most three) frames adds
// a bounded number of operations, not every record again.
TEST_F(ChartMetafilesTest, AFrameStyleOfManyRecordsAddsABoundedDrawingPerFrame) {
    HandRecords rects;
    rects.U32(39).U32(24).U32(1).U32(0).U32(0x00E0F0FF).U32(0).U32(37).U32(12).U32(1); // a brush, selected
    for (int i = 0; i < 50000; ++i) rects.U32(43).U32(24).I32(i % 300).I32(i % 150).I32(377 - i % 300).I32(188 - i % 150);
    Write(dir / "many.emf", Emf(rects.b));
    chart.MaleFramePictureFile = chart.FemaleFramePictureFile = (dir / "many.emf").string();
    TPerson* kid = Man("Kid");
    Children(Man("Dad"), Woman("Mum"), {kid});
    for (const auto& list : EveryChart(kid, false)) {
        std::size_t rectangles = 0;
        for (const DrawOp& op : list->Ops()) rectangles += op.kind == DrawKind::Rectangle;
        EXPECT_LE(rectangles, 3 * MaxDrawnMetafileOps + 10) << "three frames and the chart's own";
        EXPECT_GE(rectangles, MaxDrawnMetafileOps) << "a frame drawn up to the bound";
    }
}

} // namespace
