// The group delete: each criterion and its opposite over one small family,
// the relatives within 0 and 1 steps, the confirmation text and rows, and a
// deletion that removes exactly the checked rows.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "RelationTestSupport.h"
#include "app/Language.h"
#include "tools/GroupDelete.h"

namespace groupdeletetest {

using kgfamily::AddChildEntry;
using kgfamily::AddPartnerEntry;

// Fixture with a three-generation family and one unrelated person. Opa and Oma are the parents of
// Vater and Onkel, Vater and Mutter are the parents of Kind Eins and Kind Zwei, Kind Eins is the
// father of Enkel, and Franz has no links at all.
class GroupDeleteTest : public reltest::RelationTest {
public:
    // Each test reaches the nine persons through these pointers; the case table refers to them by
    // member pointer.
    TPerson *gp, *gm, *vater, *mutter, *onkel, *kind1, *kind2, *enkel, *fremd;

    GroupDeleteTest() {
        gp = P("Meier", "Opa", 1);
        gm = P("Braun", "Oma", 2);
        vater = P("Meier", "Vater", 1);
        mutter = P("Schulz", "Mutter", 2);
        onkel = P("Meier", "Onkel", 1);
        kind1 = P("Meier", "Kind Eins", 1);
        kind2 = P("Meier", "Kind Zwei", 2);
        enkel = P("Meier", "Enkel", 1);
        fremd = P("Fremd", "Franz", 1);
        Marry(gp, gm);
        Marry(vater, mutter);
        Child(vater, gp, gm);
        Child(onkel, gp, gm);
        Child(kind1, vater, mutter);
        Child(kind2, vater, mutter);
        // Child adds only parent-to-child entries, so the two siblings are linked by hand, once in
        // each direction.
        kgfamily::AddSiblingEntry(kind1, "Kind Zwei", kind2);
        kgfamily::AddSiblingEntry(kind2, "Kind Eins", kind1);
        // Kind Eins was created with sex 1, so Child makes Kind Eins the Father of Enkel; the null
        // mother is skipped.
        Child(enkel, kind1, nullptr);
        // The person ref list is cleared once the family is built, and again in the destructor.
        ClearPersonRefList();
    }
    ~GroupDeleteTest() override { ClearPersonRefList(); }

protected:

    // Sex is 1 or 2, which Child below turns into the Father or the Mother link.
    TPerson* P(const char* surname, const char* given, int sex) { return Add(surname, given, sex); }
    // Both partners get a partner entry that names the other by given name and links to them, so
    // the link holds from either side.
    static void Marry(TPerson* a, TPerson* b) {
        AddPartnerEntry(a, "1900", nullptr, b->GivenNames.c_str(), b);
        AddPartnerEntry(b, "1900", nullptr, a->GivenNames.c_str(), a);
    }
    // A parent with Sex 1 becomes the Father and any other sex the Mother; each non-null parent
    // also gets a child entry naming the child.
    static void Child(TPerson* c, TPerson* father, TPerson* mother) {
        for (TPerson* parent : {father, mother}) {
            if (!parent) continue;
            (parent->Sex == 1 ? c->Father : c->Mother) = parent;
            AddChildEntry(parent, c->GivenNames.c_str(), c);
        }
    }
    // Walks HitList back through Previous and collects the given names of the entries that have a
    // person, so order and duplicates do not affect the comparison.
    static std::set<std::string> HitNames() {
        std::set<std::string> out;
        for (TPersonRef* n = HitList; n; n = n->Previous)
            if (n->Person) out.insert(n->Person->GivenNames.str());
        return out;
    }
};

TEST_F(GroupDeleteTest, EachCriterionSelectsItsPersonsOrEveryOther) {
    // The complement of each case is computed against this full list of nine names.
    const std::set<std::string> everybody = {"Opa", "Oma", "Vater", "Mutter", "Onkel", "Kind Eins", "Kind Zwei",
                                             "Enkel", "Franz"};
    struct Case {
        int criterion;
        TPerson* GroupDeleteTest::*start;
        int depth;
        std::set<std::string> selected;
    } const cases[] = {
        {GL_AncestorsDirect, &GroupDeleteTest::kind1, 4, {"Kind Eins", "Vater", "Mutter", "Opa", "Oma"}},
        {GL_DescendantsDirect, &GroupDeleteTest::vater, 4, {"Vater", "Kind Eins", "Kind Zwei", "Enkel"}},
        {GL_AncestorsComplete, &GroupDeleteTest::kind1, 4,
         {"Kind Eins", "Kind Zwei", "Vater", "Mutter", "Opa", "Oma", "Onkel"}},
        {GL_DescendantsComplete, &GroupDeleteTest::vater, 4, {"Vater", "Kind Eins", "Kind Zwei", "Enkel"}},
        {GL_Relatives, &GroupDeleteTest::kind1, 0, {"Kind Eins"}},
        {GL_Relatives, &GroupDeleteTest::kind1, 1, {"Kind Eins", "Vater", "Mutter", "Kind Zwei", "Enkel"}},
        {GL_Relatives, &GroupDeleteTest::fremd, 3, {"Franz"}},
    };
    // Each case runs twice: with GL_SelectionOnly the hits are the selected persons, without it
    // every other person; for relatives at depth 0 that is the eight besides Kind Eins.
    for (const Case& c : cases) {
        for (bool selectionOnly : {true, false}) {
            SCOPED_TRACE(std::to_string(c.criterion) + " depth " + std::to_string(c.depth) +
                         (selectionOnly ? " only the selection" : " all but the selection"));
            const int flags = c.criterion | (selectionOnly ? GL_SelectionOnly : 0);
            // GroupDeleteCriterion must strip the GL_SelectionOnly bit and give back the bare
            // criterion.
            EXPECT_EQ(GroupDeleteCriterion(flags), c.criterion);
            // Marking uses the bare criterion; only CollectGroup sees whether the marked or the
            // unmarked persons are wanted.
            MarkGroup(c.criterion, this->*c.start, c.depth);
            const int n = CollectGroup(flags);
            std::set<std::string> expected = c.selected;
            if (!selectionOnly) {
                std::set<std::string> rest;
                for (const std::string& name : everybody)
                    if (!c.selected.count(name)) rest.insert(name);
                expected = rest;
            }
            EXPECT_EQ(HitNames(), expected);
            EXPECT_EQ(n, static_cast<int>(expected.size()));
            // The global count must agree with the value CollectGroup returns.
            EXPECT_EQ(GroupDeleteCount, n);
        }
    }
    // The individual choice lists everybody, unticked.
    CollectGroup(GL_Individual);
    EXPECT_EQ(HitNames(), everybody);
    GroupDeleteQuestion q;
    q.Fill(GL_Individual, {}, nullptr);
    EXPECT_EQ(q.CheckedCount(), 0);
    // With nobody ticked, the individual choice describes the whole family.
    EXPECT_EQ(WideToUtf8(q.line2), WideToUtf8(GetLangText("InTheFamily")));
    // The search words: the matcher decides.
    CollectBySearch(GL_SearchWords | GL_SelectionOnly,
                    [](TPerson* p) { return p->GivenNames.view().find("Kind") != std::string_view::npos; });
    EXPECT_EQ(HitNames(), (std::set<std::string>{"Kind Eins", "Kind Zwei"}));
}

TEST_F(GroupDeleteTest, TheQuestionNamesTheCriterionAndTheDeletionTakesExactlyTheCheckedRows) {
    // Marks Vater, both children and Enkel; collecting without GL_SelectionOnly then takes the
    // other five: Opa, Oma, Mutter, Onkel and Franz.
    MarkGroup(GL_DescendantsDirect, vater, 4);
    CollectGroup(GL_DescendantsDirect);
    GroupDeleteQuestion q;
    q.Fill(GL_DescendantsDirect, {}, vater);
    // Without GL_SelectionOnly the question reads with NOT, because the unmarked persons are the
    // ones to go.
    EXPECT_EQ(WideToUtf8(q.line1), WideToUtf8(GetLangText("DeletePersonsWho")) + " " + WideToUtf8(GetLangText("NOT")) + " ...");
    EXPECT_EQ(WideToUtf8(q.line2), WideToUtf8(GetLangText("DescendantsOf")) + " Vater Meier");
    ASSERT_EQ(q.rows.size(), 5u); // everybody but the four
    // Every collected row starts ticked.
    EXPECT_EQ(q.CheckedCount(), 5);
    // Untick Opa: he stays.
    int opa = -1;
    for (int i = 0; i < q.persons.Count(); ++i)
        if (q.persons[i] == gp) opa = i;
    ASSERT_GE(opa, 0);
    q.ticks[static_cast<std::size_t>(opa)] = false;
    EXPECT_EQ(q.CheckedCount(), 4);
    // Oma, Mutter, Onkel and Franz are deleted, and the hit list is empty afterwards.
    EXPECT_EQ(DeleteGroup(q, false), 4);
    EXPECT_EQ(HitList, nullptr);
    std::set<std::string> left;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) left.insert(p->GivenNames.str());
    EXPECT_EQ(left, (std::set<std::string>{"Opa", "Vater", "Kind Eins", "Kind Zwei", "Enkel"}));
    // An empty text from CheckLinks means every remaining link is consistent.
    EXPECT_EQ(reltest::CheckLinks(), "");
    // Names of the deleted stay with their relatives (a name without link).
    EXPECT_EQ(vater->Mother, nullptr);
    EXPECT_EQ(GetPartnerNameText(vater, 0), std::string("Mutter"));

    // The search-word sentence.
    GroupDeleteQuestion words;
    // The empty word is dropped and the rest are joined with ", " inside quotes; with
    // GL_SelectionOnly set, line1 has no NOT.
    words.Fill(GL_SearchWords | GL_SelectionOnly, {u"Meier", u"", u"Bonn"}, nullptr);
    EXPECT_EQ(WideToUtf8(words.line2), WideToUtf8(GetLangText("SearchItems")) + " 'Meier, Bonn'");
    EXPECT_EQ(WideToUtf8(words.line1), WideToUtf8(GetLangText("DeletePersonsWho")) + " ...");
}

} // namespace groupdeletetest
