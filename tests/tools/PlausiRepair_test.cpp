// The data repair: its cases as a table over small families, the same-sex
// questions, and seeded random damaged families whose repair leaves nothing
// the rules on links would report and counts, pass by pass, what a comparison
// of the family before and after the pass finds changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FamilyBuilder.h"
#include "FamilyFileRoundTrip.h"
#include "FixedChangeClock.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "model/TagTree.h"
#include "tools/PlausiRepair.h"
#include "tools/Plausibility.h"

namespace {

using kgfamily::AddChildEntry;
using kgfamily::AddPartnerEntry;
using kgfamily::AddPerson;
using kgfamily::AddSiblingEntry;
using kgfamily::LinkParents;
using kgfamily::Marry;

constexpr CalendarDate kRepairToday{2020, 6, 15};

// Answers each question from a script; records what was asked.
class ScriptedQuestions final : public SexQuestions {
public:
    int AdjustGender(int n, int total, const WideString& name1, int& code1, const WideString& name2,
                     int& code2) override {
        asked.push_back(std::to_string(n) + "/" + std::to_string(total) + " " + WideToUtf8(name1) + " + " +
                        WideToUtf8(name2));
        if (answer) return answer(code1, code2);
        return 2;
    }
    std::function<int(int&, int&)> answer;
    std::vector<std::string> asked;
};


class PlausiRepairTest : public ::testing::Test {
protected:
    void SetUp() override { ClearFamily(); }
    void TearDown() override { ClearFamily(); }
    RepairRun Repair() { return RepairFamily(questions_, PlausiOptions{}); }
    ScriptedQuestions questions_;
};

TEST_F(PlausiRepairTest, CasesOfThePart) {
    struct Case {
        const char* name;
        std::function<void()> build;
        int corrections;
        int passes;
        std::function<void()> check;
    };
    TPerson *a = nullptr, *b = nullptr, *c = nullptr;
    const std::vector<Case> cases = {
        {"nothing to repair", [&] { a = AddPerson("A", "A"); b = AddPerson("B", "B"); a->Sex = 1; b->Sex = 2;
                                    Marry(a, b); LinkParents(c = AddPerson("C", "C"), a, b); },
         0, 1, [&] { EXPECT_FALSE(ModifiedFlag); }},
        {"father does not list the child", [&] { a = AddPerson("A", "Karl"); a->Sex = 1; c = AddPerson("A", "Jo");
                                                 c->Father = a; },
         1, 2, [&] { ASSERT_TRUE(a->Children); EXPECT_EQ(a->Children->Person, c);
                     EXPECT_EQ(a->Children->NameText.view(), "Jo"); EXPECT_TRUE(ModifiedFlag); }},
        {"father's unlinked entry of that name", [&] { a = AddPerson("A", "Karl"); a->Sex = 1;
                                                       c = AddPerson("A", "Jo"); c->Father = a;
                                                       AddChildEntry(a, "Other", nullptr); AddChildEntry(a, "Jo", nullptr); },
         1, 2, [&] { EXPECT_EQ(GetChild(a, 1), c); EXPECT_EQ(GetChild(a, 0), nullptr); EXPECT_EQ(GetChildCount(a), 2); }},
        {"partner does not list the person", [&] { a = AddPerson("Meier", "Anna"); b = AddPerson("B", "Otto");
                                                   AddPartnerEntry(b, "1890", nullptr, "Old", nullptr);
                                                   AddPartnerEntry(a, "1900", "Bonn", "Otto", b); },
         1, 2, [&] { EXPECT_EQ(GetPartnerCount(b), 2); EXPECT_EQ(b->Partners->PartnerName.view(), "Old");
                     EXPECT_EQ(b->Partners->Partner, nullptr);
                     const TPartnerEntry* e = b->Partners->Next.get(); ASSERT_TRUE(e);
                     EXPECT_EQ(e->Partner, a); EXPECT_EQ(e->PartnerName.view(), "Anna Meier");
                     EXPECT_EQ(e->MarriageDate.view(), "1900"); EXPECT_EQ(e->MarriagePlace.view(), "Bonn"); }},
        {"marriage dates 1900 and 12.05.1900", [&] { a = AddPerson("A", "A"); b = AddPerson("B", "B");
                                                     AddPartnerEntry(a, "1900", nullptr, "B", b);
                                                     AddPartnerEntry(b, "12.05.1900", nullptr, "A", a); },
         1, 2, [&] { EXPECT_EQ(a->Partners->MarriageDate.view(), "12.05.1900");
                     EXPECT_EQ(b->Partners->MarriageDate.view(), "12.05.1900"); }},
        {"own child", [&] { a = AddPerson("A", "A"); AddChildEntry(a, "Me", a); },
         1, 2, [&] { EXPECT_EQ(a->Children->Person, nullptr); EXPECT_EQ(a->Children->NameText.view(), "Me"); }},
        {"own sibling, the only one", [&] { a = AddPerson("A", "A"); AddSiblingEntry(a, "Me", a); },
         1, 2, [&] { EXPECT_EQ(a->Siblings, nullptr) << "a list of one empty entry is no list"; }},
        {"father of one child and mother of another", [&] {
             a = AddPerson("A", "X"); LinkParents(b = AddPerson("B", "B"), a, nullptr);
             LinkParents(c = AddPerson("C", "C"), nullptr, a); },
         1, 2, [&] { EXPECT_EQ(a->Sex, 2); }},
        {"married to the own father while the parents are a couple", [&] {
             a = AddPerson("A", "Father"); b = AddPerson("B", "Mother"); a->Sex = 1; b->Sex = 2; Marry(a, b);
             c = AddPerson("C", "Child"); LinkParents(c, a, b); c->Sex = 2;
             AddPartnerEntry(c, nullptr, nullptr, "F", a); AddPartnerEntry(a, nullptr, nullptr, "Child", c); },
         2, 2, [&] { EXPECT_FALSE(HasPartner(c, a)); EXPECT_FALSE(HasPartner(a, c)); EXPECT_EQ(c->Father, a);
                     // The names equal the parent's name text and the child's display name: they go too.
                     EXPECT_EQ(GetPartnerCount(c), 0); EXPECT_EQ(GetPartnerCount(a), 1); }},
        {"married to a father only five years older", [&] {
             a = AddPerson("A", "Father", "1900"); a->Sex = 1; c = AddPerson("C", "Child", "1905"); c->Sex = 2;
             LinkParents(c, a, nullptr); Marry(c, a); },
         2, 2, [&] { EXPECT_EQ(c->Father, nullptr); EXPECT_FALSE(HasChild(a, c)); EXPECT_TRUE(HasPartner(c, a)); }},
        {"a sex one step gives and a later step of the pass takes back", [&] {
             // Step 1 makes her male as a linked father; her husband's fatherhood makes her
             // female again before she lists the child, which the next pass settles.
             a = AddPerson("A", "Mother"); a->Sex = 2; b = AddPerson("B", "Husband"); b->Sex = 1; Marry(a, b);
             LinkParents(AddPerson("D", "His"), b, nullptr); c = AddPerson("C", "Hers"); c->Father = a; },
         2, 3, [&] { EXPECT_EQ(a->Sex, 1); EXPECT_EQ(GetChild(a, 0), c); }},
        {"a partner entry made for a parent and cleared in the same pass", [&] {
             a = AddPerson("A", "Father"); b = AddPerson("B", "Mother"); a->Sex = 1; b->Sex = 2; Marry(a, b);
             c = AddPerson("C", "Child"); LinkParents(c, a, b); AddPartnerEntry(c, nullptr, nullptr, "Dad", a); },
         2, 2, [&] { EXPECT_FALSE(HasPartner(c, a)); EXPECT_FALSE(HasPartner(a, c));
                     // The father keeps the unlinked entry made under the child's full name.
                     ASSERT_EQ(GetPartnerCount(a), 2); EXPECT_EQ(a->Partners->Next->Partner, nullptr);
                     EXPECT_EQ(a->Partners->Next->PartnerName.view(), "Child C"); }},
        {"marriage data agreed onto an entry that is then emptied", [&] {
             a = AddPerson("A", "Father"); b = AddPerson("B", "Mother"); a->Sex = 1; b->Sex = 2; Marry(a, b);
             c = AddPerson("C", "Child"); LinkParents(c, a, b);
             AddPartnerEntry(a, "1900", "Bonn", "P", c); AddPartnerEntry(c, nullptr, nullptr, "F", a); },
         2, 2, [&] { EXPECT_EQ(c->Partners, nullptr) << "the child's entry named as its father goes whole";
                     ASSERT_EQ(GetPartnerCount(a), 2); EXPECT_EQ(a->Partners->Next->Partner, nullptr);
                     EXPECT_EQ(a->Partners->Next->MarriageDate.view(), "1900"); }},
        {"swapped parents", [&] {
             a = AddPerson("A", "Mum"); b = AddPerson("B", "Dad"); c = AddPerson("C", "Kid"); TPerson* d = AddPerson("D", "Kid2");
             LinkParents(c, a, b); LinkParents(d, b, a); c->FatherName.assign("Mum"); c->MotherName.assign("Dad"); },
         -1, -1, [&] { EXPECT_NE(c->Father, c->Mother); EXPECT_TRUE(HasParent(c, a)); EXPECT_TRUE(HasParent(c, b)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClearFamily();
        ClearModified();
        k.build();
        const RepairRun run = Repair();
        if (k.corrections >= 0) {
            EXPECT_EQ(run.corrections, k.corrections);
        }
        if (k.passes >= 0) {
            EXPECT_EQ(run.passes, k.passes);
        }
        k.check();
        EXPECT_EQ(RepairData(questions_, PlausiOptions{}), 0); // a second run counts nothing
    }
}

// The persons a repair changed carry its moment in the change dates their
// records kept; the others keep theirs.
TEST_F(PlausiRepairTest, RepairedPersonsCarryTheMomentInTheirChangeDates) {
    const kgtest::FixedChangeClock clock;
    TPerson* karl = AddPerson("Berg", "Karl");
    TPerson* maria = AddPerson("Berg", "Maria");
    TPerson* paul = AddPerson("Berg", "Paul");
    maria->Sex = 2;
    paul->Sex = 1;
    LinkParents(paul, karl, maria); // Karl's sex is not set: the repair makes him the father
    for (TPerson* p : {karl, maria, paul}) SetTagValue(p->TagTree, "CHAN.DATE", u"14 MAR 2004");
    EXPECT_GT(Repair().corrections, 0);
    EXPECT_EQ(karl->Sex, 1);
    EXPECT_EQ(GetTagValue(karl->TagTree.get(), "CHAN.DATE"), u"15 DEC 2026");
    EXPECT_EQ(GetTagValue(karl->TagTree.get(), "CHAN.DATE.TIME"), u"09:05:07");
    for (TPerson* p : {maria, paul}) EXPECT_EQ(GetTagValue(p->TagTree.get(), "CHAN.DATE"), u"14 MAR 2004");
}

TEST_F(PlausiRepairTest, SameSexCouplesAreAskedThenSettledByRoles) {
    TPerson* a = AddPerson("A", "Adam");
    TPerson* b = AddPerson("B", "Bert");
    a->Sex = b->Sex = 1;
    Marry(a, b);
    TPerson* c = AddPerson("C", "Kid");
    c->Father = a;
    c->FatherName.assign("Adam A");
    AddChildEntry(a, "Kid", c);
    // Kept both male: the roles decide within the same pass.
    questions_.answer = [](int&, int&) { return 1; };
    const RepairRun run = Repair();
    ASSERT_FALSE(questions_.asked.empty());
    EXPECT_EQ(questions_.asked[0], "1/2 Adam A + Bert B");
    EXPECT_EQ(a->Sex, 1);
    EXPECT_EQ(b->Sex, 2);
    EXPECT_GE(run.corrections, 1);

    // Cancel: that couple stays as it is and no further couple is asked in the pass.
    ClearFamily();
    questions_.asked.clear();
    TPerson* p = AddPerson("P", "P");
    TPerson* q = AddPerson("Q", "Q");
    TPerson* r = AddPerson("R", "R");
    TPerson* s = AddPerson("S", "S");
    p->Sex = q->Sex = r->Sex = s->Sex = 2;
    Marry(p, q);
    Marry(r, s);
    questions_.answer = [](int&, int&) { return 2; };
    EXPECT_EQ(RepairData(questions_, PlausiOptions{}), 0);
    EXPECT_EQ(questions_.asked.size(), 1u);
    // OK with changed codes counts once and the other side is not asked again.
    questions_.asked.clear();
    questions_.answer = [](int& x, int&) { x = 1; return 1; };
    EXPECT_EQ(RepairData(questions_, PlausiOptions{}), 2);
    EXPECT_EQ(p->Sex, 1);
    EXPECT_EQ(r->Sex, 1);
    EXPECT_EQ(questions_.asked.size(), 2u);
    // An answer that changes both codes of a couple changes two persons.
    questions_.asked.clear();
    q->Sex = 1;
    questions_.answer = [](int& x, int& y) { x = 2; y = 3; return 1; };
    EXPECT_EQ(RepairData(questions_, PlausiOptions{}), 2);
    EXPECT_EQ(p->Sex, 2);
    EXPECT_EQ(q->Sex, 3);
    EXPECT_EQ(questions_.asked.size(), 1u);
}

// ---- Seeded random damaged families ----------------------------------------------------------

struct Damaged {
    std::vector<TPerson*> persons;
};

Damaged BuildDamaged(unsigned seed) {
    ClearFamily();
    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
    Damaged d;
    const int count = 30 + int(rng() % 31);
    for (int i = 0; i < count; ++i) {
        TPerson* p = AddPerson(("N" + std::to_string(i % 7)).c_str(), ("G" + std::to_string(i)).c_str(),
                               std::to_string(1800 + i * 3).c_str());
        p->Sex = 1 + int(i % 2);
        d.persons.push_back(p);
    }
    // A sound skeleton: couples of a man and a woman with younger children.
    for (int i = 0; i + 3 < count; i += 4) {
        TPerson* f = d.persons[std::size_t(i)];
        TPerson* m = d.persons[std::size_t(i + 1)];
        Marry(f, m, "1850");
        for (int k = i + 4; k < std::min(count, i + 7); ++k) {
            TPerson* c = d.persons[std::size_t(k)];
            if (c->Father) continue;
            LinkParents(c, f, m);
        }
    }
    // Damage.
    for (int step = 0; step < 25; ++step) {
        TPerson* a = d.persons[pick(d.persons.size())];
        TPerson* b = d.persons[pick(d.persons.size())];
        switch (rng() % 8) {
        case 0: AddSiblingEntry(a, "S", b); break;                          // one-sided, maybe self
        case 1: AddChildEntry(a, rng() % 2 ? "K" : nullptr, b); break;       // one-sided, maybe duplicate
        case 2: AddPartnerEntry(a, "1900", "X", "P", b); break;              // one-sided, maybe self
        case 3: if (a->Father && a->Mother) std::swap(a->Father->Sex, a->Mother->Sex); break; // swapped parents
        case 4: if (a->Father) AddPartnerEntry(a, nullptr, nullptr, "F", a->Father); break;  // a parent as partner
        case 5: if (a->Partners) a->Partners->MarriageDate.assign("01.01.1851"); break;       // data differ
        case 6: if (a->Siblings) AddSiblingEntry(a, nullptr, a->Siblings->Person); break;    // duplicate
        default: if (a->Father) { TPerson* f = a->Father; for (TRelativeEntry* e = f->Children.get(); e; e = e->Next.get())
                                   if (e->Person == a) { e->Person = nullptr; break; } } break;  // one side lost
        }
    }
    return d;
}

// The fields the repair may change, per person, to compare a family before
// and after a pass.
struct EntryFields {
    const TPerson* link = nullptr;
    std::string name, date, place;
};
struct RepairFields {
    int sex = 0;
    const TPerson* father = nullptr;
    const TPerson* mother = nullptr;
    std::string fatherName, motherName;
    std::vector<EntryFields> siblings, children, partners;
};

std::map<const TPerson*, RepairFields> TakeRepairFields() {
    std::map<const TPerson*, RepairFields> all;
    for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        RepairFields& f = all[p];
        f.sex = p->Sex;
        f.father = p->Father;
        f.mother = p->Mother;
        f.fatherName = p->FatherName.view();
        f.motherName = p->MotherName.view();
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
            f.siblings.push_back({e->Person, std::string(e->NameText.view()), {}, {}});
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
            f.children.push_back({e->Person, std::string(e->NameText.view()), {}, {}});
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            f.partners.push_back({e->Partner, std::string(e->PartnerName.view()), std::string(e->MarriageDate.view()),
                                  std::string(e->MarriagePlace.view())});
    }
    return all;
}

std::string GivenOf(const TPerson* p) { return p ? std::string(p->GivenNames.view()) : "-"; }

// The changes between two states in the units the repair counts its
// corrections in, each listed in `what`:
// - a person's sex;
// - a parent link with its name text; both parents exchanged are one change;
// - of an entry at the same place in a list: what went (a link, or a name
//   without link) and what came (the same); a cleared link takes the texts it
//   empties along, a link made brings its texts; a self link of a child or
//   partner entry goes without its name, so a name that went too counts apart;
// - a marriage date or place made equal to the partner's: when the partner's
//   only entry for the person changed as well, both are one change.
// A list that lost its only, empty entry has not changed: a reading drops
// such a list too.
int RepairChanges(const std::map<const TPerson*, RepairFields>& before,
                  const std::map<const TPerson*, RepairFields>& after, std::vector<std::string>& what) {
    int n = 0;
    auto note = [&](const TPerson* p, const std::string& text) {
        ++n;
        what.push_back(GivenOf(p) + ": " + text);
    };
    // Marriage data changed other than with a link: (person, entry, field, partner).
    std::vector<std::tuple<const TPerson*, int, int, const TPerson*>> agreed;
    auto entries = [&](const TPerson* p, const char* kind, bool selfLinkKeepsName, std::vector<EntryFields> a,
                       std::vector<EntryFields> b) {
        a.resize(std::max(a.size(), b.size()));
        b.resize(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::string where = std::string(kind) + " " + std::to_string(i) + " ";
            const EntryFields &x = a[i], &y = b[i];
            const bool went = x.link ? x.link != y.link : !x.name.empty() && x.name != y.name;
            const bool came = y.link ? y.link != x.link : !y.name.empty() && y.name != x.name;
            if (went) note(p, where + "went " + GivenOf(x.link) + " '" + x.name + "'");
            if (came) note(p, where + "came " + GivenOf(y.link) + " '" + y.name + "'");
            const bool selfNameWent = went && x.link == p && selfLinkKeepsName && x.name != y.name;
            if ((!went && !came && x.name != y.name) || (selfNameWent && !x.name.empty()))
                note(p, where + "name '" + x.name + "' -> '" + y.name + "'");
            for (int field = 0; field < 2; ++field) {
                const std::string& was = field == 0 ? x.date : x.place;
                const std::string& is = field == 0 ? y.date : y.place;
                if (was == is || (went && came) || (went && is.empty()) || (came && was.empty())) continue;
                note(p, where + (field == 0 ? "date '" : "place '") + was + "' -> '" + is + "'");
                if (const TPerson* q = x.link ? x.link : y.link) agreed.push_back({p, int(i), field, q});
            }
        }
    };
    for (const auto& [p, a] : before) {
        const RepairFields& b = after.at(p);
        if (a.sex != b.sex) note(p, "sex " + std::to_string(a.sex) + " -> " + std::to_string(b.sex));
        if (a.father && a.mother && a.father != a.mother && b.father == a.mother && b.mother == a.father) {
            note(p, "parents exchanged");
        } else {
            if (a.father != b.father || a.fatherName != b.fatherName)
                note(p, "father " + GivenOf(a.father) + " -> " + GivenOf(b.father));
            if (a.mother != b.mother || a.motherName != b.motherName)
                note(p, "mother " + GivenOf(a.mother) + " -> " + GivenOf(b.mother));
        }
        entries(p, "sibling", false, a.siblings, b.siblings);
        entries(p, "child", true, a.children, b.children);
        entries(p, "partner", true, a.partners, b.partners);
    }
    // One agreement makes an entry and the partner's only entry for the person
    // equal: when both changed, they are one change.
    std::set<std::tuple<const TPerson*, int, int>> paired;
    for (const auto& [p, i, field, q] : agreed) {
        // The partner's only entry for the person, before the pass or after it.
        int k = -1, listed = 0;
        for (const auto* state : {&before, &after}) {
            const std::vector<EntryFields>& theirs = state->at(q).partners;
            k = -1, listed = 0;
            for (std::size_t j = 0; j < theirs.size(); ++j)
                if (theirs[j].link == p) k = int(j), ++listed;
            if (listed == 1) break;
        }
        if (listed != 1 || paired.count({p, i, field}) || paired.count({q, k, field})) continue;
        if (std::find(agreed.begin(), agreed.end(), std::make_tuple(q, k, field, p)) == agreed.end()) continue;
        paired.insert({p, i, field});
        paired.insert({q, k, field});
        --n;
        what.push_back(GivenOf(p) + " and " + GivenOf(q) + ": one agreement");
    }
    return n;
}

class RepairRecorder final : public PlausiSink {
public:
    void Deliver(const PlausiFinding& f) override { found.push_back(f); }
    std::vector<PlausiFinding> found;
};

// The passes of a run, each one's count against the changes found by
// comparing the family before and after it.
RepairRun RepairComparingEachPass(unsigned seed) {
    SexQuestions cancelEach;
    RepairRun run;
    while (run.passes < 9) {
        const auto before = TakeRepairFields();
        const int count = RepairData(cancelEach, PlausiOptions{});
        ++run.passes;
        run.corrections += count;
        std::vector<std::string> what;
        const int changes = RepairChanges(before, TakeRepairFields(), what);
        std::string listed;
        for (const std::string& w : what) listed += "\n  " + w;
        EXPECT_EQ(count, changes) << "seed " << seed << " pass " << run.passes << listed;
        if (count == 0) break;
    }
    return run;
}

TEST_F(PlausiRepairTest, RandomDamagedFamiliesEndWithoutOneSidedDuplicateOrSelfLinks) {
    int repaired = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Damaged d = BuildDamaged(seed);
        const RepairRun run = RepairComparingEachPass(seed);
        repaired += run.corrections;
        for (int pass = 0; pass < 1; ++pass) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " after " + std::to_string(run.passes) + " passes");
            EXPECT_LE(run.passes, 9);
            EXPECT_EQ(RepairData(questions_, PlausiOptions{}), 0);
            // A list emptied down to one empty entry is gone, as a reading would drop it.
            EXPECT_EQ(kgtest::FamilyFileRoundTripFault(), "");
            for (TPerson* p : d.persons) {
                std::set<TPerson*> siblings, children;
                for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) {
                    EXPECT_NE(e->Person, p);
                    if (e->Person) {
                        EXPECT_TRUE(siblings.insert(e->Person).second);
                    }
                }
                for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) {
                    EXPECT_NE(e->Person, p);
                    if (e->Person) {
                        EXPECT_TRUE(children.insert(e->Person).second);
                    }
                }
                for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) EXPECT_NE(e->Partner, p);
                RepairRecorder r;
                CheckPersonPlausibility(p, {true, false}, r, PlausiOptions{}, kRepairToday);
                for (const PlausiFinding& f : r.found) {
                    EXPECT_TRUE(f.rule != 10 && f.rule != 15 && f.rule != 19) << f.key << " rule " << f.rule;
                    if (f.rule != 21) continue;
                    // Left to the user: the child names another parent in that slot, or the lister has no sex.
                    const TPerson* child = f.page == 1 ? f.person : nullptr;
                    const bool leftToUser = p->Sex == 0 || p->Sex == 3 || !child ||
                                            (p->Sex == 1 && child->Father) || (p->Sex == 2 && child->Mother);
                    EXPECT_TRUE(leftToUser) << WideToUtf8(f.message);
                }
            }
        }
    }
    EXPECT_GT(repaired, 200); // the damage was there to repair
}

// Rarer meetings of the steps (an entry emptied by one step and reused by
// another, a self link whose name goes as a duplicate) need more families.
TEST_F(PlausiRepairTest, ManyRandomDamagedFamiliesCountWhatChangesSlow) {
    for (unsigned seed = 41; seed <= 2000; ++seed) {
        BuildDamaged(seed);
        RepairComparingEachPass(seed);
    }
}

} // namespace
