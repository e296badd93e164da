// Reading every line of a generated GEDCOM file of 100,000 persons (about
// 20 MB) from disk in UTF-8, ANSI, ANSEL and UTF-16, and sorting a report
// list of 100,000 items as the report window does when it shows.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "GedcomGenerator.h"
#include "files/GedcomLines.h"
#include "files/GedcomReport.h"

namespace {

// One file per character set, written once.
const std::string& GeneratedFile(gedcomgen::Charset charset) {
    // Caches one path per character set for the whole process; `operator[]` inserts an empty
    // string for a new charset, so an empty path means that file has not been written yet.
    static std::map<gedcomgen::Charset, std::string> files;
    auto& path = files[charset];
    if (path.empty()) {
        // The numeric charset value goes into the file name, so each character set gets its own
        // file in the temp directory.
        path = (std::filesystem::temp_directory_path() /
                ("kinsgrove-bench-" + std::to_string(static_cast<int>(charset)) + ".ged")).string();
        const std::string bytes = gedcomgen::GenerateGedcom(charset);
        // Binary mode writes the generated bytes unchanged, including its line endings and any
        // UTF-16 content.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

void BM_ReadGedcomLines(benchmark::State& state) {
    // The argument is the charset enum value cast to int in the registration below.
    const auto charset = static_cast<gedcomgen::Charset>(state.range(0));
    const std::string& path = GeneratedFile(charset);
    state.SetLabel(gedcomgen::CharsetName(charset));
    std::int64_t lines = 0;
    std::int64_t bytes = 0;
    // Each iteration builds a fresh reader and times the whole pass: opening, detecting the
    // encoding and reading every line.
    for (auto _ : state) {
        GedcomLineReader reader;
        reader.OpenFile(path);
        reader.DetectGedcomEncoding();
        // Reset each pass so the counter reports the lines of one read, not a sum over iterations.
        lines = 0;
        while (reader.ReadGedcomLine()) ++lines;
        bytes = reader.FileSize();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    // File size times iterations gives the bytes-per-second figure.
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadGedcomLines)
    ->Arg(static_cast<int>(gedcomgen::Charset::Utf8))
    ->Arg(static_cast<int>(gedcomgen::Charset::Ansi))
    ->Arg(static_cast<int>(gedcomgen::Charset::Ansel))
    ->Arg(static_cast<int>(gedcomgen::Charset::Utf16Le))
    ->Unit(benchmark::kMillisecond);

void BM_SortReportList(benchmark::State& state) {
    kgfamily::PinGeneratedLocale();
    GedcomReport report;
    for (int i = 100000; i > 0; --i)
        report.IgnoriertList.push_back(u"Line " + Utf8ToWide(std::to_string(i)) + u": tag _X\u00C4 ignored");
    // The list is built once before the loop, so only `SortedReportItems` is timed.
    for (auto _ : state) benchmark::DoNotOptimize(SortedReportItems(report, ReportIgnoriert));
}
BENCHMARK(BM_SortReportList)->Unit(benchmark::kMillisecond);

} // namespace
