/*
 * Checks drawing helpers on Qt images and widgets: sepia and grey conversion of every pixel, text
 * measuring and drawing through a QPainter on a QImage, and whether a point lies in a widget. It
 * also checks the printer and paper lists, where the PDF printer comes last, and help requests by
 * context number, including F1 through an installed key filter. Each test builds its own images
 * and widgets inside the shared FrameUiTest fixture. Help requests are read back from HelpOpened()
 * rather than checked on screen.
 */
#include "FrameUiTestSupport.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

#include "app/ui/HelpCommands.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PaperNames.h"

namespace {

using kgtest::FrameUiTest;

// Adds nothing to FrameUiTest; it only gives these tests their own fixture name.
class DrawingTest : public FrameUiTest {};

// The expected colours fit the grey level plus 68, 34 and 0 per channel: black gives (68,34,0) and
// grey 60 gives (128,94,60), while white stays white.
TEST_F(DrawingTest, SepiaAndGreyWorkOnEveryPixel) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    image.setPixel(2, 0, qRgb(30, 60, 90)); // grey 60
    QImage sepia = image;
    SepiaBitmap(sepia);
    EXPECT_EQ(sepia.format(), QImage::Format_RGB32);
    // Masking with 0xFFFFFF drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(sepia.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(QColor(sepia.pixel(1, 0)), QColor(68, 34, 0)); // red 68, green 34, blue 0
    EXPECT_EQ(QColor(sepia.pixel(2, 0)), QColor(128, 94, 60));
    // Copied from the untouched input, not from the sepia result, so the two conversions are
    // checked independently.
    QImage grey = image;
    GrayscaleBitmap(grey);
    EXPECT_EQ(QColor(grey.pixel(2, 0)), QColor(60, 60, 60));
    EXPECT_EQ(QColor(grey.pixel(0, 0)), QColor(255, 255, 255));
}

TEST_F(DrawingTest, TextMeasuresCountLinesAndAmpersands) {
    QImage canvas(200, 100, QImage::Format_RGB32);
    QPainter p(&canvas);
    // The width comparisons below only hold if every character has the same advance, hence a
    // Courier family.
    p.setFont(QFont(MapFontFamily("Courier New"), 12));
    // With a monospaced font, "a\nb" measures as wide as two characters, so MeasureTextW adds up
    // the pieces instead of starting a new line; "\r\n" is treated the same way.
    EXPECT_EQ(MeasureTextW(p, "a\nb"), 2 * MeasureTextW(p, "a"));
    EXPECT_EQ(MeasureTextW(p, "a\r\nb"), 2 * MeasureTextW(p, "a"));
    // Monospaced: "a&b" takes three characters.
    EXPECT_EQ(DrawCanvasTextW(p, "a&b"), DrawCanvasTextW(p, "abc"));
    EXPECT_GT(DrawCanvasTextW(p, "a&b"), DrawCanvasTextW(p, "ab"));
    // DrawCanvasTextW, by contrast, gives the widest line: "abc\nab" is exactly as wide as "abc".
    EXPECT_EQ(DrawCanvasTextW(p, "abc\nab"), DrawCanvasTextW(p, "abc"));
    // The canvas is filled white only now, so any non-white pixel found later was painted by the
    // calls that follow.
    canvas.fill(Qt::white);
    CanvasTextOutW(p, 0, 0, "X");
    DrawRotatedText(p, 100, 90, 90, 20, "Y");
    QImage pic(4, 2, QImage::Format_RGB32);
    pic.fill(Qt::red);
    // The box from (150,0) to (200,50) is 50 x 50; the 4:2 picture with proportions kept becomes
    // 50 x 25, leaving about 12 white rows above and below it, so row 25 is red and row 5 is
    // white.
    DrawGraphicFitted(p, 150, 0, 200, 50, pic, true);
    // Painting must end before the pixels are read back from the image.
    p.end();
    bool written = false; // the text went to the top-left corner
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) written = written || QColor(canvas.pixel(x, y)) != QColor(Qt::white);
    EXPECT_TRUE(written);
    EXPECT_EQ(QColor(canvas.pixel(175, 25)), QColor(Qt::red));
    EXPECT_EQ(QColor(canvas.pixel(175, 5)), QColor(Qt::white)); // proportions kept: band 50 x 25 centred
}

// The label covers x 10 to 40 and y 20 to 60 with both far edges included (10 + 30 and 20 + 40),
// so 41 and 19 lie outside; a null widget always gives false.
TEST_F(DrawingTest, PointInMemoIncludesTheEdges) {
    QWidget parent;
    QLabel memo(&parent);
    memo.setGeometry(10, 20, 30, 40);
    EXPECT_TRUE(PointInMemo(10, 20, &memo));
    EXPECT_TRUE(PointInMemo(40, 60, &memo));
    EXPECT_FALSE(PointInMemo(41, 30, &memo));
    EXPECT_FALSE(PointInMemo(20, 19, &memo));
    EXPECT_FALSE(PointInMemo(20, 30, nullptr));
}

TEST_F(DrawingTest, PdfPrinterAlwaysOffersItsPapersAndTheChosenOne) {
    const QStringList printers = PrinterNames();
    ASSERT_FALSE(printers.isEmpty());
    EXPECT_EQ(printers.back(), PdfPrinterName());
    // The PDF printer is the last entry, so its index is the list size minus one.
    const int pdf = int(printers.size()) - 1;
    std::vector<PaperNameEntry> names;
    GetPaperNames(names, pdf);
    EXPECT_EQ(CurrentPrinterIndex(), pdf); // asking for the papers selects the printer
    TPaperInfos infos;
    GetPaperInfos(infos, pdf);
    ASSERT_EQ(infos.size(), names.size());
    bool a4 = false;
    for (const TPaperInfo& info : infos) {
        // Every paper name must stay within 63 characters.
        EXPECT_LE(info.Name.size(), 63u);
        // Paper sizes are in tenths of a millimetre, so A4's 210 x 297 mm reads as 2100 x 2970.
        if (info.PaperId == 9) {
            a4 = true;
            EXPECT_EQ(info.Width, 2100);
            EXPECT_EQ(info.Height, 2970);
        }
    }
    EXPECT_TRUE(a4);
    TPaperSizes sizes;
    GetPaperSizes(sizes, pdf);
    EXPECT_EQ(sizes.size(), infos.size());
    const TPaperInfo chosen = GetPaperName();
    // The chosen paper's id matches the selected id narrowed to 16 bits.
    EXPECT_EQ(chosen.PaperId, static_cast<std::uint16_t>(GetSelectedPaperId()));
    EXPECT_FALSE(chosen.Name.empty());
    SelectPrinter(pdf + 5); // out of range: the current printer stays
    EXPECT_EQ(CurrentPrinterIndex(), pdf);
    // The PDF printer always exists, so the current printer has a name.
    EXPECT_EQ(GetDefaultPrinterName(QStringLiteral("no printer")), PdfPrinterName());
}

TEST_F(DrawingTest, HelpRequestsOpenTheLanguagesPageAtTheContext) {
    // The help file path lies in the temporary folder; opening it is only recorded, never shown.
    ApplicationHelpFile = (tmp_ / "prog" / "help" / "kinsgrove.htm").string();
    // Context 100 becomes the fragment "hc100", while context 0 opens the page with no fragment.
    ShowHelpContext(100);
    ShowHelpContext(0);
    ASSERT_EQ(HelpOpened().size(), 2u);
    EXPECT_TRUE(HelpOpened()[0].isLocalFile());
    EXPECT_EQ(HelpOpened()[0].toLocalFile().toStdString(), ApplicationHelpFile);
    EXPECT_EQ(HelpOpened()[0].fragment(), "hc100");
    EXPECT_FALSE(HelpOpened()[1].hasFragment());

    // F1 on a control without a context asks its panel.
    QWidget form;
    // The form owns the panel and the label through Qt parenting, so both are deleted with the
    // form.
    auto* panel = new QWidget(&form);
    panel->setProperty("helpContext", 486);
    auto* edit = new QLabel(panel);
    // The label has no helpContext property, so the value comes from its panel; the form has none
    // itself and no parent to ask, which gives 0.
    EXPECT_EQ(HelpContextOf(edit), 486);
    EXPECT_EQ(HelpContextOf(&form), 0);
    // Owning the filter ends its effect when the test ends.
    std::unique_ptr<QObject> filter(InstallHelpKeyFilter(kgtest::UiApp()));
    form.show();
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setFocus();
    QApplication::setActiveWindow(&form);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &f1);
    // The F1 press becomes the third request, with the panel's context 486 as its fragment.
    ASSERT_EQ(HelpOpened().size(), 3u);
    EXPECT_EQ(HelpOpened()[2].fragment(), "hc486");
}

} // namespace
