#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PagePrinterTestSupport.h"
#include "ChartFixtures.h"
#include "TestEnvironment.h"
#include "PictureSamples.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "charts/FrameDrawing.h"
#include "charts/Poster.h"
#include "model/Person.h"
#include "platform/Locale.h"

namespace {

using chartfix::Children;
using chartfix::Man;
using chartfix::Marry;
using chartfix::Woman;

// What the posters tell the chart preview, in order.
class RecordingView : public ChartView {
public:
    std::vector<std::string> calls;
    void ShowChartPreview() override { calls.push_back("show"); }
    void SetStatusText(int panel, const WideString& text) override {
        calls.push_back(std::to_string(panel) + " " + WideToUtf8(text));
    }
};

// One frame of the poster's table.
struct PosterRow {
    std::string name;
    int number = 0, row = 0, x = 0, y = 0, w = 0, h = 0;
};

// The geometry every case shares: the fallback frame pictures (400 x 200,
// margins 5), two text lines, a fake A4 printer of 600 dpi with fixed-advance
// metrics (a character is half as wide as its cell is high; a cell is
// size x 600 / 72 high, rounded), frames 40 mm wide: F = 40 x 600 / 25.4 =
// 944.88 px, s = F / 400 = 2.3622, the row gap p = 1 (g = F).
//
// Every name of these fixtures has 3 letters, so the fit measures 3 x 416 =
// 1248 px at 100 pt; the text width T(390 s) = 921 gives the size
// T(921 x 100 / 1248) = 73 and the line height MulDiv(73, 600, 72) = 608.
// Frame height: f = 2 x 608 / 190 = 6.4, H = R(10 x 6.4 / s + 1216 / s) =
// R(27.09 + 514.77) = 542 picture pixels, T(H s) = 1280 printer pixels.
class PosterTest : public ::testing::Test {
protected:
    PosterTest() : device(kgtest::A4Printer(600)), printer(device), decimal(LocaleDecimalSeparator()) {
        for (const char16_t* line : {u"Pages=Pages", u"XPersonInBoard=%d person in the chart",
                                     u"XPersonsInBoard=%d persons in the chart", u"Frames=Frames",
                                     u"AncestorSheet=Ancestors of", u"Sheet=Hourglass of", u"MainBoard=Descendants of",
                                     u"And=and"})
            LangConstants.push_back(line);
        ReindexLangConstants();
        chart.SelectedDataItems = {102, 101};
        options.FrameWidthMM = 40;
        options.frame.FrameDistance = 1.0f;
        SetLocaleDecimalSeparator(',');
    }
    ~PosterTest() override {
        SetLocaleDecimalSeparator(decimal);
        ChartFrameFontSize = 10;
        SiblingBarLevel = 3 * LineClearance;
        CoupleBarLevel = 0.2f;
        ClearFamily();
    }

    PosterResult Ancestors(TPerson* start, int startPosition = 0, int hourglass = 0) {
        PosterRequest request;
        request.frameTable = true;
        view.calls.clear();
        result = AhnenPoster(chart, options, start, startPosition, hourglass, view, request);
        rows = Table(result.FrameTable);
        ExpectEveryWorkNumberZero();
        return result;
    }
    PosterResult Descendants(TPerson* start, int startPosition = 0) {
        PosterRequest request;
        request.frameTable = true;
        view.calls.clear();
        result = StammPoster(chart, options, start, startPosition, view, request);
        rows = Table(result.FrameTable);
        ExpectEveryWorkNumberZero();
        return result;
    }
    static void ExpectEveryWorkNumberZero() {
        for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = p->Next)
            EXPECT_EQ(p->WorkNumber, 0) << p->GivenNames.c_str();
    }
    static std::vector<PosterRow> Table(const std::string& tsv) {
        std::vector<PosterRow> out;
        std::istringstream in(tsv);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            std::stringstream cs(line);
            std::string cell;
            while (std::getline(cs, cell, '\t')) cells.push_back(cell);
            cells.resize(14);
            out.push_back({cells[13], std::stoi(cells[3]), std::stoi(cells[4]), std::stoi(cells[5]),
                           std::stoi(cells[6]), std::stoi(cells[7]), std::stoi(cells[8])});
        }
        return out;
    }
    // The top of every grid row (all frames of a row share it).
    std::map<int, int> RowTops() const {
        std::map<int, int> tops;
        for (const PosterRow& r : rows) {
            const auto [it, fresh] = tops.emplace(r.row, r.y);
            EXPECT_TRUE(fresh || it->second == r.y) << r.name;
        }
        return tops;
    }
    // The dump against tests/charts/golden/NAME (reviewed by hand when made:
    // KG_UPDATE_GOLDEN=1 writes it).
    void ExpectGoldenDump(const std::string& name) const {
        const std::filesystem::path file = kgtest::SourceDir() / "tests" / "charts" / "golden" / name;
        const std::string dump = chart.ChartMetafile->Dump();
        if (std::getenv("KG_UPDATE_GOLDEN")) kgtest::WriteFileBytes(file, dump);
        EXPECT_EQ(dump, kgtest::ReadFileBytes(file)) << name;
    }
    std::vector<std::string> DumpLines(const std::string& prefix) const {
        std::vector<std::string> out;
        std::istringstream in(chart.ChartMetafile->Dump());
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    kgtest::ScopedLanguageState language;
    kgtest::ScopedSettings settings;
    FixedPrinterDevice device;
    ScopedPrinter printer;
    char decimal;
    ChartState chart;
    PosterOptions options;
    RecordingView view;
    PosterResult result;
    std::vector<PosterRow> rows;
};

// Kid with his parents: two rows, no rooms. Title "Ancestors of Kid Kid"
// (20 letters) at T(542 x 100 x s / 833) = 153 would be 12,740 px wide, so
// T(153 x 1984 / 12740) = 23 (192 px high, 1,920 wide); t = T(0.2 H s + 192) = 448.
// Width R(F x 2.1) = 1984; height R((2 x 542 + 400) s + 448) = 3954.
TEST_F(PosterTest, AncestorPosterSizesRowsTitleAndStatus) {
    TPerson* kid = Man("Kid");
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    Marry(dad, mum);
    Children(dad, mum, {kid});

    Ancestors(kid, 0);
    EXPECT_EQ(chart.PosterWidth, 1984);
    EXPECT_EQ(chart.PosterHeight, 3954);
    EXPECT_EQ(chart.ChartMetafile->Width(), 1984);
    EXPECT_EQ(chart.ChartMetafile->Height(), 3954);
    EXPECT_EQ(chart.ChartMetafile->DpiX(), 600);
    EXPECT_EQ(chart.ChartMetafile->DpiY(), 600);
    EXPECT_EQ(ChartFrameFontSize, 73);
    EXPECT_EQ(chart.FrameMarginTop, 14); // R(5 x 6.4 / s)
    EXPECT_EQ(chart.FrameMarginBottom, 14);
    EXPECT_EQ(WideToUtf8(chart.ChartTitle), "Ancestors of Kid Kid");
    // Row 1 under the title, the parents below: T((H + p W) s + 448.5) = 2673.
    EXPECT_EQ(RowTops(), (std::map<int, int>{{1, 448}, {2, 2673}}));
    for (const PosterRow& r : rows) EXPECT_EQ(r.h, 1280) << r.name;
    EXPECT_EQ(DumpLines("text 32,0 "), (std::vector<std::string>{"text 32,0 Arial/192/0 \"Ancestors of Kid Kid\""}));
    EXPECT_EQ(DumpLines("rect ").front(), "rect 0,0-1984,3954");
    // 84 x 167 mm: R(1984 x 25.4 / 600), R(3954 x 25.4 / 600).
    EXPECT_EQ(view.calls, (std::vector<std::string>{"show", "1 Pages: 1 [1x1]", "2 3 persons in the chart",
                                                    "3 84 mm x 167 mm"}));
    EXPECT_EQ(result.Persons, 3);
    EXPECT_EQ(result.Frames, 3);
    ExpectGoldenDump("poster_ancestors.txt");

    // Row 1 at the bottom: T(3954 - (H s + 0.5)) = 2673, row 2 T(3954 - ((2H + pW) s + 0.5)) = 447.
    Ancestors(kid, 1);
    EXPECT_EQ(RowTops(), (std::map<int, int>{{1, 2673}, {2, 447}}));
    EXPECT_EQ(chart.PosterHeight, 3954);
}

// Kid married (partner links in row 1: room b) and Dad with a sister (sibling
// links in the last row: room u), ancestor style 4. A room is
// R(g (0.05 + 1.1 x 608 / g + 0.05)) = 763 with the frame font on the
// printer's metrics (608 px high at 600 dpi). Rows of 2 and 3: width 3024;
// the title (36 pt, 300 px) gives t = 556; height R(3484 s + 556 + 2 x 763) = 5588.
TEST_F(PosterTest, RoomsBeyondTheOuterRowsOnTheRightSides) {
    TPerson* kid = Man("Kid");
    TPerson* wif = Woman("Wif");
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    TPerson* ann = Woman("Ann");
    Marry(dad, mum);
    Marry(kid, wif);
    Children(dad, mum, {kid});
    Children(nullptr, nullptr, {dad, ann});
    options.layout.ApplyAncestorStyle(4);

    Ancestors(kid, 0);
    EXPECT_EQ(chart.PosterWidth, 3024);
    EXPECT_EQ(chart.PosterHeight, 5588);
    // Title, b, row 1, row 2, u at the bottom.
    EXPECT_EQ(RowTops(), (std::map<int, int>{{1, 556 + 763}, {2, 3544}}));
    EXPECT_EQ(5588 - (3544 + 1280), 764);

    // Title, u, row 2, row 1, b at the bottom.
    Ancestors(kid, 1);
    EXPECT_EQ(RowTops(), (std::map<int, int>{{1, 3544}, {2, 556 + 763 - 1}}));
    EXPECT_EQ(5588 - (3544 + 1280), 763 + 1);
    EXPECT_EQ(view.calls[2], "2 5 persons in the chart");
}

// The descendant poster: Roo with his full sister (sibling links in row 1:
// room u) and a married son (partner links in the last row: room e), style 3.
// Title "Descendants of Roo and Sis Roo" (24 pt): t = 456; height
// R(3484 s + 456 + 2 x 763) = 5488.
TEST_F(PosterTest, DescendantPosterRowsAndRooms) {
    TPerson* pop = Man("Pop");
    TPerson* mom = Woman("Mom");
    TPerson* roo = Man("Roo");
    TPerson* sis = Woman("Sis");
    TPerson* wif = Woman("Wif");
    TPerson* kid = Man("Kid");
    TPerson* kat = Woman("Kat");
    Children(pop, mom, {roo, sis});
    Marry(roo, wif);
    Children(roo, wif, {kid});
    Marry(kid, kat);
    options.layout.ApplyDescendantStyle(3);

    Descendants(roo, 0);
    EXPECT_EQ(WideToUtf8(chart.ChartTitle), "Descendants of Roo and Sis Roo");
    EXPECT_EQ(chart.PosterWidth, 3024);
    EXPECT_EQ(chart.PosterHeight, 5488);
    // "oben": title, u, row 1, row 2, e.
    EXPECT_EQ(RowTops(), (std::map<int, int>{{1, 456 + 763}, {2, 3444}}));
    ExpectGoldenDump("poster_descendants.txt");
    // "unten": title, e, row 2, row 1, u.
    Descendants(roo, 1);
    EXPECT_EQ(RowTops(), (std::map<int, int>{{1, 3444}, {2, 456 + 763 - 1}}));
    EXPECT_EQ(view.calls.back(), "3 128 mm x 232 mm");
}

// The title is about one frame high, but never wider than the poster: a long
// own title is scaled to the poster width; one too long for any size keeps 1.
TEST_F(PosterTest, LongTitlesSpanThePosterAndKeepASize) {
    TPerson* kid = Man("Kid");
    options.OwnTitle = true;
    struct Case {
        std::size_t letters;
        int size;   // points
        int height; // pixels at 600 dpi
    };
    // One frame: width R(F) = 945. 40 letters at 153 pt: 25,480 px, so
    // T(153 x 945 / 25480) = 5 (42 px, advance 21: 840 px wide).
    for (const Case c : {Case{40, 5, 42}, Case{4000, 1, 8}}) {
        SCOPED_TRACE(c.letters);
        options.OwnTitleText = WideString(c.letters, u'T');
        Ancestors(kid);
        EXPECT_EQ(chart.PosterWidth, 945);
        const std::vector<std::string> title = DumpLines("text ");
        ASSERT_FALSE(title.empty());
        const std::string font = "Arial/" + std::to_string(c.height) + "/0";
        EXPECT_NE(title.front().find(font), std::string::npos) << title.front();
        // t = T(0.2 H s + title height); the only row starts there.
        EXPECT_EQ(RowTops().at(1), static_cast<int>(0.2 * 542 * (40 * 600 * 0.03937007874015748 / 400) + c.height));
    }
    EXPECT_EQ(DumpLines("text 52,0 ").size(), 0u);
    options.OwnTitleText = WideString(40, u'T');
    Ancestors(kid);
    // Centred: (945 - 840) / 2 = 52.
    EXPECT_EQ(DumpLines("text 52,0 ").size(), 1u);
}

// With person pictures the frame grows by the text area's width a = 390:
// f = (1216 + 390) / 190 = 8.4526, H = R(10 f / s + 1216 / s + 390) = 941,
// and the text starts a below the working top margin R(5 f / s) = 18.
TEST_F(PosterTest, PersonPicturesGrowTheFrames) {
    TPerson* kid = Man("Kid");
    options.frame.WithPictures = true;
    Ancestors(kid);
    EXPECT_EQ(chart.FrameMarginTop, 18 + 390);
    EXPECT_EQ(chart.FrameMarginBottom, 18);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].h, 2222); // T(941 s)
}

// The layouts' limits and additions reach the poster.
TEST_F(PosterTest, RowsOfTheLayouts) {
    // A start person without parents: one row as wide as one frame.
    TPerson* kid = Man("Kid");
    Ancestors(kid);
    EXPECT_EQ(chart.PosterWidth, 945);
    EXPECT_EQ(RowTops().size(), 1u);
    EXPECT_EQ(view.calls[2], "2 1 person in the chart");

    // Five generations, limited to three.
    std::vector<TPerson*> generation{kid};
    for (int g = 2; g <= 5; ++g) {
        std::vector<TPerson*> next;
        for (TPerson* child : generation) {
            TPerson* f = Man("Fat");
            TPerson* m = Woman("Mot");
            Marry(f, m);
            Children(f, m, {child});
            next.push_back(f);
            next.push_back(m);
        }
        generation = next;
    }
    Ancestors(kid);
    EXPECT_EQ(RowTops().size(), 5u);
    options.layout.ATNichtAlleGen = true;
    options.layout.ATMaxAnzGen = 3;
    Ancestors(kid);
    EXPECT_EQ(RowTops().size(), 3u);
    EXPECT_EQ(result.Frames, 7);

    // The hourglass: a child below, the ancestors limited above the start row.
    TPerson* son = Man("Son");
    Children(kid, nullptr, {son});
    Ancestors(kid, 0, 1);
    EXPECT_EQ(chart.ProbandRowOffset, 1);
    EXPECT_EQ(RowTops().size(), 4u); // son, kid, parents, grandparents
    EXPECT_EQ(WideToUtf8(chart.ChartTitle), "Hourglass of Kid Kid");
}

// The hourglass with the start person's siblings: a half-brother with a
// child gets his descendant row.
TEST_F(PosterTest, HourglassAddsHalfSiblingsDescendants) {
    TPerson* kid = chartfix::AddHalfSiblings(true).kid;
    options.layout.ApplyAncestorStyle(4);
    const auto frames = [&](const std::string& name) {
        return std::count_if(rows.begin(), rows.end(), [&](const PosterRow& r) { return r.name == name; });
    };
    Ancestors(kid, 0, 1);
    EXPECT_EQ(frames("HalfKid HalfKid"), 0) << result.FrameTable;
    options.layout.STProbandenGeschwister = true;
    Ancestors(kid, 0, 1);
    EXPECT_EQ(frames("Half Half"), 1) << result.FrameTable;
    EXPECT_EQ(frames("HalfKid HalfKid"), 1) << result.FrameTable;
}

// Grandfather Gpa is the father of both parents: two frames, one number,
// counted once.
TEST_F(PosterTest, ImplexPersonCountedOnceWithItsFrames) {
    TPerson* gpa = Man("Gpa");
    TPerson* ga1 = Woman("Ga1");
    TPerson* ga2 = Woman("Ga2");
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    TPerson* kid = Man("Kid");
    Children(gpa, ga1, {dad});
    Children(gpa, ga2, {mum});
    Marry(dad, mum);
    Children(dad, mum, {kid});
    Ancestors(kid);
    EXPECT_EQ(result.Persons, 6);
    EXPECT_EQ(result.Frames, 7);
    EXPECT_EQ(view.calls[2], "2 6 persons in the chart [7 Frames]");
    for (const PosterRow& r : rows) EXPECT_EQ(r.number, r.name == "Gpa Gpa" ? 1 : 0) << r.name;
    ASSERT_EQ(chart.RepeatedPersonList.size(), 1u);
    EXPECT_EQ(chart.RepeatedPersonList[0].get(), gpa);
}

// Ten children make row 2 R(F x 10.9) = 10299 px wide: three sheets of
// 4,760 px overlapping by 236; four rows and the title (112 pt, t = 1189)
// make the poster R(3768 s + 1189) = 9145 px high: two sheets of 6,816.
TEST_F(PosterTest, StatusSaysHowManyDescendantsTheLineRuleLeftOut) {
    LangConstants.push_back(u"XDescendantsLeftOut=%d descendants left out");
    LangConstants.push_back(u"LineRuleMale=only male lines are followed");
    ReindexLangConstants();
    // A woman with three children, one of whom has a son.
    TPerson* mum = Woman("Mum");
    TPerson* dad = Man("Dad");
    TPerson* son = Man("Son");
    Children(dad, mum, {son, Woman("Ann"), Man("Bob")});
    Children(son, nullptr, {Man("Kid")});
    options.layout.ZuDruckendeNF = 0;
    Descendants(mum);
    EXPECT_EQ(result.Persons, 1);
    EXPECT_EQ(result.DescendantsLeftOut, 4);
    EXPECT_EQ(WideToUtf8(result.Status[1]),
              "1 person in the chart; 4 descendants left out: only male lines are followed");
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "2 " + WideToUtf8(result.Status[1])), view.calls.end());
    // The hourglass's lower half says the same; all lines leave nobody out.
    Ancestors(mum, 0, 1);
    EXPECT_EQ(result.DescendantsLeftOut, 4);
    options.layout.ZuDruckendeNF = 2;
    Descendants(mum);
    EXPECT_EQ(result.Persons, 5);
    EXPECT_EQ(result.DescendantsLeftOut, 0);
    EXPECT_EQ(WideToUtf8(result.Status[1]), "5 persons in the chart");
}

TEST_F(PosterTest, SheetCountsInTheStatus) {
    TPerson* roo = Man("Roo");
    std::vector<TPerson*> kids;
    for (int i = 0; i < 10; ++i) kids.push_back(Man("Son"));
    for (TPerson* k : kids) Children(roo, nullptr, {k});
    TPerson* grand = Man("Gra");
    Children(kids[0], nullptr, {grand});
    Children(grand, nullptr, {Man("Ggs")});
    Descendants(roo);
    EXPECT_EQ(chart.PosterWidth, 10299);
    EXPECT_EQ(chart.PosterHeight, 9145);
    EXPECT_EQ(view.calls[1], "1 Pages: 6 [3x2]");
    EXPECT_EQ(view.calls[3], "3 436 mm x 387 mm");
    EXPECT_EQ(view.calls[2], "2 13 persons in the chart");
}

TEST_F(PosterTest, NoStartPersonGivesAnEmptyPosterAndLeavesTheView) {
    chart.PosterWidth = 5;
    Ancestors(nullptr);
    EXPECT_EQ(chart.PosterWidth, 0);
    EXPECT_EQ(chart.PosterHeight, 0);
    EXPECT_EQ(chart.ChartMetafile->Width(), 0);
    EXPECT_TRUE(chart.ChartMetafile->Empty());
    EXPECT_TRUE(view.calls.empty());
    Descendants(nullptr);
    EXPECT_TRUE(view.calls.empty());
}

// A readable background fills the poster below the title; a damaged one is
// left out and the poster is drawn all the same.
TEST_F(PosterTest, BackgroundPictureOrNone) {
    TPerson* kid = Man("Kid");
    const kgtest::TempDir dir;
    const std::string good = (dir / "back.png").string();
    const kgtest::Bytes png = kgtest::WritePng(kgtest::QuarterPicture(40, 20), false);
    std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    const std::string bad = (dir / "bad.png").string();
    std::ofstream(bad, std::ios::binary) << "\x89PNG\r\n\x1a\nnothing more";
    options.Background = true;
    options.BackgroundFile = good;
    Ancestors(kid);
    // Stretched over the poster below the title (the only row starts at t).
    const std::vector<std::string> pictures = DumpLines("picture ");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].rfind("picture 0," + std::to_string(RowTops().at(1) - 0) + "-945," +
                                    std::to_string(chart.PosterHeight) + " #0 40x20", 0),
              0u)
        << pictures[0];
    options.BackgroundFile = bad;
    Ancestors(kid);
    EXPECT_EQ(DumpLines("picture ").size(), 1u);
    EXPECT_EQ(view.calls.size(), 4u);
}

TEST(PosterTexts, StatusTexts) {
    kgtest::ScopedLanguageState language;
    LangConstants = {u"Pages=Seiten", u"XPersonInBoard=%d Person", u"XPersonsInBoard=%d Personen", u"Frames=Rahmen"};
    ReindexLangConstants();
    const char decimal = LocaleDecimalSeparator();
    struct Case {
        char decimal;
        std::int64_t w, h;
        const char* text;
    };
    for (const Case c : {Case{',', 1234567, 999, "1.234.567 mm x 999 mm"}, Case{'.', 1000, 0, "1,000 mm x 0 mm"}}) {
        SetLocaleDecimalSeparator(c.decimal);
        EXPECT_EQ(WideToUtf8(PosterSizeText(c.w, c.h)), c.text);
    }
    SetLocaleDecimalSeparator(decimal);
    EXPECT_EQ(WideToUtf8(PosterPagesText(3, 2)), "Seiten: 6 [3x2]");
    EXPECT_EQ(WideToUtf8(PosterPersonsText(1, 1)), "1 Person");
    EXPECT_EQ(WideToUtf8(PosterPersonsText(1, 2)), "1 Person [2 Rahmen]");
    EXPECT_EQ(WideToUtf8(PosterPersonsText(12, 12)), "12 Personen");
}

TEST(PosterTexts, DescendantsLeftOutByTheLineRule) {
    kgtest::ScopedLanguageState language;
    LangConstants = {u"XDescendantLeftOut=%d descendant left out", u"XDescendantsLeftOut=%d descendants left out",
                     u"LineRuleMale=only male lines", u"LineRuleSameName=only the same name"};
    ReindexLangConstants();
    struct Row {
        int leftOut, rule;
        const char* text;
    };
    const Row rows[] = {
        {0, 0, ""},
        {1, 0, "; 1 descendant left out: only male lines"},
        {9, 0, "; 9 descendants left out: only male lines"},
        {2, 1, "; 2 descendants left out: only the same name"},
        {5, 2, ""}, // all lines: nothing the rule left out
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(WideToUtf8(PosterLeftOutText(r.leftOut, r.rule)), r.text);
    }
}

} // namespace
