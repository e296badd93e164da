/*
 * Exercises the person record and the global family state around it. Records form a Next/Previous
 * chain anchored at FamilyList, and the tests cover blank detection, sorted insertion singly and
 * in bulk, and chain collection. They also cover the hit list of TPersonRef nodes, the holders
 * that NotifyPersonDeleted updates, and the reset done by ClearFamily. Families come from
 * familytest helpers, and link consistency is checked after changes. Since FamilyList, HitList,
 * CurrentPerson, StartPerson, RememberedPicks and PartnershipTagTrees are globals, every test
 * starts and ends with ClearFamily.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FamilyTestSupport.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/Relatives.h"
#include "model/TagTree.h"

namespace {

using familytest::AddPersons;
using familytest::ExpectLinksConsistent;
using familytest::FamilyPersons;
using familytest::NewPerson;

class PersonTest : public ::testing::Test {
protected:
    void SetUp() override { ClearFamily(); }
    // The mode globals are reset by hand, because ClearFamily leaves StartPersonMode as it was
    // (see ClearFamilyResetsTheWholeFamilyState).
    void TearDown() override {
        ClearFamily();
        NewPersonMode = 0;
        StartPersonMode = 0;
    }

};

// Each listed field alone makes a fresh record non-blank. WorkNumber and an import record do not
// count, so a record that only has those set is still blank.
TEST_F(PersonTest, NewRecordIsBlankAndEachFieldBeforeWorkNumberCounts) {
    struct Case {
        const char* what;
        std::function<void(TPerson&, TPerson&)> set;
    };
    const std::vector<Case> cases = {
        {"father", [](TPerson& p, TPerson& o) { p.Father = &o; }},
        {"mother", [](TPerson& p, TPerson& o) { p.Mother = &o; }},
        {"children", [](TPerson& p, TPerson&) { p.Children = std::make_unique<TRelativeEntry>(); }},
        {"siblings", [](TPerson& p, TPerson&) { p.Siblings = std::make_unique<TRelativeEntry>(); }},
        {"partners", [](TPerson& p, TPerson&) { p.Partners = std::make_unique<TPartnerEntry>(); }},
        {"media", [](TPerson& p, TPerson&) { p.Media = std::make_unique<TMediaEntry>(); }},
        {"birth name", [](TPerson& p, TPerson&) { p.BirthName = OwnedText("x"); }},
        {"nicknames", [](TPerson& p, TPerson&) { p.Nicknames = OwnedText("x"); }},
        {"death place", [](TPerson& p, TPerson&) { p.DeathPlace = OwnedText("x"); }},
        {"extra text 9", [](TPerson& p, TPerson&) { p.ExtraTexts[9] = OwnedText("x"); }},
        {"sources", [](TPerson& p, TPerson&) { p.Sources = OwnedText("x"); }},
        {"sex", [](TPerson& p, TPerson&) { p.Sex = 3; }},
        {"next", [](TPerson& p, TPerson& o) { p.Next = &o; }},
        {"previous", [](TPerson& p, TPerson& o) { p.Previous = &o; }},
        {"list index", [](TPerson& p, TPerson&) { p.ListIndex = 1; }},
        {"tag tree", [](TPerson& p, TPerson&) { SetTagValue(p.TagTree, "_UID", u"1"); }},
    };
    // Only a target for the pointer fields; it is never changed.
    TPerson other;
    for (const Case& c : cases) {
        // A new record for each case, so exactly one field differs from blank.
        TPerson p;
        EXPECT_TRUE(IsBlankPerson(&p)) << c.what;
        c.set(p, other);
        EXPECT_FALSE(IsBlankPerson(&p)) << c.what;
    }
    // WorkNumber and ImportRecord are set here, and IsBlankPerson still reports the record as
    // blank.
    TPerson scratch;
    scratch.WorkNumber = 7;
    scratch.ImportRecord = std::make_unique<GedcomImportRecord>();
    EXPECT_TRUE(IsBlankPerson(&scratch));
}

// Two records built in a row get different Identity values.
TEST_F(PersonTest, IdentitiesAreUnique) {
    TPerson a, b;
    EXPECT_NE(a.Identity, b.Identity);
}

// AppendNewPerson goes to the end of the chain from any member it is given, and does not touch
// FamilyList until the test assigns it.
TEST_F(PersonTest, AppendNewPersonLinksAfterTheLastOfTheChain) {
    TPerson* first = AppendNewPerson(nullptr);
    EXPECT_EQ(first->Next, nullptr);
    EXPECT_EQ(first->Previous, nullptr);
    TPerson* second = AppendNewPerson(first);
    TPerson* third = AppendNewPerson(first); // given the first, still goes to the end
    EXPECT_EQ(FamilyList, nullptr);
    EXPECT_EQ(GetFirstPerson(third), first);
    EXPECT_EQ(GetLastPerson(first), third);
    EXPECT_EQ(GetNextPerson(second), third);
    EXPECT_EQ(GetPrevPerson(third), second);
    EXPECT_FALSE(IsBlankPerson(second));
    FamilyList = second; // the family takes the chain over
    // Numbering starts at the first of the chain even when given the last member. WorkNumber
    // counts up from 0, and the count, here 3, is returned.
    EXPECT_EQ(NumberPersonList(third), 3);
    EXPECT_EQ(first->WorkNumber, 0);
    EXPECT_EQ(second->WorkNumber, 1);
    EXPECT_EQ(third->WorkNumber, 2);
    // The chain helpers accept null and return 0 or null.
    EXPECT_EQ(NumberPersonList(nullptr), 0);
    EXPECT_EQ(GetFirstPerson(nullptr), nullptr);
    EXPECT_EQ(GetNextPerson(nullptr), nullptr);
}

// Persons are ordered by birth name without particles such as "von", then by given names, and a
// missing birth name sorts first. FamilyList keeps pointing at the person it held, not at the
// first of the list.
TEST_F(PersonTest, InsertPersonSortedOrdersByBirthNameThenGivenNames) {
    TPerson* bach = NewPerson("Bach", "Johann");
    InsertPersonSorted(bach);
    EXPECT_EQ(FamilyList, bach);
    EXPECT_EQ(bach->Next, nullptr);
    EXPECT_EQ(bach->Previous, nullptr);

    TPerson* arnim = NewPerson("von Arnim", "Bettina"); // particles do not count
    TPerson* zuse = NewPerson("Zuse", "Konrad");
    TPerson* bachAnna = NewPerson("Bach", "Anna");
    TPerson* noName = NewPerson(nullptr, "Niemand");
    // NewPersonMode is found back at 0 after the insertion, so InsertPersonSorted resets it.
    NewPersonMode = 1;
    InsertPersonSorted(arnim);
    EXPECT_EQ(NewPersonMode, 0);
    EXPECT_EQ(FamilyList, bach); // left where the insertion happened
    InsertPersonSorted(zuse);
    EXPECT_EQ(FamilyList, bach); // appended after the last person
    InsertPersonSorted(bachAnna);
    InsertPersonSorted(noName);
    EXPECT_EQ(FamilyPersons(), (std::vector<TPerson*>{noName, arnim, bachAnna, bach, zuse}));
    ExpectLinksConsistent();

    // Equal names go directly before the listed person.
    TPerson* bach2 = NewPerson("Bach", "Johann");
    InsertPersonSorted(bach2);
    EXPECT_EQ(bach2->Next, bach);
    EXPECT_EQ(FamilyList, bach);

    // A null person is ignored and the family keeps its six members.
    InsertPersonSorted(nullptr);
    EXPECT_EQ(FamilyPersons().size(), 6u);
}

// The bulk path must give exactly what single insertions give, anchor included.
TEST_F(PersonTest, InsertPersonsSortedMatchesSingleInsertions) {
    // The pools mix case and spelling variants, a particle and null parts, so random batches
    // produce ties and missing names.
    const char* surnames[] = {"Bach", "M\xFCller", "Mueller", "von Arnim", "Zuse", nullptr, "bach", "Meier"};
    const char* givens[] = {"Anna", "Hans", nullptr, "Anna Maria", "Otto"};
    // A fixed seed gives the same batches on every run, so a failure repeats.
    std::mt19937 rng(12345);
    auto makeBatch = [&](int n, std::vector<std::pair<int, int>>& names) {
        names.clear();
        // Index pairs into the 8 surnames and 5 given names; the modulo keeps them in range.
        for (int i = 0; i < n; ++i) names.emplace_back(rng() % 8, rng() % 5);
    };
    // Both passes build fresh records from the same pairs, so they start from equal families.
    auto build = [&](const std::vector<std::pair<int, int>>& names) {
        std::vector<TPerson*> out;
        for (auto [s, g] : names) out.push_back(NewPerson(surnames[s], givens[g]));
        return out;
    };
    // Position of each person of a family by its batch position.
    auto order = [&](const std::vector<TPerson*>& batch) {
        // Translates family order into batch positions, so records of two passes can be compared
        // by index.
        std::vector<int> out;
        for (TPerson* p : FamilyPersons())
            for (std::size_t i = 0; i < batch.size(); ++i)
                if (batch[i] == p) out.push_back(static_cast<int>(i));
        return out;
    };

    // Three starting states: no family, 20 persons inserted sorted, and 20 linked by hand in batch
    // order without sorting.
    for (int withExisting = 0; withExisting < 3; ++withExisting) {
        std::vector<std::pair<int, int>> oldNames, newNames;
        makeBatch(20, oldNames);
        makeBatch(60, newNames);
        std::vector<std::pair<int, int>> all = oldNames;
        all.insert(all.end(), newNames.begin(), newNames.end());

        std::vector<int> expected;
        int expectedAnchor = -1;
        // Pass 0 records the order and anchor that single insertions give. Pass 1 rebuilds the
        // same people and must get the same result from one InsertPersonsSorted call.
        for (int pass = 0; pass < 2; ++pass) {
            ClearFamily();
            std::vector<TPerson*> people = build(all);
            if (withExisting == 1) { // an existing sorted family
                for (int i = 0; i < 20; ++i) InsertPersonSorted(people[i]);
            } else if (withExisting == 2) { // an existing family in file order
                for (int i = 1; i < 20; ++i) {
                    people[i - 1]->Next = people[i];
                    people[i]->Previous = people[i - 1];
                }
                FamilyList = people[0];
            }
            const int start = withExisting ? 20 : 0;
            if (pass == 0) {
                for (std::size_t i = start; i < people.size(); ++i) InsertPersonSorted(people[i]);
                expected = order(people);
                for (std::size_t i = 0; i < people.size(); ++i)
                    if (people[i] == FamilyList) expectedAnchor = static_cast<int>(i);
            } else {
                std::vector<TPerson*> batch(people.begin() + start, people.end());
                // A null entry in the batch must be skipped, as InsertPersonSorted(nullptr) is.
                if (withExisting == 0) batch.insert(batch.begin() + 3, nullptr);
                NewPersonMode = 1;
                InsertPersonsSorted(batch);
                EXPECT_EQ(NewPersonMode, 0);
                EXPECT_EQ(order(people), expected) << "existing family kind " << withExisting;
                // The anchor is compared by index, since the two passes use different records.
                EXPECT_EQ(FamilyList, people[expectedAnchor]) << "existing family kind " << withExisting;
                ExpectLinksConsistent();
            }
        }
    }
}

// ClearPersonMarks zeroes WorkNumber only, while ClearPersonMarksAll also zeroes ListIndex. Both
// move FamilyList back to the first of the chain, wherever it pointed before.
TEST_F(PersonTest, ClearPersonMarksReachEveryPersonAndLeaveTheAnchorFirst) {
    auto [a, b, c] = AddPersons({"A", "B", "C"});
    for (TPerson* p : {a, b, c}) {
        p->WorkNumber = 5;
        p->ListIndex = 9;
    }
    FamilyList = c;
    ClearPersonMarks();
    EXPECT_EQ(FamilyList, a);
    for (TPerson* p : {a, b, c}) {
        EXPECT_EQ(p->WorkNumber, 0);
        EXPECT_EQ(p->ListIndex, 9);
    }
    FamilyList = b;
    ClearPersonMarksAll();
    EXPECT_EQ(FamilyList, a);
    for (TPerson* p : {a, b, c}) EXPECT_EQ(p->ListIndex, 0);
}

TEST_F(PersonTest, ClearFamilyResetsTheWholeFamilyState) {
    int clearedCalls = 0;
    // The holder's clear callback and the listener's middle callback count how often the family is
    // cleared; each ClearFamily call reaches each of them once.
    int holder = AddPersonHolder({nullptr, [&] { ++clearedCalls; }});
    int listenerClears = 0;
    int listener = AddChangeListener({nullptr, [&] { ++listenerClears; }, nullptr});

    // Also on an empty family.
    SetModified(true);
    DeletedPersonCount = 4;
    SetTagValue(FileTagTree, "HEAD.SOUR", u"x");
    ClearFamily();
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(AutoSavePending, 0);
    EXPECT_EQ(DeletedPersonCount, 0);
    EXPECT_EQ(FileTagTree, nullptr);
    EXPECT_EQ(clearedCalls, 1);
    EXPECT_EQ(listenerClears, 1);

    TPerson* a = NewPerson("A", "a");
    TPerson* b = NewPerson("B", "b");
    InsertPersonsSorted(std::vector<TPerson*>{a, b});
    SetPartnerLink(a, 0, b);
    // The key links the partnership's tag tree to the pair. After clearing, PartnershipTagTrees
    // must be empty, holding neither the keyed tree nor the orphan.
    SetPartnerFamilyKey(a, 0, MakePartnershipTagKey(a, b, nullptr).c_str());
    MakePartnershipTagKey(nullptr, b, CopyTagTree(FileTagTree.get())); // an orphan tree
    CurrentPerson = a;
    StartPerson = b;
    StartPersonMode = 2;
    // Every remembered pick points at b, so the test can check that clearing nulls all of them.
    for (PersonPtr& pick : RememberedPicks) pick = b;
    HitList = AddPersonRef(HitList, a, false);
    HitList = AddPersonRef(HitList, b, false);
    SetModified(true);
    FamilyList = b;

    ClearFamily();
    EXPECT_EQ(FamilyList, nullptr);
    EXPECT_EQ(HitList, nullptr);
    EXPECT_EQ(CurrentPerson, nullptr);
    EXPECT_EQ(StartPerson, nullptr);
    EXPECT_EQ(StartPersonMode, 2); // the mode is the caller's to reset
    for (PersonPtr& pick : RememberedPicks) EXPECT_EQ(pick, nullptr);
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_EQ(PartnershipTagTrees.Count(), 0u);
    EXPECT_EQ(clearedCalls, 2);

    // Both registrations capture locals of this test, so they are removed before those locals end.
    RemovePersonHolder(holder);
    RemoveChangeListener(listener);
}

// CollectChain keeps the chain it returned and hands it out again while the
// links stand; every change of them, a person freed or an anchor outside it
// must lead to the walk's result. A freed person read from the kept chain
// would be reported by the sanitizer build.
TEST_F(PersonTest, CollectChainFollowsEveryChangeOfTheLinks) {
    using Persons = std::vector<OwnedPerson>;
    // Sets both directions of one link; a null side marks an end of the chain.
    auto link = [](TPerson* a, TPerson* b) {
        if (a) a->Next = b;
        if (b) b->Previous = a;
    };
    // Joins p's neighbours to each other and then clears p's own links, leaving p detached.
    auto unlink = [&](TPerson* p) {
        link(p->Previous, p->Next);
        if (!p->Previous && p->Next) p->Next->Previous = nullptr;
        if (!p->Next && p->Previous) p->Previous->Next = nullptr;
        p->Previous = p->Next = nullptr;
    };
    struct Case {
        const char* what;
        std::function<void(Persons&)> change;
    };
    // The changes cover removal at each position, a swap, additions at each position, a split and
    // freed records. p[6] starts outside the chain, so it serves as the added person.
    const std::vector<Case> cases = {
        {"nothing", [](Persons&) {}},
        {"middle person taken out", [&](Persons& p) { unlink(p[3].get()); }},
        {"first person taken out", [&](Persons& p) { unlink(p[0].get()); }},
        {"last person taken out", [&](Persons& p) { unlink(p[5].get()); }},
        {"neighbours exchanged",
         [&](Persons& p) {
             link(p[1].get(), p[3].get());
             link(p[3].get(), p[2].get());
             link(p[2].get(), p[4].get());
         }},
        {"new person in front", [&](Persons& p) { link(p[6].get(), p[0].get()); }},
        {"new person behind", [&](Persons& p) { link(p[5].get(), p[6].get()); }},
        {"new person inside",
         [&](Persons& p) {
             link(p[2].get(), p[6].get());
             link(p[6].get(), p[3].get());
         }},
        {"chain split",
         [](Persons& p) {
             // After the split, the anchor decides which half the walk returns.
             p[2]->Next = nullptr;
             p[3]->Previous = nullptr;
         }},
        {"person taken out and freed",
         [&](Persons& p) {
             unlink(p[4].get());
             p[4].reset();
         }},
        {"first person taken out and freed",
         [&](Persons& p) {
             unlink(p[0].get());
             p[0].reset();
         }},
        {"person taken out, freed and its place linked anew",
         [&](Persons& p) {
             unlink(p[4].get());
             p[4].reset();
             // A new record in the freed slot may get the freed one's address, and CollectChain
             // must still follow the links as they now stand.
             p[4] = std::make_unique<TPerson>();
             link(p[5].get(), p[4].get());
         }},
    };
    // Reference result: the plain walk from the first of the chain, which CollectChain must equal.
    auto walk = [](TPerson* anchor) {
        std::vector<TPerson*> out;
        for (TPerson* q = GetFirstPerson(anchor); q; q = q->Next) out.push_back(q);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Six persons in a chain, a seventh apart.
        Persons p;
        for (int i = 0; i < 7; ++i) p.push_back(std::make_unique<TPerson>());
        for (int i = 0; i + 1 < 6; ++i) link(p[i].get(), p[i + 1].get());
        // Collecting from the middle before the change gives CollectChain a kept chain, so the
        // later calls test how it reacts to the change.
        ASSERT_EQ(CollectChain(p[2].get()), walk(p[0].get()));
        c.change(p);
        // Every record still alive is tried as anchor, including p[6], whether it is alone or
        // linked in.
        for (const OwnedPerson& anchor : p) {
            if (!anchor) continue;
            EXPECT_EQ(CollectChain(anchor.get()), walk(anchor.get()));
        }
        // A sorted order handed over is returned as it was linked.
        std::vector<TPerson*> reversed;
        for (int i = 5; i >= 0; --i)
            if (p[i]) reversed.push_back(p[i].get());
        for (TPerson* q : reversed) q->Previous = q->Next = nullptr;
        if (p[6]) p[6]->Previous = p[6]->Next = nullptr;
        for (std::size_t i = 0; i + 1 < reversed.size(); ++i) link(reversed[i], reversed[i + 1]);
        // The records are relinked in reverse order and handed to RememberChain. Collecting from
        // the last one must return exactly that order, and the detached p[6] must come back alone.
        RememberChain(reversed);
        EXPECT_EQ(CollectChain(reversed.back()), reversed);
        if (p[6]) {
            EXPECT_EQ(CollectChain(p[6].get()), std::vector<TPerson*>{p[6].get()});
        }
        EXPECT_TRUE(CollectChain(nullptr).empty());
    }
}

// One person gets a child list up to slot 200000 and a partner list up to slot 100000, and 50000
// persons are appended. ClearFamily must free lists of this length, and afterwards FamilyList is
// null.
TEST_F(PersonTest, LongListsAreFreedWithoutDeepRecursionSlow) {
    TPerson* p = AppendNewPerson(nullptr);
    FamilyList = p;
    SetChildLink(p, 200000, p);
    SetPartnerName(p, 100000, "x");
    for (int i = 0; i < 50000; ++i) AppendNewPerson(p);
    ClearFamily();
    EXPECT_EQ(FamilyList, nullptr);
}

// New persons are appended at the end. A person already listed gives back its existing node unless
// the last argument is true. An empty last node is filled instead of adding a node.
TEST_F(PersonTest, AddPersonRefKeepsOrderAndRefusesDuplicates) {
    TPerson a, b, c;
    TPersonRef* first = AddPersonRef(nullptr, &a, false);
    EXPECT_EQ(first->Person, &a);
    EXPECT_EQ(first->Next, nullptr);
    EXPECT_EQ(first->Previous, nullptr);
    HitList = first;
    HitList = AddPersonRef(HitList, &b, false);
    EXPECT_EQ(HitList->Previous, first);
    TPersonRef* again = AddPersonRef(HitList, &a, false); // from any node
    EXPECT_EQ(again, first);
    EXPECT_EQ(HitList->Next, nullptr);

    // With the last argument true, a person already listed is still appended as a new node.
    HitList = AddPersonRef(first, &a, true);
    EXPECT_NE(HitList, first);
    // A last node holding no person is reused.
    HitList->Person = nullptr;
    TPersonRef* reused = AddPersonRef(first, &c, false);
    EXPECT_EQ(reused, HitList);
    EXPECT_EQ(reused->Person, &c);

    ClearPersonRefList();
    EXPECT_EQ(HitList, nullptr);
    // A second clear on an empty list leaves HitList null.
    ClearPersonRefList();
}

// A deleted person leaves no node behind in the hit list; the anchor moves to
// a neighbour. The sanitizer build catches any later use of the freed record.
TEST_F(PersonTest, HitListLosesADeletedPerson) {
    auto [a, b, c] = AddPersons({"A", "B", "C"});
    // b is listed twice, so the list is a, b, c, b, and the deletion below must remove both b
    // nodes.
    for (TPerson* p : {a, b, c, b}) HitList = AddPersonRef(HitList, p, true);
    HitList = HitList->Previous->Previous; // the node of b
    ASSERT_EQ(HitList->Person, b);

    // Unlink and destroy b the way the deletion routine does.
    b->Previous->Next = b->Next;
    b->Next->Previous = b->Previous;
    NotifyPersonDeleted(b);
    DestroyPerson(b);

    EXPECT_EQ(HitList->Person, a); // moved to the previous node
    std::vector<TPerson*> hits;
    for (TPersonRef* n = HitList; n; n = n->Next) hits.push_back(n->Person);
    EXPECT_EQ(hits, (std::vector<TPerson*>{a, c}));
    EXPECT_EQ(HitList->Next->Previous, HitList);

    // a is now the first of the chain; it is detached and FamilyList moved to c before a is
    // destroyed.
    a->Next = nullptr;
    c->Previous = nullptr;
    FamilyList = c;
    NotifyPersonDeleted(a);
    DestroyPerson(a);
    // With no previous node left, the anchor moves to the next one.
    EXPECT_EQ(HitList->Person, c);
    EXPECT_EQ(HitList->Previous, nullptr);
    NotifyPersonDeleted(c);
    // Deleting the last listed person empties the list. c is only notified here and stays in the
    // family.
    EXPECT_EQ(HitList, nullptr);
}

// A plain PersonPtr becomes null when its person is deleted, and one made with FollowReplacement
// moves to the replacement. An assignment does not change the target's policy, so copy keeps
// following. CurrentPerson and StartPerson follow the replacement; RememberedPicks entries become
// null.
TEST_F(PersonTest, PersonHoldersFollowOrDropADeletedPerson) {
    TPerson gone, replacement, other;
    PersonPtr plain(&gone);
    PersonPtr follows(&gone, PersonPtr::FollowReplacement);
    PersonPtr elsewhere(&other);
    PersonPtr copy(follows);
    copy = plain; // keeps its own policy
    CurrentPerson = &gone;
    StartPerson = &gone;
    RememberedPicks[1] = &gone;
    RememberedPicks[2] = &other;

    std::vector<std::pair<TPerson*, TPerson*>> seen;
    // The first callback gets each deleted person with its replacement. The second, which
    // ClearFamily calls in another test, is unused here.
    int id = AddPersonHolder({[&](TPerson* g, TPerson* r) { seen.emplace_back(g, r); }, nullptr});

    NotifyPersonDeleted(&gone, &replacement);
    EXPECT_EQ(plain, nullptr);
    EXPECT_EQ(follows, &replacement);
    EXPECT_EQ(copy, &replacement);
    EXPECT_EQ(elsewhere, &other);
    EXPECT_EQ(CurrentPerson, &replacement);
    EXPECT_EQ(StartPerson, &replacement);
    EXPECT_EQ(RememberedPicks[1], nullptr);
    EXPECT_EQ(RememberedPicks[2], &other);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(&gone, &replacement));

    // Without a replacement, even a following holder becomes null.
    NotifyPersonDeleted(&replacement); // a plain deletion
    EXPECT_EQ(CurrentPerson, nullptr);
    EXPECT_EQ(follows, nullptr);

    // After removal the callback is not called again, so seen stays at two entries.
    RemovePersonHolder(id);
    NotifyPersonDeleted(&other);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(elsewhere, nullptr);
    {
        PersonPtr scoped(&other); // unregisters when it ends
    }
    NotifyFamilyCleared();
}

// The tree is stored in PartnershipTagTrees under the key, and a partner slot of a refers to it.
// Destroying a through OwnedPerson removes the entry.
TEST_F(PersonTest, DestroyingAPersonFreesItsPartnershipTrees) {
    OwnedPerson a(AppendNewPerson(nullptr));
    OwnedPerson b(AppendNewPerson(nullptr));
    TagTreePtr tree;
    SetTagValue(tree, "MARR.PLAC", u"Berlin");
    std::string key = MakePartnershipTagKey(a.get(), b.get(), std::move(tree));
    SetPartnerFamilyKey(a.get(), 1, key.c_str());
    ASSERT_TRUE(PartnershipTagTrees.Contains(key));
    a.reset();
    EXPECT_FALSE(PartnershipTagTrees.Contains(key));
}

// The last word becomes the birth name, and a particle such as "von" stays with it. A single word
// is only a given name, and parentheses are dropped. Empty or null text still gives a record, with
// both fields null, and nothing is added to the family.
TEST_F(PersonTest, PersonFromNameText) {
    struct Case {
        const char* text;
        const char* given;
        const char* birth;
    };
    const Case cases[] = {
        {"(Anna Maria Schmidt)", "Anna Maria", "Schmidt"},
        {"Johann von Goethe", "Johann", "von Goethe"},
        {"Hans", "Hans", nullptr},
        {"(Hans)", "Hans", nullptr},
        {"", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        OwnedPerson p = PersonFromNameText(c.text);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Next, nullptr);
        EXPECT_STREQ(p->GivenNames.get(), c.given) << (c.text ? c.text : "null");
        EXPECT_STREQ(p->BirthName.get(), c.birth) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(FamilyList, nullptr);
}

// Both parts are cut at 49 bytes, but never inside a UTF-8 sequence. The two-byte character
// starting at byte 49 is dropped whole, leaving 48 bytes. Code-page bytes are each one character,
// so there the cut falls after byte 49.
TEST_F(PersonTest, PersonFromNameTextCutsLongPartsAtCharacterBoundaries) {
    const std::string longGiven(70, 'a');
    std::string utf8Surname = std::string(48, 'x') + "\xC3\xBC" + "yz"; // ü in UTF-8 across byte 49
    OwnedPerson p = PersonFromNameText((longGiven + " " + utf8Surname).c_str());
    EXPECT_EQ(p->GivenNames.str(), std::string(49, 'a'));
    EXPECT_EQ(p->BirthName.str(), std::string(48, 'x'));

    std::string ansiSurname = std::string(48, 'x') + "\xFC\xFC"; // cp1252 bytes cut anywhere
    p = PersonFromNameText(("Hans " + ansiSurname).c_str());
    EXPECT_EQ(p->BirthName.str(), std::string(48, 'x') + "\xFC");
}

// Each probed range is checked at its first and last member and just outside it: 101-125, 131-132,
// 151-155, 161-164 and 171-175. ExtraText9 lies nine after ExtraText0, so extra texts can be
// numbered by offset.
TEST_F(PersonTest, PersonFieldNumbers) {
    for (int n : {101, 108, 115, 124, 125, 131, 132, 151, 155, 161, 164, 171, 175})
        EXPECT_TRUE(IsPersonFieldNumber(n)) << n;
    for (int n : {0, 100, 126, 130, 133, 150, 156, 160, 165, 170, 176})
        EXPECT_FALSE(IsPersonFieldNumber(n)) << n;
    EXPECT_EQ(PF_ExtraText0 + 9, PF_ExtraText9);
}

} // namespace
