// The block progress bar and the pie chart, checked on rendered images.

#include <gtest/gtest.h>

#include <QImage>

#include "FrameUiTestSupport.h"
#include "controls/ui/QProgBar.h"
#include "controls/ui/Win95pie.h"

namespace {

// Converting to RGB32 makes pixel() return opaque values that compare with qRgb.
QImage Render(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The thresholds are loose because the glass shading changes the shade of lime across the bar's
// height.
bool IsLime(QRgb c) { return qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100; }
bool IsWhite(QRgb c) { return c == qRgb(255, 255, 255); }

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { kgtest::UiApp(); }
};

// The progress window's bar.
void SetUpSystemBar(TQProgressBar& bar) {
    bar.resize(291, 21);
    bar.SetBarKind(bkCylinder);
    bar.SetBarLook(blGlass);
    bar.SetBarColor(clLime);
    bar.SetBackgroundColor(clWhite);
    // The frame colour is stored with red in the low byte, so it renders as qRgb(0, 0x3C, 0x74).
    bar.SetShapeColor(0x743C00);
    bar.SetBlockSize(10);
    bar.SetSpaceSize(2);
    bar.SetShowFullBlock(true);
    bar.SetMaximum(270);
}

// The columns of the middle row that show the bar colour.
std::vector<int> LimeColumns(const QImage& image) {
    std::vector<int> out;
    // Row 10 is the middle of the bar's 21 rows.
    for (int x = 0; x < image.width(); ++x)
        if (IsLime(image.pixel(x, 10))) out.push_back(x);
    return out;
}

TEST_F(DrawingTest, BarDrawsCompleteBlocksInsideItsFrame) {
    TQProgressBar bar;
    SetUpSystemBar(bar);
    struct Row {
        int position;
        int firstWhite; // first column after the drawn blocks
        int blocks;
    } rows[] = {{60, 61, 5}, {55, 49, 4}, {39, 37, 3}, {400, 288, 24}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        bar.SetPosition(r.position);
        const QImage image = Render(bar);
        const std::vector<int> lime = LimeColumns(image);
        ASSERT_FALSE(lime.empty());
        EXPECT_EQ(lime.front(), 3);
        EXPECT_EQ(lime.back(), r.firstWhite - 1);
        // The last block is cut at the end of the bar.
        EXPECT_EQ(int(lime.size()), r.blocks == 24 ? 23 * 10 + 9 : r.blocks * 10);
        EXPECT_TRUE(IsWhite(image.pixel(13, 10))); // the first gap
        // A full bar leaves no white in row 10, so a point above the blocks in row 2 is checked
        // instead.
        EXPECT_TRUE(IsWhite(image.pixel(r.firstWhite < 288 ? r.firstWhite : 150, r.firstWhite < 288 ? 10 : 2)));
        EXPECT_EQ(image.pixel(0, 10), qRgb(0, 0x3C, 0x74)); // the frame
    }
    // Shaded across: lighter near the top third than near the bottom.
    bar.SetPosition(60);
    const QImage image = Render(bar);
    // The glass look is lighter near the top third than near the bottom.
    EXPECT_GT(qGreen(image.pixel(5, 7)) + qRed(image.pixel(5, 7)), qGreen(image.pixel(5, 15)) + qRed(image.pixel(5, 15)));

    bar.SetPosition(1); // a tiny position: inset + 1 long, no complete block
    EXPECT_TRUE(LimeColumns(Render(bar)).empty());
    bar.SetShowFullBlock(false);
    // With full blocks off, the tiny drawn length shows as columns 3 to 5.
    EXPECT_EQ(LimeColumns(Render(bar)), (std::vector<int>{3, 4, 5}));

    TQProgressBar empty;
    SetUpSystemBar(empty);
    // A maximum of 0 keeps the position but draws nothing.
    empty.SetMaximum(0);
    empty.SetPosition(200);
    EXPECT_EQ(empty.Position(), 200);
    EXPECT_TRUE(LimeColumns(Render(empty)).empty());
}

TEST_F(DrawingTest, BarRepaintsOnlyWhenTheDrawnMarkMoves) {
    TQProgressBar bar;
    SetUpSystemBar(bar);
    // At 0.291 pixels per step, positions 1 to 3 give the marks 0, 1 and 1, so only one repaint is
    // due.
    bar.SetMaximum(1000);
    bar.show();
    // Events are processed so that the first paint is done before the baseline count is taken.
    QCoreApplication::processEvents();
    const int before = bar.PaintCount();
    for (int p = 1; p <= 3; ++p) {
        bar.SetPosition(p); // marks 0, 1, 1
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(bar.PaintCount(), before + 1);
}

TEST_F(DrawingTest, BarCaptionAndColourRun) {
    TQProgressBar bar;
    SetUpSystemBar(bar);
    bar.SetShowFullBlock(false);
    // Block size 0 with full blocks off draws one continuous run from the start colour to the
    // final colour.
    bar.SetBlockSize(0);
    bar.SetBarKind(bkNormal);
    bar.SetStartColor(clRed);
    bar.SetFinalColor(clBlue);
    bar.SetPosition(270);
    QImage image = Render(bar);
    EXPECT_EQ(image.pixel(3, 10), qRgb(253, 0, 2)); // 3 of 287 pixels on the way
    EXPECT_EQ(image.pixel(287, 10), qRgb(0, 0, 255));
    // Setting the bar colour makes the bar one colour again, so the end of the bar turns red.
    bar.SetBarColor(clRed);
    image = Render(bar);
    EXPECT_EQ(image.pixel(287, 10), qRgb(255, 0, 0));

    bar.SetPosition(135);
    // 135 of 270 is half the maximum. The caption is read after a render.
    bar.SetAutoCaption(true);
    bar.SetShowPosAsPct(true);
    Render(bar);
    EXPECT_EQ(bar.caption(), "50%");
}

QImage PieImage(TWin95PieChart& pie) { return pie.DrawPie(); }

// The pie is returned raw and each caller wraps it in a unique_ptr.
TWin95PieChart* QuarterPie() {
    auto* pie = new TWin95PieChart;
    pie->resize(200, 140); // top ellipse 200 x 100, rim 40
    pie->SetColor(clWhite);
    pie->SetDepth(40);
    pie->SetMaximum(100);
    // Value equals the maximum. All slices are zeroed and slice 1 gets 25, a quarter, so the rest
    // is the free part.
    pie->SetValue(100);
    for (int g = 1; g <= 8; ++g) pie->SetSliceValue(g, 0);
    pie->SetValue1(25);
    return pie;
}

TEST_F(DrawingTest, PieQuarterFreePartAndRim) {
    std::unique_ptr<TWin95PieChart> pie(QuarterPie());
    const QImage image = PieImage(*pie);
    const QRgb blue = qRgb(0, 0, 255), fuchsia = qRgb(255, 0, 255), purple = qRgb(128, 0, 128);
    // Slice 1 covers the upper-left quarter because slices start at the left end and go through
    // the top first. The free part is fuchsia, with a purple rim.
    EXPECT_EQ(image.pixel(60, 30), blue);     // upper left quarter
    EXPECT_EQ(image.pixel(140, 30), fuchsia); // upper right
    EXPECT_EQ(image.pixel(60, 70), fuchsia);  // lower left
    EXPECT_EQ(image.pixel(140, 70), fuchsia); // lower right
    EXPECT_EQ(image.pixel(100, 120), purple); // the rim in front
    EXPECT_EQ(image.pixel(5, 80), purple);    // the rim at the left end
    // Points outside the ellipse and its rim stay in the white background colour.
    EXPECT_TRUE(IsWhite(image.pixel(3, 137)));
    EXPECT_TRUE(IsWhite(image.pixel(2, 2)));
}

TEST_F(DrawingTest, PieEdgeCases) {
    const QRgb blue = qRgb(0, 0, 255), fuchsia = qRgb(255, 0, 255), navy = qRgb(0, 0, 128), aqua = qRgb(0, 255, 255);
    {
        SCOPED_TRACE("a slice equal to Value fills the whole top");
        std::unique_ptr<TWin95PieChart> pie(QuarterPie());
        pie->SetValue1(100);
        const QImage image = PieImage(*pie);
        for (QPoint p : {QPoint(60, 30), QPoint(140, 30), QPoint(60, 70), QPoint(140, 70)}) EXPECT_EQ(image.pixel(p), blue);
        EXPECT_EQ(image.pixel(100, 120), navy); // its rim
    }
    {
        SCOPED_TRACE("a slice of 0 degrees is not drawn and does not move the next");
        std::unique_ptr<TWin95PieChart> pie(QuarterPie());
        pie->SetMaximum(1000);
        pie->SetValue(1000);
        // Slice 1 rounds to 0 degrees, so slice 2 starts at the left end and covers the upper left
        // in aqua.
        pie->SetValue1(1); // 0.36 degrees
        pie->SetValue2(250);
        const QImage image = PieImage(*pie);
        EXPECT_EQ(image.pixel(60, 30), aqua);
        EXPECT_EQ(image.pixel(140, 30), fuchsia);
    }
    {
        SCOPED_TRACE("depth 0");
        std::unique_ptr<TWin95PieChart> pie(QuarterPie());
        // Without depth, the ellipse takes the whole 140-row height around (100, 70). That leaves
        // no rim and white below it.
        pie->SetDepth(0);
        const QImage image = PieImage(*pie);
        EXPECT_EQ(image.pixel(60, 50), blue);
        EXPECT_EQ(image.pixel(140, 90), fuchsia);
        EXPECT_TRUE(IsWhite(image.pixel(100, 139)));
    }
    {
        SCOPED_TRACE("negative values and a maximum of 0 are ignored");
        std::unique_ptr<TWin95PieChart> pie(QuarterPie());
        // Each setter ignores its value here, so everything keeps what QuarterPie set.
        pie->SetValue1(-5);
        pie->SetMaximum(0);
        pie->SetDepth(-1);
        pie->SetValue(-1);
        EXPECT_EQ(pie->SliceValue(1), 25);
        EXPECT_EQ(pie->Maximum(), 100);
        EXPECT_EQ(pie->Depth(), 40);
        EXPECT_EQ(pie->Value(), 100);
        EXPECT_EQ(PieImage(*pie).pixel(60, 30), blue);
    }
    {
        SCOPED_TRACE("slices summing to Value leave no free part");
        std::unique_ptr<TWin95PieChart> pie(QuarterPie());
        // Slices 1 and 2 sum to Value, 25 + 75 = 100, so slice 2 fills the rest and the rim in
        // front shows its teal.
        pie->SetValue2(75);
        const QImage image = PieImage(*pie);
        EXPECT_EQ(image.pixel(140, 70), aqua);
        EXPECT_EQ(image.pixel(100, 120), qRgb(0, 128, 128)); // teal rim
    }
}

} // namespace
