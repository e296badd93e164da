/*
 * Exercises TNavigatorPanel against the navigator model and the globals that switch its display.
 * The panel shows a centre person with a partner, children and a picture. The tests cover box
 * texts and colours, the back and forward lists, popup menus, picture loading, scaling, printing,
 * text copy and right-to-left names. Each fixture test starts from reset navigator state and a
 * panel at the template size. Show sets CurrentPerson, has the model show the person with a
 * partner, and processes events so the widgets catch up. The last tests build the whole main
 * window and reach the panel through it and through the tools that move between persons.
 */
#include "FrameUiTestSupport.h"
#include "WiringTestSupport.h"
#include "NavigatorTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QMouseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "PictureSamples.h"
#include "editing/ui/PicViewForm.h"
#include "mainwin/NavigatorLayout.h"
#include "mainwin/NavigatorPrint.h"
#include "mainwin/ui/MainForm.h"
#include "mainwin/ui/NavigatorImages.h"
#include "mainwin/ui/NavigatorPanel.h"
#include "model/DeletePerson.h"
#include "platform/MetafileWriters.h"
#include "platform/ui/PaperNames.h"
#include "platform/ui/QtPrinter.h"

namespace {

using kgtest::FrameUiTest;
using navtest::Parents;
using navtest::Partners;

// Copies the byte buffer into a std::string, so sample files can be passed where file contents are
// strings.
std::string Bytes(const kgtest::Bytes& b) { return std::string(b.begin(), b.end()); }

// A left click as the widget receives it.
void Click(QWidget* w) {
    // Both events hit the widget's centre, with the global position mapped from it. The release
    // carries no held buttons, as after a real click.
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

class NavigatorPanelTest : public FrameUiTest {
protected:
    void SetUp() override {
        FrameUiTest::SetUp();
        navtest::ResetNavigatorState();
        // Stored with red in the low byte: 0xFBF8F0 shows as the window colour F0, F8, FB in the
        // first test.
        NavigatorColor = 0xFBF8F0;
        panel = std::make_unique<TNavigatorPanel>();
        // Sized to the template so the boxes have their unscaled geometry; the scaling test
        // resizes from here.
        panel->resize(NavigatorTemplateWidth, NavigatorTemplateHeight);
    }
    void TearDown() override {
        // The panel is destroyed before the navigator state is reset and the base fixture is torn
        // down, the reverse of SetUp.
        panel.reset();
        navtest::ResetNavigatorState();
        FrameUiTest::TearDown();
    }
    TPerson* Add(const char* name, int sex) {
        // Surname and given name are the same text, so a person shows as "C, C" surname first and
        // as "C C" with first names first.
        TPerson* x = kgfamily::AddPerson(name, name);
        x->Sex = sex;
        return x;
    }
    // A person with one picture file of these bytes.
    TPerson* WithPicture(const std::string& file, const std::string& bytes) {
        TPerson* x = Add("Bild", 1);
        // The file goes into the test folder tmp_, and the media entry points at that folder, so
        // the panel loads exactly these bytes.
        kgtest::WriteFileBytes(tmp_ / file, bytes);
        kgfamily::AddMediaEntry(x, file.c_str(), "Titel", tmp_.str().c_str(), "");
        return x;
    }
    void Show(TPerson* x) {
        CurrentPerson = x;
        panel->Model.ShowPersonWithPartner(x);
        panel->show();
        QApplication::processEvents();
    }

    std::unique_ptr<TNavigatorPanel> panel;
    kgtest::FunctionSheetCalls sheet_;
};

TEST_F(NavigatorPanelTest, WidgetsFollowTheModel) {
    TPerson* c = Add("C", 1);
    TPerson* w = Add("W", 2);
    Partners(c, w);
    // Eleven children, alternating sex 1 and 2, so the child list has a second page starting at
    // index 10.
    for (int i = 0; i < 11; ++i) Parents(Add("K", i % 2 ? 2 : 1), c, w);
    Show(c);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->PersonBox(1)->text(), "C, C");
    EXPECT_EQ(panel->PersonBox(0)->text(), "W, W");
    // Box 0 holds the partner and box 1 the centre; their colours follow sex 2 and sex 1.
    EXPECT_EQ(panel->PersonBox(0)->palette().color(QPalette::Window), QColor(0xFF, 0xAB, 0xAB));
    EXPECT_EQ(panel->PersonBox(1)->palette().color(QPalette::Window), QColor(0xA4, 0xF1, 0xAA));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0xF0, 0xF8, 0xFB));
    EXPECT_FALSE(panel->PersonBox(1)->toolTip().isEmpty());
    EXPECT_TRUE(panel->Control("Down")->isVisible());
    EXPECT_FALSE(panel->Control("Up")->isVisible());
    EXPECT_FALSE(panel->Control("Add")->isVisible());
    EXPECT_FALSE(panel->Control("Swap")->isVisible());
    EXPECT_FALSE(panel->Control("Edit")->isVisible()); // no sheet yet
    EXPECT_FALSE(panel->Control("Zurueck")->isVisible());
    // The back list is still empty, so it is disabled.
    EXPECT_FALSE(panel->PersonZurueck()->isEnabled());
    EXPECT_EQ(panel->PersonenInfo()->toPlainText(), "C, C\n W\n"); // the marriage line: no symbol set

    // A click on a child box makes it the centre; the back list shows the old centre.
    Click(panel->KindBox(0));
    EXPECT_EQ(panel->Model.Centre(), GetChild(c, 0));
    EXPECT_TRUE(panel->Control("Zurueck")->isVisible());
    EXPECT_EQ(panel->PersonZurueck()->count(), 1);
    EXPECT_EQ(panel->PersonZurueck()->itemText(0), "C, C");
    EXPECT_EQ(panel->PersonZurueck()->currentIndex(), 0);
    Click(panel->Control("Zurueck"));
    EXPECT_EQ(panel->Model.Centre(), c);
    // Going back puts the child just left into the forward list.
    EXPECT_EQ(panel->PersonVor()->count(), 1);

    // A deleted child leaves the boxes once the queued refill ran.
    Click(panel->Control("Down"));
    // With eleven children, Down moves the page start to 10. Deleting the eleventh leaves ten, so
    // the page start returns to 0, Down hides and Add shows.
    EXPECT_EQ(panel->Model.ChildPageStart, 10);
    DeletePerson(GetChild(c, 10));
    QApplication::processEvents();
    EXPECT_EQ(panel->Model.ChildPageStart, 0);
    EXPECT_FALSE(panel->Control("Down")->isVisible());
    EXPECT_TRUE(panel->Control("Add")->isVisible());
}

TEST_F(NavigatorPanelTest, PopupMenusShowWhatFitsTheBoxAndTheSwitches) {
    TPerson* c = Add("C", 1);
    TPerson* start = Add("S", 2);
    Show(c);
    auto item = [](QMenu* menu, const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };
    QMenu* menu = panel->PersonPopupMenu();
    // The menu reads these globals when it pops up, so they are set before the popup call.
    StartPersonMode = 2;
    StartPerson = start;
    NurRufnamenImNavigator = 1;
    panel->PersonPopupMenuPopup(1);
    EXPECT_FALSE(item(menu, "Personaufrufen1")->isVisible()); // no sheet yet
    EXPECT_TRUE(item(menu, "alsStartpersonfestlegen")->isVisible());
    EXPECT_FALSE(item(menu, "alsStartpersonfestlegen")->isChecked());
    EXPECT_TRUE(item(menu, "zurStartpersongehen")->isVisible());
    EXPECT_TRUE(item(menu, "nurRufnamenanzeigen")->isChecked());
    EXPECT_FALSE(item(menu, "Vornamenzuerstanzeigen")->isChecked());
    item(menu, "alsStartpersonfestlegen")->trigger();
    EXPECT_EQ(StartPerson.get(), c);
    panel->PersonPopupMenuPopup(0); // the panel, not the centre box
    EXPECT_FALSE(item(menu, "alsStartpersonfestlegen")->isVisible());
    EXPECT_FALSE(item(menu, "zurStartpersongehen")->isVisible());

    // Once a sheet callback is installed, the item that opens the person on the sheet becomes
    // visible.
    sheet_.showSheet = [](int, int) { return NavigatorSheetCalls::SheetResult{}; };
    panel->PersonPopupMenuPopup(1);
    EXPECT_TRUE(item(menu, "Personaufrufen1")->isVisible());
    // NavigatorBild at 0 shows as the Bildausblenden switch checked.
    NavigatorBild = 0;
    panel->BildPopupMenuPopup();
    EXPECT_TRUE(item(panel->BildPopupMenu(), "Bildausblenden")->isChecked());
    EXPECT_TRUE(item(panel->BildPopupMenu(), "Personaufrufen")->isVisible());
    // Showing the person again makes the panel recompute its controls, so Edit appears now that a
    // sheet exists.
    panel->Model.ShowPersonWithPartner(c);
    EXPECT_TRUE(panel->Control("Edit")->isVisible());
}

TEST_F(NavigatorPanelTest, PicturesLoadedOrSaidUnreadableWithoutMessageOrWait) {
    kgtest::SamplePicture quarters = kgtest::QuarterPicture(40, 40, true);
    TPerson* png = WithPicture("a.png", Bytes(kgtest::WritePng(quarters, true)));
    Show(png);
    ASSERT_FALSE(panel->LoadedPicture().isNull());
    // The transparent quarter shows the panel's white.
    EXPECT_EQ(panel->LoadedPicture().pixel(35, 35), qRgb(255, 255, 255));
    EXPECT_EQ(panel->LoadedPicture().pixel(5, 35), qRgb(0, 0, 255));
    EXPECT_FALSE(panel->Bild()->pixmap().isNull());
    EXPECT_EQ(panel->Bild()->toolTip(), "Titel");
    // An empty BildPanel text means no status message covers the picture.
    EXPECT_TRUE(panel->BildPanel()->text().isEmpty());

    // The BMP header asks for 400 million pixels.
    std::string huge = Bytes(kgtest::WriteBmp(kgtest::QuarterPicture(4, 4), 24));
    // Offsets 18 and 22 of a BMP file hold the width and height of its info header. Both become
    // 20000, and 20000 × 20000 gives the 400 million pixels.
    for (int i = 0; i < 2; ++i) {
        const std::uint32_t side = 20000;
        std::memcpy(&huge[std::size_t(18 + 4 * i)], &side, 4);
    }
    struct Case {
        const char* file;
        std::string bytes;
    } cases[] = {{"damaged.jpg", "\xFF\xD8\xFF\xE0 not a picture"}, {"empty.gif", ""}, {"huge.bmp", huge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QElapsedTimer timer;
        timer.start();
        Show(WithPicture(c.file, c.bytes));
        // Each case must fail within a second, so none may spend long trying to decode.
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_TRUE(panel->LoadedPicture().isNull());
        EXPECT_TRUE(panel->Bild()->pixmap().isNull());
        // Not a blank box: the panel says the file cannot be read.
        EXPECT_EQ(panel->BildPanel()->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(panel->BildPanel()->text(), "PictureUnreadable");
    }
    // No message box was opened for any of the failures.
    EXPECT_TRUE(ui_.Shown().isEmpty());

    // A metafile under a picture's name is played, as the charts play it.
    DisplayList drawn(40, 40, 96, 96);
    drawn.AddShape(DrawKind::Rectangle, TPen{clBlack, 1, TPenStyle::Solid}, TBrush{RGBColor(0, 0, 255), TBrushStyle::Solid},
                   0, 0, 40, 40);
    FixedAdvanceMetrics metrics;
    // WithPicture first writes an empty file; WriteEmfFile then replaces it with the metafile
    // before the person is shown.
    TPerson* drawing = WithPicture("drawing.jpg", "");
    ASSERT_TRUE(WriteEmfFile((tmp_ / "drawing.jpg").string(), drawn, metrics));
    Show(drawing);
    ASSERT_FALSE(panel->LoadedPicture().isNull());
    // The blue rectangle fills all 40 by 40 pixels, so the centre pixel coming back blue shows the
    // metafile was played despite the .jpg name.
    EXPECT_EQ(panel->LoadedPicture().pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_TRUE(panel->BildPanel()->text().isEmpty());

    TPerson* missing = Add("Fehlt", 2);
    // A media entry whose file was never written gives PictureNotFound rather than the unreadable
    // text.
    kgfamily::AddMediaEntry(missing, "gone.jpg", "", tmp_.str().c_str(), "");
    Show(missing);
    EXPECT_EQ(panel->BildPanel()->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(panel->BildPanel()->text(), "PictureNotFound");
    Show(Add("Ohne", 1));
    EXPECT_EQ(panel->BildPanel()->text(), "NoPicture");
    // With no picture at all, PicNext stays hidden.
    EXPECT_FALSE(panel->Control("PicNext")->isVisible());
}

TEST_F(NavigatorPanelTest, ScalingDoublesBoxesAndFontsAndSnapsImages) {
    Show(Add("C", 1));
    panel->resize(2 * NavigatorTemplateWidth, 2 * NavigatorTemplateHeight);
    QApplication::processEvents();
    // Doubling the panel doubles each box: the centre box lands at 308, 508 with size 236 by 44,
    // and its font at 18 points.
    EXPECT_EQ(panel->PersonBox(1)->geometry(), QRect(308, 508, 236, 44));
    EXPECT_EQ(panel->PersonBox(1)->font().pointSize(), 18);
    EXPECT_EQ(panel->KindBox(3)->font().pointSize(), 18);
    EXPECT_EQ(panel->Bild()->geometry(), QRect(5, 5, 226, 238));
    panel->resize(120, 80);
    QApplication::processEvents();
    // Shrunk far below the template, the font still keeps 7 points.
    EXPECT_EQ(panel->PersonBox(1)->font().pointSize(), 7);
    // The Edit image at 21 x 23 pixels: a 24-pixel square of bitmap 310.
    panel->resize(NavigatorTemplateWidth * 21 / 22 + 1, NavigatorTemplateHeight * 23 / 22 + 1);
    QApplication::processEvents();
    auto* edit = static_cast<QLabel*>(panel->Control("Edit"));
    EXPECT_EQ(edit->size(), QSize(24, 24));
    // The label records the id of the bitmap it chose as the bitmapId property.
    EXPECT_EQ(edit->property("bitmapId").toInt(), 310);
    EXPECT_EQ(edit->pixmap().size(), QSize(24, 24));
    // Ids 100*k+9+tag run from 110–116 up to 610–616, 42 bitmaps in all; k = 3 with tag = 1 gives
    // 310, the Edit bitmap checked above.
    for (int k = 1; k <= 6; ++k)
        for (int tag = 1; tag <= 7; ++tag) EXPECT_FALSE(NavigatorBitmap(100 * k + 9 + tag).isNull());
}

TEST_F(NavigatorPanelTest, PrintingGivesOnePageWithThePanelFittedAndCopyingTakesTheMemo) {
    Show(Add("C", 1));
    QtPrinterDevice& printer = InstallQtPrinter();
    // The last printer name is selected and the device refreshed before the output file name is
    // set.
    SelectPrinter(int(PrinterNames().size()) - 1);
    printer.Refresh();
    const std::string out = (tmp_ / "navigator.pdf").string();
    printer.SetOutputFileName(out);
    panel->NavigatordruckenClick();
    const std::string pdf = kgtest::ReadFileBytes(out);
    std::size_t pages = 0;
    // Each page object carries "/Type /Page". The 12-character compare drops the matches that are
    // really "/Type /Pages", the page tree node, so only pages are counted.
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 1u);
    EXPECT_TRUE(ui_.Shown().isEmpty());
    printer.SetOutputFileName({});
    UninstallQtPrinter();

    panel->PersonentextkopierenClick();
    // The copied text ends lines with CR LF, while the memo ends them with \n.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "C, C\r\n");
}

TEST_F(NavigatorPanelTest, TheMemoIsolatesRightToLeftNamesAndPlacesAndCopiesTheTextAsStored) {
    const char* surname = "\xD7\x9B\xD7\x94\xD7\x9F";             // Hebrew
    const char* place = "\xD8\xA7\xD9\x84\xD9\x82\xD8\xAF\xD8\xB3"; // Arabic
    const char* given = "\xD7\x93\xD7\x95\xD7\x93";                // Hebrew
    TPerson* x = kgfamily::AddPerson(surname, given);
    x->Sex = 2;
    x->BirthDate = OwnedText("12.03.1850");
    x->BirthPlace = OwnedText(place);
    Show(x);
    // FSI and PDI are the Unicode first-strong isolate and pop-directional isolate. Each
    // right-to-left name and place sits in such a pair, so its direction cannot reorder its
    // neighbours.
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    const QString memo = panel->PersonenInfo()->toPlainText();
    EXPECT_TRUE(memo.startsWith(fsi + QString::fromUtf8(surname) + pdi + QStringLiteral(", ") + fsi +
                                QString::fromUtf8(given) + pdi))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains(fsi + QString::fromUtf8(place) + pdi + QStringLiteral(" 12.03.1850"))) << memo.toStdString();
    // Each line keeps its left-to-right order: the names do not turn it around.
    const QString first = memo.section(QLatin1Char('\n'), 0, 0);
    const int comma = int(first.indexOf(QLatin1Char(',')));
    const int born = int(first.indexOf(QStringLiteral("12.03.1850")));
    EXPECT_LT(kgtest::VisualX(first, 1, Qt::LayoutDirectionAuto), kgtest::VisualX(first, comma, Qt::LayoutDirectionAuto));
    const int second = comma + 3; // within the given names
    EXPECT_LT(kgtest::VisualX(first, comma, Qt::LayoutDirectionAuto), kgtest::VisualX(first, second, Qt::LayoutDirectionAuto));
    // Visual x increasing from the surname to the comma, the given names and the date shows the
    // line still reads left to right.
    EXPECT_LT(kgtest::VisualX(first, second, Qt::LayoutDirectionAuto), kgtest::VisualX(first, born, Qt::LayoutDirectionAuto));
    panel->PersonentextkopierenClick();
    // The copy holds the text as stored, with no isolate marks.
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(fsi));
}

// A printer that fails on the page.
class FailingPrinter : public FixedPrinterDevice {
public:
    // Throwing from DrawPage lets the test check how a failed page is reported and how the device
    // is left.
    void DrawPage(const DisplayList&) override { throw EPrinter("paper jam"); }
};

TEST_F(NavigatorPanelTest, PrinterFailureAbortsAndSaysSo) {
    Show(Add("C", 1));
    FailingPrinter printer;
    printer.printerCount = 1;
    printer.physicalWidth = 800;
    printer.physicalHeight = 1100;
    ScopedPrinter installed(printer);
    panel->NavigatordruckenClick();
    // Exactly one asked text, the print error. After the throw the device is no longer printing
    // and is back in portrait.
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_EQ(ui_.AskedTexts()[0], "ErrorPrintingNavigator");
    EXPECT_FALSE(printer.printing);
    EXPECT_EQ(printer.orientation, poPortrait);
}

TEST(NavigatorPrintTest, APanelLargerThanThePageIsFittedByARealFactor) {
    FixedPrinterDevice printer;
    printer.printerCount = 1;
    printer.physicalWidth = 500;
    printer.physicalHeight = 300;
    TPicture picture;
    picture.Width = 1000;
    picture.Height = 400;
    // 1000 × 400 = 400000 white pixels, one per pixel of the picture.
    picture.Pixels.assign(400000, 0xFFFFFFFF);
    const NavigatorPrintResult r = PrintNavigatorPicture(printer, picture);
    ASSERT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.factor, 0.3); // landscape 300 x 500 is wider than high: 300 / 1000
    // 1000 × 0.3 = 300 and 400 × 0.3 = 120.
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 120);
    EXPECT_EQ(printer.orientation, poPortrait); // restored
    EXPECT_FALSE(printer.printing);
}

TEST_F(NavigatorPanelTest, MainWindowShowsPersonsThroughTheNavigatorAndHostsTheSheet) {
    // ShowSplashFlag is cleared for this test and set back to 1 at its end.
    ShowSplashFlag = 0;
    WriteHelpPages();
    const kgtest::MainWindowWiring wiring;
    kgtest::CreateMainWindow();
    MainForm->StartArguments = {};
    MainForm->show();
    // Host() resolves to the editing host that the wiring provides.
    EXPECT_EQ(&Host(), &wiring.editingHost);
    for (const char* name : {"zurStartpersongehen1", "Vornamenzuerstanzeigen1", "nurRufnamenanzeigen1",
                             "Bildausblenden1", "Personentextkopieren", "Navigatordrucken1",
                             "NavigatorfarbeFestlegen1"})
        EXPECT_TRUE(MainForm->Item(QString::fromLatin1(name))->isVisible()) << name;

    TPerson* c = Add("C", 1);
    TPerson* w = Add("W", 2);
    Partners(c, w);
    MainForm->UpdateMenuState();
    MainForm->ShowFamilyInNavigator();
    TNavigatorPanel* nav = MainForm->NavigatorPanel;
    // ShowFamilyInNavigator makes the navigator visible inside the main window, with c at the
    // centre.
    EXPECT_TRUE(nav->isVisibleTo(MainForm));
    EXPECT_EQ(Host().NavigatorCentre(), c);
    EXPECT_TRUE(Host().NavigatorHoldsPersons());
    Host().ShowPersonWithPartner(w);
    EXPECT_EQ(nav->Model.Centre(), w);
    // Slot 0 holds the partner, here c beside the new centre w.
    EXPECT_EQ(nav->Model.NavigatorSlots[0], c);

    CurrentPerson = w;
    // The menu switch puts first names first ("W W") while checked, and triggering it again gives
    // back "W, W".
    MainForm->Item(QStringLiteral("Vornamenzuerstanzeigen1"))->trigger();
    EXPECT_EQ(nav->PersonBox(1)->text(), "W W");
    EXPECT_TRUE(MainForm->Item(QStringLiteral("Vornamenzuerstanzeigen1"))->isChecked());
    MainForm->Item(QStringLiteral("Vornamenzuerstanzeigen1"))->trigger();
    EXPECT_EQ(nav->PersonBox(1)->text(), "W, W");
    // The menu item and the picture popup's switch share NavigatorBild: the menu sets it to 0, and
    // the popup sets it back to 1.
    MainForm->Item(QStringLiteral("Bildausblenden1"))->trigger();
    EXPECT_EQ(NavigatorBild, 0);
    // The picture popup's switch sets the menu's check mark too.
    nav->BildPopupMenu()->findChild<QAction*>(QStringLiteral("Bildausblenden"))->trigger();
    EXPECT_EQ(NavigatorBild, 1);
    EXPECT_FALSE(MainForm->Item(QStringLiteral("Bildausblenden1"))->isChecked());

    ui_.Answer([](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(10, 20, 30));
        d.accept();
    });
    MainForm->Item(QStringLiteral("NavigatorfarbeFestlegen1"))->trigger();
    // The dialog's 10, 20, 30 is stored with red in the low byte: 30 = 0x1E, 20 = 0x14, 10 = 0x0A
    // gives 0x1E140A.
    EXPECT_EQ(NavigatorColor, 0x1E140A);
    EXPECT_EQ(nav->palette().color(QPalette::Window), QColor(10, 20, 30));
    // Set back to the fixture's colour.
    NavigatorColor = 0xFBF8F0;

    Host().SetNavigatorVisible(false);
    EXPECT_FALSE(nav->isVisibleTo(MainForm));
    MainForm->ClearNavigatorHistory();
    // Clearing the history leaves the navigator holding no persons.
    EXPECT_FALSE(Host().NavigatorHoldsPersons());
    MainForm->close();
    ShowSplashFlag = 1;
}

// The tools reach the navigator through the main window: the picture list's
// go-to is a step of the back history, the picture search changes only the
// picture box, the equaliser redraws without a step.
TEST_F(NavigatorPanelTest, ToolsShowPersonsWithTheNavigatorsHistory) {
    ShowSplashFlag = 0;
    WriteHelpPages();
    const kgtest::MainWindowWiring wiring;
    kgtest::CreateMainWindow();
    MainForm->StartArguments = {};
    MainForm->show();
    CreateAppForm(PicViewForm);
    CreateAppForm(DatenangleicherForm);
    TPerson* c = Add("C", 1);
    TPerson* w = Add("W", 2);
    TPerson* v = Add("V", 2);
    Partners(c, w);
    Partners(c, v);
    CurrentPerson = c;
    MainForm->ShowFamilyInNavigator();
    TNavigator& nav = MainForm->NavigatorPanel->Model;
    // Swapping shows the second partner v in slot 0, so the checks below can tell whether a tool
    // resets the partner shown.
    nav.SwapClick();
    ASSERT_EQ(nav.NavigatorSlots[0], v);

    std::filesystem::create_directories(tmp_ / "pics");
    kgtest::WriteFileBytes(tmp_ / "pics" / "C C.jpg", "x");
    // The folder dialog is answered with a folder holding "C C.jpg", which matches the centre
    // person's names.
    ui_.AnswerFolder((tmp_ / "pics").string());
    RunPictureSearch();
    EXPECT_EQ(nav.NavigatorSlots[0], v) << "the partner shown stays";
    EXPECT_EQ(nav.picture.path, (tmp_ / "pics" / "C C.jpg").string());
    EXPECT_TRUE(BackHistory.Empty());

    kgfamily::AddMediaEntry(w, "w.jpg", nullptr, "/nowhere/", nullptr);
    // The answer picks row 1 of the person list and presses Go; w becoming the centre shows that
    // row is w.
    ui_.Answer([](QDialog& d) {
        auto& f = static_cast<TPicViewForm&>(d);
        f.PersList->setCurrentIndex(f.PersList->model()->index(1, 0));
        f.GoButton->click();
    });
    ShowAllPictures();
    EXPECT_EQ(nav.Centre(), w);
    // Going to w pushed c onto the back history as exactly one step.
    ASSERT_EQ(BackHistory.Count(), 1);
    EXPECT_EQ(BackHistory[0].Object, c);
    // Going back to c moves that step into the forward history, which the equaliser check below
    // counts.
    nav.ZurueckClick(0);
    ASSERT_EQ(nav.Centre(), c);

    // The equaliser's box is answered with OK, so it runs to the end and leaves the centre at c.
    ui_.AnswerButton("OK");
    RunDataEqualizer();
    EXPECT_EQ(nav.Centre(), c);
    EXPECT_TRUE(BackHistory.Empty());
    EXPECT_EQ(ForwardHistory.Count(), 1) << "no step, so the forward history stays";
    MainForm->close();
    ShowSplashFlag = 1;
    DatenangleicherForm = nullptr; // the form itself goes with the others
}

} // namespace
