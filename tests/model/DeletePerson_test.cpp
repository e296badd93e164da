/*
 * Tests removing a person from the family model, either by deleting (with or without clearing the
 * names kept at relatives) or by replacing them with another person. They also check how each
 * holder of person pointers follows the removal: relatives' links, the family list anchor, start
 * and current person, remembered picks, hit list, back and forward histories, and the refused-pair
 * lists. The fixture resets the family and change state around every test, so global model state
 * never leaks between tests. Small hand-built households check exact outcomes. Generated families
 * with fixed random seeds compare an indexed list against a plain walk, group deletion against
 * one-by-one deletion, and scan random edits for dangling links.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "FamilyBuilder.h"
#include "FamilyTestSupport.h"
#include "SettingsSnapshot.h"
#include "app/Settings.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/DuplicateTests.h"
#include "model/HeldPersonLists.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/Relatives.h"

namespace {

using familytest::AddPerson;
using familytest::AddPersons;
using familytest::FamilyPersons;

class DeletePersonTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs in both SetUp and TearDown so each test starts from an empty model and leaves none
    // behind; loops that rebuild a family call it again. StartPersonMode is set back here by hand.
    static void Reset() {
        ClearFamily();
        ClearModified();
        StartPersonMode = 0;
    }

    // The HitList head may point into the middle of the doubly linked chain, so this walks back
    // through Previous to the first node and then collects persons forward in list order. An empty
    // list gives an empty vector.
    static std::vector<TPerson*> HitPersons() {
        std::vector<TPerson*> out;
        TPersonRef* n = HitList;
        while (n && n->Previous) n = n->Previous;
        for (; n; n = n->Next) out.push_back(n->Person);
        return out;
    }

    // A father, a mother who is his partner, and their two children.
    struct Household {
        TPerson* father;
        TPerson* mother;
        TPerson* son;
        TPerson* daughter;
    };
    static Household MakeHousehold() {
        // Created in this order, so the family list reads father, mother, son, daughter.
        Household h{AddPerson("Meier", "Johann"), AddPerson("Schulz", "Anna"), AddPerson("Meier", "Karl"),
                    AddPerson("Meier", "Emma")};
        // The partner link is set on both sides, but only the mother's entry 0 carries marriage
        // date, place, partner name and key, so tests read those there.
        SetPartnerLink(h.father, 0, h.mother);
        SetPartnerLink(h.mother, 0, h.father);
        CopyMarriageDate(h.mother, 0, "12.05.1870");
        CopyMarriagePlace(h.mother, 0, "Kassel");
        SetPartnerName(h.mother, 0, "Johann Meier");
        SetPartnerFamilyKey(h.mother, 0, "K1");
        // Each child gets both parent pointers and name texts and is entered in both parents'
        // child lists, so the son sits at index 0 and the daughter at index 1.
        for (TPerson* c : {h.son, h.daughter}) {
            c->Father = h.father;
            c->Mother = h.mother;
            c->FatherName = OwnedText("Johann Meier");
            c->MotherName = OwnedText("Anna Schulz");
            AddChild(h.father, c, c->GivenNames.c_str());
            AddChild(h.mother, c, c->GivenNames.c_str());
        }
        AddSibling(h.son, h.daughter, "Emma");
        AddSibling(h.daughter, h.son, "Karl");
        // Cleared so a test can tell that the deletion itself sets ModifiedFlag.
        ClearModified();
        return h;
    }
};

TEST_F(DeletePersonTest, DeletingTheOnlyPersonEmptiesTheFamilyAndCounts) {
    TPerson* only = AddPerson("Meier", "Johann");
    DeletePersonEx(only, true);
    EXPECT_EQ(FamilyList, nullptr);
    EXPECT_NE(ModifiedFlag, 0);
    EXPECT_EQ(DeletedPersonCount, 1);
    // A null person changes nothing: the counter stays at 1.
    DeletePersonEx(nullptr, true);
    EXPECT_EQ(DeletedPersonCount, 1) << "a null person is ignored";
}

TEST_F(DeletePersonTest, ClearingNamesLeavesNoTraceOfTheFather) {
    Household h = MakeHousehold();
    // With clearing, the father's link and name vanish from the children while the mother's stay.
    // In the mother's partner entry, link, date, place and name are cleared but the entry and its
    // key remain, and GetPartnerCount then reports 0 although the entry exists.
    DeletePersonEx(h.father, true);
    for (TPerson* c : {h.son, h.daughter}) {
        EXPECT_EQ(c->Father, nullptr);
        EXPECT_EQ(c->FatherName.get(), nullptr);
        EXPECT_STREQ(c->MotherName.get(), "Anna Schulz");
        EXPECT_EQ(c->Mother, h.mother);
    }
    ASSERT_NE(h.mother->Partners, nullptr) << "the partner entry itself stays";
    EXPECT_EQ(h.mother->Partners->Partner, nullptr);
    EXPECT_EQ(h.mother->Partners->MarriageDate.get(), nullptr);
    EXPECT_EQ(h.mother->Partners->MarriagePlace.get(), nullptr);
    EXPECT_EQ(h.mother->Partners->PartnerName.get(), nullptr);
    EXPECT_EQ(h.mother->Partners->PartnershipKey, std::string_view("K1"));
    EXPECT_EQ(GetPartnerCount(h.mother), 0);
    EXPECT_EQ(FamilyPersons(), (std::vector<TPerson*>{h.mother, h.son, h.daughter}));
}

TEST_F(DeletePersonTest, WithoutClearingRelativesKeepTheNamesAsUnlinkedRelatives) {
    Household h = MakeHousehold();
    // Without clearing, the son's slot in the father's child list keeps its name but loses its
    // link, and the slot is not removed: the daughter stays at index 1.
    DeletePersonEx(h.son, false);
    EXPECT_EQ(GetChild(h.father, 0), nullptr);
    EXPECT_STREQ(GetChildName(h.father, 0), "Karl");
    EXPECT_EQ(GetChild(h.father, 1), h.daughter);
    EXPECT_EQ(GetSibling(h.daughter, 0), nullptr);
    EXPECT_STREQ(GetSiblingName(h.daughter, 0), "Karl");

    // Deleting the father likewise keeps his name at the daughter and the marriage data at the
    // mother; two deletions give a count of 2.
    DeletePersonEx(h.father, false);
    EXPECT_EQ(h.daughter->Father, nullptr);
    EXPECT_STREQ(h.daughter->FatherName.get(), "Johann Meier");
    EXPECT_EQ(GetPartner(h.mother, 0), nullptr);
    EXPECT_STREQ(GetMarriageDate(h.mother, 0), "12.05.1870");
    EXPECT_STREQ(GetPartnerNameText(h.mother, 0), "Johann Meier");
    EXPECT_EQ(DeletedPersonCount, 2);
}

TEST_F(DeletePersonTest, DeletePersonClearsNamesByTheSetting) {
    // DeletePerson takes the clearing choice from PLauchVerweise: setting 1 clears the son's
    // FatherName, setting 0 keeps it. The link is cut either way.
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        Reset();
        Household h = MakeHousehold();
        PLauchVerweise = setting;
        DeletePerson(h.father);
        EXPECT_EQ(h.son->FatherName.get() == nullptr, setting == 1);
        EXPECT_EQ(h.son->Father, nullptr);
    }
}

TEST_F(DeletePersonTest, ReplacingRedirectsEveryLinkAndKeepsNames) {
    Household h = MakeHousehold();
    TPerson* twin = AddPerson("Meier", "Johann");
    // The father is listed twice in one child list of another person.
    TPerson* grandma = AddPerson("Meier", "Berta");
    // Grandma holds the father at child index 0 and again at index 1 under another name, so the
    // replacement must redirect repeated entries and keep each entry's own name.
    AddChild(grandma, h.father, "Johann");
    SetChildName(grandma, 1, "Johann (2)");
    SetChildLink(grandma, 1, h.father);
    ClearModified();

    // The father is removed (count 1) and every link to him now points at the twin, while the name
    // texts stay unchanged.
    ReplacePerson(h.father, twin);

    EXPECT_EQ(GetChild(grandma, 0), twin);
    EXPECT_EQ(GetChild(grandma, 1), twin);
    EXPECT_STREQ(GetChildName(grandma, 1), "Johann (2)");
    EXPECT_EQ(h.son->Father, twin);
    EXPECT_STREQ(h.son->FatherName.get(), "Johann Meier");
    EXPECT_EQ(GetPartner(h.mother, 0), twin);
    EXPECT_STREQ(GetMarriagePlace(h.mother, 0), "Kassel");
    EXPECT_NE(ModifiedFlag, 0);
    EXPECT_EQ(DeletedPersonCount, 1);
    // Replacing a person by itself is ignored.
    ReplacePerson(twin, twin);
    EXPECT_EQ(DeletedPersonCount, 1) << "a person is never replaced by itself";
}

TEST_F(DeletePersonTest, FamilyListAnchorMovesToThePredecessorElseTheSuccessor) {
    auto [a, b, c] = AddPersons({"A", "B", "C"});
    // With the anchor on b, deleting b moves it to the predecessor a, and a and c are joined
    // directly.
    FamilyList = b;
    DeletePersonEx(b, true);
    EXPECT_EQ(FamilyList, a);
    EXPECT_EQ(FamilyPersons(), (std::vector<TPerson*>{a, c}));
    EXPECT_EQ(c->Previous, a);
    FamilyList = a;
    // a has no predecessor now, so the anchor falls to the successor c.
    DeletePersonEx(a, true);
    EXPECT_EQ(FamilyList, c);
    EXPECT_EQ(c->Previous, nullptr);
    FamilyList = c; // the anchor elsewhere stays
    // d is appended after c; deleting it leaves the anchor on c and ends the list at c.
    TPerson* d = AddPerson("D", "D");
    DeletePersonEx(d, true);
    EXPECT_EQ(FamilyList, c);
    EXPECT_EQ(c->Next, nullptr);
}

TEST_F(DeletePersonTest, StartPersonCurrentPersonAndRememberedPicks) {
    auto [a, b, c] = AddPersons({"A", "B", "C"});
    StartPerson = a;
    StartPersonMode = 2;
    CurrentPerson = a;
    RememberedPicks[0] = b;
    RememberedPicks[1] = a;
    RememberedPicks[2] = b;

    // Start and current person are redirected to c with the mode kept. The remembered pick that
    // held a becomes null rather than c, and picks holding other persons are untouched.
    ReplacePerson(a, c);
    EXPECT_EQ(StartPerson.get(), c);
    EXPECT_EQ(StartPersonMode, 2) << "replacing keeps the mode";
    EXPECT_EQ(CurrentPerson.get(), c);
    EXPECT_EQ(RememberedPicks[0].get(), b);
    EXPECT_EQ(RememberedPicks[1].get(), nullptr);
    EXPECT_EQ(RememberedPicks[2].get(), b);

    // Deleting the start person clears it and sets the mode back to 0; the current person is
    // cleared too.
    DeletePersonEx(c, true);
    EXPECT_EQ(StartPerson.get(), nullptr);
    EXPECT_EQ(StartPersonMode, 0);
    EXPECT_EQ(CurrentPerson.get(), nullptr);

    StartPerson = b;
    StartPersonMode = 2;
    RememberedPicks[1] = b;
    // Slots 0 and 1 both held b and both become null; the mode drops to 0 because b was the start
    // person.
    DeletePersonEx(b, true);
    EXPECT_EQ(RememberedPicks[0].get(), nullptr);
    EXPECT_EQ(RememberedPicks[1].get(), nullptr);
    EXPECT_EQ(StartPersonMode, 0);
}

TEST_F(DeletePersonTest, HitListAndHistoriesLoseTheRemovedPerson) {
    auto [a, b, c] = AddPersons({"A", "B", "C"});
    // b is entered twice, so removal must drop every entry, not just the first.
    for (TPerson* p : {a, b, c, b}) HitList = AddPersonRef(HitList, p, true);
    BackHistory.Add(u"A", a);
    BackHistory.Add(u"B", b);
    BackHistory.Add(u"B again", b);
    ForwardHistory.Add(u"B", b);
    ForwardHistory.Add(u"C", c);

    // Both hit list entries of b and all history items naming b go, whatever their text; other
    // items keep their order.
    DeletePersonEx(b, true);
    EXPECT_EQ(HitPersons(), (std::vector<TPerson*>{a, c}));
    ASSERT_EQ(BackHistory.Count(), 1);
    EXPECT_EQ(BackHistory[0].Object, a);
    ASSERT_EQ(ForwardHistory.Count(), 1);
    EXPECT_EQ(ForwardHistory[0].Text, u"C");

    // A merge removes the entries as well; the replacement takes no history place.
    ReplacePerson(a, c);
    // a's entry leaves the hit list and c is not added a second time; the back history held only a
    // and is now empty.
    EXPECT_EQ(HitPersons(), (std::vector<TPerson*>{c}));
    EXPECT_TRUE(BackHistory.Empty());
    EXPECT_EQ(ForwardHistory.Count(), 1);

    // ClearFamily also empties the histories and the hit list.
    ClearFamily();
    EXPECT_TRUE(ForwardHistory.Empty()) << "clearing the family empties the histories";
    EXPECT_EQ(HitList, nullptr);
}

TEST_F(DeletePersonTest, RefusedPairsFollowAMergeAndStayAligned) {
    auto [a, b, c, d] = AddPersons({"A", "B", "C", "D"});
    // The two lists are read as parallel columns of pairs: (a,b), (c,a), (d,c).
    RefusedFirst.Add(a);
    RefusedSecond.Add(b);
    RefusedFirst.Add(c);
    RefusedSecond.Add(a);
    RefusedFirst.Add(d);
    RefusedSecond.Add(c);

    // Replacing a by d substitutes d at the same positions in both columns, even where this makes
    // a pair of d with itself.
    ReplacePerson(a, d);
    EXPECT_EQ(RefusedFirst.Items(), (std::vector<TPerson*>{d, c, d}));
    EXPECT_EQ(RefusedSecond.Items(), (std::vector<TPerson*>{b, d, c}));
    // A deleted person's places become null instead of being dropped, so the two columns stay
    // aligned by position.
    DeletePersonEx(c, true);
    EXPECT_EQ(RefusedFirst.Items(), (std::vector<TPerson*>{d, nullptr, d}));
    EXPECT_EQ(RefusedSecond.Items(), (std::vector<TPerson*>{b, d, nullptr}));
    // Clearing the family empties both columns.
    ClearFamily();
    EXPECT_EQ(RefusedFirst.Count(), 0);
    EXPECT_EQ(RefusedSecond.Count(), 0);
}

// A list long enough to keep an index of its entries ends as the walk over
// every entry says: the entries of a removed person, repeats included, take
// its replacement or become null in place, also entries added after the
// index was made, and the places it names for a person are those the walk
// finds; clearing the family empties it.
TEST_F(DeletePersonTest, ALongListFollowsRemovalsAsTheWalkOverItsEntries) {
    familygen::Options opt;
    opt.persons = 300;
    // 300 generated persons; the fixed seed makes any failing round repeat exactly.
    const familygen::Family fam = kgfamily::GenerateFamily(opt);
    std::vector<TPerson*> live = fam.persons;
    std::mt19937 rng(7);
    auto any = [&]() { return live[rng() % live.size()]; };
    // list is the object under test; walked mirrors it as a plain vector updated by a linear scan.
    PersonList list;
    std::vector<TPerson*> walked;
    auto add = [&](TPerson* p) {
        list.Add(p);
        walked.push_back(p);
    };
    for (int i = 0; i < 400; ++i) add(any());
    for (int round = 0; round < 250; ++round) {
        // The victim leaves live, so later picks and replacements are never a removed person.
        const std::size_t victimAt = rng() % live.size();
        TPerson* victim = live[victimAt];
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(victimAt));
        // About half the rounds replace, the rest delete without clearing names.
        TPerson* replacement = rng() % 2 ? any() : nullptr;
        if (replacement) ReplacePerson(victim, replacement);
        else DeletePersonEx(victim, false);
        // The reference applies the rule by hand: every entry of the victim takes the replacement
        // or null.
        for (TPerson*& p : walked)
            if (p == victim) p = replacement;
        // Rounds 5, 25, 45 and so on append an entry after earlier removals.
        if (round % 20 == 5) add(any());
        ASSERT_EQ(list.Items(), walked) << "round " << round;
        // Places are checked for a random person and for the replacement; when the replacement is
        // null this checks the positions of all nulled entries.
        for (TPerson* p : {any(), replacement}) {
            std::vector<std::size_t> places;
            for (std::size_t i = 0; i < walked.size(); ++i)
                if (walked[i] == p) places.push_back(i);
            ASSERT_EQ(list.PlacesOf(p), places) << "round " << round;
        }
    }
    ClearFamily();
    EXPECT_EQ(list.Count(), 0);
}

// A group removed at once leaves the family, the names kept at the relatives,
// the list's anchor, the holders and the change state exactly as removing its
// persons one by one does; a null and a repeat in the group are skipped.
TEST_F(DeletePersonTest, AGroupAtOnceLeavesWhatOneByOneLeaves) {
    familygen::Options opt;
    // 1200 generated persons; each pass regenerates with the same options, and persons are
    // compared by creation index, not by pointer.
    opt.persons = 1200;
    for (bool clearNames : {false, true}) {
        SCOPED_TRACE(clearNames);
        // results[0] holds the one-by-one run and results[1] the at-once run, each rendered as
        // text.
        std::string results[2];
        for (int atOnce = 0; atOnce < 2; ++atOnce) {
            Reset();
            const familygen::Family fam = kgfamily::GenerateFamily(opt);
            // Every third person in the order of creation: parents, children and
            // partners of one another, and of persons who stay.
            std::vector<TPerson*> group;
            for (std::size_t i = 0; i < fam.persons.size(); i += 3) group.push_back(fam.persons[i]);
            // A null is inserted at position 5. After that insert, group[7] is fam.persons[18],
            // and it is appended again as a repeat.
            group.insert(group.begin() + 5, nullptr);
            group.push_back(group[7]);
            // The anchor (index 6) and start person (index 3) are in the group, so both must move
            // or clear; the current person (index 4) stays.
            FamilyList = fam.persons[6];
            StartPerson = fam.persons[3];
            StartPersonMode = 2;
            CurrentPerson = fam.persons[4];
            ClearModified();
            // Only the difference in FamilyGeneration is compared, so both paths must advance it
            // by the same amount.
            const unsigned long long generation = FamilyGeneration;
            int removed = 0;
            if (atOnce) {
                std::size_t steps = 0;
                // The callback receives each group index in order, the null and the repeat
                // included, so it runs group.size() times.
                removed = DeletePersons(group, clearNames, [&steps](std::size_t i) { EXPECT_EQ(i, steps++); });
                EXPECT_EQ(steps, group.size());
            } else {
                std::set<TPerson*> done;
                for (TPerson* p : group)
                    if (p && done.insert(p).second) {
                        DeletePersonEx(p, clearNames);
                        ++removed;
                    }
            }
            // Creation index for each generated person, -1 for null; n gives -2 for any pointer
            // outside the generated persons.
            std::unordered_map<const TPerson*, int> number{{nullptr, -1}};
            for (std::size_t i = 0; i < fam.persons.size(); ++i) number[fam.persons[i]] = static_cast<int>(i);
            auto n = [&number](const TPerson* p) { return std::to_string(number.count(p) ? number[p] : -2) + " "; };
            std::string& out = results[atOnce];
            // The first line holds anchor, start, current, mode, modified flag, deleted count,
            // removals and generation step.
            out = n(FamilyList) + n(StartPerson) + n(CurrentPerson) + std::to_string(StartPersonMode) + " " +
                  std::to_string(ModifiedFlag) + " " + std::to_string(DeletedPersonCount) + " " +
                  std::to_string(removed) + " " + std::to_string(FamilyGeneration - generation) + "\n";
            // Then one line per remaining person in list order, with parent links and names and
            // every child, sibling and partner entry with its link and kept texts.
            for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
                out += n(p) + "| " + n(p->Father) + p->FatherName.str() + " | " + n(p->Mother) + p->MotherName.str();
                for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
                    out += " | c " + n(e->Person) + e->NameText.str();
                for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
                    out += " | s " + n(e->Person) + e->NameText.str();
                for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
                    out += " | p " + n(e->Partner) + e->MarriageDate.str() + "/" + e->MarriagePlace.str() + "/" +
                           e->PartnerName.str();
                out += "\n";
            }
        }
        EXPECT_EQ(results[1], results[0]);
        // A " | c -1 " entry is a child slot whose link is null, so the group really cut links
        // held by persons who stay.
        EXPECT_NE(results[0].find(" | c -1 "), std::string::npos) << "no link was cut";
    }
    // Drops the last generated family rather than waiting for TearDown.
    Reset();
}

// Deleting and merging at random in a generated family: afterwards every link
// of every holder points at a live person (the sanitizer build also catches
// any read of a freed record on the way).
TEST_F(DeletePersonTest, RandomDeletionsAndMergesLeaveNoDanglingReference) {
    familygen::Options opt;
    opt.persons = 1500;
    familygen::Family fam = kgfamily::GenerateFamily(opt);
    std::vector<TPerson*> live = fam.persons;
    // Fixed seed 3; the loop stops after 400 rounds or when only two persons are left.
    std::mt19937 rng(3);
    auto any = [&]() { return live[rng() % live.size()]; };
    for (int round = 0; round < 400 && live.size() > 2; ++round) {
        // Every 25 rounds all holders are refilled with live persons, so later removals keep
        // hitting entries in each of them.
        if (round % 25 == 0) {
            ClearPersonRefList();
            for (int i = 0; i < 20; ++i) HitList = AddPersonRef(HitList, any(), true);
            BackHistory.Clear();
            ForwardHistory.Clear();
            for (int i = 0; i < 5; ++i) {
                BackHistory.Add(u"b", any());
                ForwardHistory.Add(u"f", any());
                RefusedFirst.Add(any());
                RefusedSecond.Add(any());
            }
            StartPerson = any();
            CurrentPerson = any();
            for (PersonPtr& pick : RememberedPicks) pick = any();
        }
        const std::size_t victimAt = rng() % live.size();
        TPerson* victim = live[victimAt];
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(victimAt));
        // Deleting with clearing, deleting without it, and merging are drawn with equal chance.
        switch (rng() % 3) {
        case 0: DeletePersonEx(victim, true); break;
        case 1: DeletePersonEx(victim, false); break;
        // The replacement is drawn after the victim left live, so it is never the victim itself.
        default: ReplacePerson(victim, any()); break;
        }
    }

    const std::set<const TPerson*> alive(live.begin(), live.end());
    auto ok = [&](const TPerson* p) { return p == nullptr || alive.count(p) == 1; };
    std::size_t count = 0;
    // Every record still in the family list must be live, and their number must equal live.size().
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        ++count;
        ASSERT_TRUE(alive.count(p));
        EXPECT_TRUE(ok(p->Father) && ok(p->Mother));
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) EXPECT_TRUE(ok(e->Person));
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) EXPECT_TRUE(ok(e->Person));
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) EXPECT_TRUE(ok(e->Partner));
    }
    EXPECT_EQ(count, live.size());
    for (TPerson* p : HitPersons()) EXPECT_TRUE(ok(p));
    for (const auto& item : BackHistory.Items()) EXPECT_TRUE(ok(item.Object));
    for (const auto& item : ForwardHistory.Items()) EXPECT_TRUE(ok(item.Object));
    for (TPerson* p : RefusedFirst.Items()) EXPECT_TRUE(ok(p));
    for (TPerson* p : RefusedSecond.Items()) EXPECT_TRUE(ok(p));
    EXPECT_TRUE(ok(StartPerson) && ok(CurrentPerson));
    for (const PersonPtr& pick : RememberedPicks) EXPECT_TRUE(ok(pick));
    // Each round removes exactly one person, merges included, so the deleted count equals the
    // persons gone from live.
    EXPECT_EQ(DeletedPersonCount, static_cast<int>(fam.persons.size() - live.size()));
}

} // namespace
