/*
 * Tests the family-tree queries: guessing a person's sex, listing the other parents and partners
 * of a person, walking ancestors and descendants, measuring generation depth, finding a common
 * ancestor, and spotting circular parentage. The fixture creates records from kgtest::PersonPool
 * and links them with the Parents, Couple and FatherLine helpers, which keep both sides of each
 * link in step. The first-name lists are global and are cleared before and after each test. The
 * walks mark visited persons in WorkNumber, so the tests call ClearMarks before each walk that
 * must start fresh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ModelTestSupport.h"
#include "model/FirstNames.h"
#include "model/Person.h"
#include "model/Relations.h"
#include "model/Relatives.h"

namespace {

// A small family built by hand; the records are owned by the fixture.
class RelationsTest : public ::testing::Test, protected kgtest::PersonPool {
protected:
    // MaleFirstNames and FemaleFirstNames are shared globals; clearing them on both sides keeps
    // one test's entries out of the guesses made in another.
    void SetUp() override {
        MaleFirstNames.Clear();
        FemaleFirstNames.Clear();
    }
    void TearDown() override {
        MaleFirstNames.Clear();
        FemaleFirstNames.Clear();
    }

    // The record comes from the pool, so the fixture owns it. sex is stored as the raw code that
    // GetSex decodes.
    TPerson* New(const char* given = nullptr, int sex = 0) {
        TPerson* p = NewRecord();
        if (given) p->GivenNames = OwnedText(given);
        p->Sex = sex;
        return p;
    }

    // Links the child to its parents and appends it to their child lists.
    static void Parents(TPerson* child, TPerson* father, TPerson* mother) {
        if (father) {
            SetFather(child, father);
            AddChild(father, child, "x");
        }
        if (mother) {
            SetMother(child, mother);
            AddChild(mother, child, "x");
        }
    }

    // The partner count is read again after each link, so GetPartnerCount - 1 is the slot that was
    // just added; the name lands on that same slot.
    static void Couple(TPerson* a, TPerson* b) {
        SetPartnerLink(a, GetPartnerCount(a), b);
        SetPartnerName(a, GetPartnerCount(a) - 1, "x");
        SetPartnerLink(b, GetPartnerCount(b), a);
        SetPartnerName(b, GetPartnerCount(b) - 1, "x");
    }

    // A line of n persons above bottom: each the father of the one below; returns the top.
    TPerson* FatherLine(TPerson* bottom, int n, const char* topName = nullptr) {
        TPerson* below = bottom;
        for (int i = 0; i < n; ++i) {
            TPerson* f = New(i == n - 1 ? topName : nullptr);
            Parents(below, f, nullptr);
            below = f;
        }
        return below;
    }
};

// ---- Sex ---------------------------------------------------------------------------

TEST_F(RelationsTest, StoredCodeDecidesWhateverNamesAndRoles) {
    // The record is named "Hans" but is the child's mother, so both a name and a role are
    // available to override the stored code.
    TPerson* mother = New("Hans", 0);
    TPerson* child = New("Anna");
    Parents(child, nullptr, mother);
    const struct {
        int code;
        int sex;
    } cases[] = {{1, 0}, {2, 1}, {3, -1}, {0, 1}, {7, -1}};
    for (const auto& c : cases) {
        mother->Sex = c.code;
        EXPECT_EQ(GetSex(mother), c.sex) << "code " << c.code;
    }
    EXPECT_EQ(GetPersonSex(nullptr), -1);
    EXPECT_EQ(GetSex(nullptr), -1);
}

TEST_F(RelationsTest, RolesAsParentDecideFromTheLastChildBackwards) {
    TPerson* p = New("Kim");
    TPerson* c1 = New();
    TPerson* c2 = New();
    // Checks GuessSexFromRoles directly: p becomes the father of c1, and later the mother of c2.
    Parents(c1, p, nullptr); // p is c1's father
    EXPECT_EQ(GuessSexFromRoles(p), 0);
    Parents(c2, nullptr, p); // and, contradicting, c2's mother: the last child decides
    EXPECT_EQ(GuessSexFromRoles(p), 1);

    TPerson* childless = New("Kim");
    EXPECT_EQ(GuessSexFromRoles(childless), -1);
    EXPECT_EQ(GuessSexFromRoles(nullptr), -1);
}

TEST_F(RelationsTest, RolesOfPartnersDecideForAPersonWithoutOwnChildren) {
    // The partner is the father of a child the person is not linked to.
    TPerson* p = New("Kim");
    TPerson* partner = New();
    TPerson* child = New();
    Couple(p, partner);
    Parents(child, partner, nullptr);
    EXPECT_EQ(GuessSexFromRoles(p), 1);
    EXPECT_EQ(GetSex(p), 1);

    // The partner's child names the person as its father, without a link back.
    TPerson* q = New("Kim");
    TPerson* partner2 = New();
    TPerson* child2 = New();
    Couple(q, partner2);
    AddChild(partner2, child2, "x");
    // The child's Father pointer is set by hand, without adding child2 to q's child list; the
    // partner's child still counts as q's role.
    child2->Father = q;
    EXPECT_EQ(GuessSexFromRoles(q), 0);
}

TEST_F(RelationsTest, FirstNameRulesWithEmptyLists) {
    // With both lists empty the word endings decide. Placeholders, initials, single letters and
    // empty text give -1. Titles such as "Dr." and placeholders are skipped to reach the next
    // word, the call name counts when marked, and code-page and UTF-8 bytes for the same name give
    // the same answer.
    const struct {
        const char* names;
        int sex;
    } cases[] = {
        {"Anna", 1},          {"Erwin", 0},          {"Karin", 1},        {"Martin", 0},       {"Bruno", 0},
        {"N.N.", -1},         {"nn", -1},            {"...", -1},         {"xxx", -1},         {"A", -1},
        {"", -1},             {"Dr. Hans", 0},       {"Dr. Anna", 1},     {"J. K.", -1},       {"Johann _Friedrich_", 0},
        {"_Maria_ Josef", 1}, {"Renee", 0},          {"Hein", 0},         {"Edwin", 0},        {"Heidrun", 1},
        {"Ruth", 1},          {"Tochter", 1},        {"B\xE4rbel", 1},    {"B\xC3\xA4rbel", 1}, {"anna", 1},
        {"Ingrid", 1},        {"Elisabeth", 1},      {"Son", 0},          {"son", 0},          {"_ Anna", 1},
        {"N.N. Maria", 1},    {"in", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(GuessSexFromFirstName(c.names), c.sex) << c.names;
    EXPECT_EQ(GuessSexFromFirstName(nullptr), -1);
}

TEST_F(RelationsTest, FirstNameListsComeBeforeTheEndingsMaleListFirst) {
    // "Kim" is in both lists, and the male answer shows the male list is consulted first. "Bruno"
    // and "Andrea" are answered against their endings, which shows the lists come before the
    // ending rules.
    MaleFirstNames.Add(u"Andrea");
    FemaleFirstNames.Add(u"Bruno");
    FemaleFirstNames.Add(u"Kim");
    MaleFirstNames.Add(u"Kim");
    FemaleFirstNames.Add(u"Ren\u00e9e");
    EXPECT_EQ(GuessSexFromFirstName("Andrea"), 0);
    EXPECT_EQ(GuessSexFromFirstName("ANDREA"), 0); // the lists ignore case
    EXPECT_EQ(GuessSexFromFirstName("Bruno"), 1);
    EXPECT_EQ(GuessSexFromFirstName("Kim"), 0);
    EXPECT_EQ(GuessSexFromFirstName("Ren\xE9" "e"), 1);     // stored in the code page
    EXPECT_EQ(GuessSexFromFirstName("Ren\xC3\xA9" "e"), 1); // stored as UTF-8
}

TEST_F(RelationsTest, WordsMatch) {
    // Words are split on whitespace, including tabs, and compared with case. A shared word that
    // ends in a period, such as "Dr." or "Joh.", does not count as a match, and empty text never
    // matches.
    const struct {
        const char* a;
        const char* b;
        bool match;
    } cases[] = {
        {"Hans Peter", "Peter", true}, {"Peter", "Hans\tPeter", true}, {"Hans", "hans", false},
        {"Dr. Hans", "Dr. Karl", false}, {"Hans", "Hansi", false},     {"", "", false},
        {"  Hans  ", "Hans", true},     {"Joh.", "Joh.", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WordsMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
    EXPECT_FALSE(WordsMatch(nullptr, "Hans"));
    EXPECT_FALSE(WordsMatch("Hans", nullptr));
}

// p has no children and a stored code of 0, so GetSex reaches the ancestor search, which beats the
// female ending of "Toni".
TEST_F(RelationsTest, NameSharedWithAnAncestorSearchesFatherSideFirstParentsBeforeDepth) {
    // "Toni" alone would be female by its ending.
    TPerson* p = New("Toni");
    TPerson* f = New();
    TPerson* m = New();
    Parents(p, f, m);
    TPerson* ff = New("Toni Karl");
    TPerson* mm = New("Maria Toni");
    Parents(f, ff, nullptr);
    Parents(m, nullptr, mm);
    EXPECT_EQ(FindNameInAncestors(p->GivenNames.get(), p, 10), 0); // father's line first
    EXPECT_EQ(GetSex(p), 0);

    // Now the mother carries "Toni" herself. The answer is 1 because parents are checked before
    // any grandparent. "Karl Otto" still meets the father's father through "Karl".
    m->GivenNames = OwnedText("Toni"); // a parent is looked at before any grandparent
    EXPECT_EQ(FindNameInAncestors("Toni", p, 10), 1);
    EXPECT_EQ(FindNameInAncestors("Karl Otto", p, 10), 0);
    EXPECT_EQ(FindNameInAncestors("Fritz", p, 10), -1);
    EXPECT_EQ(FindNameInAncestors("Toni", nullptr, 10), -1);
    EXPECT_EQ(FindNameInAncestors("Toni", p, -1), -1);
}

TEST_F(RelationsTest, NameSearchReachesElevenGenerationsAboveTheParents) {
    // Depth 10 looks at the parents and ten further generations: 11 generations up.
    for (int generations : {11, 12}) {
        TPerson* p = New("Toni");
        // From p, the parents are generation 1, so a top at 11 generations is within depth 10 and
        // one at 12 is not. When the search fails, GetSex falls back to the female ending of
        // "Toni".
        FatherLine(p, generations, "Toni");
        EXPECT_EQ(FindNameInAncestors("Toni", p, 10), generations == 11 ? 0 : -1) << generations;
        EXPECT_EQ(GetSex(p), generations == 11 ? 0 : 1) << generations;
    }
}

TEST_F(RelationsTest, SexGuessingEndsOnParentageInACircle) {
    TPerson* a = New("Toni");
    TPerson* b = New("Kim");
    TPerson* c = New("Kim");
    // a is its own grandfather, and b and c are each other's parents as well.
    Parents(a, b, c);
    Parents(b, c, a);
    Parents(c, b, a);
    EXPECT_EQ(FindNameInAncestors("Fritz", a, 10), -1);
    EXPECT_EQ(GetSex(a), 1); // a is the mother of both its children
    TPerson* self = New("Toni");
    self->Father = self;
    self->Mother = self;
    EXPECT_EQ(FindNameInAncestors("Fritz", self, 10), -1);
}

// The mother's line, 2 + 9 = 11 generations, is within reach, while the father's, 3 + 9 = 12, is
// not. The walk goes up the father's side first and reaches y there with too little depth left, so
// it must walk y again when it meets it by the shorter line.
TEST_F(RelationsTest, NameSearchRevisitsAnAncestorReachedAgainByAShorterLine) {
    // Y is three generations up on the father's side and two on the mother's;
    // "Toni" stands nine generations above Y: out of reach along the father's
    // line, within reach along the mother's.
    TPerson* bottom = New("Toni");
    TPerson* f1 = New();
    TPerson* f2 = New();
    TPerson* m1 = New();
    TPerson* y = New();
    Parents(bottom, f1, m1);
    Parents(f1, f2, nullptr);
    Parents(f2, y, nullptr);
    Parents(m1, y, nullptr);
    FatherLine(y, 9, "Toni");
    EXPECT_EQ(FindNameInAncestors("Toni", bottom, 10), 0);
}

TEST_F(RelationsTest, DetermineSexStoresTheGuessOrUnknown) {
    // A record with no name, no relatives and code 0 gives no guess, returns false and keeps code
    // 0.
    TPerson blank;
    EXPECT_FALSE(DetermineSex(&blank));
    EXPECT_EQ(blank.Sex, 0);

    // A placeholder name gives no guess, but the record now has a name, so code 3 is stored and
    // the call still returns false.
    TPerson* undecided = New("N.N.");
    undecided->BirthName = OwnedText("Meier");
    EXPECT_FALSE(DetermineSex(undecided));
    EXPECT_EQ(undecided->Sex, 3);

    TPerson* anna = New("Anna");
    // Returns true only when a sex guess was stored, here code 2 for a female name; an existing
    // code 1 is left alone.
    EXPECT_TRUE(DetermineSex(anna));
    EXPECT_EQ(anna->Sex, 2);

    TPerson* stored = New("Anna", 1);
    EXPECT_FALSE(DetermineSex(stored));
    EXPECT_EQ(stored->Sex, 1);
    EXPECT_FALSE(DetermineSex(nullptr));
}

// ---- Mates -------------------------------------------------------------------------

TEST_F(RelationsTest, MatesAreOtherParentsInChildOrderThenPartnersEachOnce) {
    TPerson* p = New("Hans");
    TPerson* m1 = New();
    TPerson* m2 = New();
    TPerson* spouse = New();
    TPerson* c1 = New();
    TPerson* c2 = New();
    TPerson* c3 = New();
    TPerson* c4 = New();
    // c1 and c4 share m2 and c2 has no mother, giving the child-order mates m2, null and m1. Of
    // the partners, only spouse is new, since m1 is already listed.
    Parents(c1, p, m2);
    Parents(c2, p, nullptr); // unknown other parent
    Parents(c3, p, m1);
    Parents(c4, p, m2);
    Couple(p, spouse);
    Couple(p, m1);

    ASSERT_EQ(CountMates(p), 4);
    EXPECT_EQ(GetMate(p, 0), m2);
    EXPECT_EQ(GetMate(p, 1), nullptr);
    EXPECT_EQ(GetMate(p, 2), m1);
    EXPECT_EQ(GetMate(p, 3), spouse);
    EXPECT_EQ(GetMate(p, 4), nullptr);
    EXPECT_EQ(GetMate(p, -1), nullptr);
    // Positions without the null mate.
    EXPECT_EQ(IndexOfMate(p, m2), 0);
    EXPECT_EQ(IndexOfMate(p, m1), 1);
    EXPECT_EQ(IndexOfMate(p, spouse), 2);
    EXPECT_EQ(IndexOfMate(p, c1), -1);
    EXPECT_EQ(IndexOfMate(p, nullptr), -1);
    EXPECT_EQ(CountMates(nullptr), 0);
}

TEST_F(RelationsTest, ListMatesStartsWithNamedPartnerEntries) {
    TPerson* p = New("Hans");
    TPerson* linked = New();
    TPerson* mother = New();
    // Named partner entries come first: entry 0 gives null because it has no link, entry 1 is
    // skipped as not named, and entries 2 and 3 give the linked person twice. The children then
    // add only the mother; c1's missing mother would be null, which is already listed.
    SetPartnerName(p, 0, "Erna");  // unlinked, named
    SetPartnerName(p, 1, "0");     // not named
    SetPartnerLink(p, 1, linked);
    SetPartnerLink(p, 2, linked);  // named below: repeats are kept
    SetPartnerName(p, 2, "Lina");
    SetPartnerLink(p, 3, linked);
    SetPartnerName(p, 3, "Lina");
    TPerson* c1 = New();
    TPerson* c2 = New();
    Parents(c1, p, nullptr); // missing other parent: null is listed already
    Parents(c2, p, mother);
    SetChildName(p, 5, "Fritz"); // a child known only by name

    const std::vector<TPerson*> mates = ListMates(p);
    EXPECT_EQ(mates, (std::vector<TPerson*>{nullptr, linked, linked, mother}));
    // Maps the nth named partner to its slot in the partner list, skipping the unnamed slot 1;
    // past the last named partner it gives -1.
    EXPECT_EQ(IndexOfNthNamedPartner(p, 0), 0);
    EXPECT_EQ(IndexOfNthNamedPartner(p, 1), 2);
    EXPECT_EQ(IndexOfNthNamedPartner(p, 2), 3);
    EXPECT_EQ(IndexOfNthNamedPartner(p, 3), -1);

    // Without a named unlinked partner the unlinked named child adds one null at the end.
    TPerson* q = New("Otto");
    TPerson* w = New();
    Couple(q, w);
    SetChildName(q, 0, "Fritz");
    SetChildName(q, 1, "Emil");
    // Two children known only by name still add just one null, after the partner.
    EXPECT_EQ(ListMates(q), (std::vector<TPerson*>{w, nullptr}));
    EXPECT_TRUE(ListMates(nullptr).empty());
}

// ---- Ancestry and descent ----------------------------------------------------------

TEST_F(RelationsTest, AncestorAndDescendantWalksMarkWhatTheyVisit) {
    TPerson* p = New();
    TPerson* f = New();
    TPerson* m = New();
    TPerson* mf = New();
    TPerson* stranger = New();
    Parents(p, f, m);
    Parents(m, mf, nullptr);

    // Each walk is preceded by ClearMarks because WorkNumber > 0 marks a person as visited and
    // stops the walk there.
    ClearMarks();
    EXPECT_TRUE(HasAncestor(p, mf));
    EXPECT_GT(p->WorkNumber, 0);
    EXPECT_GT(f->WorkNumber, 0); // father's line first
    ClearMarks();
    EXPECT_FALSE(HasAncestor(p, stranger));
    EXPECT_FALSE(HasAncestor(p, p));
    ClearMarks();
    EXPECT_FALSE(HasAncestor(p, nullptr));
    // A visited person is not walked again.
    ClearMarks();
    // Pre-marking p makes the walk treat its start as visited, so mf is never reached.
    p->WorkNumber = 1;
    EXPECT_FALSE(HasAncestor(p, mf));

    ClearMarks();
    EXPECT_TRUE(HasDescendant(mf, p));
    EXPECT_GT(m->WorkNumber, 0);
    ClearMarks();
    EXPECT_FALSE(HasDescendant(f, mf));
    ClearMarks();
    EXPECT_FALSE(HasDescendant(mf, nullptr));
}

TEST_F(RelationsTest, WalksEndOnParentageInACircle) {
    // a, b and c are each parents of the others, so every line up or down loops back into the
    // group.
    TPerson* a = New();
    TPerson* b = New();
    TPerson* c = New();
    TPerson* outside = New();
    Parents(a, b, c);
    Parents(b, a, c);
    Parents(c, b, a);
    ClearMarks();
    EXPECT_FALSE(HasAncestor(a, outside));
    ClearMarks();
    EXPECT_TRUE(HasAncestor(a, a)); // a is its own grandparent
    ClearMarks();
    EXPECT_FALSE(HasDescendant(a, outside));
    // In the loop every line can be followed without end, so both depths stop at the cap of 11
    // instead of running forever.
    EXPECT_EQ(GetAncestorDepth(a), 11);
    EXPECT_EQ(GetDescendantDepth(a), 11);
    ClearMarks();
    MarkAncestorsFindCommon(a, 1);
    EXPECT_EQ(MarkAncestorsFindCommon(outside, -1), nullptr);
    EXPECT_TRUE(CheckCircularParentage(a));
}

TEST_F(RelationsTest, TenThousandGenerationsNeedNoDeepStack) {
    TPerson* bottom = New();
    TPerson* top = FatherLine(bottom, 10000);
    ClearMarks();
    EXPECT_TRUE(HasAncestor(bottom, top));
    ClearMarks();
    EXPECT_TRUE(HasDescendant(top, bottom));
    EXPECT_EQ(GetAncestorDepth(bottom), 11);
    EXPECT_EQ(GetDescendantDepth(top), 11);
    ClearMarks();
    // Walking up from bottom marks every ancestor on side 1 and finds nothing yet, so it returns
    // null. Walking from other on side -1 then meets top, 10000 generations above bottom and 1
    // above other. Each distance is stored as generations plus one, with the side's sign: 10001
    // and -2.
    EXPECT_EQ(MarkAncestorsFindCommon(bottom, 1), nullptr);
    TPerson* other = New();
    Parents(other, top, nullptr);
    EXPECT_EQ(MarkAncestorsFindCommon(other, -1), top);
    EXPECT_EQ(GVDistances[0], 10001);
    EXPECT_EQ(GVDistances[1], -2);
}

TEST_F(RelationsTest, GenerationDepthsFollowTheLongestLineUpToEleven) {
    TPerson* p = New();
    EXPECT_EQ(GetAncestorDepth(p), 0);
    EXPECT_EQ(GetDescendantDepth(p), 0);
    TPerson* m = New();
    Parents(p, nullptr, m);
    FatherLine(m, 3);
    FatherLine(p, 1);
    // m plus the three fathers above it make 4 generations, against 1 on the father's side.
    // AncestorDepthFrom adds its start value: 4 + 2 = 6.
    EXPECT_EQ(GetAncestorDepth(p), 4); // the mother's line is the longer one
    EXPECT_EQ(AncestorDepthFrom(p, 2), 6);

    TPerson* deep = New();
    TPerson* top = FatherLine(deep, 15);
    EXPECT_EQ(GetAncestorDepth(deep), 11);
    EXPECT_EQ(GetDescendantDepth(top), 11);

    TPerson* root = New();
    TPerson* kid1 = New();
    TPerson* kid2 = New();
    TPerson* grandchild = New();
    Parents(kid1, root, nullptr);
    Parents(kid2, root, nullptr);
    Parents(grandchild, nullptr, kid2);
    EXPECT_EQ(GetDescendantDepth(root), 2);
    // The depth of 2 plus a start of 9 gives 11, which is the cap. A start of 12, already above
    // the cap, is returned as it is.
    EXPECT_EQ(DescendantDepthFrom(root, 9), 11);
    EXPECT_EQ(DescendantDepthFrom(root, 12), 12);
    EXPECT_EQ(GetAncestorDepth(nullptr), 0);
}

TEST_F(RelationsTest, DescendantDepthWithCollapsedLinesIsWorkedOutOnce) {
    // Each generation lists the next person five times: 5^11 lines without memory.
    TPerson* top = New();
    // RepeatedChildLine makes 12 generations, each listing the next person five times. The depth
    // is still capped at 11, and the test expects it without following all 5^11 lines.
    RepeatedChildLine(top, 12, 5);
    EXPECT_EQ(GetDescendantDepth(top), 11);
    TPerson* shallow = New();
    RepeatedChildLine(shallow, 2, 5);
    EXPECT_EQ(GetDescendantDepth(shallow), 2);
    // A start of 8 plus the depth of 2 gives 10, and a start of 9 reaches the cap of 11.
    EXPECT_EQ(DescendantDepthFrom(shallow, 8), 10);
    EXPECT_EQ(DescendantDepthFrom(shallow, 9), 11);
}

TEST_F(RelationsTest, CommonAncestorOfSiblingsAndCousins) {
    TPerson* gf = New();
    TPerson* gm = New();
    TPerson* f1 = New();
    TPerson* f2 = New();
    TPerson* m = New();
    TPerson* s1 = New();
    TPerson* s2 = New();
    TPerson* cousin = New();
    Parents(f1, gf, gm);
    Parents(f2, gf, gm);
    Parents(s1, f1, m);
    Parents(s2, f1, m);
    Parents(cousin, f2, nullptr);

    ClearMarks();
    EXPECT_EQ(MarkAncestorsFindCommon(s1, 1), nullptr);
    // Both siblings are one generation below f1, which gives +2 and -2. For the cousin, the first
    // shared ancestor found is gf, two generations up on both sides, which gives +3 and -3.
    EXPECT_EQ(MarkAncestorsFindCommon(s2, -1), f1);
    EXPECT_EQ(GVDistances[0], 2);
    EXPECT_EQ(GVDistances[1], -2);

    ClearMarks();
    MarkAncestorsFindCommon(s1, 1);
    EXPECT_EQ(MarkAncestorsFindCommon(cousin, -1), gf);
    EXPECT_EQ(GVDistances[0], 3);
    EXPECT_EQ(GVDistances[1], -3);

    // A person and its own father: the father is the meeting point.
    ClearMarks();
    MarkAncestorsFindCommon(s1, 1);
    // f1 itself is already marked, so it is met after 0 generations, stored as -1.
    EXPECT_EQ(MarkAncestorsFindCommon(f1, -1), f1);
    EXPECT_EQ(GVDistances[0], 2);
    EXPECT_EQ(GVDistances[1], -1);

    ClearMarks();
    TPerson* alone = New();
    MarkAncestorsFindCommon(s1, 1);
    EXPECT_EQ(MarkAncestorsFindCommon(alone, -1), nullptr);
    EXPECT_EQ(MarkAncestorsFindCommon(nullptr, -1), nullptr);
}

TEST_F(RelationsTest, CircularParentageLooksThreeGenerationsUp) {
    const struct {
        // Each row builds a father line of generations - 1 people above p, and makes p the father
        // of the top one. Only lines of up to three generations are caught, and only by the call
        // that follows the father's side.
        int generations; // the person is entered as the ancestor this far up its father's line
        bool found;
    } cases[] = {{1, true}, {2, true}, {3, true}, {4, false}};
    for (const auto& c : cases) {
        TPerson* p = New();
        TPerson* below = p;
        for (int i = 1; i < c.generations; ++i) {
            TPerson* f = New();
            Parents(below, f, nullptr);
            below = f;
        }
        SetFather(below, p);
        EXPECT_EQ(HasCircularParentage(p, true, false), c.found) << c.generations;
        EXPECT_FALSE(HasCircularParentage(p, false, true)) << c.generations;
        EXPECT_EQ(CheckCircularParentage(p), c.found) << c.generations;
    }
    // Through the mother's mother's father.
    TPerson* q = New();
    TPerson* m = New();
    TPerson* mm = New();
    Parents(q, nullptr, m);
    Parents(m, nullptr, mm);
    SetFather(mm, q);
    // The loop here starts through the mother, so only the call with the third argument set finds
    // it.
    EXPECT_TRUE(HasCircularParentage(q, false, true));
    EXPECT_FALSE(HasCircularParentage(q, true, false));
    EXPECT_FALSE(CheckCircularParentage(nullptr));
}

TEST_F(RelationsTest, CountCloseRelativesScoresUpToSixteen) {
    TPerson* p = New();
    EXPECT_EQ(CountCloseRelatives(p), 0);
    // Three full generations above, a partner and a child.
    std::vector<TPerson*> generation{p};
    for (int g = 0; g < 3; ++g) {
        std::vector<TPerson*> above;
        for (TPerson* q : generation) {
            TPerson* f = New();
            TPerson* m = New();
            Parents(q, f, m);
            above.push_back(f);
            above.push_back(m);
        }
        generation = above;
    }
    // Three full generations above p hold 2 + 4 + 8 = 14 people; one partner and one child then
    // add 1 each, reaching 16.
    EXPECT_EQ(CountCloseRelatives(p), 14);
    Couple(p, New());
    Parents(New(), p, nullptr);
    EXPECT_EQ(CountCloseRelatives(p), 16);
    // A fourth generation adds nothing.
    Parents(generation[0], New(), New());
    EXPECT_EQ(CountCloseRelatives(p), 16);
    EXPECT_EQ(CountCloseRelatives(nullptr), 0);
}

TEST_F(RelationsTest, FullSiblingsShareBothParentLinks) {
    TPerson* f = New();
    TPerson* m = New();
    TPerson* a = New();
    TPerson* b = New();
    TPerson* half = New();
    TPerson* orphan1 = New();
    TPerson* orphan2 = New();
    Parents(a, f, m);
    Parents(b, f, m);
    Parents(half, f, nullptr);
    // Both Father and Mother pointers must be equal and the two persons must differ. Two people
    // with no parents at all do not count, but two with the same father and no mother do.
    EXPECT_TRUE(AreFullSiblings(a, b));
    EXPECT_FALSE(AreFullSiblings(a, a));
    EXPECT_FALSE(AreFullSiblings(a, half));
    EXPECT_FALSE(AreFullSiblings(orphan1, orphan2)); // no parent at all
    EXPECT_FALSE(AreFullSiblings(a, nullptr));
    TPerson* half2 = New();
    Parents(half2, f, nullptr);
    EXPECT_TRUE(AreFullSiblings(half, half2)); // two missing mothers count as the same
}

} // namespace
