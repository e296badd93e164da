// Frame drawing with real fonts at 600 dpi: the frames of a descendant poster
// (5,000 descendants with partners and siblings, five data lines) into one
// display list; and the page chart of a full 12-generation ancestry with four
// generations per page (585 pages).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include "ChartBenchFamily.h"
#include "ChartBenchSupport.h"
#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "charts/ChartOptions.h"
#include "charts/FrameDrawing.h"
#include "charts/FramePicture.h"
#include "charts/FrameText.h"
#include "charts/PageChart.h"
#include "charts/PosterGrid.h"
#include "controls/PagePrinter.h"
#include "platform/PageCanvas.h"
#include "platform/ui/DisplayListPainter.h"

namespace {

using chartbench::App;
using chartbench::Family;
using chartbench::FontPrinter;
using chartbench::BenchFamily;

// Chart state shared by both benchmarks: the selected data items in their drawing order and
// margins of 20 on every side.
ChartState BenchChart() {
    ChartState chart;
    chart.SelectedDataItems = {102, 101, 103, 104, 113, 109};
    chart.SetAllMargins(20);
    return chart;
}

void BM_DrawChartFrames(benchmark::State& state) {
    App();
    const BenchFamily& family = Family();
    FontPrinter printer;
    const ScopedPrinter installed(printer);
    ChartState chart = BenchChart();
    TMyPicture male, female;
    // Both frame pictures are 400 by 200 pixels, the female one filled yellow; the male one's size
    // sets the scale below.
    male.MakeBitmap(400, 200);
    female.MakeBitmap(400, 200, clYellow);
    // Converts mm to pixels at 600 dpi (1 mm = 0.03937 in): 40 mm gives about 944.9 pixels.
    const double frameWidth = 40 * 600 * 0.03937007874015748; // 40 mm
    const PosterGrid poster = BuildPosterGrid(*family.root, 2, ChartOptions{}, frameWidth);
    const TArray& grid = poster.Grid();
    // Picture scale, about 944.9 / 400 = 2.36.
    const double s = frameWidth / male.GetWidth();
    int lineHeight = 0;
    // Fits the frame font to 90% of the frame width (about 850 pixels); lineHeight receives the
    // resulting line height.
    ChartFrameFontSize = FitFrameFontSize(chart, static_cast<int>(frameWidth * 0.9), lineHeight);
    // One poster row is twice the scaled picture height: 200 × 2.36 × 2 gives about 944 pixels.
    const int rowStep = static_cast<int>(male.GetHeight() * s * 2);
    std::size_t frames = 0, bytes = 0;
    for (auto _ : state) {
        // A fresh display list on each iteration, tall enough for every grid row, so list growth
        // is part of each timed run.
        auto list = std::make_shared<DisplayList>(poster.PosterWidth, rowStep * grid.RowCount(), 600, 600);
        TPageCanvas canvas(list, printer.Metrics());
        canvas.Font.PixelsPerInch = 600;
        ChartFrameRun run{chart, FrameDrawOptions{}, female, male, s, nullptr, &grid, nullptr, {}};
        // Repeated persons are forgotten at the start of each run, so every iteration draws the
        // same frames the same way.
        chart.RepeatedPersonList.clear();
        frames = 0;
        // Stops at 5000 frames; the inner check ends the current row as soon as the cap is
        // reached.
        for (int r = 1; r <= grid.RowCount() && frames < 5000; ++r)
            for (TRahmenData* f : grid.RowFrames(r)) {
                if (frames == 5000) break;
                f->Mark = 0;
                // Each frame is shifted down by its row's offset, (r-1) × rowStep.
                DrawChartFrame(run, canvas, f->X, 0, false, false, *f, (r - 1) * rowStep);
                ++frames;
            }
        // Rough list size: one DrawOp for each operation, one ShapeData for each non-text
        // operation and 4 bytes for each picture pixel.
        bytes = list->Ops().size() * sizeof(DrawOp);
        for (const DrawOp& op : list->Ops())
            if (op.kind != DrawKind::Text) bytes += sizeof(ShapeData);
        for (std::size_t i = 0; i < list->PictureCount(); ++i) bytes += list->Picture(i).Pixels.size() * 4;
        benchmark::DoNotOptimize(list->Ops().data());
        state.PauseTiming();
        // Marks are cleared on every frame with the timer paused, including frames past the cap,
        // so the next iteration sees the same marks.
        for (int r = 1; r <= grid.RowCount(); ++r)
            for (TRahmenData* f : grid.RowFrames(r)) f->Mark = 0;
        list.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["listMB"] = static_cast<double>(bytes) / 1e6;
    // ChartFrameFontSize is global; setting it back to 10 keeps the fitted size out of later
    // benchmarks.
    ChartFrameFontSize = 10;
}
BENCHMARK(BM_DrawChartFrames)->Unit(benchmark::kMillisecond);

void BM_PageChart12Generations(benchmark::State& state) {
    App();
    const BenchFamily& family = Family();
    FontPrinter printer;
    const ScopedPrinter installed(printer);
    ChartState chart = BenchChart();
    PageChartOptions options;
    // Four generations per page.
    options.AnzGen = 4;
    int pages = 0;
    for (auto _ : state) {
        TPagePrinter pagePrinter(&printer);
        pagePrinter.ShowProgress = false;
        AhnenSeiten(pagePrinter, chart, options, family.proband);
        pages = pagePrinter.GetPageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    // The rate counter divides all pages drawn by the elapsed time; the invert flag turns that
    // into time per page.
    state.counters["msPerPage"] = benchmark::Counter(
        static_cast<double>(pages) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ChartFrameFontSize = 10;
}
BENCHMARK(BM_PageChart12Generations)->Unit(benchmark::kMillisecond);

} // namespace
