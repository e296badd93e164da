// Relationship queries, sex determination and life data over the generated
// family of 100,000 persons, and the first-name lists with the shipped names.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "FamilyBuilder.h"
#include "model/FirstNames.h"
#include "model/Person.h"
#include "model/PersonDates.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "platform/CodePage.h"
#include "platform/Folders.h"
#include "platform/Locale.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
    Setup() {
        SetSystemCodePages(1252, 850);
        SetLocaleDateSettings('.', "dd.MM.yyyy");
        ResetProcessDateSettings();
        SetTodayForTesting(2026, 12, 12);
        SetCollationLocale("de_DE");
        // The shipped names; no per-user file is read from or written to the real home.
        temp = fs::temp_directory_path() / ("kg-relations-bench-" + std::to_string(::getpid()));
        fs::create_directories(temp / "config");
        ::setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
        SetProgramFolderForTesting((fs::path(__FILE__).parent_path().parent_path() / "data").string());
        LoadFirstNameSexLists();
        family = familygen::GenerateFamily();
        // A person of the youngest generations with the longest line of ancestors.
        int best = -1;
        for (auto it = family.persons.rbegin(); it != family.persons.rend() && best < 9; ++it) {
            const int depth = GetAncestorDepth(*it);
            if (depth > best) {
                best = depth;
                deep = *it;
            }
        }
        // The founder at the top of its longest line, and a distant cousin down
        // the founder's last children.
        founder = deep;
        while (founder->Father || founder->Mother) {
            TPerson* f = founder->Father;
            TPerson* m = founder->Mother;
            founder = !m || (f && GetAncestorDepth(f) >= GetAncestorDepth(m)) ? f : m;
        }
        other = founder;
        while (GetChild(other, GetChildCount(other) - 1)) other = GetChild(other, GetChildCount(other) - 1);
        ClearPersonMarks();
    }
    ~Setup() {
        ClearFamily();
        std::error_code ec;
        fs::remove_all(temp, ec);
    }
    fs::path temp;
    familygen::Family family;
    TPerson* founder = nullptr;
    TPerson* deep = nullptr;
    TPerson* other = nullptr;
};

Setup& S() {
    static Setup s;
    return s;
}

// Times a walk that marks persons. The persons it marks are found once, and
// their marks are cleared again after each run, so that the figure holds the
// walk and not a pass over the whole family. Returns how many it marks.
template <class Walk>
std::size_t TimeMarkingWalk(benchmark::State& state, Walk walk) {
    const familygen::Family& family = S().family;
    ClearPersonMarks();
    walk();
    std::vector<TPerson*> marked;
    for (TPerson* p : family.persons)
        if (p->WorkNumber != 0) marked.push_back(p);
    ClearPersonMarks();
    for (auto _ : state) {
        benchmark::DoNotOptimize(walk());
        for (TPerson* p : marked) p->WorkNumber = 0;
    }
    return marked.size();
}

void BM_HasAncestorFullWalk(benchmark::State& state) {
    Setup& s = S();
    TPerson stranger;
    const std::size_t visited = TimeMarkingWalk(state, [&] { return HasAncestor(s.deep, &stranger); });
    state.counters["visited"] = static_cast<double>(visited);
}
BENCHMARK(BM_HasAncestorFullWalk)->Unit(benchmark::kMicrosecond);

void BM_HasDescendantOfFounderFullWalk(benchmark::State& state) {
    Setup& s = S();
    TPerson stranger;
    const std::size_t visited = TimeMarkingWalk(state, [&] { return HasDescendant(s.founder, &stranger); });
    state.counters["visited"] = static_cast<double>(visited);
}
BENCHMARK(BM_HasDescendantOfFounderFullWalk)->Unit(benchmark::kMillisecond);

void BM_GenerationDepths(benchmark::State& state) {
    Setup& s = S();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetAncestorDepth(s.deep));
        benchmark::DoNotOptimize(GetDescendantDepth(s.founder));
    }
    state.counters["ancestorDepth"] = GetAncestorDepth(s.deep);
    state.counters["descendantDepth"] = GetDescendantDepth(s.founder);
}
BENCHMARK(BM_GenerationDepths)->Unit(benchmark::kMillisecond);

// Depths of every person of the family, one query each.
void BM_DepthsOfEveryPerson(benchmark::State& state) {
    Setup& s = S();
    long long sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (TPerson* p : s.family.persons) sum += GetAncestorDepth(p) + GetDescendantDepth(p);
    }
    state.counters["depthSum"] = static_cast<double>(sum);
}
BENCHMARK(BM_DepthsOfEveryPerson)->Unit(benchmark::kMillisecond);

void BM_CommonAncestor(benchmark::State& state) {
    Setup& s = S();
    TPerson* found = nullptr;
    const std::size_t marked = TimeMarkingWalk(state, [&] {
        MarkAncestorsFindCommon(s.deep, 1);
        found = MarkAncestorsFindCommon(s.other, -1);
        return found;
    });
    state.counters["found"] = found ? 1 : 0;
    state.counters["distance"] = GVDistances[0] - GVDistances[1];
    state.counters["marked"] = static_cast<double>(marked);
}
BENCHMARK(BM_CommonAncestor)->Unit(benchmark::kMicrosecond);

// Every person guessed as if no sex were stored: roles, names of ancestors,
// the 7,700 shipped first names and the endings.
void BM_SexGuessOverFamily(benchmark::State& state) {
    Setup& s = S();
    std::vector<int> stored;
    for (TPerson* p : s.family.persons) {
        stored.push_back(p->Sex);
        p->Sex = 0;
    }
    int decided = 0;
    for (auto _ : state) {
        decided = 0;
        for (TPerson* p : s.family.persons) decided += GetSex(p) >= 0;
    }
    for (std::size_t i = 0; i < stored.size(); ++i) s.family.persons[i]->Sex = stored[i];
    state.counters["persons"] = static_cast<double>(s.family.persons.size());
    state.counters["decided"] = decided;
    state.counters["maleNames"] = MaleFirstNames.Count();
}
BENCHMARK(BM_SexGuessOverFamily)->Unit(benchmark::kMillisecond);

// The same with stored sexes, as most families have them.
void BM_GetSexStoredOverFamily(benchmark::State& state) {
    Setup& s = S();
    for (auto _ : state) {
        int n = 0;
        for (TPerson* p : s.family.persons) n += GetSex(p);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_GetSexStoredOverFamily)->Unit(benchmark::kMillisecond);

void BM_IsLivingOverFamily(benchmark::State& state) {
    Setup& s = S();
    int living = 0;
    for (auto _ : state) {
        living = 0;
        for (TPerson* p : s.family.persons) living += IsLiving(p);
    }
    state.counters["living"] = living;
}
BENCHMARK(BM_IsLivingOverFamily)->Unit(benchmark::kMillisecond);

void BM_LoadShippedFirstNames(benchmark::State& state) {
    S();
    for (auto _ : state) LoadFirstNameSexLists();
    state.counters["names"] = MaleFirstNames.Count() + FemaleFirstNames.Count();
}
BENCHMARK(BM_LoadShippedFirstNames)->Unit(benchmark::kMillisecond);

void BM_SaveFirstNames(benchmark::State& state) {
    S();
    LoadFirstNameSexLists();
    for (auto _ : state) {
        FirstNameUpdateRead = 1;
        benchmark::DoNotOptimize(SaveFirstNameSexLists());
    }
    // Back to the shipped state for the other benchmarks.
    std::error_code ec;
    fs::remove_all(S().temp / "config" / "kinsgrove", ec);
    LoadFirstNameSexLists();
}
BENCHMARK(BM_SaveFirstNames)->Unit(benchmark::kMillisecond);

} // namespace
