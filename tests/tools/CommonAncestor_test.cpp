// The common ancestor: one person, an ancestor, siblings, strangers and lines
// of twelve generations, with the columns the view fills.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RelationTestSupport.h"
#include "app/Language.h"
#include "model/Relations.h"
#include "tools/CommonAncestor.h"

namespace ancestortest {

class CommonAncestorTest : public reltest::RelationTest {
protected:
    // Runs before the base fixture's destructor and empties the globals that FindCommonAncestor
    // and the column functions fill, so none of them still names this test's persons once the test
    // ends.
    ~CommonAncestorTest() override {
        CommonAncestorFirst = nullptr;
        CommonAncestorSecond = nullptr;
        CommonAncestor = nullptr;
        for (PersonPtr& p : GVPersons) p = nullptr;
    }
    // A line of n persons below top, each the father's only child; returns them from the top down.
    std::vector<TPerson*> Line(TPerson* top, int n, const char* name) {
        std::vector<TPerson*> line;
        TPerson* parent = top;
        for (int i = 1; i <= n; ++i) {
            TPerson* c = Add(name, (std::string(name) + std::to_string(i)).c_str(), 1);
            c->Father = parent;
            // Both sides of the link are set, the child's Father and the parent's child entry,
            // because the walk down from an ancestor goes through child entries, as the
            // broken-entry case at the end shows.
            kgfamily::AddChildEntry(parent, c->GivenNames.c_str(), c);
            line.push_back(c);
            parent = c;
        }
        return line;
    }
    // Each panel: the person's given names, or its text in brackets.
    static std::vector<std::string> Panels(const AncestorColumn& column) {
        std::vector<std::string> out;
        for (const AncestorPanel& p : column)
            out.push_back(p.person ? p.person->GivenNames.str() : "[" + WideToUtf8(p.text) + "]");
        return out;
    }
};

TEST_F(CommonAncestorTest, ShortLinesFillTheColumnsFromTheTop) {
    TPerson* top = Add("Meier", "Top", 1);
    const std::vector<TPerson*> a = Line(top, 2, "A");
    TPerson* sibling = Add("A", "A1b", 1);
    sibling->Father = top;
    kgfamily::AddChildEntry(top, "A1b", sibling);
    TPerson* stranger = Add("Fremd", "Franz", 1);
    // Every column has eight panels; when there is nothing to show, all eight are empty.
    const std::vector<std::string> empty(8, "[]");
    struct Case {
        const char* name;
        TPerson* first;
        TPerson* second;
        TPerson* ancestor;
        std::vector<std::string> left, right;
    } const cases[] = {
        {"one person", a[1], a[1], a[1], empty, empty},
        {"second is an ancestor", a[1], top, top, {"A1", "A2", "[]", "[]", "[]", "[]", "[]", "[]"}, empty},
        {"siblings", a[0], sibling, top, {"A1", "[]", "[]", "[]", "[]", "[]", "[]", "[]"},
         {"A1b", "[]", "[]", "[]", "[]", "[]", "[]", "[]"}},
        {"strangers", a[1], stranger, nullptr, empty, empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindCommonAncestor(c.first, c.second), c.ancestor);
        EXPECT_EQ(Panels(FirstAncestorColumn()), c.left);
        EXPECT_EQ(Panels(SecondAncestorColumn()), c.right);
    }
}

// Marks left by an earlier pass, on the lines or on a sibling listed after
// them, neither end the search early nor lead a column astray.
TEST_F(CommonAncestorTest, MarksOfEarlierPassesChangeNothing) {
    TPerson* top = Add("Meier", "Top", 1);
    const std::vector<TPerson*> a = Line(top, 3, "A");
    const std::vector<TPerson*> b = Line(top, 3, "B");
    TPerson* late = Add("A", "Late", 1);
    late->Father = top;
    kgfamily::AddChildEntry(top, "Late", late);
    const std::vector<std::string> left{"A1", "A2", "A3", "[]", "[]", "[]", "[]", "[]"};
    const std::vector<std::string> right{"B1", "B2", "B3", "[]", "[]", "[]", "[]", "[]"};
    // Before each search every person, the ancestor included, carries the same leftover
    // WorkNumber, positive or negative.
    for (int stale : {3, -3, 1, -1}) {
        SCOPED_TRACE(stale);
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) p->WorkNumber = stale;
        ASSERT_EQ(FindCommonAncestor(a.back(), b.back()), top);
        // A3 and B3 are three generations below top, and the distances read 4 and -4 in every
        // pass: one more than the generations, with the sign giving the side.
        EXPECT_EQ(GVDistances[0], 4);
        EXPECT_EQ(GVDistances[1], -4);
        EXPECT_EQ(Panels(FirstAncestorColumn()), left);
        EXPECT_EQ(Panels(SecondAncestorColumn()), right);
    }
}

TEST_F(CommonAncestorTest, TwelveGenerationsShowThreeTheGapAndTheLastFour) {
    TPerson* top = Add("Meier", "Top", 1);
    const std::vector<TPerson*> a = Line(top, 12, "A");
    const std::vector<TPerson*> b = Line(top, 12, "B");
    ASSERT_EQ(FindCommonAncestor(a.back(), b.back()), top);
    EXPECT_EQ(GVDistances[0], 13);
    EXPECT_EQ(GVDistances[1], -13);
    // Twelve generations fit eight panels as A1 to A3, one gap panel for the five between them (A4
    // to A8), then A9 to A12: 3 + 5 + 4 = 12.
    const std::string gap = "[... (" + WideToUtf8(FormatLangTextI("XGenerationen", 5)) + ")]";
    EXPECT_EQ(Panels(FirstAncestorColumn()),
              (std::vector<std::string>{"A1", "A2", "A3", gap, "A9", "A10", "A11", "A12"}));
    // GVPersons follows the panels: index 7 is the left column's last panel, index 3 is the gap
    // with no person, and index 8 is the right column's first panel.
    EXPECT_EQ(GVPersons[7].get(), a.back());
    EXPECT_EQ(GVPersons[3].get(), nullptr);
    EXPECT_EQ(Panels(SecondAncestorColumn()),
              (std::vector<std::string>{"B1", "B2", "B3", gap, "B9", "B10", "B11", "B12"}));
    EXPECT_EQ(GVPersons[8].get(), b.front());
    // With every link in place, DescentLine walks the 13 steps down from top and returns the whole
    // line, A1 to A12.
    EXPECT_EQ(DescentLine(top, GVDistances[0], a.back()), a);
    // A child entry missing on the way: the column ends with "..." and the chosen person.
    FindCommonAncestor(a.back(), b.back());
    // A6's first child entry loses its person, so the walk down from top stops after A6. The
    // columns keep A1 to A3, fill the rest with "...", and still end with A12.
    a[5]->Children->Person = nullptr;
    EXPECT_EQ(Panels(FirstAncestorColumn()),
              (std::vector<std::string>{"A1", "A2", "A3", "[...]", "[...]", "[...]", "[...]", "A12"}));
    const std::vector<TPerson*> broken = DescentLine(top, GVDistances[0], a.back());
    ASSERT_EQ(broken.size(), 8u);
    EXPECT_EQ(broken[6], nullptr);
    EXPECT_EQ(broken[7], a.back());
    // Restores the link, leaving the family as Line built it.
    a[5]->Children->Person = a[6];
}

} // namespace ancestortest
