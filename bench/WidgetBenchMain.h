#pragma once
// The entry of a benchmark that drives widgets: the application object lives
// in main, so that it is gone before the libraries' own objects are torn
// down, and the benchmark's widgets and family go before it (teardown).
//
//   int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, [] { Slot().reset(); }); }

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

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
