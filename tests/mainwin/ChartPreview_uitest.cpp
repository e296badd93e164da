/*
 * Drives the main window's chart commands end to end. Dialog answers are queued on ui_ before each
 * menu item or toolbar action is triggered. A chart then lands either in the page preview
 * (PrintPreviewPanel) or in the poster preview (PaintPreviewPanel). The tests check which dialogs
 * and messages appeared, and the state of the toolbars, the status panels, zoom and the save menu.
 * Each test installs a CountingPrinter for its whole run, so printing is checked by counting pages
 * rather than through a device. After the closing command the window must be back to its normal
 * state: main toolbar visible and the file menu enabled.
 */
#include "PreviewTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>

#include <filesystem>
#include <map>

#include "FamilyBuilder.h"
#include "TestEnvironment.h"
#include "app/StandardWarnings.h"
#include "charts/ChartState.h"
#include "charts/FrameTable.h"
#include "charts/ui/BildgroesseForm.h"
#include "charts/ui/FormatForm.h"
#include "charts/ui/PrintDialogForm.h"
#include "charts/ui/TafelDruckForm.h"
#include "controls/ui/PagePrinterView.h"
#include "charts/PreviewZoom.h"
#include "charts/ui/ChartPreviewPanel.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/PersSuche3Form.h"
#include "files/FileCommands.h"
#include "model/Person.h"
#include "model/ChangeState.h"
#include "model/Relatives.h"
#include "platform/PictureReaders.h"
#include "platform/Printer.h"
#include "platform/QtStrings.h"

namespace {

// Sends Return straight to the combo's line edit with sendEvent, so the typed zoom is handled
// before the call returns and the next check sees the result. The box must be editable, since
// QComboBox::lineEdit() is null otherwise.
void PressEnter(QComboBox* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box->lineEdit(), &press);
}

// A printer of A4 at 600 dpi that counts the pages it is sent.
class CountingPrinter : public kgtest::A4BorderPrinter {
public:
    // Only counts pages: a test compares pagesDrawn with the number of pages the print dialog
    // chose. printerCount, set by the tests, comes from the base class.
    void DrawPage(const DisplayList&) override { ++pagesDrawn; }
    int pagesDrawn = 0;
};

// Each test gets a fresh printer and a picture-size dialog. Charts are made by triggering the main
// window's items after AnswerChartDialogs has queued the answers for the chart and start-person
// dialogs.
class ChartPreviewTest : public kgtest::PreviewUiTest {
protected:
    void SetUp() override {
        PreviewUiTest::SetUp();
        // The picture-size dialog must exist because the PNG export below shows it and answers it
        // as a TBildgroesseForm.
        CreateAppForm(BildgroesseForm);
    }
    // The save menu as it drops from the button's body: its shown items, and its
    // picture (with the window) when a name is given.
    QStringList DropSaveMenu(const char* button, const std::string& shot = {}) {
        QStringList shown;
        // Queued before the trigger because the menu is only open while the trigger call runs. The
        // zero-delay timer fires from inside the menu's own event loop, where activePopupWidget()
        // is the dropped menu.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup open the list stays empty, so the caller's comparison fails rather
            // than the lambda dereferencing null.
            if (!menu) return;
            // Hidden items are left out, so the result is exactly what the user sees for this
            // preview.
            for (QAction* a : menu->actions())
                if (a->isVisible()) shown << a->text();
            if (!shot.empty()) {
                // Pictures go to KG_GRAB_DIR when that is set, otherwise into the test's temporary
                // folder.
                const std::filesystem::path folder = std::getenv("KG_GRAB_DIR") ? std::getenv("KG_GRAB_DIR") : tmp_.str();
                MainForm->grab().save(QString::fromStdString((folder / (shot + "-window.png")).string()));
                menu->grab().save(QString::fromStdString((folder / (shot + "-menu.png")).string()));
            }
            // Closing ends the menu's loop, which lets the trigger at the end return.
            menu->close();
        });
        Item(button)->trigger();
        // Filled by the queued lambda before the trigger returned, through the reference capture.
        return shown;
    }
    // The family's items are enabled.
    void FamilyReady() { MainForm->UpdateMenuState(); }

    // Declared before printerInstalled_ so it is built first and destroyed last, outliving the
    // installation that refers to it.
    CountingPrinter printer_;
    ScopedPrinter printerInstalled_{printer_};
};

TEST_F(ChartPreviewTest, TheButtonKeepsTheLastTabAnItemChoosesItsOwnAndCancelChangesNothing) {
    TPerson* start = Ancestors(1);
    FamilyReady();
    // Leaves the chart dialog on tab 2 beforehand. The toolbar button must reopen that tab, while
    // the menu item later forces tab 0.
    TafelDruckForm->PageControl1->setCurrentIndex(2);
    // Records the tab the dialog opened on, then cancels, so no chart and no preview may follow.
    ui_.Answer([this](QDialog& d) {
        shownTab_ = static_cast<TTafelDruckForm&>(d).PageControl1->currentIndex();
        static_cast<TTafelDruckForm&>(d).Abbruch->click();
    });
    Item("TBTafelDrucken")->trigger();
    EXPECT_EQ(shownTab_, 2);
    EXPECT_EQ(ui_.Shown(), QStringList{"TafelDruckForm"});
    EXPECT_FALSE(PageShown());
    EXPECT_TRUE(MainForm->MainToolBar->isVisibleTo(MainForm));
    // Cancel in the start-person dialog: nothing either.
    ui_.Clear();
    // A start-person dialog answered with cancel. shownTab_, caption_, startCaption_ and groupBox_
    // are then filled from the dialogs as they appear.
    AnswerChartDialogs(-1, start, false);
    Item("Ahnentafel1")->trigger();
    EXPECT_EQ(shownTab_, 0);
    EXPECT_EQ(caption_, "Create a chart");
    EXPECT_EQ(startCaption_, "Create a page-based ancestor chart");
    EXPECT_EQ(groupBox_, "Youngest person");
    // Both dialogs appeared in order, yet nothing was drawn and the file menu stayed usable.
    EXPECT_EQ(ui_.Shown(), (QStringList{"TafelDruckForm", "PersSuche3Form"}));
    EXPECT_FALSE(PageShown());
    EXPECT_TRUE(Item("Datei")->isEnabled());
}

TEST_F(ChartPreviewTest, NoPrinterNoPersonAndAnEmptyPosterAreReported) {
    // One failure case per row: printer count, whether a family exists, chart tab, whether a start
    // person is chosen, then the dialogs and messages expected.
    struct Row {
        const char* what;
        int printers;
        bool family;
        int tab;
        bool chosen;
        QStringList shown;
        std::vector<std::string> told;
    };
    const Row rows[] = {
        {"no printer: no dialog", 0, true, 1, true, {}, {"No printer was found. Charts are laid out for a printer; please install one."}},
        {"no person chosen", 1, true, 0, false, {"TafelDruckForm", "PersSuche3Form"}, {"This person does not exist."}},
        {"a poster without a family is empty", 1, false, 1, true, {"TafelDruckForm"}, {"The chart could not be created."}},
        {"a page chart without a family ends silently", 1, false, 0, true, {"TafelDruckForm"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from an empty family, so rows do not depend on each other.
        ClearFamily();
        TPerson* start = row.family ? Ancestors(1) : nullptr;
        printer_.printerCount = row.printers;
        ui_.Clear();
        // An unchosen row passes null as the start person, which is what makes the second row
        // report a missing person.
        AnswerChartDialogs(row.tab, row.chosen ? start : nullptr);
        // Called directly rather than through a menu item, so each row reaches the chart command
        // with only its own printer and family settings.
        Erstellen2Click(0, *MainForm->PrintPreviewPanel, *MainForm->PaintPreviewPanel);
        // For example, the first row has zero printers: no dialog is shown and the only message is
        // the no-printer text.
        EXPECT_EQ(ui_.Shown(), row.shown);
        EXPECT_EQ(ui_.AskedTexts(), row.told);
        EXPECT_FALSE(PageShown());
        EXPECT_FALSE(PosterShown());
        EXPECT_TRUE(Item("Datei")->isEnabled());
        EXPECT_TRUE(MainForm->MainToolBar->isVisibleTo(MainForm));
        // Rows that stop early leave some queued answers unused; dropping them keeps them from
        // answering the next row's dialogs.
        ui_.Clear(); // answers left over
    }
    printer_.printerCount = 1;
}

TEST_F(ChartPreviewTest, EachPosterItemDrawsItsPosterIntoTheChartPreviewWithItsStatusTexts) {
    TPerson* start = Ancestors(3);
    FamilyReady();
    // The three poster items must each produce a non-empty picture and fill status panel 1 with a
    // page count and panel 3 with a size in mm.
    for (const char* item : {"AhnentafelPoster1", "StammtafelPoster1", "SanduhrPoster1"}) {
        SCOPED_TRACE(item);
        ui_.Clear();
        AnswerChartDialogs(-1, start);
        Item(item)->trigger();
        EXPECT_TRUE(ui_.AskedTexts().empty());
        EXPECT_TRUE(PosterShown());
        const DisplayList* picture = MainForm->PaintPreviewPanel->ChartPicture();
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(picture->Width(), 0);
        EXPECT_GT(picture->Height(), 0);
        EXPECT_TRUE(MainForm->StatusPanels[1]->text().startsWith("Pages: ")) << MainForm->StatusPanels[1]->text().toStdString();
        EXPECT_TRUE(MainForm->StatusPanels[3]->text().endsWith(" mm")) << MainForm->StatusPanels[3]->text().toStdString();
        // Closed before the next item so each poster is checked from an empty preview.
        MainForm->PPCloseClick();
        EXPECT_FALSE(PosterShown());
    }
}

TEST_F(ChartPreviewTest, ThePageChartShowsItsPagesAndPrintsTheShownPage) {
    // Nothing to print before anything was shown.
    MainForm->PrintPreviewPanel->PPPrintClick();
    EXPECT_EQ(ui_.AskedTexts(), std::vector<std::string>{"There is nothing to print."});
    ui_.Clear();
    TPerson* start = Ancestors(6); // two pages of four generations
    FamilyReady();
    // Remembered so the end of the test can check that closing restores the navigator as it was.
    const bool navigatorShown = MainForm->NavigatorPanel->isVisibleTo(MainForm);
    AnswerChartDialogs(0, start);
    Item("Ahnentafel1")->trigger();
    ASSERT_TRUE(PageShown());
    EXPECT_FALSE(MainForm->NavigatorPanel->isVisibleTo(MainForm));
    EXPECT_FALSE(Item("Datei")->isEnabled());
    EXPECT_TRUE(MainForm->PrintPreviewPanel->PageToolBar->isVisibleTo(MainForm));
    EXPECT_FALSE(MainForm->MainToolBar->isVisibleTo(MainForm));
    // Tag 1 on the preview and on the options item marks that a page chart is shown; closing
    // resets the preview's Tag to 0.
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->property("Tag").toInt(), 1);
    EXPECT_EQ(Item("TBPrintOptionen")->property("Tag").toInt(), 1);
    const int pages = MainForm->PrintPreviewPanel->PrintPreview->GetPageCount();
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(Item("TBPPView2")->isChecked());
    EXPECT_EQ(MainForm->PrintPreviewPanel->ZoomList->currentText(), ToQString(ZoomText(MainForm->PrintPreviewPanel->PrintPreview->GetZoomPercent())));
    // Starts on page 1, so the two back buttons are disabled and forward is enabled.
    EXPECT_EQ(MainForm->StatusPanels[1]->text(), QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_FALSE(Item("TBPPTLeft")->isEnabled());
    EXPECT_FALSE(Item("TBPPLeft")->isEnabled());
    EXPECT_TRUE(Item("TBPPRight")->isEnabled());
    // Jumps to the last page; one step back then gives pages - 1, which the status text follows.
    Item("TBPPTRight")->trigger();
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetPageNumber(), pages);
    EXPECT_FALSE(Item("TBPPRight")->isEnabled());
    EXPECT_TRUE(Item("TBPPLeft")->isEnabled());
    Item("TBPPLeft")->trigger();
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetPageNumber(), pages - 1);
    EXPECT_EQ(MainForm->StatusPanels[1]->text(), QStringLiteral("Page %1 of %2").arg(pages - 1).arg(pages));
    // "Aktuelle Seite" prints the shown page only.
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TPrintDialogForm&>(d);
        EXPECT_TRUE(f.PrintActPage->isEnabled());
        f.PrintActPage->setChecked(true);
        f.OK->click();
    });
    Item("TBPPPrint")->trigger();
    EXPECT_EQ(printer_.pagesDrawn, 1);
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetPrintFromPage(), pages - 1);
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetPrintToPage(), pages - 1);
    // Typed zooms in the page box: held to 1-800 %, text ignored, the view buttons released.
    MainForm->PrintPreviewPanel->ZoomList->setEditText("0");
    PressEnter(MainForm->PrintPreviewPanel->ZoomList);
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetZoomPercent(), 1);
    EXPECT_EQ(MainForm->PrintPreviewPanel->ZoomList->currentText(), "1%");
    EXPECT_FALSE(Item("TBPPView2")->isChecked());
    // Text that is not a number leaves the zoom at 1 % but keeps the typed text in the box.
    MainForm->PrintPreviewPanel->ZoomList->setEditText("abc");
    PressEnter(MainForm->PrintPreviewPanel->ZoomList);
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetZoomPercent(), 1);
    EXPECT_EQ(MainForm->PrintPreviewPanel->ZoomList->currentText(), "abc");
    // The 100 % view button checks itself again.
    Item("TBPPView1")->trigger();
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetZoomPercent(), 100);
    EXPECT_TRUE(Item("TBPPView1")->isChecked());
    // Closing empties both previews and gives the window back.
    Item("TBPPClose")->trigger();
    EXPECT_FALSE(PageShown());
    // After closing, the page preview holds at most one page with at most one drawing operation.
    ASSERT_LE(MainForm->PrintPreviewPanel->PrintPreview->GetPageCount(), 1);
    if (MainForm->PrintPreviewPanel->PrintPreview->GetPageCount() == 1) {
        EXPECT_LE(MainForm->PrintPreviewPanel->PrintPreview->GetPages(1)->Ops().size(), 1u); // a footer at most
    }
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->property("Tag").toInt(), 0);
    EXPECT_TRUE(MainForm->StatusPanels[1]->text().isEmpty());
    EXPECT_TRUE(Item("Datei")->isEnabled());
    EXPECT_TRUE(MainForm->MainToolBar->isVisibleTo(MainForm));
    EXPECT_FALSE(MainForm->PrintPreviewPanel->PageToolBar->isVisibleTo(MainForm));
    EXPECT_TRUE(MainForm->NavigatorPanel->isVisibleTo(MainForm) == navigatorShown);
}

TEST_F(ChartPreviewTest, AOnePageChartDisablesThePageButtons) {
    // Two generations fit on one page, so every page button is disabled, and triggering one anyway
    // stays on page 1.
    TPerson* start = Ancestors(2);
    FamilyReady();
    AnswerChartDialogs(0, start);
    Item("Ahnentafel1")->trigger();
    ASSERT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetPageCount(), 1);
    for (const char* name : {"TBPPTLeft", "TBPPLeft", "TBPPRight", "TBPPTRight"}) EXPECT_FALSE(Item(name)->isEnabled()) << name;
    Item("TBPPTLeft")->trigger();
    EXPECT_EQ(MainForm->PrintPreviewPanel->PrintPreview->GetPageNumber(), 1);
}

TEST_F(ChartPreviewTest, ZoomFitsAndPanningOfTheChartPreview) {
    // 20 x 10 inches at 600 dpi.
    ShowPoster(12000, 6000);
    ASSERT_TRUE(PosterShown());
    EXPECT_TRUE(MainForm->PaintPreviewPanel->PosterToolBar->isVisibleTo(MainForm));
    // A new poster opens fitted whole (TBPPView5), so the drawn size lies within the scroll area's
    // viewport.
    EXPECT_TRUE(Item("TBPPView5")->isChecked());
    const int whole = ChartZoomPercent;
    EXPECT_GE(whole, 5);
    const QSize client = MainForm->PaintPreviewPanel->ScrollBox1->viewport()->size();
    EXPECT_LE(MainForm->PaintPreviewPanel->ChartViewSize().width(), client.width());
    EXPECT_LE(MainForm->PaintPreviewPanel->ChartViewSize().height(), client.height());
    // 100 % is the real size at the screen's resolution.
    Item("TBPPView4")->trigger();
    const int dpi = MainForm->PaintPreviewPanel->PaintBox1->logicalDpiX();
    // At 100 % a 20-inch poster is 20 screen inches wide. For example, at 96 dpi that is 1920
    // pixels.
    EXPECT_EQ(MainForm->PaintPreviewPanel->ChartViewSize().width(), 20 * dpi);
    EXPECT_EQ(MainForm->PaintPreviewPanel->ZoomList2->currentText(), "100%");
    EXPECT_TRUE(Item("TBPPView4")->isChecked());
    EXPECT_FALSE(Item("TBPPView5")->isChecked());
    // A list entry releases the view buttons.
    MainForm->PaintPreviewPanel->ZoomList2->setCurrentIndex(1); // 150%
    MainForm->PaintPreviewPanel->ZoomList2Click();
    EXPECT_EQ(ChartZoomPercent, 150);
    EXPECT_FALSE(Item("TBPPView4")->isChecked());
    // Typed: "150" and "150%" both give 150 shown as "150%"; "abc" changes nothing.
    for (const char* typed : {"75", "150%"}) {
        MainForm->PaintPreviewPanel->ZoomList2->setEditText(QString::fromLatin1(typed));
        PressEnter(MainForm->PaintPreviewPanel->ZoomList2);
    }
    EXPECT_EQ(ChartZoomPercent, 150);
    EXPECT_EQ(MainForm->PaintPreviewPanel->ZoomList2->currentText(), "150%");
    MainForm->PaintPreviewPanel->ZoomList2->setEditText("abc");
    PressEnter(MainForm->PaintPreviewPanel->ZoomList2);
    EXPECT_EQ(ChartZoomPercent, 150);
    EXPECT_EQ(MainForm->PaintPreviewPanel->ZoomList2->currentText(), "abc");
    // A negative entry is clamped to the lowest zoom, 1 %.
    MainForm->PaintPreviewPanel->ZoomList2->setEditText("-5");
    PressEnter(MainForm->PaintPreviewPanel->ZoomList2);
    EXPECT_EQ(ChartZoomPercent, 1);
    // Panning at 100 %: dragging right at position 0 does not scroll, dragging left does.
    Item("TBPPView4")->trigger();
    QScrollBar* h = MainForm->PaintPreviewPanel->ScrollBox1->horizontalScrollBar();
    // Panning starts at the left end of the scroll range.
    h->setValue(0);
    MainForm->PaintPreviewPanel->PaintBox1MouseDown({200, 100});
    // Dragging 60 pixels right from x 200 would scroll below 0, so the bar stays at 0 while the
    // closed-hand cursor is active.
    MainForm->PaintPreviewPanel->PaintBox1MouseMove({260, 100});
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    // Moving to x 150, 50 pixels left of the press point, scrolls by those 50 pixels.
    MainForm->PaintPreviewPanel->PaintBox1MouseMove({150, 100});
    EXPECT_EQ(h->value(), 50);
    // Releasing removes the override cursor and leaves the open hand on the paint box.
    MainForm->PaintPreviewPanel->PaintBox1MouseUp();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(MainForm->PaintPreviewPanel->PaintBox1->cursor().shape(), Qt::OpenHandCursor);
    // The window width; then closing empties the chart.
    Item("TBPPView6")->trigger();
    EXPECT_TRUE(Item("TBPPView6")->isChecked());
    EXPECT_LE(MainForm->PaintPreviewPanel->ChartViewSize().width(), client.width());
    // Closing the poster also empties the chart's metafile and re-enables the file menu.
    Item("PaintBoxClose")->trigger();
    EXPECT_FALSE(PosterShown());
    EXPECT_TRUE(TafelDruckForm->Chart.ChartMetafile->Empty());
    EXPECT_TRUE(MainForm->NavigatorPanel->isVisibleTo(MainForm) || !FamilyList);
    EXPECT_TRUE(Item("Datei")->isEnabled());
}

TEST_F(ChartPreviewTest, PaintingDrawsTheExposedPartOfThePoster) {
    // At 100 % the grab covers 2 x 1 inches of the screen, starting at the poster's top-left
    // corner.
    ShowPoster(12000, 6000);
    Item("TBPPView4")->trigger();
    // Lets the paint box paint before it is grabbed.
    QApplication::processEvents();
    const int dpi = MainForm->PaintPreviewPanel->PaintBox1->logicalDpiX();
    const QImage shot = MainForm->PaintPreviewPanel->PaintBox1->grab(QRect(0, 0, 2 * dpi, dpi)).toImage();
    // The frame in the top-left corner at the real size (600 x 300 pixels at 600 dpi: 1 x 0.5 inch):
    // its left and right borders, and white inside.
    const auto darkNear = [&shot](int x, int y) {
        // Looks one pixel either side for a dark pixel (HSV value under 128), so a line that lands
        // a pixel off still counts. Negative x is skipped.
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && QColor(shot.pixel(x + dx, y)).value() < 128) return true;
        return false;
    };
    // At dpi/4, half-way down the half-inch frame, the frame's left edge is at 0 and its right
    // edge at dpi - 1. The middle and the area beside the frame are white.
    EXPECT_TRUE(darkNear(0, dpi / 4));
    EXPECT_TRUE(darkNear(dpi - 1, dpi / 4));
    EXPECT_FALSE(darkNear(dpi / 2, dpi / 4));
    EXPECT_FALSE(darkNear(dpi + dpi / 2, dpi / 4)); // beside the frame
}

TEST_F(ChartPreviewTest, TheSaveMenuOffersWhatFitsThePreviewAndExportsThePoster) {
    TPerson* start = Ancestors(3);
    FamilyReady();
    // The page chart offers nothing: its save button is disabled.
    AnswerChartDialogs(0, start);
    Item("Ahnentafel1")->trigger();
    ASSERT_TRUE(PageShown());
    // The page preview's save button is shown but disabled, and building its popup leaves every
    // item hidden.
    EXPECT_TRUE(Item("TBPPExport")->isVisible());
    EXPECT_FALSE(Item("TBPPExport")->isEnabled());
    MainForm->PrintPreviewPanel->TBExportPopup();
    for (QAction* a : MainForm->PrintPreviewPanel->SavePopupMenu->actions()) EXPECT_FALSE(a->isVisible());
    MainForm->PPCloseClick();
    // A poster: the body of the button drops the seven chart formats, as the arrow does.
    ui_.Clear();
    AnswerChartDialogs(-1, start);
    Item("StammtafelPoster1")->trigger();
    ASSERT_TRUE(PosterShown());
    const QStringList formats{"Enhanced metafile", "Windows metafile", "Bitmap", "GIF image", "JPEG picture",
                              "Portable Network Graphic", "TIFF picture"};
    // Opening by the button's body must give the same seven formats as the arrow, because the
    // button's menu is SavePopupMenu in MenuButtonPopup mode.
    EXPECT_EQ(DropSaveMenu("TBPPExport2"), formats);
    auto* button = qobject_cast<QToolButton*>(MainForm->PaintPreviewPanel->PosterToolBar->widgetForAction(Item("TBPPExport2")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), MainForm->PaintPreviewPanel->SavePopupMenu);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    // "Portable Network Graphic": the size, then the file in the output folder named after the title.
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TBildgroesseForm&>(d);
        f.MyBreite->setText("300");
        f.OK->click();
    });
    ui_.AnswerFileDialog({true, (tmp_ / "poster.png").string(), 6});
    Item("PNGItem")->trigger();
    ASSERT_EQ(ui_.FileDialogsAsked().size(), 1u);
    const std::string title = WideToUtf8(TafelDruckForm->Chart.ChartTitle);
    ASSERT_FALSE(title.empty());
    // The file dialog was offered the title plus ".png" inside FolderSettings[2].
    EXPECT_EQ(ui_.FileDialogsAsked()[0].path, (std::filesystem::path(FolderSettings[2]) / (title + ".png")).string());
    const DecodedPicture png = DecodePictureFile((tmp_ / "poster.png").string());
    ASSERT_TRUE(png.ok()) << png.error;
    EXPECT_EQ(png.width, 300);
    const DisplayList* poster = MainForm->PaintPreviewPanel->ChartPicture();
    // The height keeps the poster's aspect ratio, rounded. For example, a poster twice as wide as
    // high gives 300 * 1 / 2 + 0.5, which truncates to 150.
    EXPECT_EQ(png.height, static_cast<int>(300.0 * poster->Height() / poster->Width() + 0.5));
    EXPECT_EQ(PictureWidth, 300);
    // The remembered picture size is reset so later tests do not start from the 300 chosen here.
    PictureWidth = PictureHeight = -1;
}

TEST_F(ChartPreviewTest, ThePageToolBarFitsAWindowOf800PixelsInEitherLanguage) {
    TPerson* start = Ancestors(2);
    FamilyReady();
    // The German texts may be longer, so the toolbar's preferred width is checked in each
    // language.
    for (const std::string language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        CopyShippedLang(language);
        ApplyLanguage(language);
        ui_.Clear();
        AnswerChartDialogs(0, start);
        Item("Ahnentafel1")->trigger();
        ASSERT_TRUE(PageShown());
        QToolBar* bar = MainForm->PrintPreviewPanel->PageToolBar;
        EXPECT_LE(bar->sizeHint().width(), 800);
        MainForm->PPCloseClick();
    }
    // Returns to English and clears the modified state for the tests that follow.
    ApplyLanguage("English");
    ClearModified();
}

// The chart preview of a family of the corpus with its save menu dropped, in
// both languages (pictures into KG_GRAB_DIR when set): every item translated.
TEST_F(ChartPreviewTest, TheSaveMenuOnACorpusPosterInEnglishAndGerman) {
    const std::filesystem::path ged = kgtest::CorpusDir() / "gedcom4j" / "willis.ged";
    // Skipped rather than failed when the corpus is not present.
    if (!std::filesystem::exists(ged)) GTEST_SKIP() << "no corpus at " << ged;
    TargetFileName = ged.string();
    ASSERT_NE(OpenFamily(OpenNamedReplace), 0);
    TPerson* start = FindPersonByRef("@I5136@"); // Edmund Henry Willis
    ASSERT_NE(start, nullptr);
    FamilyReady();
    std::map<std::string, QStringList> captions;
    for (const std::string language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        CopyShippedLang(language);
        ApplyLanguage(language);
        ui_.Clear();
        // Tab 1 is the poster tab, as in the table of the failure test.
        AnswerChartDialogs(1, start);
        Item("AhnentafelPoster1")->trigger();
        ASSERT_TRUE(PosterShown());
        // Each language's screenshots get their own name, and the seven shown captions are kept
        // for comparison after the loop.
        captions[language] = DropSaveMenu("TBPPExport2", "save-menu-" + language);
        ASSERT_EQ(captions[language].size(), 7);
        EXPECT_EQ(Item("TBPPExport2")->text(), language == "English" ? "Save" : "Speichern");
        MainForm->PPCloseClick();
    }
    EXPECT_EQ(captions["Deutsch"], (QStringList{"Enhanced MetaFile", "Windows MetaFile", "Bitmap", "GIF Image",
                                                "JPEG-Grafikdatei", "Portable Network Graphic", "TIFF-Grafikdatei"}));
    // The fifth English caption differs from its German counterpart.
    EXPECT_EQ(captions["English"][4], "JPEG picture");
    ClearModified();
}

} // namespace
