// The person sheet on a family of 100,000 persons: showing and storing a
// person with 200 siblings, 200 children and 200 partners (the headless state
// and the form copying its widgets, offscreen), and a store after a birth-name
// change with "RefreshNamedLinks" on, which rewrites the relatives' name texts
// and sorts the person list again.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

#include "BenchFolders.h"
#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "app/ui/AppForms.h"
#include "editing/PersonSheet.h"
#include "editing/ui/BlattForm.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/ScriptedUi.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "personsheet_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Fixture {
    Fixture() : folders("personsheet") {
        kgfamily::PinGeneratedLocale();
        LoadSettings();
        PlausiBeiEingabe = 0;
        familygen::Family f = kgfamily::GenerateFamily();
        person = f.persons[f.persons.size() / 2];
        // 200 of each relative, every other one linked to a person of the family.
        for (int i = 0; i < 200; ++i) {
            TPerson* other = f.persons[static_cast<std::size_t>(i) * 401 % f.persons.size()];
            const std::string name = "Verwandter " + std::to_string(i);
            TPerson* link = i % 2 ? other : nullptr;
            kgfamily::AddSiblingEntry(person, name.c_str(), link);
            kgfamily::AddChildEntry(person, name.c_str(), link);
            kgfamily::AddPartnerEntry(person, "1900", "Ort", name.c_str(), link);
        }
    }
    ~Fixture() { ClearFamily(); }
    BenchFolders folders;
    ScriptedUi ui;
    TPerson* person = nullptr;
};

Fixture& Family() {
    static Fixture fixture;
    return fixture;
}

void BM_ShowAndStoreState(benchmark::State& state) {
    Fixture& f = Family();
    BlattFormState sheet;
    for (auto _ : state) {
        CurrentPerson = f.person;
        ShowSheetState(sheet, f.person, SheetModes{});
        benchmark::DoNotOptimize(StoreSheetState(sheet, SheetStoreOptions{}));
    }
}
BENCHMARK(BM_ShowAndStoreState)->Unit(benchmark::kMillisecond);

void BM_ShowAndStoreForm(benchmark::State& state) {
    App();
    Fixture& f = Family();
    if (!BlattForm) CreateAppForm(BlattForm);
    for (auto _ : state) {
        CurrentPerson = f.person;
        BlattForm->ShowSheet();
        benchmark::DoNotOptimize(BlattForm->StoreSheet(true));
    }
}
BENCHMARK(BM_ShowAndStoreForm)->Unit(benchmark::kMillisecond);

void BM_StoreAfterBirthNameChange(benchmark::State& state) {
    Fixture& f = Family();
    RefreshNamedLinks = 1;
    BlattFormState sheet;
    int round = 0;
    for (auto _ : state) {
        CurrentPerson = f.person;
        ShowSheetState(sheet, f.person, SheetModes{});
        sheet.fields[SF_BirthName] = ++round % 2 ? u"Aachener" : u"Zwicker";
        sheet.marks[SF_BirthName] = true;
        benchmark::DoNotOptimize(StoreSheetState(sheet, SheetStoreOptions{}));
    }
}
BENCHMARK(BM_StoreAfterBirthNameChange)->Unit(benchmark::kMillisecond);

} // namespace
