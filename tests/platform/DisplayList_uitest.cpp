// Display lists: what a page canvas records, its text dump, and the shapes
// replayed onto a picture.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "OutsideTools.h"
#include "QtTestApp.h"
#include "platform/PageCanvas.h"
#include "platform/ui/DisplayListPainter.h"

namespace {

TEST(DisplayList, CanvasRecordsAndDumps) {
    auto page = std::make_shared<DisplayList>(200, 100, 300, 300);
    FixedAdvanceMetrics metrics;
    TPageCanvas canvas(page, metrics);
    canvas.Font.PixelsPerInch = 300;
    canvas.TextOut(10, 20, u"Ab\u00E7");
    EXPECT_EQ(canvas.PenPos(), (TPoint{10 + 3 * 21, 20}));
    canvas.TextOut(0, 0, u"");
    canvas.MoveTo(1, 2);
    canvas.LineTo(30, 40);
    canvas.Brush.Style = TBrushStyle::Clear;
    canvas.Rectangle(5, 6, 7, 8);
    canvas.Font.Style = fsBold;
    canvas.TextOut(0, 50, u"x");
    EXPECT_EQ(page->Dump(), "page 200x100 @300x300\n"
                            "text 10,20 Courier New/42/0 \"Ab\u00E7\"\n"
                            "line 1,2-30,40\n"
                            "rect 5,6-7,8\n"
                            "text 0,50 Courier New/42/1 \"x\"\n");
    EXPECT_EQ(page->FontOf(page->Ops()[0]).Style, 0);
    EXPECT_EQ(page->FontOf(page->Ops()[3]).Style, fsBold);
}

TEST(DisplayList, ShapesReplayWhereTheyWereRecorded) {
    kgtest::QtTestApp();
    DisplayList page(100, 100, 96, 96);
    TPen none{clBlack, 1, TPenStyle::Clear};
    page.AddShape(DrawKind::Rectangle, none, TBrush{clRed, TBrushStyle::Solid}, 0, 0, 50, 50);
    // The upper right quarter of a circle, from its right edge to its top.
    page.AddPie(none, TBrush{clLime, TBrushStyle::Solid}, 50, 0, 100, 50, 100, 25, 75, 0);
    page.AddPoints(DrawKind::Polygon, none, TBrush{clBlue, TBrushStyle::Solid}, {{0, 60}, {40, 60}, {0, 99}});
    TPicture picture{2, 1, {0xFFFFFF00u, 0xFF00FFFFu}};
    page.AddPicture(60, 60, 100, 100, picture);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        ReplayDisplayListInto(p, page, QRectF(0, 0, 200, 200));
    }
    struct Probe {
        int x, y;
        QRgb colour;
    } probes[] = {
        {50, 50, qRgb(255, 0, 0)},   {160, 30, qRgb(0, 255, 0)},  {120, 80, qRgb(255, 255, 255)},
        {130, 30, qRgb(255, 255, 255)}, {20, 140, qRgb(0, 0, 255)}, {70, 190, qRgb(255, 255, 255)},
        {130, 160, qRgb(255, 255, 0)}, {180, 160, qRgb(0, 255, 255)},
    };
    for (const Probe& pr : probes) {
        SCOPED_TRACE(testing::Message() << pr.x << "," << pr.y);
        EXPECT_EQ(image.pixel(pr.x, pr.y), pr.colour);
    }
}

} // namespace

namespace {

// A kept picture drawn twice with its key colour left out, once as it is:
// one copy in the list, the background showing where the key colour was.
TEST(DisplayList, KeptPicturesByIndexWithATransparentColour) {
    kgtest::QtTestApp();
    auto page = std::make_shared<DisplayList>(60, 20, 96, 96);
    FixedAdvanceMetrics metrics;
    TPageCanvas canvas(page, metrics);
    const std::uint32_t magenta = 0xFFFF00FFu, green = 0xFF00FF00u;
    const std::size_t index = page->KeepPicture(TPicture{2, 1, {magenta, green}});
    canvas.BrushCopyKept(0, 0, 20, 20, index, clFuchsia);
    canvas.BrushCopyKept(20, 0, 40, 20, index, clFuchsia);
    canvas.StretchDrawKept(40, 0, 60, 20, index);
    EXPECT_EQ(page->PictureCount(), 1u);
    EXPECT_EQ(page->Dump(), "page 60x20 @96x96\n"
                            "picture 0,0-20,20 #0 2x1 key FF00FF\n"
                            "picture 20,0-40,20 #0 2x1 key FF00FF\n"
                            "picture 40,0-60,20 #0 2x1\n");
    EXPECT_EQ(page->DrawnPictureOf(page->Ops()[0]).Pixels, (std::vector<std::uint32_t>{0x00FF00FFu, green}));
    EXPECT_EQ(page->DrawnPictureOf(page->Ops()[2]).Pixels, (std::vector<std::uint32_t>{magenta, green}));

    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
        QPainter p(&image);
        ReplayDisplayList(p, *page);
    }
    EXPECT_EQ(image.pixel(5, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(15, 10), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(25, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(45, 10), qRgb(255, 0, 255));
}

} // namespace

namespace {

// Turned text keeps its cell's top-left corner at the point and lies in the
// quarter its angle turns it into; the dump names the angle.
TEST(DisplayList, TurnedTextReplaysAroundItsPoint) {
    kgtest::QtTestApp();
    struct Row {
        int angle;
        bool right, below; // where the ink lies from the point
        const char* dump;
    } rows[] = {
        {0, true, true, "text 100,100 Arial/20/0 \"WWWW\"\n"},
        {90, true, false, "text 100,100 Arial/20/0 @90 \"WWWW\"\n"},
        {180, false, false, "text 100,100 Arial/20/0 @180 \"WWWW\"\n"},
        {270, false, true, "text 100,100 Arial/20/0 @270 \"WWWW\"\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        DisplayList page(200, 200, 72, 72);
        TFont font;
        font.Name = "Arial";
        font.PixelsPerInch = 72;
        font.Size = 20;
        font.Angle = r.angle;
        page.AddText(100, 100, font, u"WWWW");
        EXPECT_EQ(page.Dump(), std::string("page 200x200 @72x72\n") + r.dump);
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            ReplayDisplayList(p, page);
        }
        QRect ink;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        // Longer along the reading direction than across it.
        EXPECT_EQ(ink.width() > ink.height(), r.angle % 180 == 0);
        if (r.right) EXPECT_GE(ink.left(), 99); else EXPECT_LE(ink.right(), 101);
        if (r.below) EXPECT_GE(ink.top(), 99); else EXPECT_LE(ink.bottom(), 101);
    }
}

// Shown small on pixels, text under half a pixel is left out (it leaves no
// mark); shapes still show. A PDF keeps such text, so it can be found there.
TEST(DisplayList, TextTooSmallToSeeIsLeftOutOnPixelsOnly) {
    kgtest::QtTestApp();
    DisplayList page(80000, 8000, 600, 600);
    TFont font;
    font.Name = "Arial";
    font.PixelsPerInch = 600;
    font.Size = 10;
    page.AddText(100, 100, font, u"Quetzalcoatl");
    TBrush black;
    black.Color = 0;
    page.AddShape(DrawKind::Rectangle, TPen{}, black, 0, 3000, 80000, 5000);
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        ReplayDisplayListInto(p, page, QRectF(0, 0, 400, 40)); // 83-pixel text 0.4 pixels high
    }
    int shapeInk = 0, textInk = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x) (y < 10 ? textInk : shapeInk) += qGray(image.pixel(x, y)) < 250;
    EXPECT_GE(shapeInk, 400 * 9); // the bar still shows
    EXPECT_EQ(textInk, 0);

    KG_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("small.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(72);
        QPainter p(&writer);
        ReplayDisplayListInto(p, page, QRectF(0, 0, 400, 40));
    }
    std::string text;
    ASSERT_EQ(kgtest::RunCommand("pdftotext -enc UTF-8 '" + pdf.toStdString() + "' - 2>&1", &text), 0) << text;
    EXPECT_NE(text.find("Quetzalcoatl"), std::string::npos) << text;
}

} // namespace
