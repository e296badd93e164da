#pragma once
// The entry of a benchmark that drives widgets: the application object lives
// in main, so that it is gone before the libraries' own objects are torn
// down, and the benchmark's widgets and family go before it (teardown).
//
//   int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, [] { Slot().reset(); }); }
//
// A benchmark whose widgets and family sit in one fixture made at first use
// takes it with SharedWidgetFixture<Fixture>() and ends with
//
//   int main(int argc, char** argv) { return RunWidgetBenchmarksWith<Fixture>(argc, argv); }

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>
#include <memory>

inline int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& teardown) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    teardown();
    return 0;
}

template <class Fixture>
std::unique_ptr<Fixture>& WidgetFixtureSlot() {
    static std::unique_ptr<Fixture> fixture;
    return fixture;
}

template <class Fixture>
Fixture& SharedWidgetFixture() {
    std::unique_ptr<Fixture>& fixture = WidgetFixtureSlot<Fixture>();
    if (!fixture) fixture = std::make_unique<Fixture>();
    return *fixture;
}

// Tears the fixture down in main while the application still runs.
template <class Fixture>
int RunWidgetBenchmarksWith(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, [] { WidgetFixtureSlot<Fixture>().reset(); });
}
