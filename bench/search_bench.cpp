// The person search and the relatives' walk over the generated family of
// 100,000 persons (KG_SEARCH_PERSONS sets another size), with a progress
// window that does nothing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "editing/PersonSheet.h"
#include "mainwin/PersonSearch.h"
#include "model/RelativeMarks.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "platform/StoredText.h"
#include "platform/ProgressSeam.h"
#include "platform/ScriptedUi.h"

namespace {

class NoProgress : public ProgressSink {
public:
    void SetCaption(const WideString&) override {}
    void Show() override {}
    void SetPosition(int) override {}
    void ProcessEvents() override {}
    void Close() override {}
    bool IsVisible() const override { return false; }
};

struct Setup {
    Setup() {
        kgfamily::PinGeneratedLocale();
        familygen::Options o;
        if (const char* n = std::getenv("KG_SEARCH_PERSONS")) o.persons = std::atoi(n);
        family = kgfamily::GenerateFamily(o);
        ui.progress = &progress;
    }
    ~Setup() {
        ClearSearchWords();
        ClearFamily();
    }
    familygen::Family family;
    NoProgress progress;
    ScriptedUi ui; // answers "NoMatchFound" instead of printing it
};

Setup& S() {
    static Setup s;
    return s;
}

void Words(std::initializer_list<const char16_t*> words) {
    ClearSearchWords();
    for (const char16_t* w : words) AppendSearchWord(WideToStored(w));
}

int CountHits() {
    int n = 0;
    for (TPersonRef* r = HitList; r; r = r->Previous) ++n;
    return n;
}

void RunSearch(benchmark::State& state, const TSearchOptions& options, std::initializer_list<const char16_t*> words) {
    S();
    SearchOptions = options;
    Words(words);
    for (auto _ : state) RepeatSearch();
    state.counters["hits"] = CountHits();
    ClearPersonRefList();
    SearchOptions = TSearchOptions{};
}

// Two words, one of them enough, over every field group.
void BM_SearchTwoWordsAllGroups(benchmark::State& state) {
    RunSearch(state, TSearchOptions{}, {u"Leipzig", u"B\u00E4cker"});
}
BENCHMARK(BM_SearchTwoWordsAllGroups)->Unit(benchmark::kMillisecond);

void BM_SearchAndTwoWords(benchmark::State& state) {
    TSearchOptions o;
    o.AnyWord = 0;
    RunSearch(state, o, {u"m\u00FCller", u"berlin"});
}
BENCHMARK(BM_SearchAndTwoWords)->Unit(benchmark::kMillisecond);

void BM_SearchWholeWordsWithCase(benchmark::State& state) {
    TSearchOptions o;
    o.WholeWords = 1;
    o.CaseSensitive = 1;
    RunSearch(state, o, {u"Berlin", u"1850"});
}
BENCHMARK(BM_SearchWholeWordsWithCase)->Unit(benchmark::kMillisecond);

void BM_SearchPhonetic(benchmark::State& state) {
    TSearchOptions o;
    o.Phonetic = 1;
    RunSearch(state, o, {u"Meyer"});
}
BENCHMARK(BM_SearchPhonetic)->Unit(benchmark::kMillisecond);

// Cold: the first search after a change of the family, which makes the
// search's table of texts (and, phonetic, the codes) again.
void RunColdSearch(benchmark::State& state, const TSearchOptions& options,
                   std::initializer_list<const char16_t*> words) {
    S();
    SearchOptions = options;
    Words(words);
    for (auto _ : state) {
        NoteFamilyChanged();
        RepeatSearch();
    }
    state.counters["hits"] = CountHits();
    ClearPersonRefList();
    SearchOptions = TSearchOptions{};
}

void BM_SearchTwoWordsAllGroupsCold(benchmark::State& state) {
    RunColdSearch(state, TSearchOptions{}, {u"Leipzig", u"B\u00E4cker"});
}
BENCHMARK(BM_SearchTwoWordsAllGroupsCold)->Unit(benchmark::kMillisecond);

void BM_SearchPhoneticCold(benchmark::State& state) {
    TSearchOptions o;
    o.Phonetic = 1;
    RunColdSearch(state, o, {u"Meyer"});
}
BENCHMARK(BM_SearchPhoneticCold)->Unit(benchmark::kMillisecond);

// The first search after the person sheet stored one person's changed
// occupation: the table takes that person alone again (the store is not timed).
void BM_SearchAfterOnePersonStored(benchmark::State& state) {
    Setup& s = S();
    SearchOptions = TSearchOptions{};
    Words({u"Leipzig", u"B\u00E4cker"});
    RepeatSearch();
    TPerson* person = s.family.persons[s.family.persons.size() / 2];
    BlattFormState sheet;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CurrentPerson = person;
        ShowSheetState(sheet, person, SheetModes{});
        sheet.fields[SF_Occupation] = ++round % 2 ? u"B\u00E4cker" : u"Schmied";
        sheet.marks[SF_Occupation] = true;
        StoreSheetState(sheet, SheetStoreOptions{});
        state.ResumeTiming();
        RepeatSearch();
    }
    state.counters["hits"] = CountHits();
    ClearPersonRefList();
    CurrentPerson = nullptr;
}
BENCHMARK(BM_SearchAfterOnePersonStored)->Unit(benchmark::kMillisecond);

// The group deletion's way: MatchesSearch asked for every person in turn.
void BM_MatchesSearchPersonByPerson(benchmark::State& state) {
    Setup& s = S();
    SearchOptions = TSearchOptions{};
    Words({u"Leipzig", u"B\u00E4cker"});
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (TPerson* p : s.family.persons) hits += MatchesSearch(p) ? 1 : 0;
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_MatchesSearchPersonByPerson)->Unit(benchmark::kMillisecond);

// Times a walk; the persons it marks are found once and only their marks
// are cleared after each run, so the figure holds the walk alone.
template <class Walk>
void TimeMarkingWalk(benchmark::State& state, Walk walk) {
    Setup& s = S();
    ClearPersonMarks();
    walk();
    std::vector<TPerson*> marked;
    for (TPerson* p : s.family.persons)
        if (p->WorkNumber != 0) marked.push_back(p);
    ClearPersonMarks();
    for (auto _ : state) {
        walk();
        for (TPerson* p : marked) p->WorkNumber = 0;
    }
    state.counters["marked"] = static_cast<double>(marked.size());
}

void BM_MarkAllRelativesUnlimited(benchmark::State& state) {
    TPerson* start = S().family.persons[S().family.persons.size() / 2];
    TimeMarkingWalk(state, [start] { MarkAllRelatives(start, -1); });
}
BENCHMARK(BM_MarkAllRelativesUnlimited)->Unit(benchmark::kMillisecond);

void BM_MarkRelativesWithinFourSteps(benchmark::State& state) {
    TPerson* start = S().family.persons[S().family.persons.size() / 2];
    TimeMarkingWalk(state, [start] { MarkRelatives(start, 4, 2, 2); });
}
BENCHMARK(BM_MarkRelativesWithinFourSteps)->Unit(benchmark::kMicrosecond);

// For comparison: reading the first byte of every text of every person once,
// in list order, is what no search can go below.
void BM_ReadEveryTextOnce(benchmark::State& state) {
    S();
    for (auto _ : state) {
        std::size_t n = 0;
        auto read = [&n](const OwnedText& t) { n += t.get() ? static_cast<unsigned char>(*t.get()) : 0u; };
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            for (const OwnedText* t : {&p->BirthName, &p->GivenNames, &p->BirthDate, &p->BirthPlace, &p->Occupation,
                                       &p->FatherName, &p->MotherName, &p->DeathDate, &p->DeathPlace, &p->Notes,
                                       &p->Sources})
                read(*t);
            for (const OwnedText& t : p->ExtraTexts) read(t);
            for (TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) read(e->MarriageDate);
            for (TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) read(e->NameText);
            for (TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) read(e->NameText);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadEveryTextOnce)->Unit(benchmark::kMillisecond);

} // namespace
