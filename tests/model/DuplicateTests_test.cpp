/*
 * Tests duplicate detection between person records: ArePossibleDuplicates gives 1 for a likely
 * duplicate, 0 for distinct and -1 for undecided, judging by normalized names, dates, parents'
 * name texts and shared relatives. AreDistinctPersons rules pairs out by names and dates and, when
 * its flag is set, by the refused-pair lists, which follow merges and deletions. SameParentNames
 * compares the parents' name texts of two records. The fixture clears the family before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/DuplicateTests.h"
#include "model/Person.h"
#include "model/Relatives.h"

namespace {

using familytest::AddPerson;

class DuplicateTestsTest : public ::testing::Test {
protected:
    void SetUp() override { ClearFamily(); }
    void TearDown() override {
        ClearFamily();
        ClearModified();
    }

    // Sets only the parents' name texts and links no parent record.
    static void Parents(TPerson* p, const char* father, const char* mother) {
        p->FatherName = OwnedText(father);
        p->MotherName = OwnedText(mother);
    }
};

TEST_F(DuplicateTestsTest, DatesDecideBetweenRecordsOfTheSameName) {
    struct Case {
        const char* what;
        const char* dateA;
        const char* dateB;
        bool parents;
        int expected;
    };
    // Each case is checked in both argument orders, so the result must be symmetric. The parents'
    // names differ only in blanks and case and still count as the same.
    const std::vector<Case> cases = {
        {"same full birth date", "12.05.1850", "12.05.1850", false, 1},
        {"different birth dates", "12.05.1850", "13.05.1850", true, 0},
        {"only the year: undecided", "1850", "1850", false, -1},
        {"only the year, same parents' names", "1850", "1850", true, 1},
        {"one date missing", "12.05.1850", nullptr, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearFamily();
        TPerson* a = AddPerson("Meier", "Johann", c.dateA);
        TPerson* b = AddPerson("Meier", "Johann", c.dateB);
        if (c.parents) {
            Parents(a, "Peter Meier", "Anna Schmidt");
            Parents(b, " peter meier ", "ANNA SCHMIDT");
        }
        EXPECT_EQ(ArePossibleDuplicates(a, b), c.expected);
        EXPECT_EQ(ArePossibleDuplicates(b, a), c.expected);
    }
}

TEST_F(DuplicateTestsTest, OtherDatesCountAsWell) {
    TPerson* a = AddPerson("Meier", "Johann");
    TPerson* b = AddPerson("Meier", "Johann");
    a->ExtraTexts[8] = OwnedText("03.04.1910"); // burial
    b->ExtraTexts[8] = OwnedText("03.04.1910");
    EXPECT_EQ(ArePossibleDuplicates(a, b), 1);
    // Different death dates turn the equal burial date result into 0.
    a->DeathDate = OwnedText("1909");
    b->DeathDate = OwnedText("1910");
    EXPECT_EQ(ArePossibleDuplicates(a, b), 0) << "a differing date outweighs an equal one";
}

TEST_F(DuplicateTestsTest, NamesCompareWithoutCallNameMarksAndCase) {
    // Underscores around a call name and letter case are ignored when names are compared.
    TPerson* a = AddPerson("Meier", "Johann _Hans_", "12.05.1850");
    TPerson* b = AddPerson("meier", "johann hans", "12.05.1850");
    EXPECT_EQ(ArePossibleDuplicates(a, b), 1);
    TPerson* c = AddPerson("M\xDCLLER", "Anna", "12.05.1850");     // code page 1252
    TPerson* d = AddPerson("m\xC3\xBCller", "ANNA", "12.05.1850"); // UTF-8
    // The surname compares equal across the two encodings.
    EXPECT_EQ(ArePossibleDuplicates(c, d), 1);
    TPerson* e = AddPerson("Meier", "Johann Georg", "12.05.1850");
    // An extra given name makes the records distinct.
    EXPECT_EQ(ArePossibleDuplicates(a, e), 0);
    TPerson* nameless = AddPerson(nullptr, nullptr, "12.05.1850");
    // Two nameless records never match, even with the same date; a record always matches itself,
    // and a null never matches.
    EXPECT_EQ(ArePossibleDuplicates(nameless, AddPerson(nullptr, nullptr, "12.05.1850")), 0);
    EXPECT_EQ(ArePossibleDuplicates(a, a), 1);
    EXPECT_EQ(ArePossibleDuplicates(a, nullptr), 0);
}

TEST_F(DuplicateTestsTest, SharedRelativesProveDuplicates) {
    // A shared linked child, without any dates.
    TPerson* a = AddPerson("Meier", "Johann");
    TPerson* b = AddPerson("Meier", "Johann");
    TPerson* child = AddPerson("Meier", "Karl");
    SetChildLink(b, 0, child);
    EXPECT_EQ(ArePossibleDuplicates(a, b), 0) << "the counts differ";
    SetChildLink(a, 0, child);
    // Once both records link the same child at index 0, the result is 1 without any dates.
    EXPECT_EQ(ArePossibleDuplicates(a, b), 1);

    // A shared partner.
    TPerson* c = AddPerson("Schulz", "Otto");
    TPerson* d = AddPerson("Schulz", "Otto");
    TPerson* wife = AddPerson("Weber", "Anna");
    SetPartnerLink(c, 0, wife);
    SetPartnerLink(d, 0, wife);
    EXPECT_EQ(ArePossibleDuplicates(c, d), 1);

    // The same partner named in both, with a marriage place of 8 characters or
    // more; only asked for an entry whose position is that of one of e's mates.
    TPerson* e = AddPerson("Krause", "Emil");
    TPerson* f = AddPerson("Krause", "Emil");
    SetPartnerLink(e, 0, AddPerson("Vogel", "Maria"));
    for (TPerson* p : {e, f}) {
        SetPartnerName(p, 0, "Maria Vogel");
        CopyMarriagePlace(p, 0, "Kassel");
    }
    // The same partner name with a 6-character place gives only -1; the same with the 9-character
    // place gives 1.
    EXPECT_EQ(ArePossibleDuplicates(e, f), -1) << "a place of 6 characters proves nothing";
    CopyMarriagePlace(e, 0, "Frankfurt");
    CopyMarriagePlace(f, 0, "Frankfurt");
    EXPECT_EQ(ArePossibleDuplicates(e, f), 1);
    // A one-word partner name drops the result back to -1 even with the long place.
    SetPartnerName(f, 0, "Maria");
    SetPartnerName(e, 0, "Maria");
    EXPECT_EQ(ArePossibleDuplicates(e, f), -1) << "one word is not enough";
}

TEST_F(DuplicateTestsTest, ShortNamesWithoutDatesKeepRelativesFromDeciding) {
    TPerson* a = AddPerson("Li", "Bo");
    TPerson* b = AddPerson("Li", "Bo");
    // With such short names and no dates the pair counts as distinct, so even a shared child
    // cannot make ArePossibleDuplicates say 1.
    EXPECT_TRUE(AreDistinctPersonsNoList(a, b));
    TPerson* child = AddPerson("Li", "Wei");
    SetChildLink(a, 0, child);
    SetChildLink(b, 0, child);
    EXPECT_EQ(ArePossibleDuplicates(a, b), -1) << "distinct by the names, so the shared child is not asked";
}

TEST_F(DuplicateTestsTest, DistinctPersonRules) {
    struct Case {
        const char* what;
        const char* nameA;
        const char* givenA;
        const char* dateA;
        const char* nameB;
        const char* givenB;
        const char* dateB;
        bool distinct;
    };
    // A 4-character date such as "1850" counts as long, a 3-character one does not. Birth names
    // are compared here with case, unlike in ArePossibleDuplicates.
    const std::vector<Case> cases = {
        {"long names equal", "Meier", "Johann", "1850", "Meier", "Johann", "1860", false},
        {"names differ, a long date equal", "Meier", "Johann", "1850", "Schulz", "Otto", "1850", false},
        {"names differ, dates of 3 characters", "Meier", "Johann", "185", "Schulz", "Otto", "185", true},
        {"all dates equal, short birth names equal", "Li", "Johann", nullptr, "Li", "Johann", nullptr, false},
        {"all dates equal, given names too short", "Li", "Bo", nullptr, "Li", "Bo", nullptr, true},
        {"birth names differ in case", "Meier", "Johann", nullptr, "MEIER", "Johann", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPerson* a = AddPerson(c.nameA, c.givenA, c.dateA);
        TPerson* b = AddPerson(c.nameB, c.givenB, c.dateB);
        EXPECT_EQ(AreDistinctPersons(a, b, true), c.distinct);
    }
    TPerson* a = AddPerson("Meier", "Johann");
    // A record is never distinct from itself, but always distinct from null.
    EXPECT_FALSE(AreDistinctPersons(a, a, true));
    EXPECT_TRUE(AreDistinctPersons(a, nullptr, true));
}

TEST_F(DuplicateTestsTest, RefusedPairsAreDistinctInEitherOrderAtAnyPosition) {
    TPerson* a = AddPerson("Meier", "Johann", "12.05.1850");
    TPerson* b = AddPerson("Meier", "Johann", "12.05.1850");
    TPerson* c = AddPerson("Meier", "Johann", "12.05.1850");
    // Refused pairs read across the two lists by position: (a,c) and (b,a).
    RefusedFirst.Add(a);
    RefusedSecond.Add(c);
    RefusedFirst.Add(b);
    RefusedSecond.Add(a);
    // The lists are consulted only when asked: with the flag a refused pair is distinct and not a
    // duplicate (0), without it the equal records give 1.
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}, std::pair{a, c}, std::pair{c, a}}) {
        EXPECT_TRUE(AreDistinctPersons(x, y, true));
        EXPECT_FALSE(AreDistinctPersonsNoList(x, y));
        EXPECT_EQ(ArePossibleDuplicatesEx(x, y, true), 0);
        EXPECT_EQ(ArePossibleDuplicatesEx(x, y, false), 1);
    }
    // b and c form no refused pair, so they still match.
    EXPECT_EQ(ArePossibleDuplicatesEx(b, c, true), 1);

    // The pairs follow a merged person, leave with a deleted one and with a
    // cleared list, also after they were looked up once.
    TPerson* d = AddPerson("Meier", "Johann", "12.05.1850");
    // c is merged into d, so the pair (a,c) now reads (a,d); b and d remain unrefused.
    ReplacePerson(c, d);
    EXPECT_TRUE(AreDistinctPersons(d, a, true));
    EXPECT_EQ(ArePossibleDuplicatesEx(b, d, true), 1);
    // Deleting a voids both pairs that named it, so b and d are no longer distinct.
    DeletePersonEx(a, true);
    EXPECT_FALSE(AreDistinctPersons(b, d, true));
    RefusedFirst.Clear();
    RefusedSecond.Clear();
    RefusedFirst.Add(d);
    RefusedSecond.Add(b);
    // A pair added after earlier lookups takes effect at once.
    EXPECT_TRUE(AreDistinctPersons(b, d, true));
}

TEST_F(DuplicateTestsTest, SameParentNamesNeedsTwoFullNamesOnBothSides) {
    struct Case {
        const char* fa;
        const char* ma;
        const char* fb;
        const char* mb;
        bool same;
    };
    // Both parents on both sides need at least two words and must match ignoring case and
    // surrounding blanks. The fourth case fails on the one-word mothers alone; the fifth matches
    // once both mothers have two words.
    const std::vector<Case> cases = {
        {"Peter Meier", "Anna Schmidt", "peter meier", " Anna Schmidt\t", true},
        {"Peter", "Anna Schmidt", "Peter", "Anna Schmidt", false},       // no blank in a's father
        {"Peter Meier", "Anna Schmidt", "Peter Meier", nullptr, false},  // b lacks the mother
        {"Peter M\xFCller", "Anna", "PETER M\xDCLLER", "Anna", false},
        {"Peter M\xFCller", "Anna Roth", "PETER M\xDCLLER", "anna roth", true},
        {"Peter Meier", "Anna Schmidt", "Paul Meier", "Anna Schmidt", false},
    };
    for (const Case& c : cases) {
        TPerson* a = AddPerson("X", "Y");
        TPerson* b = AddPerson("X", "Y");
        Parents(a, c.fa, c.ma);
        Parents(b, c.fb, c.mb);
        EXPECT_EQ(SameParentNames(a, b), c.same) << c.fa << " / " << c.fb;
    }
}

} // namespace
