// Grid steps of the posters on the generated 100,000-person family with the
// chart issues' additions: a full 12-generation pedigree (ancestors with
// siblings and second wives) with ancestor style 4, and 5,000 descendants over
// eight generations with partners with descendant style 3.
// The layouts run on a worker thread with a large stack, so the CPU column is
// the process's CPU time, not the main thread's.

#include <benchmark/benchmark.h>

#include "ChartBenchFamily.h"
#include "FamilyBuilder.h"
#include "charts/PosterGrid.h"

namespace {

struct Setup {
    TPerson* proband = nullptr;
    TPerson* root = nullptr;
    Setup() {
        kgfamily::PinGeneratedLocale();
        kgfamily::GenerateFamily();
        proband = chartbench::AddPedigree(12);
        root = chartbench::AddDescendants(5000, 8);
    }
};

Setup& Family() {
    static Setup setup;
    return setup;
}

void RunGridSteps(benchmark::State& state, TPerson* person, int kind, const ChartOptions& options) {
    std::size_t frames = 0;
    for (auto _ : state) {
        PosterGrid grid = BuildPosterGrid(*person, kind, options, 944.0);
        frames = grid.frames.frames.Count();
        benchmark::DoNotOptimize(grid.PosterWidth);
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_AncestorGridStyle4(benchmark::State& state) {
    ChartOptions o;
    o.ApplyAncestorStyle(4);
    RunGridSteps(state, Family().proband, 1, o);
}
BENCHMARK(BM_AncestorGridStyle4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_DescendantGridStyle3(benchmark::State& state) {
    ChartOptions o;
    o.ApplyDescendantStyle(3);
    RunGridSteps(state, Family().root, 2, o);
}
BENCHMARK(BM_DescendantGridStyle3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
