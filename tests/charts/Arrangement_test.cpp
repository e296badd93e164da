#include <gtest/gtest.h>

#include "FamilyBuilder.h"
#include "charts/Arrangement.h"
#include "charts/FrameGrid.h"

#include <vector>

namespace {

class ArrangementTest : public ::testing::Test {
protected:
    TRahmenData* F(TPerson* p = nullptr) {
        if (!p) p = pool.NewRecord();
        p->WorkNumber = 1;
        return arena.New(p);
    }
    void Row(TArray& g, int row, int count) {
        for (int i = 0; i < count; ++i) g.Append(row, F());
    }
    static void ParentOf(TRahmenData* parent, TRahmenData* child) {
        parent->Children.push_back(child);
        child->Parents.push_back(parent);
    }
    // Parents frames (at positions 3 and 4 of the widest row 1 of a downward grid)
    // over n charted children in row 2.
    std::vector<TRahmenData*> Family(TArray& g, int n) {
        TPerson* father = pool.NewRecord();
        TPerson* mother = pool.NewRecord();
        TRahmenData* ff = F(father);
        TRahmenData* mf = F(mother);
        Row(g, 1, 3);
        g.Append(1, ff);
        g.Append(1, mf);
        std::vector<TRahmenData*> kids;
        for (int i = 0; i < n; ++i) {
            TPerson* c = pool.NewRecord();
            c->Father = father;
            c->Mother = mother;
            SetChildLink(father, i, c);
            SetChildLink(mother, i, c);
            kids.push_back(F(c));
            ParentOf(ff, kids.back());
            ParentOf(mf, kids.back());
            g.Append(2, kids.back());
        }
        return kids;
    }
    kgfamily::RecordPool pool;
    FrameArena arena;
};

TEST_F(ArrangementTest, EmptyGridAndOnePackedRow) {
    TArray empty;
    ArrangeFramesHorizontally(empty, 60, 1000, true);
    TArray g;
    Row(g, 1, 4);
    ArrangeFramesHorizontally(g, 60, 258, true);
    const std::vector<int> want{0, 66, 132, 198};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g.GetFrame(1, k)->X, want[static_cast<std::size_t>(k)]) << k;
}

TEST_F(ArrangementTest, CoupleCentredOverTwoChildren) {
    // Upward grid, F = 60: the children stand at 100 and 166 (pass A keeps
    // placed frames of a shorter row), m = 133, the parents at 100 and 166.
    TArray g;
    Row(g, 1, 6);
    TRahmenData* c1 = F();
    TRahmenData* c2 = F();
    TRahmenData* father = F();
    TRahmenData* mother = F();
    for (auto* c : {c1, c2}) {
        ParentOf(father, c);
        ParentOf(mother, c);
    }
    c1->X = 100;
    c2->X = 166;
    g.Append(2, c1);
    g.Append(2, c2);
    g.Append(3, father);
    g.Append(3, mother);
    ArrangeFramesHorizontally(g, 60, 1000, true);
    EXPECT_EQ(c1->X, 100);
    EXPECT_EQ(c2->X, 166);
    EXPECT_EQ(mother->X, 166);
    EXPECT_EQ(father->X, 100);
}

TEST_F(ArrangementTest, ChildrenCentredUnderTheirParents) {
    // Parents packed at 330 and 440 (F = 100): a = 385; three children at
    // R(385 + 110) = 495, then one pitch further left each by the right room.
    TArray g;
    const auto kids = Family(g, 3);
    ArrangeFramesHorizontally(g, 100, 2000, false);
    EXPECT_EQ(kids[2]->X, 495);
    EXPECT_EQ(kids[1]->X, 385);
    EXPECT_EQ(kids[0]->X, 275);
}

TEST_F(ArrangementTest, OddParentSumLosesItsHalf) {
    // F = 101: parents at 333 and 444, an only child at 388 (not 389).
    TArray g;
    const auto kids = Family(g, 1);
    ArrangeFramesHorizontally(g, 101, 2000, false);
    EXPECT_EQ(g.GetFrame(1, 3)->X, 333);
    EXPECT_EQ(g.GetFrame(1, 4)->X, 444);
    EXPECT_EQ(kids[0]->X, 388);
}

TEST_F(ArrangementTest, ParentlessFrameOfPassBStartsAtHalfThePoster) {
    TArray g;
    Row(g, 1, 3);
    g.Append(2, F());
    ArrangeFramesHorizontally(g, 60, 1001, false);
    EXPECT_EQ(g.GetFrame(2, 0)->X, 500);
}

TEST_F(ArrangementTest, RowsTooWideForThePoster) {
    // Pass A: the lower limit MinX comes last and wins (past the right edge).
    TArray a;
    Row(a, 1, 3);
    Row(a, 2, 2);
    ArrangeFramesHorizontally(a, 60, 100, true);
    EXPECT_EQ(a.GetFrame(2, 0)->X, 0);
    EXPECT_EQ(a.GetFrame(2, 1)->X, 66);
    // Pass B: the upper limits come last and win (closer than MinX).
    TArray b;
    Row(b, 1, 3);
    Row(b, 2, 2);
    ArrangeFramesHorizontally(b, 60, 100, false);
    EXPECT_EQ(b.GetFrame(2, 1)->X, 40);
    EXPECT_EQ(b.GetFrame(2, 0)->X, -25); // R(-26) truncates toward zero
}

} // namespace
