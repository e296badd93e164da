// The safety-file register at start and close with many entries of ended runs.

#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "BenchFolders.h"
#include "app/SafetyFiles.h"
#include "platform/ScriptedUi.h"

namespace {

long EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string HostName() {
    char buf[256] = {};
    ::gethostname(buf, sizeof buf - 1);
    return buf;
}

// A register of `entries` ended runs, each with its safety file: a saved
// family when `saved`, else the empty file of a run killed before its first save.
void WriteStaleRegister(const BenchFolders& folders, int entries, bool saved) {
    const std::string owner = std::to_string(EndedProcessId()) + " 1 " + HostName();
    std::string names = "[AhnTemp]\r\n";
    std::string owners = "[AhnTempOwner]\r\n";
    for (int n = 1; n <= entries; ++n) {
        const std::string name = "~temp" + std::to_string(n) + ".ahn";
        names += std::to_string(n) + "=" + name + "\r\n";
        owners += std::to_string(n) + "=" + owner + "\r\n";
        std::ofstream(folders.UserFolder() / name, std::ios::binary) << (saved ? "family" : "");
    }
    std::ofstream(folders.UserFolder() / "AhnTemp.ini", std::ios::binary) << names << "\r\n" << owners;
}

// A start and a normal close beside 16,000 saved safety files of ended runs,
// which stay registered for recovery.
void BM_StartAndCloseBesideSavedStaleEntries(benchmark::State& state) {
    BenchFolders folders("safety-saved");
    ScriptedUi boxes;
    WriteStaleRegister(folders, static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        const std::string name = NewTempFamilyFileName();
        RemoveTempFile(name);
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_StartAndCloseBesideSavedStaleEntries)->Arg(16000)->Unit(benchmark::kMillisecond);

// The first start after 16,000 runs were killed before their first save.
void BM_StartAfterEmptyStaleEntries(benchmark::State& state) {
    BenchFolders folders("safety-empty");
    ScriptedUi boxes;
    for (auto _ : state) {
        state.PauseTiming();
        WriteStaleRegister(folders, static_cast<int>(state.range(0)), false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(NewTempFamilyFileName());
    }
}
BENCHMARK(BM_StartAfterEmptyStaleEntries)->Arg(16000)->Iterations(2)->Unit(benchmark::kMillisecond);

// Recovery pass over 16,000 entries of ended runs whose files are empty.
void BM_RecoveryOverEmptyStaleEntries(benchmark::State& state) {
    BenchFolders folders("safety-recovery");
    ScriptedUi boxes;
    for (auto _ : state) {
        state.PauseTiming();
        WriteStaleRegister(folders, static_cast<int>(state.range(0)), false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(FindRecoverableTempFile());
    }
}
BENCHMARK(BM_RecoveryOverEmptyStaleEntries)->Arg(16000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
