// Whole-family operations on a generated family of 100,000 persons: the
// family order (names only and full), the lookup-list rebuild, the start
// person, the duplicate tests and single deletions.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/DuplicateTests.h"
#include "model/FamilyOrder.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "model/Relatives.h"

namespace {

// Builds the generated family into the global family list in the given order, with the locale
// pinned first; duplicatePerMille defaults to 5 and is passed through to the generator, and the
// returned Family reports couples, generations made and the persons created.
familygen::Family Generate(familygen::ListOrder order, int duplicatePerMille = 5) {
    familygen::PinBenchLocale();
    familygen::Options opt;
    opt.order = order;
    opt.duplicatePerMille = duplicatePerMille;
    return familygen::GenerateFamily(opt);
}

// Only the generation itself is timed; ClearFamily runs with the timer paused, so every iteration
// starts from an empty family and the teardown stays out of the time.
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
// A fixed iteration count of two keeps this heavy benchmark short.
BENCHMARK(BM_GenerateFamily)->Unit(benchmark::kMillisecond)->Iterations(2);

// A freshly read family: persons in file order, relative lists as entered.
void SortFreshFamily(benchmark::State& state, bool namesOnly) {
    // Each iteration regenerates the family in creation order and clears the modified state with
    // the timer paused, so only SortFamily is measured and every sort starts from the same
    // unsorted family.
    for (auto _ : state) {
        state.PauseTiming();
        Generate(familygen::ListOrder::Creation);
        ClearModified();
        state.ResumeTiming();
        SortFamily(namesOnly, false);
    }
    // Frees the family left by the last iteration so the next benchmark starts empty.
    ClearFamily();
}
void BM_SortFamilyNamesOnly(benchmark::State& state) { SortFreshFamily(state, true); }
void BM_SortFamilyFull(benchmark::State& state) { SortFreshFamily(state, false); }
BENCHMARK(BM_SortFamilyNamesOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SortFamilyFull)->Unit(benchmark::kMillisecond)->Iterations(5);

// The sort command on a family that is already in order.
void BM_SortSortedFamilyFull(benchmark::State& state) {
    Generate(familygen::ListOrder::Sorted);
    // One untimed sort first, so every timed SortFamily call meets a family that is already in
    // order.
    SortFamily(false, false);
    for (auto _ : state) SortFamily(false, false);
    ClearFamily();
}
BENCHMARK(BM_SortSortedFamilyFull)->Unit(benchmark::kMillisecond);

// One couple with many children, entered youngest first, each child with
// every other as its sibling: the full sort reverses the child list and
// every sibling list (birth years repeat, so equal dates are many).
void BuildManyChildren(int children) {
    TPerson* father = kgfamily::AddPerson("Meier", "Johann");
    TPerson* mother = kgfamily::AddPerson("Schulz", "Anna");
    // The parents are linked to each other in both directions, each in partner slot 0.
    SetPartnerLink(father, 0, mother);
    SetPartnerLink(mother, 0, father);
    std::vector<TPerson*> kids;
    // Counts down from children-1 to 0, so the youngest child is added first; with 500 children
    // the first is Kind 499 with birth year 1800 + 499/4 = 1924, and i/4 gives four children the
    // same year.
    for (int i = children; i-- > 0;) {
        const std::string name = "Kind " + std::to_string(i);
        const std::string date = std::to_string(1800 + i / 4);
        TPerson* c = kgfamily::AddPerson("Meier", name.c_str(), date.c_str());
        c->Father = father;
        c->Mother = mother;
        AddChild(father, c, name.c_str());
        AddChild(mother, c, name.c_str());
        kids.push_back(c);
    }
    // Sibling lists are built directly through a tail pointer, in the same youngest-first order,
    // skipping the child itself: each child gets n-1 entries, so 2000 children make 3,998,000
    // entries in all.
    for (TPerson* c : kids) {
        std::unique_ptr<TRelativeEntry>* tail = &c->Siblings;
        for (TPerson* s : kids) {
            if (s == c) continue;
            *tail = std::make_unique<TRelativeEntry>();
            (*tail)->Person = s;
            (*tail)->NameText = s->GivenNames;
            tail = &(*tail)->Next;
        }
    }
}

void BM_SortFamilyManyChildren(benchmark::State& state) {
    // The locale is pinned before the loop because BuildManyChildren adds persons directly rather
    // than through Generate, which pins it itself.
    kgfamily::PinGeneratedLocale();
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing first drops whatever family is still loaded before the hand-built one is added.
        ClearFamily();
        BuildManyChildren(static_cast<int>(state.range(0)));
        ClearModified();
        state.ResumeTiming();
        SortFamily(false, false);
    }
    state.counters["children"] = static_cast<double>(state.range(0));
    ClearFamily();
}
// One iteration for each child count, 500 and 2000.
BENCHMARK(BM_SortFamilyManyChildren)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RebuildLookupLists(benchmark::State& state) {
    Generate(familygen::ListOrder::Sorted);
    for (auto _ : state) RebuildLookupLists(true);
    state.counters["places"] = PlaceList.Count();
    state.counters["surnames"] = SurnameList.Count();
    RebuildLookupLists(true);
    // After the family is cleared, one more rebuild leaves the lookup lists matching the now empty
    // family.
    ClearFamily();
    RebuildLookupLists(true);
}
BENCHMARK(BM_RebuildLookupLists)->Unit(benchmark::kMillisecond);

void BM_FindBestStartPerson(benchmark::State& state) {
    Generate(familygen::ListOrder::Sorted);
    // DoNotOptimize keeps the result, so the search cannot be dropped as unused.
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
        // Walks each neighbouring pair once and stops at the last person; an empty or one-person
        // family makes no pairs.
        for (TPerson* p = GetFirstPerson(FamilyList); p && p->Next; p = p->Next) {
            // Both argument orders are tested, and only a result of exactly 1 counts as a
            // duplicate.
            found += ArePossibleDuplicates(p, p->Next) == 1;
            found += ArePossibleDuplicates(p->Next, p) == 1;
        }
    }
    state.counters["duplicates"] = found;
    ClearFamily();
}
BENCHMARK(BM_ArePossibleDuplicatesAdjacent)->Unit(benchmark::kMillisecond);

void BM_HasAdjacentDuplicatesNone(benchmark::State& state) {
    // With duplicatePerMille 0 no duplicates are planted, so HasAdjacentDuplicates never stops
    // early and scans the whole list.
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
        // AreDistinctPersons' results are summed over all neighbour pairs.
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
    // Every 500th person becomes a victim: 100,000 persons give 200 victims, and with
    // Iterations(200) the index modulo the count deletes each of them exactly once.
    for (std::size_t i = 0; i < f.persons.size(); i += 500) victims.push_back(f.persons[i]);
    std::size_t next = 0;
    for (auto _ : state) DeletePersonEx(victims[next++ % victims.size()], true);
    ClearFamily();
}
BENCHMARK(BM_DeletePerson)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
