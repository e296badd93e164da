// Person and family numbers of a GEDCOM export and the family references
// that follow from them (see GedcomExport.h).

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "files/GedcomExport.h"
#include "files/GedcomExportRun.h"
#include "model/Relatives.h"
#include "model/TagTree.h"

namespace {

std::int64_t Num(const TPerson* p) { return p ? p->WorkNumber : 0; }

// The records of the current numbering: one per listed person by WorkNumber,
// records of persons reached through a relation but not in the list (none in
// a sound family) by person, and the blocks the number slices are cut from.
struct GedcomNumberTable {
    std::vector<FamilyNumbersRecord> records;
    std::unordered_map<const TPerson*, FamilyNumbersRecord> unlisted;
    std::vector<std::unique_ptr<std::int32_t[]>> blocks;
    std::size_t blockUsed = 0, blockSize = 0;

    // n numbers, all 0.
    std::span<std::int32_t> Slice(std::size_t n) {
        if (blocks.empty() || blockSize - blockUsed < n) {
            // Blocks grow from small ones: a small family zeroes no large block.
            blockSize = std::max(n, std::clamp<std::size_t>(blockSize * 2, 256, std::size_t{1} << 16));
            blocks.push_back(std::make_unique<std::int32_t[]>(blockSize));
            blockUsed = 0;
        }
        const std::span<std::int32_t> slice(blocks.back().get() + blockUsed, n);
        blockUsed += n;
        return slice;
    }
};

std::unique_ptr<GedcomNumberTable> t_gedcomNumbers;

FamilyNumbersRecord& AllocFamilyNumbers(TPerson* p) {
    if (auto* r = GetFamilyNumbersRecord(p)) return *r;
    FamilyNumbersRecord& r = t_gedcomNumbers->unlisted[p];
    r.Owner = p;
    return r;
}

int CountEntries(const TPartnerEntry* e) {
    int n = 0;
    for (; e; e = e->Next.get()) ++n;
    return n;
}

int CountEntries(const TRelativeEntry* e) {
    int n = 0;
    for (; e; e = e->Next.get()) ++n;
    return n;
}

// Makes slots hold at least index + 1 numbers, the first time as many as the
// person's entries can ask for (all), keeping the numbers set so far.
void EnsureSlot(std::span<std::int32_t>& slots, std::size_t index, std::size_t all) {
    if (index < slots.size()) return;
    const std::span<std::int32_t> grown = t_gedcomNumbers->Slice(std::max(index + 1, all));
    std::copy(slots.begin(), slots.end(), grown.begin());
    slots = grown;
}

int EntryNumber(const TPerson* p, int index) {
    const FamilyNumbersRecord* r = GetFamilyNumbersRecord(p);
    if (!r || index < 0 || static_cast<std::size_t>(index) >= r->FamilyNumbers.size()) return 0;
    return r->FamilyNumbers[static_cast<std::size_t>(index)];
}

void SetEntryNumber(TPerson* p, int index, int number) {
    if (index < 0) return;
    FamilyNumbersRecord& r = AllocFamilyNumbers(p);
    const auto at = static_cast<std::size_t>(index);
    if (at >= r.FamilyNumbers.size()) {
        // Partner entries by position, child entries after the counted partners.
        const int partners = CountEntries(p->Partners.get());
        const int children = GetPartnerCount(p) + CountEntries(p->Children.get());
        EnsureSlot(r.FamilyNumbers, at, static_cast<std::size_t>(std::max(partners, children)));
    }
    r.FamilyNumbers[at] = number;
}

// 1-based rank of entry index among the person's entries that link partner.
int RankOfEntry(const TPerson* person, int index, const TPerson* partner) {
    int k = 0, i = 0;
    for (const TPartnerEntry* e = person->Partners.get(); e && i <= index; e = e->Next.get(), ++i)
        if (e->Partner == partner) ++k;
    return k;
}

// Position of the k-th (1-based) entry of person that links partner; -1 when fewer.
int IndexOfKthPartner(const TPerson* person, int k, const TPerson* partner) {
    int i = 0;
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get(), ++i)
        if (e->Partner == partner && --k == 0) return i;
    return -1;
}

// The person's entry holds the couple's family: the lower-numbered side holds
// it, the other side only for the entries its partner does not pair.
bool OwnsPartnerEntry(const TPerson* p, int index) {
    const TPerson* q = GetPartner(p, index);
    if (!q || q == p) return false;
    if (Num(p) < Num(q)) return true;
    return CountPartnerEntries(q, p) < RankOfEntry(p, index, q);
}

// 1-based rank of entry e among p's entries linking the same partner.
int RankOf(const TPerson* p, const TPartnerEntry* e) {
    int k = 0;
    for (const TPartnerEntry* x = p->Partners.get(); x; x = x->Next.get()) {
        if (x->Partner == e->Partner) ++k;
        if (x == e) break;
    }
    return k;
}

void SetOnePartnerNumber(TPerson* p, int index, int number) {
    std::vector<std::int32_t>& numbers = AllocFamilyNumbers(p).MoreOf().OnePartnerNumbers;
    const auto at = static_cast<std::size_t>(index);
    if (at >= numbers.size()) numbers.resize(at + 1, 0);
    numbers[at] = number;
}

// The child has the person as its one parent.
bool IsChildOfOneParent(const TPerson* c, const TPerson* p) {
    return c && ((c->Father == p && !c->Mother) || (c->Mother == p && !c->Father));
}

// Whether the kept lines of a family hold a CHIL line for the child (by the
// reference the import kept).
bool ListsKeptChild(const TTagNode* kept, const TPerson* c) {
    const std::string_view ref = KeptRefOf(c->TagTree.get());
    bool listed = false;
    for (const TTagNode* t = kept; t && !listed && !ref.empty(); t = t->NextSibling.get())
        listed = t->Tag.view() == "CHIL" && t->Value.view() == ref;
    return listed;
}

// A child of other parents a family of the person alone lists (adopted by
// the one spouse, or by its own parent alone beside the couple's family)
// stands there too, beside its own parents' family. A child of the spouse
// and someone who is no partner stands in that family alone, and a child of
// no parent nowhere.
bool StandsBesideOwnParents(const TPerson* c, const TPerson* p) {
    if (IsChildOfOneParent(c, p) || (!c->Father && !c->Mother)) return false;
    const bool ownChild = c->Father == p || c->Mother == p;
    return !(ownChild && ParentsNotPartners(c->Father, c->Mother));
}

// Children of the person alone whose kept CHIL line (by the reference the
// import kept) the family with the one spouse n holds stand in that family.
// Returns how many.
int PlaceOnePartnerChildren(TPerson* p, const TTagNode* kept, int n) {
    if (!kept) return 0;
    const int base = GetPartnerCount(p);
    int j = 0, placed = 0;
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get(), ++j) {
        TPerson* c = e->Person;
        if (!c || OnePartnerChildFamilyOf(c) != 0 || !ListsKeptChild(kept, c)) continue;
        if (!IsChildOfOneParent(c, p)) {
            if (!StandsBesideOwnParents(c, p)) continue;
            AllocFamilyNumbers(c).MoreOf().ExtraChildFamilies.push_back(n);
            ++placed;
            continue;
        }
        AllocFamilyNumbers(c).OnePartnerChildFamily = n;
        SetEntryNumber(p, base + j, n);
        ++placed;
    }
    return placed;
}

void AddOnce(std::vector<int>& list, int n) {
    if (n > 0 && std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
}

// The couple family lists the children of the one partner that the other
// lists too (GedcomCoupleChildren); those who are not the couple's own child
// get the family among their FAMC, so that every CHIL has its FAMC.
void NoteStepChildren(const TPerson* p, const TPerson* q, int family) {
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) {
        TPerson* c = e->Person;
        if (c && !IsChildOfPair(c, p, q) && IndexOfChild(q, c) >= 0) AllocFamilyNumbers(c).MoreOf().ExtraChildFamilies.push_back(family);
    }
}

} // namespace

FamilyNumbersRecord* GetFamilyNumbersRecord(const TPerson* person) {
    GedcomNumberTable* table = t_gedcomNumbers.get();
    if (!person || !table) return nullptr;
    const std::int64_t n = person->WorkNumber;
    if (n >= 1 && static_cast<std::uint64_t>(n) <= table->records.size()) {
        FamilyNumbersRecord& r = table->records[static_cast<std::size_t>(n - 1)];
        if (r.Owner == person) return &r;
    }
    if (table->unlisted.empty()) return nullptr;
    const auto it = table->unlisted.find(person);
    return it == table->unlisted.end() ? nullptr : &it->second;
}

bool HasOnePartnerFamily(const TPerson* p, int index, const TPartnerEntry& e) {
    if (e.Partner) return false;
    if (!e.PartnerName.empty() || !e.MarriageDate.empty() || !e.MarriagePlace.empty()) return true;
    if (e.PartnershipKey.empty()) return false;
    // Kept CHIL lines count by the children who stand in the family (the numbering).
    for (const TTagNode* t = GetPartnerFamily(p, index); t; t = t->NextSibling.get())
        if (t->Tag.view() != kKeptRefTag && t->Tag.view() != "CHIL") return true;
    return false;
}

bool StandsInOnePartnerFamilyOf(const TPerson* person, const TPerson* child) {
    if (!person || !child || !StandsBesideOwnParents(child, person)) return false;
    int i = 0;
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get(), ++i)
        if (!e->Partner && !e->PartnershipKey.empty() && ListsKeptChild(GetPartnerFamily(person, i), child)) return true;
    return false;
}

int OnePartnerFamilyOfEntry(const TPerson* person, int index) {
    const FamilyNumbersRecord* r = GetFamilyNumbersRecord(person);
    if (!r || !r->More || index < 0 || static_cast<std::size_t>(index) >= r->More->OnePartnerNumbers.size()) return 0;
    return r->More->OnePartnerNumbers[static_cast<std::size_t>(index)];
}

bool StandsInFamilyBeside(const TPerson* child, int family) {
    const FamilyNumbersRecord* r = GetFamilyNumbersRecord(child);
    if (!r || !r->More) return false;
    const std::vector<std::int32_t>& extra = r->More->ExtraChildFamilies;
    return std::find(extra.begin(), extra.end(), family) != extra.end();
}

int OnePartnerChildFamilyOf(const TPerson* child) {
    const FamilyNumbersRecord* r = GetFamilyNumbersRecord(child);
    return r ? r->OnePartnerChildFamily : 0;
}

bool ParentsNotPartnersOf(const TPerson* child) {
    if (const FamilyNumbersRecord* r = GetFamilyNumbersRecord(child)) return r->ParentsAreNoCouple;
    return ParentsNotPartners(child->Father, child->Mother);
}

int GetFamilyNumber(const TPerson* person, const TPerson* partner) {
    if (!person || !partner) return 0;
    const int i = IndexOfPartner(person, partner);
    return i < 0 ? 0 : EntryNumber(person, i);
}

int GetFamilyNumberNth(const TPerson* partner, const TPerson* person, int index) {
    if (!partner || !person) return 0;
    const int k = RankOfEntry(person, index, partner);
    if (k == 0) return 0;
    return EntryNumber(partner, IndexOfKthPartner(partner, k, person));
}

bool CoupleEntryHoldsChild(const TPerson* person, int index, const TPerson* child) {
    const TPerson* partner = GetPartner(person, index);
    const std::string_view ref = child ? KeptRefOf(child->TagTree.get()) : std::string_view();
    int first = -1, families = 0, i = 0;
    bool listing = false, here = false, anywhere = false;
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get(), ++i) {
        if (e->Partner != partner) continue;
        ++families;
        if (first < 0) first = i;
        for (const TTagNode* t = GetPartnerFamily(person, i); t; t = t->NextSibling.get()) {
            if (t->Tag.view() != "CHIL") continue;
            listing = true;
            if (ref.empty() || t->Value.view() != ref) continue;
            anywhere = true;
            here = here || i == index;
        }
    }
    if (!partner || families < 2 || !listing) return true;
    return anywhere ? here : index == first;
}

int CoupleFamilyOfEntry(const TPerson* person, int index) {
    const TPerson* q = GetPartner(person, index);
    if (!q) return OnePartnerFamilyOfEntry(person, index);
    if (q == person) return 0;
    if (OwnsPartnerEntry(person, index)) return EntryNumber(person, index);
    return GetFamilyNumberNth(q, person, index);
}

namespace {

// Calls add(n) for every couple family of the pair that holds the child (n
// may repeat or be 0), from the side that holds more of them.
template <class Add>
void ForEachFamilyOfPair(const TPerson* f, const TPerson* m, const TPerson* child, Add add) {
    const int fm = CountPartnerEntries(f, m);
    const int mf = CountPartnerEntries(m, f);
    const TPerson* x = (fm > mf || (fm == mf && Num(f) < Num(m))) ? f : m;
    const TPerson* y = x == f ? m : f;
    const bool several = std::max(fm, mf) > 1;
    int i = 0;
    for (const TPartnerEntry* e = x->Partners.get(); e; e = e->Next.get(), ++i)
        if (e->Partner == y && (!several || CoupleEntryHoldsChild(x, i, child))) add(CoupleFamilyOfEntry(x, i));
}

} // namespace

std::vector<TPerson*> NumberGedcomPersons(TPerson* first, bool onePartnerFamilies) {
    std::vector<TPerson*> persons;
    for (TPerson* p = first; p; p = p->Next) {
        persons.push_back(p);
        p->WorkNumber = static_cast<std::int64_t>(persons.size());
        p->ImportRecord.reset();
    }
    t_gedcomNumbers = std::make_unique<GedcomNumberTable>();
    t_gedcomNumbers->records.resize(persons.size());
    for (std::size_t at = 0; at < persons.size(); ++at) t_gedcomNumbers->records[at].Owner = persons[at];
    int counter = 0;
    for (std::size_t at = 0; at < persons.size(); ++at) {
        TPerson* p = persons[at];
        PrefetchPersons(persons, at);
        int i = 0;
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
            TPerson* q = e->Partner;
            if (!q && onePartnerFamilies) {
                // Kept CHIL lines alone make a family only with a child that stands in it.
                const bool more = HasOnePartnerFamily(p, i, *e);
                if (PlaceOnePartnerChildren(p, GetPartnerFamily(p, i), counter + 1) > 0 || more)
                    SetOnePartnerNumber(p, i, ++counter);
            }
            if (!q || q == p) continue;
            const int k = RankOf(p, e);
            const int back = CountPartnerEntries(q, p);
            if (Num(p) > Num(q) && back >= k) continue; // the partner's entry holds it
            SetEntryNumber(p, i, ++counter);
            if (back < k) AllocFamilyNumbers(q).MoreOf().ExtraCoupleFamilies.push_back(counter);
            else if (const int j = IndexOfKthPartner(q, k, p); j >= 0) {
                std::span<std::int32_t>& held = AllocFamilyNumbers(q).PartnerHeldNumbers;
                const auto slot = static_cast<std::size_t>(j);
                if (slot >= held.size()) EnsureSlot(held, slot, static_cast<std::size_t>(CountEntries(q->Partners.get())));
                held[slot] = counter;
            }
            NoteStepChildren(p, q, counter);
        }
    }
    for (std::size_t at = 0; at < persons.size(); ++at) {
        TPerson* d = persons[at];
        PrefetchPersons(persons, at);
        TPerson* f = d->Father;
        TPerson* m = d->Mother;
        const bool noCouple = ParentsNotPartners(f, m);
        FamilyNumbersRecord& own = AllocFamilyNumbers(d);
        own.ParentsAreNoCouple = noCouple;
        if (!noCouple && f && m) {
            // The couple numbers are all given: the child's family is noted
            // now, while its parents' entries are at hand.
            int family = 0;
            bool more = false;
            ForEachFamilyOfPair(f, m, d, [&](int n) {
                if (n <= 0 || n == family) return;
                if (family == 0) family = n;
                else more = true;
            });
            own.CoupleChildFamily = more ? -1 : family;
        }
        if (!noCouple || own.OnePartnerChildFamily != 0) continue;
        ++counter;
        for (TPerson* parent : {m, f}) {
            if (!parent) continue;
            const TPerson* other = parent == m ? f : m;
            const int base = GetPartnerCount(parent);
            int j = 0;
            for (const TRelativeEntry* e = parent->Children.get(); e; e = e->Next.get(), ++j) {
                const TPerson* c = e->Person;
                if (c && (parent == m ? c->Father == other : c->Mother == other) && OnePartnerChildFamilyOf(c) == 0)
                    SetEntryNumber(parent, base + j, counter);
            }
        }
    }
    return persons;
}

int NumberGedcomExport(TPerson* first, bool onePartnerFamilies) {
    return static_cast<int>(NumberGedcomPersons(first, onePartnerFamilies).size());
}

void FreeGedcomImportRecords(TPerson* first) {
    for (TPerson* p = first; p; p = p->Next) p->ImportRecord.reset();
    t_gedcomNumbers.reset();
}

void FreeGedcomImportRecords(const std::vector<TPerson*>&) {
    // The numbering emptied the persons' import records; its own records are in its table.
    t_gedcomNumbers.reset();
}

std::vector<int> GedcomSpouseFamilies(const TPerson* p) {
    std::vector<int> out;
    const FamilyNumbersRecord* r = GetFamilyNumbersRecord(p);
    int i = 0;
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get(), ++i) {
        const TPerson* q = e->Partner;
        if (!q) {
            if (const int n = OnePartnerFamilyOfEntry(p, i); n > 0) out.push_back(n);
            continue;
        }
        if (q == p) continue;
        // The entry's own number where it holds the family, else the one the
        // numbering noted from the partner's side.
        int n = EntryNumber(p, i);
        if (n <= 0 && r && static_cast<std::size_t>(i) < r->PartnerHeldNumbers.size())
            n = r->PartnerHeldNumbers[static_cast<std::size_t>(i)];
        if (n > 0) out.push_back(n);
    }
    if (!r) return out;
    if (r->More)
        for (int n : r->More->ExtraCoupleFamilies) out.push_back(n);
    std::vector<int> seen;
    const int base = GetPartnerCount(p);
    int j = 0;
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get(), ++j) {
        const TPerson* c = e->Person;
        // Every entry that links a child of parents who are no couple holds
        // the same number, so this entry's number is that of the child's first entry.
        const int n = c ? EntryNumber(p, base + j) : 0;
        // A child in a family with the one spouse: that family is among the entries' already.
        if (n <= 0 || !ParentsNotPartnersOf(c) || OnePartnerChildFamilyOf(c) != 0) continue;
        if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
            seen.push_back(n);
            out.push_back(n);
        }
    }
    return out;
}

namespace {

std::vector<int> AddStepFamilies(const TPerson* p, std::vector<int>& out) {
    if (const FamilyNumbersRecord* r = GetFamilyNumbersRecord(p); r && r->More)
        for (int n : r->More->ExtraChildFamilies) AddOnce(out, n);
    return std::move(out);
}

} // namespace

int GedcomNoCoupleFamilyOf(const TPerson* p) {
    if (!ParentsNotPartnersOf(p)) return 0;
    for (const TPerson* parent : {p->Father, p->Mother}) {
        if (!GetFamilyNumbersRecord(parent)) continue;
        const int j = IndexOfChild(parent, p);
        const int n = j < 0 ? 0 : EntryNumber(parent, GetPartnerCount(parent) + j);
        if (n > 0) return n;
    }
    return 0;
}

int GedcomOneParentFamilyOf(const TPerson* parent) {
    for (const TRelativeEntry* e = parent->Children.get(); e; e = e->Next.get())
        if (IsChildOfOneParent(e->Person, parent) && OnePartnerChildFamilyOf(e->Person) == 0)
            if (const int n = GedcomNoCoupleFamilyOf(e->Person); n > 0) return n;
    return 0;
}

std::vector<int> GedcomChildFamilies(const TPerson* p) {
    std::vector<int> out;
    const TPerson* f = p->Father;
    const TPerson* m = p->Mother;
    if (ParentsNotPartnersOf(p)) {
        if (const int n = GedcomNoCoupleFamilyOf(p); n > 0) out.push_back(n);
        return AddStepFamilies(p, out);
    }
    if (!f || !m) return AddStepFamilies(p, out);
    // Every couple family of the pair.
    const FamilyNumbersRecord* r = GetFamilyNumbersRecord(p);
    if (r && r->CoupleChildFamily >= 0) {
        if (r->CoupleChildFamily > 0) out.push_back(r->CoupleChildFamily);
    } else {
        ForEachFamilyOfPair(f, m, p, [&out](int n) { AddOnce(out, n); });
    }
    return AddStepFamilies(p, out);
}
