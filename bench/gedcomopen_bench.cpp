// A generated GEDCOM file of 100,000 persons (KG_OPEN_PERSONS sets another
// size, 1000000 for the long run) read as the program opens it: under its
// progress window (offscreen, events handled as on screen), beside the same
// import without a window. The difference is what showing the progress costs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <malloc.h>

#include "BenchFolders.h"
#include "GedcomGenerator.h"
#include "WidgetBenchMain.h"
#include "app/ui/AppForms.h"
#include "app/ui/ProgressForm.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/Person.h"
#include "platform/ui/ModalDialogs.h"

namespace {

struct Fixture {
    Fixture() : folders("gedcomopen") {
        int persons = 100000;
        if (const char* n = std::getenv("KG_OPEN_PERSONS")) persons = std::atoi(n);
        path = (std::filesystem::temp_directory_path() / ("kg-open-bench-" + std::to_string(persons) + ".ged")).string();
        const std::string bytes = gedcomgen::GenerateGedcom(gedcomgen::Charset::Utf8, persons);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        CreateAppForm(ProgressForm);
    }
    ~Fixture() {
        ui.progress = nullptr;
        DestroyAppForms();
        ClearFamily();
        FamilyList = nullptr;
        ClearImportReport();
        std::filesystem::remove(path);
    }
    BenchFolders folders;
    ScriptedFormsUi ui;
    std::string path;
};

// Argument: 1 under the progress window, 0 without one.
void BM_OpenGedcom(benchmark::State& state) {
    Fixture& f = SharedWidgetFixture<Fixture>();
    f.ui.progress = state.range(0) ? static_cast<ProgressSink*>(ProgressForm) : nullptr;
    GedcomImportOptions options;
    options.mode = GedcomImportReplaceTo;
    options.fileName = f.path;
    int read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearFamily();
        FamilyList = nullptr;
        ClearImportReport();
        malloc_trim(0);
        state.ResumeTiming();
        read = ReadGedcomImport(options).persons;
    }
    state.counters["persons"] = read;
    f.ui.progress = nullptr;
}
BENCHMARK(BM_OpenGedcom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarksWith<Fixture>(argc, argv);
}
