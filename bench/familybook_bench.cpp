// Family book of the generated family of 100,000 persons without pictures:
// the help project's topic file, the HTML page and the web site (one page per
// person), each written into a temporary folder; and the web site of 10,000
// and 100,000 persons into an empty folder and over the site of the run before;
// and the web site of 10,000 persons into a folder holding 10,000 private
// folders of killed exports, with and without their journals.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchFolders.h"
#include "FamilyBookSamples.h"
#include "FamilyGenerator.h"
#include "platform/FileOps.h"
#include "platform/FolderReplacement.h"
#include "platform/MovingJournal.h"
#include "reports/FamilyBook.h"

namespace {

void BM_FamilyBook(benchmark::State& state) {
    familygen::PinBenchLocale();
    static const familygen::Family family = familygen::GenerateFamily();
    BenchFolders folders("familybook");
    const int variant = static_cast<int>(state.range(0));
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("kg-familybook-" + std::to_string(variant));
    std::filesystem::create_directories(out);
    const std::string target = (out / (variant == 3 ? "book.hpj" : "book.htm")).string();
    const FamilyBookOptions sample = kgtest::SampleBookOptions(variant, true);
    int entries = 0;
    for (auto _ : state) {
        const FamilyBookOptions options = sample; // a run's own privacy answers
        const FamilyBookResult result = WriteFamilyBook(target, options);
        if (!result.written) state.SkipWithError(("not written: " + result.failedFile).c_str());
        entries = result.entries;
    }
    state.counters["entries"] = entries;
    std::error_code ec;
    state.counters["start_bytes"] = static_cast<double>(std::filesystem::file_size(variant == 3 ? out / "book.rtf" : out / "book.htm", ec));
    std::filesystem::remove_all(out, ec);
}
BENCHMARK(BM_FamilyBook)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
// 100,000 files a run: one run each.
BENCHMARK(BM_FamilyBook)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(1);

// Arguments: persons, and 1 to write over the site of an earlier run (made
// before the timing) instead of into an empty folder.
void BM_WebSite(benchmark::State& state) {
    familygen::PinBenchLocale();
    const int persons = static_cast<int>(state.range(0));
    const bool over = state.range(1) != 0;
    static int made = 0;
    if (made != persons) {
        familygen::Options generate;
        generate.persons = persons;
        familygen::GenerateFamily(generate);
        made = persons;
    }
    BenchFolders folders("website");
    const std::filesystem::path out = folders.Root() / "site";
    const std::string target = (out / "book.htm").string();
    const FamilyBookOptions sample = kgtest::SampleBookOptions(6, true);
    std::error_code ec;
    int entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(out, ec);
        std::filesystem::create_directories(out);
        if (over && !WriteFamilyBook(target, sample).written) state.SkipWithError("earlier site not written");
        WaitForDetachedRemovals();
        state.ResumeTiming();
        const FamilyBookOptions options = sample;
        const FamilyBookResult result = WriteFamilyBook(target, options);
        if (!result.written) state.SkipWithError(("not written: " + result.failedFile).c_str());
        entries = result.entries;
    }
    state.counters["entries"] = entries;
    // The earlier pages go after the export has returned, off the timed path.
    WaitForDetachedRemovals();
    std::filesystem::remove_all(out, ec);
}
BENCHMARK(BM_WebSite)
    ->ArgNames({"persons", "over"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Makes count private folders in site as killed exports leave them: named by
// a process that has ended, each with a journal (with journals) naming a page
// it had not yet moved in.
bool LeaveKilledRuns(const std::filesystem::path& site, int count, bool journals) {
    int made[2];
    if (::pipe(made) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(made[0]);
        for (int i = 0; i < count; ++i) {
            char tail[16];
            std::snprintf(tail, sizeof tail, "%06d", i);
            const std::string path = OwnedTempPath((site / "new-files").string(), tail);
            if (::mkdir(path.c_str(), 0700) != 0) ::_exit(1);
            if (::write(made[1], path.c_str(), path.size() + 1) < 0) ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(made[1]);
    std::string names;
    char buffer[65536];
    for (ssize_t got; (got = ::read(made[0], buffer, sizeof buffer)) > 0;) names.append(buffer, static_cast<std::size_t>(got));
    ::close(made[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (!journals) return true;
    MovingJournal journal;
    journal.Add({"ab999999.htm", 0, 0, false}); // a page of the site, not yet moved in
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        const std::string path = names.substr(at, end - at);
        at = end + 1;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool ok = fd >= 0 && journal.Write(fd, ".moving-in");
        if (fd >= 0) ::close(fd);
        if (!ok) return false;
    }
    return true;
}

// Arguments: killed exports' folders in the site, and 1 when each holds its journal.
void BM_WebSiteAfterKilledRuns(benchmark::State& state) {
    familygen::PinBenchLocale();
    const int killed = static_cast<int>(state.range(0));
    const bool journals = state.range(1) != 0;
    static bool generated = false;
    if (!generated) {
        familygen::Options generate;
        generate.persons = 10000;
        familygen::GenerateFamily(generate);
        generated = true;
    }
    BenchFolders folders("killedruns");
    const std::filesystem::path out = folders.Root() / "site";
    const std::string target = (out / "book.htm").string();
    const std::filesystem::path site = FamilyBookFolder(target); // the pages' folder
    const FamilyBookOptions sample = kgtest::SampleBookOptions(6, true);
    std::error_code ec;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(out, ec);
        std::filesystem::create_directories(site);
        if (!LeaveKilledRuns(site, killed, journals)) state.SkipWithError("killed runs not made");
        state.ResumeTiming();
        const FamilyBookOptions options = sample;
        const FamilyBookResult result = WriteFamilyBook(target, options);
        if (!result.written) state.SkipWithError(("not written: " + result.failedFile).c_str());
    }
    WaitForDetachedRemovals();
    std::filesystem::remove_all(out, ec);
}
BENCHMARK(BM_WebSiteAfterKilledRuns)
    ->ArgNames({"killed", "journals"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
