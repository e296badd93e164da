// Page model, units and text layout against fixed devices and metrics.

#include <gtest/gtest.h>

#include "PagePrinterTestSupport.h"
#include "platform/Locale.h"

using namespace kgtest;

namespace {

// Screen without printers (96 dpi): 10 pt Courier New is 13 pixels high and 6 wide.
struct ScreenDoc : ::testing::Test {
    // Margins of 0.25 in are 24 pixels here.
    FixedPrinterDevice device = ScreenWithoutPrinter();
    TPagePrinter pp{&device};
    void SetUp() override {
        pp.SetMarginTop(0.25);
        pp.SetMarginBottom(0.25);
        pp.SetMarginLeft(0.25);
        pp.SetMarginRight(0.25);
    }
};

TEST_F(ScreenDoc, WithoutPrinterTheScreenGivesTheFallbackPage) {
    EXPECT_DOUBLE_EQ(pp.GetGutterLeft(), 0);
    EXPECT_DOUBLE_EQ(pp.GetGutterTop(), 0);
    EXPECT_DOUBLE_EQ(pp.GetAvailablePageWidth(), 8);
    EXPECT_EQ(pp.StartingLeft(), 24);
    EXPECT_EQ(pp.StartingRight(), 24);
    // The fallback available area is 8 by 10.5 in, or 768 by 1008 pixels. Taking two 24-pixel
    // margins leaves 720 by 960, although the gutters read 0.
    EXPECT_EQ(pp.PixelPrintWidth(), 720);
    EXPECT_EQ(pp.PixelPrintHeight(), 1008 - 48);
    EXPECT_EQ(pp.GetLineHeight(), 13);
    // "<Unknown>" is the title before any is set.
    EXPECT_EQ(pp.GetTitle(), u"<Unknown>");
}

TEST(PagePrinterMetrics, PaperFallbacks) {
    struct Row {
        const char* name;
        bool printer, refuse;
        TMeasureUnit unit;
        double width, height, gutter, availWidth, availHeight;
        int pixelsPerUnit;
    } rows[] = {
        {"no printer, inches", false, false, muInches, 8.5, 11, 0, 8, 10.5, 96},
        {"no printer, millimetres", false, false, muMillimeters, 210, 297, 0, 198, 284, 4},
        {"refusing printer, inches", true, true, muInches, 8.5, 11, 0.25, 8, 10.5, 300},
        {"refusing printer, millimetres", true, true, muMillimeters, 210, 297, 6, 198, 284, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FixedPrinterDevice d;
        // Zero printers and a printer that refuses queries get the same fallback size. Only the
        // refusing printer reports gutters (0.25 in or 6 mm) and 300 dpi.
        d.printerCount = r.printer ? 1 : 0;
        d.refuseQueries = r.refuse;
        TPagePrinter pp(&d);
        // The fallback paper depends on the unit: 8.5 × 11 in for inches, 210 × 297 mm for
        // millimetres.
        pp.SetMeasureUnit(r.unit);
        EXPECT_DOUBLE_EQ(pp.GetPhysicalPageWidth(), r.width);
        EXPECT_DOUBLE_EQ(pp.GetPhysicalPageHeight(), r.height);
        EXPECT_DOUBLE_EQ(pp.GetGutterLeft(), r.gutter);
        EXPECT_DOUBLE_EQ(pp.GetGutterBottom(), r.gutter);
        EXPECT_DOUBLE_EQ(pp.GetAvailablePageWidth(), r.availWidth);
        EXPECT_DOUBLE_EQ(pp.GetAvailablePageHeight(), r.availHeight);
        // The check converts one inch in either unit (1 in or 25.4 mm), expecting the device's
        // dpi: 96, or 300 when a printer is present.
        EXPECT_EQ(pp.MeasureUnitsToPixelsH(r.unit == muInches ? 1 : 25.4), r.unit == muInches ? r.pixelsPerUnit : (r.refuse ? 300 : 96));
    }
}

TEST(PagePrinterMetrics, A4PrinterAndHalvesToEven) {
    FixedPrinterDevice d = A4Printer(300);
    TPagePrinter pp(&d);
    EXPECT_NEAR(pp.GetPhysicalPageWidth(), 2480 / 300.0, 1e-12);
    EXPECT_NEAR(pp.GetGutterRight(), 50 / 300.0, 1e-12);
    // Sizes are the device's pixel counts over its dpi: 2480 wide, a 50-pixel gutter and 3408
    // printable high.
    EXPECT_NEAR(pp.GetAvailablePageHeight(), 3408 / 300.0, 1e-12);
    FixedPrinterDevice screen;
    TPagePrinter sp(&screen);
    // At 96 dpi, n/64 in is 1.5 × n pixels. The halves round to even: 1.5 → 2, 4.5 → 4, 7.5 → 8,
    // 10.5 → 10.
    for (auto [sixtyFourths, pixels] : {std::pair{1, 2}, {3, 4}, {5, 8}, {7, 10}}) {
        SCOPED_TRACE(sixtyFourths);
        EXPECT_EQ(sp.MeasureUnitsToPixelsH(sixtyFourths / 64.0), pixels);
    }
    sp.SetMeasureUnit(muMillimeters);
    EXPECT_NEAR(sp.PixelsToMeasureUnitsV(96), 25.4, 1e-12);
}

TEST_F(ScreenDoc, MarginsFollowTheUnitAndStayOnThePaper) {
    // Margins are stored in the current unit and converted on a switch: 0.25 in ↔ 6.35 mm.
    pp.SetMeasureUnit(muMillimeters);
    EXPECT_NEAR(pp.MarginTop, 6.35, 1e-12);
    EXPECT_NEAR(pp.MarginRight, 6.35, 1e-12);
    pp.SetMeasureUnit(muInches);
    EXPECT_NEAR(pp.MarginLeft, 0.25, 1e-12);
    EXPECT_NEAR(pp.MarginBottom, 0.25, 1e-12);

    FixedPrinterDevice d = A4Printer(300);
    TPagePrinter a4(&d);
    // A margin smaller than the gutter, 50 pixels or 1/6 in, is raised to it. The same holds in
    // millimetres, where −3 becomes 25.4/6.
    a4.SetMarginTop(0.1);
    EXPECT_NEAR(a4.MarginTop, 1 / 6.0, 1e-12);
    a4.SetMeasureUnit(muMillimeters);
    a4.SetMarginLeft(-3);
    EXPECT_NEAR(a4.MarginLeft, 25.4 / 6, 1e-12);
}

TEST_F(ScreenDoc, MarginsThatMeetLeaveALineAndAPixelBetweenThem) {
    // The top and bottom margins together would exceed the 10.5 in available. The top margin is
    // kept and the bottom one reduced until slightly more than one line, 13 pixels, remains.
    pp.SetMarginTop(5.5);
    pp.SetMarginBottom(9);
    EXPECT_LT(pp.MarginBottom, 9);
    EXPECT_NEAR(pp.MarginTop, 5.5, 1e-12);
    EXPECT_GT(pp.PixelPrintHeight(), pp.GetLineHeight());
    EXPECT_LE(pp.PixelPrintHeight(), pp.GetLineHeight() + 3);
    // A left margin of 20 in leaves only 1 to 3 pixels of width, yet each "x" is still written.
    pp.SetMarginLeft(20);
    EXPECT_GE(pp.PixelPrintWidth(), 1);
    EXPECT_LE(pp.PixelPrintWidth(), 3);
    // Writing on such a page still fills it line by line.
    pp.BeginDoc();
    for (int i = 0; i < 5; ++i) {
        pp.WideWrite(u"x");
        pp.NewLine();
    }
    pp.EndDoc();
    // One line a page; the last new line opens a sixth.
    ASSERT_EQ(pp.GetPageCount(), 6);
    for (int page = 1; page <= 5; ++page) EXPECT_EQ(TextRuns(pp, page).size(), 1u) << page;
}

TEST(PagePrinterMetrics, LineHeights) {
    struct Row {
        int dpi, size;
        TLineSpacing spacing;
        int lineHeight;
    } rows[] = {
        {96, 10, lsSingleSpace, 13},     {300, 10, lsSingleSpace, 42}, {300, 10, lsHalfSpace, 21},
        {300, 10, lsSingleAndAHalf, 63}, {300, 10, lsDoubleSpace, 84}, {600, 10, lsSingleSpace, 83},
        {600, 10, lsSingleAndAHalf, 124}, {600, 11, lsSingleSpace, 92}, {600, 11, lsHalfSpace, 46},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dpi << " dpi, " << r.size << " pt, spacing " << r.spacing);
        // The 96-dpi rows use the screen device, the others an A4 printer at that dpi.
        FixedPrinterDevice d = r.dpi == 96 ? ScreenWithoutPrinter() : A4Printer(r.dpi);
        TPagePrinter pp(&d);
        TFont f = pp.GetFont();
        f.Size = r.size;
        pp.SetFont(f);
        pp.SetLineSpacing(r.spacing);
        // Spacing scales the single line: at 300 dpi, 42 gives 21, 63 or 84. At 600 dpi, 1.5 × 83
        // = 124.5 is expected as 124.
        EXPECT_EQ(pp.GetLineHeight(), r.lineHeight);
    }
    // The main window's font: 15 pixels high on a 96-dpi form is 11 points.
    TFont f;
    f.SetHeight(-15);
    // 15 pixels at 96 dpi is 15 × 72 / 96 = 11.25 points, which comes out as 11.
    EXPECT_EQ(f.Size, 11);
}

TEST_F(ScreenDoc, NewLineBreaksWhenTheNextLineWouldNotFit) {
    int newPages = 0;
    pp.OnNewPage = [&](TPagePrinter&) { ++newPages; };
    pp.BeginDoc();
    // 960 pixels between the margins, 13 per line: the 73rd new line would start at 949.
    for (int i = 0; i < 72; ++i) pp.NewLine();
    EXPECT_EQ(pp.GetLineNumber(), 72);
    EXPECT_EQ(pp.CurrentY, 72 * 13);
    EXPECT_EQ(pp.GetPageCount(), 1);
    EXPECT_EQ(pp.NewLine(), 0);
    EXPECT_EQ(pp.CurrentY, 0);
    EXPECT_EQ(pp.GetPageCount(), 2);
    // OnNewPage fired once for BeginDoc's page and once for the break.
    EXPECT_EQ(newPages, 2);
}

TEST_F(ScreenDoc, BeginAndEndMakeOnePageAndTheCycleRestarts) {
    int newLines = 0;
    pp.OnNewLine = [&](TPagePrinter&) { ++newLines; };
    pp.BeginDoc();
    EXPECT_TRUE(pp.GetPrinting());
    // BeginDoc itself fires OnNewLine once.
    EXPECT_EQ(newLines, 1);
    pp.EndDoc();
    EXPECT_FALSE(pp.GetPrinting());
    EXPECT_EQ(pp.GetPageCount(), 1);
    EXPECT_EQ(pp.GetPageNumber(), 1);
    // A canvas is always there to measure on.
    EXPECT_EQ(pp.WideTextWidth(u"abc"), 18);
    pp.BeginDoc();
    pp.NewPage();
    pp.NewPage();
    pp.EndDoc();
    EXPECT_EQ(pp.GetPageCount(), 3);
}

TEST_F(ScreenDoc, MarginsCannotChangeWhilePrinting) {
    pp.BeginDoc();
    struct Row {
        void (TPagePrinter::*set)(double);
        double TPagePrinter::*field;
        const char* message;
    } rows[] = {
        {&TPagePrinter::SetMarginTop, &TPagePrinter::MarginTop, "Unable to change top margin while printing"},
        {&TPagePrinter::SetMarginBottom, &TPagePrinter::MarginBottom, "Unable to change bottom margin while printing"},
        {&TPagePrinter::SetMarginLeft, &TPagePrinter::MarginLeft, "Unable to change left margin while printing"},
        {&TPagePrinter::SetMarginRight, &TPagePrinter::MarginRight, "Unable to change right margin while printing"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        try {
            (pp.*r.set)(1);
            ADD_FAILURE() << "no exception";
        } catch (const EPagePrinter& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
        // A refused change leaves each margin at its 0.25 in.
        EXPECT_DOUBLE_EQ(pp.*r.field, 0.25);
    }
}

// ---- writing --------------------------------------------------------------

struct WriteCase {
    const char* name;
    // Offset from the left margin before writing. Run positions include the 24-pixel margin, and
    // endX is the CurrentX after writing.
    int startX;
    std::u16string text;
    std::vector<TextRun> runs;
    // For example, starting at 718 "W" ends at 724 but stays on the line, because only a following
    // word would wrap. "abcde " fits by 708, but "fghij" would reach 738, so it moves to y 37 and
    // ends at 30.
    int endX;
};

TEST_F(ScreenDoc, WideWriteWrapsAtTheMargin) {
    const std::u16string longWord(130, u'w');
    const WriteCase cases[] = {
        {"one character past the margin", 718, u"W", {{742, 24, "W"}}, 724},
        {"two words, the second does not fit", 672, u"abcde fghij", {{696, 24, "abcde "}, {24, 37, "fghij"}}, 30},
        {"a word wider than the line", 0, longWord, {{24, 24, std::string(120, 'w')}, {24, 37, std::string(10, 'w')}}, 60},
        {"CR LF", 0, u"abc\r\ndef", {{24, 24, "abc"}, {24, 37, "def"}}, 18},
        {"CR", 0, u"abc\rdef", {{24, 24, "abc"}, {24, 37, "def"}}, 18},
        {"LF", 0, u"abc\ndef", {{24, 24, "abc"}, {24, 37, "def"}}, 18},
        {"tab after three characters", 0, u"abc\tx", {{24, 24, "abc     x"}}, 54},
        {"tab after eight characters", 0, u"abcdefgh\tx", {{24, 24, "abcdefgh        x"}}, 102},
        {"no room left: a new line first", 730, u"ab cd", {{24, 37, "ab cd"}}, 30},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        pp.BeginDoc();
        pp.CurrentX = c.startX;
        pp.WideWrite(c.text);
        const int endX = pp.CurrentX;
        pp.EndDoc();
        const std::vector<TextRun> runs = TextRuns(pp, 1);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].x, c.runs[i].x) << i;
            EXPECT_EQ(runs[i].y, c.runs[i].y) << i;
            EXPECT_EQ(runs[i].text, c.runs[i].text) << i;
        }
        EXPECT_EQ(endX, c.endX);
    }
}

TEST_F(ScreenDoc, IndentBeyondTheMarginWritesUnsplit) {
    pp.BeginDoc();
    // With the indent past the print width, the text is drawn in one piece at 24 + 730. The line
    // after NewLine is the next one, at y 37.
    pp.SetIndent(730);
    pp.CurrentX = 730;
    pp.WideWrite(u"ab cd ef");
    pp.NewLine();
    pp.WideWrite(u"gh");
    pp.EndDoc();
    const auto runs = TextRuns(pp, 1);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].x, 754);
    EXPECT_EQ(runs[0].text, "ab cd ef");
    EXPECT_EQ(runs[1].y, 37);
}

TEST_F(ScreenDoc, WithoutWordWrapTheRestIsDropped) {
    pp.WordWrap = false;
    pp.BeginDoc();
    pp.WideWrite(std::u16string(130, u'w'));
    // 720 / 6 gives 120 characters; CurrentX stops at the margin and the other 10 are not drawn.
    EXPECT_EQ(pp.CurrentX, 720);
    pp.EndDoc();
    const auto runs = TextRuns(pp, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text.size(), 120u);
}

TEST_F(ScreenDoc, TabsAndWideCharactersSurviveTogether) {
    pp.BeginDoc();
    pp.WideWrite(u"\u0416\u4E2D\t\u03A9");
    pp.EndDoc();
    const auto runs = TextRuns(pp, 1);
    ASSERT_EQ(runs.size(), 1u);
    // Each wide character counts as one tab column, so two characters take 6 spaces to reach
    // column 8.
    EXPECT_EQ(runs[0].text, "\u0416\u4E2D      \u03A9");
}

TEST_F(ScreenDoc, ParagraphsFlowOverPages) {
    pp.BeginDoc();
    const std::u16string word = u"lorem ";
    std::u16string paragraph;
    // 2000 copies of "lorem " make 12,000 characters. At 120 a line that is 100 lines.
    for (int i = 0; i < 2000; ++i) paragraph += word;
    pp.WideWrite(paragraph);
    pp.EndDoc();
    // 120 characters a line, 73 lines a page: 12,000 characters fill two pages and a bit.
    EXPECT_EQ(pp.GetPageCount(), 2);
    const auto first = TextRuns(pp, 1);
    ASSERT_EQ(first.size(), 73u);
    // Page 1 holds 73 lines, from y 24 to 24 + 72 × 13. Page 2 starts again at the top margin.
    EXPECT_EQ(first.back().y, 24 + 72 * 13);
    EXPECT_EQ(TextRuns(pp, 2).front().y, 24);
}

} // namespace
