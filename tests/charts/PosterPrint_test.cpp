// Poster printing over sheets against a printer that records what each sheet
// gets: sheets, order of copies, the marks with their labels, the overlap of
// each direction, the empty range, and the operations each sheet is sent.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ProgressRecorder.h"
#include "ScopedState.h"
#include "app/Language.h"
#include "app/Progress.h"
#include "charts/PosterPrint.h"
#include "charts/SheetArithmetic.h"
#include "platform/DisplayListIndex.h"
#include "platform/Printer.h"
#include "platform/ScriptedUi.h"

namespace {

// Keeps per printed sheet the poster's origin and the operations sent, and the marks' dump.
class SheetRecorder : public FixedPrinterDevice {
public:
    struct Sheet {
        int x = 0, y = 0;
        std::vector<std::uint32_t> ops;
        std::string marks;
    };
    std::vector<std::string> calls;
    std::vector<Sheet> sheets;
    bool failNewPage = false;

    void BeginDoc() override {
        printing = true;
        calls.push_back("begin " + WideToUtf8(title));
    }
    void NewPage() override {
        if (failNewPage) throw EPrinter("out of paper");
        calls.push_back("new");
    }
    void EndDoc() override {
        printing = false;
        calls.push_back("end");
    }
    void Abort() override {
        printing = false;
        calls.push_back("abort");
    }
    void DrawPageAt(const DisplayList&, int x, int y, std::span<const std::uint32_t> ops) override {
        sheets.push_back({x, y, {ops.begin(), ops.end()}, {}});
    }
    void DrawPage(const DisplayList& page) override { sheets.back().marks = page.Dump(); }
};

// A4 at 600 dpi without unprintable border: overlap 236, inset 107.
SheetRecorder A4Printer(int dpiX = 600, int dpiY = 600) {
    SheetRecorder p;
    p.printerCount = 1;
    p.dpiX = dpiX;
    p.dpiY = dpiY;
    p.physicalWidth = 4960 * dpiX / 600;
    p.physicalHeight = 7016 * dpiY / 600;
    return p;
}

// The number of a recorded sheet, from its origin on the poster (the labels are checked apart).
int SheetNumberOf(const SheetRecorder::Sheet& sheet, const PosterSheetGrid& grid) {
    // The origin tells the column and row.
    const int column = (grid.originX - sheet.x) / (grid.pageWidth - grid.overlapX) + 1;
    const int row = (grid.originY - sheet.y) / (grid.pageHeight - grid.overlapY) + 1;
    return (row - 1) * grid.across + column;
}

class PosterPrintTest : public testing::Test {
protected:
    PosterPrintTest() {
        for (const char16_t* line : {u"ThisIsPagex=This is page %d", u"GluePagex=glue page %d over this line",
                                     u"CutHere=cut here and glue onto page %d", u"PrintingTafel=Printing the chart"})
            LangConstants.push_back(line);
        ReindexLangConstants();
        ui.progress = &progress;
    }

    PosterPrintRequest Request(int from = 1, int to = 0x7FFFFFFF, int copies = 1, bool collate = false) {
        PosterPrintRequest r;
        r.from = from;
        r.to = to;
        r.copies = copies;
        r.collate = collate;
        r.clock = [this] {
            ++stamps;
            return WideString(u"13.12.2026 10:15:00");
        };
        return r;
    }

    // A poster of the size with one small rectangle every 500 pixels.
    static DisplayList Poster(int width, int height) {
        DisplayList poster(width, height, 600, 600);
        for (int y = 0; y + 100 <= height; y += 500)
            for (int x = 0; x + 100 <= width; x += 500)
                poster.AddShape(DrawKind::Rectangle, TPen{}, TBrush{}, x, y, x + 100, y + 100);
        return poster;
    }

    kgtest::ScopedLanguageState language;
    kgtest::ProgressRecorder progress;
    ScriptedUi ui;
    int stamps = 0;
};

TEST_F(PosterPrintTest, OneSheetCarriesNoMarks) {
    SheetRecorder printer = A4Printer();
    ScopedPrinter scope(printer);
    const DisplayList poster = Poster(3000, 2000);
    EXPECT_EQ(PrintPosterSheets(poster, 3000, 2000, u"Ahnen", Request()), PosterPrintResult::Printed);
    EXPECT_EQ(printer.calls, (std::vector<std::string>{"begin Ahnen", "end"}));
    ASSERT_EQ(printer.sheets.size(), 1u);
    // Centred on the sheet, every operation sent, nothing but the page line in the marks.
    EXPECT_EQ(printer.sheets[0].x, (4960 - 3000) / 2);
    EXPECT_EQ(printer.sheets[0].y, (7016 - 2000) / 2);
    EXPECT_EQ(printer.sheets[0].ops.size(), poster.Ops().size());
    EXPECT_EQ(printer.sheets[0].marks, "page 4960x7016 @600x600\n");
    EXPECT_EQ(stamps, 1);
    EXPECT_EQ(progress.caption, u"Printing the chart");
    EXPECT_FALSE(progress.visible);
}

TEST_F(PosterPrintTest, MarksOnInnerEdgesOnlyWithTheirLabels) {
    SheetRecorder printer = A4Printer();
    ScopedPrinter scope(printer);
    // Two sheets each way: (4960 - 236) x 2 + 236 covers 9684.
    const int width = 9000, height = 13000;
    const PosterSheetGrid grid = MeasurePosterSheets(width, height);
    ASSERT_EQ(grid.across, 2);
    ASSERT_EQ(grid.down, 2);
    ASSERT_EQ(PrintPosterSheets(Poster(width, height), width, height, u"t", Request()), PosterPrintResult::Printed);
    ASSERT_EQ(printer.sheets.size(), 4u);
    const std::string stamp = "  [13.12.2026 10:15:00]\"";
    // a = 236 x 5 / 11 = 107.27: lines at 107 and 4960 - 107.27 = 4852.7 -> 4852, 7016 - 107.27 -> 6908.
    const std::string glueLeft = "line 107,0-107,7016\n";
    const std::string glueTop = "line 0,107-4960,107\n";
    const std::string cutRight = "line 4852,0-4852,7016\n";
    const std::string cutBottom = "line 0,6908-4960,6908\n";
    auto label = [&](int x, int y, int angle, int n, const std::string& instruction) {
        return "text " + std::to_string(x) + "," + std::to_string(y) + " Arial/45/0 " +
               (angle ? "@" + std::to_string(angle) + " " : std::string()) + "\"THIS IS PAGE " + std::to_string(n) +
               " " + instruction + " THIS IS PAGE " + std::to_string(n) + stamp + "\n";
    };
    const std::string head = "page 4960x7016 @600x600\n";
    const std::string expected[4] = {
        head + cutRight + label(4856, 6908, 90, 1, "CUT HERE AND GLUE ONTO PAGE 2") + cutBottom +
            label(107, 6912, 0, 1, "CUT HERE AND GLUE ONTO PAGE 3"),
        head + glueLeft + label(103, 107, 270, 2, "GLUE PAGE 1 OVER THIS LINE") + cutBottom +
            label(107, 6912, 0, 2, "CUT HERE AND GLUE ONTO PAGE 4"),
        head + glueTop + label(4852, 103, 180, 3, "GLUE PAGE 1 OVER THIS LINE") + cutRight +
            label(4856, 6908, 90, 3, "CUT HERE AND GLUE ONTO PAGE 4"),
        head + glueLeft + label(103, 107, 270, 4, "GLUE PAGE 3 OVER THIS LINE") + glueTop +
            label(4852, 103, 180, 4, "GLUE PAGE 2 OVER THIS LINE"),
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(SheetNumberOf(printer.sheets[static_cast<std::size_t>(i)], grid), i + 1);
        EXPECT_EQ(printer.sheets[static_cast<std::size_t>(i)].marks, expected[i]);
    }
    // Sheets of the second column and row start one page less the overlap further into the poster.
    EXPECT_EQ(printer.sheets[0].x - printer.sheets[1].x, 4960 - 236);
    EXPECT_EQ(printer.sheets[0].y - printer.sheets[2].y, 7016 - 236);
    EXPECT_EQ(printer.sheets[0].x, (2 * (4960 - 236) + 236 - width) / 2);
    EXPECT_EQ(stamps, 1);
}

TEST_F(PosterPrintTest, RangeCopiesAndCollation) {
    const int width = 9000, height = 13000; // 2 x 2
    struct Row {
        int from, to, copies;
        bool collate;
        std::vector<int> sheets;
    };
    const Row rows[] = {
        {2, 3, 2, false, {2, 2, 3, 3}},
        {2, 3, 2, true, {2, 3, 2, 3}},
        {1, 4, 1, false, {1, 2, 3, 4}},
        {3, 99, 1, false, {3, 4}},      // a range beyond the last sheet ends there
        {4, 4, 3, true, {4, 4, 4}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << "-" << r.to << " x" << r.copies << (r.collate ? " collated" : ""));
        SheetRecorder printer = A4Printer();
        ScopedPrinter scope(printer);
        progress = {};
        const PosterSheetGrid grid = MeasurePosterSheets(width, height);
        PrintPosterSheets(Poster(width, height), width, height, u"t", Request(r.from, r.to, r.copies, r.collate));
        std::vector<int> printed;
        for (const auto& sheet : printer.sheets) printed.push_back(SheetNumberOf(sheet, grid));
        EXPECT_EQ(printed, r.sheets);
        // One job, a new page before every page but the first.
        std::vector<std::string> calls{"begin t"};
        calls.insert(calls.end(), r.sheets.size() - 1, "new");
        calls.push_back("end");
        EXPECT_EQ(printer.calls, calls);
        // Every grid position of every pass moves the bar, over copies x 4 items.
        const int passes = r.collate ? r.copies : 1;
        ASSERT_EQ(progress.positions.size(), static_cast<std::size_t>(4 * passes));
        EXPECT_EQ(ProgressItemCount(), r.copies * 4);
        EXPECT_EQ(progress.positions.back(), ProgressPosition(passes * 4, 1, 1));
    }
}

TEST_F(PosterPrintTest, ARangeWithoutSheetsStartsNoJob) {
    for (auto [from, to] : {std::pair{5, 9}, std::pair{3, 2}}) {
        SCOPED_TRACE(testing::Message() << from << "-" << to);
        SheetRecorder printer = A4Printer();
        ScopedPrinter scope(printer);
        EXPECT_EQ(PrintPosterSheets(Poster(9000, 13000), 9000, 13000, u"t", Request(from, to)),
                  PosterPrintResult::NothingToPrint);
        EXPECT_TRUE(printer.calls.empty());
        EXPECT_EQ(progress.shows, 0);
    }
    EXPECT_EQ(stamps, 0);
}

TEST_F(PosterPrintTest, SmallPostersPrintOneSheetAndAWideFlatOneTheSheetsOfItsWidth) {
    for (auto [width, height] : {std::pair{100, 100}, std::pair{0, 0}, std::pair{9000, 200}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        SheetRecorder printer = A4Printer();
        ScopedPrinter scope(printer);
        PrintPosterSheets(Poster(width, height), width, height, u"t", Request());
        EXPECT_EQ(printer.sheets.size(), width > 4960 ? 2u : 1u);
    }
}

// 600 x 300 dpi: the overlap down is 118, not 236, in the count, the rows and the marks.
TEST_F(PosterPrintTest, TheVerticalOverlapComesFromTheVerticalResolution) {
    SheetRecorder printer = A4Printer(600, 300); // 4960 x 3508
    ScopedPrinter scope(printer);
    // Exactly two rows at an overlap of 118; three at 236.
    const int height = 2 * (3508 - 118) + 118, width = 3000;
    const PosterSheetGrid grid = MeasurePosterSheets(width, height);
    EXPECT_EQ(grid.overlapX, 236);
    EXPECT_EQ(grid.overlapY, 118);
    EXPECT_EQ(grid.down, PosterSheetsDown({width, height}));
    ASSERT_EQ(grid.down, 2);
    EXPECT_EQ(grid.originY, 0);
    PrintPosterSheets(Poster(width, height), width, height, u"t", Request());
    ASSERT_EQ(printer.sheets.size(), 2u);
    EXPECT_EQ(printer.sheets[0].y - printer.sheets[1].y, 3508 - 118);
    // Row 1 is cut at the bottom 118 x 5 / 11 = 53.6 inside the edge; row 2 is glued at the top as far in.
    EXPECT_NE(printer.sheets[0].marks.find("line 0,3454-4960,3454\n"), std::string::npos) << printer.sheets[0].marks;
    EXPECT_NE(printer.sheets[1].marks.find("line 0,53-4960,53\n"), std::string::npos) << printer.sheets[1].marks;
    EXPECT_EQ(printer.sheets[1].marks.find("3454"), std::string::npos);
    // The marks' list has the printer's two resolutions.
    EXPECT_EQ(printer.sheets[0].marks.substr(0, printer.sheets[0].marks.find('\n')), "page 4960x3508 @600x300");
}

TEST_F(PosterPrintTest, EachSheetGetsTheOperationsThatMeetIt) {
    SheetRecorder printer = A4Printer();
    ScopedPrinter scope(printer);
    const int width = 30000, height = 20000; // 7 x 3 sheets
    DisplayList poster = Poster(width, height);
    TFont font;
    font.Size = 40;
    font.PixelsPerInch = 600;
    poster.AddText(4700, 6900, font, u"a name across two sheets");
    poster.AddShape(DrawKind::Rectangle, TPen{}, TBrush{}, 0, 0, width, height); // every sheet
    PrintPosterSheets(poster, width, height, u"t", Request());
    const PosterSheetGrid grid = MeasurePosterSheets(width, height);
    ASSERT_EQ(printer.sheets.size(), static_cast<std::size_t>(grid.Count()));
    std::vector<int> sent(poster.Ops().size(), 0);
    for (const auto& sheet : printer.sheets) {
        SCOPED_TRACE(SheetNumberOf(sheet, grid));
        // Exactly the operations whose box meets the sheet, in drawing order.
        const OpBox area{-sheet.x, -sheet.y, -sheet.x + grid.pageWidth, -sheet.y + grid.pageHeight};
        std::vector<std::uint32_t> meeting;
        for (std::uint32_t i = 0; i < poster.Ops().size(); ++i)
            if (OperationBox(poster, poster.Ops()[i], printer.Metrics()).Meets(area)) meeting.push_back(i);
        EXPECT_EQ(sheet.ops, meeting);
        EXPECT_LT(sheet.ops.size(), poster.Ops().size() / 8);
        for (std::uint32_t i : sheet.ops) ++sent[i];
    }
    // Every operation reaches at least one sheet; the whole-poster rectangle reaches all.
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_GE(sent[i], 1) << i;
    EXPECT_EQ(sent.back(), static_cast<int>(grid.Count()));
    EXPECT_GE(sent[sent.size() - 2], 2);
}

TEST_F(PosterPrintTest, LabelsAreUpperCasedLetterByLetter) {
    LangConstants.clear();
    LangConstants.push_back(u"GluePagex=Seite %d über dieser Linie aufkleben, Straße");
    LangConstants.push_back(u"ThisIsPagex=Dies ist Seite %d");
    ReindexLangConstants();
    EXPECT_EQ(PosterMarkLabel(12, FormatLangTextI("GluePagex", 11), u"1.2.2026 9:05:00"),
              u"DIES IST SEITE 12 SEITE 11 ÜBER DIESER LINIE AUFKLEBEN, STRAßE DIES IST SEITE 12  [1.2.2026 9:05:00]");
}

TEST_F(PosterPrintTest, APrinterErrorAbortsTheJob) {
    SheetRecorder printer = A4Printer();
    printer.failNewPage = true;
    ScopedPrinter scope(printer);
    EXPECT_THROW(PrintPosterSheets(Poster(9000, 13000), 9000, 13000, u"t", Request()), EPrinter);
    EXPECT_EQ(printer.calls, (std::vector<std::string>{"begin t", "abort"}));
    EXPECT_FALSE(progress.visible);
}

} // namespace
