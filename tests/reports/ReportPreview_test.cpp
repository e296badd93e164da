// The report writer's page preview: markup codes as font styles, paragraph
// ends as new lines, section breaks as new pages, and the preview's set-up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PagePrinterTestSupport.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportPreview.h"

namespace {

// One text draw operation on a preview page: its decoded text, its font style bits and its start
// position.
struct StyledRun {
    std::string text;
    std::uint8_t style;
    int x, y;
};

// Collects the text operations of one page in drawing order; pages are counted from 1. It returns
// an empty list when the printer has no such page.
std::vector<StyledRun> Runs(const TPagePrinter& printer, int page) {
    std::vector<StyledRun> runs;
    const auto list = printer.GetPages(page);
    if (!list) return runs;
    for (const DrawOp& op : list->Ops())
        if (op.kind == DrawKind::Text)
            runs.push_back({WideToUtf8(list->TextOf(op)), list->FontOf(op).Style, op.x1, op.y1});
    return runs;
}

class ReportPreviewTest : public ::testing::Test {
protected:
    // The report globals are reset before and after each test, so flags such as PersonalSheetMode
    // and IndentedParagraph do not leak between tests.
    void SetUp() override { CreateReportGlobals(); }
    void TearDown() override { CreateReportGlobals(); }
    // The members are built in declaration order, and each one takes the one before it. The device
    // must come before the printer, the printer before the sink, and the sink before the writer.
    FixedPrinterDevice device = kgtest::A4Printer(300);
    TPagePrinter printer{&device};
    PreviewReportSink sink{printer};
    ReportWriter writer{sink};
};

TEST_F(ReportPreviewTest, CodesSwitchBoldAndUnderlineForThePiecesAfterThem) {
    sink.Begin(ReportPreviewStyle{});
    // 3 and 4 (raw tags) are printed as they are.
    PrintMarkedText(printer, u"a\x01" u"b\x05" u"c\x02" u"d\x06" u"e\x03" u"f");
    sink.End();
    const std::vector<StyledRun> runs = Runs(printer, 1);
    ASSERT_EQ(runs.size(), 5u);
    const struct {
        const char* text;
        std::uint8_t style;
    } expected[] = {{"a", 0}, {"b", fsBold}, {"c", fsBold | fsUnderline}, {"d", fsUnderline}, {"e\x03" "f", 0}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, expected[i].text) << i;
        EXPECT_EQ(runs[i].style, expected[i].style) << i;
    }
    // The second run starts exactly one "a" width to the right, so the codes split the line into
    // runs without starting a new line.
    EXPECT_EQ(runs[1].x, runs[0].x + printer.WideTextWidth(u"a")); // one line, piece after piece
}

TEST_F(ReportPreviewTest, BeginEmptiesThePreviewAndSetsFontMarginsAndIndent) {
    printer.BeginDoc();
    printer.WideWrite(u"old page");
    printer.NewPage();
    printer.EndDoc();
    ReportPreviewStyle style;
    style.fontName = "Times New Roman";
    style.fontSize = 12;
    style.margins[0] = "2,54"; // a comma as decimal separator
    style.margins[1] = "1.27";
    style.margins[2] = "5.08";
    style.margins[3] = "no number";
    // The old page written above must be gone after Begin; the two pages counted later come from
    // this report alone.
    sink.Begin(style);
    EXPECT_EQ(printer.GetFont().Name, "Times New Roman");
    EXPECT_EQ(printer.GetFont().Size, 12);
    // The margins are given in centimetres and read back in inches: 2.54 gives 1.0, 1.27 gives 0.5
    // and 5.08 gives 2.0. The text that is no number falls back to the printer's gutter.
    EXPECT_DOUBLE_EQ(printer.MarginLeft, 1.0);
    EXPECT_DOUBLE_EQ(printer.MarginRight, 0.5);
    EXPECT_DOUBLE_EQ(printer.MarginTop, 2.0);
    EXPECT_DOUBLE_EQ(printer.MarginBottom, printer.GetGutterBottom()); // at the printer's edge
    // The paragraph indent is the width of four blanks in the chosen font.
    EXPECT_EQ(printer.Indent, printer.WideTextWidth(u"    "));
    writer.AppendBoldText(u"Title");
    // EndParagraph(2) ends the line and adds one empty line, so the next run lies two line heights
    // lower.
    writer.EndParagraph(2);
    writer.AppendWrappedText(u"entry");
    writer.EndParagraph(1);
    // In the preview, a section break starts a new page, which gives two pages.
    writer.WriteSectionBreak();
    writer.AppendWrappedText(u"next sheet");
    writer.EndParagraph(1);
    sink.End();
    ASSERT_EQ(printer.GetPageCount(), 2);
    const std::vector<StyledRun> first = Runs(printer, 1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].text, "Title");
    EXPECT_EQ(first[0].style, fsBold);
    EXPECT_EQ(first[1].text, "entry");
    EXPECT_EQ(first[1].style, 0);
    EXPECT_EQ(first[1].x, first[0].x);                                 // both at the indent
    EXPECT_EQ(first[1].y - first[0].y, 2 * printer.GetLineHeight()); // an empty line between
    const std::vector<StyledRun> second = Runs(printer, 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "next sheet");
}

TEST_F(ReportPreviewTest, PersonalSheetsStartAtTheLeftMargin) {
    sink.Begin(ReportPreviewStyle{});
    // Sheet mode is switched on after Begin. The first paragraph is still indented, but the one
    // after it starts at the left margin.
    PersonalSheetMode = 1;
    writer.AppendWrappedText(u"one");
    writer.EndParagraph(1);
    writer.AppendWrappedText(u"two");
    writer.EndParagraph(1);
    PersonalSheetMode = 0;
    sink.End();
    const std::vector<StyledRun> runs = Runs(printer, 1);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].x, printer.StartingLeft() + printer.Indent);
    EXPECT_EQ(runs[1].x, printer.StartingLeft());
    // After paragraphs in sheet mode, the IndentedParagraph flag is back at 0.
    EXPECT_EQ(IndentedParagraph, 0);
}

} // namespace
