// The data repair: its cases as a table over small families, the same-sex
// questions, and seeded random damaged families whose repair leaves nothing
// the rules on links would report.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FamilyBuilder.h"
#include "FamilyFileRoundTrip.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/Relatives.h"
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

class RepairRecorder final : public PlausiSink {
public:
    void Deliver(const PlausiFinding& f) override { found.push_back(f); }
    std::vector<PlausiFinding> found;
};

TEST_F(PlausiRepairTest, RandomDamagedFamiliesEndWithoutOneSidedDuplicateOrSelfLinks) {
    int repaired = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        Damaged d = BuildDamaged(seed);
        const RepairRun run = Repair();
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

} // namespace
