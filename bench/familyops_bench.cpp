// Whole-family operations on a generated family of 100,000 persons: the
// family order (names only and full), the lookup-list rebuild, the start
// person, the duplicate tests and single deletions.

#include <benchmark/benchmark.h>

#include <vector>

#include "FamilyBuilder.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/DuplicateTests.h"
#include "model/FamilyOrder.h"
#include "model/LookupLists.h"
#include "model/Person.h"

namespace {

familygen::Family Generate(familygen::ListOrder order, int duplicatePerMille = 5) {
    familygen::PinBenchLocale();
    familygen::Options opt;
    opt.order = order;
    opt.duplicatePerMille = duplicatePerMille;
    return familygen::GenerateFamily(opt);
}

void BM_GenerateFamily(benchmark::State& state) {
    int couples = 0, generations = 0;
    for (auto _ : state) {
        familygen::Family f = Generate(familygen::ListOrder::Creation);
        couples = f.couples;
        generations = f.generationsMade;
        state.PauseTiming();
        ClearFamily();
        state.ResumeTiming();
    }
    state.counters["couples"] = couples;
    state.counters["generations"] = generations;
}
BENCHMARK(BM_GenerateFamily)->Unit(benchmark::kMillisecond)->Iterations(2);

// A freshly read family: persons in file order, relative lists as entered.
void SortFreshFamily(benchmark::State& state, bool namesOnly) {
    for (auto _ : state) {
        state.PauseTiming();
        Generate(familygen::ListOrder::Creation);
        ClearModified();
        state.ResumeTiming();
        SortFamily(namesOnly, false);
    }
    ClearFamily();
}
void BM_SortFamilyNamesOnly(benchmark::State& state) { SortFreshFamily(state, true); }
void BM_SortFamilyFull(benchmark::State& state) { SortFreshFamily(state, false); }
BENCHMARK(BM_SortFamilyNamesOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SortFamilyFull)->Unit(benchmark::kMillisecond)->Iterations(5);

// The sort command on a family that is already in order.
void BM_SortSortedFamilyFull(benchmark::State& state) {
    Generate(familygen::ListOrder::Sorted);
    SortFamily(false, false);
    for (auto _ : state) SortFamily(false, false);
    ClearFamily();
}
BENCHMARK(BM_SortSortedFamilyFull)->Unit(benchmark::kMillisecond);

void BM_RebuildLookupLists(benchmark::State& state) {
    Generate(familygen::ListOrder::Sorted);
    for (auto _ : state) RebuildLookupLists(true);
    state.counters["places"] = PlaceList.Count();
    state.counters["surnames"] = SurnameList.Count();
    RebuildLookupLists(true);
    ClearFamily();
    RebuildLookupLists(true);
}
BENCHMARK(BM_RebuildLookupLists)->Unit(benchmark::kMillisecond);

void BM_FindBestStartPerson(benchmark::State& state) {
    Generate(familygen::ListOrder::Sorted);
    for (auto _ : state) benchmark::DoNotOptimize(FindBestStartPerson(FamilyList));
    ClearFamily();
}
BENCHMARK(BM_FindBestStartPerson)->Unit(benchmark::kMillisecond);

// Every neighbour pair of the sorted family, both ways (what HasAdjacentDuplicates
// does when there is no duplicate at all).
void BM_ArePossibleDuplicatesAdjacent(benchmark::State& state) {
    Generate(familygen::ListOrder::Sorted);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p && p->Next; p = p->Next) {
            found += ArePossibleDuplicates(p, p->Next) == 1;
            found += ArePossibleDuplicates(p->Next, p) == 1;
        }
    }
    state.counters["duplicates"] = found;
    ClearFamily();
}
BENCHMARK(BM_ArePossibleDuplicatesAdjacent)->Unit(benchmark::kMillisecond);

void BM_HasAdjacentDuplicatesNone(benchmark::State& state) {
    Generate(familygen::ListOrder::Sorted, 0);
    bool any = false;
    for (auto _ : state) any = HasAdjacentDuplicates();
    state.counters["found"] = any;
    ClearFamily();
}
BENCHMARK(BM_HasAdjacentDuplicatesNone)->Unit(benchmark::kMillisecond);

void BM_AreDistinctPersonsAdjacent(benchmark::State& state) {
    Generate(familygen::ListOrder::Sorted);
    int distinct = 0;
    for (auto _ : state) {
        distinct = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p && p->Next; p = p->Next)
            distinct += AreDistinctPersons(p, p->Next, true);
    }
    state.counters["distinct"] = distinct;
    ClearFamily();
}
BENCHMARK(BM_AreDistinctPersonsAdjacent)->Unit(benchmark::kMillisecond);

// One deletion walks the whole family once.
void BM_DeletePerson(benchmark::State& state) {
    familygen::Family f = Generate(familygen::ListOrder::Sorted);
    std::vector<TPerson*> victims;
    for (std::size_t i = 0; i < f.persons.size(); i += 500) victims.push_back(f.persons[i]);
    std::size_t next = 0;
    for (auto _ : state) DeletePersonEx(victims[next++ % victims.size()], true);
    ClearFamily();
}
BENCHMARK(BM_DeletePerson)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
