#pragma once
// What the chart benchmarks share: Qt's GUI on the offscreen platform (for
// real fonts and painting), an A4 printer of 600 dpi with real fonts, and the
// family: generated persons, 5,000 descendants, a 12-generation pedigree.

#include <QApplication>

#include <memory>

#include "ChartBenchFamily.h"
#include "FamilyBuilder.h"
#include "platform/Printer.h"
#include "platform/ui/DisplayListPainter.h"

namespace chartbench {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

class FontPrinter : public FixedPrinterDevice {
public:
    FontPrinter() {
        printerCount = 1;
        dpiX = dpiY = 600;
        physicalWidth = 4960;
        physicalHeight = 7016;
        offsetX = offsetY = 100;
    }
    const TextMetrics& Metrics() const override { return fonts; }
    QtTextMetrics fonts;
};

struct BenchFamily {
    TPerson* root = nullptr;
    TPerson* proband = nullptr;
};
// Made once per program.
inline const BenchFamily& Family() {
    static const BenchFamily family = [] {
        kgfamily::PinGeneratedLocale();
        kgfamily::GenerateFamily();
        BenchFamily f;
        f.root = AddDescendants(5000, 8);
        f.proband = AddPedigree(12);
        return f;
    }();
    return family;
}

} // namespace chartbench
