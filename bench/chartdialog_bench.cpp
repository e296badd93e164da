// The chart dialog issue's speed: the frame font fitted over the generated
// 100,000-person family with 5,000 charted descendants, real fonts at 600 dpi;
// and a 2,000 x 1,000 frame bitmap loaded with its transparency fills.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ChartBenchFamily.h"
#include "ChartBenchSupport.h"
#include "FamilyBuilder.h"
#include "PictureSamples.h"
#include "charts/FramePicture.h"
#include "charts/FrameText.h"
#include "model/RelativeMarks.h"
#include "platform/ui/DisplayListPainter.h"

namespace {

using chartbench::App;
using chartbench::FontPrinter;

void BM_FitFrameFontSize(benchmark::State& state) {
    App();
    static TPerson* root = [] {
        kgfamily::PinGeneratedLocale();
        kgfamily::GenerateFamily();
        return chartbench::AddDescendants(5000, 8);
    }();
    ClearPersonMarks();
    MarkDescendants(root);
    FontPrinter printer;
    const ScopedPrinter installed(printer);
    ChartState chart;
    int lineHeight = 0, measured = 0, size = 0;
    for (auto _ : state) {
        size = FitFrameFontSize(chart, 850, lineHeight, &measured);
        benchmark::DoNotOptimize(size);
    }
    state.counters["names"] = measured;
    state.counters["size"] = size;
}
BENCHMARK(BM_FitFrameFontSize)->Unit(benchmark::kMillisecond);

void BM_LoadFramePicture(benchmark::State& state) {
    // A frame on white: a border 20 pixels in from the edge, white inside.
    kgtest::SamplePicture p{2000, 1000, std::vector<std::uint32_t>(2'000'000, 0xFFFFFFFFu)};
    for (int y = 20; y < 980; ++y)
        for (int x = 20; x < 1980; ++x)
            if (x < 30 || x >= 1970 || y < 30 || y >= 970) p.pixels[static_cast<std::size_t>(y * 2000 + x)] = 0xFF1E3C96u;
    const auto bytes = kgtest::WriteBmp(p, 24);
    const std::string path = (std::filesystem::temp_directory_path() / "chartdialog_bench_frame.bmp").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ChartState chart;
    chart.SetAllMargins(40);
    for (auto _ : state) {
        auto picture = LoadFramePicture(chart, path, FrameSex::Male);
        benchmark::DoNotOptimize(picture->GetWidth());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFramePicture)->Unit(benchmark::kMillisecond);

} // namespace
