// The posters from the call to the finished display list, with real fonts at
// 600 dpi, on the generated 100,000-person family with the chart additions:
// the ancestor poster of the 12-generation pedigree (style 0, 4,095 frames;
// style 4), the descendant poster of the 5,000 descendants (style 3), the
// size of that display list, and a paint of a finished poster (whole poster
// in a 1600 x 1000 view, and a 1600 x 1000 window of it at 100 %), once by
// plain replay and once as the chart preview paints (operations meeting the
// exposed area, found through the list's index; at 100 % a window among the
// frames). The layouts run on a worker thread: the posters count the process's CPU time.
// The ancestor posters of 12 and 15 generations with the 240 x 120 bitmap
// frame of the shipped styles saved as EMF and WMF: the file's bytes a frame
// (a WMF the 16-bit units cannot hold is refused: wmf_refused 1).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ChartBenchFamily.h"
#include "ChartBenchSupport.h"
#include "FamilyBuilder.h"
#include "HeapCounter.h"
#include "app/Settings.h"
#include "charts/ChartOptions.h"
#include "charts/Poster.h"
#include "BenchFolders.h"
#include "PictureSamples.h"
#include "charts/FramePicture.h"
#include "platform/DisplayListIndex.h"
#include "platform/MetafileWriters.h"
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

// The chart preview's paint: the index is built at the first paint of a new
// poster (measured on its own), then each paint replays only the operations
// meeting the exposed rectangle, scaled from the list's pixels to the view.
void RunPreviewPaint(benchmark::State& state, bool ancestors, bool whole) {
    App();
    FontPrinter printer;
    const ScopedPrinter installed(printer);
    ChartState chart = BenchChart();
    ChartView view;
    if (ancestors) AhnenPoster(chart, Options(0, 0), Family().proband, 0, 0, view);
    else StammPoster(chart, Options(0, 3), Family().root, 0, view);
    const DisplayList& list = *chart.ChartMetafile;
    const QSize exposed(1600, 1000);
    double sx = 96.0 / list.DpiX(), sy = 96.0 / list.DpiY();
    if (whole) sx = sy = std::min(double(exposed.width()) / list.Width(), double(exposed.height()) / list.Height());
    const DisplayListIndex index(list, printer.Metrics());
    // At 100 % the view's window is centred on the middle operation of the
    // list, among frames (the poster's own centre may be empty).
    const int w = static_cast<int>(std::ceil(exposed.width() / sx)) + 1;
    const int h = static_cast<int>(std::ceil(exposed.height() / sy)) + 1;
    const DrawOp& middle = list.Ops()[list.Ops().size() / 2];
    const int left = whole ? 0 : std::max(0, middle.x1 - w / 2);
    const int top = whole ? 0 : std::max(0, middle.y1 - h / 2);
    const OpBox wanted{left, top, left + w, top + h};
    QImage target(exposed, QImage::Format_ARGB32_Premultiplied);
    std::size_t painted = 0;
    for (auto _ : state) {
        QPainter painter(&target);
        painter.fillRect(QRect(QPoint(0, 0), exposed), Qt::white);
        painter.setClipRect(QRect(QPoint(0, 0), exposed));
        painter.scale(sx, sy);
        painter.translate(-left, -top);
        const std::vector<std::uint32_t> ops = index.OpsMeeting(wanted);
        painted = ops.size();
        ReplayDisplayListOps(painter, list, ops);
    }
    state.counters["ops"] = static_cast<double>(list.Ops().size());
    state.counters["painted"] = static_cast<double>(painted);
    ChartFrameFontSize = 10;
}
void BM_PreviewPaintDescendantsWhole(benchmark::State& state) { RunPreviewPaint(state, false, true); }
BENCHMARK(BM_PreviewPaintDescendantsWhole)->Unit(benchmark::kMillisecond);
void BM_PreviewPaintDescendants100(benchmark::State& state) { RunPreviewPaint(state, false, false); }
BENCHMARK(BM_PreviewPaintDescendants100)->Unit(benchmark::kMillisecond);
void BM_PreviewPaintAncestorsWhole(benchmark::State& state) { RunPreviewPaint(state, true, true); }
BENCHMARK(BM_PreviewPaintAncestorsWhole)->Unit(benchmark::kMillisecond);
void BM_PreviewPaintAncestors100(benchmark::State& state) { RunPreviewPaint(state, true, false); }
BENCHMARK(BM_PreviewPaintAncestors100)->Unit(benchmark::kMillisecond);

// The index the preview builds at the first paint of a new poster.
void BM_PreviewIndexOfDescendantPoster(benchmark::State& state) {
    App();
    FontPrinter printer;
    const ScopedPrinter installed(printer);
    ChartState chart = BenchChart();
    ChartView view;
    StammPoster(chart, Options(0, 3), Family().root, 0, view);
    for (auto _ : state) {
        const DisplayListIndex index(*chart.ChartMetafile, printer.Metrics());
        benchmark::DoNotOptimize(&index);
    }
    ChartFrameFontSize = 10;
}
BENCHMARK(BM_PreviewIndexOfDescendantPoster)->Unit(benchmark::kMillisecond);

// A 240 x 120 frame as the shipped bitmap styles draw one: a border of three
// pixels on white, two pixels in from the edge.
std::string FrameBitmap(const std::string& folder) {
    kgtest::SamplePicture frame{240, 120, std::vector<std::uint32_t>(240 * 120, 0xFFFFFFFFu)};
    for (int y = 2; y < 118; ++y)
        for (int x = 2; x < 238; ++x)
            if (std::min({x - 2, 237 - x, y - 2, 117 - y}) < 3) frame.pixels[static_cast<std::size_t>(y * 240 + x)] = 0xFF1E3C96u;
    const kgtest::Bytes bytes = kgtest::WriteBmp(frame, 24);
    const std::string path = folder + "/frame.bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

long long FileBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long long n = std::ftell(f);
    std::fclose(f);
    return n;
}

void RunPosterMetafile(benchmark::State& state, int generations, bool enhanced) {
    App();
    FontPrinter printer;
    const ScopedPrinter installed(printer);
    const BenchFolders folders("postermeta");
    ChartState chart = BenchChart();
    chart.MaleFramePictureFile = chart.FemaleFramePictureFile = FrameBitmap(folders.Root().string());
    chart.SetAllMargins(10);
    ChartView view;
    static TPerson* const deep = [] {
        Family();
        return chartbench::AddPedigree(15);
    }();
    TPerson* start = generations == 15 ? deep : Family().proband;
    PosterOptions options = Options(0, 0);
    const PosterResult result = AhnenPoster(chart, options, start, 0, 0, view);
    const DisplayList& list = *chart.ChartMetafile;
    const std::string target = (folders.Root() / (enhanced ? "poster.emf" : "poster.wmf")).string();
    bool refused = false;
    for (auto _ : state) {
        refused = !enhanced && !WmfCanHold(list);
        const bool ok = enhanced ? WriteEmfFile(target, list, printer.Metrics(), EmfReference{4960, 7016})
                                 : WriteWmfFile(target, list, printer.Metrics());
        if (!ok && !refused) state.SkipWithError("not written");
    }
    const long long bytes = FileBytes(target);
    state.counters["frames"] = result.Frames;
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["KB_per_frame"] = result.Frames ? static_cast<double>(bytes) / 1e3 / result.Frames : 0;
    state.counters["wmf_refused"] = refused ? 1 : 0;
    ChartFrameFontSize = 10;
}

void BM_AncestorPoster12Emf(benchmark::State& state) { RunPosterMetafile(state, 12, true); }
BENCHMARK(BM_AncestorPoster12Emf)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_AncestorPoster12Wmf(benchmark::State& state) { RunPosterMetafile(state, 12, false); }
BENCHMARK(BM_AncestorPoster12Wmf)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_AncestorPoster15Emf(benchmark::State& state) { RunPosterMetafile(state, 15, true); }
BENCHMARK(BM_AncestorPoster15Emf)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_AncestorPoster15Wmf(benchmark::State& state) { RunPosterMetafile(state, 15, false); }
BENCHMARK(BM_AncestorPoster15Wmf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
