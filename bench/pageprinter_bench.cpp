// Page printer: laying out a long list with real fonts at 600 dpi, and
// painting a page into the preview at 100 % and 400 %.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

#include "controls/ui/PagePrinterView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PaperNames.h"
#include "platform/ui/QtPrinter.h"

namespace {

// The application is created once and kept in the static unique_ptr. The offscreen platform is set
// before it exists, and font substitutions are installed right after it is created.
QtPrinterDevice& PdfPrinter() {
    static std::unique_ptr<QApplication> app;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        InstallFontSubstitutions();
    }
    // Unlike the application, the printer is installed, selected and refreshed on every call. The
    // selection takes the last name in PrinterNames.
    QtPrinterDevice& printer = InstallQtPrinter();
    SelectPrinter(int(PrinterNames().size()) - 1);
    printer.Refresh();
    return printer;
}

// A list of persons as the reports write it: a name line, then a wrapped details paragraph.
void WriteList(TPagePrinter& pp, int pages) {
    pp.SetFriendlyFooter(u"&c- Page &p -");
    pp.BeginDoc();
    // The page count is checked only after a whole entry, so a name line and its details paragraph
    // are never cut apart by the stop.
    for (int i = 0; pp.GetPageCount() < pages; ++i) {
        const std::u16string n = AsciiToWide(std::to_string(i));
        pp.WideWrite(u"Surname" + n + u", Given Names Of Person " + n);
        pp.NewLine();
        // The details are indented and the indent is reset afterwards, so the next name line
        // starts at the margin again.
        pp.SetIndent(200);
        pp.WideWrite(u"* 12 March 1834 in Somewhere near the river, + 3 June 1901 in Another Place, "
                     u"occupation farmer and miller, married 1859 in the parish church of the town");
        pp.NewLine();
        pp.SetIndent(0);
    }
    pp.EndDoc();
}

void BM_LayoutListAt600Dpi(benchmark::State& state) {
    PdfPrinter();
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new printer in each iteration makes every layout start from an empty document with the
        // same margins.
        TPagePrinter pp;
        pp.SetMarginTop(0.5);
        pp.SetMarginBottom(0.5);
        pp.SetMarginLeft(0.5);
        pp.SetMarginRight(0.5);
        WriteList(pp, pages);
        benchmark::DoNotOptimize(pp.GetPageCount());
    }
    // kIsRate divides pages by time and kInvert turns that into time per page. For example, 200
    // pages in 0.4 s give 0.002 s per page.
    state.counters["ms_per_page"] = benchmark::Counter(
        double(pages) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LayoutListAt600Dpi)->Arg(200)->Unit(benchmark::kMillisecond);

// One page painted as the preview does: the whole sheet at 100 %, a
// 1280 x 1024 window of it at 400 %.
void BM_PaintPreviewPage(benchmark::State& state) {
    PdfPrinter();
    const int zoom = static_cast<int>(state.range(0));
    TPagePrinterView view;
    // Three pages are written so that page 2, the one shown, lies between full pages.
    WriteList(view, 3);
    view.SetPageNumber(2);
    view.SetZoomPercent(zoom);
    const QSize box = view.PaintBox()->size();
    // At 100 % the exposed rectangle is the whole paint box. Above that, it is a fixed window
    // starting at the page's top-left corner.
    const QRect exposed = zoom <= 100 ? QRect(QPoint(0, 0), box) : QRect(view.PageRect().topLeft(), QSize(1280, 1024));
    // The image is allocated once and painted over in every iteration.
    QImage image(exposed.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        // The translation maps the exposed rectangle's corner onto the image origin.
        painter.translate(-exposed.topLeft());
        view.PaintPreview(painter, exposed);
        painter.end();
        // ClobberMemory keeps the painted pixels from being treated as unused.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintPreviewPage)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
