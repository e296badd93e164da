// The person sheet's attachment preview and the picture viewer on a
// 24-megapixel camera JPEG (6000 x 4000): decoded at the size of the box
// it is shown in, scaled, with its info.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <fstream>

#include "BenchFolders.h"
#include "PictureSamples.h"
#include "editing/ui/AttachmentsPage.h"
#include "editing/ui/PicViewForm.h"
#include "model/Media.h"
#include "model/Person.h"

namespace {

// Returns one application object, made at the first call. It uses the offscreen platform unless
// QT_QPA_PLATFORM is already set. argc and argv are static because QApplication keeps referring to
// them for as long as it lives.
QApplication& App() {
    static int argc = 1;
    static char name[] = "attachments_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// Members are built in declaration order, so BenchFolders sets the environment before anything
// else runs. The pictures folder lies outside its root, which is why the destructor removes it
// separately.
struct Fixture {
    BenchFolders folders{"attachments"};
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "kg-attachments-bench-pictures";
    TPerson person;
    Fixture() {
        std::filesystem::create_directories(folder);
        // A photo-like picture of 6000 x 4000 pixels, encoded as JPEG at quality 90.
        const kgtest::Bytes jpeg = kgtest::WriteJpeg(kgtest::PhotoLikePicture(6000, 4000), 90);
        std::ofstream(folder / "camera.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        // Stored as media entry 0, the entry that SelectAttachment(0) and ShowPicture(0) display.
        // The folder is passed with a trailing slash and the file name separately.
        SetMediaEntry(&person, 0, folder.string() + "/", "", "camera.jpg", "24 megapixels");
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Built at the first call and shared by both benchmarks. Each calls it before its timed loop, so
// the JPEG is written once and outside the timing.
Fixture& Pictures() {
    static Fixture fixture;
    return fixture;
}

void BM_SheetPreview24Megapixels(benchmark::State& state) {
    App();
    AttachmentsPage page(nullptr);
    page.resize(700, 400);
    page.show();
    page.Load(&Pictures().person);
    for (auto _ : state) {
        page.SelectAttachment(0);
        if (!page.PreviewShowsPicture()) state.SkipWithError("no picture");
    }
}

void BM_ViewerPicture24Megapixels(benchmark::State& state) {
    App();
    TPicViewForm viewer;
    viewer.resize(1280, 1000);
    viewer.show();
    AttachmentList rows;
    rows.Load(&Pictures().person);
    // The viewer reads its rows through this pointer. Because rows is declared after viewer, it is
    // destroyed first, so the pointer is cleared before the function ends.
    viewer.SheetRows = &rows;
    for (auto _ : state) {
        viewer.ShowPicture(0);
        if (viewer.ShownPictureSize().isEmpty()) state.SkipWithError("no picture");
    }
    viewer.SheetRows = nullptr;
}

} // namespace

BENCHMARK(BM_SheetPreview24Megapixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerPicture24Megapixels)->Unit(benchmark::kMillisecond);
