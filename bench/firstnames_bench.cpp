// Saving the first-name lists at close, and batched writes of many keys into
// a profile file.

#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchFolders.h"
#include "model/FirstNames.h"
#include "platform/ScriptedUi.h"
#include "platform/ProfileIni.h"

namespace {

// Names that arrive in sorted order, so filling the lists costs no shifting.
WideString NumberedName(const char* stem, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%07d", stem, i);
    return AsciiToWide(buf);
}

// Both lists together hold state.range(0) names; the file already holds the
// same lists, as after every earlier close.
void BM_SaveFirstNameLists(benchmark::State& state) {
    static BenchFolders folders("firstnames");
    ScriptedUi boxes;
    const int total = static_cast<int>(state.range(0));
    MaleFirstNames.Clear();
    FemaleFirstNames.Clear();
    for (int i = 0; i < total / 2; ++i) {
        MaleFirstNames.Add(NumberedName("Mann", i));
        FemaleFirstNames.Add(NumberedName("Frau", i));
    }
    FirstNameUpdateRead = 1;
    SaveFirstNameSexLists();
    for (auto _ : state) {
        FirstNameUpdateRead = 1;
        benchmark::DoNotOptimize(SaveFirstNameSexLists());
    }
    MaleFirstNames.Clear();
    FemaleFirstNames.Clear();
}
BENCHMARK(BM_SaveFirstNameLists)->Arg(10000)->Arg(150000)->Unit(benchmark::kMillisecond);

// New keys written in one update into the first of many sections: every line
// lands in front of all the other sections.
void BM_ProfileWriteManyKeysBeforeSections(benchmark::State& state) {
    static BenchFolders folders("profileini");
    const int keys = static_cast<int>(state.range(0));
    const std::string path = (folders.UserFolder() / "many.ini").string();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        {
            ProfileIniFile ini(path);
            ini.BeginUpdate();
            ini.WriteString("A", "0", "x");
            for (int s = 0; s < keys; ++s)
                ini.WriteString("S" + std::to_string(s), "k", "v");
            ini.EndUpdate();
        }
        state.ResumeTiming();
        ProfileIniFile ini(path);
        ini.BeginUpdate();
        for (int i = 1; i <= keys; ++i)
            ini.WriteString("A", std::to_string(i), "value");
        benchmark::DoNotOptimize(ini.EndUpdate());
    }
}
BENCHMARK(BM_ProfileWriteManyKeysBeforeSections)->Arg(20000)->Arg(150000)->Unit(benchmark::kMillisecond);

} // namespace
