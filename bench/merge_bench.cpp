// The merge, the group delete and the common ancestor over the generated
// family of 100,000 persons: the search up to the filled pair list (also at
// 10,000 and a million persons, and over many entries of one person); the
// family merged with its own file added (every pair and the relatives
// following, at three sizes to show the growth, also with every other pair
// refused); the complete descendants of
// a first-generation ancestor selected and listed, then deleted; the common
// ancestor over 12 generations; and the dialogs that list every person.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchFolders.h"
#include "FamilyBuilder.h"
#include "files/FamilyFile.h"
#include "model/DuplicateTests.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "model/RelativeMarks.h"
#include "model/Relatives.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "tools/CommonAncestor.h"
#include "tools/DuplicateMerge.h"
#include "tools/GroupDelete.h"
#include "tools/ui/AncestorForms.h"
#include "tools/ui/GroupDeleteForms.h"

namespace {

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    // The media of the family are looked for in these folders, not the user's.
    static const BenchFolders folders("merge");
    SetSystemCodePages(1252, 850);
    SetLocaleDateSettings('.', "dd.MM.yyyy");
    ResetProcessDateSettings();
    SetCollationLocale("de_DE");
}

familygen::Family Generate(int persons) {
    ClearFamily();
    familygen::Options o;
    o.persons = persons;
    return familygen::GenerateFamily(o);
}

// The family with a second copy of its own file added behind it, sorted by name.
void AddOwnFile() {
    FileRecordList = GetFirstPerson(FamilyList);
    std::string bytes;
    WriteFamilyFileBytes(bytes, "/nonexistent/family.ahn");
    FileRecordList = nullptr;
    ReadFamilyFileBytes(bytes);
    TPerson* copy = FileRecordList;
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    TPerson* last = GetLastPerson(FamilyList);
    TPerson* first = GetFirstPerson(copy);
    last->Next = first;
    first->Previous = last;
    SortPersonList();
}

void BM_SearchToThePairList(benchmark::State& state) {
    Prepare();
    Generate(static_cast<int>(state.range(0)));
    MergePairList list;
    for (auto _ : state) benchmark::DoNotOptimize(FindDuplicatePairs(list));
    state.counters["pairs"] = list.Count();
    list.Clear();
    ClearFamily();
}
BENCHMARK(BM_SearchToThePairList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Many entries of one person in a small family: every two of them are a pair.
void BM_SearchManyEntriesOfOnePerson(benchmark::State& state) {
    Prepare();
    Generate(1000);
    for (int i = 0; i < 3000; ++i) kgfamily::AddPerson("Smith", "John", "1 JAN 1900");
    MergePairList list;
    for (auto _ : state) benchmark::DoNotOptimize(FindDuplicatePairs(list));
    state.counters["pairs"] = list.Count();
    list.Clear();
    ClearFamily();
}
BENCHMARK(BM_SearchManyEntriesOfOnePerson)->Unit(benchmark::kMillisecond)->Iterations(1);

// The family merged with its own copy; with refuseEveryOther, every other
// pair is refused and stays in the refused lists while the rest are merged.
void MergeWithOwnFile(benchmark::State& state, bool refuseEveryOther) {
    Prepare();
    MergeResult result;
    for (auto _ : state) {
        state.PauseTiming();
        Generate(static_cast<int>(state.range(0)));
        AddOwnFile();
        state.ResumeTiming();
        MergePairList list;
        FindDuplicatePairs(list);
        if (refuseEveryOther)
            for (std::size_t i = 0; i < list.ticks.size(); i += 2) list.ticks[i] = false;
        result = MergeTickedPairs(list);
    }
    state.counters["merged"] = result.merged;
    state.counters["persons"] = static_cast<double>(kgfamily::FamilyPersons().size());
    state.counters["refused"] = RefusedFirst.Count();
    RefusedFirst.Clear();
    RefusedSecond.Clear();
    ClearFamily();
}

void BM_MergeWithOwnFile(benchmark::State& state) { MergeWithOwnFile(state, false); }
BENCHMARK(BM_MergeWithOwnFile)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MergeWithOwnFileHalfRefused(benchmark::State& state) { MergeWithOwnFile(state, true); }
BENCHMARK(BM_MergeWithOwnFileHalfRefused)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A person of the first generation (created first) with the most descendants,
// counted by a walk of each one's descendants, not of the whole family.
TPerson* FirstGenerationAncestor(const familygen::Family& family) {
    TPerson* best = nullptr;
    std::size_t bestCount = 0;
    const std::size_t firstGeneration = std::min<std::size_t>(family.persons.size(), 1000);
    for (std::size_t i = 0; i < firstGeneration; ++i) {
        TPerson* p = family.persons[i];
        if (p->Father || p->Mother || !p->Children) continue;
        std::unordered_set<const TPerson*> seen;
        std::vector<const TPerson*> stack{p};
        while (!stack.empty()) {
            const TPerson* q = stack.back();
            stack.pop_back();
            for (const TRelativeEntry* e = q->Children.get(); e; e = e->Next.get())
                if (e->Person && seen.insert(e->Person).second) stack.push_back(e->Person);
        }
        if (seen.size() > bestCount) {
            bestCount = seen.size();
            best = p;
        }
    }
    return best;
}

void BM_GroupDeleteSelectAndList(benchmark::State& state) {
    Prepare();
    const familygen::Family family = Generate(100000);
    TPerson* ancestor = FirstGenerationAncestor(family);
    const int flags = GL_DescendantsComplete | GL_SelectionOnly;
    GroupDeleteQuestion q;
    for (auto _ : state) {
        MarkGroup(GL_DescendantsComplete, ancestor, 4);
        CollectGroup(flags);
        q.Fill(flags, {}, ancestor);
    }
    state.counters["selected"] = GroupDeleteCount;
    ClearPersonRefList();
    q.persons.Clear();
    ClearFamily();
}
BENCHMARK(BM_GroupDeleteSelectAndList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GroupDeleteDeletion(benchmark::State& state) {
    Prepare();
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const familygen::Family family = Generate(100000);
        TPerson* ancestor = FirstGenerationAncestor(family);
        const int flags = GL_DescendantsComplete | GL_SelectionOnly;
        MarkGroup(GL_DescendantsComplete, ancestor, 4);
        CollectGroup(flags);
        GroupDeleteQuestion q;
        q.Fill(flags, {}, ancestor);
        state.ResumeTiming();
        deleted = DeleteGroup(q, false);
    }
    state.counters["deleted"] = deleted;
    ClearFamily();
}
BENCHMARK(BM_GroupDeleteDeletion)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CommonAncestorTwelveGenerations(benchmark::State& state) {
    Prepare();
    Generate(100000);
    // Two lines of 12 generations below one person of the family.
    TPerson* top = GetFirstPerson(FamilyList);
    TPerson* ends[2] = {};
    for (int side = 0; side < 2; ++side) {
        TPerson* parent = top;
        for (int g = 0; g < 12; ++g) {
            TPerson* c = kgfamily::AddPerson("Linie", side == 0 ? "Links" : "Rechts");
            c->Father = parent;
            kgfamily::AddChildEntry(parent, "Kind", c);
            parent = c;
        }
        ends[side] = parent;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindCommonAncestor(ends[0], ends[1]));
        benchmark::DoNotOptimize(FirstAncestorColumn());
        benchmark::DoNotOptimize(SecondAncestorColumn());
    }
    CommonAncestor = nullptr;
    CommonAncestorFirst = nullptr;
    CommonAncestorSecond = nullptr;
    for (PersonPtr& p : GVPersons) p = nullptr;
    ClearFamily();
}
BENCHMARK(BM_CommonAncestorTwelveGenerations)->Unit(benchmark::kMillisecond)->Iterations(20);

QApplication& App() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "merge_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void BM_PickDialogWithEveryPerson(benchmark::State& state) {
    Prepare();
    App();
    Generate(100000);
    TGVAuswahlForm form;
    for (auto _ : state) {
        form.show();
        QApplication::processEvents();
        form.hide();
    }
    ClearFamily();
}
BENCHMARK(BM_PickDialogWithEveryPerson)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QuestionWithEveryPerson(benchmark::State& state) {
    Prepare();
    App();
    Generate(100000);
    CollectGroup(GL_Individual);
    GroupDeleteQuestion q;
    q.Fill(GL_Individual, {}, nullptr);
    TGruppenLoeschFrage form;
    for (auto _ : state) {
        form.Fill(q);
        form.show();
        QApplication::processEvents();
        form.hide();
    }
    ClearPersonRefList();
    q.persons.Clear();
    ClearFamily();
}
BENCHMARK(BM_QuestionWithEveryPerson)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
