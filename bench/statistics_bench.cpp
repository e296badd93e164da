// The statistics, the data equaliser and the picture search over the
// generated family of 100,000 persons: each statistic from the command's
// count to the filled window, the window shown with 50,000 grid rows, the
// equaliser with every option, and the picture search over a folder of
// 20,000 files.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchFolders.h"
#include "FamilyBuilder.h"
#include "app/Language.h"
#include "model/Person.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "tools/DataEqualizer.h"
#include "tools/PictureSearch.h"
#include "tools/Statistics.h"
#include "tools/ui/StatistikForm.h"

namespace {

// The value 0 in setenv keeps a QT_QPA_PLATFORM that is already set and uses offscreen only when
// it is unset.
QApplication& App() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // argc and argv are static because QApplication keeps references to them for as long as it
    // exists.
    static int argc = 1;
    static char name[] = "statistics_bench";
    static char* argv[] = {name, nullptr};
    // The application is made once, on the first call; later calls return the same one.
    static QApplication app(argc, argv);
    return app;
}

struct Setup {
    Setup() {
        kgfamily::PinGeneratedLocale();
        ResetProcessDateSettings();
        // A fixed today means statistics that depend on the current date give the same counts on
        // every run.
        SetTodayForTesting(2026, 12, 12);
        family = kgfamily::GenerateFamily();
    }
    familygen::Family family;
};

Setup& Family() {
    static Setup setup;
    return setup;
}

void BM_Statistic(benchmark::State& state) {
    Family();
    // App must run before the static form below is built, since Qt widgets need an existing
    // QApplication.
    App();
    static TStatistikForm form;
    // state.range(0) indexes StatisticCommands; DenseRange(0, StatisticKindCount - 1) covers every
    // kind once.
    const StatisticCommand& command = StatisticCommands()[static_cast<std::size_t>(state.range(0))];
    int entries = 0;
    for (auto _ : state) {
        StatisticCount count = CountStatistic(command.kind);
        // The size is read before count.entries is moved into Fill.
        entries = static_cast<int>(count.entries.size());
        form.Fill(GetLangText(command.titleKey), GetLangText(command.columnKey), command.textList,
                  std::move(count.entries), count.total, count.persons);
    }
    state.SetLabel(command.menuItem);
    state.counters["entries"] = entries;
}
BENCHMARK(BM_Statistic)->DenseRange(0, StatisticKindCount - 1)->Unit(benchmark::kMillisecond);

void BM_ShowWindowWith50000Rows(benchmark::State& state) {
    App();
    static TStatistikForm form;
    std::vector<StatisticEntry> entries;
    // 50,000 rows whose counts go 1, 2, … 7 and then repeat (1 + i % 7).
    for (int i = 0; i < 50000; ++i) entries.push_back({Utf8ToWide("Wert " + std::to_string(i)), 1 + i % 7});
    form.ShowView(LayoutStatistic(u"T", u"C", true, std::move(entries), 200000, 100000));
    // Tab 1 is current before the loop, so each show paints that page.
    form.PageControl1->setCurrentIndex(1);
    for (auto _ : state) {
        form.show();
        // processEvents lets the shown form lay out and paint before it is hidden again.
        QApplication::processEvents();
        form.hide();
    }
}
BENCHMARK(BM_ShowWindowWith50000Rows)->Unit(benchmark::kMillisecond);

void BM_EqualizeEveryOption(benchmark::State& state) {
    Family();
    EqualizerOptions all;
    all.ascii2Ansi = all.trimFields = all.rebuildSiblings = all.birthNamesOn = all.relativeNames = true;
    for (auto _ : state) benchmark::DoNotOptimize(EqualizeData(all).changed);
}
// Three fixed iterations.
BENCHMARK(BM_EqualizeEveryOption)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PictureSearch20000Files(benchmark::State& state) {
    const familygen::Family& f = Family().family;
    BenchFolders folders("statistics");
    const std::filesystem::path pictures = std::filesystem::temp_directory_path() /
                                           ("kg-statistics-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pictures);
    // Names of generated persons in the patterns' forms, and others.
    for (int i = 0; i < 20000; ++i) {
        // Every fifth person is taken; with 100,000 persons, i up to 19,999 reaches index 99,995
        // without wrapping.
        const TPerson* p = f.persons[static_cast<std::size_t>(i) * 5 % f.persons.size()];
        // Odd i gives "Bild i.jpg"; even i gives birth name, given names and i, with .png when i %
        // 4 is 0 (i = 4) and .jpg otherwise (i = 2).
        std::string name = i % 2 ? "Bild " + std::to_string(i) + ".jpg"
                                 : std::string(p->BirthName.view()) + " " + std::string(p->GivenNames.view()) + " " +
                                       std::to_string(i) + (i % 4 ? ".jpg" : ".png");
        // Slashes in a name are replaced so that each name makes one file directly in the pictures
        // folder.
        for (char& c : name)
            if (c == '/') c = '_';
        std::FILE* file = std::fopen((pictures / name).c_str(), "wb");
        if (file) std::fclose(file);
    }
    int found = 0;
    for (auto _ : state) found = SearchPictures(pictures.string()).Found();
    state.counters["found"] = found;
    std::error_code ec;
    // The folder is removed with an error_code, so a failed removal does not throw.
    std::filesystem::remove_all(pictures, ec);
}
BENCHMARK(BM_PictureSearch20000Files)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
