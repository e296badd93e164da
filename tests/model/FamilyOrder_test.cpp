/*
 * Tests the ordering of the family: the person list by surname-first keys compared under the
 * locale without case, partner lists by marriage dates, and sibling and child lists by link, date,
 * other parent and name, plus the sort command that runs all of these. The fixture empties the
 * family and lowers ModifiedFlag around each test, and its helpers flatten an entry list into its
 * texts. Random tests with fixed seeds build the same lists twice and compare the system's sort
 * with passes written out in the test. Most tests also check that ModifiedFlag rises exactly when
 * an order changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "FamilyTestSupport.h"
#include "ProgressRecorder.h"
#include "SettingsSnapshot.h"
#include "app/Language.h"
#include "app/Notices.h"
#include "app/Settings.h"
#include "model/ChangeState.h"
#include "platform/CStrings.h"
#include "model/Dates.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "model/TextChanges.h"
#include "platform/StoredText.h"
#include "platform/Locale.h"
#include "platform/ScriptedUi.h"
#include "platform/ProgressSeam.h"

namespace {

using familytest::AddPerson;
using familytest::ExpectLinksConsistent;
using familytest::FamilyPersons;

// Every test starts and ends with an empty family and a lowered modified flag, so no test sees
// persons or a raised flag left by another.
class FamilyOrderTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override {
        ClearFamily();
        ClearModified();
    }
    void TearDown() override {
        ClearFamily();
        ClearModified();
    }

    // The family emptied and the modified flag lowered; returns its new only person.
    static TPerson* StartOver() {
        ClearFamily();
        ClearModified();
        // Tests that loop over cases call this once per case, so each case fills the lists of a
        // fresh person.
        return AddPerson("P", "P");
    }

    // One text of every entry of a list, in list order ("" for none).
    template <class Entry>
    static std::vector<std::string> EntryTexts(const std::unique_ptr<Entry>& head, OwnedText Entry::*text) {
        // The member pointer lets one walk serve both entry types; it follows each entry's owning
        // Next pointer until it reaches null.
        std::vector<std::string> out;
        for (const Entry* e = head.get(); e; e = e->Next.get()) out.push_back((e->*text).str());
        return out;
    }
    static std::vector<std::string> SiblingNames(const TPerson* p) {
        return EntryTexts(p->Siblings, &TRelativeEntry::NameText);
    }
    static std::vector<std::string> ChildNames(const TPerson* p) {
        return EntryTexts(p->Children, &TRelativeEntry::NameText);
    }
    static std::vector<std::string> PartnerNames(const TPerson* p) {
        return EntryTexts(p->Partners, &TPartnerEntry::PartnerName);
    }
};

// ---- Family list ----------------------------------------------------------------------

TEST_F(FamilyOrderTest, FamilyListFollowsSurnameFirstKeysUnderTheLocaleWithoutCase) {
    // Surnames mix case, a non-ASCII first letter, a missing surname and a missing given name, so
    // the locale, the case rule and the empty parts all take part in the order.
    TPerson* zander = AddPerson("Zander", "Anna");
    TPerson* meierAnna = AddPerson("Meier", "Anna");
    TPerson* noGiven = AddPerson("Meier", nullptr);
    TPerson* noSurname = AddPerson(nullptr, "Karl");
    TPerson* beckerHans = AddPerson("Becker", "Hans");
    TPerson* aerger = AddPerson("\xC4rger", "Otto"); // Ä sorts with A in German
    TPerson* beckerAnton = AddPerson("becker", "Anton");
    TPerson* utf8 = AddPerson("\xC4\x86wik", "Jan"); // "Ćwik" stored in UTF-8 sorts with C
    FamilyList = meierAnna; // any person of the list

    SortPersonList();

    // The expected order puts the person without a surname first. "becker Anton" comes before
    // "Becker Hans" because case is ignored and the given name decides. "Meier" without a given
    // name comes before "Meier Anna".
    const std::vector<TPerson*> expected = {noSurname, aerger, beckerAnton, beckerHans, utf8, noGiven, meierAnna, zander};
    EXPECT_EQ(FamilyPersons(), expected);
    EXPECT_EQ(FamilyList, zander) << "the anchor ends on the last person";
    ExpectLinksConsistent();
    EXPECT_EQ(ModifiedFlag, 0) << "reordering the family list is no change of the data";
}

TEST_F(FamilyOrderTest, FamilyListOfAGeneratedFamilyAgreesWithThePairwiseComparison) {
    // The persons are generated in creation order, so the list is not sorted beforehand. The count
    // is taken before the sort so that a lost or duplicated person shows up in the size check.
    familygen::Options opt;
    opt.persons = 3000;
    opt.order = familygen::ListOrder::Creation;
    kgfamily::GenerateFamily(opt);
    const int count = NumberPersonList(FamilyList);

    SortPersonListByName(true);

    const std::vector<TPerson*> sorted = FamilyPersons();
    ASSERT_EQ(static_cast<int>(sorted.size()), count);
    // Each neighbouring pair is compared with the same surname-first text, decoded to wide text. A
    // pair with equal keys must keep ascending WorkNumber, which holds the order the persons had
    // before the sort.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const WideString a = DecodeStoredText(FormatSurnameFirst(sorted[i - 1], false, true));
        const WideString b = DecodeStoredText(FormatSurnameFirst(sorted[i], false, true));
        ASSERT_LE(LocaleCompareTextW(a, b), 0) << i;
        if (LocaleCompareTextW(a, b) == 0) {
            EXPECT_LT(sorted[i - 1]->WorkNumber, sorted[i]->WorkNumber) << "equal keys keep their order";
        }
    }
}

// A sorted list whose persons change their names one at a time: the person
// alone moves, to exactly where the whole sort puts it (equal names keep
// their order, the ends of the list included); when the rest is out of order
// or changed as a whole, the whole list is sorted.
TEST_F(FamilyOrderTest, ANameChangeMovesThePersonWhereTheWholeSortPutsIt) {
    familygen::Options opt;
    opt.persons = 300;
    opt.order = familygen::ListOrder::Creation;
    kgfamily::GenerateFamily(opt);
    std::vector<TPerson*> persons = FamilyPersons();
    // Equal keys: the same name in other cases.
    persons[10]->BirthName = OwnedText("MEIER");
    persons[11]->BirthName = OwnedText("meier");
    persons[10]->GivenNames = OwnedText("anna");
    persons[11]->GivenNames = OwnedText("Anna");
    SortPersonList();

    // The fixed seed makes the 40 steps and the persons they pick the same on every run.
    std::mt19937 random(7);
    auto pick = [&] { return persons[std::uniform_int_distribution<std::size_t>(0, persons.size() - 1)(random)]; };
    struct Name {
        const char* birth;
        const char* given;
    };
    const Name names[] = {{"Meier", "Anna"}, {"meier", "ANNA"}, {"Aachen", "Aaron"}, {"\xC4rger", "Otto"},
                          {nullptr, "Karl"}, {"Zwick", "Zora"},  {"Schulz", nullptr}, {"Meier", "Anna Maria"}};
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        TPerson* person = pick();
        // The names cycle with step % 8; for example step 9 uses {"meier", "ANNA"}, which differs
        // only in case from the names given at the start.
        const Name& name = names[static_cast<std::size_t>(step) % std::size(names)];
        {
            // The scope closes at the end of the block, so both name changes are recorded against
            // this person before the sort runs.
            const PersonChangeScope scope(person);
            SetModified(ReplaceStr(person->BirthName, name.birth));
            SetModified(ReplaceStr(person->GivenNames, name.given));
        }
        // Steps 3, 8, 13 and so on change a second person. When step % 10 is 3 (steps 3, 13, 23,
        // 33) its Notes change and its name stays; at steps 8, 18, 28 and 38 its birth name
        // changes.
        if (step % 5 == 3) { // another person's texts changed too, its name kept or not
            TPerson* other = pick();
            const PersonChangeScope scope(other);
            SetModified(ReplaceStr(step % 10 == 3 ? other->Notes : other->BirthName, "Zander"));
        }
        // At steps 12, 25 and 38 a birth name changes outside any change scope, so a name change
        // that no scope recorded leaves the list out of order.
        if (step % 13 == 12) SetModified(ReplaceStr(pick()->BirthName, "Aal")); // outside any scope
        // The order after all changes and before the move is kept, so the whole sort can later be
        // run from exactly this list.
        const std::vector<TPerson*> before = FamilyPersons();

        // Only the recorded changes tell the sort what moved; it either moves this one person or
        // sorts the whole list.
        SortPersonListAfterNameChange(person);
        const std::vector<TPerson*> moved = FamilyPersons();
        EXPECT_EQ(FamilyList, moved.back());
        ExpectLinksConsistent();

        // The whole sort from the list as it was.
        for (std::size_t i = 0; i < before.size(); ++i) {
            before[i]->Previous = i > 0 ? before[i - 1] : nullptr;
            before[i]->Next = i + 1 < before.size() ? before[i + 1] : nullptr;
        }
        FamilyList = before.back();
        SortPersonList();
        ASSERT_EQ(FamilyPersons(), moved);
    }
}

// ---- Partner lists ------------------------------------------------------------------------

TEST_F(FamilyOrderTest, PartnerEntriesMoveWholeAndDatedMarriagesComeFirst) {
    // The partner entries are filled in the reverse order of their dates, each with its own date,
    // place, name and family key, so a sort that moved only some fields would fail one of the
    // checks below.
    TPerson* p = AddPerson("Meier", "Johann");
    TPerson* first = AddPerson("Schulz", "Anna");
    TPerson* second = AddPerson("Weber", "Berta");
    // The second marriage was entered first, with the earlier date.
    SetPartnerLink(p, 0, second);
    CopyMarriageDate(p, 0, "12.05.1880");
    CopyMarriagePlace(p, 0, "Kassel");
    SetPartnerName(p, 0, "Berta Weber");
    SetPartnerFamilyKey(p, 0, "K-second");
    SetPartnerLink(p, 1, first);
    CopyMarriageDate(p, 1, "03.04.1870");
    CopyMarriagePlace(p, 1, "Fulda");
    SetPartnerName(p, 1, "Anna Schulz");
    SetPartnerFamilyKey(p, 1, "K-first");

    // The return value is true because the entries changed places; the modified flag rises with
    // it.
    EXPECT_TRUE(SortPartnerList(p));
    EXPECT_NE(ModifiedFlag, 0);
    EXPECT_EQ(GetPartner(p, 0), first);
    EXPECT_STREQ(GetMarriageDate(p, 0), "03.04.1870");
    EXPECT_STREQ(GetMarriagePlace(p, 0), "Fulda");
    EXPECT_STREQ(GetPartnerNameText(p, 0), "Anna Schulz");
    // The partnership key is read from the entries themselves, checking that it moved with the
    // date, place, name and link of its entry.
    EXPECT_EQ(p->Partners->PartnershipKey, std::string_view("K-first"));
    EXPECT_EQ(GetPartner(p, 1), second);
    EXPECT_EQ(p->Partners->Next->PartnershipKey, std::string_view("K-second"));
}

TEST_F(FamilyOrderTest, PartnerPairRules) {
    struct Entry {
        const char* date;
        const char* name;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<std::string> expectedNames;
        bool changed;
    };
    // Each case lists the entries in input order, the partner names expected after the sort, and
    // whether the sort reports a change.
    const std::vector<Case> cases = {
        {"undated entry with a name stays behind a dated one", {{"1870", "A B"}, {nullptr, "C D"}}, {"A B", "C D"}, false},
        {"dated entry moves before an undated one", {{nullptr, "C D"}, {"1870", "A B"}}, {"A B", "C D"}, true},
        {"two undated entries keep their order", {{nullptr, "Z Z"}, {nullptr, "A A"}}, {"Z Z", "A A"}, false},
        {"an entry without data goes last", {{nullptr, nullptr}, {nullptr, "A A"}}, {"A A", ""}, true},
        {"dates by their keys", {{"1880", "B"}, {"05.1870", "A"}, {"1875", "C"}}, {"A", "C", "B"}, true},
        // A date without a key decides nothing, so the passes leave this list alone.
        {"a date of key 0 blocks the exchange", {{"1880", "B"}, {"unbekannt", "X"}, {"1870", "A"}}, {"B", "X", "A"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPerson* p = StartOver();
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            const int n = static_cast<int>(i);
            // Each entry gets a fresh linked person, so only its date and name decide where it
            // goes.
            SetPartnerLink(p, n, AddPerson("X", "Y")); // a link alone is no data
            if (c.entries[i].date) CopyMarriageDate(p, n, c.entries[i].date);
            if (c.entries[i].name) SetPartnerName(p, n, c.entries[i].name);
        }
        EXPECT_EQ(SortPartnerList(p), c.changed);
        // The modified flag must agree with the return value in every case, both raised or both
        // lowered.
        EXPECT_EQ(ModifiedFlag != 0, c.changed);
        EXPECT_EQ(PartnerNames(p), c.expectedNames);
    }
}

// ---- Sibling and child lists -----------------------------------------------------------------

TEST_F(FamilyOrderTest, SiblingPairRules) {
    struct Sib {
        const char* name;
        bool linked;
        const char* birth;
        const char* baptism;
    };
    struct Case {
        const char* what;
        std::vector<Sib> siblings;
        std::vector<std::string> expected;
    };
    // Each case gives, per sibling, a name, whether a person is linked, and the linked person's
    // birth and baptism dates.
    const std::vector<Case> cases = {
        {"linked siblings without dates by name",
         {{"Zoe", true, nullptr, nullptr}, {"anna", true, nullptr, nullptr}, {"Bernd", true, nullptr, nullptr}},
         {"anna", "Bernd", "Zoe"}},
        {"an unlinked sibling after a linked one stays when its name sorts after it",
         {{"Anna", true, nullptr, nullptr}, {"Berta", false, nullptr, nullptr}},
         {"Anna", "Berta"}},
        {"an unlinked sibling after a linked one stays also when its name sorts before it",
         {{"Karl", true, nullptr, nullptr}, {"Berta", false, nullptr, nullptr}},
         {"Karl", "Berta"}},
        {"a linked sibling moves before an unlinked one",
         {{"Anna", false, nullptr, nullptr}, {"Zoe", true, nullptr, nullptr}},
         {"Zoe", "Anna"}},
        {"birth dates, else baptism dates",
         {{"A", true, "1860", nullptr}, {"B", true, nullptr, "12.05.1850"}, {"C", true, "1855", nullptr}},
         {"B", "C", "A"}},
        {"a dated sibling before an undated one",
         {{"A", true, nullptr, nullptr}, {"Z", true, "1850", nullptr}},
         {"Z", "A"}},
        {"a valid date before a date of key 0",
         {{"A", true, "00.00.0000", nullptr}, {"Z", true, "1850", nullptr}},
         {"Z", "A"}},
        {"empty names go last",
         {{nullptr, true, "1800", nullptr}, {"Z", false, nullptr, nullptr}},
         {"Z", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPerson* p = StartOver();
        for (std::size_t i = 0; i < c.siblings.size(); ++i) {
            const Sib& s = c.siblings[i];
            TPerson* link = nullptr;
            if (s.linked) {
                link = AddPerson("S", s.name);
                // Index 1 of ExtraTexts is the baptism date the sort falls back to when the birth
                // date is empty, the same text DateOf in LiteralPasses reads.
                link->BirthDate = OwnedText(s.birth);
                link->ExtraTexts[1] = OwnedText(s.baptism);
            }
            SetSiblingLink(p, static_cast<int>(i), link);
            // A missing name is stored as "", which makes the entry one of those that go last.
            SetSiblingName(p, static_cast<int>(i), s.name ? s.name : "");
        }
        const std::vector<std::string> before = SiblingNames(p);
        SortSiblingList(p);
        EXPECT_EQ(SiblingNames(p), c.expected);
        // The flag must rise only when the sorted names differ from the names before; "an unlinked
        // sibling after a linked one stays" leaves the flag lowered.
        EXPECT_EQ(ModifiedFlag != 0, before != c.expected);
        // Links travel with their names.
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
            if (e->Person) {
                EXPECT_EQ(e->Person->GivenNames.str(), e->NameText.str());
            }
    }
}

TEST_F(FamilyOrderTest, ChildrenOfTwoMarriagesGroupByTheOtherParentThenByName) {
    TPerson* p = AddPerson("Meier", "Johann");
    TPerson* m1 = AddPerson("Schulz", "Anna");
    TPerson* m2 = AddPerson("Weber", "Berta");
    SetPartnerLink(p, 0, m1);
    SetPartnerLink(p, 1, m2);
    auto child = [&](const char* name, TPerson* mother) {
        TPerson* c = AddPerson("Meier", name);
        c->Father = p;
        c->Mother = mother;
        AddChild(p, c, name);
        return c;
    };
    // Anna and Bernd are children of m2, the second partner; Zoe and Carl of m1, the first. None
    // has a date, so the other parent groups them and then the name orders each group.
    child("Anna", m2);
    child("Zoe", m1);
    child("Bernd", m2);
    child("Carl", m1);
    SortChildList(p);
    // m1 is at partner index 0, so Carl and Zoe come first in name order, then Anna and Bernd
    // under m2 at index 1.
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"Carl", "Zoe", "Anna", "Bernd"}));
    EXPECT_NE(ModifiedFlag, 0);
}

TEST_F(FamilyOrderTest, ChildWithUnknownOtherParentGoesWithTheFirstUnlinkedPartnerEntry) {
    TPerson* p = AddPerson("Meier", "Johann");
    TPerson* m = AddPerson("Schulz", "Anna");
    // Partner entry 0 has a name but no link, so it is the first unlinked partner entry.
    SetPartnerName(p, 0, "Unbekannte Frau"); // known only by name
    SetPartnerLink(p, 1, m);
    TPerson* a = AddPerson("Meier", "Anna");
    a->Father = p;
    a->Mother = m;
    TPerson* z = AddPerson("Meier", "Zoe");
    z->Father = p; // mother unknown
    AddChild(p, a, "Anna");
    AddChild(p, z, "Zoe");
    SortChildList(p);
    // Zoe's unknown mother goes with partner entry 0 while Anna's mother is at entry 1, so Zoe
    // moves before Anna although her name sorts after.
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"Zoe", "Anna"}));

    // With the person as mother the other parent is the father.
    TPerson* q = AddPerson("Schulz", "Anna");
    TPerson* f = AddPerson("Weber", "Karl");
    SetPartnerLink(q, 0, f);
    TPerson* c1 = AddPerson("Weber", "Zoe");
    c1->Father = f;
    c1->Mother = q;
    TPerson* c2 = AddPerson("Weber", "Anna");
    c2->Mother = q; // father unknown: no partner entry without a link
    AddChild(q, c2, "Anna");
    AddChild(q, c1, "Zoe");
    SortChildList(q);
    // Anna's unknown father finds no unlinked partner entry, while Zoe's father is at entry 0, so
    // Zoe goes first.
    EXPECT_EQ(ChildNames(q), (std::vector<std::string>{"Zoe", "Anna"}));
}

// Dates before our era sort before those of ours, the earliest first.
TEST_F(FamilyOrderTest, DatesBeforeOurEraComeFirstTheEarliestFirst) {
    TPerson* p = AddPerson("Antonius", "Marcus");
    const struct {
        const char* name;
        const char* birth;
    } children[] = {{"Anna", "12.05.0012"}, {"Bea", "201 B.C."}, {"Cato", "250 BC"}, {"Dora", "05.0201 B.C."}};
    for (const auto& c : children) {
        TPerson* child = AddPerson("Antonius", c.name);
        child->Father = p;
        child->BirthDate = OwnedText(c.birth);
        AddChild(p, child, c.name);
    }
    SortChildList(p);
    // The test expects 250 BC first, then 201 B.C. as a bare year before May 201 B.C., and the
    // date of our era last; "B.C." and "BC" are both accepted.
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"Cato", "Bea", "Dora", "Anna"}));
    TPerson* q = AddPerson("Antonius", "Gaius");
    // The partner list is sorted by the same date keys, including a date with a prefix before its
    // year.
    CopyMarriageDate(q, 0, "12.05.0012");
    CopyMarriageDate(q, 1, "abt. 201 B.C.");
    CopyMarriageDate(q, 2, "250 B.C.");
    SortPartnerList(q);
    EXPECT_STREQ(GetMarriageDate(q, 0), "250 B.C.");
    EXPECT_STREQ(GetMarriageDate(q, 1), "abt. 201 B.C.");
    EXPECT_STREQ(GetMarriageDate(q, 2), "12.05.0012");
}

TEST_F(FamilyOrderTest, ChildDatesDecideBeforeTheOtherParent) {
    TPerson* p = AddPerson("Meier", "Johann");
    TPerson* m1 = AddPerson("Schulz", "Anna");
    TPerson* m2 = AddPerson("Weber", "Berta");
    SetPartnerLink(p, 0, m1);
    SetPartnerLink(p, 1, m2);
    // Older is a child of the second partner and Younger of the first; the birth dates are
    // compared before the other parent, so 1850 goes before 1860 despite the partner order.
    TPerson* older = AddPerson("Meier", "Older");
    older->Father = p;
    older->Mother = m2;
    older->BirthDate = OwnedText("1850");
    TPerson* younger = AddPerson("Meier", "Younger");
    younger->Father = p;
    younger->Mother = m1;
    younger->BirthDate = OwnedText("1860");
    AddChild(p, younger, "Younger");
    AddChild(p, older, "Older");
    SortChildList(p);
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"Older", "Younger"}));
}

// The child pair rules are not always a consistent order, so the result
// depends on the exact passes. This runs the
// passes literally, entry by entry through the list setters, and compares.
class LiteralPasses {
public:
    // Exchange when the second entry goes first; kind 0 siblings, 1 children.
    static bool RelativeExchange(const TPerson* person, const TRelativeEntry& a, const TRelativeEntry& b, bool children) {
        // The rules are tried in this order and the first that applies decides: an empty second
        // name never moves forward, an empty first name always gives way, then a linked entry goes
        // before an unlinked one.
        if (b.NameText.empty()) return false;
        if (a.NameText.empty()) return true;
        if (!a.Person && b.Person) return true;
        if (a.Person && !b.Person) return false;
        // Both linked: dates first, then for children the other parent, then having a date, then a
        // valid key over key 0, and the name last.
        if (a.Person && b.Person) {
            const char* da = DateOf(a.Person);
            const char* db = DateOf(b.Person);
            const bool hasA = da && *da, hasB = db && *db;
            // Only when both dates exist and both keys are non-zero do the keys decide; for
            // example "1860" before "1850" exchanges, as the sibling case with A, B and C expects.
            if (hasA && hasB && DateSortKey(da) != 0 && DateSortKey(db) != 0) return DateSortKey(da) > DateSortKey(db);
            // For children with different other parents the position of each in the person's
            // partner list decides; when only one is found, that one goes first.
            if (children) {
                const TPerson* oa = Other(person, a.Person);
                const TPerson* ob = Other(person, b.Person);
                if (oa != ob) {
                    const int ia = IndexOfPartner(person, oa), ib = IndexOfPartner(person, ob);
                    if (ia >= 0 && ib >= 0) return ib < ia;
                    if (ia >= 0 || ib >= 0) return ib >= 0;
                }
            }
            // A dated entry goes before an undated one; between two dates, the one whose key is
            // not 0 goes first.
            if (hasA != hasB) return hasB;
            if (hasA && hasB && ((DateSortKey(da) == 0) != (DateSortKey(db) == 0))) return DateSortKey(da) == 0;
        }
        // Unlinked pairs and pairs that no earlier rule decided are ordered by their names
        // compared without case.
        return CompareStringsNoCase(a.NameText.get(), b.NameText.get()) > 0;
    }

    static void Sort(TPerson* person, bool children) {
        const int n = children ? GetChildCount(person) : GetSiblingCount(person);
        // Every pass runs, with no early stop: k goes from n-1 down to 1, and each pass compares
        // the pairs 0..k-1.
        for (int k = n - 1; k >= 1; --k)
            for (int i = 0; i < k; ++i) {
                // The entries are found again by index each time, because the setters rewrite the
                // entries in place.
                const TRelativeEntry& a = *EntryAt(children ? person->Children : person->Siblings, i);
                const TRelativeEntry& b = *EntryAt(children ? person->Children : person->Siblings, i + 1);
                if (!RelativeExchange(person, a, b, children)) continue;
                // Names and links are copied before any setter runs, since a and b refer to the
                // entries that the setters overwrite next.
                const std::string nameA = a.NameText.str(), nameB = b.NameText.str();
                TPerson* linkA = a.Person;
                TPerson* linkB = b.Person;
                if (children) {
                    SetChildName(person, i, nameB.c_str());
                    SetChildName(person, i + 1, nameA.c_str());
                    SetChildLink(person, i, linkB);
                    SetChildLink(person, i + 1, linkA);
                } else {
                    SetSiblingName(person, i, nameB.c_str());
                    SetSiblingName(person, i + 1, nameA.c_str());
                    SetSiblingLink(person, i, linkB);
                    SetSiblingLink(person, i + 1, linkA);
                }
            }
    }

private:
    static const char* DateOf(const TPerson* p) {
        // The birth date counts when it has text; otherwise the text at ExtraTexts[1] is used.
        return p->BirthDate.empty() ? p->ExtraTexts[1].get() : p->BirthDate.get();
    }
    static const TPerson* Other(const TPerson* person, const TPerson* child) {
        // The other parent is whichever parent is not the person; when neither parent differs from
        // the person, the result is null, as for a child whose only parent set is the person.
        const TPerson* o = child->Father && child->Father != person ? child->Father : child->Mother;
        return o == person ? nullptr : o;
    }
    static const TRelativeEntry* EntryAt(const std::unique_ptr<TRelativeEntry>& head, int n) {
        // The walk follows n Next links from the head, so n must be below the number of entries.
        const TRelativeEntry* e = head.get();
        while (n-- > 0) e = e->Next.get();
        return e;
    }
};

TEST_F(FamilyOrderTest, RandomListsGiveTheResultOfTheLiteralPassesAndStaySortedWhenSortedAgain) {
    // The seed is fixed, so all 400 rounds produce the same lists on every run.
    std::mt19937 rng(7);
    // The empty name, the case pair "Anna" and "anna" and the repeated "Carl" exercise the
    // empty-name rule, the case rule and equal names.
    const char* names[] = {"", "Anna", "anna", "Bernd", "Zoe", "Carl", "Carl"};
    // Dates include key-0 texts, month-year forms, and dates before our era, so every date rule of
    // the pair comparison is reached.
    const char* dates[] = {nullptr,  "1850", "12.05.1850", "00.00.0000", "unbekannt", "03.1849",
                           "1849",   "1870", "1841",       "230 B.C.",   "250 BC"};
    // A snapshot pairs each entry's name with its link, so a link separated from its name fails
    // the comparison.
    auto snapshot = [](const TPerson* p, bool children) {
        std::vector<std::pair<std::string, TPerson*>> out;
        for (const TRelativeEntry* e = (children ? p->Children : p->Siblings).get(); e; e = e->Next.get())
            out.emplace_back(e->NameText.str(), e->Person);
        return out;
    };
    for (int round = 0; round < 400; ++round) {
        const bool children = round % 2 == 1;
        // Two persons with the same lists: one sorted by the system, one by the literal passes.
        TPerson* sorted = StartOver();
        TPerson* literal = AddPerson("P", "P");
        TPerson* mates[3] = {AddPerson("M", "One"), AddPerson("M", "Two"), AddPerson("M", "Stranger")};
        // Both persons get the same partners: a link at 0, a name only at 1 and a link at 2;
        // "Stranger" is never a partner of either.
        for (TPerson* p : {sorted, literal}) {
            SetPartnerLink(p, 0, mates[0]);
            SetPartnerName(p, 1, "Unbekannt");
            SetPartnerLink(p, 2, mates[1]);
        }
        // Long lists too: children of several partners whose dates cross.
        const int n = 2 + static_cast<int>(rng() % (round % 4 < 2 ? 9 : 40));
        for (int i = 0; i < n; ++i) {
            const char* name = names[rng() % std::size(names)];
            TPerson* link = nullptr;
            // About two thirds of the entries get a linked person with a random birth date, and a
            // quarter of those also a baptism date.
            if (rng() % 3 != 0) {
                link = AddPerson("R", name);
                link->BirthDate = OwnedText(dates[rng() % std::size(dates)]);
                if (rng() % 4 == 0) link->ExtraTexts[1] = OwnedText(dates[rng() % std::size(dates)]);
                // A quarter of the linked relatives get no other parent; the rest get one of the
                // three mates, set as father or mother at random.
                TPerson* other = rng() % 4 == 0 ? nullptr : mates[rng() % 3];
                (rng() % 2 ? link->Father : link->Mother) = other;
            }
            for (TPerson* p : {sorted, literal}) {
                if (children) {
                    SetChildLink(p, i, link);
                    SetChildName(p, i, name);
                } else {
                    SetSiblingLink(p, i, link);
                    SetSiblingName(p, i, name);
                }
            }
        }
        const auto before = snapshot(sorted, children);
        // The flag is lowered after the lists are built, so afterwards it reflects only the sort.
        ClearModified();
        if (children) SortChildList(sorted);
        else SortSiblingList(sorted);
        LiteralPasses::Sort(literal, children);
        const auto expected = snapshot(literal, children);
        ASSERT_EQ(snapshot(sorted, children), expected) << "round " << round;
        // The flag must rise exactly when the system's order differs from the order before.
        EXPECT_EQ(ModifiedFlag != 0, before != expected) << "round " << round;
        // A sorted list stays as it is.
        ClearModified();
        // A second sort of the sorted list must report no change and leave the flag lowered.
        EXPECT_FALSE(children ? SortChildList(sorted) : SortSiblingList(sorted)) << "round " << round;
        EXPECT_EQ(ModifiedFlag, 0) << "round " << round;
    }
}

TEST_F(FamilyOrderTest, RandomPartnerListsGiveTheResultOfTheLiteralPasses) {
    struct Row {
        std::string date, place, name;
        TPerson* link;
        bool operator==(const Row&) const = default;
    };
    // Rows are turned into one string per list so that a failing round prints every field of every
    // entry.
    const auto shown = [](const std::vector<Row>& rows) {
        std::string out;
        for (const Row& r : rows) out += "[" + r.date + "|" + r.place + "|" + r.name + (r.link ? "|L]" : "]");
        return out;
    };
    // The first count entries (an entry without content may move behind the count).
    const auto snapshot = [](const TPerson* p, int count) {
        std::vector<Row> out;
        for (int i = 0; i < count; ++i) {
            const auto text = [](const char* t) { return std::string(t ? t : ""); };
            out.push_back({text(GetMarriageDate(p, i)), text(GetMarriagePlace(p, i)), text(GetPartnerNameText(p, i)),
                           GetPartnerAt(p, i)});
        }
        return out;
    };
    // Exchange when the second entry goes first.
    const auto exchange = [](const Row& a, const Row& b) {
        // An entry has content when it has a date, a place or a name; a link alone does not count.
        const bool dataA = !a.date.empty() || !a.place.empty() || !a.name.empty();
        const bool dataB = !b.date.empty() || !b.place.empty() || !b.name.empty();
        if (!dataB) return false;
        if (!dataA) return true;
        // A dated entry goes before an undated one; two undated entries stay in place.
        if (a.date.empty() != b.date.empty()) return !b.date.empty();
        // Two dates decide only when both keys are non-zero; any other pair stays, so a key-0 date
        // between two dates blocks their exchange.
        if (!a.date.empty() && DateSortKey(a.date.c_str()) != 0 && DateSortKey(b.date.c_str()) != 0)
            return DateSortKey(a.date.c_str()) > DateSortKey(b.date.c_str());
        return false;
    };
    std::mt19937 rng(11);
    const char* dates[] = {nullptr, "1870", "05.1870", "1865", "unbekannt", "00.00.0000", "1880", "12.03.1859",
                           "05.0201 B.C.", "201 BC"};
    const char* places[] = {nullptr, nullptr, "Kassel"};
    const char* names[] = {nullptr, "Anna", "Berta"};
    for (int round = 0; round < 300; ++round) {
        TPerson* p = StartOver();
        // Every third round gets 2 to 41 entries, the others 2 to 9.
        const int n = 2 + static_cast<int>(rng() % (round % 3 == 0 ? 40 : 8));
        for (int i = 0; i < n; ++i) {
            // Three quarters of the entries are linked to a fresh person, which adds no content of
            // its own.
            if (rng() % 4 != 0) SetPartnerLink(p, i, AddPerson("M", "M"));
            if (const char* d = dates[rng() % std::size(dates)]) CopyMarriageDate(p, i, d);
            if (const char* pl = places[rng() % std::size(places)]) CopyMarriagePlace(p, i, pl);
            if (const char* nm = names[rng() % std::size(names)]) SetPartnerName(p, i, nm);
        }
        // The count is read before the sort, and both snapshots cover that many entries.
        const int count = GetPartnerCount(p);
        const std::vector<Row> before = snapshot(p, count);
        std::vector<Row> expected = before;
        // Passes stop early once a pass exchanges nothing; each pass k compares the pairs 0..k-1.
        for (std::size_t k = expected.size(); k-- > 1;) {
            bool exchanged = false;
            for (std::size_t i = 0; i < k; ++i)
                if (exchange(expected[i], expected[i + 1])) {
                    std::swap(expected[i], expected[i + 1]);
                    exchanged = true;
                }
            if (!exchanged) break;
        }
        ClearModified();
        // The return value must be true exactly when the expected rows differ from the rows
        // before.
        EXPECT_EQ(SortPartnerList(p), before != expected) << "round " << round;
        ASSERT_EQ(shown(snapshot(p, count)), shown(expected)) << "round " << round;
        EXPECT_EQ(ModifiedFlag != 0, before != expected) << "round " << round;
    }
}

// ---- The sort command ---------------------------------------------------------------------------

// Every list of the family as the addresses of its entries (entries move whole).
std::vector<const void*> FamilyOrderSnapshot() {
    // Addresses are compared instead of texts, so any entry that moved, even between entries with
    // equal texts, changes the snapshot.
    std::vector<const void*> out;
    // The walk starts from the first person, since after a sort FamilyList points at the last one.
    for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        out.push_back(p);
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) out.push_back(e);
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) out.push_back(e);
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) out.push_back(e);
    }
    return out;
}

TEST_F(FamilyOrderTest, ALinkedRelativeStaysBeforeAnUnlinkedOneSoASecondSortChangesNothing) {
    TPerson* p = AddPerson("P", "P");
    TPerson* zeno = AddPerson("S", "Zeno");
    TPerson* child = AddPerson("C", "Zora");
    child->Father = p;
    // The unlinked sibling and child come first by name, while the linked ones must go before
    // them.
    SetSiblingName(p, 0, "Abel");
    SetSiblingName(p, 1, "Zeno");
    SetSiblingLink(p, 1, zeno);
    SetChildName(p, 0, "Adam");
    SetChildName(p, 1, "Zora");
    SetChildLink(p, 1, child);
    ClearModified();
    // The first sort puts the linked entries first and raises the flag.
    SortFamily(false, false);
    EXPECT_EQ(SiblingNames(p), (std::vector<std::string>{"Zeno", "Abel"}));
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"Zora", "Adam"}));
    EXPECT_NE(ModifiedFlag, 0);

    ClearModified();
    // The second sort must find every list already in order and leave the flag lowered.
    SortFamily(false, false);
    EXPECT_EQ(SiblingNames(p), (std::vector<std::string>{"Zeno", "Abel"}));
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"Zora", "Adam"}));
    EXPECT_EQ(ModifiedFlag, 0);
}

TEST_F(FamilyOrderTest, SortingTheGeneratedFamilyTwiceChangesNothingTheSecondTimeSlow) {
    kgfamily::PinGeneratedLocale();
    familygen::Options opt;
    // 100000 persons over 10 generations give long lists of every kind, which makes this test
    // slow.
    opt.persons = 100000;
    opt.generations = 10;
    kgfamily::GenerateFamily(opt);
    SortFamily(false, false);
    const std::vector<const void*> once = FamilyOrderSnapshot();

    ClearModified();
    SortFamily(false, false);
    // Equal address lists mean that no person and no entry moved during the second sort.
    EXPECT_TRUE(FamilyOrderSnapshot() == once) << "the second sort reordered a list";
    EXPECT_EQ(ModifiedFlag, 0);
}

TEST_F(FamilyOrderTest, SortCommandWithoutFamilyOnlyReportsIt) {
    ScriptedUi boxes;
    kgtest::ProgressRecorder sink;
    boxes.progress = &sink;
    // With no family, the interactive call shows one box with the NoFamilyAvailable text and never
    // opens the progress window.
    SortFamily(false, true);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, GetLangText("NoFamilyAvailable"));
    EXPECT_EQ(sink.shows, 0);
    // The non-interactive call adds no second box.
    SortFamily(false, false);
    EXPECT_EQ(boxes.Asked().size(), 1u);
}

TEST_F(FamilyOrderTest, NamesOnlyLeavesRelativeListsAndTheModifiedFlagAlone) {
    TPerson* p = AddPerson("Zander", "Johann");
    AddPerson("Becker", "Anna");
    SetSiblingName(p, 0, "Zoe");
    SetSiblingName(p, 1, "Anna");
    ClearModified();
    // With the first argument true, only the person list is sorted: the siblings keep their order
    // and the flag stays lowered, while Becker moves before Zander.
    SortFamily(true, false);
    EXPECT_EQ(SiblingNames(p), (std::vector<std::string>{"Zoe", "Anna"}));
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(GetFirstPerson(FamilyList)->BirthName, std::string_view("Becker"));
}

TEST_F(FamilyOrderTest, FullSortShowsProgressAndTheSwitchableEndNotice) {
    TPerson* p = AddPerson("Zander", "Johann");
    AddPerson("Becker", "Anna");
    SetSiblingName(p, 0, "Zoe");
    SetSiblingName(p, 1, "Anna");
    ClearModified();
    kgtest::ProgressRecorder sink;
    ScriptedUi ui;
    ui.progress = &sink;
    std::vector<NoticeRequest> notices;
    // Every end notice is recorded, and the answer clears the check box.
    ui.notices = [&](const NoticeRequest& r) {
        notices.push_back(r);
        return NoticeAnswer{1, false}; // the user unticks "always show"
    };
    // EndOfSortInfo is raised so the end notice is shown and its check box starts ticked.
    EndOfSortInfo = 1;

    SortFamily(false, true);

    // The unlinked siblings are put in name order and the flag rises.
    EXPECT_EQ(SiblingNames(p), (std::vector<std::string>{"Anna", "Zoe"}));
    EXPECT_NE(ModifiedFlag, 0);
    EXPECT_EQ(sink.caption, GetLangText("SortData"));
    // The progress window is shown once with the SortData caption.
    EXPECT_EQ(sink.shows, 1);
    EXPECT_FALSE(sink.visible) << "the progress window is closed again";
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].mode, NoticeOk);
    EXPECT_EQ(notices[0].text, GetLangText("SortFinished"));
    EXPECT_TRUE(notices[0].alwaysShow) << "the check box starts from EndOfSortInfo";
    // The cleared check box lowers EndOfSortInfo and writes 0 to the Allgemein setting.
    EXPECT_EQ(EndOfSortInfo, 0);
    EXPECT_EQ(ReadSettingInt("Allgemein", "EndOfSortInfo", 1), 0);
}

} // namespace
