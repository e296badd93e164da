#include "model/FamilyOrder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/Language.h"
#include "app/Notices.h"
#include "app/Progress.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "platform/CStrings.h"
#include "model/ChangeState.h"
#include "model/Dates.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/HugePages.h"
#include "platform/Locale.h"
#include "platform/SharedBlocks.h"
#include "platform/Prefetch.h"

namespace {

// Moves the progress bar only when its position changes: the window then
// handles its events a few hundred times per pass instead of once per person.
class ProgressStepper {
public:
    ProgressStepper(bool enabled, int pass, int passes) : enabled_(enabled), pass_(pass), passes_(passes) {}
    void Show(std::int64_t done) {
        if (!enabled_) return;
        const int d = static_cast<int>(done);
        const int pos = ProgressPosition(d, pass_, passes_);
        if (pos == last_) return;
        last_ = pos;
        ShowProgress(d, pass_, passes_);
    }

private:
    bool enabled_;
    int pass_;
    int passes_;
    int last_ = -2;
};

// Closes the progress window however the sort ends.
struct ProgressWindowScope {
    ProgressWindowScope() { ProgressShow(); }
    ~ProgressWindowScope() { ProgressClose(); }
    ProgressWindowScope(const ProgressWindowScope&) = delete;
    ProgressWindowScope& operator=(const ProgressWindowScope&) = delete;
};

// The neighbour-exchange passes over positions 0 .. n-1: pass k compares the
// pairs (0,1) ... (k-1,k) for k = n-1 down to 1 and exchanges a pair when
// exchange(lower, upper) says the upper entry goes first. A pass without an
// exchange ends the sort. These passes define the order of every relative
// list; where the pair rules form a consistent order the sorts below reach
// the same result in n log n steps, and the passes run only where they do
// not. order receives the new order as original positions.
template <class Exchange>
void ExchangeOrder(int n, std::vector<int>& order, Exchange exchange) {
    order.resize(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    for (int k = n - 1; k >= 1; --k) {
        bool exchanged = false;
        for (int i = 0; i < k; ++i) {
            if (exchange(order[i], order[i + 1])) {
                std::swap(order[i], order[i + 1]);
                exchanged = true;
            }
        }
        if (!exchanged) break;
    }
}

// The passes' result for pair rules that are a consistent order (no pair
// exchanged both ways, and entries that exchange with neither of two others
// never exchange with each other): the passes then only ever exchange an
// entry that goes later with one that goes first, and stop at the one stable
// order of the rule.
template <class Exchange>
void StableExchangeOrder(int n, std::vector<int>& order, Exchange exchange) {
    order.resize(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return exchange(b, a); });
}

// Lists this short (nearly all) and lists already in order take the passes
// no longer than the sort's set-up.
constexpr int kShortList = 16;

bool InOrder(int n, const auto& exchange) {
    for (int i = 0; i + 1 < n; ++i)
        if (exchange(i, i + 1)) return false;
    return true;
}

bool IsIdentity(const std::vector<int>& order) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] != static_cast<int>(i)) return false;
    return true;
}

// Puts the first order.size() entries of the chain into the given order (the
// entries move whole, with every field); the entries behind them stay.
template <class Entry>
void ReorderChain(std::unique_ptr<Entry>& head, const std::vector<int>& order) {
    std::vector<std::unique_ptr<Entry>> nodes;
    nodes.reserve(order.size());
    std::unique_ptr<Entry> rest = std::move(head);
    while (nodes.size() < order.size() && rest) {
        std::unique_ptr<Entry> next = std::move(rest->Next);
        nodes.push_back(std::move(rest));
        rest = std::move(next);
    }
    std::unique_ptr<Entry>* slot = &head;
    for (int i : order) {
        *slot = std::move(nodes[static_cast<std::size_t>(i)]);
        slot = &(*slot)->Next;
    }
    *slot = std::move(rest);
}

} // namespace

// The reorderings made while a ScopedNaturalOrder lives, to be undone at its end.
struct OrderJournal {
    std::vector<std::pair<std::unique_ptr<TRelativeEntry>*, std::vector<int>>> relatives;
    std::vector<std::pair<std::unique_ptr<TPartnerEntry>*, std::vector<int>>> partners;
};

namespace {

OrderJournal* g_orderJournal = nullptr; // null when no ScopedNaturalOrder lives

// Reorders the chain; outside a journal the family is marked modified.
template <class Entry>
void ApplyRelativeOrder(std::unique_ptr<Entry>& head, const std::vector<int>& order) {
    ReorderChain(head, order);
    if (!g_orderJournal) {
        SetModified(true);
        return;
    }
    if constexpr (std::is_same_v<Entry, TPartnerEntry>)
        g_orderJournal->partners.emplace_back(&head, order);
    else
        g_orderJournal->relatives.emplace_back(&head, order);
}

// The order that puts back what order made.
std::vector<int> InverseOrder(const std::vector<int>& order) {
    std::vector<int> inverse(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) inverse[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    return inverse;
}

// ---- Partner pairs ------------------------------------------------------------

struct PartnerKey {
    bool hasData;       // partner name, marriage date or marriage place
    bool dated;         // marriage date
    std::int64_t dateKey;
};

// The partner rules: entries with a marriage date first, then the others
// with data, then those without; two marriage dates with keys by their keys.
// A date of key 0 exchanges with no dated entry, so the passes never move a
// dated entry across it: each run of keyed dates between such dates is put
// in order on its own, equal keys in their old order.
void PartnerOrder(const std::vector<PartnerKey>& keys, std::vector<int>& order) {
    order.resize(keys.size());
    std::iota(order.begin(), order.end(), 0);
    const auto rank = [&](int i) {
        const PartnerKey& k = keys[static_cast<std::size_t>(i)];
        return !k.hasData ? 2 : (k.dated ? 0 : 1);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    const auto keyed = [&](int i) { return keys[static_cast<std::size_t>(i)].dateKey != 0; };
    auto run = order.begin();
    while (run != order.end() && rank(*run) == 0) {
        if (!keyed(*run)) {
            ++run;
            continue;
        }
        auto end = run;
        while (end != order.end() && rank(*end) == 0 && keyed(*end)) ++end;
        std::stable_sort(run, end, [&](int a, int b) {
            return keys[static_cast<std::size_t>(a)].dateKey < keys[static_cast<std::size_t>(b)].dateKey;
        });
        run = end;
    }
}

// ---- Sibling and child pairs -----------------------------------------------------

struct RelativeKey {
    const char* name;   // never null
    bool linked;
    bool dated;         // linked relative with a birth or baptism date
    std::int64_t dateKey;
    const TPerson* otherParent; // children only
    int partnerIndex;           // the other parent's partner entry; -1 when none
};

bool RelativeExchange(const RelativeKey& a, const RelativeKey& b, bool children) {
    if (!*b.name) return false;
    if (!*a.name) return true;
    if (!a.linked && b.linked) return true;
    // A linked relative before an unlinked one is kept whatever the names: the
    // name rule would exchange them and the rule above exchange them back, so
    // every sort would swap the pair again.
    if (a.linked && !b.linked) return false;
    if (a.linked && b.linked) {
        if (a.dated && b.dated && a.dateKey != 0 && b.dateKey != 0) return a.dateKey > b.dateKey;
        if (children && a.otherParent != b.otherParent && (a.partnerIndex >= 0 || b.partnerIndex >= 0)) {
            if (a.partnerIndex < 0) return true;  // only B's other parent is a partner
            if (b.partnerIndex < 0) return false; // only A's
            return b.partnerIndex < a.partnerIndex;
        }
        if (a.dated != b.dated) return b.dated;
        if (a.dated && (a.dateKey == 0) != (b.dateKey == 0)) return a.dateKey == 0;
    }
    return CompareStringsNoCase(a.name, b.name) > 0;
}

// The child rules order two dated children by their dates whatever their
// other parents, and every other pair of different other parents by the
// partner entries first. That is a consistent order when the dated children
// of each partner entry are born before those of the later entries (or when
// every linked child is dated); else the result depends on the passes.
bool ConsistentChildRules(const std::vector<RelativeKey>& keys) {
    std::vector<std::pair<int, std::int64_t>> dated; // partner entry (none last), date
    bool undated = false;
    for (const RelativeKey& k : keys) {
        if (!*k.name || !k.linked) continue;
        if (k.dated && k.dateKey != 0)
            dated.emplace_back(k.partnerIndex < 0 ? INT_MAX : k.partnerIndex, k.dateKey);
        else
            undated = true;
    }
    if (!undated || dated.size() < 2) return true;
    std::sort(dated.begin(), dated.end());
    for (std::size_t i = 1; i < dated.size(); ++i)
        if (dated[i].first != dated[i - 1].first && dated[i].second <= dated[i - 1].second) return false;
    return true;
}

// A linked relative's date: the birth date, or the baptism date when there is none.
const char* RelativeDate(const TPerson* p) {
    if (!p->BirthDate.empty()) return p->BirthDate.get();
    return p->ExtraTexts[1].get();
}

// The child's parent other than the person; null when unknown.
const TPerson* OtherParentOf(const TPerson* person, const TPerson* child) {
    const TPerson* other = child->Father && child->Father != person ? child->Father : child->Mother;
    return other == person ? nullptr : other;
}

// Sorts relative lists with scratch space that lasts over many persons. A
// sort of the whole family also keeps each person's date key by its
// WorkNumber, since a person appears in several lists (parents' and
// siblings'); a slot counts only for the person it was filled for.
class RelativeSorter {
public:
    explicit RelativeSorter(int numberedPersons = 0) : dates_(static_cast<std::size_t>(std::max(numberedPersons, 0))) {}

    bool Sort(TPerson* person, std::unique_ptr<TRelativeEntry>& head, int count, bool children) {
        if (count < 2) return false;
        keys_.clear();
        const TRelativeEntry* e = head.get();
        for (int i = 0; i < count && e; ++i, e = e->Next.get()) {
            RelativeKey k{e->NameText.c_str(), e->Person != nullptr, false, 0, nullptr, -1};
            if (e->Person) {
                DateOf(e->Person, k.dated, k.dateKey);
                if (children) {
                    k.otherParent = OtherParentOf(person, e->Person);
                    k.partnerIndex = IndexOfPartner(person, k.otherParent);
                }
            }
            keys_.push_back(k);
        }
        const auto exchange = [&](int a, int b) {
            return RelativeExchange(keys_[static_cast<std::size_t>(a)], keys_[static_cast<std::size_t>(b)], children);
        };
        const int n = static_cast<int>(keys_.size());
        if (n > kShortList && InOrder(n, exchange)) return false;
        if (n <= kShortList)
            ExchangeOrder(n, order_, exchange);
        // The sibling rules are always a consistent order.
        else if (!children || ConsistentChildRules(keys_))
            StableExchangeOrder(n, order_, exchange);
        else
            ExchangeOrder(n, order_, exchange);
        return ApplyOrder(head);
    }

private:
    bool ApplyOrder(std::unique_ptr<TRelativeEntry>& head) {
        if (IsIdentity(order_)) return false;
        ApplyRelativeOrder(head, order_);
        return true;
    }

    struct DateSlot {
        const TPerson* person = nullptr;
        bool dated = false;
        std::int64_t key = 0;
    };

    void DateOf(const TPerson* p, bool& dated, std::int64_t& key) {
        DateSlot* slot = nullptr;
        if (p->WorkNumber >= 0 && static_cast<std::uint64_t>(p->WorkNumber) < dates_.size()) {
            slot = &dates_[static_cast<std::size_t>(p->WorkNumber)];
            if (slot->person == p) {
                dated = slot->dated;
                key = slot->key;
                return;
            }
            if (slot->person) slot = nullptr; // another person's number: not kept
        }
        const char* date = RelativeDate(p);
        dated = date && *date;
        key = dated ? DateSortKey(date) : 0;
        if (slot) *slot = DateSlot{p, dated, key};
    }

    std::vector<RelativeKey> keys_;
    std::vector<int> order_;
    std::vector<DateSlot> dates_;
};

std::vector<TPerson*> CollectPersons() { return CollectChain(FamilyList); }

// Asks for what the relative sorts of persons[i + a few] read: the record,
// the first entries of its lists, then the entries behind them and the
// relatives they link.
void FetchRelativeListsAhead(const std::vector<TPerson*>& persons, std::size_t i) {
    constexpr std::size_t kRecordAhead = 16, kHeadsAhead = 8, kEntriesAhead = 4;
    const std::size_t n = persons.size();
    if (i + kRecordAhead < n) Prefetch(persons[i + kRecordAhead]);
    if (i + kHeadsAhead < n) {
        const TPerson* p = persons[i + kHeadsAhead];
        for (const void* head : {static_cast<const void*>(p->Partners.get()), static_cast<const void*>(p->Children.get()),
                                 static_cast<const void*>(p->Siblings.get())})
            if (head) Prefetch(head);
    }
    if (i + kEntriesAhead < n) {
        const TPerson* p = persons[i + kEntriesAhead];
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            if (e->Next) Prefetch(e->Next.get());
        for (const TRelativeEntry* list : {p->Children.get(), p->Siblings.get()})
            for (const TRelativeEntry* e = list; e; e = e->Next.get()) {
                if (e->Next) Prefetch(e->Next.get());
                if (e->Person) Prefetch(&e->Person->WorkNumber);
            }
    }
}

// Keys of the family list: surname-first texts with blank placeholders,
// ranked once per distinct text under the locale's comparison without case.
// The distinct texts lie one after another in one arena, each behind its
// number and length, and an open-addressing table holds their places: a
// lookup reads the table and the arena, both asked for a few persons ahead.
class DistinctNameKeys {
public:
    explicit DistinctNameKeys(std::size_t persons) {
        std::size_t slots = 16;
        while (slots < persons * 2) slots *= 2;
        // Every slot is written at once: on huge pages where there is room for them.
        table_.reserve(slots);
        AdviseHugePages(table_.data(), slots * sizeof(std::uint32_t));
        table_.assign(slots, kFree);
        // Room for the usual share of distinct names at once: growing would
        // copy the arena into fresh pages again and again, and the part
        // never written costs no memory.
        arena_.reserve(persons * 24);
    }

    // The number of key, a new one when it was not seen before.
    std::uint32_t NumberOf(std::string_view key, std::size_t hash) {
        const std::size_t mask = table_.size() - 1;
        std::size_t at = hash & mask;
        for (; table_[at] != kFree; at = (at + 1) & mask)
            if (TextAt(table_[at]) == key) return NumberAt(table_[at]);
        const auto place = static_cast<std::uint32_t>(arena_.size());
        Append(static_cast<std::uint32_t>(count_));
        Append(static_cast<std::uint32_t>(key.size()));
        arena_.append(key);
        table_[at] = place;
        return static_cast<std::uint32_t>(count_++);
    }

    void FetchSlot(std::size_t hash) const { Prefetch(&table_[hash & (table_.size() - 1)]); }
    void FetchText(std::size_t hash) const {
        const std::uint32_t place = table_[hash & (table_.size() - 1)];
        if (place != kFree) Prefetch(arena_.data() + place);
    }

    // The distinct texts decoded, in the order of their numbers; the table
    // and the arena are gone afterwards.
    std::vector<WideString> TakeDecoded() {
        std::vector<std::uint32_t>().swap(table_);
        std::vector<WideString> texts;
        texts.reserve(count_);
        for (std::size_t place = 0; place < arena_.size();) {
            const std::string_view text = TextAt(static_cast<std::uint32_t>(place));
            texts.push_back(DecodeStoredText(text));
            place = static_cast<std::size_t>(text.data() + text.size() - arena_.data());
        }
        std::string().swap(arena_);
        return texts;
    }

    // Whether the arena can take one more key of size bytes.
    bool Room(std::size_t size) const { return arena_.size() + size + 8 < kFree; }

private:
    static constexpr std::uint32_t kFree = UINT32_MAX;

    void Append(std::uint32_t n) { arena_.append(reinterpret_cast<const char*>(&n), sizeof n); }
    std::uint32_t NumberAt(std::uint32_t place) const {
        std::uint32_t n;
        std::memcpy(&n, arena_.data() + place, sizeof n);
        return n;
    }
    std::string_view TextAt(std::uint32_t place) const {
        std::uint32_t size;
        std::memcpy(&size, arena_.data() + place + 4, sizeof size);
        return std::string_view(arena_.data() + place + 8, size);
    }

    std::vector<std::uint32_t> table_;
    std::string arena_;
    std::size_t count_ = 0;
};

std::vector<std::uint32_t> NameKeyRanks(const std::vector<TPerson*>& persons, ProgressStepper& progress) {
    DistinctNameKeys distinct(persons.size());
    std::vector<std::uint32_t> textOf(persons.size());
    // Keys are made a batch ahead of their lookups, so that the table's
    // slots and then the texts they point to are fetched while others work.
    constexpr std::size_t kBatch = 16;
    std::string keys[kBatch];
    std::size_t hashes[kBatch];
    const std::size_t n = persons.size();
    for (std::size_t from = 0; from < n; from += kBatch) {
        const std::size_t m = std::min(kBatch, n - from);
        // The names of the next batch and the records of the one after it
        // are asked for while this one is keyed.
        for (std::size_t j = from + 2 * kBatch; j < std::min(n, from + 3 * kBatch); ++j) Prefetch(&persons[j]->BirthName);
        for (std::size_t j = from + kBatch; j < std::min(n, from + 2 * kBatch); ++j)
            for (const OwnedText* name : {&persons[j]->BirthName, &persons[j]->GivenNames})
                if (const char* text = name->get()) Prefetch(text);
        for (std::size_t j = 0; j < m; ++j) {
            keys[j] = FormatSurnameFirst(persons[from + j], false, true);
            hashes[j] = std::hash<std::string_view>()(keys[j]);
            distinct.FetchSlot(hashes[j]);
        }
        for (std::size_t j = 0; j < m; ++j) distinct.FetchText(hashes[j]);
        for (std::size_t j = 0; j < m; ++j) {
            if (!distinct.Room(keys[j].size())) throw std::length_error("name keys");
            textOf[from + j] = distinct.NumberOf(keys[j], hashes[j]);
            progress.Show(persons[from + j]->WorkNumber);
        }
    }
    // The temporaries go as soon as the next step has what it needs: this
    // runs with the whole family in memory, at the peak of an import.
    const std::vector<std::uint32_t> ranks = LocaleRanksTextW(distinct.TakeDecoded());
    for (std::uint32_t& t : textOf) t = ranks[t];
    return textOf;
}

// Positions in the order of their ranks, equal ranks in their old order.
std::vector<std::uint32_t> StableOrderByRank(const std::vector<std::uint32_t>& rank) {
    std::uint32_t top = 0;
    for (std::uint32_t r : rank) top = std::max(top, r);
    std::vector<std::uint32_t> start(static_cast<std::size_t>(top) + 2, 0);
    for (std::uint32_t r : rank) ++start[static_cast<std::size_t>(r) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<std::uint32_t> order(rank.size());
    for (std::size_t i = 0; i < rank.size(); ++i) order[start[rank[i]]++] = static_cast<std::uint32_t>(i);
    return order;
}

// The generation right after the last sort of the family list; 0 for none.
unsigned long long g_sortedAt = 0;

void NoteListSorted() {
    NoteListOrderChanged();
    g_sortedAt = FamilyGeneration;
}

// The text the family list is ordered by, as the sort ranks it.
WideString NameKey(const TPerson* person) { return DecodeStoredText(FormatSurnameFirst(person, false, true)); }

// Returns the new first person.
TPerson* SortCollectedByName(const std::vector<TPerson*>& persons, bool showProgress) {
    // The sort places nothing in shared blocks, and its temporaries make the
    // memory peak of an import: no blocks prepared ahead beside them.
    shared_blocks::DropSpares();
    if (showProgress)
        for (std::size_t i = 0; i < persons.size(); ++i) persons[i]->WorkNumber = static_cast<int>(i);
    ProgressStepper pass1(showProgress, 1, 2);
    const std::vector<std::uint32_t> order = StableOrderByRank(NameKeyRanks(persons, pass1));

    ProgressStepper pass2(showProgress, 2, 2);
    std::vector<TPerson*> sorted;
    sorted.reserve(order.size());
    TPerson* previous = nullptr;
    // The new order visits the records at random: each one's place in the
    // list is asked for well ahead, and its record once that is there.
    constexpr std::size_t kRecordAhead = 16;
    constexpr std::size_t kSlotAhead = 2 * kRecordAhead;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kSlotAhead < order.size()) Prefetch(&persons[order[i + kSlotAhead]]);
        if (i + kRecordAhead < order.size()) Prefetch(&persons[order[i + kRecordAhead]]->Next, PrefetchFor::Writing);
        TPerson* p = persons[order[i]];
        p->Previous = previous;
        p->Next = nullptr;
        if (previous) previous->Next = p;
        previous = p;
        sorted.push_back(p);
        pass2.Show(static_cast<std::int64_t>(i));
    }
    FamilyList = previous;
    // The passes after a sort (lookup lists, writing) need not walk the new order.
    RememberChain(std::move(sorted));
    NoteListSorted();
    return order.empty() ? nullptr : persons[order[0]];
}

} // namespace

bool SortPartnerList(TPerson* person) {
    const int count = GetPartnerCount(person);
    if (count < 2) return false;
    std::vector<PartnerKey> keys;
    keys.reserve(static_cast<std::size_t>(count));
    const TPartnerEntry* e = person->Partners.get();
    for (int i = 0; i < count && e; ++i, e = e->Next.get()) {
        PartnerKey k{!e->PartnerName.empty() || !e->MarriageDate.empty() || !e->MarriagePlace.empty(),
                     !e->MarriageDate.empty(), 0};
        if (k.dated) k.dateKey = DateSortKey(e->MarriageDate.get());
        keys.push_back(k);
    }
    std::vector<int> order;
    PartnerOrder(keys, order);
    if (IsIdentity(order)) return false;
    ApplyRelativeOrder(person->Partners, order);
    return true;
}

bool SortSiblingList(TPerson* person) {
    return person && RelativeSorter().Sort(person, person->Siblings, GetSiblingCount(person), false);
}

bool SortChildList(TPerson* person) {
    return person && RelativeSorter().Sort(person, person->Children, GetChildCount(person), true);
}

void SortPersonListByName(bool showProgress) {
    if (!FamilyList) return;
    SortCollectedByName(CollectPersons(), showProgress);
}

void SortPersonList() { SortPersonListByName(false); }

void SortPersonListAfterNameChange(TPerson* person) {
    std::vector<std::uint32_t> changed;
    if (!FamilyList || !person || g_sortedAt == 0 || !PersonsChangedSince(g_sortedAt, changed))
        return SortPersonList();
    std::vector<TPerson*> persons = CollectPersons();
    const auto at = std::find(persons.begin(), persons.end(), person);
    if (at == persons.end()) return SortPersonList();
    const std::size_t from = static_cast<std::size_t>(at - persons.begin());
    persons.erase(at);
    // The others changed since the sort must still stand in order with their
    // neighbours; the rest kept their names and places.
    for (std::size_t i = 0; i < persons.size(); ++i) {
        if (!std::binary_search(changed.begin(), changed.end(), persons[i]->Identity)) continue;
        const WideString key = NameKey(persons[i]);
        if ((i > 0 && LocaleCompareTextW(NameKey(persons[i - 1]), key) > 0) ||
            (i + 1 < persons.size() && LocaleCompareTextW(key, NameKey(persons[i + 1])) > 0))
            return SortPersonList();
    }
    // The stable sort's place: after every person whose name sorts before,
    // or equal and stood before it; the persons it must precede follow.
    const WideString key = NameKey(person);
    std::size_t lo = 0, hi = persons.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = LocaleCompareTextW(NameKey(persons[mid]), key);
        if (c > 0 || (c == 0 && mid >= from))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo != from) {
        if (person->Previous) person->Previous->Next = person->Next;
        if (person->Next) person->Next->Previous = person->Previous;
        TPerson* before = lo > 0 ? persons[lo - 1] : nullptr;
        TPerson* after = lo < persons.size() ? persons[lo] : nullptr;
        person->Previous = before;
        person->Next = after;
        if (before) before->Next = person;
        if (after) after->Previous = person;
    }
    FamilyList = lo < persons.size() ? persons.back() : person;
    NoteListSorted();
}

void SortFamily(bool namesOnly, bool report) {
    if (!FamilyList) {
        if (report) ShowNoFamilyAvailable();
        return;
    }
    {
        const std::vector<TPerson*> persons = CollectPersons();
        for (std::size_t i = 0; i < persons.size(); ++i) persons[i]->WorkNumber = static_cast<int>(i);
        const int count = static_cast<int>(persons.size());
        SetProgressCount(count);
        ProgressSetCaption(GetLangText("SortData"));
        ProgressWindowScope window;
        TPerson* const first = SortCollectedByName(persons, namesOnly);
        if (!namesOnly) {
            // The bar follows the walk (the persons' old numbers would make it jump).
            ProgressStepper progress(true, 1, 1);
            RelativeSorter sorter(count);
            // The chain the name sort collected, in its new order: a walk along
            // the links would wait for every record in turn, so the records and
            // their lists are asked for some places ahead.
            const std::vector<TPerson*> sorted = CollectChain(first);
            const std::size_t n = sorted.size();
            for (std::size_t i = 0; i < n; ++i) {
                FetchRelativeListsAhead(sorted, i);
                TPerson* const p = sorted[i];
                progress.Show(static_cast<std::int64_t>(i));
                SortPartnerList(p);
                sorter.Sort(p, p->Siblings, GetSiblingCount(p), false);
                sorter.Sort(p, p->Children, GetChildCount(p), true);
            }
        }
    }
    if (report) {
        NoticeAnswer answer = RunNoticeBox(NoticeRequest{NoticeOk, GetLangText("SortFinished"), EndOfSortInfo != 0, false});
        EndOfSortInfo = answer.alwaysShow ? 1 : 0;
        WriteSettingInt("Allgemein", "EndOfSortInfo", EndOfSortInfo);
    }
}

ScopedNaturalOrder::ScopedNaturalOrder() : journal_(std::make_unique<OrderJournal>()), outer_(g_orderJournal) {
    g_orderJournal = journal_.get();
    SortFamily(false, false);
}

ScopedNaturalOrder::~ScopedNaturalOrder() {
    g_orderJournal = outer_;
    // Latest first: a list sorted twice goes back through both orders.
    for (auto it = journal_->relatives.rbegin(); it != journal_->relatives.rend(); ++it)
        ReorderChain(*it->first, InverseOrder(it->second));
    for (auto it = journal_->partners.rbegin(); it != journal_->partners.rend(); ++it)
        ReorderChain(*it->first, InverseOrder(it->second));
}
