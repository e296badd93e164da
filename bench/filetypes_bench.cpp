// A start with both file types already registered: what registering at start
// costs when nothing needs writing (no program is started either).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchFolders.h"
#include "app/FileAssociations.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "platform/Shell.h"

namespace {

void BM_RegisterAtStartAlreadyInPlace(benchmark::State& state) {
    BenchFolders folders("filetypes");
    const std::string data = (folders.UserFolder().parent_path().parent_path() / "data").string();
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    InitLanguageUnit();
    LoadSettings();
    AhnLink = 1;
    GedLink = 2;
    {
        ScopedProgramRecorder quiet; // the first registration's cache refresh is not measured
        LinkFamilyFileType();
        LinkGedcomFileType();
    }
    ScopedProgramRecorder programs;
    for (auto _ : state) RegisterFileTypesAtStart();
    state.counters["programs_started"] = static_cast<double>(programs.calls.size());
    FinalizeLanguageUnit();
}
BENCHMARK(BM_RegisterAtStartAlreadyInPlace)->Unit(benchmark::kMillisecond);

} // namespace
