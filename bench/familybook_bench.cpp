// Family book of the generated family of 100,000 persons without pictures:
// the help project's topic file, the HTML page and the web site (one page per
// person), each written into a temporary folder; and the web site of 10,000
// and 100,000 persons into an empty folder and over the site of the run before.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchFolders.h"
#include "FamilyBookSamples.h"
#include "FamilyGenerator.h"
#include "platform/FolderReplacement.h"
#include "reports/FamilyBook.h"

namespace {

void BM_FamilyBook(benchmark::State& state) {
    familygen::PinBenchLocale();
    static const familygen::Family family = familygen::GenerateFamily();
    BenchFolders folders("familybook");
    const int variant = static_cast<int>(state.range(0));
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("kg-familybook-" + std::to_string(variant));
    std::filesystem::create_directories(out);
    const std::string target = (out / (variant == 3 ? "book.hpj" : "book.htm")).string();
    const FamilyBookOptions sample = kgtest::SampleBookOptions(variant, true);
    int entries = 0;
    for (auto _ : state) {
        const FamilyBookOptions options = sample; // a run's own privacy answers
        const FamilyBookResult result = WriteFamilyBook(target, options);
        if (!result.written) state.SkipWithError(("not written: " + result.failedFile).c_str());
        entries = result.entries;
    }
    state.counters["entries"] = entries;
    std::error_code ec;
    state.counters["start_bytes"] = static_cast<double>(std::filesystem::file_size(variant == 3 ? out / "book.rtf" : out / "book.htm", ec));
    std::filesystem::remove_all(out, ec);
}
BENCHMARK(BM_FamilyBook)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
// 100,000 files a run: one run each.
BENCHMARK(BM_FamilyBook)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(1);

// Arguments: persons, and 1 to write over the site of an earlier run (made
// before the timing) instead of into an empty folder.
void BM_WebSite(benchmark::State& state) {
    familygen::PinBenchLocale();
    const int persons = static_cast<int>(state.range(0));
    const bool over = state.range(1) != 0;
    static int made = 0;
    if (made != persons) {
        familygen::Options generate;
        generate.persons = persons;
        familygen::GenerateFamily(generate);
        made = persons;
    }
    BenchFolders folders("website");
    const std::filesystem::path out = folders.Root() / "site";
    const std::string target = (out / "book.htm").string();
    const FamilyBookOptions sample = kgtest::SampleBookOptions(6, true);
    std::error_code ec;
    int entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(out, ec);
        std::filesystem::create_directories(out);
        if (over && !WriteFamilyBook(target, sample).written) state.SkipWithError("earlier site not written");
        WaitForDetachedRemovals();
        state.ResumeTiming();
        const FamilyBookOptions options = sample;
        const FamilyBookResult result = WriteFamilyBook(target, options);
        if (!result.written) state.SkipWithError(("not written: " + result.failedFile).c_str());
        entries = result.entries;
    }
    state.counters["entries"] = entries;
    // The earlier pages go after the export has returned, off the timed path.
    WaitForDetachedRemovals();
    std::filesystem::remove_all(out, ec);
}
BENCHMARK(BM_WebSite)
    ->ArgNames({"persons", "over"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
