// Column formats, friendly formats and the header and footer lines.

#include <gtest/gtest.h>

#include "PagePrinterTestSupport.h"
#include "platform/Locale.h"

using namespace kgtest;

namespace {

struct PointDecimals : ::testing::Test {
    // Initialised at construction, before SetUp switches to '.'. TearDown then restores the
    // machine's separator even when a test switched it to ',' itself.
    char saved = LocaleDecimalSeparator();
    void SetUp() override { SetLocaleDecimalSeparator('.'); }
    void TearDown() override { SetLocaleDecimalSeparator(saved); }
};

using ColumnFormats = PointDecimals;

TEST_F(ColumnFormats, StoredNormalised) {
    struct Row {
        const char* in;
        double defaultWidth;
        const char* stored;
    } rows[] = {
        {"^7.50", 0, "^7.5"}, {"3", 0, "<3"},       {"", 0, ""},           {"^", 0, "^0"},
        {"^", 1.5, "^1.5"},   {">x", 2, ">2"},      {"<1|>2.25|", 0, "<1|>2.25|<0"},
        {"<1,5", 0, "<1.5"},  {"-2", 0, "<-2"},     {"<0.1|^12.125", 0, "<0.1|^12.125"},
    };
    // In the table: trailing zeros are dropped (7.50 becomes 7.5), and a missing alignment becomes
    // '<'. A bare alignment or an unreadable width takes defaultWidth. A trailing separator adds a
    // "<0" column. A comma is read as a decimal point, and a negative width is kept.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(ValidateFormatString(r.in, '|', r.defaultWidth, false, false), r.stored);
    }
    // With the last two flags both true, widths are multiplied by 25.4 (1 becomes 25.4). With the
    // last flag false they are divided (25.4 becomes 1).
    EXPECT_EQ(ValidateFormatString("<1|^2", '|', 0, true, true), "<25.4|^50.8");
    EXPECT_EQ(ValidateFormatString("<25.4", '|', 0, true, false), "<1");
    // The stored string is written with the current locale's separator, so "^7.50" now gives
    // "^7,5".
    SetLocaleDecimalSeparator(',');
    EXPECT_EQ(ValidateFormatString("^7.50", '|', 0, false, false), "^7,5");
}

TEST(FriendlyFormats, CodesExpand) {
    FriendlyValues v;
    v.longDate = u"12 December 2026";
    v.shortDate = u"12.12.2026";
    v.fileName = u"/home/a/family.ahn";
    v.fileNameOnly = u"family.ahn";
    struct Row {
        std::u16string format;
        std::u16string text;
        std::string columns;
    } rows[] = {
        {u"&c- Page &p -", u"- Page {$PAGE} -", "^"},
        {u"Left&rRight", u"Left|Right", "<>"},
        {u"&l&rText", u"Text", "<>"},
        {u"a&&b", u"a&b", "<"},
        {u"a&zb", u"a b", "<"},
        {u"&F &f &i", u"/home/a/family.ahn family.ahn {$TITLE}", "<"},
        {u"&D|&d", u"12 December 2026|12.12.2026", "<"},
        {u"&T", u" ", "<"},
        {u"", u"", "<"},
        {u"&c\u0421\u0442\u0440. &p", u"\u0421\u0442\u0440. {$PAGE}", "^"},
    };
    // The expansion yields text plus one alignment per column. &c gives '^', and &r opens a
    // second, right-aligned column separated by '|'. && is a literal ampersand, while &z and &T
    // each become a space. &p and &i become the {$PAGE} and {$TITLE} fields. A literal '|' in the
    // format also splits the text.
    for (const Row& r : rows) {
        SCOPED_TRACE(WideToUtf8(r.format));
        const FriendlyExpansion e = ExpandFriendlyCodes(r.format, u'|', v);
        EXPECT_EQ(e.text, r.text);
        EXPECT_EQ(e.alignments, r.columns);
    }
}

TEST(FormatHelpers, TokensAndReplacement) {
    // Empty input still gives one empty token. Consecutive separators and a trailing separator
    // each yield an empty token.
    EXPECT_EQ(TokenizeString("", '|'), std::vector<std::string>{""});
    EXPECT_EQ(TokenizeString("a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
    // Each "ab" in the source is replaced by "abab", and the inserted text is not searched again.
    // Without that, the replacement would contain the pattern forever.
    EXPECT_EQ(ReplaceSubString(u"ab", u"abab", u"xabyab"), u"xababyabab");
    // With 0 as the second argument, a lone tab becomes a single space.
    EXPECT_EQ(ExpandTabsAsSpaces(u"\t", 0), u" ");
}

// A4 at 300 dpi (gutters 50 pixels), 10 pt: 42 pixels a line, 21 a character.
struct A4Doc : PointDecimals {
    // A4 at 300 dpi is 2480 by 3508 pixels. The margins set below are 150 pixels at the top, 300
    // at the bottom and 75 at each side.
    FixedPrinterDevice device = A4Printer(300);
    TPagePrinter pp{&device};
    void SetUp() override {
        PointDecimals::SetUp();
        pp.SetMarginTop(0.5);
        pp.SetMarginBottom(1);
        pp.SetMarginLeft(0.25);
        pp.SetMarginRight(0.25);
    }
    // Reads back the text runs recorded for page n.
    std::vector<TextRun> Page(int n) { return TextRuns(pp, n); }
};

TEST_F(A4Doc, ChartFooterCentredOnEveryPage) {
    pp.SetFriendlyFooter(u"&c- Page &p -");
    EXPECT_EQ(pp.GetFooter(), u"- Page {$PAGE} -");
    // The footer column defaults to the width between the margins: 8.27 in of paper minus 2 × 0.25
    // in, given to two decimals as 7.77.
    EXPECT_EQ(pp.GetFooterFormat(), "^7.77");
    pp.BeginDoc();
    pp.NewPage();
    pp.NewPage();
    pp.EndDoc();
    const auto runs = Page(3);
    ASSERT_EQ(runs.size(), 1u);
    // Only page 3 is read, and its run shows the {$PAGE} field filled in.
    EXPECT_EQ(runs[0].text, "- Page 3 -");
    // Column of 7.77 in = 2331 pixels from x 25; the text is 210 wide.
    EXPECT_EQ(runs[0].x, 25 + (2331 - 210) / 2);
    // The row's top lies in the middle of the bottom margin.
    EXPECT_EQ(runs[0].y + device.offsetY, 3508 - 150);
}

TEST_F(A4Doc, FriendlyColumnsLeftAndRight) {
    struct Row {
        std::u16string format;
        std::vector<std::pair<int, std::string>> runs; // x, text
    } rows[] = {
        // Two columns of 3.88 in = 1164 pixels; left ones move in by 6, right ones out by 6.
        {u"Left&rRight", {{25 + 6, "Left"}, {25 + 1164 + 1164 - 105 - 6, "Right"}}},
        {u"&l&rText", {{25 + 6, "Text"}, {25 + 1164 + 1164 - 6, ""}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(WideToUtf8(r.format));
        pp.SetFriendlyHeader(r.format);
        pp.BeginDoc();
        pp.EndDoc();
        const auto runs = Page(1);
        // The right column's run is expected only when its text is non-empty, because empty cells
        // draw nothing.
        ASSERT_EQ(runs.size(), 1u + (r.runs[1].second.empty() ? 0 : 1));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].x, r.runs[i].first);
            EXPECT_EQ(runs[i].text, r.runs[i].second);
            // Header rows start in the middle of the top margin.
            EXPECT_EQ(runs[i].y + device.offsetY, 75);
        }
    }
}

TEST_F(A4Doc, EmptyFriendlyFooterDrawsNothing) {
    pp.SetFriendlyFooter(u"");
    EXPECT_EQ(pp.GetFooter(), u"");
    // An empty footer still gets a full-width column, left-aligned, but draws no run.
    EXPECT_EQ(pp.GetFooterFormat(), "<7.77");
    pp.BeginDoc();
    pp.EndDoc();
    EXPECT_TRUE(Page(1).empty());
}

TEST_F(A4Doc, FooterCellWrapsInsideTheBottomMargin) {
    pp.SetFooterFormat("<1");
    pp.SetFooter(u"aaaa bbbb cccc dddd");
    pp.BeginDoc();
    pp.EndDoc();
    // The wrapped footer stays in the bottom margin and adds no page.
    EXPECT_EQ(pp.GetPageCount(), 1);
    const auto runs = Page(1);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "aaaa bbbb cccc");
    // The second wrapped line sits one 42-pixel line below the first. Both lie under the body's
    // printable area and end by pixel 3408, the printable height of this device.
    EXPECT_EQ(runs[1].y, runs[0].y + 42);
    EXPECT_GT(runs[0].y, pp.StartingTop() + pp.PixelPrintHeight());
    EXPECT_LE(runs[1].y + 42, 3408);
}

TEST_F(A4Doc, TwoLineFooterStartsHalfALineHigher) {
    pp.SetFooterFormat("^2");
    pp.SetFooter(u"one");
    pp.BeginDoc();
    pp.EndDoc();
    const int oneLine = Page(1).at(0).y;
    pp.SetFooter(u"one\ntwo");
    pp.BeginDoc();
    pp.EndDoc();
    const auto runs = Page(1);
    ASSERT_EQ(runs.size(), 2u);
    // The two-line block starts half a line higher (21 of 42 pixels), so it stays centred where
    // the single line was.
    EXPECT_EQ(runs[0].y, oneLine - 21);
    EXPECT_EQ(runs[1].text, "two");
}

TEST_F(A4Doc, FormatWithoutWidthSpansThePrintableWidth) {
    // An empty format, a bare '^' and a zero width each give one column wide enough for the whole
    // text in a single run.
    for (const char* format : {"", "^", "<0"}) {
        SCOPED_TRACE(format);
        pp.SetFooterFormat(format);
        pp.SetFooter(u"Printed by someone");
        pp.BeginDoc();
        pp.EndDoc();
        const auto runs = Page(1);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].text, "Printed by someone");
    }
}

TEST_F(A4Doc, LogicalFieldsKeepWideText) {
    pp.SetTitle(u"\u0421\u043F\u0438\u0441\u043E\u043A");
    pp.SetFooterFormat("<3");
    pp.SetFooter(u"\u0421\u0442\u0440. {$PAGE} {$TITLE} {$LINE}");
    pp.BeginDoc();
    pp.EndDoc();
    // No line was written, so {$LINE} reads 0. {$PAGE} is 1 and {$TITLE} is the wide title,
    // carried through to the UTF-8 run text.
    EXPECT_EQ(Page(1).at(0).text, "\u0421\u0442\u0440. 1 \u0421\u043F\u0438\u0441\u043E\u043A 0");
}

TEST_F(A4Doc, FooterFontFollowsTheFontWhileAuto) {
    pp.GetFooterFont().Name = "Arial";
    TFont bold = pp.GetFont();
    bold.Style = fsBold;
    pp.SetFont(bold);
    // While the footer font is automatic, SetFont copies the body font over it and undoes the
    // earlier change to Arial.
    EXPECT_EQ(pp.GetFooterFont().Name, "Courier New");
    EXPECT_EQ(pp.GetFooterFont().Style, fsBold);
    // Once automatic copying is off, the footer font's own size sticks. The page's single
    // operation is the footer text, drawn at size 20.
    pp.SetAutoFooterFont(false);
    pp.GetFooterFont().Size = 20;
    pp.SetFooterFormat("<3");
    pp.SetFooter(u"x");
    pp.BeginDoc();
    pp.EndDoc();
    const auto page = pp.GetPages(1);
    ASSERT_EQ(page->Ops().size(), 1u);
    EXPECT_EQ(page->FontOf(page->Ops()[0]).Size, 20);
    // The body font is back after the footer.
    EXPECT_EQ(pp.GetLineHeight(), 42);
}

TEST_F(A4Doc, ColumnTableWritesRowsAndMovesOn) {
    pp.SetTableFormat("<1|>1|^1");
    pp.BeginDoc();
    pp.WriteTableLine(u"a|bb|ccc");
    pp.WriteTableLine(u"d");
    pp.EndDoc();
    const auto runs = Page(1);
    // Empty cells draw nothing.
    ASSERT_EQ(runs.size(), 4u);
    // Each column is 1 in, or 300 pixels. "a" is left-aligned 6 pixels in. "bb" (42 pixels) is
    // right-aligned 6 pixels from the edge of column 2. "ccc" (63 pixels) is centred in column 3.
    EXPECT_EQ(runs[0].x, 25 + 6);
    EXPECT_EQ(runs[1].x, 25 + 300 + 300 - 42 - 6);
    EXPECT_EQ(runs[2].x, 25 + 600 + (300 - 63) / 2);
    EXPECT_EQ(runs[3].y, runs[0].y + 42);
    EXPECT_EQ(runs[3].text, "d");
    // CurrentY has advanced past both table rows, 2 × 42 pixels.
    EXPECT_EQ(pp.CurrentY, 2 * 42);
}

} // namespace
