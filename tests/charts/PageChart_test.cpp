/*
 * Checks AhnenSeiten, which lays an ancestor chart out over the pages of a TPagePrinter and
 * reports each frame it places, with its page, number, row, position and person. The fixture
 * drives a fixed A4 printer at 300 dpi, registers the language constants used for footers, notes
 * and titles, and relies on ScopedLanguageState and ScopedSettings to restore them afterwards.
 * Pedigree builds full trees numbered so that person k has father 2k and mother 2k + 1, which lets
 * the tests look frames up by that number. The tests cover slot geometry, continuation pages and
 * their notes, generation limits, short pages, long titles, and drawings that must end on cycles
 * and very deep chains.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PagePrinterTestSupport.h"
#include "ChartFixtures.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "charts/PageChart.h"
#include "model/Relatives.h"

namespace {

using chartfix::Children;
using chartfix::Man;
using chartfix::Woman;

// A4 at 300 dpi with fixed-advance metrics; the frame pictures are the
// fallback (400 x 200, margins 5); three data lines.
class PageChartTest : public ::testing::Test {
protected:
    // ReindexLangConstants must follow the pushes so the new "Page", "Part" and "AncestorSheet"
    // entries can be looked up.
    PageChartTest() : device(kgtest::A4Printer(300)), printer(&device) {
        LangConstants.push_back(u"Page=Page");
        LangConstants.push_back(u"Part=Part");
        LangConstants.push_back(u"AncestorSheet=Ancestors of");
        ReindexLangConstants();
        chart.SelectedDataItems = {102, 101, 103};
        TextModuleStrings[6] = TextModuleStrings[7] = TextModuleStrings[8] = TextModuleStrings[9] = "1";
        options.frame.FrameDistance = 0.5f;
    }
    // Drawing changes the global ChartFrameFontSize, so it is reset here together with the family.
    ~PageChartTest() override {
        ChartFrameFontSize = 10;
        ClearFamily();
    }

    // frames is cleared first so each call sees only the frames of the latest drawing.
    void Draw(TPerson* start) {
        frames.clear();
        AhnenSeiten(printer, chart, options, start, &frames);
    }
    std::vector<std::string> PageTexts(int page) const {
        std::vector<std::string> out;
        for (const kgtest::TextRun& r : kgtest::TextRuns(*printer.GetPages(page))) out.push_back(r.text);
        return out;
    }
    // rfind at position 0 is a prefix test for "- Page".
    std::vector<std::string> Notes(int page) const {
        std::vector<std::string> out;
        // The footer names the page itself; a note names a later one.
        for (const std::string& t : PageTexts(page))
            if (t.rfind("- Page", 0) == 0 && t != "- Page " + std::to_string(page) + " -") out.push_back(t);
        return out;
    }
    // Continuation pages number their frames from 1 again, so a frame is found by page and number
    // together; null when none matches.
    const PageChartFrame* FrameOf(int page, std::int64_t number) const {
        for (const PageChartFrame& f : frames)
            if (f.page == page && f.number == number) return &f;
        return nullptr;
    }
    // A full pedigree of the given depth above person; returns the persons by number.
    std::map<std::int64_t, TPerson*> Pedigree(TPerson* person, int generations) {
        std::map<std::int64_t, TPerson*> byNumber{{1, person}};
        // Runs k from 1 to 2^(generations − 1) − 1; with generations 3, persons 1 to 3 get parents
        // and the numbers reach 7.
        for (std::int64_t k = 1; k < (std::int64_t{1} << (generations - 1)); ++k) {
            TPerson* child = byNumber[k];
            TPerson* f = Man(("F" + std::to_string(2 * k)).c_str());
            TPerson* m = Woman(("M" + std::to_string(2 * k + 1)).c_str());
            // Both the parent links and the parents' child entries are set, since the chart may
            // follow either.
            SetFather(child, f);
            SetMother(child, m);
            kgfamily::AddChildEntry(f, "", child);
            kgfamily::AddChildEntry(m, "", child);
            byNumber[2 * k] = f;
            byNumber[2 * k + 1] = m;
        }
        return byNumber;
    }

    kgtest::ScopedLanguageState language;
    kgtest::ScopedSettings settings;
    FixedPrinterDevice device;
    TPagePrinter printer;
    ChartState chart;
    PageChartOptions options;
    std::vector<PageChartFrame> frames;
};

TEST_F(PageChartTest, FourGenerationsStandInTheirSlots) {
    TPerson* start = Man("Start");
    // Three generations of persons in a chart whose last row has 8 slots.
    Pedigree(start, 3);
    Draw(start);
    ASSERT_EQ(printer.GetPageCount(), 1);
    ASSERT_EQ(frames.size(), 7u);
    // Slots of the last row (8 of them) are (W + gap) x s apart.
    const int step = FrameOf(1, 5)->x - FrameOf(1, 4)->x;
    EXPECT_GT(step, FrameOf(1, 4)->width);
    for (std::int64_t a = 5; a <= 7; ++a) EXPECT_NEAR(FrameOf(1, a)->x - FrameOf(1, a - 1)->x, step, 1) << a;
    // Parents in slots 3 and 4, the grandparents in 2 to 5.
    EXPECT_NEAR(FrameOf(1, 2)->x, FrameOf(1, 5)->x, 1);
    EXPECT_NEAR(FrameOf(1, 3)->x, FrameOf(1, 6)->x, 1);
    // The start person centred on the sheet (the canvas starts at the unprintable edge of 50 px).
    EXPECT_NEAR(FrameOf(1, 1)->x + FrameOf(1, 1)->width / 2.0, 2480 / 2.0 - 50, 1);
    // Rows go down the page, the start person on top.
    EXPECT_LT(FrameOf(1, 1)->y, FrameOf(1, 2)->y);
    EXPECT_LT(FrameOf(1, 2)->y, FrameOf(1, 4)->y);
    // Rows count from the start person as row 0, so great-grandparent 4 is in row 3.
    EXPECT_EQ(FrameOf(1, 4)->row, 3);
    EXPECT_EQ(HitList, nullptr);
}

TEST_F(PageChartTest, WithoutAncestorsOnePageOneFrameNoNote) {
    Draw(Man("Alone"));
    EXPECT_EQ(printer.GetPageCount(), 1);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_TRUE(Notes(1).empty());
    // The footer names the page.
    const std::vector<std::string> texts = PageTexts(1);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "- Page 1 -"), texts.end());
}

// Page 1 holds four generations; each of the 8 great-grandparents 8 to 15 continues on its own
// page, giving 1 + 8 = 9 pages.
TEST_F(PageChartTest, ContinuationPagesForTheLastRowInOrder) {
    TPerson* start = Man("Start", "Stamm");
    std::map<std::int64_t, TPerson*> tree = Pedigree(start, 5); // numbers to 31: grand-grand-grandparents
    Draw(start);
    ASSERT_EQ(printer.GetPageCount(), 9);
    EXPECT_EQ(Notes(1), (std::vector<std::string>{"- Page 2 -", "- Page 3 -", "- Page 4 -", "- Page 5 -",
                                                  "- Page 6 -", "- Page 7 -", "- Page 8 -", "- Page 9 -"}));
    const std::vector<std::string> first = PageTexts(1);
    EXPECT_NE(std::find(first.begin(), first.end(), "Ancestors of Start Stamm"), first.end());
    for (int k = 2; k <= 9; ++k) {
        SCOPED_TRACE(k);
        const std::vector<std::string> texts = PageTexts(k);
        // Continuation pages carry the title with "(Part k)" appended.
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Ancestors of Start Stamm (Part " + std::to_string(k) + ")"),
                  texts.end());
        // Page k starts with great-grandparent 8 + k - 2, its parents below it.
        const PageChartFrame* top = FrameOf(k, 1);
        ASSERT_NE(top, nullptr);
        // Page 2 starts with 8 and page 9 with 15, in the order of the numbers.
        EXPECT_EQ(top->person, tree[8 + k - 2]);
        EXPECT_EQ(top->row, 1);
        EXPECT_TRUE(Notes(k).empty());
    }
    EXPECT_EQ(HitList, nullptr);
}

TEST_F(PageChartTest, GenerationLimit) {
    TPerson* start = Man("Start");
    Pedigree(start, 6);
    struct Case {
        int max;
        std::size_t frames;
        std::size_t notes;
    } cases[] = {{4, 15, 0}, {2, 3, 0}, {5, 15 + 8 * 3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        options.NichtAlleGen = true;
        options.MaxAnzGen = c.max;
        Draw(start);
        EXPECT_EQ(frames.size(), c.frames);
        EXPECT_EQ(Notes(1).size(), c.notes);
    }
}

// A father known only by name gets a frame with no person, and since there is nobody to follow it
// leads to no continuation page.
TEST_F(PageChartTest, ParentKnownByNameOnlyIsAFrameNeverContinued) {
    options.AnzGen = 2;
    TPerson* start = Man("Start");
    SetFatherName(start, "(Johann Vater)");
    Draw(start);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].person, nullptr);
    EXPECT_EQ(frames[1].number, 2);
    EXPECT_TRUE(Notes(1).empty());
    EXPECT_EQ(printer.GetPageCount(), 1);
    const std::vector<std::string> texts = PageTexts(1);
    // The name text is drawn, and "Johann" appears as a run of its own.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Johann"), texts.end());
}

TEST_F(PageChartTest, ShortPagesDrawSmallerFramesThatFit) {
    TPerson* start = Man("Start");
    Pedigree(start, 4);
    Draw(start);
    // Read after drawing, since AhnenSeiten sets the global frame font size.
    const int normalFont = ChartFrameFontSize;
    const PageChartMetrics normal = PageChartMetrics::FromPagePrinter(printer);
    for (const PageChartFrame& f : frames) EXPECT_LE(f.y + f.height, normal.topOffset + normal.printableHeight);

    // A page a tenth as high: the width would allow far larger frames.
    device.physicalHeight = 500;
    printer.SetMarginTop(0.1);
    printer.SetMarginBottom(0.1);
    Draw(start);
    const PageChartMetrics shortPage = PageChartMetrics::FromPagePrinter(printer);
    ASSERT_EQ(frames.size(), 15u);
    for (const PageChartFrame& f : frames) {
        EXPECT_GE(f.y, 0);
        // One pixel of slack allows for rounding at the bottom edge.
        EXPECT_LE(f.y + f.height, shortPage.topOffset + shortPage.printableHeight + 1);
    }
    EXPECT_LT(ChartFrameFontSize, normalFont);
    EXPECT_GE(ChartFrameFontSize, 1);
}

// A title of 200 wide characters is wider than the page, so centring it puts its start left of the
// printable area's x of 0.
TEST_F(PageChartTest, LongTitleStartsLeftOfThePrintableArea) {
    options.OwnTitle = true;
    options.OwnTitleText = WideString(200, u'W');
    Draw(Man("Start"));
    bool found = false;
    for (const kgtest::TextRun& r : kgtest::TextRuns(*printer.GetPages(1)))
        if (r.text == std::string(200, 'W')) {
            found = true;
            EXPECT_LT(r.x, 0);
        }
    EXPECT_TRUE(found);
}

// Each person is the father of the next in a loop, so following fathers never reaches an end on
// its own.
TEST_F(PageChartTest, CircularParentageAndManyGenerationsEnd) {
    // A is the father of B, B the father of C, C the father of A.
    TPerson* a = Man("A");
    TPerson* b = Man("B");
    TPerson* c = Man("C");
    for (auto [child, father] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
        child->Father = father;
        kgfamily::AddChildEntry(father, "", child);
    }
    options.AnzGen = 2;
    Draw(a);
    EXPECT_GE(printer.GetPageCount(), 1);
    EXPECT_LE(printer.GetPageCount(), 3);
    EXPECT_EQ(HitList, nullptr);

    // A chain of 600 generations: a continuation page every three generations.
    ClearFamily();
    TPerson* child = Man("C0");
    TPerson* chainStart = child;
    for (int g = 1; g < 600; ++g) {
        TPerson* father = Man(("C" + std::to_string(g)).c_str());
        SetFather(child, father);
        kgfamily::AddChildEntry(father, "", child);
        child = father;
    }
    options.AnzGen = 4;
    Draw(chainStart);
    // Page 1 holds 4 generations and each continuation page adds up to 3 more; (600 − 4 + 2) / 3
    // rounds 596 / 3 up to 199 pages.
    EXPECT_EQ(printer.GetPageCount(), 1 + (600 - 4 + 2) / 3);
    // Each continuation page draws its top person again, adding one frame per page beyond the 600
    // persons.
    EXPECT_EQ(frames.size(), 600u + static_cast<std::size_t>(printer.GetPageCount() - 1));
    EXPECT_EQ(HitList, nullptr);

    // 32 generations per page: tiny frames, finite positions.
    ClearFamily();
    TPerson* start = Man("Start");
    Pedigree(start, 3);
    // 32 generations on one page make every slot tiny; the font size must still be at least 1.
    options.AnzGen = 32;
    Draw(start);
    EXPECT_EQ(printer.GetPageCount(), 1);
    EXPECT_EQ(frames.size(), 7u);
    EXPECT_GE(ChartFrameFontSize, 1);
}

} // namespace
