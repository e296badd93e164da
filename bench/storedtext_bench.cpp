// Encode and decode throughput of the stored-text encoding on mixed German text.

#include <benchmark/benchmark.h>

#include "platform/StoredText.h"
#include "platform/CodePage.h"

#include <random>
#include <string>
#include <vector>

namespace {

// UTF-8 words mixing plain ASCII, German umlauts and ß, and letters from other alphabets,
// converted by Utf8ToWide in MakeTexts.
const char* const kWords[] = {
    "Müller", "Schäfer", "Größe", "Straße", "Köln", "Düsseldorf", "Johann", "Friedrich", "Bauer", "Weber",
    "geboren", "getauft", "verheiratet", "gestorben", "begraben", "evangelisch", "katholisch", "Tagelöhner",
    "Ackerbürger", "Hufschmied", "in", "zu", "am", "der", "die", "und", "Łódź", "Ørsted", "Žižka", "1850",
};

// About 4 MB of words, as wide texts of typical field length.
std::vector<WideString> MakeTexts() {
    // The code pages are set before any conversion, so encoding and decoding use 1252 and 850.
    SetSystemCodePages(1252, 850);
    // The fixed seed 42 gives the same texts on every run.
    std::mt19937 rng(42);
    std::vector<WideString> texts;
    size_t bytes = 0;
    // bytes sums UTF-16 units, not bytes: the loop stops past 4u << 20 = 4,194,304 units, about
    // twice that in bytes.
    while (bytes < 4u << 20) {
        WideString t;
        // Each text holds 1 to 6 words, joined by single spaces.
        int n = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < n; ++i) {
            if (i) t.push_back(u' ');
            t += Utf8ToWide(kWords[rng() % (sizeof kWords / sizeof *kWords)]);
        }
        bytes += t.size();
        texts.push_back(std::move(t));
    }
    return texts;
}

const std::vector<WideString>& Texts() {
    // The texts are made once, on the first call, and shared by all three benchmarks.
    static const std::vector<WideString> t = MakeTexts();
    return t;
}

// Every text converted by f, with the total size of the results.
template <class F>
std::vector<std::string> ConvertAll(F f, size_t& bytes) {
    std::vector<std::string> out;
    // bytes is reset here, so the caller gets the total of the results alone.
    bytes = 0;
    for (const auto& t : Texts()) {
        out.push_back(f(t));
        bytes += out.back().size();
    }
    return out;
}

void BM_EncodeStoredText(benchmark::State& state) {
    const auto& texts = Texts();
    size_t chars = 0;
    for (const auto& t : texts) chars += t.size();
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(EncodeStoredText(t));
    // Encoding throughput is counted in input characters, while the two other benchmarks count
    // encoded bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chars));
}
BENCHMARK(BM_EncodeStoredText)->Unit(benchmark::kMillisecond);

void BM_DecodeStoredText(benchmark::State& state) {
    size_t bytes = 0;
    // The encoded texts are made once before the loop, so only decoding is timed.
    const auto stored = ConvertAll([](const WideString& t) { return EncodeStoredText(t); }, bytes);
    for (auto _ : state)
        for (const auto& s : stored) benchmark::DoNotOptimize(DecodeStoredText(s));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DecodeStoredText)->Unit(benchmark::kMillisecond);

void BM_RecodeFromCodePage850(benchmark::State& state) {
    size_t bytes = 0;
    // The texts are converted to code page 850 outside the loop; each iteration times only the
    // recoding back.
    const auto oem = ConvertAll([](const WideString& t) { return WideToCodePage(t, 850); }, bytes);
    for (auto _ : state)
        for (const auto& s : oem) benchmark::DoNotOptimize(RecodeFromCodePage(s.c_str(), 850));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_RecodeFromCodePage850)->Unit(benchmark::kMillisecond);

} // namespace
