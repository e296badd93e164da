// The main window's refresh after a command (menu state, caption, person
// count) on a family of 100,000 persons: the headless texts and table, and
// the window applying them. KG_WRITE_FAMILY=path also writes the generated
// family there as a family file, for looking at the window by hand.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "BenchFolders.h"
#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "app/ui/AppForms.h"
#include "files/FamilyStore.h"
#include "mainwin/MainCommands.h"
#include "mainwin/MenuState.h"
#include "mainwin/ui/MainForm.h"
#include "model/Person.h"
#include "platform/ScriptedUi.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "mainwin_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Fixture {
    Fixture() : folders("mainwin") {
        kgfamily::PinGeneratedLocale();
        LoadSettings();
        kgfamily::GenerateFamily();
        if (const char* path = std::getenv("KG_WRITE_FAMILY")) StoreFamilyFile(path, false);
        // Read back as a user opens it: the records then lie in list order.
        const std::string file = (folders.Root() / "family.ahn").string();
        StoreFamilyFile(file, false);
        ClearFamily();
        TargetFileName = file;
        LoadFamily(LoadReplaceNamed, true);
        std::filesystem::remove(file);
    }
    ~Fixture() { ClearFamily(); }
    BenchFolders folders;
    ScriptedUi ui;
};

Fixture& Family() {
    static Fixture fixture;
    return fixture;
}

void BM_RefreshTexts(benchmark::State& state) {
    Family();
    MenuStateInput input;
    for (auto _ : state) {
        input.familyLoaded = FamilyList != nullptr;
        input.startPersonSet = StartPersonItemEnabled();
        benchmark::DoNotOptimize(MenuEnabledStates(input));
        benchmark::DoNotOptimize(MenuCheckStates());
        benchmark::DoNotOptimize(MainCaptionText());
        benchmark::DoNotOptimize(PersonCountText(CountFamilyPersons()));
    }
}
BENCHMARK(BM_RefreshTexts)->Unit(benchmark::kMicrosecond);

// The refresh after a command that changed the family: the count walks the list again.
void BM_RefreshAfterAChange(benchmark::State& state) {
    Family();
    for (auto _ : state) {
        InvalidatePersonCount();
        benchmark::DoNotOptimize(PersonCountText(CountFamilyPersons()));
    }
}
BENCHMARK(BM_RefreshAfterAChange)->Unit(benchmark::kMicrosecond);

void BM_WindowRefresh(benchmark::State& state) {
    App();
    Family();
    TMainForm window;
    window.FormCreate();
    for (auto _ : state) {
        window.UpdateMenuState();
        window.UpdateCaption();
        window.UpdatePersonCount();
    }
}
BENCHMARK(BM_WindowRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
