/*
 * Checks TArray, a grid of numbered rows (starting at 1) that hold TRahmenData frames, together
 * with the free helpers that work on it. Each test takes persons from a RecordPool through P and
 * wraps them in arena frames through F. It links the frames with Partners or ParentOf, which set
 * both directions, then appends or inserts them into rows. Finally it compares the grid's lookups,
 * reorderings, position index, x-gap closing and text dump with hand-traced results. Pool and
 * arena belong to the fixture, so every frame and person lives until the test ends.
 */
#include <gtest/gtest.h>

#include "FamilyBuilder.h"
#include "charts/FrameGrid.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Prints "?" for a frame without a person, or a person whose names give a null c_str, so row lists
// and dumps of such frames stay comparable.
std::string Name(const TPerson* p) { return p && p->GivenNames.c_str() ? p->GivenNames.c_str() : "?"; }

class FrameGridTest : public ::testing::Test {
protected:
    // Each call takes a new record from the fixture's pool, so two calls with the same name still
    // give two distinct persons.
    TPerson* P(const char* name) {
        TPerson* p = pool.NewRecord();
        p->GivenNames = OwnedText(name);
        return p;
    }
    // The person may be null; FatherOfFirstChild relies on this for a child frame without a
    // person.
    TRahmenData* F(TPerson* p) { return arena.New(p); }
    // Links both ways; tests that need a one-sided link, such as a sibling link, push onto the
    // list directly.
    static void Partners(TRahmenData* a, TRahmenData* b) {
        a->Partners.push_back(b);
        b->Partners.push_back(a);
    }
    static void ParentOf(TRahmenData* parent, TRahmenData* child) {
        parent->Children.push_back(child);
        child->Parents.push_back(parent);
    }
    // Reads the row through RowFrames, so the result shows the stored order, including a frame
    // that stands twice.
    std::vector<std::string> RowNames(const TArray& g, int row) {
        std::vector<std::string> out;
        for (TRahmenData* f : g.RowFrames(row)) out.push_back(Name(f->Person));
        return out;
    }
    kgfamily::RecordPool pool;
    FrameArena arena;
};

TEST_F(FrameGridTest, AppendInsertDeleteAndOutOfRangeReads) {
    TArray g;
    TRahmenData* f = F(P("f"));
    // Appending to row 5 of an empty grid creates rows 1 to 4 empty, as the loop below checks.
    g.Append(5, f);
    EXPECT_EQ(g.RowCount(), 5);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(g.RowLength(r), 0) << r;
    EXPECT_EQ(g.GetFrame(5, 0), f);

    TRahmenData* a = F(P("a"));
    TRahmenData* b = F(P("b"));
    // Insert clamps the position: -3 puts a in front and 99 puts b at the end, giving "a", "b".
    g.Insert(2, -3, a);
    g.Insert(2, 99, b);
    EXPECT_EQ(RowNames(g, 2), (std::vector<std::string>{"a", "b"}));

    struct Read { int row, pos; };
    // Row 0, a row past RowCount, a position equal to the row length, a negative position and a
    // negative row are all out of range and read as null.
    for (const Read& rd : {Read{0, 0}, Read{6, 0}, Read{2, 2}, Read{2, -1}, Read{-4, 0}}) {
        SCOPED_TRACE(std::to_string(rd.row) + "," + std::to_string(rd.pos));
        EXPECT_EQ(g.GetFrame(rd.row, rd.pos), nullptr);
        EXPECT_EQ(g.GetPerson(rd.row, rd.pos), nullptr);
    }
    EXPECT_EQ(g.RowLength(0), 0);
    EXPECT_EQ(g.RowLength(9), 0);
    EXPECT_EQ(g.IndexOfFrame(9, f), -1);
    // Row 2 holds two frames and row 5 one, so the longest row gives 2; an empty grid gives 0.
    EXPECT_EQ(g.MaxRowLength(), 2);
    // Deleting past the end of a row or in a row that does not exist changes nothing; only the
    // last delete removes "a".
    g.Delete(2, 7);
    g.Delete(9, 0);
    g.Delete(2, 0);
    EXPECT_EQ(RowNames(g, 2), (std::vector<std::string>{"b"}));
    EXPECT_EQ(TArray().MaxRowLength(), 0);
}

// Positions are kept up to date as frames come and go; every answer must be
// the first place of the frame in its row as the row stands.
TEST_F(FrameGridTest, PositionsFollowInsertionsAndDeletions) {
    // IndexOfFrame must equal the first place std::find gives, or -1, for every frame in both
    // rows, before and after each step.
    TArray g;
    std::vector<TRahmenData*> frames;
    for (int i = 0; i < 7; ++i) frames.push_back(F(P(("f" + std::to_string(i)).c_str())));
    auto expectPositions = [&](const char* step) {
        SCOPED_TRACE(step);
        for (int r = 1; r <= 2; ++r) {
            const FrameList& row = g.RowFrames(r);
            for (TRahmenData* f : frames) {
                const auto it = std::find(row.begin(), row.end(), f);
                EXPECT_EQ(g.IndexOfFrame(r, f), it == row.end() ? -1 : static_cast<int>(it - row.begin()))
                    << Name(f->Person) << " in row " << r;
            }
        }
    };
    struct Step {
        const char* name;
        char op; // a: append, i: insert, d: delete
        int row, pos, frame;
    };
    // Trace of row 1: f0 f1 f2, then f3 f0 f1 f2, then f3 f0 f4 f1 f2, then f6 at the end; f2
    // inserted at 1 now stands first at 1 and again at 5, and f3 goes behind at 7, so deleting
    // place 0 must move f3's answer to its second place, 6.
    const Step steps[] = {
        {"append three", 'a', 1, -1, 0}, {"", 'a', 1, -1, 1}, {"", 'a', 1, -1, 2},
        {"insert in front", 'i', 1, 0, 3},
        {"insert in the middle", 'i', 1, 2, 4},
        {"insert at the end", 'i', 1, 99, 6},
        {"a frame twice, the new place first", 'i', 1, 1, 2},
        {"a frame twice, the new place behind", 'i', 1, 7, 3},
        {"delete the first place of a frame standing twice", 'd', 1, 0, -1},
        {"delete its second place", 'd', 1, 6, -1},
        {"delete the first place of another frame standing twice", 'd', 1, 0, -1},
        {"delete past the end", 'd', 1, 40, -1},
        {"a deleted frame into another row", 'i', 2, 0, 3},
        {"two places side by side", 'i', 2, 1, 3},
        {"insert before both", 'i', 2, 0, 5},
        {"delete the first of the two", 'd', 2, 1, -1},
        {"delete the other", 'd', 2, 1, -1},
    };
    for (const Step& st : steps) {
        expectPositions(st.name); // the row is indexed before each change, so the change updates it
        // Only delete steps carry frame -1, and they never index frames.
        if (st.op == 'a') g.Append(st.row, frames[static_cast<std::size_t>(st.frame)]);
        else if (st.op == 'i') g.Insert(st.row, st.pos, frames[static_cast<std::size_t>(st.frame)]);
        else g.Delete(st.row, st.pos);
        expectPositions(st.name);
    }
}

// Person x stands in three frames, at places 0 and 2 of row 1 and at place 0 of row 2, so each
// search shows which occurrence it picks.
TEST_F(FrameGridTest, PersonSearchesAndVisitCounts) {
    TArray g;
    TPerson* x = P("x");
    TRahmenData* left = F(x);
    TRahmenData* right = F(x);
    g.Append(1, left);
    g.Append(1, F(P("y")));
    g.Append(1, right);
    g.Append(2, F(x));
    EXPECT_EQ(g.IndexOfPerson(1, x), 0);
    // IndexOfPerson gives the first place, but FindPersonInRow is expected to return the
    // right-hand frame of row 1.
    EXPECT_EQ(g.FindPersonInRow(1, x), right);
    EXPECT_EQ(g.FindPersonInRow(3, x), nullptr);
    EXPECT_EQ(g.FindPerson(x), g.GetFrame(2, 0));
    // The preset 77 must be replaced, not added to: three frames of x give a WorkNumber of 3.
    x->WorkNumber = 77;
    CountFrameVisits(g);
    EXPECT_EQ(x->WorkNumber, 3);
    // A null frame list answers -1 rather than failing.
    EXPECT_EQ(FrameListIndexOfPerson(nullptr, x), -1);
    EXPECT_EQ(FrameListIndexOfPerson(&g.RowFrames(1), x), 0);
}

TEST_F(FrameGridTest, PullPartnersTogether) {
    {   // parentless frame with one partner two places to its left: directly right of it
        TArray g;
        TRahmenData* a = F(P("a"));
        TRahmenData* b = F(P("b"));
        TRahmenData* c = F(P("c"));
        Partners(a, c);
        Partners(a, F(P("z")));
        for (auto* f : {a, b, c}) g.Append(1, f);
        // c has no parents and one partner link, so it leaves place 2 and stands directly right of
        // a: a c b.
        g.PullPartnersTogether();
        EXPECT_EQ(RowNames(g, 1), (std::vector<std::string>{"a", "c", "b"}));
    }
    {   // the partner has three partner links: nothing moves
        TArray g;
        TRahmenData* a = F(P("a"));
        TRahmenData* b = F(P("b"));
        TRahmenData* c = F(P("c"));
        Partners(a, c);
        Partners(a, F(P("z1")));
        Partners(a, F(P("z2")));
        for (auto* f : {a, b, c}) g.Append(1, f);
        // a carries three partner links, so the row stays as appended.
        g.PullPartnersTogether();
        EXPECT_EQ(RowNames(g, 1), (std::vector<std::string>{"a", "b", "c"}));
    }
    {   // already beside its partner nothing moves; of d (with a parent) and e, e moves
        TArray g;
        TRahmenData* a = F(P("a"));
        TRahmenData* c = F(P("c"));
        TRahmenData* d = F(P("d"));
        TRahmenData* e = F(P("e"));
        Partners(a, c);
        Partners(d, e);
        ParentOf(F(P("parent")), d);
        for (auto* f : {a, c, F(P("b")), e, F(P("g")), d}) g.Append(1, f);
        g.PullPartnersTogether();
        // d has a parent and e does not, so e is the one to move: from a c b e g d it goes
        // directly left of d.
        EXPECT_EQ(RowNames(g, 1), (std::vector<std::string>{"a", "c", "b", "g", "e", "d"}));
    }
    {   // a frame left of its partner moves to stand directly left of it
        TArray g;
        TRahmenData* a = F(P("a"));
        TRahmenData* c = F(P("c"));
        Partners(a, c);
        ParentOf(F(P("parent")), c);
        for (auto* f : {a, F(P("b1")), F(P("b2")), c}) g.Append(1, f);
        g.PullPartnersTogether();
        // c has a parent, so a moves from the front to stand directly left of c.
        EXPECT_EQ(RowNames(g, 1), (std::vector<std::string>{"b1", "b2", "a", "c"}));
    }
}

TEST_F(FrameGridTest, ClosePartnerGaps) {
    // The pair starts 3 * 66 apart, with q at 100 and p at 298; the cases show which frame closes
    // the gap to one step of d.
    const int d = 66;
    struct Case {
        const char* what;
        bool rightHasSecondPartner;
        bool commonChild;
        int leftX, rightX;
    };
    const Case cases[] = {
        {"right one moves", false, false, 100, 166},
        {"right one with no siblings and two partners: left one moves", true, false, 232, 298},
        {"common child keeps both", false, true, 100, 298},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TArray g;
        TRahmenData* q = F(P("q"));
        TRahmenData* p = F(P("p"));
        Partners(p, q);
        if (c.rightHasSecondPartner) Partners(p, F(P("other")));
        if (c.commonChild) {
            TRahmenData* child = F(P("child"));
            ParentOf(p, child);
            ParentOf(q, child);
        }
        q->X = 100;
        p->X = 100 + 3 * d;
        g.Append(1, q);
        g.Append(1, p);
        // Case 1: p moves to 100 + 66 = 166. Case 2: p has a second partner, so q moves to 298 -
        // 66 = 232. Case 3: the shared child leaves both at 100 and 298.
        g.ClosePartnerGaps(d);
        EXPECT_EQ(q->X, c.leftX);
        EXPECT_EQ(p->X, c.rightX);
    }
}

// Row 1 holds x c1 c2, row 2 holds y and parent, and c0 stands alone in row 3, so only places 1
// and 2 of row 1 can count as the parent's children.
TEST_F(FrameGridTest, ChildAndParentQueries) {
    TArray g;
    TRahmenData* parent = F(P("parent"));
    TRahmenData* elsewhere = F(P("c0"));
    TRahmenData* c1 = F(P("c1"));
    TRahmenData* c2 = F(P("c2"));
    ParentOf(parent, elsewhere);
    ParentOf(parent, c2);
    ParentOf(parent, c1);
    g.Append(1, F(P("x")));
    g.Append(1, c1);
    g.Append(1, c2);
    g.Append(3, elsewhere); // another row: ignored
    g.Append(2, F(P("y")));
    g.Append(2, parent);
    // The parent's Children list holds c2 before c1, but the answer is 1, the place of c1, so the
    // search goes by the order of row 1.
    EXPECT_EQ(g.FirstChildIndexPrevRow(2, 1), 1);
    // y has no children and place 5 is past the end of row 2; both give -1.
    EXPECT_EQ(g.FirstChildIndexPrevRow(2, 0), -1);
    EXPECT_EQ(g.FirstChildIndexPrevRow(2, 5), -1);
    EXPECT_EQ(g.ChildrenStartAfter(2, 0), 1);
    EXPECT_EQ(g.ChildrenEndBefore(2, 2), 2);
    EXPECT_EQ(g.ChildrenEndBefore(2, 1), -1);
    // Parents of row 1 frames stand in row 2.
    EXPECT_EQ(g.FirstParentIndex(2, c2), 1);
    EXPECT_EQ(g.FirstParentIndex(2, nullptr), -1);
    EXPECT_EQ(g.ParentsStartFrom(1, 0), 1);
    EXPECT_EQ(g.ParentsStartFrom(1, 3), 2); // none: the row length of row 2
    EXPECT_EQ(g.ParentsEndUpTo(1, 0), 0);   // none: 0
    EXPECT_EQ(g.ParentsEndUpTo(1, 2), 1);
}

// Row 2 holds n0 wife child wife2, with child at place 2 between its two partners, and child's
// parent b at place 1 of row 1.
TEST_F(FrameGridTest, NextRowChildrenMoveToOuterPartners) {
    TArray g;
    TRahmenData* a = F(P("a"));
    TRahmenData* b = F(P("b"));
    TRahmenData* child = F(P("child"));
    TRahmenData* wife = F(P("wife"));
    TRahmenData* wife2 = F(P("wife2"));
    ParentOf(b, child);
    Partners(child, wife);
    Partners(child, wife2);
    g.Append(1, a);
    g.Append(1, b);
    for (auto* f : {F(P("n0")), wife, child, wife2}) g.Append(2, f);
    EXPECT_EQ(g.LastChildIndexNextRow(1, 1), 2);
    // The expected bounds 1 and 3 are the places of wife and wife2, the partners around child, not
    // child's own place 2.
    EXPECT_EQ(g.NextRowChildrenStartAfter(1, 0), 1);
    EXPECT_EQ(g.NextRowChildrenEndBefore(1, 2), 3);
    EXPECT_EQ(g.NextRowChildrenStartAfter(1, 1), -1);
}

TEST_F(FrameGridTest, AdoptRowsReversedKeepsAllRowsAfterTheSourceDies) {
    TArray g;
    // Appending to RowCount() + 1 opens one new row per name, so each row holds one frame.
    for (const char* n : {"A1", "A2"}) g.Append(g.RowCount() + 1, F(P(n)));
    {
        TArray source;
        for (const char* n : {"S1", "S2", "S3"}) source.Append(source.RowCount() + 1, F(P(n)));
        // The source loses its rows, as its empty row 1 shows, and its three rows must stay usable
        // in g after it goes out of scope.
        g.AdoptRowsReversed(source);
        EXPECT_EQ(source.RowLength(1), 0);
    }
    std::vector<std::string> names;
    for (int r = 1; r <= g.RowCount(); ++r) names.push_back(RowNames(g, r).at(0));
    // The adopted rows come first, in reverse order, ahead of g's own rows.
    EXPECT_EQ(names, (std::vector<std::string>{"S3", "S2", "S1", "A1", "A2"}));
}

TEST_F(FrameGridTest, SiblingLinksAndStandingWithSiblings) {
    TArray g;
    TRahmenData* a = F(P("a"));
    TRahmenData* q = F(P("q"));
    TRahmenData* b = F(P("b"));
    // A one-sided link from a to b is enough for the link over q to be seen.
    a->Siblings.push_back(b);
    for (auto* f : {a, q, b}) g.Append(1, f);
    EXPECT_TRUE(g.HasCrossingSiblingLink(1, q));
    EXPECT_FALSE(g.HasCrossingSiblingLink(1, b));
    EXPECT_FALSE(g.HasCrossingSiblingLink(2, q));

    TRahmenData* father = F(P("father"));
    TRahmenData* mother = F(P("mother"));
    ParentOf(father, a);
    ParentOf(mother, a);
    // a has the two parents given, so q, standing between a and b, stands with siblings.
    EXPECT_TRUE(g.StandsWithSiblings(1, q, mother, father));
    // A null mother no longer matches a, which has two parent links.
    EXPECT_FALSE(g.StandsWithSiblings(1, q, nullptr, father)); // a has two parent links
    EXPECT_FALSE(g.StandsWithSiblings(1, nullptr, nullptr, nullptr));
    // Without parent frames: q and b have the same (absent) parents.
    EXPECT_TRUE(g.StandsWithSiblings(1, q, nullptr, nullptr));
}

// Sibling links both ways, as the layouts make them: a link over a frame is
// found wherever the frame stands, also with a frame standing twice.
TEST_F(FrameGridTest, CrossingSiblingLinksSeenFromEitherSide) {
    struct Case {
        const char* what;
        // Pairs of places in the row of seven; each is linked both ways below.
        std::vector<std::pair<int, int>> links; // positions in the row of seven
        int twice;                              // position of a frame inserted a second time at the end, or -1
    };
    const Case cases[] = {
        {"no links", {}, -1},
        {"short link on the left", {{0, 2}}, -1},
        {"short link on the right", {{4, 6}}, -1},
        {"link over the whole row", {{0, 6}}, -1},
        {"nested and neighbouring", {{1, 5}, {2, 3}, {5, 6}}, -1},
        {"star of siblings", {{3, 0}, {3, 1}, {3, 6}}, -1},
        {"frame standing twice", {{1, 4}}, 1},
        {"twice, linked on the right", {{5, 6}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TArray g;
        std::vector<TRahmenData*> frames;
        for (int i = 0; i < 7; ++i) {
            frames.push_back(F(P(("f" + std::to_string(i)).c_str())));
            g.Append(1, frames.back());
        }
        for (auto [a, b] : c.links) {
            frames[static_cast<std::size_t>(a)]->Siblings.push_back(frames[static_cast<std::size_t>(b)]);
            frames[static_cast<std::size_t>(b)]->Siblings.push_back(frames[static_cast<std::size_t>(a)]);
        }
        if (c.twice >= 0) g.Append(1, frames[static_cast<std::size_t>(c.twice)]);
        // A frame counts at its first place.
        auto firstPlace = [&](const TRahmenData* f) {
            return static_cast<int>(std::find(frames.begin(), frames.end(), f) - frames.begin());
        };
        // Reference: frame k is crossed when a frame before it links to a sibling whose first
        // place is after k. Only places 0 to 6 are checked.
        for (int k = 0; k < 7; ++k) {
            bool crossing = false;
            for (int i = 0; i < k; ++i)
                for (const TRahmenData* s : frames[static_cast<std::size_t>(i)]->Siblings)
                    crossing = crossing || firstPlace(s) > k;
            EXPECT_EQ(g.HasCrossingSiblingLink(1, frames[static_cast<std::size_t>(k)]), crossing) << "frame " << k;
        }
    }
}

TEST_F(FrameGridTest, FatherOfFirstChild) {
    TPerson* dad = P("dad");
    TPerson* kid = P("kid");
    kid->Father = dad;
    // The person-level link says kid is dad's child while the frame has no child frames yet.
    SetChildLink(dad, 0, kid);
    TRahmenData* f = F(dad);
    EXPECT_TRUE(f->IsFatherOfFirstChild()); // from the person's own children
    TPerson* other = P("other");
    TRahmenData* childFrame = F(other);
    // A child frame without a person comes first, so the frame with other at second place decides.
    f->Children.push_back(F(nullptr));
    f->Children.push_back(childFrame);
    EXPECT_FALSE(f->IsFatherOfFirstChild()); // the first child frame with a person decides
    // other has no Father set, so a frame of other alone is not father of a first child.
    EXPECT_FALSE(F(other)->IsFatherOfFirstChild());
    EXPECT_FALSE(f->HasChild(nullptr));
    EXPECT_TRUE(f->HasChild(other));
}

TEST_F(FrameGridTest, DumpShowsLinksByRowAndPosition) {
    TArray g;
    TRahmenData* kid = F(P("kid"));
    TRahmenData* dad = F(P("dad"));
    ParentOf(dad, kid);
    ParentOf(F(P("lost")), kid);
    g.Append(1, kid);
    g.Append(2, dad);
    // Each line gives the place, the name and then the parent, partner, child and sibling links as
    // row.place, with "-" for an empty list and "?" for a linked frame that stands in no row, here
    // "lost".
    EXPECT_EQ(DumpGrid(g, Name), "row 1:\n  0 kid x=1 p=2.0,? m=- c=- s=-\nrow 2:\n  0 dad x=1 p=- m=- c=1.0 s=-\n");
}

} // namespace
