/*
 * Checks the functions that draw a chart frame's text lines, pick the frame font size and form the
 * marriage line. Drawing goes into a TPageCanvas that records operations into a DisplayList, and
 * Runs() reads them back as position, size, underline and text so whole drawings compare with one
 * EXPECT_EQ. The fixture sets the global ChartFrameFontSize to 20 and the chart's selected items,
 * and the destructor puts the size back to 10 and clears the global family so later tests start
 * fresh. Cases that draw again replace page and canvas and set 72 pixels per inch again, as the
 * constructor does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "app/Settings.h"
#include "charts/FrameText.h"
#include "model/DeletePerson.h"
#include "model/FamilyOrder.h"
#include "platform/PageCanvas.h"
#include "platform/Printer.h"

namespace {

// One recorded text draw; the defaulted equality lets vectors of runs be compared directly.
struct TextRun {
    int x, y, size;
    bool underline;
    std::string text;
    bool operator==(const TextRun&) const = default;
};

// Lets gtest print runs readably when an expectation fails.
std::ostream& operator<<(std::ostream& os, const TextRun& r) {
    return os << "{" << r.x << "," << r.y << " size " << r.size << (r.underline ? " u" : "") << " \"" << r.text << "\"}";
}

// Metrics of 72 pixels per inch: a character is half its size wide and its size high.
class FrameTextTest : public ::testing::Test {
protected:
    // At 72 pixels per inch a point size equals a pixel size, so at S = 20 the fixed-advance
    // metrics give 10 pixels a character and 20 pixels a line.
    FrameTextTest() : canvas(page, metrics) {
        canvas.Font.PixelsPerInch = 72;
        chart.SelectedDataItems = {102, 101, 105};
        ChartFrameFontSize = 20;
    }
    ~FrameTextTest() override {
        ChartFrameFontSize = 10;
        ClearFamily();
    }
    // Walks the operations in drawing order, taking each one's font and converting its wide text
    // to UTF-8.
    std::vector<TextRun> Runs() const {
        std::vector<TextRun> out;
        for (const DrawOp& op : page->Ops()) {
            const TFont& f = page->FontOf(op);
            out.push_back({op.x1, op.y1, f.Size, (f.Style & fsUnderline) != 0, WideToUtf8(page->TextOf(op))});
        }
        return out;
    }

    // metrics and page are declared before canvas because members are built in declaration order
    // and the constructor hands both to canvas.
    FixedAdvanceMetrics metrics;
    std::shared_ptr<DisplayList> page = std::make_shared<DisplayList>();
    TPageCanvas canvas;
    ChartState chart;
};

TEST_F(FrameTextTest, TextLinesFitShrinkAndCarryTheirNumber) {
    // Area 100 x 60 at (10, 0), three slots of 20; S = 20 gives 10 pixels a character.
    struct Case {
        const char* what;
        int x, width, line, number;
        const char* text;
        std::vector<TextRun> runs;
    } cases[] = {
        {"fits: full size, centred, top of its slot", 10, 100, 1, 0, "Anna", {{40, 20, 20, false, "Anna"}}},
        {"too wide: half size, centred in its slot", 10, 100, 0, 0, "Aaaaaaaaaaaaaaaaaaaa",
         {{10, 5, 10, false, "Aaaaaaaaaaaaaaaaaaaa"}}},
        {"negative width ending at x", 110, -100, 1, 0, "Anna", {{40, 20, 20, false, "Anna"}}},
        {"number on line 0 in three quarters", 10, 100, 0, 7, "Anna",
         {{96, 0, 15, false, " 7"}, {40, 0, 20, false, "Anna"}}},
        {"no number on other lines", 10, 100, 2, 7, "Anna", {{40, 40, 20, false, "Anna"}}},
        {"fits beside the number only: flush against it", 10, 100, 0, 7, "Aaaaaaaa",
         {{96, 0, 15, false, " 7"}, {16, 0, 20, false, "Aaaaaaaa"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page = std::make_shared<DisplayList>();
        canvas = TPageCanvas(page, metrics);
        canvas.Font.PixelsPerInch = 72;
        DrawFrameTextLineNumbered(chart, canvas, c.x, 0, c.width, 60, c.line, c.text, c.number);
        EXPECT_EQ(Runs(), c.runs);
        // Drawing leaves a clear brush and Arial on the canvas, whatever the case.
        EXPECT_EQ(canvas.Brush.Style, TBrushStyle::Clear);
        EXPECT_EQ(canvas.Font.Name, "Arial");
    }
}

// Every call below draws onto the same page, so the final loop checks the sizes of all of them
// together.
TEST_F(FrameTextTest, NoDivisionByZeroAndSizesOfAtLeastOne) {
    // An empty text, a number wider than half the line, a text area of no width.
    DrawFrameTextLine(chart, canvas, 0, 0, 100, 60, 0, "");
    DrawFrameTextLineNumbered(chart, canvas, 0, 0, 20, 60, 0, "A", 1234567);
    DrawFrameTextLine(chart, canvas, 0, 0, 0, 0, 0, "Anna");
    DrawFrameNameLine(chart, canvas, 0, 0, 10, 60, 0, "Anna", 1234567);
    // A configured size of 0 must still come out as a size of at least 1.
    ChartFrameFontSize = 0;
    DrawFrameTextLine(chart, canvas, 0, 0, 100, 60, 0, "Anna");
    for (const TextRun& r : Runs()) EXPECT_GE(r.size, 1) << r;
}

// With 10 pixels a character, "Hans " is 50 wide, so "Peter" starts 50 after the line's start and
// " Otto" 50 after that.
TEST_F(FrameTextTest, NameLineUnderlinesTheCallName) {
    struct Case {
        const char* text;
        int width, number;
        std::vector<TextRun> runs;
        int line = 1;
    } cases[] = {
        // "Hans Peter Otto" is 150 wide: centred in 200 from 25.
        {"Hans _Peter_ Otto", 200, 0,
         {{25, 20, 20, false, "Hans "}, {75, 20, 20, true, "Peter"}, {125, 20, 20, false, " Otto"}}},
        {"Hans Peter", 200, 0, {{50, 20, 20, false, "Hans Peter"}}},
        // One mark: the parts follow each other, nothing underlined, the mark not shown.
        {"Hans_Peter", 200, 0, {{50, 20, 20, false, "Hans"}, {90, 20, 20, false, "Peter"}}},
        // The number in 0.8 of S narrows the line on both sides (16 each): centred in 168.
        {"Anna", 200, 7, {{184, 0, 16, false, " 7"}, {80, 0, 20, false, "Anna"}}, 0},
        {"Anna", 200, 7, {{80, 20, 20, false, "Anna"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        page = std::make_shared<DisplayList>();
        canvas = TPageCanvas(page, metrics);
        canvas.Font.PixelsPerInch = 72;
        DrawFrameNameLine(chart, canvas, 0, 0, c.width, 60, c.line, c.text, c.number);
        EXPECT_EQ(Runs(), c.runs);
        // Underlining is only on while the call name is drawn; the canvas font is left without it.
        EXPECT_EQ(canvas.Font.Style & fsUnderline, 0);
    }
    // Too wide: smaller and centred in its slot, no size put back.
    page = std::make_shared<DisplayList>();
    canvas = TPageCanvas(page, metrics);
    canvas.Font.PixelsPerInch = 72;
    // 150 does not fit in 75; at size 10 a character is 5 wide, so the 15 characters fill 75
    // exactly from x 0, and the 10-high text sits 5 down in its 20-high slot.
    DrawFrameNameLine(chart, canvas, 0, 0, 75, 60, 0, "Hans _Peter_ Otto", 0);
    EXPECT_EQ(Runs(), (std::vector<TextRun>{{0, 5, 10, false, "Hans "}, {25, 5, 10, true, "Peter"}, {50, 5, 10, false, " Otto"}}));
}

// Names of the given lengths on persons marked as charted, plus one unmarked.
void MarkedNames(const std::vector<int>& lengths) {
    // Each name is n letters 'a' with a null surname; a WorkNumber of 1 marks the person as
    // charted.
    for (int n : lengths) kgfamily::AddPerson(nullptr, std::string(static_cast<std::size_t>(n), 'a').c_str())->WorkNumber = 1;
    // The unmarked long name would change every result below if unmarked persons were measured.
    kgfamily::AddPerson("Unmarked", "Name that is far too long to be measured at all")->WorkNumber = 0;
}

// The cases fit size = 100 × width / c: 100 × 990 / 990 = 100, and with no names c is 100, so the
// size equals the width, 321.
TEST_F(FrameTextTest, FontSizeFromTheNamesOfTheChart) {
    struct Case {
        const char* what;
        std::vector<int> lengths;
        int width, size, measured;
    } cases[] = {
        // 100 points bold: 50 pixels a character. 20 names: the 18th (900) plus a tenth is c = 990.
        {"20 names: the 18th smallest", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 990, 100, 20},
        // 9 names: k = 9, c = 495 capped at the largest (450).
        {"9 names: the largest", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 450, 100, 9},
        {"no names: c = 100", {}, 321, 321, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedNames(c.lengths);
        int lineHeight = 0, measured = -1;
        // measured receives how many names were measured, and lineHeight the height of the probe
        // text at the chosen size.
        EXPECT_EQ(FitFrameFontSizeOn(chart, &canvas, c.width, lineHeight, &measured), c.size);
        EXPECT_EQ(lineHeight, c.size); // "pXq" in bold at the size
        EXPECT_EQ(measured, c.measured);
        // Bold is used only while measuring and is not left on the canvas font.
        EXPECT_EQ(canvas.Font.Style & fsBold, 0);
        // Cleared each time because MarkedNames adds persons to the global family.
        ClearFamily();
    }
}

TEST_F(FrameTextTest, FontSizeMeasuresCallNamesAndBirthNames) {
    TPerson* p = kgfamily::AddPerson("Xy", "Johann _Fritz_ Wilhelm");
    p->WorkNumber = 5;
    int lineHeight = 0, measured = 0;
    // With NurErsterVorname set, only the underlined call name "Fritz" (5 × 50) is measured
    // besides the surname, so two names count.
    chart.NurErsterVorname = true;
    // Widths 100 ("Xy") and 250 ("Fritz"): c = 250.
    EXPECT_EQ(FitFrameFontSizeOn(chart, &canvas, 500, lineHeight, &measured), 200);
    EXPECT_EQ(measured, 2);
    chart.NurErsterVorname = false;
    // "Johann Fritz Wilhelm" is 20 characters: c = 1000.
    EXPECT_EQ(FitFrameFontSizeOn(chart, &canvas, 500, lineHeight, &measured), 50);
}

// Persons are added in the order Zorn, Adler, Meier, Berg, and only the first three are marked.
TEST_F(FrameTextTest, MarkedPersonsFollowTheListOrderFromWhereverTheListStands) {
    TPerson* zorn = kgfamily::AddPerson("Zorn", "Anna");
    TPerson* adler = kgfamily::AddPerson("Adler", "Carl");
    TPerson* meier = kgfamily::AddPerson("Meier", "Eva");
    kgfamily::AddPerson("Berg", "Otto");
    for (TPerson* p : {zorn, adler, meier}) p->WorkNumber = 1;
    using Persons = std::vector<const TPerson*>;
    // The list is made to start at Meier, yet the result is still in the order the persons were
    // added.
    FamilyList = meier;
    EXPECT_EQ(MarkedPersons(), (Persons{zorn, adler, meier}));
    // Asked again after the list was sorted and after a person left it.
    SortPersonList();
    EXPECT_EQ(MarkedPersons(), (Persons{adler, meier, zorn}));
    DeletePerson(adler);
    EXPECT_EQ(MarkedPersons(), (Persons{meier, zorn}));
    ClearFamily();
    EXPECT_TRUE(MarkedPersons().empty());
}

// Metrics that report zero for every width and height must not produce a division by zero.
TEST_F(FrameTextTest, NamesOfNoWidthGiveAFiniteSize) {
    class ZeroMetrics : public TextMetrics {
    public:
        int TextWidth(const TFont&, WideStringView) const override { return 0; }
        int TextHeight(const TFont&) const override { return 0; }
    } zero;
    TPageCanvas flat(page, zero);
    MarkedNames({3, 4});
    int lineHeight = -1;
    // 700 is 100 times the width of 7, a finite size although every measured width is 0.
    EXPECT_EQ(FitFrameFontSizeOn(chart, &flat, 7, lineHeight), 700);
}

// With no canvas given, the size is measured against the installed printer's resolution.
TEST_F(FrameTextTest, FontSizeWithoutCanvasUsesThePrinter) {
    FixedPrinterDevice printer;
    printer.printerCount = 1;
    printer.dpiX = printer.dpiY = 600;
    // The printer stays installed only for the scope of this test.
    const ScopedPrinter installed(printer);
    MarkedNames({4});
    int lineHeight = 0;
    // 100 points at 600 dpi: 833 pixels high, 416 a character; width 1664 gives 100 points.
    EXPECT_EQ(FitFrameFontSize(chart, 1664, lineHeight), 100);
    EXPECT_EQ(lineHeight, 833);
}

TEST_F(FrameTextTest, MarriageLine) {
    // TextModuleStrings is global, so entry 3 is saved here and restored after the loop.
    const std::string savedSymbol = TextModuleStrings[3];
    struct Case {
        std::vector<int> items;
        const char* symbol;
        bool unknown, yearsOnly;
        const char* date;
        const char* line;
        int lines;
    } cases[] = {
        {{102, 101}, "oo", true, false, "12.05.1890", "", 2},
        {{109}, "oo", false, false, "", "oo", 1},
        {{102, 109}, "oo", true, false, "", "oo ...", 1},
        {{102, 109}, "", true, false, "", "...", 1},
        {{102, 109}, "oo", true, false, "12.05.1890", "oo 12.05.1890", 1},
        {{102, 109, 101}, "oo", true, true, "12.05.1890", "oo 1890", 2},
        {{102, 109}, "", false, false, "1890", "1890", 1},
    };
    // Each case sets the chart flags and the symbol before formatting, as the results depend on
    // all three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        chart.SelectedDataItems = c.items;
        chart.UnbekanntesDatum = c.unknown;
        chart.NurJahreszahlen = c.yearsOnly;
        TextModuleStrings[3] = c.symbol;
        EXPECT_EQ(FormatMarriageDateLine(chart, c.date), c.line);
        EXPECT_EQ(FrameLineCount(chart), c.lines);
    }
    TextModuleStrings[3] = savedSymbol;
}

} // namespace
