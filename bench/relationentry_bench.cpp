// Relation entry on the generated family of 100,000 persons: the candidate
// choice for a frequent surname and for empty name buffers, and linking a
// partner when both persons have 50 children.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "editing/RelationDialogs.h"
#include "editing/RelationEntry.h"
#include "model/ChangeState.h"
#include "model/NameBuffers.h"
#include "model/Person.h"
#include "model/Relatives.h"

namespace {

// Answers every dialog at once: the name search as filled, the pick with the
// target (or a new person), the children dialog with its rows as proposed.
class QuietDialogs : public RelationDialogs {
public:
    TPerson* target = nullptr;
    std::size_t proposals = 0;
    NoticeAnswer AskInsert(const WideString&) override { return {6, true}; }
    bool SearchName() override { return true; }
    int PickPerson(PickRequest& r) override {
        proposals = r.proposals.size();
        r.chosen = target;
        return target ? PickOk : PickNewPerson;
    }
    int ShowParents(ElternFormState& s) override {
        s.Closed();
        return 1;
    }
    int ShowChildren(KinderFormState&) override { return 1; }
};

struct Setup {
    Setup() {
        kgfamily::PinGeneratedLocale();
        family = kgfamily::GenerateFamily();
        InsertPersonInfo = 0;
        RufnameOnly = 1;
        NoSurname = 1;
        GrossKlein = 0;
        std::map<std::string, int> counts;
        for (TPerson* p : family.persons) ++counts[p->BirthName.str()];
        for (const auto& [name, n] : counts)
            if (n > best) {
                best = n;
                frequent = name;
            }
        // A person of the youngest generation: many ancestors to collect.
        current = family.persons.back();
    }
    familygen::Family family;
    std::string frequent;
    int best = 0;
    TPerson* current = nullptr;
    QuietDialogs dialogs;
    ScopedRelationDialogs installed{dialogs};
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void ChooseWithBuffers(benchmark::State& state, const std::string& surname) {
    Setup& s = TheSetup();
    CurrentPerson = s.current;
    s.dialogs.target = nullptr;
    for (auto _ : state) {
        SetNameBuffer(NameSearchSurname, surname);
        NameSearchGivenNames.clear();
        TPerson* found = GetFirstPerson(FamilyList);
        benchmark::DoNotOptimize(ChoosePersonAny(found));
    }
    state.counters["proposals"] = static_cast<double>(s.dialogs.proposals);
    CurrentPerson = nullptr;
}

void BM_ChoosePersonFrequentSurname(benchmark::State& state) {
    ChooseWithBuffers(state, TheSetup().frequent);
    state.SetLabel(TheSetup().frequent);
}
BENCHMARK(BM_ChoosePersonFrequentSurname)->Unit(benchmark::kMillisecond);

void BM_ChoosePersonEmptyBuffers(benchmark::State& state) { ChooseWithBuffers(state, ""); }
BENCHMARK(BM_ChoosePersonEmptyBuffers)->Unit(benchmark::kMillisecond);

// Two persons with 50 children each become partners; every child is marked a
// child of the couple.
void BM_EnterPartnerFiftyChildrenEach(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        state.PauseTiming();
        // Appended after the last person, which is kept at hand (no walk per person).
        TPerson* last = GetLastPerson(FamilyList);
        auto add = [&last](const std::string& given) {
            last = kgfamily::NewPerson("Zwanzig", given.c_str(), last);
            return last;
        };
        TPerson* a = add("Adam");
        TPerson* b = add("Berta");
        a->Sex = 1;
        b->Sex = 2;
        for (int i = 0; i < 50; ++i) {
            TPerson* ca = add("A" + std::to_string(i));
            ca->Father = a;
            kgfamily::AddChildEntry(a, ca->GivenNames.c_str(), ca);
            TPerson* cb = add("B" + std::to_string(i));
            cb->Mother = b;
            kgfamily::AddChildEntry(b, cb->GivenNames.c_str(), cb);
        }
        kgfamily::AddPartnerEntry(a, nullptr, nullptr, "Berta Zwanzig", nullptr);
        CurrentPerson = a;
        s.dialogs.target = b;
        state.ResumeTiming();
        benchmark::DoNotOptimize(EnterPartner(a, 0));
    }
    CurrentPerson = nullptr;
    s.dialogs.target = nullptr;
}
BENCHMARK(BM_EnterPartnerFiftyChildrenEach)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
