#include "model/Person.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

#include "model/TextChanges.h"
#include "platform/CStrings.h"
#include "model/ChangeState.h"
#include "platform/StoredText.h"
#include "platform/Prefetch.h"

TPerson* FamilyList = nullptr;
PersonPtr CurrentPerson(PersonPtr::FollowReplacement);
TPersonRef* HitList = nullptr;
int NewPersonMode = 0;
PersonPtr StartPerson(PersonPtr::FollowReplacement);
int StartPersonMode = 0;
PersonPtr RememberedPicks[3];
TagTreePtr FileTagTree;

namespace {

std::uint32_t NextIdentity() {
    static std::uint32_t next = 0;
    return ++next;
}

// Records freed so far: a remembered chain older than the last free may hold
// a freed record and is never read.
std::uint64_t g_personsFreed = 0;

// The chain last collected or sorted, from its first person. Checking that it
// still stands as it was reads every record too, but the reads do not wait
// for each other as a walk's do.
struct RememberedChain {
    std::vector<TPerson*> persons;
    std::uint64_t freedAt = 0;
};
RememberedChain g_chain;

bool RememberedChainHolds(const TPerson* person) {
    const std::vector<TPerson*>& v = g_chain.persons;
    if (!person || v.empty() || g_chain.freedAt != g_personsFreed) return false;
    if (v.front() != person && v.back() != person && std::find(v.begin(), v.end(), person) == v.end()) return false;
    constexpr std::size_t kAhead = 16;
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) Prefetch(&v[i + kAhead]->Next);
        if (v[i]->Previous != (i > 0 ? v[i - 1] : nullptr) || v[i]->Next != (i + 1 < n ? v[i + 1] : nullptr))
            return false;
    }
    return true;
}

} // namespace

// ---- Records ------------------------------------------------------------------

TPerson::TPerson() : Identity(NextIdentity()) {}

// Members go in reverse order; what matters is only that the entry lists free
// their partnership trees and that links to other persons are left alone.
TPerson::~TPerson() { ++g_personsFreed; }

TPartnerEntry::~TPartnerEntry() {
    model_detail::FreeEntryChain(Next);
    FreeTagTreeByKey(std::move(PartnershipKey));
}

bool IsPersonFieldNumber(int number) {
    return (number >= 101 && number <= 125) || number == 131 || number == 132 ||
           (number >= 151 && number <= 155) || (number >= 161 && number <= 164) ||
           (number >= 171 && number <= 175);
}

TPerson* AppendNewPerson(TPerson* listPerson) {
    TPerson* person = std::make_unique<TPerson>().release(); // owned by its chain
    NoteWholeFamilyChanged();
    if (TPerson* last = GetLastPerson(listPerson)) {
        last->Next = person;
        person->Previous = last;
    }
    return person;
}

void DestroyPerson(TPerson* person) noexcept { OwnedPerson owned(person); }

namespace {

// What freeing the person reads first beside its record: the heads of its lists.
void FetchOwnedHeads(const TPerson* p) {
    for (const void* head : {static_cast<const void*>(p->Children.get()), static_cast<const void*>(p->Siblings.get()),
                             static_cast<const void*>(p->Partners.get()), static_cast<const void*>(p->Media.get()),
                             static_cast<const void*>(p->TagTree.get())})
        if (head) Prefetch(head, PrefetchFor::Writing);
}

// The entries behind the heads (asked for a few persons earlier).
void FetchSecondEntries(const TPerson* p) {
    for (const void* second :
         {static_cast<const void*>(p->Children ? p->Children->Next.get() : nullptr),
          static_cast<const void*>(p->Siblings ? p->Siblings->Next.get() : nullptr),
          static_cast<const void*>(p->Partners ? p->Partners->Next.get() : nullptr)})
        if (second) Prefetch(second, PrefetchFor::Writing);
}

// Frees along the chain, for when no list of the persons can be made.
void DestroyAlongChain(TPerson* p) noexcept {
    // The record after next is asked for while this one is freed, and the
    // lists of the next one, whose record was asked for a step before.
    if (p && p->Next) FetchPersonRecord<true>(p->Next);
    while (p) {
        TPerson* next = p->Next;
        if (next) {
            FetchOwnedHeads(next);
            if (next->Next) FetchPersonRecord<true>(next->Next);
        }
        DestroyPerson(p);
        p = next;
    }
}

} // namespace

void DestroyPersonChain(TPerson* person) noexcept {
    if (!person) return;
    std::vector<TPerson*> persons;
    std::vector<std::uint32_t> order;
    try {
        // The chain goes: its list is taken over, not copied.
        CollectedChain(person);
        persons = std::move(g_chain.persons);
        RememberChain({});
        order = PositionsInMemoryOrder(persons);
    } catch (const std::bad_alloc&) {
        DestroyAlongChain(GetFirstPerson(person));
        return;
    }
    // Places in the list well ahead, then the records, their list heads once
    // the records are there, the entries behind the heads once the heads are.
    constexpr std::size_t kSecondAhead = 4;
    constexpr std::size_t kHeadsAhead = 2 * kSecondAhead;
    constexpr std::size_t kRecordAhead = 2 * kHeadsAhead;
    constexpr std::size_t kSlotAhead = 2 * kRecordAhead;
    const std::size_t n = order.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kSlotAhead < n) Prefetch(&persons[order[i + kSlotAhead]]);
        if (i + kRecordAhead < n) FetchPersonRecord<true>(persons[order[i + kRecordAhead]]);
        if (i + kHeadsAhead < n) FetchOwnedHeads(persons[order[i + kHeadsAhead]]);
        if (i + kSecondAhead < n) FetchSecondEntries(persons[order[i + kSecondAhead]]);
        DestroyPerson(persons[order[i]]);
    }
}

std::vector<std::uint32_t> PositionsInMemoryOrder(const std::vector<TPerson*>& persons) {
    const auto place = [](const TPerson* p) { return reinterpret_cast<std::uintptr_t>(p); };
    std::vector<std::uint32_t> order(persons.size());
    if (persons.empty()) return order;
    std::uintptr_t lo = UINTPTR_MAX, hi = 0;
    for (const TPerson* p : persons) {
        lo = std::min(lo, place(p));
        hi = std::max(hi, place(p));
    }
    // By block of shared memory only, in one counting pass: inside a block
    // the records are near enough for the reads ahead to hide the rest.
    // Places spread far wider (records on the heap) are sorted whole.
    constexpr unsigned kBlockShift = 21;
    const std::size_t blocks = ((hi >> kBlockShift) - (lo >> kBlockShift)) + 1;
    if (blocks > persons.size()) {
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return place(persons[x]) < place(persons[y]); });
        return order;
    }
    const auto blockOf = [&](const TPerson* p) { return (place(p) >> kBlockShift) - (lo >> kBlockShift); };
    std::vector<std::size_t> start(blocks, 0);
    for (const TPerson* p : persons) ++start[blockOf(p)];
    std::size_t sum = 0;
    for (std::size_t& n : start) sum += std::exchange(n, sum);
    for (std::size_t i = 0; i < persons.size(); ++i) order[start[blockOf(persons[i])]++] = static_cast<std::uint32_t>(i);
    return order;
}

TPerson* GetFirstPerson(TPerson* person) {
    if (!person) return nullptr;
    while (person->Previous) person = person->Previous;
    return person;
}

void RememberChain(std::vector<TPerson*> persons) {
    g_chain.persons = std::move(persons);
    g_chain.freedAt = g_personsFreed;
}

const std::vector<TPerson*>& CollectedChain(TPerson* person) {
    if (RememberedChainHolds(person)) return g_chain.persons;
    std::vector<TPerson*> persons;
    for (TPerson* p = person; p; p = p->Previous) persons.push_back(p);
    std::reverse(persons.begin(), persons.end());
    for (TPerson* p = person ? person->Next : nullptr; p; p = p->Next) persons.push_back(p);
    RememberChain(std::move(persons));
    return g_chain.persons;
}

std::vector<TPerson*> CollectChain(TPerson* person) { return CollectedChain(person); }

TPerson* GetLastPerson(TPerson* person) {
    if (!person) return nullptr;
    while (person->Next) person = person->Next;
    return person;
}

TPerson* GetNextPerson(const TPerson* person) { return person ? person->Next : nullptr; }
TPerson* GetPrevPerson(const TPerson* person) { return person ? person->Previous : nullptr; }

void SetNextPerson(TPerson* person, TPerson* next) {
    NoteWholeFamilyChanged();
    if (person) person->Next = next;
}

void SetPrevPerson(TPerson* person, TPerson* previous) {
    NoteWholeFamilyChanged();
    if (person) person->Previous = previous;
}

bool IsBlankPerson(const TPerson* p) {
    if (!p) return true;
    if (p->Father || p->Mother || p->Children || p->Siblings || p->Partners || p->Media) return false;
    const OwnedText* texts[] = {&p->BirthName,  &p->GivenNames, &p->Title,          &p->SecondGivenNames,
                                &p->CurrentSurname, &p->Nicknames, &p->BirthDate,   &p->BirthPlace,
                                &p->Occupation, &p->FatherName, &p->MotherName,     &p->DeathDate,
                                &p->DeathPlace, &p->Notes,      &p->Sources};
    for (const OwnedText* t : texts)
        if (t->get()) return false;
    for (const OwnedText& t : p->ExtraTexts)
        if (t.get()) return false;
    return p->Sex == 0 && !p->Next && !p->Previous && p->ListIndex == 0 && !p->TagTree;
}

// ---- Sorted insertion ------------------------------------------------------------

namespace {

int CompareNameTexts(std::string_view a, std::string_view b) {
    // The same bytes always compare equal; spares the collation for the many
    // persons who share a surname. Views of owned texts end in a NUL; an empty
    // view is no text.
    if (a == b) return 0;
    return CompareNames(a.empty() ? nullptr : a.data(), b.empty() ? nullptr : b.data());
}

void LinkBefore(TPerson* person, TPerson* at) {
    NoteWholeFamilyChanged();
    person->Next = at;
    person->Previous = at->Previous;
    if (at->Previous) at->Previous->Next = person;
    at->Previous = person;
}

void LinkAfter(TPerson* person, TPerson* at) {
    NoteWholeFamilyChanged();
    person->Previous = at;
    person->Next = at->Next;
    if (at->Next) at->Next->Previous = person;
    at->Next = person;
}

// The single insertion with any "sorts before" test of the same order.
template <class SortsBefore>
void InsertSorted(TPerson* person, SortsBefore sortsBefore) {
    NoteWholeFamilyChanged();
    if (!FamilyList) {
        person->Previous = nullptr;
        person->Next = nullptr;
        FamilyList = person;
        return;
    }
    FamilyList = GetFirstPerson(FamilyList);
    while (sortsBefore(FamilyList, person) && FamilyList->Next) FamilyList = FamilyList->Next;
    if (sortsBefore(FamilyList, person)) {
        person->Next = nullptr;
        LinkAfter(person, FamilyList);
    } else {
        LinkBefore(person, FamilyList);
    }
}

// Ranks of name texts in CompareNames order; texts that compare equal share a
// rank. A family has far fewer distinct names than persons, so the collation
// runs per distinct name and persons compare by two numbers.
class NameRanks {
public:
    void Add(const OwnedText& text) { ranks_.emplace(text.view(), 0); }
    void Build() {
        std::vector<std::string_view> texts;
        texts.reserve(ranks_.size());
        for (const auto& entry : ranks_) texts.push_back(entry.first);
        // Merge sort: stays in bounds whatever the collation answers.
        std::stable_sort(texts.begin(), texts.end(),
                         [](std::string_view a, std::string_view b) { return CompareNameTexts(a, b) < 0; });
        std::uint32_t rank = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0 && CompareNameTexts(texts[i - 1], texts[i]) < 0) ++rank;
            ranks_[texts[i]] = rank;
        }
    }
    std::uint32_t Of(const OwnedText& text) const { return ranks_.at(text.view()); }

private:
    std::unordered_map<std::string_view, std::uint32_t> ranks_;
};

} // namespace

bool PersonSortsBefore(const TPerson* listPerson, const TPerson* person) {
    int c = CompareNameTexts(listPerson->BirthName.view(), person->BirthName.view());
    if (c != 0) return c < 0;
    return CompareNameTexts(listPerson->GivenNames.view(), person->GivenNames.view()) < 0;
}

void InsertPersonSorted(TPerson* person) {
    if (!person) return;
    InsertSorted(person, PersonSortsBefore);
    NewPersonMode = 0;
}

void InsertPersonsSorted(std::span<TPerson* const> persons) {
    std::vector<TPerson*> batch;
    batch.reserve(persons.size());
    for (TPerson* p : persons)
        if (p) batch.push_back(p);
    if (batch.empty()) return;
    NoteWholeFamilyChanged();
    TPerson* const lastInserted = batch.back();

    // One sort key per person: (birth name rank, given names rank).
    std::vector<TPerson*> old;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) old.push_back(p);
    NameRanks birthNames, givenNames;
    for (const std::vector<TPerson*>* group : {&old, &batch})
        for (const TPerson* p : *group) {
            birthNames.Add(p->BirthName);
            givenNames.Add(p->GivenNames);
        }
    birthNames.Build();
    givenNames.Build();
    std::unordered_map<const TPerson*, std::uint64_t> keys;
    keys.reserve(old.size() + batch.size());
    for (const std::vector<TPerson*>* group : {&old, &batch})
        for (const TPerson* p : *group)
            keys[p] = (std::uint64_t{birthNames.Of(p->BirthName)} << 32) | givenNames.Of(p->GivenNames);
    auto sortsBefore = [&keys](const TPerson* a, const TPerson* b) { return keys.at(a) < keys.at(b); };

    // Single insertions give a sorted list only when the list was sorted; an
    // unsorted family gets exactly the single-insertion result.
    for (std::size_t i = 1; i < old.size(); ++i) {
        if (sortsBefore(old[i], old[i - 1])) {
            for (TPerson* p : batch) InsertSorted(p, sortsBefore);
            NewPersonMode = 0;
            return;
        }
    }

    // Single insertion puts a person before every equal one already there, so
    // among equals the later one comes first: sort the batch reversed, stably.
    std::vector<std::pair<std::uint64_t, TPerson*>> sorted;
    sorted.reserve(batch.size());
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) sorted.emplace_back(keys.at(*it), *it);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // Merge: each new person goes before the first old person that does not sort before it.
    TPerson* tail = nullptr;
    auto append = [&tail](TPerson* p) {
        p->Previous = tail;
        p->Next = nullptr;
        if (tail) tail->Next = p;
        tail = p;
    };
    std::size_t o = 0;
    for (const auto& [key, p] : sorted) {
        while (o < old.size() && keys.at(old[o]) < key) append(old[o++]);
        append(p);
    }
    while (o < old.size()) append(old[o++]);

    // Where the last single insertion would have left the anchor.
    if (lastInserted->Next) FamilyList = lastInserted->Next;
    else if (lastInserted->Previous) FamilyList = lastInserted->Previous;
    else FamilyList = lastInserted;
    NewPersonMode = 0;
}

// ---- Walking the family ------------------------------------------------------------

int NumberPersonList(TPerson* person) {
    int n = 0;
    for (TPerson* p = GetFirstPerson(person); p; p = p->Next) p->WorkNumber = n++;
    return n;
}

void ClearPersonMarks() {
    if (!FamilyList) return;
    // From the chain the last sort or walk collected: a walk along the links
    // of a sorted list waits for each record in turn, the writes do not.
    const std::vector<TPerson*>& persons = CollectedChain(FamilyList);
    for (TPerson* p : persons) p->WorkNumber = 0;
    FamilyList = persons.front();
}

void ClearPersonMarksAll() {
    FamilyList = GetFirstPerson(FamilyList);
    for (TPerson* p = FamilyList; p; p = p->Next) {
        p->WorkNumber = 0;
        p->ListIndex = 0;
    }
}

void ClearFamily() {
    // Holders first, so nothing outside the list points at a freed record.
    NotifyFamilyCleared();
    // Every partnership tree goes: all at once in the list's order, so that
    // the persons' entries need not look their keys up one by one.
    ClearTagTreeList(PartnershipTagTrees);
    DestroyPersonChain(FamilyList);
    FamilyList = nullptr;
    RememberChain({});
    ClearModified();
    FreeTagTree(FileTagTree);
}

// ---- Person reference lists ----------------------------------------------------

TPersonRef* AddPersonRef(TPersonRef* anchor, TPerson* person, bool allowDuplicate) {
    if (!anchor) {
        TPersonRef* node = std::make_unique<TPersonRef>().release(); // owned by its list
        node->Person = person;
        return node;
    }
    TPersonRef* node = anchor;
    while (node->Previous) node = node->Previous;
    for (;;) {
        if (!allowDuplicate && node->Person == person) return node;
        if (!node->Next) break;
        node = node->Next;
    }
    if (!node->Person) {
        node->Person = person;
        return node;
    }
    TPersonRef* added = std::make_unique<TPersonRef>().release(); // owned by its list
    added->Person = person;
    added->Previous = node;
    node->Next = added;
    return added;
}

namespace {
void FreePersonRef(TPersonRef* node) noexcept { std::unique_ptr<TPersonRef> owned(node); }
} // namespace

void ClearPersonRefList() {
    TPersonRef* node = HitList;
    HitList = nullptr;
    if (!node) return;
    while (node->Previous) node = node->Previous;
    while (node) {
        TPersonRef* next = node->Next;
        FreePersonRef(node);
        node = next;
    }
}

void RemovePersonFromHitList(const TPerson* person) {
    if (!HitList || !person) return;
    TPersonRef* node = HitList;
    while (node->Previous) node = node->Previous;
    while (node) {
        TPersonRef* next = node->Next;
        if (node->Person == person) {
            if (node->Previous) node->Previous->Next = node->Next;
            if (node->Next) node->Next->Previous = node->Previous;
            if (HitList == node) HitList = node->Previous ? node->Previous : node->Next;
            FreePersonRef(node);
        }
        node = next;
    }
}

// ---- Temporary persons -----------------------------------------------------

namespace {

// Cuts a name part to 49 bytes, never inside a UTF-8 sequence.
void CutNamePart(std::string& part) {
    constexpr std::size_t limit = 49;
    if (part.size() <= limit) return;
    std::size_t cut = limit;
    if (IsStoredUtf8(part))
        while (cut > 0 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80) --cut;
    part.resize(cut);
}

} // namespace

OwnedPerson PersonFromNameText(const char* nameText) {
    std::string text = nameText ? nameText : "";
    if (!text.empty() && text.front() == '(') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == ')') text.pop_back();
    }
    std::string firstNames, surname;
    SplitNameText(text.c_str(), firstNames, surname);
    CutNamePart(firstNames);
    CutNamePart(surname);
    OwnedPerson person(AppendNewPerson(nullptr));
    person->BirthName = NewStr(surname);
    person->GivenNames = NewStr(firstNames);
    return person;
}
