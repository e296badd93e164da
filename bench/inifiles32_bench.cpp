// Loading a language-file sized initialisation file and reading it the way the
// language switch does: the constants section whole, then every form's keys.

#include <benchmark/benchmark.h>

#include "platform/IniFiles32.h"
#include "platform/FileOps.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// 60 forms of 60 keys plus a caption each, and 2000 constants, give about 5660 key lines.
constexpr int kForms = 60;
constexpr int kKeysPerForm = 60;
constexpr int kConstants = 2000;

const std::string& LanguageFile() {
    // The lambda runs once, on the first call, so the file is written once per process and later
    // calls get the same path.
    static const std::string path = [] {
        // Lines end in CRLF, and the section header "$CONSTANTS" starts with a dollar sign, as in
        // a language file.
        std::string text = "[General]\r\nLangName=Deutsch\r\nLangID=1031\r\n\r\n[$CONSTANTS]\r\n";
        for (int i = 0; i < kConstants; ++i)
            text += "Constant" + std::to_string(i) + "=Ein übersetzter Text Nummer " + std::to_string(i) + "\r\n";
        for (int f = 0; f < kForms; ++f) {
            text += "\r\n[Form" + std::to_string(f) + "]\r\n$CAPTION=Fenster " + std::to_string(f) + "\r\n";
            for (int k = 0; k < kKeysPerForm; ++k)
                text += "Component" + std::to_string(k) + "=Beschriftung " + std::to_string(k) + "\r\n";
        }
        // Fixed name in the temp directory; the file is left there after the run.
        const std::string p = (std::filesystem::temp_directory_path() / "kg_inifiles32_bench.lng").string();
        WriteFileAtomic(p, text);
        return p;
    }();
    return path;
}

void BM_LoadLanguageFile(benchmark::State& state) {
    const std::string& path = LanguageFile();
    for (auto _ : state) {
        // Constructing from the path inside the loop times reading and parsing the whole file each
        // iteration.
        TIniFile32 ini(path);
        // Using the line count keeps the load from being optimised away.
        benchmark::DoNotOptimize(ini.Lines().size());
    }
}
BENCHMARK(BM_LoadLanguageFile)->Unit(benchmark::kMicrosecond);

void BM_ApplyLanguage(benchmark::State& state) {
    const std::string& path = LanguageFile();
    std::vector<std::string> forms;
    std::vector<std::string> keys;
    for (int f = 0; f < kForms; ++f)
        forms.push_back("form" + std::to_string(f)); // other case than the file
    for (int k = 0; k < kKeysPerForm; ++k)
        keys.push_back("Component" + std::to_string(k));
    // Per iteration: one load, the constants section read whole, then 60 captions plus 60 × 60
    // component keys, 3660 `ReadString` calls in all.
    for (auto _ : state) {
        TIniFile32 ini(path);
        std::vector<WideString> constants;
        ReadIniSectionW(ini, "$CONSTANTS", constants);
        // The sizes are summed so every lookup has a result the compiler must keep.
        std::size_t total = constants.size();
        for (const std::string& form : forms) {
            total += ini.ReadString(form, "$CAPTION", "").size();
            for (const std::string& key : keys)
                total += ini.ReadString(form, key, "").size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ApplyLanguage)->Unit(benchmark::kMicrosecond);

} // namespace
