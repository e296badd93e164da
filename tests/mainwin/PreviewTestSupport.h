#pragma once
// The main window with both previews and the forms their commands show, the
// shipped frame styles and English texts; a line of fathers to chart, a
// poster put straight into the chart preview, and the chart dialogs answered.

#include "FrameUiTestSupport.h"
#include "WiringTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "FamilyBuilder.h"
#include "charts/ChartState.h"
#include "charts/ui/FormatForm.h"
#include "charts/ui/PrintDialogForm.h"
#include "charts/ui/TafelDruckForm.h"
#include "charts/PreviewZoom.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "mainwin/ui/PersonenAuswahlForm2.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/DisplayList.h"
#include "platform/Printer.h"
#include "reports/ui/ListDruckForm.h"

namespace kgtest {

// A printer of A4 at 600 dpi with an unprintable border of 100 pixels.
class A4BorderPrinter : public FixedPrinterDevice {
public:
    A4BorderPrinter() {
        printerCount = 1;
        dpiX = dpiY = 600;
        physicalWidth = 4960;
        physicalHeight = 7016;
        offsetX = offsetY = 100;
    }
};

class PreviewUiTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        WriteHelpPages();
        ShowSplashFlag = 0;
        const std::filesystem::path data = SourceDir() / "data";
        std::filesystem::copy(data / "Rahmen", tmp_ / "prog" / "Rahmen", std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(data / "Rahmen.ini", tmp_ / "prog" / "Rahmen.ini");
        WriteSetting("Tafel", "Rahmen", "Einfach");
        WriteSetting("Tafel", "TafelDaten", "10100000");
        CreateMainWindow();
        MainForm->resize(1000, 700);
        MainForm->show();
        MainForm->TippTimer->stop(); // no tip of the day between the scripted dialogs
        CreateAppForm(PersSuche3Form);
        CreateAppForm(PersonenAuswahlForm2);
        CreateAppForm(ListDruckForm);
        CreateAppForm(TafelDruckForm);
        CreateAppForm(PrintDialogForm);
        CreateAppForm(FormatForm);
        CopyShippedLang("English");
        ApplyLanguage("English");
    }
    void TearDown() override {
        ClearFamily();
        ChartFrameFontSize = fontSize_;
        ChartZoomPercent = 100;
        ShowSplashFlag = 1;
        FrameUiTest::TearDown();
    }
    QAction* Item(const char* name) const { return MainForm->Item(QString::fromLatin1(name)); }
    // A line of fathers: the first person and n generations of ancestors above it ("Vater1" ...).
    TPerson* Ancestors(int n) {
        TPerson* child = kgfamily::AddPerson("Meier", "Kind");
        TPerson* first = child;
        for (int i = 0; i < n; ++i) {
            const std::string given = "Vater" + std::to_string(i + 1);
            TPerson* father = kgfamily::AddPerson("Meier", given.c_str());
            father->Sex = 1;
            SetFather(child, father);
            kgfamily::AddChildEntry(father, "Kind", child);
            child = father;
        }
        return first;
    }
    // Answers the chart dialog on tab (or as it stands when tab < 0) and the start-person dialog.
    void AnswerChartDialogs(int tab, TPerson* start, bool startPersonOk = true) {
        ui_.Answer([this, tab](QDialog& d) {
            auto& f = static_cast<TTafelDruckForm&>(d);
            shownTab_ = f.PageControl1->currentIndex();
            caption_ = f.windowTitle();
            if (tab >= 0) f.PageControl1->setCurrentIndex(tab);
            f.OK->click();
        });
        ui_.Answer([this, start, startPersonOk](QDialog& d) {
            auto& f = static_cast<TPersSuche3Form&>(d);
            startCaption_ = f.windowTitle();
            groupBox_ = f.PersonGroupBox->title();
            f.ChosenPerson = start;
            f.done(startPersonOk ? 1 : 2);
        });
    }
    // The chart preview holding a poster of that size at 600 dpi (a frame in
    // each corner and one in the middle), titled "Ahnentafel Meier".
    void ShowPoster(int width, int height) {
        auto poster = std::make_shared<DisplayList>(width, height, 600, 600);
        TPen border;
        border.Width = 12; // two pixels on a 96-dpi screen at 100 %
        for (const TPoint at : {TPoint{0, 0}, TPoint{width - 600, 0}, TPoint{width / 2, height / 2},
                                TPoint{0, height - 300}, TPoint{width - 600, height - 300}})
            poster->AddShape(DrawKind::Rectangle, border, TBrush{}, at.x, at.y, at.x + 600, at.y + 300);
        TafelDruckForm->Chart.ChartMetafile = poster;
        TafelDruckForm->Chart.PosterWidth = width;
        TafelDruckForm->Chart.PosterHeight = height;
        TafelDruckForm->Chart.ChartTitle = u"Ahnentafel Meier";
        MainForm->EnableMainMenus(false);
        MainForm->PaintPreviewPanel->PosterRebuildTail();
        QApplication::processEvents();
    }
    bool PageShown() const { return MainForm->PrintPreviewPanel->isVisibleTo(MainForm); }
    bool PosterShown() const { return MainForm->PaintPreviewPanel->isVisibleTo(MainForm); }

    const int fontSize_ = ChartFrameFontSize;
    MainWindowWiring wiring_;
    int shownTab_ = -1;
    QString caption_, startCaption_, groupBox_;
};

} // namespace kgtest
