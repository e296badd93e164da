// Family book of the generated family of 100,000 persons without pictures:
// the help project's topic file, the HTML page and the web site (one page per
// person), each written into a temporary folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchFolders.h"
#include "FamilyGenerator.h"
#include "reports/FamilyBook.h"

namespace {

FamilyBookOptions BenchOptions(int variant) {
    FamilyBookOptions options;
    options.variant = variant;
    options.entry.variant = variant;
    options.entry.privacy = true;
    const char16_t* symbols[6] = {u"*", u"~", u"konf.", u"oo", u"+", u"[]"};
    for (int i = 0; i < 6; ++i) options.entry.symbols[i] = symbols[i];
    options.entry.sourcesLabel = u"Sources";
    options.title = u"My Family";
    options.originator = "Max Muster\nmax@example.org";
    options.fatherLabel = u"Father";
    options.motherLabel = u"Mother";
    options.broSisLabel = u"brother or sister";
    options.childrenLabel = u"children";
    return options;
}

void BM_FamilyBook(benchmark::State& state) {
    familygen::PinBenchLocale();
    static const familygen::Family family = familygen::GenerateFamily();
    BenchFolders folders("familybook");
    const int variant = static_cast<int>(state.range(0));
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("kg-familybook-" + std::to_string(variant));
    std::filesystem::create_directories(out);
    const std::string target = (out / (variant == 3 ? "book.hpj" : "book.htm")).string();
    const FamilyBookOptions options = BenchOptions(variant);
    int entries = 0;
    for (auto _ : state) {
        const FamilyBookResult result = WriteFamilyBook(target, options);
        if (!result.written) state.SkipWithError(("not written: " + result.failedFile).c_str());
        entries = result.entries;
    }
    state.counters["entries"] = entries;
    std::error_code ec;
    state.counters["start_bytes"] = static_cast<double>(std::filesystem::file_size(variant == 3 ? out / "book.rtf" : out / "book.htm", ec));
    std::filesystem::remove_all(out, ec);
}
BENCHMARK(BM_FamilyBook)->Arg(3)->Arg(4)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
