// The page chart with real fonts on the PDF file printer: the page preview at
// zoom 100 and the printed PDF, rasterised by pdftoppm at the screen's
// resolution, show the same ink.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProcess>

#include "ChartFixtures.h"
#include "QtTestApp.h"
#include "SettingsSnapshot.h"
#include "RasterMatch.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "charts/PageChart.h"
#include "controls/ui/PagePrinterView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PaperNames.h"
#include "platform/ui/QtPrinter.h"

namespace {

// Reuses a running QApplication; only when one is created here are the font substitutions
// installed.
QApplication& ChartApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    QApplication& app = kgtest::QtTestApp();
    InstallFontSubstitutions();
    return app;
}

// Prints a three-generation chart to a PDF file and compares its ink with the preview's at zoom
// 100.
TEST(PageChartPrint, PreviewAndPdfAgree) {
    ChartApp();
    kgtest::TempDir dir;
    kgtest::ScopedSettings settings;
    QtPrinterDevice& printer = InstallQtPrinter();
    // Selects the last printer in the list and sends its output to chart.pdf in the temporary
    // directory.
    SelectPrinter(static_cast<int>(PrinterNames().size()) - 1);
    printer.Refresh();
    printer.SetOrientation(poPortrait);
    const std::string pdf = (dir / "chart.pdf").string();
    printer.SetOutputFileName(pdf);
    {
        TPerson* start = chartfix::Man("Hans", "Meier");
        TPerson* dad = chartfix::Man("Otto", "Meier");
        TPerson* mum = chartfix::Woman("Emma", "Krause");
        chartfix::Marry(dad, mum);
        chartfix::Children(dad, mum, {start});
        chartfix::Children(chartfix::Man("Karl", "Meier"), chartfix::Woman("Anna", "Schulz"), {dad});

        ChartState chart;
        chart.SelectedDataItems = {102, 101, 103, 109};
        const std::string frames = (kgtest::SourceDir() / "data" / "Rahmen").string();
        chart.MaleFramePictureFile = frames + "/einfach_m.bmp";
        chart.FemaleFramePictureFile = frames + "/einfach_w.bmp";
        chart.SetAllMargins(10);
        PageChartOptions options;
        options.AnzGen = 3;

        TPagePrinterView view;
        // Without margins and shadow the preview shows only the page's own ink.
        view.SetShowMargins(false);
        view.SetShadowOffset(0);
        AhnenSeiten(view, chart, options, start);
        ASSERT_EQ(view.GetPageCount(), 1);
        view.SetZoomPercent(100);
        // The window is 40 pixels larger than the page at zoom 100 so the whole page is painted
        // before grabbing.
        view.resize(view.PageRect().width() + 40, view.PageRect().height() + 40);
        view.SetPageNumber(1);
        const QImage grabbed = view.PaintBox()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(view.Print());

        // The PDF is rasterised at the paint box's logical dpi so one pixel of print matches one
        // of the preview.
        const int dpi = view.PaintBox()->logicalDpiX();
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), QString::fromStdString(pdf),
                                                  QString::fromStdString((dir / "chart").string())});
        // pdftoppm with -singlefile writes chart.png next to the PDF; the test waits up to 60
        // seconds for it.
        ASSERT_TRUE(raster.waitForFinished(60000));
        const QImage printed = QImage(QString::fromStdString((dir / "chart.png").string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(printed.isNull());

        // The paper in both: the preview's page target and the whole rasterised page.
        const QRect target = view.PageTarget().toRect();
        EXPECT_NEAR(target.width(), printed.width(), 2);
        // The compared area is the overlap of both images, less 2 pixels, so a size difference of
        // up to 2 pixels does not count.
        const QRect area(0, 0, std::min(target.width(), printed.width()) - 2, std::min(target.height(), printed.height()) - 2);
        // Matched both ways so that ink missing from either image lowers one of the scores.
        const double previewInPrint = kgtest::DarkPixelsMatched(grabbed, target.topLeft(), printed, QPoint(), area, 3);
        const double printInPreview = kgtest::DarkPixelsMatched(printed, QPoint(), grabbed, target.topLeft(), area, 3);
        EXPECT_GT(previewInPrint, 0.97);
        EXPECT_GT(printInPreview, 0.97);
    }
    // Clears the global family and font size and detaches the output file before uninstalling the
    // printer.
    ClearFamily();
    ChartFrameFontSize = 10;
    printer.SetOutputFileName({});
    UninstallQtPrinter();
}

} // namespace
