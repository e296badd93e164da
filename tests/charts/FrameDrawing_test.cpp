#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ChartFixtures.h"
#include "PictureSamples.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/Settings.h"
#include "charts/FrameDrawing.h"
#include "charts/FramePicture.h"
#include "charts/FrameText.h"
#include "platform/MetafileWriters.h"
#include "platform/PageCanvas.h"
#include "platform/Printer.h"

namespace {

using chartfix::Children;
using chartfix::Man;
using chartfix::Marry;
using chartfix::Woman;

// Geometry of every case: male frame 100 x 50 picture pixels at scale 2
// (w = 200, frame height 100), row gap P = 0.5 (g = 100), frames of a row at
// X = 0, 300, 600, ..., the drawn row's top at 1000 with the parents below.
// Levels toward the parents: y = 1100 + 100 x level; away: 1000 - 100 x level.
// Font size 20 at 72 dpi: "pXq" is 20 high, so the couple bar level is 0.25.
class FrameDrawingTest : public ::testing::Test {
public:
    struct Run {
        int x, y, size, style;
        std::string text;
        bool operator==(const Run&) const = default;
    };

protected:
    FrameDrawingTest() : canvas(page, metrics), run{chart, {}, female, male, 2.0, &grid, nullptr, nullptr, {}} {
        canvas.Font.PixelsPerInch = 72;
        male.MakeBitmap(100, 50, clWhite);
        female.MakeBitmap(80, 40, clYellow);
        run.options.FrameDistance = 0.5f;
        run.options.LineWidth = 3;
        chart.SelectedDataItems = {102, 101};
        ChartFrameFontSize = 20;
        TextModuleStrings[0] = "*";
        TextModuleStrings[1] = "~";
        TextModuleStrings[3] = "oo";
        TextModuleStrings[4] = "+";
        TextModuleStrings[5] = "[]";
    }
    ~FrameDrawingTest() override {
        ChartFrameFontSize = 10;
        ClearFamily();
    }

    // A frame of person at position X = 300 x slot of the row.
    TRahmenData* Frame(TPerson* person, int row, int slot) {
        TRahmenData* f = arena.New(person);
        f->X = 300 * slot;
        f->Row = row;
        grid.Append(row, f);
        if (person) person->WorkNumber = 1;
        return f;
    }
    // A frame standing in no row, to fill a partner list.
    TRahmenData* Placeholder() {
        TRahmenData* f = arena.New(nullptr);
        f->Mark = 1;
        return f;
    }
    void Draw(TRahmenData* f, int top = 1000, std::int64_t number = 0) {
        DrawChartFrame(run, canvas, f->X, number, true, true, *f, top);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const DrawOp& op : page->Ops())
            if (op.kind == DrawKind::Line)
                out.push_back(std::to_string(op.x1) + "," + std::to_string(op.y1) + "-" + std::to_string(op.x2) + "," +
                              std::to_string(op.y2));
        return out;
    }
    std::vector<Run> Texts() const {
        std::vector<Run> out;
        for (const DrawOp& op : page->Ops())
            if (op.kind == DrawKind::Text) {
                const TFont& f = page->FontOf(op);
                out.push_back({op.x1, op.y1, f.Size, f.Style, WideToUtf8(page->TextOf(op))});
            }
        return out;
    }
    void Restart() {
        page = std::make_shared<DisplayList>();
        canvas = TPageCanvas(page, metrics);
        canvas.Font.PixelsPerInch = 72;
        for (const auto& f : arena.Frames()) f->Mark = 0;
    }

    kgtest::ScopedSettings settings;
    FixedAdvanceMetrics metrics;
    std::shared_ptr<DisplayList> page = std::make_shared<DisplayList>();
    TPageCanvas canvas;
    ChartState chart;
    TMyPicture male, female;
    FrameArena arena;
    TArray grid;
    ChartFrameRun run;
};

std::ostream& operator<<(std::ostream& os, const FrameDrawingTest::Run& r) {
    return os << "{" << r.x << "," << r.y << " " << r.size << "/" << r.style << " \"" << r.text << "\"}";
}

TEST_F(FrameDrawingTest, SiblingBarOnlyWithoutParentsBetween) {
    TPerson* a = Woman("A");
    TPerson* b = Woman("B");
    TPerson* c = Man("C");
    TPerson* dad = Man("Dad");
    TRahmenData* fa = Frame(a, 1, 0);
    TRahmenData* fc = Frame(c, 1, 1);
    TRahmenData* fb = Frame(b, 1, 2);
    TRahmenData* fd = Frame(dad, 2, 0);
    fa->Siblings = {fb};
    fb->Siblings = {fa};
    struct Case {
        const char* what;
        bool cHasParents;
        TRahmenData* drawn;
        std::vector<std::string> lines;
    } cases[] = {
        {"left sibling draws the bar at 0.15 g", false, fa,
         {"100,1105-100,1115", "100,1115-700,1115", "700,1115-700,1105"}},
        {"the right sibling draws nothing", false, fb, {}},
        {"a frame between with parents: no bar", true, fa, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Restart();
        fc->Parents.clear();
        if (k.cHasParents) fc->Parents = {fd};
        Draw(k.drawn);
        EXPECT_EQ(Lines(), k.lines);
        EXPECT_EQ(k.drawn->Mark, 1);
    }
    // A sibling standing in another row or with parents of its own is skipped.
    Restart();
    fc->Parents.clear();
    fb->Parents = {fd};
    Draw(fa);
    EXPECT_EQ(Lines(), std::vector<std::string>{});
}

TEST_F(FrameDrawingTest, CoupleBarOncePerPairWithTheMarriageTextCentred) {
    chart.SelectedDataItems = {102, 101, 109};
    TPerson* h = Man("Hans");
    TPerson* w = Woman("Grete");
    kgfamily::AddPartnerEntry(h, "1820", "", "Grete", w);
    kgfamily::AddPartnerEntry(w, "1820", "", "Hans", h);
    TRahmenData* fh = Frame(h, 1, 0);
    TRahmenData* fw = Frame(w, 1, 1);
    fh->Partners = {fw};
    fw->Partners = {fh};
    // Legs 0.075 w beside each centre toward the other frame; bar at 0.25 g above.
    const std::vector<std::string> fromLeft = {"115,995-115,975", "115,975-385,975", "385,975-385,995"};
    const std::vector<std::string> fromRight = {"385,995-385,975", "385,975-115,975", "115,975-115,995"};
    // "oo 1820": 7 characters of 10 pixels, centred in 130..369; bottom 0.05 g above the frame.
    const Run text{214, 975, 20, 0, "oo 1820"};

    for (bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left first" : "partner on the left");
        Restart();
        Draw(leftFirst ? fh : fw);
        EXPECT_EQ(Lines(), leftFirst ? fromLeft : fromRight);
        std::vector<Run> texts = Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), text);
        EXPECT_EQ(ChartFrameFontSize, 20);
        // The second frame of the couple finds the first one marked.
        page = std::make_shared<DisplayList>();
        canvas = TPageCanvas(page, metrics);
        canvas.Font.PixelsPerInch = 72;
        Draw(leftFirst ? fw : fh);
        EXPECT_EQ(Lines(), std::vector<std::string>{});
    }

    // A long date shrinks the marriage text only; the frame font is restored.
    Restart();
    CopyMarriageDate(h, 0, "ABT 12 DEC 1820 AND MUCH MORE TEXT HERE");
    Draw(fh);
    const std::vector<Run> texts = Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_LT(texts.front().size, 20);
    EXPECT_GE(texts.front().size, 1);
    EXPECT_EQ(ChartFrameFontSize, 20);
    EXPECT_EQ(texts.back().size, 20);
}

TEST_F(FrameDrawingTest, FarPartnersRunThroughTheGapsAtHeightsByM) {
    TPerson* a = Man("A");
    TPerson* linked = Woman("L");
    TPerson* far = Woman("F");
    TRahmenData* fa = Frame(a, 1, 0);
    TRahmenData* fl = Frame(linked, 1, 1);
    TRahmenData* f2 = Frame(far, 1, 2);
    TRahmenData* f3 = Frame(Woman("G"), 1, 3);
    fl->Partners = {Placeholder()}; // the frame between is linked
    struct Case {
        const char* what;
        int k;
        TRahmenData* partner;
        int y;
        std::vector<std::string> gaps;
    } cases[] = {
        {"m = 0: the frame's middle", 0, f2, 1050, {"200,1050-300,1050", "500,1050-600,1050"}},
        {"m = 1: a sixteenth above", 0, f3, 1044,
         {"200,1044-300,1044", "500,1044-600,1044", "800,1044-900,1044"}},
        {"m = 2 by the list position: a sixteenth below", 4, f2, 1056, {"200,1056-300,1056", "500,1056-600,1056"}},
        {"m = 3: two sixteenths above", 5, f2, 1038, {"200,1038-300,1038", "500,1038-600,1038"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        fa->Partners.clear();
        for (int i = 0; i < c.k; ++i) fa->Partners.push_back(Placeholder());
        fa->Partners.push_back(c.partner);
        Draw(fa);
        EXPECT_EQ(Lines(), c.gaps);
    }
    // Without a linked frame between, far partners get the ordinary bar.
    Restart();
    fl->Partners.clear();
    fa->Partners = {f2};
    Draw(fa);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"115,995-115,975", "115,975-685,975", "685,975-685,995"}));
    // A partner frame in another row or in none draws nothing.
    Restart();
    TRahmenData* other = Frame(Woman("O"), 2, 0);
    TRahmenData* nowhere = arena.New(far);
    fa->Partners = {other, nowhere};
    Draw(fa);
    EXPECT_EQ(Lines(), std::vector<std::string>{});
}

TEST_F(FrameDrawingTest, ParentLines) {
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    TPerson* k = Woman("K");
    TPerson* l = Man("L");
    Children(dad, mum, {k, l});
    TPerson* lone = Man("Lone");
    TPerson* only = Woman("Only");
    Children(lone, nullptr, {only});

    struct Case {
        const char* what;
        int dadSlot, mumSlot, kSlot, lSlot;
        bool linkBetween;
        std::vector<std::string> lines; // of K's frame
    } cases[] = {
        {"to the couple's midpoint inside the children's span", 0, 1, 0, 1, false,
         {"100,1105-100,1115", "100,1115-250,1115", "250,1115-250,1175"}},
        // The second parent's pass repeats the bar to the span's middle (it differs only where the spans do).
        // Parents off to one side: up, across halfway to their bar (0.45 g), up again.
        {"to the middle of the children's span when the midpoint lies outside", 0, 1, 3, 4, false,
         {"1000,1105-1000,1115", "1000,1115-1150,1115", "1150,1115-1150,1145", "1150,1145-250,1145",
          "250,1145-250,1175", "1000,1115-1150,1115"}},
        {"far parents: down to the second parent's frame", 0, 2, 0, 1, true,
         {"100,1105-100,1115", "100,1115-250,1115", "250,1115-250,1145", "250,1145-700,1145", "700,1145-700,1175",
          "700,1175-700,1195", "100,1115-250,1115"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arena = FrameArena();
        grid = TArray();
        Restart();
        TRahmenData* fd = Frame(dad, 2, c.dadSlot);
        if (c.linkBetween) {
            TRahmenData* between = Frame(Man("X"), 2, 1);
            between->Children = {Placeholder()};
        }
        TRahmenData* fm = Frame(mum, 2, c.mumSlot);
        TRahmenData* fk = Frame(k, 1, c.kSlot);
        TRahmenData* fl = Frame(l, 1, c.lSlot);
        for (TRahmenData* child : {fk, fl}) {
            child->Parents = {fd, fm};
            fd->Children.push_back(child);
            fm->Children.push_back(child);
        }
        Draw(fk);
        EXPECT_EQ(Lines(), c.lines);
    }

    // A single parent: straight down to its frame, ending 0.05 g short of it.
    arena = FrameArena();
    grid = TArray();
    Restart();
    TRahmenData* fLone = Frame(lone, 2, 0);
    TRahmenData* fOnly = Frame(only, 1, 0);
    fOnly->Parents = {fLone};
    fLone->Children = {fOnly};
    Draw(fOnly);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"100,1105-100,1115", "100,1115-100,1175", "100,1175-100,1195"}));

    // The child two places to the right of its parent: right-angled steps, not a diagonal.
    Restart();
    fOnly->X = 600;
    Draw(fOnly);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"700,1105-700,1115", "700,1115-700,1145", "700,1145-100,1145",
                                                 "100,1145-100,1175", "100,1175-100,1195"}));
    fOnly->X = 0;

    // The parents' row above (descendant charts upward): the same lines mirrored.
    Restart();
    DrawChartFrame(run, canvas, fOnly->X, 0, true, false, *fOnly, 1000);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"100,995-100,985", "100,985-100,925", "100,925-100,905"}));

    // A parent frame in no row draws nothing.
    Restart();
    fLone->Row = 0;
    Draw(fOnly);
    EXPECT_EQ(Lines(), std::vector<std::string>{});
}

TEST_F(FrameDrawingTest, FramePictureBySexWithoutMagentaAndTheInnerColour) {
    male.Graphic().Pixels[static_cast<std::size_t>(25 * 100 + 50)] = 0xFF123456; // centre of 100 x 50
    TRahmenData* fm = Frame(Man("M"), 1, 0);
    TRahmenData* fw = Frame(Woman("W"), 1, 1);
    TRahmenData* fu = Frame(chartfix::Person("U", 3), 1, 2);
    Draw(fm);
    EXPECT_EQ(canvas.Brush.Color, static_cast<TColor>(0x563412));
    Draw(fw);
    EXPECT_EQ(canvas.Brush.Color, clYellow);
    Draw(fu);
    std::vector<std::string> pictures;
    for (const std::string& line : [&] {
             std::vector<std::string> v;
             std::string dump = page->Dump(), cur;
             for (char ch : dump) {
                 if (ch == '\n') {
                     v.push_back(cur);
                     cur.clear();
                 } else {
                     cur += ch;
                 }
             }
             return v;
         }())
        if (line.rfind("picture", 0) == 0) pictures.push_back(line);
    // Each frame picture is kept once; the female one at its own size, the text area from the male one.
    EXPECT_EQ(pictures, (std::vector<std::string>{"picture 0,1000-200,1100 #0 100x50 key FF00FF",
                                                  "picture 300,1000-460,1080 #1 80x40 key FF00FF",
                                                  "picture 600,1000-800,1100 #0 100x50 key FF00FF"}));
    EXPECT_EQ(page->PictureCount(), 2u);
    // The woman's names are centred in the male frame's width.
    const std::vector<Run> texts = Texts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[2], (Run{300 + 95, 1000, 20, fsBold, "W"}));
}

// Every page of a chart keeps the frame picture's pixels without a copy of
// its own; a later change to the frame picture reaches no page drawn before.
TEST_F(FrameDrawingTest, PagesShareTheFramePixelsAndKeepThemAsDrawn) {
    TRahmenData* fm = Frame(Man("M"), 1, 0);
    Draw(fm);
    const std::shared_ptr<DisplayList> first = page;
    Restart();
    Draw(fm);
    ASSERT_EQ(first->PictureCount(), 1u);
    ASSERT_EQ(page->PictureCount(), 1u);
    EXPECT_TRUE(first->Picture(0).Pixels.SharesWith(page->Picture(0).Pixels));
    EXPECT_TRUE(page->Picture(0).Pixels.SharesWith(male.Graphic().Pixels));
    const std::uint32_t drawn = page->Picture(0).Pixels[0];
    EXPECT_EQ(FloodFillPicture(male.Graphic(), 0, 0, clBlue), 100 * 50);
    for (const DisplayList* list : {first.get(), page.get()}) {
        SCOPED_TRACE(list == first.get() ? "first page" : "second page");
        EXPECT_EQ(list->Picture(0).Pixels[0], drawn);
        EXPECT_EQ(list->Picture(0).Pixels[100 * 50 - 1], drawn);
    }
}

struct PersonCase {
    const char* what;
    std::vector<int> items;
    bool alternative, yearsOnly, unknown;
    const char* birth;
    const char* baptism;
    const char* death;
    const char* deathPlace;
    const char* bornSymbol;
    std::vector<std::string> lines; // text per line slot, "" for none
};

TEST_F(FrameDrawingTest, TextLinesByCode) {
    const PersonCase cases[] = {
        {"baptism year in place of the birth date", {103}, true, true, true, "", "12 MAR 1801", "1870", "", "*", {"~ 1801"}},
        {"no date: born symbol and dots", {103}, true, true, true, "", "", "1870", "", "*", {"* ..."}},
        {"no date, empty symbol: dots only", {103}, true, true, true, "", "", "1870", "", "", {"..."}},
        {"no date and no unknown dates: nothing", {103}, true, true, false, "", "", "1870", "", "*", {""}},
        {"a living person's death line stays empty", {113}, false, false, true, "2001", "", "", "", "*", {""}},
        {"a death place without dates", {113}, false, false, true, "1800", "", "", "Berlin", "*", {"+ ..."}},
        {"the place line follows the date line", {103, 104}, true, false, true, "", "1801", "1870", "", "*",
         {"~ 1801", "Kirchdorf"}},
        {"empty occupation keeps its slot; confession drawn when empty", {105, 115, 101}, false, false, true,
         "1800", "", "1870", "", "*", {"", "", "Meier"}},
        {"the marriage item takes no line", {101, 109}, false, false, true, "1800", "", "1870", "", "*", {"Meier"}},
    };
    for (const PersonCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearFamily();
        arena = FrameArena();
        grid = TArray();
        Restart();
        TPerson* p = Man("Hans", "Meier");
        p->BirthDate = OwnedText(c.birth);
        p->BirthPlace = OwnedText("Stadt");
        p->ExtraTexts[1] = OwnedText(c.baptism);
        p->ExtraTexts[3] = OwnedText("Kirchdorf");
        p->DeathDate = OwnedText(c.death);
        p->DeathPlace = OwnedText(c.deathPlace);
        chart.SelectedDataItems = c.items;
        chart.AlternativKirchdatum = c.alternative;
        chart.NurJahreszahlen = c.yearsOnly;
        chart.UnbekanntesDatum = c.unknown;
        TextModuleStrings[0] = c.bornSymbol;
        TRahmenData* f = Frame(p, 1, 0);
        Draw(f);
        const int slot = 100 / FrameLineCount(chart);
        std::vector<std::string> lines(c.lines.size());
        for (const Run& r : Texts()) {
            const std::size_t i = static_cast<std::size_t>((r.y - 1000) / slot);
            ASSERT_LT(i, lines.size()) << r;
            lines[i] += r.text;
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(FrameDrawingTest, MissingNamesAndRepeatedPersonNumbers) {
    chart.SelectedDataItems = {102, 101};
    TPerson* nobody = chartfix::Person("", 1, "");
    TRahmenData* f = Frame(nobody, 1, 0);
    Draw(f);
    EXPECT_EQ(Texts(), (std::vector<Run>{{85, 1000, 20, fsBold, "..."}, {85, 1050, 20, fsBold, "..."}}));
    EXPECT_EQ(canvas.Font.Style & fsBold, 0);

    // A person in three frames carries one number in all, in drawing order;
    // a person shown once none; the page chart numbers nothing.
    TPerson* once = Man("Once");
    TPerson* thrice = Man("Thrice");
    TPerson* twice = Man("Twice");
    std::vector<TRahmenData*> frames = {Frame(once, 1, 1), Frame(twice, 1, 2), Frame(thrice, 1, 3),
                                        Frame(thrice, 1, 4), Frame(twice, 1, 5), Frame(thrice, 1, 6)};
    once->WorkNumber = 1;
    twice->WorkNumber = 2;
    thrice->WorkNumber = 3;
    Restart();
    std::vector<std::string> numbers;
    for (TRahmenData* frame : frames) {
        const std::size_t before = page->Ops().size();
        Draw(frame);
        std::string n;
        for (std::size_t i = before; i < page->Ops().size(); ++i) {
            const DrawOp& op = page->Ops()[i];
            if (op.kind == DrawKind::Text && page->TextOf(op).front() == u' ') n += WideToUtf8(page->TextOf(op));
        }
        numbers.push_back(n);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"", " 1", " 2", " 2", " 1", " 2"}));
    ASSERT_EQ(chart.RepeatedPersonList.size(), 2u);
    EXPECT_EQ(chart.RepeatedPersonList[0].get(), twice);

    chart.RepeatedPersonList.clear();
    PageChartPlace place;
    place.page = {2000, 0, 0, 3000};
    run.pageChart = &place;
    Restart();
    Draw(frames[1], 1000, 1);
    for (const Run& r : Texts()) EXPECT_NE(r.text.front(), ' ') << r;
    EXPECT_TRUE(chart.RepeatedPersonList.empty());
}

TEST_F(FrameDrawingTest, PageChartLines) {
    chart.SelectedDataItems = {102, 109};
    PageChartPlace place;
    place.page = {2000, 0, 0, 3000};
    place.generations = 3;
    run.pageChart = &place;
    const double gap = 10, vgap = 50;
    const auto x = [&](int a) { return static_cast<int>(PageChartFrameX(place.page, 3, a, 100, gap, 2)); };
    const auto y = [&](int a) { return static_cast<int>(PageChartFrameY(place.page, 3, a, 50, vgap, 2)); };

    TPerson* child = Man("Child");
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    Children(dad, mum, {child});
    child->WorkNumber = 1;
    dad->WorkNumber = 2;
    mum->WorkNumber = 3;
    TRahmenData* fc = arena.New(child);
    TRahmenData* fd = arena.New(dad);
    TRahmenData* fm = arena.New(mum);
    const std::string target = std::to_string(x(1) + 100) + "," + std::to_string(y(1) + 105);

    // The start person draws no line to a child.
    Draw(fc, y(1), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{});

    // Parents joined by a child only: the father draws the couple bar and the line from its middle.
    Restart();
    Draw(fd, y(2), 2);
    const int xc = x(2) + 100, bar = y(2) - 25, low = y(2) - 5;
    const auto pt = [](int a, int b) { return std::to_string(a) + "," + std::to_string(b); };
    // The couple's middle stands over the child: one straight line.
    EXPECT_EQ(Lines(), (std::vector<std::string>{pt(xc, low) + "-" + pt(xc, bar), pt(xc, bar) + "-" + pt(xc + 220, bar),
                                                 pt(xc + 220, bar) + "-" + pt(xc + 220, low),
                                                 pt(x(2) + 210, bar) + "-" + target}));
    Restart();
    Draw(fm, y(3), 3);
    EXPECT_EQ(Lines(), std::vector<std::string>{});

    // Married: the same bar with the marriage text under it.
    kgfamily::AddPartnerEntry(dad, "1820", "", "Mum", mum);
    Restart();
    Draw(fd, y(2), 2);
    EXPECT_EQ(Lines().size(), 4u);
    bool marriage = false;
    for (const Run& r : Texts()) marriage = marriage || r.text == "oo 1820";
    EXPECT_TRUE(marriage);

    // Nothing connects them: each parent draws its own line to the child.
    ClearFamily();
    child = Man("Child");
    dad = Man("Dad");
    mum = Woman("Mum");
    child->WorkNumber = 1;
    dad->WorkNumber = 2;
    mum->WorkNumber = 3;
    fd->Person = dad;
    fm->Person = mum;
    // Each parent stands off to one side of the child: up, across halfway, up to the child.
    for (auto [frame, a] : {std::pair{fd, 2}, std::pair{fm, 3}}) {
        Restart();
        Draw(frame, y(a), a);
        const int cx = x(a) + 100;
        const int across = (y(a) - 25 + y(1) + 105) / 2;
        EXPECT_EQ(Lines(), (std::vector<std::string>{pt(cx, y(a) - 5) + "-" + pt(cx, y(a) - 25),
                                                     pt(cx, y(a) - 25) + "-" + pt(cx, across),
                                                     pt(cx, across) + "-" + pt(x(1) + 100, across),
                                                     pt(x(1) + 100, across) + "-" + target}));
    }
}

} // namespace

namespace {

// A list made where a freed one stood is another list: nothing kept in the
// old one may be found for it.
TEST(ChartPictureStoreTest, AListAtTheAddressOfAFreedOneKeepsNothing) {
    ChartPictureStore store;
    std::optional<DisplayList> list(std::in_place);
    const DisplayList* first = &*list;
    store.Remember(*list, "person 000000 a.png", list->KeepPicture(TPicture{1, 1, {0xFF000000u}}));
    EXPECT_EQ(store.Find(*list, "person 000000 a.png"), 0);
    list.emplace();
    ASSERT_EQ(&*list, first);
    EXPECT_EQ(store.Find(*list, "person 000000 a.png"), -1);
    // A copy is another list as well, and so is one a list was moved from.
    store.Remember(*list, "k", list->KeepPicture(TPicture{1, 1, {0xFF000000u}}));
    const DisplayList copy = *list;
    EXPECT_EQ(store.Find(copy, "k"), -1);
    const DisplayList moved = std::move(*list);
    EXPECT_EQ(store.Find(*list, "k"), -1);
    EXPECT_EQ(store.Find(moved, "k"), -1);
}

// Person pictures in the square above the text area (margins 10 left and
// right: a side of 80 picture pixels, 160 on the canvas, from y 840 to 1000).
TEST_F(FrameDrawingTest, PersonPicturesShrinkOnlyAndAreKeptOnce) {
    const kgtest::TempDir dir;
    const auto write = [&](const std::string& name, const kgtest::Bytes& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    // 40 x 20: the left half transparent red, the right half blue.
    kgtest::SamplePicture half{40, 20, std::vector<std::uint32_t>(800, 0xFF0000FFu)};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) half.pixels[static_cast<std::size_t>(y * 40 + x)] = 0x00FF0000u;
    write("half.png", kgtest::WritePng(half, true));
    write("line.bmp", kgtest::WriteBmp({2000, 1, std::vector<std::uint32_t>(2000, 0xFF00FF00u)}, 24));
    write("broken.jpg", kgtest::Bytes{0xFF, 0xD8, 0xFF, 0x00});

    chart.FrameMarginLeft = chart.FrameMarginRight = 10;
    run.options.WithPictures = true;
    struct Case {
        const char* what;
        const char* file;
        int tone;
        std::string picture;     // the person picture's dump line, "" for none
        std::uint32_t left, right; // its first pixel and its last
    } cases[] = {
        {"PNG: never enlarged, transparency takes the inner colour", "half.png", 0,
         "picture 20,880-180,960 #1 40x20", 0xFFFFFFFFu, 0xFF0000FFu},
        {"grey", "half.png", 1, "picture 20,880-180,960 #1 40x20", 0xFFFFFFFFu, 0xFF555555u},
        {"sepia", "half.png", 2, "picture 20,880-180,960 #1 40x20", 0xFFFFFFFFu, 0xFF997755u},
        {"2,000 x 1 shrinks to the square's width and keeps a row", "line.bmp", 0,
         "picture 20,920-180,920 #1 160x1", 0xFF00FF00u, 0xFF00FF00u},
        {"an unreadable picture is left out", "broken.jpg", 0, "", 0, 0},
        {"a missing one too", "none.png", 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearFamily();
        arena = FrameArena();
        grid = TArray();
        Restart();
        run.options.PictureTone = c.tone;
        TPerson* p = Man("Hans");
        kgfamily::AddMediaEntry(p, c.file, "", dir.str().c_str(), "");
        TRahmenData* f = Frame(p, 1, 0);
        TRahmenData* again = Frame(p, 1, 1);
        Draw(f);
        std::vector<std::string> pictures;
        std::istringstream dump(page->Dump());
        for (std::string line; std::getline(dump, line);)
            if (line.rfind("picture", 0) == 0 && line.find(" key ") == std::string::npos) pictures.push_back(line);
        EXPECT_EQ(pictures, c.picture.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.picture});
        if (c.picture.empty()) continue;
        const TPicture& kept = page->Picture(1);
        EXPECT_EQ(kept.Pixels.front(), c.left);
        EXPECT_EQ(kept.Pixels.back(), c.right);
        // The same person again on the same list: no second copy.
        Draw(again);
        EXPECT_EQ(page->PictureCount(), 2u);
    }
}

TEST_F(FrameDrawingTest, MetafileFramesAndPicturesAreDrawnAsTheirShapesScaled) {
    const kgtest::TempDir dir;
    FixedAdvanceMetrics fixed;
    // The male frame: 100 x 50 at 96 dpi, a filled rectangle with a border of 2.
    DisplayList frame(100, 50, 96, 96);
    frame.AddShape(DrawKind::Rectangle, TPen{clBlack, 2, TPenStyle::Solid}, TBrush{RGBColor(255, 250, 230), TBrushStyle::Solid},
                   0, 0, 100, 50);
    ASSERT_TRUE(WriteEmfFile((dir / "frame.emf").string(), frame, fixed));
    // The person's picture: 40 x 20, an ellipse filling it; a metafile read by its content (a person's
    // pictures are those with a picture's extension).
    DisplayList person(40, 20, 96, 96);
    person.AddShape(DrawKind::Ellipse, TPen{}, TBrush{clBlue, TBrushStyle::Solid}, 0, 0, 40, 20);
    ASSERT_TRUE(WriteWmfFile((dir / "anna.bmp").string(), person, fixed));
    ASSERT_TRUE(male.LoadFromFile((dir / "frame.emf").string()));
    chart.FrameMarginLeft = chart.FrameMarginRight = 10;
    run.options.WithPictures = true;
    TPerson* p = Man("Hans");
    kgfamily::AddMediaEntry(p, "anna.bmp", "", dir.str().c_str(), "");
    Draw(Frame(p, 1, 0));
    Draw(Frame(p, 1, 1));
    std::vector<std::string> shapes;
    std::istringstream dump(page->Dump());
    for (std::string line; std::getline(dump, line);)
        if (line.rfind("rect", 0) == 0 || line.rfind("ellipse", 0) == 0 || line.rfind("picture", 0) == 0)
            shapes.push_back(line);
    // Scale 2: the frame over the frame's box, the picture fitted to the square above the text area; no pixels.
    EXPECT_EQ(shapes, (std::vector<std::string>{"rect 0,1000-200,1100", "ellipse 20,880-180,960", "rect 300,1000-500,1100",
                                                "ellipse 320,880-480,960"}));
    EXPECT_EQ(page->PictureCount(), 0u);
    EXPECT_EQ(canvas.Brush.Color, RGBColor(255, 250, 230)) << "the inner colour";
    const DrawOp& border = page->Ops()[0];
    EXPECT_EQ(page->ShapeOf(border).pen.Width, 4);
}

// A label for an unknown date ("oo ...") or a year alone is drawn at the size a full date's
// label gets, on the couple bars of the posters as on the page chart, and never larger.
TEST_F(FrameDrawingTest, MarriageLabelsOfUnknownDatesAndYearsTakeTheSizeOfAFullDate) {
    chart.SelectedDataItems = {102, 109};
    chart.UnbekanntesDatum = true;
    TextModuleStrings[3] = "married on"; // long enough that a full date's label shrinks
    PageChartPlace place;
    place.page = {2000, 0, 0, 3000};
    place.generations = 3;
    const auto labelSize = [&](const char* date, bool pageChart) {
        ClearFamily();
        TPerson* child = Man("Child");
        TPerson* dad = Man("Dad");
        TPerson* mum = Woman("Mum");
        Children(dad, mum, {child});
        kgfamily::AddPartnerEntry(dad, date, "", "Mum", mum);
        kgfamily::AddPartnerEntry(mum, date, "", "Dad", dad);
        child->WorkNumber = 1;
        dad->WorkNumber = 2;
        mum->WorkNumber = 3;
        run.pageChart = pageChart ? &place : nullptr;
        Restart();
        if (pageChart) {
            Draw(arena.New(dad), 1000, 2);
        } else {
            TRahmenData* fd = Frame(dad, 1, 0);
            TRahmenData* fm = Frame(mum, 1, 1);
            fd->Partners = {fm};
            fm->Partners = {fd};
            Draw(fd);
        }
        for (const Run& r : Texts())
            if (r.text.rfind("married on", 0) == 0) return r.size;
        return 0;
    };
    for (bool pageChart : {false, true}) {
        SCOPED_TRACE(pageChart ? "page chart" : "couple bar");
        const int dated = labelSize("07.10.1914", pageChart);
        ASSERT_GT(dated, 0);
        EXPECT_LT(dated, 20) << "the case needs a label that shrinks";
        EXPECT_EQ(labelSize("", pageChart), dated);
        EXPECT_EQ(labelSize("1777", pageChart), dated);
        EXPECT_EQ(ChartFrameFontSize, 20);
    }
}

// A person's metafile holding a bitmap of 600 x 300 is kept for the run at the
// size of the square (160 pixels across), not as the file holds it.
TEST_F(FrameDrawingTest, PersonMetafilesAreKeptAtTheSizeOfTheirSquare) {
    const kgtest::TempDir dir;
    FixedAdvanceMetrics fixed;
    DisplayList person(600, 300, 96, 96);
    person.AddPicture(0, 0, 600, 300, TPicture{600, 300, std::vector<std::uint32_t>(180000, 0xFF336699u)});
    ASSERT_TRUE(WriteEmfFile((dir / "wide.jpg").string(), person, fixed));
    chart.FrameMarginLeft = chart.FrameMarginRight = 10;
    run.options.WithPictures = true;
    TPerson* p = Man("Hans");
    kgfamily::AddMediaEntry(p, "wide.jpg", "", dir.str().c_str(), "");
    Draw(Frame(p, 1, 0));
    ASSERT_EQ(page->PictureCount(), 2u); // the frame's and the person's
    EXPECT_EQ((std::vector<int>{page->Picture(1).Width, page->Picture(1).Height}), (std::vector<int>{160, 80}));
    EXPECT_EQ(run.pictures.PersonMetafilePixels(), 160u * 80u);
}

} // namespace
