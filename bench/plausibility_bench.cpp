// The plausibility check and the repair over the generated family of 100,000
// persons: the whole-family check with every optional rule but the file
// search, rows filled; the result dialog shown with all rows; one input
// check; a repair run after 1 % of the links were broken; and a couple with
// 1,000 children who list each other (check and one repair pass).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "tools/PlausiRepair.h"
#include "tools/PlausibilityCheck.h"
#include "tools/ui/PlausiForm.h"

namespace {

// Shared by the whole-family, dialog and input runs, so all three measure the same rule set, with
// suchtBilder kept off.
PlausiOptions EveryRuleButFiles() {
    PlausiOptions o;
    o.unbekanntesGeschlecht = true;
    o.keineVerweise = true;
    o.doppeltePersonen = true;
    o.suchtBilder = false;
    return o;
}

struct Setup {
    // Code pages, date format, today's date and collation are fixed before the family is
    // generated, so dates and sort order do not depend on the machine that runs the benchmark.
    Setup() {
        SetSystemCodePages(1252, 850);
        SetLocaleDateSettings('.', "dd.MM.yyyy");
        ResetProcessDateSettings();
        SetTodayForTesting(2026, 12, 12);
        SetCollationLocale("de_DE");
        family = familygen::GenerateFamily();
    }
    familygen::Family family;
};

// Function-local static: the family is generated once, on the first call, and every benchmark that
// calls this shares it.
Setup& Family() {
    static Setup setup;
    return setup;
}

void BM_WholeFamilyCheck(benchmark::State& state) {
    Family();
    PlausiRows rows;
    for (auto _ : state) {
        // Clearing the rows each iteration keeps the result list from growing across iterations;
        // the count read after the loop is that of the last run.
        rows.Clear();
        benchmark::DoNotOptimize(CheckWholeFamily(true, EveryRuleButFiles(), rows, CalendarDate{2026, 12, 12}));
    }
    state.counters["rows"] = rows.Count();
}
BENCHMARK(BM_WholeFamilyCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShowDialogWithAllRows(benchmark::State& state) {
    Family();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "plausibility_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    TPlausiForm form;
    // The rows are filled once before the loop; only showing, processing events and hiding are
    // timed.
    CheckWholeFamily(true, EveryRuleButFiles(), form.State.rows, CalendarDate{2026, 12, 12});
    for (auto _ : state) {
        form.show();
        QApplication::processEvents();
        form.hide();
    }
    state.counters["rows"] = form.RowCount();
    form.State.rows.Clear();
}
BENCHMARK(BM_ShowDialogWithAllRows)->Unit(benchmark::kMillisecond);

void BM_InputCheck(benchmark::State& state) {
    Setup& s = Family();
    TPerson* p = s.family.persons[s.family.persons.size() / 2];
    PlausiRows rows;
    const PlausiOptions options = EveryRuleButFiles();
    for (auto _ : state) {
        rows.Clear();
        benchmark::DoNotOptimize(CheckPersonPlausibility(p, {true, true}, rows, options, CalendarDate{2026, 12, 12}));
    }
}
BENCHMARK(BM_InputCheck)->Unit(benchmark::kMicrosecond);

// 1 % of the persons lose the back link of their father (his child entry).
void BreakOnePercent(std::mt19937& rng) {
    const std::vector<TPerson*> persons = kgfamily::FamilyPersons();
    // n counts draws, not breaks. A person without a father, or one drawn twice, breaks nothing,
    // so at most 1,000 links break for 100,000 persons.
    for (std::size_t n = 0; n < persons.size() / 100; ++n) {
        TPerson* p = persons[rng() % persons.size()];
        if (!p->Father) continue;
        for (TRelativeEntry* e = p->Father->Children.get(); e; e = e->Next.get())
            if (e->Person == p) {
                // Only the father's entry is emptied; the child's Father pointer stays, which
                // leaves a one-sided link for the repair.
                e->Person = nullptr;
                break;
            }
    }
}

void BM_RepairAfterOnePercentBroken(benchmark::State& state) {
    Family();
    // A fixed seed breaks the same persons on every run of the benchmark.
    std::mt19937 rng(42);
    SexQuestions cancel;
    // A first run settles what the generated family itself leaves to repair.
    RepairFamily(cancel, PlausiOptions{});
    int corrections = 0;
    for (auto _ : state) {
        // Breaking is untimed, and each iteration breaks links on top of the family that the
        // previous repair left.
        state.PauseTiming();
        BreakOnePercent(rng);
        state.ResumeTiming();
        corrections = RepairFamily(cancel, PlausiOptions{}).corrections;
    }
    // Reports the corrections of the last iteration only.
    state.counters["corrections"] = corrections;
}
BENCHMARK(BM_RepairAfterOnePercentBroken)->Unit(benchmark::kMillisecond)->Iterations(3);

// A couple with 1,000 children, each listing the 999 others as siblings.
std::vector<TPerson*> BigSiblingFamily() {
    // Empties the shared family; both couple benchmarks generate it again afterwards, so later
    // benchmarks find 100,000 persons.
    ClearFamily();
    TPerson* f = kgfamily::AddPerson("Gross", "Vater", "1800");
    TPerson* m = kgfamily::AddPerson("Gross", "Mutter", "1805");
    f->Sex = 1;
    m->Sex = 2;
    kgfamily::AddPartnerEntry(f, "1825", nullptr, "Mutter Gross", m);
    kgfamily::AddPartnerEntry(m, "1825", nullptr, "Vater Gross", f);
    std::vector<TPerson*> kids;
    for (int i = 0; i < 1000; ++i) {
        TPerson* k = kgfamily::AddPerson("Gross", ("Kind" + std::to_string(i)).c_str(), "1830");
        k->Father = f;
        k->Mother = m;
        kids.push_back(k);
    }
    // Appended in one walk each (the builder's helpers look for the list's end every time).
    for (TPerson* parent : {f, m}) {
        // slot always points at the empty pointer to fill next, so each append takes constant time
        // instead of a walk to the list's end.
        std::unique_ptr<TRelativeEntry>* slot = &parent->Children;
        for (TPerson* k : kids) {
            *slot = std::make_unique<TRelativeEntry>();
            (*slot)->Person = k;
            slot = &(*slot)->Next;
        }
    }
    // Each of the 1,000 children gets 999 sibling entries, 999,000 entries in all.
    for (TPerson* k : kids) {
        std::unique_ptr<TRelativeEntry>* slot = &k->Siblings;
        for (TPerson* s : kids) {
            if (s == k) continue;
            *slot = std::make_unique<TRelativeEntry>();
            (*slot)->Person = s;
            slot = &(*slot)->Next;
        }
    }
    return kids;
}

void BM_CoupleWithThousandChildrenCheck(benchmark::State& state) {
    BigSiblingFamily();
    PlausiRows rows;
    for (auto _ : state) {
        rows.Clear();
        // The engine is built inside the timed loop, so its construction counts in each iteration.
        PlausibilityEngine engine(PlausiOptions{}, CalendarDate{2026, 12, 12});
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) engine.Check(p, {true, false}, rows);
    }
    state.counters["rows"] = rows.Count();
    ClearFamily();
    // Regenerates the family that ClearFamily emptied; the locale and date settings from Setup
    // still hold.
    Family().family = familygen::GenerateFamily();
}
BENCHMARK(BM_CoupleWithThousandChildrenCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CoupleWithThousandChildrenRepairPass(benchmark::State& state) {
    BigSiblingFamily();
    SexQuestions cancel;
    int corrections = 0;
    // After the first iteration, each pass runs on the data the previous pass already repaired.
    for (auto _ : state) corrections = RepairData(cancel, PlausiOptions{});
    state.counters["corrections"] = corrections;
    ClearFamily();
    Family().family = familygen::GenerateFamily();
}
BENCHMARK(BM_CoupleWithThousandChildrenRepairPass)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
