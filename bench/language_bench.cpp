// Loading a full-size language file and looking message texts up in it.

#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Language.h"
#include "platform/CodePage.h"
#include "platform/Folders.h"

namespace {

constexpr int kConstants = 2000; // message texts of a complete translation
constexpr int kForms = 60;       // form sections with their component texts
// With 60 forms of 40 components, each form section has 41 keys including its caption.
constexpr int kComponentsPerForm = 40;

// Every third key ends in "Question", the others in "Text": 0 gives "MessageKeyNumber0Question", 1
// gives "MessageKeyNumber1Text".
std::string KeyName(int i) { return "MessageKeyNumber" + std::to_string(i) + (i % 3 ? "Text" : "Question"); }

// A program folder holding "Bench.lng"; removed at the end of the process.
struct BenchLanguage {
    std::filesystem::path folder;
    // Key names in the order they were written, used to build the lookup queries.
    std::vector<std::string> keys;

    BenchLanguage() {
        SetSystemCodePages(1252, 850);
        // The process id in the folder name keeps concurrent runs from sharing a folder.
        folder = std::filesystem::temp_directory_path() / ("kg-langbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Binary mode keeps the CRLF endings exactly as written.
        std::ofstream f(folder / "Bench.lng", std::ios::binary);
        const auto writeForms = [&f](int from, int to) {
            for (int form = from; form < to; ++form) {
                f << "[Form" << form << "]\r\n$CAPTION=Fenster " << form << "\r\n";
                for (int c = 0; c < kComponentsPerForm; ++c) f << "Component" << c << "=Schaltfläche Nummer " << c << "\r\n";
            }
        };
        f << "[General]\r\nLangName=Bench\r\nLangID=1031\r\n\r\n";
        // Forms 0 to 29 are written here and 30 to 59 after the constants, so `[$CONSTANTS]` sits
        // in the middle of the file with form sections on both sides.
        writeForms(0, kForms / 2);
        f << "[$CONSTANTS]\r\n";
        for (int i = 0; i < kConstants; ++i) {
            keys.push_back(KeyName(i));
            // The value holds a literal backslash followed by n, a %s placeholder and
            // %programname%, e.g. "...geöffnet werden (5).\nBitte prüfen Sie %programname%." for i
            // = 5.
            f << KeyName(i) << "=Die Datei %s konnte nicht geöffnet werden (" << i << ").\\nBitte prüfen Sie %programname%.\r\n";
        }
        writeForms(kForms / 2, kForms);
        SetProgramFolderForTesting(folder.string());
    }
    ~BenchLanguage() {
        std::error_code ec;
        // The `error_code` overload keeps a failed removal from throwing in the destructor.
        std::filesystem::remove_all(folder, ec);
    }
};

BenchLanguage& Language() {
    // A function-local static is created on the first call and destroyed at process exit, which
    // removes the folder.
    static BenchLanguage lang;
    return lang;
}

void BM_LoadLangConstants(benchmark::State& state) {
    // Makes sure the folder and file exist before the timed loop.
    Language();
    for (auto _ : state) {
        // Each iteration reloads the constants from the file, so parsing is what gets timed.
        LoadLangConstants("Bench");
        benchmark::DoNotOptimize(LangConstants.data());
    }
    state.counters["constants"] = static_cast<double>(LangConstants.size());
}
BENCHMARK(BM_LoadLangConstants)->Unit(benchmark::kMillisecond);

// 1000 lookups: nine of ten keys exist (in another case), one of ten is missing.
void BM_ThousandLookups(benchmark::State& state) {
    BenchLanguage& lang = Language();
    // Loaded once before the loop, so only the lookups are timed.
    LoadLangConstants("Bench");
    // A fixed seed gives the same 1000 queries on every run.
    std::mt19937 rng(7);
    std::vector<std::string> queries;
    for (int i = 0; i < 1000; ++i) {
        std::string key = lang.keys[rng() % lang.keys.size()];
        // i % 10 == 9 gives 100 missing keys. Of the other 900, odd i (ending in 1, 3, 5 or 7)
        // gives 400 upper-cased keys, and the 500 at even i stay as written.
        if (i % 10 == 9) key += "Missing";
        else if (i % 2) for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        queries.push_back(key);
    }
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& q : queries) total += GetLangText(q).size();
        benchmark::DoNotOptimize(total);
    }
    // 1000 lookups per iteration feed the items-per-second rate.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandLookups)->Unit(benchmark::kMicrosecond);

void BM_ThousandFormattedLookups(benchmark::State& state) {
    BenchLanguage& lang = Language();
    LoadLangConstants("Bench");
    const WideString file = u"/home/user/Familie Müller.ahn";
    for (auto _ : state) {
        std::size_t total = 0;
        // Since 7 and 2000 share no factor and i < 1000, i × 7 % 2000 picks 1000 different keys,
        // e.g. i = 286 gives 2002 % 2000 = 2.
        for (int i = 0; i < 1000; ++i) total += FormatLangTextS(lang.keys[static_cast<std::size_t>(i) * 7 % lang.keys.size()], file).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandFormattedLookups)->Unit(benchmark::kMicrosecond);

} // namespace
