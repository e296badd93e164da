// Our EMF and WMF files read by other programs: LibreOffice converts both to
// PDF and PNG (names in the text layer, the picture where our replay draws,
// no magenta), libwmf converts the WMF to SVG (also a poster wider than 16
// bits of printer pixels).
#include "QtTestApp.h"
#include "platform/MetafileWriters.h"

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ExportSamples.h"
#include "OutsideTools.h"
#include "TestEnvironment.h"
#include "platform/ui/DisplayListPainter.h"
#include "platform/ui/PictureExport.h"

namespace {

// Which cells of a grid over the picture hold dark pixels.
std::vector<bool> DarkCells(const QImage& image, int columns, int rows) {
    // Each pixel falls in a cell by integer scaling. For example, with a width of 100 and 8
    // columns, x = 99 gives 99 * 8 / 100 = 7. Grey below 140 counts as dark.
    std::vector<bool> dark(static_cast<std::size_t>(columns * rows), false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 140)
                dark[static_cast<std::size_t>((y * rows / image.height()) * columns + x * columns / image.width())] =
                    true;
    return dark;
}

// The share of a's dark cells that are dark in b.
double Covered(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0, hit = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i]) {
            ++n;
            hit += b[i] ? 1 : 0;
        }
    // If a has no dark cell, this returns 0, so a blank reference fails the 0.85 checks. For
    // example, 40 dark cells in a with 36 of them dark in b gives 0.9.
    return n ? double(hit) / n : 0;
}

bool HasMagenta(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The pixel must be strongly red and blue with little green for it to count.
            if (qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) > 200) return true;
        }
    return false;
}

class MetafileOutsideSlow : public kgtest::FolderTest {
protected:
    // SetUp runs after the fixture's members are built, so metrics already exists when QtTestApp
    // is called.
    void SetUp() override { kgtest::QtTestApp(); }
    QtTextMetrics metrics;
};

TEST_F(MetafileOutsideSlow, LibreOfficeConvertsBothToPdfAndPng) {
    KG_REQUIRE_PROGRAM("soffice", "libreoffice-draw-nogui");
    KG_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    // 127 mm x 76.2 mm at 600 dpi.
    const DisplayList poster = exporttest::SamplePoster(3000, 1800, 600);
    // The sizes follow from the pixels: 3,000 px / 600 dpi = 5 in = 127 mm, and 1,800 px = 3 in =
    // 76.2 mm.
    const double posterW = 127, posterH = 76.2;
    ASSERT_TRUE(WriteEmfFile(Path("poster.emf"), poster, metrics, EmfReference{4961, 7016}));
    ASSERT_TRUE(WriteWmfFile(Path("poster-w.wmf"), poster, metrics));
    // The separate user installation inside the test folder keeps soffice off the profile of the
    // person running the tests.
    const std::string profile = "file://" + (dir / "profile").string();
    for (const char* format : {"pdf", "png"}) {
        std::string out;
        // Both files are converted in one soffice run per format, timeout ends a hung run, and
        // stderr is merged so a failure prints it.
        const int rc = kgtest::RunCommand("cd '" + dir.str() + "' && timeout 120 soffice --headless -env:UserInstallation=" +
                                              profile + " --convert-to " + format + " --outdir out poster.emf poster-w.wmf 2>&1",
                                          &out);
        ASSERT_EQ(rc, 0) << out;
    }
    for (const char* name : {"poster", "poster-w"}) {
        SCOPED_TRACE(name);
        const std::string base = (dir / "out" / name).string();
        std::string text;
        ASSERT_EQ(kgtest::RunCommand("pdftotext -enc UTF-8 '" + base + ".pdf' - 2>&1", &text), 0) << text;
        for (const std::u16string& n : exporttest::SampleNames())
            EXPECT_NE(text.find(WideToUtf8(n)), std::string::npos) << WideToUtf8(n) << " not in:\n" << text;
        const kgtest::PdfInfo info = kgtest::ReadPdfInfo(base + ".pdf");
        ASSERT_EQ(info.exitCode, 0) << info.text;
        // Draw puts the picture at its own size in the middle of its page.
        ASSERT_GT(info.width, 0) << info.text;
        // PDF sizes are in points (1/72 in), so for example 595 pt becomes 595 / 72 * 25.4 ≈ 209.9
        // mm.
        const double pageW = info.width / 72 * 25.4, pageH = info.height / 72 * 25.4;
        QImage page(QString::fromStdString(base + ".png"));
        ASSERT_FALSE(page.isNull());
        page = page.convertToFormat(QImage::Format_RGB32);
        const double perMm = page.width() / pageW;
        // The poster is centred on the page. With a page 210 mm wide and 5 px per mm, the left
        // edge is (210 - 127) / 2 * 5 = 207.5, which rounds to 208.
        const QRect inside(static_cast<int>(std::lround((pageW - posterW) / 2 * perMm)),
                           static_cast<int>(std::lround((pageH - posterH) / 2 * perMm)),
                           static_cast<int>(std::lround(posterW * perMm)), static_cast<int>(std::lround(posterH * perMm)));
        const QImage converted = page.copy(inside);
        EXPECT_FALSE(HasMagenta(page));
        // Nothing is drawn beside the poster's place: its size was read as written.
        QImage outside = page;
        // The poster's place is painted white, so any dark cell left in the 8 x 8 grid lies beside
        // it.
        QPainter(&outside).fillRect(inside, Qt::white);
        const auto beside = DarkCells(outside, 8, 8);
        EXPECT_EQ(std::count(beside.begin(), beside.end(), true), 0);
        // Our own replay is rendered at the cut-out's size, so both grids cover the same area cell
        // for cell.
        const QImage ours = RenderDisplayList(poster, converted.width(), converted.height(), PictureFileType::Png)
                                .convertToFormat(QImage::Format_RGB32);
        const auto theirs = DarkCells(converted, 48, 32), mine = DarkCells(ours, 48, 32);
        // At least 100 of the 1,536 cells must be dark, so a blank cut-out fails here instead of
        // passing the coverage checks trivially.
        EXPECT_GT(std::count(theirs.begin(), theirs.end(), true), 100) << "blank";
        EXPECT_GE(Covered(mine, theirs), 0.85);
        EXPECT_GE(Covered(theirs, mine), 0.85);
    }
    // The frame: exactly the poster in 0.01 mm (inclusive rectangle).
    const std::string emf = kgtest::ReadFileBytes(dir / "poster.emf");
    // The value is read little-endian. The top byte is widened to 32 bits before the 24-bit shift,
    // so a byte of 0x80 or more does not shift into the sign bit of an int.
    auto i32 = [&](std::size_t at) {
        return static_cast<int>(static_cast<std::uint8_t>(emf[at]) | (static_cast<std::uint8_t>(emf[at + 1]) << 8) |
                                (static_cast<std::uint8_t>(emf[at + 2]) << 16) |
                                (static_cast<std::uint32_t>(static_cast<std::uint8_t>(emf[at + 3])) << 24));
    };
    // The EMF header's frame rectangle holds left, top, right and bottom at offsets 24, 28, 32 and
    // 36, and the right and bottom edges are inclusive: 127 mm gives 12,700 units and 76.2 mm
    // gives 7,620.
    EXPECT_EQ(i32(32) - i32(24) + 1, 12'700);
    EXPECT_EQ(i32(36) - i32(28) + 1, 7'620);
}

TEST_F(MetafileOutsideSlow, LibwmfDrawsLinesAndNamesAtThePostersShape) {
    KG_REQUIRE_PROGRAM("wmf2svg", "libwmf-bin");
    // At 47,244 px, the second width is above 32,767, the largest signed 16-bit value a WMF
    // coordinate can hold.
    struct Case {
        int width, height;
    } cases[] = {{2835, 1890}, {47244, 5906}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const DisplayList poster = exporttest::SamplePoster(c.width, c.height, 600);
        ASSERT_TRUE(WriteWmfFile(Path("p.wmf"), poster, metrics));
        std::string out;
        ASSERT_EQ(kgtest::RunCommand("wmf2svg -o '" + Path("p.svg") + "' '" + Path("p.wmf") + "' 2>&1", &out), 0) << out;
        const std::string svg = kgtest::ReadFileBytes(dir / "p.svg");
        std::smatch m;
        // Only the ratio of the first width and height attributes is compared, within 1% of the
        // expected ratio. For 2,835 x 1,890 that is 1.5 ± 0.015.
        ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"([0-9.]+)\"[^>]*height=\"([0-9.]+)\""))) << svg.substr(0, 400);
        EXPECT_NEAR(std::stod(m[1].str()) / std::stod(m[2].str()), double(c.width) / c.height,
                    0.01 * c.width / c.height);
        // libwmf places each character of a run with its advance: the texts in order spell the words.
        std::string spelled;
        const std::regex character(">([^<]*)</text>");
        // This joins the contents of every text element in document order, so words split into one
        // element per character are rebuilt.
        for (std::sregex_iterator it(svg.begin(), svg.end(), character), end; it != end; ++it) spelled += (*it)[1].str();
        for (const std::string& word : exporttest::SampleAsciiWords())
            EXPECT_NE(spelled.find(word), std::string::npos) << word << " not in " << spelled;
        EXPECT_GE(std::count(svg.begin(), svg.end(), '\n'), 10);
        const std::regex shape("<line|<path|<polyline");
        // The shapes counted are line, path and polyline elements.
        const auto lines = std::distance(std::sregex_iterator(svg.begin(), svg.end(), shape), std::sregex_iterator());
        EXPECT_GE(lines, 4) << "the connecting lines";
    }
}

} // namespace
