/*
 * Drives the format dialog through its widgets while a fixed 600-dpi printer is installed, the
 * print form's ancestor tab is active and the poster measures 10000 x 3000. Each test queues an
 * answer that inspects and clicks the modal dialog, then checks the result code and what reached
 * the print form and the printer. Cancel returns 2 and leaves frame width and orientation as they
 * were; OK returns 1 and writes back the orientation and only the active kind's frame width.
 */
#include "FrameUiTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "charts/ui/FormatForm.h"
#include "charts/ui/TafelDruckForm.h"
#include "platform/Printer.h"

namespace {

// The ancestor poster of 10000 x 3000 pixels on a 600-dpi printer whose page is 4800 x 6600 pixels.
class FormatFormTest : public kgtest::FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        printer_.printerCount = 1;
        printer_.dpiX = printer_.dpiY = 600;
        printer_.physicalWidth = 4800;
        printer_.physicalHeight = 6600;
        CreateAppForm(TafelDruckForm);
        CreateAppForm(FormatForm);
        // The ancestor tab makes RahmenBreiteAT (40) the width the dialog starts from and writes
        // back; RahmenBreiteST (45) belongs to another kind.
        TafelDruckForm->PageControl1->setCurrentWidget(TafelDruckForm->TabSheet2);
        TafelDruckForm->RahmenBreiteAT->setValue(40);
        TafelDruckForm->RahmenBreiteST->setValue(45);
        // Three sheets across: 10000 - 236 over 4800 - 236 per sheet needs a third; one sheet
        // down, as 3000 fits in 6600.
        TafelDruckForm->Chart.PosterWidth = 10000;
        TafelDruckForm->Chart.PosterHeight = 3000;
    }
    FixedPrinterDevice printer_;
    // Declared after printer_, so it is destroyed first and printer_ stays valid while installed.
    ScopedPrinter installed_{printer_};
};

TEST_F(FormatFormTest, ShowsThePostersSheetsAndCancelChangesNothing) {
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TFormatForm&>(d);
        EXPECT_EQ(f.Rahmenbreite->value(), 40);
        EXPECT_EQ(f.Seitenbreite->value(), 3);
        EXPECT_EQ(f.Seitenhoehe->value(), 1);
        EXPECT_TRUE(f.Hochformat->isChecked());
        EXPECT_FALSE(f.Orientierung->pixmap().isNull());
        EXPECT_FALSE(f.PaperSize->text().isEmpty());
        f.Seitenbreite->setValue(2); // the user's own change recomputes
        // Two sheets cover 2 x 4800 - 236 = 9364 pixels, so trunc(40 x 9364 / 10000) = 37.
        EXPECT_EQ(f.Rahmenbreite->value(), 37);
        EXPECT_EQ(f.Seitenhoehe->value(), 1);
        f.Querformat->click();
        f.Abbruch->click();
    });
    EXPECT_EQ(FormatForm->ShowModal(), 2);
    EXPECT_EQ(TafelDruckForm->RahmenBreiteAT->value(), 40);
    EXPECT_EQ(printer_.orientation, poPortrait);
}

TEST_F(FormatFormTest, OkSetsTheOrientationAndTheKindsFrameWidth) {
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TFormatForm&>(d);
        f.Optimierung->click();
        EXPECT_TRUE(f.Querformat->isChecked());
        EXPECT_EQ(f.Seitenbreite->value(), 2);
        // Two landscape sheets cover 2 x 6600 - 236 = 12964 pixels: trunc(40 x 12964 / 10000) =
        // 51.
        EXPECT_EQ(f.Rahmenbreite->value(), 51);
        f.OK->click();
    });
    EXPECT_EQ(FormatForm->ShowModal(), 1);
    EXPECT_EQ(printer_.orientation, poLandscape);
    EXPECT_EQ(TafelDruckForm->RahmenBreiteAT->value(), 51);
    EXPECT_EQ(TafelDruckForm->RahmenBreiteST->value(), 45); // another kind's width stays
    printer_.orientation = poPortrait;
}

TEST_F(FormatFormTest, BothLanguagesNameItsComponents) {
    ExpectSectionNamesComponents(*FormatForm, "English", "FormatForm");
    ExpectSectionNamesComponents(*FormatForm, "Deutsch", "FormatForm");
}

} // namespace
