#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "model/RelativeMarks.h"
#include "model/Relatives.h"

namespace {

using kgfamily::AddPerson;

// A family of three generations and in-laws:
//   gf + gm -> f, u (uncle);  f + m -> a, b;  a + s (spouse) -> c;  u -> k (cousin)
//   m's parents mf + mm; s's sibling ss.
class WalkTest : public ::testing::Test {
protected:
    void TearDown() override { ClearFamily(); }
    void SetUp() override {
        ClearFamily();
        for (const char* n : {"gf", "gm", "f", "u", "m", "a", "b", "s", "c", "k", "mf", "mm", "ss"}) p[n] = AddPerson(n, n);
        Parents("f", "gf", "gm");
        Parents("u", "gf", "gm");
        Parents("a", "f", "m");
        Parents("b", "f", "m");
        Parents("c", "a", "s");
        Parents("k", "u", nullptr);
        Parents("m", "mf", "mm");
        Partners("gf", "gm");
        Partners("f", "m");
        Partners("a", "s");
        Partners("mf", "mm");
        Siblings("f", "u");
        Siblings("a", "b");
        Siblings("s", "ss");
    }
    void Parents(const char* child, const char* father, const char* mother) {
        TPerson* c = p[child];
        for (const char* parent : {father, mother}) {
            if (!parent) continue;
            TPerson* x = p[parent];
            if (parent == father) SetFather(c, x); else SetMother(c, x);
            SetChildLink(x, GetChildCount(x), c);
        }
    }
    void Partners(const char* a, const char* b) {
        SetPartnerLink(p[a], GetPartnerCount(p[a]), p[b]);
        SetPartnerLink(p[b], GetPartnerCount(p[b]), p[a]);
    }
    void Siblings(const char* a, const char* b) {
        SetSiblingLink(p[a], GetSiblingCount(p[a]), p[b]);
        SetSiblingLink(p[b], GetSiblingCount(p[b]), p[a]);
    }
    std::string Marked() {
        std::string s;
        for (TPerson* x = GetFirstPerson(FamilyList); x; x = x->Next)
            if (x->WorkNumber == 1) s += (s.empty() ? "" : " ") + x->BirthName.str();
        return s;
    }
    std::map<std::string, TPerson*> p;
};

TEST_F(WalkTest, AncestorsAndDescendants) {
    struct Row {
        const char* start;
        int generations;
        const char* marked;
    };
    const Row rows[] = {
        {"c", 0, ""},
        {"c", 1, "c"},
        {"c", 2, "a s c"},
        {"c", 3, "f m a s c"},
        {"c", -1, "gf gm f m a s c mf mm"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.start) + " " + std::to_string(r.generations));
        ClearPersonMarks();
        MarkAncestors(p[r.start], r.generations);
        EXPECT_EQ(Marked(), r.marked);
    }
    ClearPersonMarks();
    MarkAllAncestors(p["a"]);
    EXPECT_EQ(Marked(), "gf gm f m a mf mm");

    ClearPersonMarks();
    MarkDescendants(p["gf"]);
    EXPECT_EQ(Marked(), "gf f u a b c k");

    // A work number of 2 stops the relatives' walk but is overwritten by these.
    ClearPersonMarks();
    p["f"]->WorkNumber = 2;
    MarkAncestors(p["f"], -1);
    EXPECT_EQ(p["f"]->WorkNumber, 1);
    ClearPersonMarks();
    p["a"]->WorkNumber = 1;
    MarkDescendants(p["f"]);
    EXPECT_EQ(Marked(), "f a b") << "a marked one stops its branch";
    MarkAncestors(nullptr, 3);
    MarkDescendants(nullptr);
    MarkRelatives(nullptr, 3, -1, -1);
}

TEST_F(WalkTest, RelativesWithinStepsAndGenerations) {
    struct Row {
        const char* start;
        int steps, down, up;
        const char* marked;
    };
    const Row rows[] = {
        {"a", 0, -1, -1, "a"},
        {"a", 1, -1, -1, "f m a b s c"},
        {"a", 2, -1, -1, "gf gm f u m a b s c mf mm ss"},
        {"a", -1, -1, -1, "gf gm f u m a b s c k mf mm ss"},
        {"a", -1, -1, 0, "a b s c ss"},       // never up
        {"a", -1, 0, -1, "gf gm f u m a b s k mf mm ss"}, // nobody below a's generation
        {"a", -1, 0, 1, "f u m a b s k ss"},             // one generation up, down to a's generation
        {"c", 2, -1, -1, "f m a b s c ss"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.start) + " " + std::to_string(r.steps) + "/" + std::to_string(r.down) + "/" +
                     std::to_string(r.up));
        ClearPersonMarks();
        MarkRelatives(p[r.start], r.steps, r.down, r.up);
        EXPECT_EQ(Marked(), r.marked);
    }
    // A non-zero work number before the walk stops it there.
    ClearPersonMarks();
    p["f"]->WorkNumber = 2;
    p["m"]->WorkNumber = 2;
    MarkAllRelatives(p["a"], -1);
    EXPECT_EQ(Marked(), "a b s c ss");
    EXPECT_EQ(p["f"]->WorkNumber, 2);
    ClearPersonMarks();
    MarkAllRelatives(p["a"], 0);
    EXPECT_EQ(Marked(), "a");
}

// Marks left by earlier passes stop a walk with generation limits too, whatever
// their value, also one the walk itself gives its persons while it runs (2 is
// the first person's); they keep their value, every person walked gets 1.
TEST_F(WalkTest, EarlierMarksStopAWalkWithGenerationLimits) {
    for (std::int64_t stale : {2, 3, -1, 1000000}) {
        SCOPED_TRACE(stale);
        ClearPersonMarks();
        p["u"]->WorkNumber = stale; // met as f's sibling with more room down than a had
        p["gf"]->WorkNumber = 3;    // out of reach
        MarkRelatives(p["a"], -1, 0, 1);
        EXPECT_EQ(Marked(), "f m a b s ss");
        EXPECT_EQ(p["u"]->WorkNumber, stale);
        EXPECT_EQ(p["k"]->WorkNumber, 0);
        EXPECT_EQ(p["gf"]->WorkNumber, 3);
    }
}

// A person first reached over a path that leaves less room is walked on again
// from a path that leaves more.
TEST_F(WalkTest, APathWithMoreRoomLeftStillCounts) {
    ClearFamily();
    p.clear();
    // Reached over the sibling first, z has no step left for its child.
    for (const char* n : {"x", "l", "z", "zc"}) p[n] = AddPerson(n, n);
    Siblings("x", "l");
    Siblings("l", "z");
    Partners("x", "z");
    Parents("zc", "z", nullptr);
    ClearPersonMarks();
    MarkAllRelatives(p["x"], 2);
    EXPECT_EQ(Marked(), "x l z zc");

    // n is x's partner and x's niece: as the partner no generation up is left,
    // as the niece one is, which reaches her mother.
    ClearFamily();
    p.clear();
    for (const char* n : {"x", "b", "n", "nm", "nc"}) p[n] = AddPerson(n, n);
    Siblings("x", "b");
    Partners("x", "n");
    Parents("n", "b", "nm");
    Parents("nc", nullptr, "n");
    ClearPersonMarks();
    MarkRelatives(p["x"], -1, 1, 0);
    EXPECT_EQ(Marked(), "x b n nm nc");
}

// Circular parentage (a merge or an imported file can hold it): the walks with
// one unlimited direction end, and every person of the circle and below it counts.
TEST_F(WalkTest, CircularParentageEnds) {
    ClearFamily();
    p.clear();
    for (const char* n : {"x", "y", "z", "zc", "o"}) p[n] = AddPerson(n, n);
    Parents("y", "x", nullptr);
    Parents("z", "y", nullptr);
    Parents("x", "z", nullptr); // x is its own great-grandfather
    Parents("zc", "z", nullptr);
    for (int up : {-1, 0}) {
        SCOPED_TRACE(up);
        ClearPersonMarks();
        if (up < 0) MarkRelatives(p["zc"], -1, 0, -1);
        else MarkRelatives(p["x"], -1, -1, 0);
        EXPECT_EQ(Marked(), "x y z zc");
    }
}

// Lines of 100,000 persons: no deep recursion.
TEST_F(WalkTest, LongChains) {
    ClearFamily();
    p.clear();
    constexpr int kLength = 100000;
    std::vector<TPerson*> line;
    line.push_back(AddPerson("L", nullptr));
    for (int i = 1; i < kLength; ++i) line.push_back(AppendNewPerson(line.back()));
    for (int i = 1; i < kLength; ++i) {
        line[i]->Father = line[i - 1];
        line[i - 1]->Children = std::make_unique<TRelativeEntry>();
        line[i - 1]->Children->Person = line[i];
    }
    auto count = [&] {
        int n = 0;
        for (TPerson* x : line) n += x->WorkNumber == 1;
        return n;
    };
    ClearPersonMarks();
    MarkAllAncestors(line.back());
    EXPECT_EQ(count(), kLength);
    ClearPersonMarks();
    MarkDescendants(line.front());
    EXPECT_EQ(count(), kLength);
    ClearPersonMarks();
    MarkAllRelatives(line[kLength / 2], -1);
    EXPECT_EQ(count(), kLength);
    ClearPersonMarks();
    MarkRelatives(line.front(), -1, 5, -1);
    EXPECT_EQ(count(), 6);
    // Never up from the first: each child is met with one generation more of room
    // up, which its parent already had, so the walk's queue keeps moving on.
    ClearPersonMarks();
    MarkRelatives(line.front(), -1, -1, 0);
    EXPECT_EQ(count(), kLength);
}

TEST(TextOccurrences, FieldsInOrderDecoded) {
    TPerson* q = AddPerson("A ; B", "x");
    q->Notes = OwnedText("eins ; zwei");
    CopyMarriagePlace(q, 1, "Ort ; M\xC3\xBCnster"); // UTF-8
    q->ExtraTexts[9] = OwnedText("Gr\xFC" "ft ; x");  // 1252
    std::vector<WideString> lines;
    EXPECT_TRUE(ListTextOccurrences(q, " ; ", &lines));
    EXPECT_EQ(lines, (std::vector<WideString>{u"  - >A ; B<", u"  - >eins ; zwei<", u"  - >Gr\u00FCft ; x<",
                                              u"  - >Ort ; M\u00FCnster<"}));
    EXPECT_TRUE(ListTextOccurrences(q, "zwei", nullptr));
    EXPECT_FALSE(ListTextOccurrences(q, "ZWEI", nullptr)) << "with case";
    EXPECT_FALSE(ListTextOccurrences(q, "", &lines));
    EXPECT_FALSE(ListTextOccurrences(nullptr, " ; ", &lines));
    ClearFamily();
}

} // namespace
