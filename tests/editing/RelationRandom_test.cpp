// Random sequences of relation entry steps on small seeded families: after
// every step each link has its back link, nobody links itself or is its own
// ancestor, each person is in the list once, and a family file written and
// read back keeps every link. KG_RELATION_SEEDS=n runs more families.
#include "RelationTestSupport.h"

#include <cstdlib>
#include <random>

#include "files/FamilyFile.h"
#include "model/DeletePerson.h"

using namespace reltest;

namespace {

// "Meierhof" starts with "Meier", so a typed surname prefix can match two surnames, as the search
// test's "Han" row shows for this pair.
const char* const kSurnames[] = {"Meier", "Schulz", "Braun", "Meierhof"};
// The count of names here must stay 8 and the surnames 4, because every draw indexes with Rand(8)
// or Rand(4); "_Otto_ Paul" adds an underscored given name like the call names of the name-text
// test.
const char* const kGiven[] = {"Anna", "Hans", "Karl", "Eva", "_Otto_ Paul", "Hanna", "Maria", "Fritz"};

class RelationRandomTest : public RelationTest {
protected:
    // Every random choice of a run, including the captured values in the scripted dialog answers,
    // comes from this engine, so reseeding it with a family's seed replays that family exactly.
    std::mt19937 rng;
    unsigned R() { return static_cast<unsigned>(rng()); }
    // Returns 0 to n-1, and 0 for n <= 0, so callers may pass the count of an empty list:
    // Rand(GetPartnerCount(p)) with no partner gives index 0.
    int Rand(int n) { return n <= 0 ? 0 : static_cast<int>(R() % static_cast<unsigned>(n)); }
    // Chance(40) is true for the 40 values 0 to 39 of Rand(100).
    bool Chance(int percent) { return Rand(100) < percent; }

    std::vector<TPerson*> Persons() { return kgfamily::FamilyPersons(); }
    // Null only when the family has no person; callers like Step and ScriptAnswers check for it.
    TPerson* AnyPerson() {
        auto all = Persons();
        return all.empty() ? nullptr : all[static_cast<std::size_t>(Rand(static_cast<int>(all.size())))];
    }
    std::string Name() {
        return std::string(kGiven[Rand(8)]) + " " + kSurnames[Rand(4)];
    }

    // 30-60 persons; parents only among earlier persons, so no circle; all links mutual.
    void BuildFamily() {
        // Rand(31) gives 0 to 30, so a family has 30 to 60 persons.
        const int count = 30 + Rand(31);
        std::vector<TPerson*> ps;
        // ps keeps creation order; the links below rely on it by drawing relatives only from lower
        // indices.
        for (int i = 0; i < count; ++i) ps.push_back(Add(kSurnames[Rand(4)], kGiven[Rand(8)], Rand(4)));
        // Starts at 1 because person 0 has nobody earlier to draw from; Rand(i) always gives an
        // index below i.
        for (int i = 1; i < count; ++i) {
            TPerson* c = ps[static_cast<std::size_t>(i)];
            for (bool father : {true, false}) {
                if (Chance(40)) {
                    TPerson* p = ps[static_cast<std::size_t>(Rand(i))];
                    // The same earlier person must not become both father and mother, and
                    // redrawing an existing parent is skipped; the slot then stays as it is.
                    if (p == c->Father || p == c->Mother) continue;
                    (father ? c->Father : c->Mother) = p;
                    (father ? c->FatherName : c->MotherName) = OwnedText((p->GivenNames.str() + " " + p->BirthName.str()).c_str());
                    // The parent gets the matching child entry, so the father or mother link has
                    // its back link from the start.
                    kgfamily::AddChildEntry(p, c->GivenNames.c_str(), c);
                } else if (Chance(30)) {
                    (father ? c->FatherName : c->MotherName) = OwnedText(Name().c_str());
                }
            }
            if (Chance(20)) {
                TPerson* s = ps[static_cast<std::size_t>(Rand(i))];
                // The check keeps a pair from being entered twice when c draws the same earlier
                // person again.
                if (!HasSibling(c, s)) {
                    kgfamily::AddSiblingEntry(c, s->GivenNames.c_str(), s);
                    kgfamily::AddSiblingEntry(s, c->GivenNames.c_str(), c);
                }
            }
            if (Chance(20)) {
                TPerson* s = ps[static_cast<std::size_t>(Rand(i))];
                if (!HasPartner(c, s)) {
                    // Only c's entry carries a date and place; s gets null ones, so both forms of
                    // partner entry occur.
                    kgfamily::AddPartnerEntry(c, "1900", "Ort", FullName(s).c_str(), s);
                    kgfamily::AddPartnerEntry(s, nullptr, nullptr, FullName(c).c_str(), c);
                }
            }
            // Relatives known only by name.
            if (Chance(25)) kgfamily::AddSiblingEntry(c, Name().c_str(), nullptr);
            if (Chance(25)) kgfamily::AddChildEntry(c, Name().c_str(), nullptr);
            if (Chance(15)) kgfamily::AddPartnerEntry(c, nullptr, nullptr, Name().c_str(), nullptr);
        }
    }
    static std::string FullName(const TPerson* p) { return p->GivenNames.str() + " " + p->BirthName.str(); }

    // Random answers for the dialogs of one step.
    void ScriptAnswers() {
        // The queues are emptied so answers left unused by one step never reach the next.
        dialogs.questions.clear();
        dialogs.names.clear();
        dialogs.picks.clear();
        dialogs.parents.clear();
        dialogs.children.clear();
        // Six answers are more than one step is expected to ask; each is mostly yes and mostly
        // keeps the question switched on.
        for (int i = 0; i < 6; ++i) dialogs.Question(Chance(90) ? IDYES : IDNO, Chance(90));
        for (int i = 0; i < 6; ++i) {
            // k from 0 to 9: 1 in 10 cancels, 3 in 10 leave both names empty, 4 in 10 type a
            // prefix of an existing birth name, and 2 in 10 type a new name.
            const int k = Rand(10);
            if (k == 0) {
                dialogs.NameCancel();
            } else if (k < 4) {
                dialogs.Name("", "");
            } else if (k < 8) {
                TPerson* p = AnyPerson();
                const std::string s = p ? p->BirthName.str() : std::string();
                // The prefix length runs from 0 to the full length: for "Meier", Rand(6) yields ""
                // up to "Meier".
                dialogs.Name(s.substr(0, static_cast<std::size_t>(Rand(static_cast<int>(s.size()) + 1))).c_str(), "");
            } else {
                dialogs.Name("Neu", kGiven[Rand(8)]);
            }
        }
        for (int i = 0; i < 6; ++i) {
            // 1 in 10 cancels, 2 in 10 want a new person, 3 in 10 take a proposal, 4 in 10 pick
            // any person.
            const int k = Rand(10);
            if (k == 0) {
                dialogs.PickCancelled();
            } else if (k < 3) {
                dialogs.PickNew();
            } else if (k < 6) {
                // A proposal, when there is one.
                const unsigned pick = R();
                dialogs.picks.push_back([pick](PickRequest& r) {
                    if (r.proposals.empty()) return int(PickNewPerson);
                    // pick % size keeps the index inside the proposals, whatever their number.
                    r.chosen = r.proposals[pick % r.proposals.size()].person;
                    return int(PickOk);
                });
            } else {
                // Anybody from all persons: impossible picks are refused, then a new person.
                dialogs.Pick(AnyPerson());
                // If the pick above is refused, this queued answer supplies a new person.
                dialogs.PickNew();
            }
        }
        for (int i = 0; i < 4; ++i) {
            const unsigned r = R();
            dialogs.parents.push_back([r](ElternFormState& s) {
                // About one draw in seven returns 2 instead of the 1 the other branches return.
                if (r % 7 == 0) return 2;
                unsigned x = r;
                for (ParentGroupState* g : {&s.father, &s.mother}) {
                    // Each division moves to the next base-3 digit of r, one for the father group
                    // and one for the mother group: r = 10 gives 3, digit 0, a typed father name,
                    // then 1, digit 1, the mother's combo entry 1 % items.size(); digit 2 leaves a
                    // group unchanged.
                    x /= 3;
                    if (x % 3 == 0) {
                        g->NameEntered();
                        g->name = u"Typed Name";
                    } else if (x % 3 == 1 && !g->items.empty()) {
                        g->ComboChanged(static_cast<int>(x % g->items.size()));
                    }
                }
                return 1;
            });
        }
        for (int i = 0; i < 4; ++i) {
            const unsigned r = R();
            dialogs.children.push_back([r](KinderFormState& s) {
                if (r % 7 == 0) return 2;
                unsigned x = r;
                for (auto& row : s.rows) {
                    // Bit k of r toggles row k when it is enabled; once the bits run out x is 0
                    // and later rows stay as they are.
                    if (row.enabled && (x & 1u)) row.checked = !row.checked;
                    x >>= 1;
                }
                return 1;
            });
        }
        const unsigned seed = R();
        // A linear congruential sequence seeded from the rng answers the message boxes, IDNO about
        // a third of the time; mutable lets n advance on each call while staying reproducible.
        ui.messageBoxes = [n = seed](const MessageBoxRequest&) mutable {
            n = n * 1103515245u + 12345u;
            return (n >> 16) % 3 == 0 ? IDNO : IDYES;
        };
    }

    // The returned label only names the step in failure messages, and "store" asks the test for a
    // round trip.
    std::string Step() {
        TPerson* p = AnyPerson();
        if (!p) return "empty";
        // Mostly the person itself; sometimes another centre, as a navigator box beside it.
        CurrentPerson = Chance(75) ? p : AnyPerson();
        NewPersonMode = 0;
        ScriptAnswers();
        // Eight cases, 0 to 7; 7 falls to the default.
        switch (Rand(8)) {
        case 0:
            EnterParent(p, Chance(50) ? 'L' : 'N', true);
            return "parent";
        case 1:
            // An index equal to the count addresses the slot after the last entry.
            EnterSibling(p, Rand(GetSiblingCount(p) + 1));
            return "sibling";
        case 2: {
            // With no partner Rand gives 0 for an absent entry, which the child entry then
            // receives as the other parent.
            TPerson* other = Chance(50) ? GetPartner(p, Rand(GetPartnerCount(p))) : nullptr;
            EnterChild(p, other, Rand(GetChildCount(p) + 1));
            return "child";
        }
        case 3:
            EnterPartner(p, Rand(GetPartnerCount(p) + 1));
            return "partner";
        case 4: {
            // The two parent slots are the characters 'L' and 'N', next to the three list kinds.
            const int kinds[] = {'L', 'N', RK_Sibling, RK_Partner, RK_Child};
            const int kind = kinds[Rand(5)];
            // A parent slot has one entry, so its index is always 0.
            int count = 1;
            if (kind == RK_Sibling) count = GetSiblingCount(p);
            if (kind == RK_Partner) count = GetPartnerCount(p);
            if (kind == RK_Child) count = GetChildCount(p);
            // For an empty list Rand(0) gives 0, so removal of a slot without entry is exercised
            // too.
            RemoveRelationEntry(p, {kind, Rand(count)});
            return "remove";
        }
        case 5:
            // Deletion is skipped in families of 5 or fewer, so the family cannot run out of
            // persons.
            if (Persons().size() > 5) DeletePersonEx(p, Chance(50));
            return "delete";
        case 6:
            // Changes nothing; the test answers this label with a write and read-back.
            return "store";
        default:
            EnterParent(p, Chance(50) ? 'L' : 'N', false);
            return "parent without search";
        }
    }

    // Written and read back, the family keeps every link.
    std::string RoundTrip() {
        TPerson* first = GetFirstPerson(FamilyList);
        // The live family is dumped before writing so the read copy can be compared against it.
        const std::string before = DumpLinks(first);
        FileRecordList = first;
        FileStartPerson = nullptr;
        std::string bytes;
        // The family is written into the string bytes, which the read below takes as its input.
        if (WriteFamilyFileBytes(bytes, "/nonexistent/family.ahn").code != 0) return "write failed";
        FileRecordList = nullptr;
        // The read chain lands in FileRecordList, separate from the live family in FamilyList.
        const int read = ReadFamilyFileBytes(bytes).code;
        TPerson* copy = FileRecordList;
        const std::string after = DumpLinks(copy);
        // The copy is freed and the file globals reset before the result is judged, so a failed
        // read leaves no chain behind.
        DestroyPersonChain(copy);
        FileRecordList = nullptr;
        FileStartPerson = nullptr;
        if (read < 0) return "read failed";
        return before == after ? std::string() : "links differ after a write and read:\n" + before + "---\n" + after;
    }
};

} // namespace

TEST_F(RelationRandomTest, EveryLinkKeepsItsBackLink) {
    int families = 12;
    // A variable that is not a number makes atoi return 0, and max turns that into one family.
    if (const char* env = std::getenv("KG_RELATION_SEEDS")) families = std::max(1, std::atoi(env));
    const int steps = 60;
    int changed = 0;
    for (int f = 0; f < families; ++f) {
        // Consecutive seeds from a fixed base, printed with each failure, so a failing family can
        // be replayed.
        const unsigned seed = 20261212u + static_cast<unsigned>(f);
        rng.seed(seed);
        BuildFamily();
        ASSERT_EQ(CheckLinks(), "") << "seed " << seed << " before the first step";
        for (int step = 0; step < steps; ++step) {
            const std::string dumpBefore = DumpFamily();
            const std::string what = Step();
            // Counts steps whose dump differs, the measure of the check at the end.
            if (DumpFamily() != dumpBefore) ++changed;
            // Cleared after every step; Step sets it again before the next.
            CurrentPerson = nullptr;
            const std::string breach = CheckLinks();
            ASSERT_EQ(breach, "") << "seed " << seed << " step " << step << " (" << what << ")";
            // A store step or the last step of a family writes and reads the family back.
            if (what == "store" || step == steps - 1) {
                const std::string trip = RoundTrip();
                ASSERT_EQ(trip, "") << "seed " << seed << " step " << step;
            }
        }
        ClearFamily();
        // The family and the modified state are reset so the next seed starts empty.
        ClearModified();
    }
    // Most steps must have done something, or the test proves little.
    EXPECT_GT(changed, families * steps / 3);
    // Reset so tests run after this one do not get these scripted message box answers.
    ui.messageBoxes = nullptr;
}
