#include "tools/PlausiRepair.h"

#include <unordered_map>
#include <vector>

#include "editing/RelationLinks.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "model/TextChanges.h"
#include "platform/CStrings.h"
#include "platform/StoredText.h"
#include "tools/PlausibilityRules.h"

using namespace plausi_detail;

namespace {

using B = BackLinks;

bool SameSex(const TPerson* a, const TPerson* b) { return (a->Sex == 1 || a->Sex == 2) && a->Sex == b->Sex; }

class Pass {
public:
    Pass(SexQuestions& questions, const PlausiOptions& options) : questions_(questions), options_(options) {}

    int Run() {
        SexesFromRoles();
        AskSameSexCouples();
        for (TPerson* e = GetFirstPerson(FamilyList); e; e = e->Next) {
            Partners(e);
            SwappedParents(e);
            SelfLinks(e);
            DuplicateLinks(e);
            ParentsListE(e, true);
            SiblingsListE(e);
            PartnersListE(e);
            UnlinkedNames(e);
            ParentAlsoPartner(e);
            ChildrenNameE(e);
            ParentsListE(e, false);
        }
        // A list emptied down to one empty entry goes, as the family file
        // would drop it at the next reading.
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) DropLoneEmptyEntries(p);
        return count_;
    }

private:
    void Changed(const TPerson* lister) {
        ++count_;
        links_.ForgetLister(lister);
    }

    // 1: every linked father 1, every linked mother 2; a person counts once
    // when its code at the end differs from its code before.
    void SexesFromRoles() {
        std::unordered_map<TPerson*, int> before;
        auto set = [&](TPerson* parent, int code) {
            if (!parent || parent->Sex == code) return;
            before.try_emplace(parent, parent->Sex);
            parent->Sex = code;
        };
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            set(p->Father, 1);
            set(p->Mother, 2);
        }
        for (const auto& [person, code] : before)
            if (person->Sex != code) ++count_;
    }

    // 2 and 3.
    void AskSameSexCouples() {
        int total = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
                if (e->Partner && SameSex(p, e->Partner)) ++total;
        if (total == 0) return;
        int n = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
                TPerson* q = e->Partner;
                if (!q || !SameSex(p, q)) continue;
                int a = p->Sex, b = q->Sex;
                const int answer = questions_.AdjustGender(++n, total, StoredToWide(FormatGivenFirst(p).c_str()), a,
                                                          StoredToWide(FormatGivenFirst(q).c_str()), b);
                if (answer != 1) return;
                if (a != p->Sex || b != q->Sex) ++count_;
                p->Sex = a;
                q->Sex = b;
            }
        }
    }

    // 4.1: same-sex partners by their parental roles; marriage data agreed.
    void Partners(TPerson* e) {
        int i = 0;
        for (TPartnerEntry* entry = e->Partners.get(); entry; entry = entry->Next.get(), ++i) {
            TPerson* f = entry->Partner;
            if (!f) continue;
            if (SameSex(e, f)) ResolveByRoles(e, f);
            const int k = links_.SinglePartnerIndex(f, e);
            if (k < 0) continue;
            TPartnerEntry* other = f->Partners.get();
            for (int n = 0; n < k && other; ++n) other = other->Next.get();
            if (!other) continue;
            Agree(entry->MarriageDate, other->MarriageDate);
            Agree(entry->MarriagePlace, other->MarriagePlace);
        }
    }

    void Agree(OwnedText& mine, OwnedText& theirs) {
        if (CompareStrings(mine.get(), theirs.get()) == 0) return;
        OwnedText merged(mine.get());
        MergeTexts(merged, theirs.get());
        mine = merged;
        theirs = merged;
        ++count_;
    }

    void ResolveByRoles(TPerson* e, TPerson* f) {
        const int re = GuessSexFromRoles(e), rf = GuessSexFromRoles(f);
        int ce = 0, cf = 0;
        if (e->Sex == 1) {
            if (rf == 0 && re != 0) ce = 2, cf = 1;
            else if (rf != 0 && re == 0) ce = 1, cf = 2;
        } else {
            if (rf == 0 && re < 0) cf = 1, ce = 2;
            else if (rf == 1 && re < 0) cf = 2, ce = 1;
            else if (rf < 0 && re == 0) ce = 1, cf = 2;
            else if (rf < 0 && re == 1) ce = 2, cf = 1;
        }
        if (ce == 0) return;
        e->Sex = ce;
        f->Sex = cf;
        ++count_;
    }

    // 4.2
    void SwappedParents(TPerson* e) {
        if (!e->Father || !e->Mother || e->Father->Sex != 2 || e->Mother->Sex != 1) return;
        std::swap(e->Father, e->Mother);
        std::swap(e->FatherName, e->MotherName);
        ++count_;
    }

    // 4.3
    void SelfLinks(TPerson* e) {
        for (TRelativeEntry* s = e->Siblings.get(); s; s = s->Next.get()) {
            if (s->Person != e) continue;
            s->Person = nullptr;
            s->NameText.reset();
            Changed(e);
            break;
        }
        for (TPartnerEntry* p = e->Partners.get(); p; p = p->Next.get()) {
            if (p->Partner != e) continue;
            p->Partner = nullptr;
            Changed(e);
            break;
        }
        for (TRelativeEntry* c = e->Children.get(); c; c = c->Next.get()) {
            if (c->Person != e) continue;
            c->Person = nullptr;
            Changed(e);
            break;
        }
    }

    // 4.4
    void DuplicateLinks(TPerson* e) {
        for (std::unique_ptr<TRelativeEntry>* list : {&e->Siblings, &e->Children}) {
            seen_.Clear();
            for (TRelativeEntry* r = list->get(); r; r = r->Next.get()) {
                if (!r->Person || !seen_.SeenOrAdd(r->Person, r)) continue;
                r->Person = nullptr;
                r->NameText.reset();
                Changed(e);
            }
        }
    }

    // 4.5 and 4.11: a linked parent that does not list e gets it.
    void ParentsListE(TPerson* e, bool withSelf) {
        for (TPerson** slot : {&e->Father, &e->Mother}) {
            TPerson* p = *slot;
            if (!p || links_.Lists(B::Children, p, e)) continue;
            if (p == e) {
                if (!withSelf) continue;
                *slot = nullptr;
                ++count_;
                continue;
            }
            const std::string name = DisplayNameOf(e);
            int n = FindChild(p, e, name.c_str());
            if (n < 0) {
                n = GetChildCount(p);
                SetChildName(p, n, name.c_str());
            }
            SetChildLink(p, n, e);
            Changed(p);
        }
    }

    // 4.6
    void SiblingsListE(TPerson* e) {
        for (TRelativeEntry* r = e->Siblings.get(); r; r = r->Next.get()) {
            TPerson* s = r->Person;
            if (!s || links_.Lists(B::Siblings, s, e)) continue;
            if (s == e) {
                r->Person = nullptr;
                links_.ForgetLister(e);
                continue;
            }
            const std::string name = DisplayNameOf(e);
            int n = FindSibling(s, e, name.c_str());
            if (n < 0) {
                n = GetSiblingCount(s);
                SetSiblingName(s, n, name.c_str());
            }
            SetSiblingLink(s, n, e);
            Changed(s);
        }
    }

    // 4.7
    void PartnersListE(TPerson* e) {
        for (TPartnerEntry* entry = e->Partners.get(); entry; entry = entry->Next.get()) {
            TPerson* p = entry->Partner;
            if (!p || links_.Lists(B::Partners, p, e)) continue;
            if (p == e) {
                entry->Partner = nullptr;
                links_.ForgetLister(e);
                continue;
            }
            const std::string name = FullNameOf(e);
            int n = FindPartner(p, e, name.c_str());
            if (n < 0) {
                n = GetPartnerCount(p);
                CopyPartnerName(p, n, name.c_str());
                CopyMarriageDate(p, n, entry->MarriageDate.get());
                CopyMarriagePlace(p, n, entry->MarriagePlace.get());
            }
            SetPartnerLink(p, n, e);
            Changed(p);
        }
    }

    // 4.8
    void UnlinkedNames(TPerson* e) {
        for (TRelativeEntry* c = e->Children.get(); c; c = c->Next.get()) {
            if (c->Person || c->NameText.empty() || IndexOfLinkedChildByName(e, c->NameText.get()) < 0) continue;
            c->NameText.reset();
            Changed(e);
        }
        for (TRelativeEntry* s = e->Siblings.get(); s; s = s->Next.get()) {
            if (s->Person || s->NameText.empty() || IndexOfLinkedSiblingByName(e, s->NameText.get()) < 0) continue;
            s->NameText.reset();
            Changed(e);
        }
    }

    static TPartnerEntry* FirstEntryLinking(TPerson* person, const TPerson* partner) {
        for (TPartnerEntry* p = person->Partners.get(); p; p = p->Next.get())
            if (p->Partner == partner) return p;
        return nullptr;
    }

    static void ClearPartnerData(TPartnerEntry& entry) {
        entry.PartnerName.reset();
        entry.MarriageDate.reset();
        entry.MarriagePlace.reset();
    }

    // 4.9
    void ParentAlsoPartner(TPerson* e) {
        const bool fatherMarried = e->Father && links_.Lists(B::Partners, e, e->Father);
        const bool motherMarried = !fatherMarried && e->Mother && links_.Lists(B::Partners, e, e->Mother);
        if (!fatherMarried && !motherMarried) return;
        TPerson* p = fatherMarried ? e->Father : e->Mother;
        TPerson* q = fatherMarried ? e->Mother : e->Father;
        if (q && links_.Lists(B::Partners, q, p)) {
            // The parents are a couple: e's marriage with its parent is wrong.
            if (TPartnerEntry* mine = FirstEntryLinking(e, p)) {
                mine->Partner = nullptr;
                const OwnedText& parentName = motherMarried ? e->MotherName : e->FatherName;
                if (CompareStrings(mine->PartnerName.get(), parentName.get()) == 0) ClearPartnerData(*mine);
                Changed(e);
            }
            if (TPartnerEntry* theirs = FirstEntryLinking(p, e)) {
                theirs->Partner = nullptr;
                if (CompareStrings(theirs->PartnerName.get(), DisplayNameOf(e).c_str()) == 0) ClearPartnerData(*theirs);
                Changed(p);
            }
            return;
        }
        const Dmy born = ReadDmy(e->BirthDate.get());
        const Dmy parentBorn = ReadDmy(p->BirthDate.get());
        if (!born.YearGiven() || !parentBorn.YearGiven()) return;
        int age = YearsBetween(parentBorn, born);
        if (age < 0) age = born.year - parentBorn.year;
        const int sex = GetSex(p);
        const bool impossible = AfterOrEqual(parentBorn, born) || age < options_.minAlterGeburt ||
                                (age > options_.maxAlterGeburtM && sex == 0) ||
                                (age > options_.maxAlterGeburtW && sex == 1);
        if (!impossible) return;
        // The parent link is wrong: it goes on both sides.
        TPartnerEntry* mine = FirstEntryLinking(e, p);
        OwnedText& parentName = fatherMarried ? e->FatherName : e->MotherName;
        if (mine && CompareStrings(parentName.get(), mine->PartnerName.get()) == 0) parentName.reset();
        (fatherMarried ? e->Father : e->Mother) = nullptr;
        ++count_;
        for (TRelativeEntry* c = p->Children.get(); c; c = c->Next.get()) {
            if (c->Person != e) continue;
            c->Person = nullptr;
            Changed(p);
            break;
        }
    }

    // 4.10
    void ChildrenNameE(TPerson* e) {
        for (TRelativeEntry* c = e->Children.get(); c; c = c->Next.get()) {
            TPerson* child = c->Person;
            if (!child || HasParent(child, e)) continue;
            if (e->Sex == 1 && !child->Father) {
                child->FatherName.assign(FullNameOf(e));
                child->Father = e;
                ++count_;
            } else if (e->Sex == 2 && !child->Mother) {
                child->MotherName.assign(FullNameOf(e));
                child->Mother = e;
                ++count_;
            }
        }
    }

    SexQuestions& questions_;
    const PlausiOptions& options_;
    BackLinks links_{false};
    SeenList<TRelativeEntry> seen_;
    int count_ = 0;
};

} // namespace

int RepairData(SexQuestions& questions, const PlausiOptions& options) {
    if (!FamilyList) return 0;
    NotifyRecordsChanged();
    const int count = Pass(questions, options).Run();
    if (count > 0) NotifyRecordsChanged();
    return count;
}

RepairRun RepairFamily(SexQuestions& questions, const PlausiOptions& options, int maxPasses, void (*afterPass)()) {
    RepairRun run;
    while (run.passes < maxPasses) {
        const int n = RepairData(questions, options);
        ++run.passes;
        run.corrections += n;
        if (afterPass) afterPass();
        if (n == 0) break;
    }
    if (run.corrections > 0) SetModified(true);
    return run;
}
