/*
 * Repairs the family list in passes without showing anything. Pass::Run first brings stored sexes
 * in line with parental roles and asks about same-sex couples. It then walks every person through
 * steps that remove self and duplicate links and make each link appear on both sides. Made,
 * Cleared and SetSex keep count_ equal to the changes that survive the pass, using made_ and
 * sexBefore_ to remember what slots and codes held before the pass touched them. Each list edit
 * drops the lister's cached BackLinks index, so later lookups see the edit. RepairFamily repeats
 * RepairData until a pass corrects nothing or the pass limit is reached.
 */
#include "tools/PlausiRepair.h"

#include <string>
#include <vector>

#include "editing/RelationLinks.h"
#include "model/ChangeDates.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relations.h"
#include "model/Relatives.h"
#include "model/TextChanges.h"
#include "platform/CStrings.h"
#include "platform/PointerMap.h"
#include "platform/StoredText.h"
#include "tools/PlausibilityRules.h"

using namespace plausi_detail;

namespace {

using B = BackLinks;

// What a link made by the pass replaced: the link and the texts of its entry
// (name, marriage date, marriage place) or of its parent slot (name).
struct LinkState {
    const TPerson* link = nullptr;
    std::string name, date, place;
    // The defaulted comparison lets Cleared tell whether clearing returned an entry exactly to
    // what it held before this pass linked it.
    bool operator==(const LinkState&) const = default;
};

LinkState StateOf(const TPartnerEntry* e) {
    if (!e) return {};
    return {e->Partner, std::string(e->PartnerName.view()), std::string(e->MarriageDate.view()),
            std::string(e->MarriagePlace.view())};
}
LinkState StateOf(const TRelativeEntry* e) {
    return e ? LinkState{e->Person, std::string(e->NameText.view()), {}, {}} : LinkState{};
}
LinkState StateOf(const TPerson* link, const OwnedText& name) { return {link, std::string(name.view()), {}, {}}; }

// Returns null when the list has n or fewer entries. This is always the case for n equal to the
// count, just before an append.
template <class Entry> Entry* EntryAt(const std::unique_ptr<Entry>& head, int n) {
    Entry* e = head.get();
    for (; e && n > 0; --n) e = e->Next.get();
    return e;
}

// Codes other than 1 and 2 never match, so two persons with an unknown code are neither asked
// about nor resolved.
bool SameSex(const TPerson* a, const TPerson* b) { return (a->Sex == 1 || a->Sex == 2) && a->Sex == b->Sex; }

class Pass {
public:
    Pass(SexQuestions& questions, const PlausiOptions& options) : questions_(questions), options_(options) {}

    // The steps run per person in list order, so a change made for one person is visible when
    // later persons are examined. ParentsListE runs again at the end to recheck e's parent links
    // after the steps in between; this second run skips slots that point at e itself.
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
        // An agreement counts when what it changed stayed: marriage data agreed
        // and then cleared with their entry's link did not.
        for (const Agreement& a : agreements_)
            if (a.mine->view() != a.mineBefore || a.theirs->view() != a.theirsBefore) ++count_;
        // A list emptied down to one empty entry goes, as the family file
        // would drop it at the next reading.
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) DropLoneEmptyEntries(p);
        // The agreement loop above runs before DropLoneEmptyEntries, because agreements_ holds
        // pointers into entries that dropping may free.
        return count_;
    }

private:
    // The lister's cached index must go after every change to its lists; otherwise Lists would
    // keep answering from the old members.
    void Changed(const TPerson* lister) {
        ++count_;
        links_.ForgetLister(lister);
    }

    // A link made (entry or parent slot `where`, which held `before`): counts.
    void Made(const void* where, const LinkState& before, const TPerson* lister) {
        // TryEmplace keeps the first recorded state. A slot linked twice in one pass therefore
        // still compares against what it held when the pass first touched it.
        made_.TryEmplace(where, before);
        Changed(lister);
    }

    // A link cleared, leaving `now`. One this pass made goes again: only what
    // stays of that change counts, and that was counted when it was made.
    void Cleared(const void* where, const LinkState& now, const TPerson* lister) {
        const LinkState* made = made_.Find(where);
        if (!made) {
            Changed(lister);
            return;
        }
        // If the entry is back to exactly its earlier state, the count taken by Made is withdrawn.
        // If anything else remains, the count from Made stands for it. Either way, the lister's
        // index is dropped.
        if (now == *made) --count_;
        links_.ForgetLister(lister);
    }

    // Sexes change in steps 1, 3 and 4.1: a person counts once while its code
    // differs from the one it had when the pass began, and not at all when a
    // later step of the pass gives that code back.
    void SetSex(TPerson* p, int code) {
        if (p->Sex == code) return;
        // The first change of a person in the pass records its starting code, and later changes
        // count against that code.
        const int original = *sexBefore_.TryEmplace(p, p->Sex).first;
        // Example: a person starting at 3 is set to 1 (+1, since 1≠3 and 3=3), then to 2 (+0,
        // since both differ from 3), then back to 3 (−1). The net count is zero.
        count_ += int(code != original) - int(p->Sex != original);
        p->Sex = code;
    }

    // 1: every linked father 1, every linked mother 2.
    void SexesFromRoles() {
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            if (p->Father) SetSex(p->Father, 1);
            if (p->Mother) SetSex(p->Mother, 2);
        }
    }

    // 2 and 3.
    void AskSameSexCouples() {
        // This first loop only counts, so that each question can say which couple it is out of how
        // many. A couple listed on both sides is counted once per side, and total is fixed before
        // any answer changes a code.
        int total = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
                if (e->Partner && SameSex(p, e->Partner)) ++total;
        if (total == 0) return;
        int n = 0;
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
            for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
                TPerson* q = e->Partner;
                // A couple whose codes an earlier answer already changed no longer matches and is
                // skipped, so fewer than total questions may be asked.
                if (!q || !SameSex(p, q)) continue;
                int a = p->Sex, b = q->Sex;
                const int answer = questions_.AdjustGender(++n, total, StoredToWide(FormatGivenFirst(p).c_str()), a,
                                                          StoredToWide(FormatGivenFirst(q).c_str()), b);
                // Returning leaves both loops, so every couple not yet asked keeps its codes for
                // this pass.
                if (answer != 1) return;
                // Each person whose code the answer changed counts.
                SetSex(p, a);
                SetSex(q, b);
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
            // On the indexed path this returns −2 when several of f's entries link e, and −1 when
            // none does. Only a non-negative index leads to the marriage data being agreed.
            const int k = links_.SinglePartnerIndex(f, e);
            if (k < 0) continue;
            TPartnerEntry* other = f->Partners.get();
            // This walk is the same as EntryAt(f->Partners, k); it stops early if f's list is
            // shorter than k.
            for (int n = 0; n < k && other; ++n) other = other->Next.get();
            if (!other) continue;
            Agree(entry->MarriageDate, other->MarriageDate);
            Agree(entry->MarriagePlace, other->MarriagePlace);
        }
    }

    void Agree(OwnedText& mine, OwnedText& theirs) {
        // Texts that are already equal never enter agreements_ and never count.
        if (CompareStrings(mine.get(), theirs.get()) == 0) return;
        OwnedText merged(mine.get());
        MergeTexts(merged, theirs.get());
        // The texts before the merge are kept so that Run counts the agreement only when either
        // side still differs from them at the end.
        agreements_.push_back({&mine, &theirs, std::string(mine.view()), std::string(theirs.view())});
        mine = merged;
        theirs = merged;
    }

    void ResolveByRoles(TPerson* e, TPerson* f) {
        const int re = GuessSexFromRoles(e), rf = GuessSexFromRoles(f);
        // ce and cf stay 0 unless one of the role combinations below matches. A pair stored as 1
        // and a pair stored as 2 are judged by different combinations.
        int ce = 0, cf = 0;
        if (e->Sex == 1) {
            // Example: both stored as 1, with re nonzero and rf zero, gives e code 2 and f code 1.
            if (rf == 0 && re != 0) ce = 2, cf = 1;
            else if (rf != 0 && re == 0) ce = 1, cf = 2;
        } else {
            if (rf == 0 && re < 0) cf = 1, ce = 2;
            else if (rf == 1 && re < 0) cf = 2, ce = 1;
            else if (rf < 0 && re == 0) ce = 1, cf = 2;
            else if (rf < 0 && re == 1) ce = 2, cf = 1;
        }
        // When no combination matched, both persons keep their codes.
        if (ce == 0) return;
        SetSex(e, ce);
        SetSex(f, cf);
    }

    // 4.2
    void SwappedParents(TPerson* e) {
        // Only a pair whose stored codes are exactly reversed is swapped. The names swap together
        // with the links.
        if (!e->Father || !e->Mother || e->Father->Sex != 2 || e->Mother->Sex != 1) return;
        std::swap(e->Father, e->Mother);
        std::swap(e->FatherName, e->MotherName);
        // This counts directly rather than through Changed, because no list entry changes and so
        // there is no cached index to drop.
        ++count_;
    }

    // 4.3
    void SelfLinks(TPerson* e) {
        // Only the first self link in each list is cleared per pass. The repeated passes of the
        // run reach any further one, because this pass counted a change.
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
            // seen_ is cleared for each list, so the same person in Siblings and in Children is
            // not a duplicate. The first entry for a person stays; later ones lose both link and
            // name.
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
            // If parent p already lists e among its children, nothing needs to be made for this
            // slot.
            if (!p || links_.Lists(B::Children, p, e)) continue;
            if (p == e) {
                if (!withSelf) continue;
                *slot = nullptr;
                ++count_;
                continue;
            }
            const std::string name = DisplayNameOf(e);
            // FindChild looks for an existing entry matching e and its display name. Without one,
            // a new entry is appended at the index equal to the child count.
            int n = FindChild(p, e, name.c_str());
            const bool append = n < 0;
            if (append) n = GetChildCount(p);
            // The state is read before the edit. For an append, EntryAt returns null here, so the
            // empty state is recorded.
            const LinkState before = StateOf(EntryAt(p->Children, n));
            if (append) SetChildName(p, n, name.c_str());
            SetChildLink(p, n, e);
            // Made keys on the entry's address and drops p's cached index, since p's children now
            // include e.
            Made(EntryAt(p->Children, n), before, p);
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
            // This follows the same scheme as ParentsListE: reuse a matching entry, or append one
            // named with e's display name, recording the prior state first.
            int n = FindSibling(s, e, name.c_str());
            const bool append = n < 0;
            if (append) n = GetSiblingCount(s);
            const LinkState before = StateOf(EntryAt(s->Siblings, n));
            if (append) SetSiblingName(s, n, name.c_str());
            SetSiblingLink(s, n, e);
            Made(EntryAt(s->Siblings, n), before, s);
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
            // The prior state is read only for an existing entry; a new entry records the empty
            // state.
            const LinkState before = StateOf(n < 0 ? nullptr : EntryAt(p->Partners, n));
            if (n < 0) {
                n = GetPartnerCount(p);
                // A newly appended entry gets e's marriage date and place, so both sides start
                // with the same data.
                CopyPartnerName(p, n, name.c_str());
                CopyMarriageDate(p, n, entry->MarriageDate.get());
                CopyMarriagePlace(p, n, entry->MarriagePlace.get());
            }
            SetPartnerLink(p, n, e);
            Made(EntryAt(p->Partners, n), before, p);
        }
    }

    // 4.8
    void UnlinkedNames(TPerson* e) {
        for (TRelativeEntry* c = e->Children.get(); c; c = c->Next.get()) {
            // An entry without a link loses its name only when IndexOfLinkedChildByName returns an
            // index for that text. The entry itself stays.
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
        // Only one parent is handled per call: the father if e lists him as a partner, otherwise
        // the mother.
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
                // The name and marriage data are cleared only when the entry's name equals the
                // parent's name text.
                if (CompareStrings(mine->PartnerName.get(), parentName.get()) == 0) ClearPartnerData(*mine);
                // Cleared compares this entry with what it held before the pass linked it, if it
                // did. Undoing a link made earlier in this pass therefore withdraws its count.
                Cleared(mine, StateOf(mine), e);
            }
            if (TPartnerEntry* theirs = FirstEntryLinking(p, e)) {
                theirs->Partner = nullptr;
                if (CompareStrings(theirs->PartnerName.get(), DisplayNameOf(e).c_str()) == 0) ClearPartnerData(*theirs);
                Cleared(theirs, StateOf(theirs), p);
            }
            return;
        }
        const Dmy born = ReadDmy(e->BirthDate.get());
        const Dmy parentBorn = ReadDmy(p->BirthDate.get());
        // Without a year on either birth date no age can be judged, and both links stay.
        if (!born.YearGiven() || !parentBorn.YearGiven()) return;
        const int age = AgeYears(parentBorn, born);
        const int sex = GetSex(p);
        // Example with the default options: a parent born 60 years before e is impossible when
        // GetSex gives 1 (60 > 55), but not when it gives 0 (60 ≤ 85). A parent born 8 years
        // before is impossible either way (8 < 10).
        const bool impossible = AfterOrEqual(parentBorn, born) || age < options_.minAlterGeburt ||
                                (age > options_.maxAlterGeburtM && sex == 0) ||
                                (age > options_.maxAlterGeburtW && sex == 1);
        if (!impossible) return;
        // The parent link is wrong: it goes on both sides.
        TPartnerEntry* mine = FirstEntryLinking(e, p);
        OwnedText& parentName = fatherMarried ? e->FatherName : e->MotherName;
        // The parent name goes only if e's partner entry for p carries the same text.
        if (mine && CompareStrings(parentName.get(), mine->PartnerName.get()) == 0) parentName.reset();
        TPerson*& slot = fatherMarried ? e->Father : e->Mother;
        slot = nullptr;
        // slot is already null here, so the state recorded is an empty link with whatever parent
        // name remains.
        Cleared(&slot, StateOf(slot, parentName), e);
        // Only p's first child entry linking e is cleared, keeping both sides in step.
        for (TRelativeEntry* c = p->Children.get(); c; c = c->Next.get()) {
            if (c->Person != e) continue;
            c->Person = nullptr;
            Cleared(c, StateOf(c), p);
            break;
        }
    }

    // 4.10
    void ChildrenNameE(TPerson* e) {
        for (TRelativeEntry* c = e->Children.get(); c; c = c->Next.get()) {
            TPerson* child = c->Person;
            if (!child || HasParent(child, e)) continue;
            // A father slot is filled when e has code 1 and the child has no father; code 2 fills
            // an empty mother slot. Any other code, or an occupied slot, leaves the child alone.
            const bool father = e->Sex == 1 && !child->Father;
            if (!father && !(e->Sex == 2 && !child->Mother)) continue;
            TPerson*& slot = father ? child->Father : child->Mother;
            OwnedText& name = father ? child->FatherName : child->MotherName;
            const LinkState before = StateOf(slot, name);
            name.assign(FullNameOf(e));
            slot = e;
            // The slot's address is the key, so a later Cleared on the same slot finds what it
            // held before.
            Made(&slot, before, child);
        }
    }

    // The entries and parent slots whose links the pass made, with what they held before.
    PointerMap<LinkState> made_;
    // Each person's code at its first change in this pass; SetSex counts against it.
    PointerMap<int> sexBefore_;
    // The marriage dates and places the pass agreed, with their texts before; they count at its end.
    struct Agreement {
        const OwnedText* mine;
        const OwnedText* theirs;
        std::string mineBefore, theirsBefore;
    };
    std::vector<Agreement> agreements_;
    SexQuestions& questions_;
    const PlausiOptions& options_;
    // false selects the indexed lookups rather than walking every list.
    BackLinks links_{false};
    SeenList<TRelativeEntry> seen_;
    int count_ = 0;
};

} // namespace

int RepairData(SexQuestions& questions, const PlausiOptions& options) {
    // With no family list there is nothing to repair, and no notification is sent.
    if (!FamilyList) return 0;
    // A notification goes out before the pass, and again afterwards only when the pass counted a
    // correction.
    NotifyRecordsChanged();
    const int count = Pass(questions, options).Run();
    if (count > 0) NotifyRecordsChanged();
    return count;
}

RepairRun RepairFamily(SexQuestions& questions, const PlausiOptions& options, int maxPasses, void (*afterPass)()) {
    RepairRun run;
    // Changes spread over both sides of every link, and a later pass may undo an
    // earlier one's: the persons changed are those whose records differ at the end.
    PersonChangeWatch watch(FamilyList);
    while (run.passes < maxPasses) {
        const int n = RepairData(questions, options);
        ++run.passes;
        run.corrections += n;
        if (afterPass) afterPass();
        // A pass with no corrections ends the run; afterPass has already run after it.
        if (n == 0) break;
    }
    // Only a run with corrections sets the modified flag and lets the watch stamp the persons
    // whose records changed.
    if (run.corrections > 0) {
        SetModified(true);
        watch.Stamp();
    }
    return run;
}
