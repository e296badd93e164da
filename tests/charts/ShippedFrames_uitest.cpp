// The frame styles shipped with the program drawn as a large poster draws
// them: the rounded corners stay smooth curves, not the enlarged steps of a
// small picture.
#include <gtest/gtest.h>

#include <QImage>

#include "ChartFixtures.h"
#include "QtTestApp.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "charts/FrameDrawing.h"
#include "charts/FramePicture.h"
#include "charts/FrameStyles.h"
#include "platform/PageCanvas.h"
#include "platform/ui/PictureExport.h"

namespace {

// Per row of the rounded corner's middle (its border between a fifth and a
// half of the radius in from the frame's side), how far the outer edge moves
// from one row to the next at most: a smooth curve moves a pixel or two, an
// enlarged picture jumps by its scale.
int LargestStepOfTheCorner(const QImage& image, int edge, int radius) {
    std::vector<int> xs;
    for (int y = edge; y < edge + radius; ++y) {
        int x = 0;
        while (x < image.width() / 2 && qGray(image.pixel(x, y)) >= 140) ++x;
        if (x - edge >= radius / 5 && x - edge <= radius / 2) xs.push_back(x);
    }
    int largest = 0;
    for (std::size_t i = 1; i < xs.size(); ++i) largest = std::max(largest, std::abs(xs[i] - xs[i - 1]));
    EXPECT_GE(xs.size(), 8u) << "the corner was not found";
    return largest;
}

TEST(ShippedFrames, RoundedCornersStaySmoothAtEightTimesTheirSize) {
    kgtest::QtTestApp();
    kgtest::ScopedSettings settings;
    const std::string file = (kgtest::SourceDir() / "data" / "Rahmen.ini").string();
    const FrameStyle style = ReadFrameStyle(file, "Abgerundet");
    ChartState chart;
    chart.FrameMarginLeft = style.MarginLeft;
    chart.FrameMarginRight = style.MarginRight;
    chart.FrameMarginTop = chart.FrameStyleMarginTop = style.MarginTop;
    chart.FrameMarginBottom = chart.FrameStyleMarginBottom = style.MarginBottom;
    const auto male = LoadFramePicture(chart, style.MalePicture, FrameSex::Male);
    const auto female = LoadFramePicture(chart, style.FemalePicture, FrameSex::Female);
    ASSERT_FALSE(male->IsFallback());
    ASSERT_EQ(male->GetWidth(), 240);

    FixedAdvanceMetrics metrics;
    auto page = std::make_shared<DisplayList>(2000, 1000, 600, 600);
    TPageCanvas canvas(page, metrics);
    FrameArena arena;
    TArray grid;
    ChartFrameRun run{chart, {}, *female, *male, 8.0, &grid, nullptr, nullptr, {}};
    run.options.FrameDistance = 0.5f;
    TRahmenData* frame = arena.New(chartfix::Man("Hans"));
    frame->Row = 1;
    grid.Append(1, frame);
    frame->Person->WorkNumber = 1;
    DrawChartFrame(run, canvas, 0, 0, true, true, *frame, 0);
    const QImage image = RenderDisplayList(*page, 2000, 1000, PictureFileType::Png).convertToFormat(QImage::Format_RGB32);
    // The border's outer edge lies 2 pixels in from the frame's side and turns with a radius of 18, both times 8.
    EXPECT_LE(LargestStepOfTheCorner(image, 16, 144), 3);
    ClearFamily();
}

} // namespace
