// Export of a large poster: PNG and JPEG at the proposed picture size, EMF and
// WMF. The poster is the descendant poster's grid of 5,000 descendants with
// partners (style 3) on the generated 100,000-person family, each frame drawn
// as the posters draw one: a box, four lines of text, a keyed frame picture
// and the lines down to its children, at 600 dpi.
//
// Counters: frames, ops; the poster's and the picture's size; peak_over_bitmap_MB, the
// process's peak resident memory during one export above what it held before,
// less the 24-bit bitmap (the first iteration of a fresh peak).

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "ChartBenchFamily.h"
#include "FamilyBuilder.h"
#include "charts/PictureSize.h"
#include "charts/PosterGrid.h"
#include "model/RecordTexts.h"
#include "platform/MetafileWriters.h"
#include "platform/ui/DisplayListPainter.h"
#include "platform/ui/PictureExport.h"

namespace {

constexpr double FrameWidth = 944; // 40 mm at 600 dpi
constexpr int FrameHeight = 560;
constexpr int RowPitch = 1000;

TPicture FramePicture() {
    TPicture p;
    p.Width = p.Height = 48;
    p.Pixels.assign(48 * 48, 0xFF8B4513u);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if ((x - 24) * (x - 24) + (y - 24) * (y - 24) > 22 * 22) p.Pixels[std::size_t(y * 48 + x)] = 0x00FF00FFu;
    return p;
}

struct Poster {
    DisplayList list;
    std::size_t frames = 0;
};

Poster MakePoster() {
    kgfamily::PinGeneratedLocale();
    kgfamily::GenerateFamily();
    TPerson* root = chartbench::AddDescendants(5000, 8);
    ChartOptions options;
    options.ApplyDescendantStyle(3);
    const PosterGrid grid = BuildPosterGrid(*root, 2, options, FrameWidth);
    const int rows = grid.Grid().RowCount();
    const int width = static_cast<int>(grid.PosterWidth) + 400;
    const int height = rows * RowPitch + 400;
    Poster poster{DisplayList(width, height, 600, 600)};
    TFont font;
    font.Name = "Arial";
    font.PixelsPerInch = 600;
    font.Size = 9;
    TPen pen;
    pen.Width = 4;
    const TBrush box{RGBColor(255, 255, 240), TBrushStyle::Solid};
    const TPicture picture = FramePicture();
    auto left = [](const TRahmenData* f) { return 200 + f->X; };
    auto top = [](const TRahmenData* f) { return 200 + (f->Row - 1) * RowPitch; };
    for (int r = 1; r <= rows; ++r) {
        for (const TRahmenData* f : grid.Grid().RowFrames(r)) {
            if (!f || f->X == 1) continue;
            ++poster.frames;
            const int x = left(f), y = top(f), w = static_cast<int>(FrameWidth);
            poster.list.AddShape(DrawKind::Rectangle, pen, box, x, y, x + w, y + FrameHeight);
            poster.list.AddPicture(x + w - 220, y + 20, x + w - 20, y + 220, picture);
            font.Style = fsBold;
            poster.list.AddText(x + 30, y + 30, font, BuildFullNameW(f->Person, false));
            font.Style = 0;
            poster.list.AddText(x + 30, y + 160, font, u"* 12.03.1901 Görlitz");
            poster.list.AddText(x + 30, y + 280, font, u"∞ 04.05.1925 Łódź");
            poster.list.AddText(x + 30, y + 400, font, u"† 30.11.1980 Köln");
            for (const TRahmenData* c : f->Children) {
                if (!c || c->X == 1 || c->Row == 0) continue;
                const int mid = y + FrameHeight + (RowPitch - FrameHeight) / 2;
                poster.list.AddShape(DrawKind::Line, pen, box, x + w / 2, y + FrameHeight, x + w / 2, mid);
                poster.list.AddShape(DrawKind::Line, pen, box, x + w / 2, mid, left(c) + w / 2, mid);
                poster.list.AddShape(DrawKind::Line, pen, box, left(c) + w / 2, mid, left(c) + w / 2, top(c));
            }
        }
    }
    return poster;
}

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

const Poster& ThePoster() {
    App();
    static const Poster poster = MakePoster();
    return poster;
}

long long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::string(key).size()));
    return 0;
}

// Sets the peak resident memory back to the current one.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string Target(const char* extension) { return "/tmp/kinsgrove-export-bench." + std::string(extension); }

void Counters(benchmark::State& state, const Poster& poster, long long before, long long bitmapBytes) {
    state.counters["frames"] = static_cast<double>(poster.frames);
    state.counters["ops"] = static_cast<double>(poster.list.Ops().size());
    state.counters["peak_over_bitmap_MB"] =
        static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0 - static_cast<double>(bitmapBytes) / (1024.0 * 1024.0);
}

void RunPicture(benchmark::State& state, PictureFileType type, const char* extension) {
    const Poster& poster = ThePoster();
    PictureSize size = ProposePictureSize(poster.list.Width(), poster.list.Height());
    // The poster is far wider than high: a JPEG at the proposal would pass its side limit and be refused,
    // so it is measured at the largest size of the proposal's shape that JPEG allows.
    const int side = type == PictureFileType::Jpeg ? MaxJpegSide : 0x7FFFFFFF;
    if (size.width > side) size = {side, std::max(1, static_cast<int>(std::lround(double(size.height) * side / size.width)))};
    ResetPeak();
    const long long before = StatusKb("VmRSS:");
    for (auto _ : state) {
        if (!WriteDisplayListPicture(Target(extension), poster.list, type, size.width, size.height))
            state.SkipWithError("not written");
    }
    Counters(state, poster, before, 3LL * size.width * size.height);
    state.counters["width"] = size.width;
    state.counters["height"] = size.height;
    state.counters["poster_w"] = poster.list.Width();
    state.counters["poster_h"] = poster.list.Height();
    std::remove(Target(extension).c_str());
}

void BM_PngAtProposedSize(benchmark::State& state) { RunPicture(state, PictureFileType::Png, "png"); }
BENCHMARK(BM_PngAtProposedSize)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JpegAtProposedSize(benchmark::State& state) { RunPicture(state, PictureFileType::Jpeg, "jpg"); }
BENCHMARK(BM_JpegAtProposedSize)->Unit(benchmark::kMillisecond)->Iterations(3);

void RunMetafile(benchmark::State& state, bool enhanced) {
    const Poster& poster = ThePoster();
    QtTextMetrics metrics;
    ResetPeak();
    const long long before = StatusKb("VmRSS:");
    const std::string target = Target(enhanced ? "emf" : "wmf");
    for (auto _ : state) {
        const bool ok = enhanced ? WriteEmfFile(target, poster.list, metrics, EmfReference{4961, 7016})
                                 : WriteWmfFile(target, poster.list, metrics);
        if (!ok) state.SkipWithError("not written");
    }
    Counters(state, poster, before, 0);
    std::FILE* f = std::fopen(target.c_str(), "rb");
    if (f) {
        std::fseek(f, 0, SEEK_END);
        state.counters["file_MB"] = static_cast<double>(std::ftell(f)) / (1024.0 * 1024.0);
        std::fclose(f);
    }
    std::remove(target.c_str());
}

void BM_Emf(benchmark::State& state) { RunMetafile(state, true); }
BENCHMARK(BM_Emf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Wmf(benchmark::State& state) { RunMetafile(state, false); }
BENCHMARK(BM_Wmf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
