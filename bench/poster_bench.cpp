// The posters from the call to the finished display list, with real fonts at
// 600 dpi, on the generated 100,000-person family with the chart additions:
// the ancestor poster of the 12-generation pedigree (style 0, 4,095 frames;
// style 4), the descendant poster of the 5,000 descendants (style 3), the
// size of that display list, and a paint of a finished poster (whole poster
// in a 1600 x 1000 view, and a 1600 x 1000 window of it at 100 %). The
// layouts run on a worker thread: the posters count the process's CPU time.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

#include "ChartBenchFamily.h"
#include "ChartBenchSupport.h"
#include "FamilyBuilder.h"
#include "HeapCounter.h"
#include "app/Settings.h"
#include "charts/ChartOptions.h"
#include "charts/Poster.h"
#include "platform/ui/DisplayListPainter.h"

namespace {

using chartbench::App;
using chartbench::Family;
using chartbench::FontPrinter;

ChartState BenchChart() {
    ChartState chart;
    chart.SelectedDataItems = {102, 101, 103, 104, 113, 109};
    return chart;
}

PosterOptions Options(int ancestorStyle, int descendantStyle) {
    PosterOptions o;
    o.layout.ApplyAncestorStyle(ancestorStyle);
    o.layout.ApplyDescendantStyle(descendantStyle);
    o.FrameWidthMM = 40;
    return o;
}

// The list's own bytes: operations, shape data, text and kept pictures.
std::size_t ListBytes(const DisplayList& list) {
    std::size_t bytes = list.Ops().capacity() * sizeof(DrawOp);
    for (const DrawOp& op : list.Ops()) {
        if (op.kind == DrawKind::Text) bytes += op.length * sizeof(char16_t);
        else bytes += sizeof(ShapeData) + list.ShapeOf(op).points.size() * sizeof(TPoint);
    }
    for (std::size_t i = 0; i < list.PictureCount(); ++i) bytes += list.Picture(i).Pixels.size() * 4;
    return bytes;
}

void RunPoster(benchmark::State& state, TPerson* start, bool ancestors, const PosterOptions& options) {
    App();
    FontPrinter printer;
    const ScopedPrinter installed(printer);
    ChartState chart = BenchChart();
    ChartView view;
    PosterResult result;
    for (auto _ : state) {
        result = ancestors ? AhnenPoster(chart, options, start, 0, 0, view) : StammPoster(chart, options, start, 0, view);
        benchmark::DoNotOptimize(chart.ChartMetafile->Ops().data());
    }
    state.counters["frames"] = result.Frames;
    state.counters["persons"] = result.Persons;
    state.counters["listMB"] = static_cast<double>(ListBytes(*chart.ChartMetafile)) / 1e6;
    ChartFrameFontSize = 10;
}

void BM_AncestorPosterStyle0(benchmark::State& state) { RunPoster(state, Family().proband, true, Options(0, 0)); }
BENCHMARK(BM_AncestorPosterStyle0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_AncestorPosterStyle4(benchmark::State& state) { RunPoster(state, Family().proband, true, Options(4, 0)); }
BENCHMARK(BM_AncestorPosterStyle4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_DescendantPosterStyle3(benchmark::State& state) { RunPoster(state, Family().root, false, Options(0, 3)); }
BENCHMARK(BM_DescendantPosterStyle3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Heap of building the 5,000-descendant poster: what stays (the list) and the peak.
void BM_DescendantPosterHeap(benchmark::State& state) {
    App();
    FontPrinter printer;
    const ScopedPrinter installed(printer);
    ChartView view;
    const PosterOptions options = Options(0, 3);
    Family();
    double kept = 0, peak = 0;
    for (auto _ : state) {
        ChartState chart = BenchChart();
        g_live = 0;
        g_peak = 0;
        g_counting = true;
        StammPoster(chart, options, Family().root, 0, view);
        g_counting = false;
        kept = static_cast<double>(g_live.load()) / 1e6;
        peak = static_cast<double>(g_peak.load()) / 1e6;
    }
    state.counters["keptMB"] = kept;
    state.counters["peakMB"] = peak;
    ChartFrameFontSize = 10;
}
BENCHMARK(BM_DescendantPosterHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

// Paint of the descendant poster: whole (fitted into the view) or at 100 %
// (the screen's 96 dpi) of its top-left window.
void RunPaint(benchmark::State& state, bool whole) {
    App();
    FontPrinter printer;
    const ScopedPrinter installed(printer);
    ChartState chart = BenchChart();
    ChartView view;
    StammPoster(chart, Options(0, 3), Family().root, 0, view);
    const DisplayList& list = *chart.ChartMetafile;
    QImage target(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        if (whole) {
            const double k = std::min(1600.0 / list.Width(), 1000.0 / list.Height());
            ReplayDisplayListInto(painter, list, QRectF(0, 0, list.Width() * k, list.Height() * k));
        } else {
            painter.setClipRect(0, 0, 1600, 1000);
            const double k = 96.0 / list.DpiX();
            ReplayDisplayListInto(painter, list, QRectF(0, 0, list.Width() * k, list.Height() * k));
        }
    }
    ChartFrameFontSize = 10;
}
void BM_PaintWholePoster(benchmark::State& state) { RunPaint(state, true); }
BENCHMARK(BM_PaintWholePoster)->Unit(benchmark::kMillisecond);
void BM_Paint100Percent(benchmark::State& state) { RunPaint(state, false); }
BENCHMARK(BM_Paint100Percent)->Unit(benchmark::kMillisecond);

} // namespace
