// Poster printing through the PDF file printer: the first 20 sheets of a
// 12-generation ancestor poster (every frame drawn with real fonts at 600
// dpi into one display list), with the size each PDF page takes.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <memory>

#include "BenchFolders.h"
#include "ChartBenchFamily.h"
#include "FamilyBuilder.h"
#include "charts/ChartOptions.h"
#include "charts/FrameDrawing.h"
#include "charts/FramePicture.h"
#include "charts/FrameText.h"
#include "charts/PosterGrid.h"
#include "charts/PosterPrint.h"
#include "platform/PageCanvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PaperNames.h"
#include "platform/ui/QtPrinter.h"

namespace {

// Creates one QApplication per process, on first call, on Qt's offscreen platform, and installs
// the font substitutions once. Qt requires argc and argv to stay valid for the application's whole
// life, so they are static.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        // Set before the QApplication is built, because Qt picks its platform plugin when the
        // application object is created.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto a = std::make_unique<QApplication>(argc, argv);
        InstallFontSubstitutions();
        return a;
    }();
    return *app;
}

// The finished poster: its display list and how many frames were drawn into it.
struct BenchPoster {
    std::shared_ptr<DisplayList> list;
    std::size_t frames = 0;
};

// The ancestor poster of a full 12-generation pedigree (with siblings and step-families), 40 mm frames.
const BenchPoster& Poster() {
    // Built once, on first use, so generating the family and drawing the frames fall outside every
    // timed loop.
    static const BenchPoster poster = [] {
        kgfamily::PinGeneratedLocale();
        kgfamily::GenerateFamily();
        TPerson* proband = chartbench::AddPedigree(12);
        ChartState chart;
        chart.SelectedDataItems = {102, 101, 103, 104, 113, 109};
        chart.SetAllMargins(20);
        TMyPicture male, female;
        male.MakeBitmap(400, 200);
        female.MakeBitmap(400, 200, clYellow);
        // 40 mm at 600 dpi, with 0.03937 inches per millimetre: 40 × 600 × 0.03937 ≈ 944.9 pixels.
        const double frameWidth = 40 * 600 * 0.03937007874015748;
        static PosterGrid grid = BuildPosterGrid(*proband, 1, ChartOptions{}, frameWidth);
        // Scale from the 400-pixel-wide bitmap to the frame: 944.9 / 400 ≈ 2.36.
        const double s = frameWidth / male.GetWidth();
        int lineHeight = 0;
        // The font size is fitted to 90 % of the frame width. It is a global, so it is reset to 10
        // after drawing.
        ChartFrameFontSize = FitFrameFontSize(chart, static_cast<int>(frameWidth * 0.9), lineHeight);
        // Each grid row takes twice the scaled bitmap height: 200 × 2.36 × 2 ≈ 944 pixels,
        // truncated.
        const int rowStep = static_cast<int>(male.GetHeight() * s * 2);
        BenchPoster p;
        // One rowStep per grid row, at 600 dpi on both axes.
        p.list = std::make_shared<DisplayList>(grid.PosterWidth, rowStep * grid.Grid().RowCount(), 600, 600);
        TPageCanvas canvas(p.list, Printer().Metrics());
        canvas.Font.PixelsPerInch = 600;
        ChartFrameRun run{chart, FrameDrawOptions{}, female, male, s, nullptr, &grid.Grid(), nullptr, {}};
        for (int r = 1; r <= grid.Grid().RowCount(); ++r)
            for (TRahmenData* f : grid.Grid().RowFrames(r)) {
                // Grid rows count from 1, so row r is drawn (r − 1) × rowStep pixels down.
                DrawChartFrame(run, canvas, f->X, 0, false, false, *f, (r - 1) * rowStep);
                ++p.frames;
            }
        ChartFrameFontSize = 10;
        return p;
    }();
    return poster;
}

// Each iteration prints sheets 1 to 20 of the shared poster into one PDF file.
void BM_PrintTwentyPosterSheets(benchmark::State& state) {
    App();
    static BenchFolders folders("print");
    QtPrinterDevice& printer = InstallQtPrinter();
    // Chooses the last entry of PrinterNames, then refreshes the device before output goes to the
    // file.
    SelectPrinter(static_cast<int>(PrinterNames().size()) - 1);
    printer.Refresh();
    const BenchPoster& poster = Poster();
    const std::string pdf = (std::filesystem::temp_directory_path() / "kg-print-bench.pdf").string();
    printer.SetOutputFileName(pdf);
    PosterPrintRequest request;
    request.from = 1;
    request.to = 20;
    // Measured only to check that there are at least 20 sheets and to report their count.
    const PosterSheetGrid grid = MeasurePosterSheets(poster.list->Width(), poster.list->Height());
    // The per-sheet figures below assume twenty sheets printed.
    if (grid.Count() < 20) state.SkipWithError("the poster has fewer than 20 sheets");
    for (auto _ : state) PrintPosterSheets(*poster.list, poster.list->Width(), poster.list->Height(), u"Poster", request);
    const double bytes = static_cast<double>(std::filesystem::file_size(pdf));
    state.counters["sheets"] = static_cast<double>(grid.Count());
    state.counters["frames"] = static_cast<double>(poster.frames);
    state.counters["ops"] = static_cast<double>(poster.list->Ops().size());
    // The file's size divided by the 20 requested pages.
    state.counters["kBperPage"] = bytes / 20 / 1000;
    // Sheets over all iterations, as a rate and then inverted, give the time per sheet; 3
    // iterations count 60 sheets.
    state.counters["msPerSheet"] = benchmark::Counter(20.0 * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Removes the file and the printer so that later benchmarks do not print into it.
    std::filesystem::remove(pdf);
    printer.SetOutputFileName({});
    UninstallQtPrinter();
}
BENCHMARK(BM_PrintTwentyPosterSheets)->Unit(benchmark::kMillisecond);

} // namespace
