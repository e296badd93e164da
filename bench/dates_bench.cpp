// Throughput of partial-date reading (a million mixed date texts per pass) and
// of the GEDCOM date phrase translation in both directions.

#include <benchmark/benchmark.h>

#include "app/Language.h"
#include "model/Dates.h"
#include "model/GedcomDate.h"
#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

#include <random>
#include <string>
#include <vector>

namespace {

// The length of each date list, and the number of texts parsed per timed pass.
constexpr size_t kDateCount = 1'000'000;

// Format 0 is day-first with '.', and any other value is month-first with '/'. The code pages and
// today's date are also fixed before each benchmark.
void UseFormat(int f) {
    SetSystemCodePages(1252, 850);
    SetTodayForTesting(2026, 12, 12);
    if (f == 0) SetLocaleDateSettings('.', "dd.MM.yyyy");
    else SetLocaleDateSettings('/', "M/d/yyyy");
}

// Pads to two digits, so 7 gives "07" and 12 gives "12".
std::string Two(int v) {
    std::string s = std::to_string(v);
    if (v < 10) s.insert(s.begin(), '0');
    return s;
}

// Typed dates of every form: complete, partial, uncertain, ranges, with words, other orders.
std::vector<std::string> MakeDates(char sep) {
    // A fixed seed, so each run gets the same list.
    std::mt19937 rng(7);
    std::vector<std::string> out;
    out.reserve(kDateCount);
    const std::string s(1, sep);
    while (out.size() < kDateCount) {
        // Days stop at 28 so every day exists in every month. Years run from 1600 to 2019.
        const int d = 1 + static_cast<int>(rng() % 28), m = 1 + static_cast<int>(rng() % 12);
        const int y = 1600 + static_cast<int>(rng() % 420);
        switch (rng() % 12) {
        case 0: case 1: case 2: out.push_back(Two(d) + s + Two(m) + s + std::to_string(y)); break;
        case 3: out.push_back(std::to_string(y)); break;
        case 4: out.push_back(Two(m) + s + std::to_string(y)); break;
        case 5: out.push_back("um " + std::to_string(y)); break;
        case 6: out.push_back(Two(d) + s + Two(m) + s + std::to_string(y / 100) + "??"); break;
        case 7: out.push_back(std::to_string(y) + "-" + std::to_string(y + 5)); break;
        case 8: out.push_back("ca. " + Two(d) + s + Two(m) + s + std::to_string(y)); break;
        case 9: out.push_back(Two(d) + s + Two(m) + s); break;
        case 10: out.push_back(std::to_string(y) + "?"); break;
        default: out.push_back(std::to_string(d) + s + std::to_string(m) + s + std::to_string(y)); break;
        }
    }
    return out;
}

// Both lists are built at the first call, whichever format is asked for.
const std::vector<std::string>& Dates(int f) {
    static const std::vector<std::string> dmy = MakeDates('.');
    static const std::vector<std::string> mdy = MakeDates('/');
    return f == 0 ? dmy : mdy;
}

void BM_ParseDate(benchmark::State& state) {
    const int f = static_cast<int>(state.range(0));
    UseFormat(f);
    const auto& dates = Dates(f);
    for (auto _ : state) {
        long long sum = 0;
        for (const std::string& t : dates) {
            int d, m, y;
            ParseDate(t, d, m, y);
            // The running sum, passed to DoNotOptimize, keeps every parse result in use.
            sum += d + m + y;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are iterations times 1,000,000 texts.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dates.size()));
}
BENCHMARK(BM_ParseDate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DateSortKey(benchmark::State& state) {
    const int f = static_cast<int>(state.range(0));
    UseFormat(f);
    const auto& dates = Dates(f);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const std::string& t : dates) sum += DateSortKey(t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dates.size()));
}
BENCHMARK(BM_DateSortKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Mixes standard GEDCOM forms with irregular ones: month before day, German month words, a
// trailing "(about)", a bare word, and a missing year. These are UTF-8 and are converted to the
// ANSI code page before use.
const char* const kPhrases[] = {
    "ABT 12 MAY 1850", "MAY 1850", "1850", "5 MAY 1850", "FROM 1850 TO 1860", "BET 1850 AND 1860",
    "MAY 12 1850", "EST 1850", "BEF 1 JAN 1850", "AFT DEC 1850", "CAL 3 OKT 1799", "12 MÄR 1850",
    "DECEASED", "12 MAY 1850 (about)", "FROM MAY 1850 TO 12 JUN 1860", "12 MAY",
};

// Replaces the whole language table with German words, where ABT has two alternatives. The table
// is reindexed after it is replaced.
void UseGermanWords() {
    LangConstants = {u"GEDCOM.ABT=ca.,um", u"GEDCOM.EST=geschätzt", u"GEDCOM.CAL=errechnet", u"GEDCOM.BEF=vor",
                     u"GEDCOM.AFT=nach",   u"GEDCOM.FROM=von",      u"GEDCOM.TO=bis",        u"GEDCOM.BET=zw.",
                     u"GEDCOM.AND=und",    u"Deceased=verstorben"};
    ReindexLangConstants();
}

void BM_GedcomToDisplay(benchmark::State& state) {
    UseFormat(0);
    UseGermanWords();
    std::vector<std::string> phrases;
    // Conversion happens once, outside the loop, so the timing covers only the translation.
    for (const char* p : kPhrases) phrases.push_back(WideToAnsi(Utf8ToWide(p)));
    for (auto _ : state) {
        for (const std::string& p : phrases) benchmark::DoNotOptimize(GedcomDateToDisplayText(p));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(phrases.size()));
}
BENCHMARK(BM_GedcomToDisplay);

void BM_DisplayToGedcom(benchmark::State& state) {
    UseFormat(0);
    UseGermanWords();
    std::vector<WideString> displays;
    for (const char* p : kPhrases)
        displays.push_back(StoredStringToWide(GedcomDateToDisplayText(WideToAnsi(Utf8ToWide(p)))));
    for (auto _ : state) {
        for (const WideString& d : displays) benchmark::DoNotOptimize(DisplayDateToGedcom(d));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(displays.size()));
}
BENCHMARK(BM_DisplayToGedcom);

void BM_IsGedcomDatePhrase(benchmark::State& state) {
    UseFormat(0);
    std::vector<std::string> texts;
    for (const char* p : kPhrases) texts.push_back(WideToAnsi(Utf8ToWide(p)));
    // A plain date and a place name are added as texts that are not GEDCOM phrases; n counts the
    // ones that are.
    texts.push_back("12.05.1850");
    texts.push_back("Berlin");
    for (auto _ : state) {
        int n = 0;
        for (const std::string& t : texts) n += IsGedcomDatePhrase(t.c_str());
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texts.size()));
}
// No unit is set, so times are reported in the library's default of nanoseconds.
BENCHMARK(BM_IsGedcomDatePhrase);

} // namespace
