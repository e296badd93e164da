// The search for candidate pairs of the duplicate merge (tools/DuplicateMerge.h):
// persons of byte-equal names that share a fact, compared in bounded time.
#include "tools/DuplicateMerge.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/Language.h"
#include "app/Progress.h"
#include "model/ChangeState.h"
#include "model/DuplicateTests.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "model/PersonTexts.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"

namespace {

// A pair of one name can only be a duplicate (ArePossibleDuplicates gives 1)
// when the two share something: an equal date at one of the five places, a
// linked child, a mate or a partner's name. Each such fact of a person becomes
// a key; only persons of one name group sharing a key are compared, so a
// group of many persons of one name costs no more than the facts they share.
// Keys are hashes: two facts on one hash only add a comparison.
struct SearchKey {
    std::uint64_t hash;
    std::uint32_t person; // place in the list
};

std::uint64_t MixKey(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

enum : std::uint64_t { KeyChild = 5, KeyMate = 6, KeyPartnerName = 7 };

std::uint64_t TextKey(std::uint32_t group, std::uint64_t kind, std::string_view text) {
    return MixKey((static_cast<std::uint64_t>(group) << 3 | kind) ^ MixKey(std::hash<std::string_view>()(text)));
}

std::uint64_t LinkKey(std::uint32_t group, std::uint64_t kind, const TPerson* link) {
    return MixKey((static_cast<std::uint64_t>(group) << 3 | kind) ^
                  MixKey(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(link))));
}

void AddKeys(std::vector<SearchKey>& keys, const TPerson* p, std::uint32_t group, std::uint32_t at) {
    const OwnedText* dates[5] = {&p->BirthDate, &p->ExtraTexts[1], &p->ExtraTexts[5], &p->DeathDate, &p->ExtraTexts[8]};
    for (std::uint64_t i = 0; i < 5; ++i)
        if (!dates[i]->empty()) keys.push_back({TextKey(group, i, dates[i]->view()), at});
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) {
        const TPerson* child = e->Person;
        if (!child) continue;
        keys.push_back({LinkKey(group, KeyChild, child), at});
        // The other parent of a linked child is a mate.
        const TPerson* mate = child->Father == p ? child->Mother : child->Mother == p ? child->Father : nullptr;
        if (mate) keys.push_back({LinkKey(group, KeyMate, mate), at});
    }
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) {
        if (e->Partner) keys.push_back({LinkKey(group, KeyMate, e->Partner), at});
        if (!e->PartnerName.empty()) keys.push_back({TextKey(group, KeyPartnerName, e->PartnerName.view()), at});
    }
}

// A run lists at most this many pairs (or one per person in larger families),
// and compares at most this many candidates (or so many per person): many
// entries of one person would otherwise fill memory with every pair of them.
constexpr std::size_t kListedPairs = 100000;
constexpr std::size_t kComparisons = 4000000;
constexpr std::size_t kComparisonsPerPerson = 16;

} // namespace

DuplicateSearch FindDuplicatePairs(MergePairList& list) {
    DuplicateSearch result;
    ProgressSetCaption(GetLangText("Search"));
    ProgressShow();
    // Numbered and trimmed in list order, in one pass over the collected chain.
    {
        const std::vector<TPerson*> before = CollectChain(FamilyList);
        SetProgressCount(static_cast<int>(before.size()));
        for (std::size_t i = 0; i < before.size(); ++i) {
            TPerson* p = before[i];
            p->WorkNumber = static_cast<std::int64_t>(i);
            ShowProgress(static_cast<int>(i), 1, 2);
            if (TrimTextsButNotesAndSources(p)) result.textsTrimmed = true;
        }
    }
    SetModified(result.textsTrimmed);
    SortPersonList();
    list.Clear();
    // The sort keeps the chain it made: no walk along the scattered records.
    const std::vector<TPerson*> persons = CollectChain(FamilyList);

    // Groups of byte-equal names (a missing text equals an empty one); a
    // person without any name pairs with nobody.
    struct NameKey {
        std::string_view birth, given;
        bool operator==(const NameKey&) const = default;
    };
    struct NameHash {
        std::size_t operator()(const NameKey& k) const {
            return std::hash<std::string_view>()(k.birth) * 31u ^ std::hash<std::string_view>()(k.given);
        }
    };
    constexpr std::uint32_t kNoGroup = ~std::uint32_t{0};
    const std::size_t count = persons.size();
    std::unordered_map<NameKey, std::uint32_t, NameHash> groupOf;
    groupOf.reserve(count);
    std::vector<std::uint32_t> groups;
    groups.reserve(count);
    std::vector<std::uint32_t> groupSizes;
    int done = 0;
    for (TPerson* p : persons) {
        ShowProgress(done++, 2, 2);
        if (GetUnlinkedRelationFlags(p) != 0) ++result.brokenLinks;
        if (p->BirthName.empty() && p->GivenNames.empty()) {
            groups.push_back(kNoGroup);
            continue;
        }
        const auto [it, added] = groupOf.try_emplace(NameKey{p->BirthName.view(), p->GivenNames.view()},
                                                     static_cast<std::uint32_t>(groupSizes.size()));
        if (added) groupSizes.push_back(0);
        ++groupSizes[it->second];
        groups.push_back(it->second);
    }
    groupOf.clear();

    // The keys of every person with a namesake, in key order and within one
    // key in list order; a person's keys are found through keyStart and keyAt.
    std::vector<SearchKey> keys;
    // A person with dates, children and partners has a dozen keys: room for
    // them at once, as a copy of a grown array costs more than pages never touched.
    keys.reserve(16 * persons.size());
    for (std::uint32_t i = 0; i < persons.size(); ++i)
        if (groups[i] != kNoGroup && groupSizes[groups[i]] > 1) AddKeys(keys, persons[i], groups[i], i);
    std::sort(keys.begin(), keys.end(), [](const SearchKey& a, const SearchKey& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.person < b.person;
    });
    std::vector<std::uint32_t> keyStart(persons.size() + 1, 0);
    for (const SearchKey& k : keys) ++keyStart[k.person + 1];
    for (std::size_t i = 0; i < persons.size(); ++i) keyStart[i + 1] += keyStart[i];
    std::vector<std::uint32_t> keyAt(keys.size());
    {
        std::vector<std::uint32_t> fill(keyStart.begin(), keyStart.end() - 1);
        for (std::uint32_t k = 0; k < keys.size(); ++k) keyAt[fill[keys[k].person]++] = k;
    }

    // Each person pairs with the later persons of its group that share a key
    // and are duplicates, in list order.
    const std::size_t maxPairs = std::max(kListedPairs, persons.size());
    const std::size_t maxComparisons = std::max(kComparisons, kComparisonsPerPerson * persons.size());
    std::size_t comparisons = 0;
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t i = 0; i < persons.size() && !result.incomplete; ++i) {
        candidates.clear();
        for (std::uint32_t s = keyStart[i]; s < keyStart[i + 1]; ++s) {
            const std::uint32_t k = keyAt[s];
            for (std::size_t m = k + 1; m < keys.size() && keys[m].hash == keys[k].hash; ++m)
                if (keys[m].person > i) candidates.push_back(keys[m].person);
        }
        comparisons += candidates.size();
        if (comparisons > maxComparisons) {
            result.incomplete = true;
            break;
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        // The row shows the surname and the call name, which come from the
        // name bytes every person of the group shares: made once for i.
        WideString row;
        for (const std::uint32_t j : candidates) {
            if (groups[j] != groups[i] || ArePossibleDuplicates(persons[i], persons[j]) != 1) continue;
            if (static_cast<std::size_t>(list.Count()) == maxPairs) {
                result.incomplete = true;
                break;
            }
            if (row.empty()) {
                const WideString name = FormatSurnameFirstExW(persons[i], true);
                row = name + u" / " + name;
            }
            list.MergeFirst.Add(persons[i]);
            list.MergeSecond.Add(persons[j]);
            list.rows.push_back(row);
            list.ticks.push_back(true);
        }
    }
    ProgressClose();
    return result;
}
