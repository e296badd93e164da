/*
 * Finds the entry of a wide-string list that a typed prefix completes, ignoring case.
 * FindCompletion scans the whole list. LookupIndex gives the same answers from cached groups:
 * entries sharing an upper-cased first character, sorted by upper-cased text for binary search.
 * The caches are built lazily in a fixed order. Classify fills first_, firstEmpty_ and bySize_;
 * GroupOf then builds one group on first use; Rank adds locale ranks only when a sorted completion
 * needs them. PrepareStep lets a caller do this work one piece per call ahead of time.
 */
#include "controls/LookupCompletion.h"

#include <algorithm>
#include <numeric>

#include "platform/Locale.h"

namespace {

// upper is already in upper case.
bool StartsWithUpper(WideStringView entry, WideStringView upper) {
    // A longer typed text can never be a prefix.
    if (entry.size() < upper.size()) return false;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const char16_t a = entry[i];
        if (a == upper[i]) continue;
        // Most names are ASCII: no table lookup for them.
        if (a < 0x80) {
            // An ASCII lower-case letter minus 32 is its capital: 'm' (0x6D) matches 'M' (0x4D).
            if (a >= u'a' && a <= u'z' && char16_t(a - 32) == upper[i]) continue;
            return false;
        }
        if (WideCharUpper(a) != upper[i]) return false;
    }
    return true;
}

} // namespace

bool StartsWithNoCase(WideStringView entry, WideStringView typed) { return StartsWithUpper(entry, WideUpper(typed)); }

int FindCompletion(WideStringView typed, const std::vector<WideString>& list, bool sorted) {
    if (typed.empty()) return -1;
    const WideString upper = WideUpper(typed);
    int best = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!StartsWithUpper(list[i], upper)) continue;
        // Unsorted returns the first match in list order. Sorted returns the match that sorts
        // first by locale, and the strict comparison keeps the earlier index on ties.
        if (!sorted) return int(i);
        if (best < 0 || LocaleCompareTextW(list[i], list[std::size_t(best)]) < 0) best = int(i);
    }
    return best;
}

// ---- LookupIndex ---------------------------------------------------------------------

// The entries of one first character, sorted by (text in upper case, index).
struct LookupIndex::Group {
    std::vector<int> entries;
    // Upper(k) is the slice between start[k] and start[k+1], so start has one entry more than
    // entries.
    std::vector<std::uint32_t> start; // of each upper-case text in upper, one more at the end
    WideString upper;
    // Locale ranks in the order of entries; made for the first sorted completion.
    mutable std::vector<std::uint32_t> ranks;

    WideStringView Upper(std::size_t k) const {
        return WideStringView(upper).substr(start[k], start[k + 1] - start[k]);
    }
    // First position whose text is not below text.
    std::size_t LowerBound(WideStringView text) const {
        std::size_t lo = 0, hi = entries.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            // Compares code units, not locale order, which matches the order GroupOf sorted by.
            if (Upper(mid) < text) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }
};

LookupIndex::LookupIndex(const std::vector<WideString>& list) : list_(list) {}

LookupIndex::~LookupIndex() = default;

void LookupIndex::Classify() const {
    first_.resize(list_.size());
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const WideString& entry = list_[i];
        if (entry.empty()) {
            // Empty entries keep the default first_ slot, so GroupOf must also test for emptiness.
            // Only the first empty index is kept, for FindEqual.
            if (firstEmpty_ < 0) firstEmpty_ = int(i);
        } else {
            first_[i] = WideCharUpper(entry[0]);
        }
    }
    std::unordered_map<char16_t, int> sizes;
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (!list_[i].empty()) ++sizes[first_[i]];
    for (const auto& [c, n] : sizes) bySize_.push_back(c);
    // Larger groups come first, ties by character code, so PrepareStep builds the costliest groups
    // early.
    std::sort(bySize_.begin(), bySize_.end(), [&sizes](char16_t a, char16_t b) {
        return sizes[a] != sizes[b] ? sizes[a] > sizes[b] : a < b;
    });
    classified_ = true;
}

void LookupIndex::Rank(const Group& group) const {
    // Runs once per group. Ranks follow the group's sorted entry order, so ranks[k] belongs to
    // entries[k].
    if (!group.ranks.empty() || group.entries.empty()) return;
    std::vector<WideString> texts;
    texts.reserve(group.entries.size());
    for (int e : group.entries) texts.push_back(list_[std::size_t(e)]);
    group.ranks = LocaleRanksTextW(texts);
}

bool LookupIndex::PrepareStep(bool sorted) const {
    if (!classified_) {
        // Each call does a single piece of work and returns true. Callers repeat until false, when
        // every group is built and, for sorted use, ranked.
        Classify();
        return true;
    }
    for (char16_t c : bySize_) {
        auto it = groups_.find(c);
        if (it == groups_.end()) {
            const Group* group = GroupOf(c);
            if (sorted) Rank(*group);
            return true;
        }
        if (sorted && it->second->ranks.empty() && !it->second->entries.empty()) {
            Rank(*it->second);
            return true;
        }
    }
    return false;
}

const LookupIndex::Group* LookupIndex::GroupOf(char16_t upper) const {
    if (!classified_) Classify();
    auto it = groups_.find(upper);
    if (it != groups_.end()) return it->second.get();

    auto group = std::make_unique<Group>();
    std::vector<int> members;
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (first_[i] == upper && !list_[i].empty()) members.push_back(int(i));
    // Upper-case texts in member order, then the members sorted by them.
    WideString texts;
    std::vector<std::uint32_t> starts;
    starts.reserve(members.size() + 1);
    for (int m : members) {
        starts.push_back(std::uint32_t(texts.size()));
        for (char16_t c : list_[std::size_t(m)]) texts.push_back(WideCharUpper(c));
    }
    starts.push_back(std::uint32_t(texts.size()));
    auto text = [&](std::size_t k) { return WideStringView(texts).substr(starts[k], starts[k + 1] - starts[k]); };
    std::vector<std::size_t> order(members.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Members are in list order, so a stable sort keeps equal texts by index.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return text(a) < text(b); });

    group->entries.reserve(members.size());
    group->start.reserve(members.size() + 1);
    group->upper.reserve(texts.size());
    for (std::size_t k : order) {
        group->entries.push_back(members[k]);
        group->start.push_back(std::uint32_t(group->upper.size()));
        group->upper += text(k);
    }
    group->start.push_back(std::uint32_t(group->upper.size()));
    // Groups are cached in groups_. Later lookups of the same character reuse the built group.
    return groups_.emplace(upper, std::move(group)).first->second.get();
}

int LookupIndex::Complete(WideStringView typed, bool sorted) const {
    if (typed.empty()) return -1;
    const WideString upper = WideUpper(typed);
    // A typed character whose upper case is not its own upper case matches
    // entries outside its group: walk the list as the plain completion does.
    for (char16_t c : upper)
        if (WideCharUpper(c) != c) return FindCompletion(typed, list_, sorted);
    const Group* group = GroupOf(upper[0]);
    const std::size_t from = group->LowerBound(upper);
    std::size_t to = from;
    while (to < group->entries.size() && group->Upper(to).starts_with(upper)) ++to;
    if (from == to) return -1;
    // The smallest list index among matches equals FindCompletion's first match in list order. In
    // the example, typing "b" gives entries 3 and 0, so the result is 0, "bob".
    if (!sorted) return *std::min_element(group->entries.begin() + std::ptrdiff_t(from),
                                          group->entries.begin() + std::ptrdiff_t(to));
    Rank(*group);
    std::size_t best = from;
    // Lowest locale rank wins, with ties to the lower list index as in FindCompletion.
    for (std::size_t k = from + 1; k < to; ++k)
        if (group->ranks[k] < group->ranks[best] ||
            (group->ranks[k] == group->ranks[best] && group->entries[k] < group->entries[best]))
            best = k;
    return group->entries[best];
}

int LookupIndex::FindEqual(WideStringView text) const {
    if (text.empty()) {
        if (!classified_) Classify();
        // An empty text matches only the first empty entry recorded by Classify.
        return firstEmpty_;
    }
    const WideString upper = WideUpper(text);
    const Group* group = GroupOf(upper[0]);
    const std::size_t at = group->LowerBound(upper);
    // The stable sort puts equal texts in index order, so the lower bound is the lowest index
    // among case-insensitive duplicates.
    return at < group->entries.size() && group->Upper(at) == upper ? group->entries[at] : -1;
}
