/*
 * Tests for BuildPosterGrid, which lays a family out as rows of frames for ancestor (kind 1),
 * descendant (kind 2) and hourglass (kind 3) posters. Each test builds a small family with the
 * fixture helpers, builds a grid from one start person with the chosen options and frame width,
 * and then checks row contents, order, positions, link fields and counters. Most tests end with
 * ExpectSoundGrid. Persons are created in a family list that the fixture clears after every test.
 */
#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "charts/ChartLayout.h"
#include "charts/PosterGrid.h"
#include "model/Person.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace chartfix;
using Names = std::vector<std::string>;

// Frame width passed to every BuildPosterGrid call; the expected widths and X positions in the
// couple test are derived from it.
constexpr double kF = 60;

class PosterGridTest : public ::testing::Test {
protected:
    // Clearing the family after each test keeps one test's persons out of the next; the mark test
    // walks the whole family list and would otherwise see persons left over from earlier tests.
    void TearDown() override { ClearFamily(); }
    // Default options with one ancestor style applied; the tests use styles 0, 1 and 4, and the
    // mark test loops over 0 to 4.
    static ChartOptions Ancestors(int style) {
        ChartOptions o;
        o.ApplyAncestorStyle(style);
        return o;
    }
    // Same as Ancestors, but applies a descendant style; styles 1, 2 and 3 appear below.
    static ChartOptions Descendants(int style) {
        ChartOptions o;
        o.ApplyDescendantStyle(style);
        return o;
    }
};

// Ancestor rows count upward from the start person in row 1: parents are in row 2 and grandparents
// in row 3. Each couple sits side by side.
TEST_F(PosterGridTest, PedigreeCoupleSideBySide) {
    TPerson* gf = Man("GF");
    TPerson* gm = Woman("GM");
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    TPerson* kid = Man("Kid");
    Marry(gf, gm);
    Marry(dad, mum);
    Children(gf, gm, {dad});
    Children(dad, mum, {kid});
    const PosterGrid pg = BuildPosterGrid(*kid, 1, Ancestors(0), kF);
    // In the dump, p, m and c give the frames of parents, mate and child as row.index; "-" marks
    // an empty link.
    const TArray& g = pg.Grid();
    ASSERT_EQ(g.RowCount(), 3);
    EXPECT_EQ(RowNames(g, 1), (Names{"Kid"}));
    EXPECT_EQ(RowNames(g, 2), (Names{"Dad", "Mum"}));
    EXPECT_EQ(RowNames(g, 3), (Names{"GF", "GM"}));
    EXPECT_EQ(pg.PosterWidth, 126); // R(60 x (2.2 - 0.1))
    // The two frames of a couple sit at 0 and 126 - 60 = 66, filling the poster width. The child
    // in row 1 sits halfway between them at 33.
    EXPECT_EQ(g.GetFrame(2, 0)->X, 0);
    EXPECT_EQ(g.GetFrame(2, 1)->X, 66);
    // The second argument is +1 for ancestor and hourglass grids and -1 for descendant grids.
    ExpectSoundGrid(g, +1);
    EXPECT_EQ(DumpGrid(g, Name),
              "row 1:\n  0 Kid x=33 p=2.0,2.1 m=- c=- s=-\n"
              "row 2:\n  0 Dad x=0 p=3.0,3.1 m=2.1 c=1.0 s=-\n  1 Mum x=66 p=- m=2.0 c=1.0 s=-\n"
              "row 3:\n  0 GF x=0 p=- m=3.1 c=2.0 s=-\n  1 GM x=66 p=- m=3.0 c=2.0 s=-\n");
}

// Pedigree collapse: the common great-grandparents get a frame under each cousin. The grid still
// ends at row 4 because the second occurrence is not walked further.
TEST_F(PosterGridTest, PedigreeCollapseStopsAtTheSecondOccurrence) {
    // Dad and Mum are first cousins: GGF and GGM are great-grandparents twice.
    TPerson* ggf = Man("GGF");
    TPerson* ggm = Woman("GGM");
    TPerson* b1 = Man("B1");
    TPerson* b2 = Man("B2");
    TPerson* w1 = Woman("W1");
    TPerson* w2 = Woman("W2");
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    TPerson* kid = Man("Kid");
    Children(ggf, ggm, {b1, b2});
    Children(b1, w1, {dad});
    Children(b2, w2, {mum});
    Children(dad, mum, {kid});
    const PosterGrid pg = BuildPosterGrid(*kid, 1, Ancestors(0), kF);
    const TArray& g = pg.Grid();
    // Four rows: Kid, parents, grandparents, and the great-grandparents reached twice.
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(RowNames(g, 3), (Names{"B1", "W1", "B2", "W2"}));
    EXPECT_EQ(RowNames(g, 4), (Names{"GGF", "GGM", "GGF", "GGM"}));
    ExpectSoundGrid(g, +1);
    // A person's WorkNumber ends equal to its number of frames. GGF stands twice in row 4, so it
    // is 2.
    EXPECT_EQ(ggf->WorkNumber, 2);
}

// A descent cycle of three men. For both styles the walk must stop at the repeated person and not
// climb forever, which caps the grid at four rows.
TEST_F(PosterGridTest, OwnAncestorEndsAtItsFrame) {
    TPerson* a = Man("A");
    TPerson* b = Man("B");
    TPerson* c = Man("C");
    Children(a, nullptr, {b});
    Children(b, nullptr, {c});
    Children(c, nullptr, {a}); // A is his own great-grandfather
    for (int style : {0, 4}) {
        SCOPED_TRACE(style);
        const PosterGrid pg = BuildPosterGrid(*c, 1, Ancestors(style), kF);
        // Four rows at most: C, B, A, and A's second frame, which takes no parents.
        EXPECT_LE(pg.Grid().RowCount(), 4);
        ExpectSoundGrid(pg.Grid(), +1);
    }
}

// A straight paternal line of seven men is cut to three rows by the generation limit.
TEST_F(PosterGridTest, RowLimitThree) {
    TPerson* top = Man("G0");
    TPerson* p = top;
    // Builds G1 to G6, each the only child of the previous man; p ends at G6, so a full ancestor
    // chart would need seven rows.
    for (int i = 1; i <= 6; ++i) {
        TPerson* c = Man(("G" + std::to_string(i)).c_str());
        Children(p, nullptr, {c});
        p = c;
    }
    ChartOptions o;
    // Both fields must be set: the flag turns the limit on and the number gives the rows kept.
    o.ATNichtAlleGen = true;
    o.ATMaxAnzGen = 3;
    const PosterGrid pg = BuildPosterGrid(*p, 1, o, kF);
    EXPECT_EQ(pg.MaxGenerationRow, 3);
    EXPECT_EQ(pg.Grid().RowCount(), 3);
    // Frames in the last allowed row get no parent links, so nothing points past the limit.
    for (const TRahmenData* f : pg.Grid().RowFrames(3)) EXPECT_TRUE(f->Parents.empty());
    ExpectSoundGrid(pg.Grid(), +1);
}

// Style 1 adds siblings to the start row but not to parent rows: Sis joins Kid, while Dad's
// brother Uncle stays out of row 2.
TEST_F(PosterGridTest, StyleOneShowsSiblingsInTheStartRowOnly) {
    TPerson* gf = Man("GF");
    TPerson* gm = Woman("GM");
    TPerson* dad = Man("Dad");
    TPerson* uncle = Man("Uncle");
    TPerson* mum = Woman("Mum");
    TPerson* kid = Man("Kid");
    TPerson* sis = Woman("Sis");
    Children(gf, gm, {dad, uncle});
    Children(dad, mum, {kid, sis});
    const PosterGrid pg = BuildPosterGrid(*kid, 1, Ancestors(1), kF);
    const TArray& g = pg.Grid();
    EXPECT_EQ(g.RowLength(1), 2);
    EXPECT_GE(g.IndexOfPerson(1, sis), 0);
    EXPECT_EQ(g.IndexOfPerson(2, uncle), -1);
    ExpectSoundGrid(g, +1);
}

// Style 4 shows the father's second wife in the parents' row, to the left of the father. It also
// shows her child, the half-brother, in the start row.
TEST_F(PosterGridTest, StepMotherLeftOfTheFatherWithHalfSiblingsBelow) {
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    TPerson* step = Woman("Step");
    TPerson* kid = Man("Kid");
    TPerson* half = Man("Half");
    Marry(dad, mum);
    Marry(dad, step);
    Children(dad, mum, {kid});
    Children(dad, step, {half});
    const PosterGrid pg = BuildPosterGrid(*kid, 1, Ancestors(4), kF);
    const TArray& g = pg.Grid();
    const int s = g.IndexOfPerson(2, step);
    const int d = g.IndexOfPerson(2, dad);
    ASSERT_GE(s, 0);
    EXPECT_LT(s, d);
    EXPECT_GE(g.IndexOfPerson(1, half), 0);
    ExpectSoundGrid(g, +1);
}

// The marriage cycle must end both as an ancestor poster and as an hourglass.
TEST_F(PosterGridTest, MarriageCycleWithStyleFourEnds) {
    TPerson* a = AddMarriageCycle().a;
    const PosterGrid pg = BuildPosterGrid(*a, 1, Ancestors(4), kF);
    ExpectSoundGrid(pg.Grid(), +1);
    const PosterGrid hg = BuildPosterGrid(*a, 3, Ancestors(4), kF);
    ExpectSoundGrid(hg.Grid(), +1, true);
}

// ZuDruckendeNF selects which lines of descent are drawn: 0 the male line, 1 children with the
// starting surname, 2 every line.
TEST_F(PosterGridTest, DescendantLineFilters) {
    TPerson* dad = Man("Dad", "Meier");
    TPerson* mum = Woman("Mum", "Schulz");
    TPerson* son = Man("Son", "Meier");
    TPerson* daughter = Woman("Daughter", "Meier");
    TPerson* married = Woman("Married", "Krause");
    TPerson* grandkid = Man("Grandkid", "Vogel");
    TPerson* vogel = Man("Vogel", "Vogel");
    Children(dad, mum, {son, daughter, married});
    Children(vogel, daughter, {grandkid});
    struct Case {
        int lines;
        Names row2;
        bool grandkid;
    };
    // Worked cases. Rule 0 shows all three daughters and sons but not Daughter's child, because
    // she is a woman. Rule 1 drops Married, whose surname Krause differs from Meier. Rule 2 shows
    // everyone, including the Vogel grandchild.
    const Case cases[] = {
        {0, {"Son", "Daughter", "Married"}, false}, // male line: her children not followed
        {1, {"Son", "Daughter"}, false},            // same birth name
        {2, {"Son", "Daughter", "Married"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ChartOptions o;
        o.ZuDruckendeNF = c.lines;
        const PosterGrid pg = BuildPosterGrid(*dad, 2, o, kF);
        EXPECT_EQ(RowNames(pg.Grid(), 2), c.row2);
        EXPECT_EQ(pg.Grid().FindPerson(grandkid) != nullptr, c.grandkid);
        ExpectSoundGrid(pg.Grid(), -1, true);
    }
}

// Truth table for LineFollowed. Without STPartnerNFL every line counts as followed. With it, rule
// 0 follows only men and rule 1 follows only persons with a child of the same surname, compared
// without regard to case. Rule 2 follows everyone and rule 3 follows nobody.
TEST_F(PosterGridTest, LineFollowedDecidesWhosePartnersShow) {
    TPerson* man = Man("Man", "Meier");
    TPerson* woman = Woman("Woman", "Meier");
    TPerson* unknown = Person("Unknown", 0, "Meier");
    TPerson* nameless = Man("Nameless", "");
    TPerson* otherName = Man("OtherName", "Vogel");
    // The child's surname differs from the father's only in letter case, and rule 1 still follows
    // the man.
    Children(man, nullptr, {Man("Son", "MEIER")});      // same name, other case
    Children(nullptr, woman, {Woman("Girl", "Krause")}); // another name
    Children(unknown, nullptr, {Man("Kid", "")});        // a child without name
    Children(nameless, nullptr, {Man("Child", "")});
    struct Row {
        bool nfl;
        int lines;
        TPerson* person;
        bool followed;
    };
    const Row rows[] = {
        {false, 0, woman, true}, // without the option every line is followed
        {false, 1, otherName, true},
        {true, 0, man, true},
        {true, 0, woman, false},
        {true, 0, unknown, false},
        {true, 1, man, true},
        {true, 1, woman, false},
        {true, 1, unknown, false},
        {true, 1, nameless, false},
        {true, 1, otherName, false}, // no children at all
        {true, 2, woman, true},
        {true, 2, nameless, true},
        {true, 3, man, false},       // an unknown rule follows nobody
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Name(r.person) + " nfl " + std::to_string(r.nfl) + " lines " + std::to_string(r.lines));
        ChartOptions o;
        o.STPartnerNFL = r.nfl;
        o.ZuDruckendeNF = r.lines;
        EXPECT_EQ(LineFollowed(*r.person, o), r.followed);
    }
}

// DescendantsLeftOut counts distinct persons below the start that the line rule or row limit kept
// out of the chart.
TEST_F(PosterGridTest, DescendantsTheLineRuleLeavesOut) {
    // Dad and Mum: a son with a son, a daughter Meier with two children
    // Vogel (one with a child), a daughter Krause without children.
    TPerson* dad = Man("Dad", "Meier");
    TPerson* mum = Woman("Mum", "Schulz");
    TPerson* son = Man("Son", "Meier");
    TPerson* daughter = Woman("Daughter", "Meier");
    TPerson* vogel = Man("Vogel", "Vogel");
    TPerson* v1 = Man("V1", "Vogel");
    Children(dad, mum, {son, daughter, Woman("Krause", "Krause")});
    Children(son, nullptr, {Man("Grandson", "Meier")});
    Children(vogel, daughter, {v1, Woman("V2", "Vogel")});
    Children(v1, nullptr, {Man("V11", "Vogel")});
    struct Row {
        const char* what;
        TPerson* start;
        int kind, lines, generations, leftOut;
    };
    // From the mother under rule 0, her three children, the grandson, V1, V2 and V11 are all left
    // out: 7. From the father, only the daughter's three descendants are left out.
    const Row rows[] = {
        {"male line from the father", dad, 2, 0, -1, 3},   // the daughter's V1, V2, V11
        {"male line from the mother", mum, 2, 0, -1, 7},   // all below her: she is nobody's father
        {"same name", dad, 2, 1, -1, 4},                   // Krause; V1, V2, V11 below Meier
        {"all lines", mum, 2, 2, -1, 0},
        {"within three rows", dad, 2, 0, 3, 2},            // V11 stands beyond the limit
        {"hourglass, male line", dad, 3, 0, -1, 3},
        {"hourglass from the mother", mum, 3, 0, -1, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ChartOptions o;
        o.ZuDruckendeNF = r.lines;
        // A generations value of -1 turns the row limit off. With 3, the rows are the start,
        // children and grandchildren, so only V11 falls beyond.
        o.STNichtAlleGen = r.generations > 0;
        o.STMaxAnzGen = r.generations;
        const PosterGrid pg = BuildPosterGrid(*r.start, r.kind, o, kF);
        EXPECT_EQ(pg.DescendantsLeftOut, r.leftOut);
        // Clears the marks of the last run so each row's count starts from unmarked persons.
        ClearPersonMarks();
    }
}

TEST_F(PosterGridTest, LeftOutDescendantsInALoopCountOnce) {
    // B, a daughter's son, is his own grandfather's father: the walk below
    // the refused daughter comes back to persons it has counted.
    TPerson* a = Man("A");
    TPerson* d = Woman("D");
    TPerson* b = Man("B");
    Children(a, nullptr, {d});
    Children(nullptr, d, {b});
    // B becomes A's father, so the walk below the refused daughter D reaches A and then B again.
    Children(b, nullptr, {a});
    ChartOptions o;
    o.ZuDruckendeNF = 0;
    const PosterGrid pg = BuildPosterGrid(*a, 2, o, kF);
    EXPECT_EQ(pg.DescendantsLeftOut, 1); // B; A stands in the chart
}

// With two wives, the one with more common children is placed left of the husband and the other to
// his right. The children follow in the same order.
TEST_F(PosterGridTest, TwoPartnersPlacedByCommonChildren) {
    TPerson* p = Man("P");
    TPerson* one = Woman("One");
    TPerson* two = Woman("Two");
    Marry(p, one);
    Marry(p, two);
    // Two, with more common children, is the first main mate: left of P.
    Children(p, two, {Man("B1"), Man("B2")});
    Children(p, one, {Man("A1")});
    const PosterGrid pg = BuildPosterGrid(*p, 2, Descendants(2), kF);
    EXPECT_EQ(RowNames(pg.Grid(), 1), (Names{"Two", "P", "One"}));
    EXPECT_EQ(RowNames(pg.Grid(), 2), (Names{"B1", "B2", "A1"}));
    // Each child appears once, even though P is a parent of all three.
    EXPECT_EQ(RowNames(pg.Grid(), 2).size(), 3u);
    ExpectSoundGrid(pg.Grid(), -1, true);
}

// X descends from Top through both C1 and C2, so it gets a frame under each. Its son Y is placed
// only under the first.
TEST_F(PosterGridTest, ImplexDescendantsUnderTheFirstFrameOnly) {
    // Cousins marry: their child appears under both lines? No: the common
    // descendant X is reached twice; its children stand once.
    TPerson* top = Man("Top");
    TPerson* s1 = Man("S1");
    TPerson* s2 = Woman("S2");
    TPerson* c1 = Man("C1");
    TPerson* c2 = Woman("C2");
    TPerson* x = Man("X");
    TPerson* y = Man("Y");
    Children(top, nullptr, {s1, s2});
    Children(s1, nullptr, {c1});
    Children(nullptr, s2, {c2});
    Children(c1, c2, {x});
    Children(x, nullptr, {y});
    const PosterGrid pg = BuildPosterGrid(*top, 2, Descendants(1), kF);
    int xs = 0, ys = 0;
    for (int r = 1; r <= pg.Grid().RowCount(); ++r)
        for (const TRahmenData* f : pg.Grid().RowFrames(r)) {
            xs += f->Person == x;
            ys += f->Person == y;
        }
    EXPECT_EQ(xs, 2);
    EXPECT_EQ(ys, 1);
    ExpectSoundGrid(pg.Grid(), -1, true);
}

// With STPartnerNFL and the male line, Dad is followed, so his wife Mum is shown. Daughter is not
// followed, so her husband and her son stay out of the chart.
TEST_F(PosterGridTest, PartnersOfNonFollowedLinesHidden) {
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    TPerson* daughter = Woman("Daughter");
    TPerson* husband = Man("Husband");
    Marry(dad, mum);
    Marry(daughter, husband);
    Children(dad, mum, {daughter});
    Children(husband, daughter, {Man("Grandson")});
    ChartOptions o = Descendants(2);
    o.ZuDruckendeNF = 0;
    o.STPartnerNFL = true;
    const PosterGrid pg = BuildPosterGrid(*dad, 2, o, kF);
    EXPECT_EQ(RowNames(pg.Grid(), 1), (Names{"Mum", "Dad"}));
    EXPECT_EQ(RowNames(pg.Grid(), 2), (Names{"Daughter"}));
    ExpectSoundGrid(pg.Grid(), -1, true);
}

// With STProbandenGeschwister the start person's siblings fill row 1, ordered by date. Older
// (1899), Baptised (1900), Kid (1902), then Undated last.
TEST_F(PosterGridTest, ProbandSiblingsByDate) {
    TPerson* dad = Man("Dad");
    TPerson* kid = Man("Kid");
    TPerson* older = Woman("Older");
    TPerson* undated = Man("Undated");
    TPerson* baptised = Man("Baptised");
    kid->BirthDate = OwnedText("1902");
    older->BirthDate = OwnedText("1899");
    // Baptised has no birth date. The extra text at index 1 gives the 1900 that places him between
    // Older and Kid.
    SetExtraText(baptised, 1, OwnedText("1900"));
    Children(dad, nullptr, {undated, kid, older, baptised});
    ChartOptions o;
    o.STProbandenGeschwister = true;
    const PosterGrid pg = BuildPosterGrid(*kid, 2, o, kF);
    EXPECT_EQ(RowNames(pg.Grid(), 1), (Names{"Older", "Baptised", "Kid", "Undated"}));
    ExpectSoundGrid(pg.Grid(), -1, true);
}

// A is his own grandchild and has a wife. The descendant walk with partners must end, here within
// four rows.
TEST_F(PosterGridTest, OwnDescendantWithPartnersEnds) {
    TPerson* a = Man("A");
    TPerson* b = Man("B");
    Children(a, nullptr, {b});
    Children(b, nullptr, {a}); // A is his own grandchild
    Marry(a, Woman("Wife"));
    const PosterGrid pg = BuildPosterGrid(*a, 2, Descendants(3), kF);
    ExpectSoundGrid(pg.Grid(), -1, true);
    EXPECT_LE(pg.Grid().RowCount(), 4);
}

// In the hourglass, descendants sit in the rows below the start person, who moves up to row 2.
// ProbandRowOffset is 1, the number of descendant rows.
TEST_F(PosterGridTest, HourglassGluesDescendantsBelowTheStartRow) {
    TPerson* dad = Man("Dad");
    TPerson* mum = Woman("Mum");
    TPerson* kid = Man("Kid");
    TPerson* grandkid = Man("Grandkid");
    Children(dad, mum, {kid});
    Children(kid, nullptr, {grandkid});
    const PosterGrid pg = BuildPosterGrid(*kid, 3, ChartOptions{}, kF);
    const TArray& g = pg.Grid();
    ASSERT_EQ(g.RowCount(), 3);
    EXPECT_EQ(RowNames(g, 1), (Names{"Grandkid"}));
    EXPECT_EQ(RowNames(g, 2), (Names{"Kid"}));
    EXPECT_EQ(RowNames(g, 3), (Names{"Dad", "Mum"}));
    EXPECT_EQ(pg.ProbandRowOffset, 1);
    ExpectSoundGrid(g, +1);
}

// Start row of the hourglass with only a mother: a sister the descendant
// layout already placed keeps her frame and gets her husband beside her, as
// with a father; the ancestor poster skips her there.
TEST_F(PosterGridTest, MotherOnlySiblingsReuseTheirFrameInTheHourglass) {
    TPerson* mum = Woman("Mum");
    TPerson* kid = Man("Kid");
    TPerson* sis = Woman("Sis");
    TPerson* hub = Man("Hub");
    Children(nullptr, mum, {kid, sis});
    Marry(sis, hub);
    ChartOptions o;
    o.ATGeschwister = true;
    o.ATPartner = true;
    o.STProbandenGeschwister = true;
    const PosterGrid hourglass = BuildPosterGrid(*kid, 3, o, kF);
    const TArray& g = hourglass.Grid();
    ASSERT_EQ(g.RowCount(), 2);
    Names row = RowNames(g, 1);
    // Sorted because only the members of row 1 are checked here, not their order.
    std::sort(row.begin(), row.end());
    EXPECT_EQ(row, (Names{"Hub", "Kid", "Sis"}));
    EXPECT_EQ(RowNames(g, 2), (Names{"Mum"}));
    ExpectSoundGrid(g, +1);

    // The same options as an ancestor poster must give Sis a single frame in row 1.
    const PosterGrid ancestors = BuildPosterGrid(*kid, 1, o, kF);
    row = RowNames(ancestors.Grid(), 1);
    EXPECT_EQ(std::count(row.begin(), row.end(), "Sis"), 1);
    ExpectSoundGrid(ancestors.Grid(), +1);
}

TEST_F(PosterGridTest, HalfSiblingsDescendantsInTheHourglass) {
    const HalfSiblings h = AddHalfSiblings();
    ChartOptions o = Ancestors(4);
    o.STProbandenGeschwister = true;
    const PosterGrid pg = BuildPosterGrid(*h.kid, 3, o, kF);
    const TArray& g = pg.Grid();
    const TRahmenData* hf = g.FindPerson(h.half);
    ASSERT_NE(hf, nullptr);
    const TRahmenData* hk = g.FindPerson(h.halfKid);
    ASSERT_NE(hk, nullptr);
    // The half-brother's child sits one row below him, since the hourglass descendant rows lie
    // under the start row.
    EXPECT_EQ(hk->Row, hf->Row - 1);
    ExpectSoundGrid(g, +1, true);
}

// Calls ChartLayout directly with a grid, arena and options, without BuildPosterGrid, to reach the
// case where placement is declined.
TEST_F(PosterGridTest, DeclinedFrameLeavesNoLinks) {
    // A person already counted ten times gets nothing from PlaceAncestorsAt.
    TPerson* dad = Man("Dad");
    TPerson* kid = Man("Kid");
    Children(dad, nullptr, {kid});
    TArray grid;
    FrameArena arena;
    ChartOptions o;
    ChartLayout layout(grid, arena, o);
    // The frame is created in the arena, appended to row 1, and given a Row field that matches the
    // row it was put in.
    TRahmenData* q = arena.New(kid);
    grid.Append(1, q);
    q->Row = 1;
    layout.ProbandRowOffset = -1; // no start-row rule
    dad->WorkNumber = 10;
    layout.PlaceAncestors(q, 1, false, -1);
    EXPECT_EQ(grid.RowLength(2), 0);
    // Nothing was placed for the father, so row 2 stays empty and the child frame keeps no
    // dangling parent link.
    EXPECT_TRUE(q->Parents.empty());
}

// Whatever a person's mark was before, after an ancestor or hourglass run it is
// the number of the person's frames in the grid (0 for everyone not shown),
// also for persons a layout counted and then declined.
TEST_F(PosterGridTest, AfterARunEveryMarkIsTheFrameCount) {
    // A marriage cycle (frames declined at the visit bound) and a half-brother
    // with a child beside the start person.
    const MarriageCycle c = AddMarriageCycle();
    // Both persons from the cycle are used as start persons below, along with the half-siblings'
    // kid.
    TPerson* a = c.a;
    TPerson* f = c.f;
    TPerson* kid = AddHalfSiblings().kid;
    Children(kid, nullptr, {Man("Grandkid")});
    // Every combination of start person, ancestor or hourglass kind, style 0 to 4, and start-row
    // siblings on or off: 3 × 2 × 5 × 2 = 60 runs.
    for (TPerson* start : {a, kid, f})
        for (int kind : {1, 3})
            for (int style = 0; style <= 4; ++style)
                for (bool probandSiblings : {false, true}) {
                    SCOPED_TRACE(Name(start) + " kind " + std::to_string(kind) + " style " + std::to_string(style) +
                                 (probandSiblings ? " with siblings" : ""));
                    // Presetting every mark to 7 makes any mark the run failed to reset show up as
                    // a mismatch.
                    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) p->WorkNumber = 7;
                    ChartOptions o = Ancestors(style);
                    o.STProbandenGeschwister = probandSiblings;
                    const PosterGrid pg = BuildPosterGrid(*start, kind, o, kF);
                    std::map<const TPerson*, int> frames;
                    for (int r = 1; r <= pg.Grid().RowCount(); ++r)
                        for (const TRahmenData* fr : pg.Grid().RowFrames(r)) ++frames[fr->Person];
                    // Persons without a frame must end at 0. The others must end at their number
                    // of frames.
                    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
                        EXPECT_EQ(p->WorkNumber, frames.count(p) ? frames[p] : 0) << Name(p);
                }
}

TEST_F(PosterGridTest, FiftyThousandGenerationsUpAndDown) {
    constexpr int kGenerations = 50000;
    TPerson* top = Man("Top");
    TPerson* p = top;
    for (int i = 0; i < kGenerations; ++i) {
        TPerson* c = kgfamily::NewPerson("C", "C", p); // appended after p, the family's last
        // Both directions of the link are set by hand, father on the child and child slot 0 on the
        // father, because NewPerson only adds the person.
        SetFather(c, p);
        SetChildLink(p, 0, c);
        p = c;
    }
    const PosterGrid up = BuildPosterGrid(*p, 1, ChartOptions{}, kF);
    EXPECT_EQ(up.Grid().RowCount(), kGenerations + 1);
    const PosterGrid down = BuildPosterGrid(*top, 2, ChartOptions{}, kF);
    EXPECT_EQ(down.Grid().RowCount(), kGenerations + 1);
}

} // namespace
