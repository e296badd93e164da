// The progress window through a 100,000-person load, and the look-up edit's
// completion over the go-to dialog's 100,000 unsorted names.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Progress.h"
#include "app/ui/ProgressForm.h"
#include "controls/ui/QProgBar.h"
#include "controls/LookupCompletion.h"
#include "controls/ui/TntLookupEdit.h"
#include "platform/ScriptedUi.h"

namespace {

constexpr int kSteps = 100000;

QApplication& App() {
    static int argc = 1;
    static char name[] = "controls_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// "Surname, Given names (life data)" rows in no order.
const std::vector<WideString>& Names() {
    static const std::vector<WideString> names = [] {
        const char* surnames[] = {"Weber", "Bergmann", "Schulz", "Hoffmann", "Krause", "Lehmann", "Zimmermann",
                                  "Neumann", "Schwarz", "Braun", "Hofmann", "Hartmann", "Lange", "Werner"};
        const char* given[] = {"Anna", "Karl", "Maria", "Johann", "Elisabeth", "Friedrich", "Otto", "Luise"};
        std::mt19937 random(7);
        std::vector<WideString> out;
        out.reserve(kSteps);
        for (int i = 0; i < kSteps; ++i) {
            const std::string row = std::string(surnames[random() % 14]) + std::to_string(random() % 5000) + ", " +
                                    given[random() % 8] + " (" + std::to_string(1700 + random() % 300) + ")";
            out.push_back(WideString(row.begin(), row.end()));
        }
        return out;
    }();
    return names;
}

// 100,000 progress steps through the window: the bar, the sink and a
// message-queue pass per step.
void BM_ProgressWindowSteps(benchmark::State& state) {
    App();
    auto form = std::make_unique<TProgressForm>();
    ProgressForm = form.get();
    form->FormCreate();
    ScriptedUi ui;
    ui.progress = form.get();
    for (auto _ : state) {
        SetProgressCount(kSteps);
        ProgressShow();
        for (int done = 1; done <= kSteps; ++done) ShowProgress(done, 1, 1);
        ProgressClose();
    }
    if (form->ProgressBar->Position() != ProgressMaximum) state.SkipWithError("the bar did not move");
}
BENCHMARK(BM_ProgressWindowSteps)->Unit(benchmark::kMillisecond);

// The same number of message-queue passes alone: the part that is event processing.
void BM_EventProcessingOnly(benchmark::State& state) {
    App();
    for (auto _ : state)
        for (int i = 0; i < kSteps; ++i) QCoreApplication::processEvents();
}
BENCHMARK(BM_EventProcessingOnly)->Unit(benchmark::kMillisecond);

// One completion: a prefix that no name has (the whole list is walked), and
// one that the list's own order finds late.
void BM_CompletionNoMatch(benchmark::State& state) {
    const std::vector<WideString>& names = Names();
    for (auto _ : state) benchmark::DoNotOptimize(FindCompletion(u"Bergmann4999x", names, false));
}
BENCHMARK(BM_CompletionNoMatch)->Unit(benchmark::kMicrosecond);

void BM_CompletionSortedNoMatch(benchmark::State& state) {
    const std::vector<WideString>& names = Names();
    for (auto _ : state) benchmark::DoNotOptimize(FindCompletion(u"Bergmann4999x", names, true));
}
BENCHMARK(BM_CompletionSortedNoMatch)->Unit(benchmark::kMicrosecond);

// The first letter of a sorted edit: every match is weighed by the locale's order.
void BM_CompletionSortedManyMatches(benchmark::State& state) {
    const std::vector<WideString>& names = Names();
    for (auto _ : state) benchmark::DoNotOptimize(FindCompletion(u"b", names, true));
}
BENCHMARK(BM_CompletionSortedManyMatches)->Unit(benchmark::kMicrosecond);

// One keystroke in the edit: the key, the text change and the completion.
void BM_LookupEditKeystroke(benchmark::State& state) {
    App();
    TTntLookupEdit edit;
    edit.SetSorted(false);
    edit.SetStringList(&Names());
    for (auto _ : state) {
        state.PauseTiming();
        edit.setText(QStringLiteral("Bergmann499"));
        state.ResumeTiming();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
        QCoreApplication::sendEvent(&edit, &key);
    }
}
BENCHMARK(BM_LookupEditKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
