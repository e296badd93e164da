// Writing and reading the table of a generated family of 100,000 persons:
// the writer into memory and the export command into a file in both
// variants, the reader from memory and the import command (which also sorts
// the family), and the heap the export and the import take at their peak
// (counted by a replaced operator new); and a row of many partner columns.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>

#include "BenchFolders.h"
#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/CsvTable.h"
#include "model/Person.h"
#include "platform/FileOps.h"

#include "HeapCounter.h"

namespace {

struct Setup {
    std::string folder;
    std::string ansiPath;
    std::string widePath;
    std::string ansi;
    std::string wide;
    int persons = 0;
};

std::string WriteToMemory(bool wide) {
    std::ostringstream out;
    CsvWriteOptions options;
    options.wide = wide;
    WriteCsvTable(out, FamilyList, options);
    return out.str();
}

// One generated family, written once in each variant; the family stays loaded.
Setup& Fixture() {
    static Setup s = [] {
        // Media files are looked up in the user's folders: these lie in a temporary folder.
        static BenchFolders folders("csvtable");
        kgfamily::PinGeneratedLocale();
        Info = 0;
        Setup setup;
        setup.folder = folders.Root().string();
        setup.ansiPath = setup.folder + "/family.csv";
        setup.widePath = setup.folder + "/family16.csv";
        setup.persons = static_cast<int>(kgfamily::GenerateFamily().persons.size());
        setup.ansi = WriteToMemory(false);
        setup.wide = WriteToMemory(true);
        if (!WriteFileAtomic(setup.ansiPath, setup.ansi) || !WriteFileAtomic(setup.widePath, setup.wide)) std::abort();
        return setup;
    }();
    return s;
}

void BM_WriteCsvTable(benchmark::State& state) {
    Setup& s = Fixture();
    const bool wide = state.range(0) != 0;
    std::size_t bytes = 0;
    for (auto _ : state) bytes = WriteToMemory(wide).size();
    state.counters["persons"] = s.persons;
    state.counters["table_MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(bytes));
}
BENCHMARK(BM_WriteCsvTable)->Arg(0)->Arg(1)->ArgName("wide")->Unit(benchmark::kMillisecond);

// The command: media looked up on disk, written through a temporary file.
void BM_ExportCsvFile(benchmark::State& state) {
    Setup& s = Fixture();
    const bool wide = state.range(0) != 0;
    TargetFileName = s.folder + "/exported.csv";
    for (auto _ : state)
        if (ExportCsvFile(wide) != 1) state.SkipWithError("export failed");
    state.counters["persons"] = s.persons;
}
BENCHMARK(BM_ExportCsvFile)->Arg(0)->Arg(1)->ArgName("wide")->Unit(benchmark::kMillisecond);

void BM_ReadCsvTable(benchmark::State& state) {
    Setup& s = Fixture();
    const std::string& bytes = state.range(0) != 0 ? s.wide : s.ansi;
    for (auto _ : state) {
        CsvReadResult result = ReadCsvTable(bytes);
        state.PauseTiming();
        if (result.persons != s.persons) state.SkipWithError("read failed");
        result = CsvReadResult();
        // The freed persons' memory is put back together here, not in the next read.
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["persons"] = s.persons;
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(bytes.size()));
}
BENCHMARK(BM_ReadCsvTable)->Arg(0)->Arg(1)->ArgName("wide")->Unit(benchmark::kMillisecond);

// The command replaces the family; the generated family is made again afterwards.
void BM_ImportCsvFile(benchmark::State& state) {
    Setup& s = Fixture();
    TargetFileName = state.range(0) != 0 ? s.widePath : s.ansiPath;
    for (auto _ : state)
        if (ImportCsvFile(true) != 1) state.SkipWithError("import failed");
    state.counters["persons"] = s.persons;
    kgfamily::GenerateFamily();
}
BENCHMARK(BM_ImportCsvFile)->Arg(0)->Arg(1)->ArgName("wide")->Unit(benchmark::kMillisecond);

// One row of n marriage-date columns: each cell is stored into the n-th
// partner entry of the row's person.
std::string PartnerColumnsTable(int columns) {
    std::string header = "NAME", row = "Anna Berg";
    for (int k = 0; k < columns; ++k) {
        header += ";MARR.DATE";
        row += ';';
        row += std::to_string(1000 + k % 1000);
    }
    return header + "\r\n" + row + "\r\n";
}

void BM_ReadPartnerColumns(benchmark::State& state) {
    const std::string bytes = PartnerColumnsTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CsvReadResult result = ReadCsvTable(bytes);
        if (result.persons != 1) state.SkipWithError("read failed");
    }
    state.counters["table_KB"] = static_cast<double>(bytes.size()) / 1e3;
}
BENCHMARK(BM_ReadPartnerColumns)->Arg(10000)->Arg(80000)->ArgName("columns")->Unit(benchmark::kMillisecond);

// Peak heap beyond the family itself: the export's, and the import's with the
// new family it builds (the old family is freed first in the count).
void BM_CsvPeakHeap(benchmark::State& state) {
    Setup& s = Fixture();
    long long exportPeak = 0, importPeak = 0, familyAfter = 0;
    for (auto _ : state) {
        TargetFileName = s.folder + "/exported.csv";
        g_live = 0;
        g_peak = 0;
        g_counting = true;
        ExportCsvFile(false);
        g_counting = false;
        exportPeak = g_peak.load();

        ClearFamily();
        TargetFileName = s.ansiPath;
        g_live = 0;
        g_peak = 0;
        g_counting = true;
        ImportCsvFile(true);
        g_counting = false;
        importPeak = g_peak.load();
        familyAfter = g_live.load();
        kgfamily::GenerateFamily();
    }
    state.counters["export_peak_MB"] = static_cast<double>(exportPeak) / 1e6;
    state.counters["import_peak_MB"] = static_cast<double>(importPeak) / 1e6;
    state.counters["imported_family_MB"] = static_cast<double>(familyAfter) / 1e6;
    state.counters["table_MB"] = static_cast<double>(s.ansi.size()) / 1e6;
}
BENCHMARK(BM_CsvPeakHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
