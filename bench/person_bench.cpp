// Building and walking the family list: sorted insertion of generated persons
// with realistic German and English names, appending as the GEDCOM reader
// does, clearing, and the per-person relative and tag operations.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "model/TagTree.h"

namespace {

struct NameParts {
    std::string birthName;
    std::string givenNames;
};

// Surnames in the stored encoding (code page 1252), with particles and umlauts.
std::vector<NameParts> MakeNames(int count, unsigned seed) {
    static const char* const surnames[] = {
        "M\xFCller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz",
        "Hoffmann", "Sch\xE4" "fer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schr\xF6" "der", "Neumann",
        "Schwarz", "Zimmermann", "Braun", "Kr\xFCger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner",
        "von Arnim", "von der Heide", "zu Solms", "de Vries", "van Beek", "Smith", "Johnson", "Williams",
        "Brown", "Jones", "Miller", "Davis", "Wilson", "Taylor", "Anderson", "Thomas", "Moore", "Martin",
        "Jackson", "White", "Harris", "Clark", "Lewis", "Walker", "Hall", "Young", "O'Brien", "McDonald"};
    static const char* const givens[] = {
        "Johann", "Anna", "Maria", "Johann Georg", "Anna _Maria_", "Elisabeth", "Friedrich", "Wilhelm",
        "Katharina", "Margaretha", "Heinrich", "Karl", "Sophie", "J\xFCrgen", "G\xFCnther", "Br\xFCnhilde",
        "John", "William", "Mary", "Elizabeth", "James", "Sarah", "Thomas", "Margaret", "George", "Ann",
        "Charles", "Emily", "Henry", "Alice", "Robert", "Jane", "Edward", "Lucy", "Peter", "Ruth"};
    std::mt19937 rng(seed);
    std::vector<NameParts> out;
    out.reserve(count);
    const int nSur = sizeof surnames / sizeof *surnames;
    const int nGiv = sizeof givens / sizeof *givens;
    for (int i = 0; i < count; ++i) {
        NameParts n;
        // A few thousand distinct surnames as in a real family: base name plus variant.
        n.birthName = surnames[rng() % nSur];
        if (rng() % 4) {
            n.birthName += '-';
            n.birthName += std::to_string(rng() % 60);
        }
        n.givenNames = givens[rng() % nGiv];
        if (rng() % 3 == 0) {
            n.givenNames += ' ';
            n.givenNames += givens[rng() % nGiv];
        }
        out.push_back(std::move(n));
    }
    return out;
}

// A person in no list with the names.
TPerson* MakePerson(const NameParts& n) {
    TPerson* p = AppendNewPerson(nullptr);
    p->BirthName = OwnedText(n.birthName);
    p->GivenNames = OwnedText(n.givenNames);
    return p;
}

std::vector<TPerson*> MakePersons(const std::vector<NameParts>& names) {
    std::vector<TPerson*> persons;
    persons.reserve(names.size());
    for (const NameParts& n : names) persons.push_back(MakePerson(n));
    return persons;
}

// Creating and sorted-inserting a whole family through the bulk path.
void BM_CreateAndInsertSortedBulk(benchmark::State& state) {
    familygen::PinBenchLocale();
    const auto names = MakeNames(static_cast<int>(state.range(0)), 1);
    for (auto _ : state) {
        std::vector<TPerson*> persons = MakePersons(names);
        InsertPersonsSorted(persons);
        benchmark::DoNotOptimize(FamilyList);
        state.PauseTiming();
        ClearFamily();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateAndInsertSortedBulk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Adding a batch to a large sorted family (merge path).
void BM_InsertBatchIntoSortedFamily(benchmark::State& state) {
    familygen::PinBenchLocale();
    const auto base = MakeNames(100000, 2);
    const auto batch = MakeNames(static_cast<int>(state.range(0)), 3);
    for (auto _ : state) {
        state.PauseTiming();
        ClearFamily();
        InsertPersonsSorted(MakePersons(base));
        std::vector<TPerson*> persons = MakePersons(batch);
        state.ResumeTiming();
        InsertPersonsSorted(persons);
    }
    ClearFamily();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertBatchIntoSortedFamily)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The person sheet's single insertions: linear per person, so quadratic for a whole family.
void BM_CreateAndInsertSortedOneByOne(benchmark::State& state) {
    familygen::PinBenchLocale();
    const auto names = MakeNames(static_cast<int>(state.range(0)), 1);
    for (auto _ : state) {
        for (TPerson* p : MakePersons(names)) InsertPersonSorted(p);
        state.PauseTiming();
        ClearFamily();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateAndInsertSortedOneByOne)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// One insertion into a family of 100,000 (what the person sheet does).
void BM_InsertOneIntoLargeFamily(benchmark::State& state) {
    familygen::PinBenchLocale();
    ClearFamily();
    InsertPersonsSorted(MakePersons(MakeNames(100000, 4)));
    const auto names = MakeNames(1000, 5);
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TPerson* p = MakePerson(names[i++ % names.size()]);
        state.ResumeTiming();
        InsertPersonSorted(p);
    }
    ClearFamily();
}
BENCHMARK(BM_InsertOneIntoLargeFamily)->Unit(benchmark::kMillisecond);

// The GEDCOM reader's way: append in file order.
void BM_AppendNewPerson(benchmark::State& state) {
    for (auto _ : state) {
        TPerson* first = AppendNewPerson(nullptr);
        TPerson* last = first;
        for (int i = 1; i < state.range(0); ++i) {
            TPerson* p = AppendNewPerson(nullptr); // the reader keeps its last person
            last->Next = p;
            p->Previous = last;
            last = p;
        }
        FamilyList = first;
        state.PauseTiming();
        ClearFamily();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendNewPerson)->Arg(100000)->Unit(benchmark::kMillisecond);

// Destroying a family whose persons have texts, relatives and trees.
void BM_ClearFamily(benchmark::State& state) {
    familygen::PinBenchLocale();
    const auto names = MakeNames(static_cast<int>(state.range(0)), 6);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TPerson*> persons = MakePersons(names);
        for (std::size_t i = 1; i < persons.size(); ++i) {
            SetChildLink(persons[i - 1], 0, persons[i]);
            SetChildName(persons[i - 1], 0, "Kind");
            SetPartnerName(persons[i], 1, "Partner");
            SetTagValue(persons[i]->TagTree, "_UID", u"0123456789ABCDEF");
        }
        InsertPersonsSorted(persons);
        state.ResumeTiming();
        ClearFamily();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClearFamily)->Arg(100000)->Unit(benchmark::kMillisecond);

// Numbering and clearing marks walk the list.
void BM_NumberPersonList(benchmark::State& state) {
    ClearFamily();
    TPerson* first = AppendNewPerson(nullptr);
    for (int i = 1; i < 100000; ++i) AppendNewPerson(first);
    FamilyList = first;
    for (auto _ : state) benchmark::DoNotOptimize(NumberPersonList(FamilyList));
    ClearFamily();
}
BENCHMARK(BM_NumberPersonList)->Unit(benchmark::kMicrosecond);

// The person sheet's per-person reads and writes of the relative boxes.
void BM_RelativeBoxes(benchmark::State& state) {
    TPerson p, rel;
    for (auto _ : state) {
        for (int i = 0; i < 7; ++i) {
            SetChildLink(&p, i, &rel);
            SetChildName(&p, i, "Anna Maria");
            SetPartnerField(&p, i % 2, "12.05.1900", true, PartnerFieldMarriageDate);
        }
        benchmark::DoNotOptimize(GetChildCount(&p) + GetPartnerCount(&p) + CountChildrenWith(&p, nullptr));
        for (int slot = 0; slot < RelativeSlotCount; ++slot) benchmark::DoNotOptimize(GetRelativeBySlot(&p, slot));
    }
}
BENCHMARK(BM_RelativeBoxes);

// What an export does per person with an extra-tag tree: copy, adjust, read, free.
void BM_TagTreeCopyAdjustRead(benchmark::State& state) {
    familygen::PinBenchLocale();
    TagTreePtr tree;
    AddTagValue(tree, "_UID", u"0123456789ABCDEF");
    AddTagValue(tree, "BIRT.SOUR.PAGE", u"S. 12");
    AddTagValue(tree, "NOTE", u"eine l\u00e4ngere Notiz");
    AddTagValue(tree, "NOTE", u"zweite");
    for (auto _ : state) {
        TagTreePtr copy = CopyTagTree(tree.get());
        SetTagValue(copy, "BIRT.DATE", u"ABT 1850");
        SetTagValueIfNotEmpty(copy, "BIRT.PLAC", u"K\u00f6ln");
        benchmark::DoNotOptimize(GetTagValue(copy.get(), "BIRT.SOUR.PAGE"));
    }
}
BENCHMARK(BM_TagTreeCopyAdjustRead);

} // namespace
