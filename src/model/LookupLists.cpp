#include "model/LookupLists.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <functional>
#include <utility>
#include <vector>

#include "app/Settings.h"
#include "model/DuplicateTests.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relations.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/Locale.h"
#include "platform/Prefetch.h"

LookupList PlaceList;
LookupList SurnameList;
LookupList OccupationList;
LookupList ReligionList;
LookupList ChurchList;

WideString SearchText;
WideString ReplacementText;

// ---- LookupList --------------------------------------------------------------------

std::size_t LookupList::Find(WideStringView text, bool& found) const {
    std::size_t lo = 0, hi = items_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = LocaleCompareTextW(items_[mid], text);
        if (c == 0) {
            found = true;
            return mid;
        }
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    found = false;
    return lo;
}

bool LookupList::Add(WideStringView text) {
    if (text.empty()) return false;
    WideString owned(text);
    if (exact_.count(owned)) return false;
    bool found = false;
    const std::size_t at = Find(text, found);
    exact_.insert(owned);
    if (found) return false;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
    return true;
}

void LookupList::AddMany(const std::vector<WideString>& texts) {
    std::vector<WideString> fresh;
    for (const WideString& t : texts)
        if (!t.empty() && exact_.insert(t).second) fresh.push_back(t);
    if (fresh.size() < 16) {
        for (WideString& t : fresh) {
            exact_.erase(t);
            Add(t);
        }
        return;
    }
    // One collation key per text instead of a binary search per text: rank the
    // present items and the new texts together, keep the first text of every
    // rank (present items come first, new ones in the given order).
    std::vector<WideString> all = std::move(items_);
    items_.clear();
    all.insert(all.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    const std::vector<std::uint32_t> ranks = LocaleRanksTextW(all);
    const std::uint32_t rankCount = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end()) + 1;
    std::vector<std::size_t> firstOfRank(rankCount, all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        if (firstOfRank[ranks[i]] == all.size()) firstOfRank[ranks[i]] = i;
    items_.reserve(rankCount);
    for (std::size_t i : firstOfRank) items_.push_back(std::move(all[i]));
}

void LookupList::Clear() {
    items_.clear();
    exact_.clear();
}

int LookupList::IndexOf(WideStringView text) const {
    if (text.empty()) return -1;
    bool found = false;
    const std::size_t at = Find(text, found);
    return found ? static_cast<int>(at) : -1;
}

// ---- Filling the lists ------------------------------------------------------------

namespace {

LookupList* const kLists[] = {&PlaceList, &SurnameList, &OccupationList, &ReligionList, &ChurchList};
enum ListIndex { Places, Surnames, Occupations, Religions, Churches };

// Calls add(list, stored text) for every text of the person that feeds a list.
template <class Add>
void ForEachLookupText(const TPerson* p, Add add) {
    add(Places, p->BirthPlace);
    add(Places, p->DeathPlace);
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) add(Places, e->MarriagePlace);
    add(Places, p->ExtraTexts[3]); // baptism
    add(Places, p->ExtraTexts[7]); // confirmation
    add(Places, p->ExtraTexts[9]); // burial
    add(Religions, p->ExtraTexts[0]);
    add(Occupations, p->Occupation);
    add(Surnames, p->BirthName);
    add(Churches, p->ExtraTexts[2]); // baptism
    add(Churches, p->ExtraTexts[6]); // confirmation
}

// What those fields point to: the texts and the first partner entry.
void FetchLookupTexts(const TPerson* p) {
    for (const OwnedText* t : {&p->BirthPlace, &p->DeathPlace, &p->ExtraTexts[0], &p->ExtraTexts[2], &p->ExtraTexts[3],
                               &p->ExtraTexts[6], &p->ExtraTexts[7], &p->ExtraTexts[9], &p->Occupation, &p->BirthName})
        if (const char* s = t->get()) Prefetch(s);
    if (const TPartnerEntry* e = p->Partners.get()) Prefetch(e);
}

// The first partner entry's place (the entry was asked for before).
void FetchLookupEntryText(const TPerson* p) {
    if (const TPartnerEntry* e = p->Partners.get())
        if (const char* s = e->MarriagePlace.get()) Prefetch(s);
}

// The distinct stored texts of one list, each with where it first appears
// in the chain's order (person, then field), whichever order the persons
// are visited in. Open addressing: the texts repeat many times and are
// few, so the table stays small and no text gets a node.
class FirstSeenTexts {
public:
    struct Entry {
        std::string_view text;
        std::uint64_t firstAt = 0;
    };

    void Note(std::string_view text, std::uint64_t at) {
        if (2 * (entries_.size() + 1) > slots_.size()) Grow();
        const std::size_t hash = std::hash<std::string_view>()(text);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.entry == kFree) {
                slot = Slot{static_cast<std::uint32_t>(entries_.size()), hash};
                entries_.push_back(Entry{text, at});
                return;
            }
            Entry& e = entries_[slot.entry];
            if (slot.hash == hash && e.text == text) {
                e.firstAt = std::min(e.firstAt, at);
                return;
            }
        }
    }

    // The texts in the order they first appear.
    std::vector<Entry> InFirstSeenOrder() && {
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.firstAt < b.firstAt; });
        return std::move(entries_);
    }

private:
    static constexpr std::uint32_t kFree = UINT32_MAX;
    struct Slot {
        std::uint32_t entry = kFree;
        std::size_t hash = 0;
    };

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.entry == kFree) continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].entry != kFree) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
};

} // namespace

void AddPersonToLookupLists(const TPerson* person) {
    if (!person) return;
    ForEachLookupText(person, [](int list, const OwnedText& text) {
        if (!text.empty()) kLists[list]->Add(StoredToWide(text.get()));
    });
}

void RebuildLookupLists(bool clear) {
    if (clear)
        for (LookupList* list : kLists) list->Clear();
    // Decode each distinct stored text once; most texts repeat many times.
    // The persons are visited in the order of their places in memory (a
    // sorted chain lies scattered), yet each list gets its new texts in the
    // order the chain holds them, as a walk along it would.
    const std::vector<TPerson*>& persons = CollectedChain(FamilyList);
    const std::vector<std::uint32_t> visit = PositionsInMemoryOrder(persons);
    FirstSeenTexts seen[std::size(kLists)];
    constexpr std::size_t kEntryAhead = 2;
    constexpr std::size_t kTextsAhead = 2 * kEntryAhead;
    constexpr std::size_t kRecordAhead = 2 * kTextsAhead;
    constexpr std::size_t kSlotAhead = 2 * kRecordAhead;
    const std::size_t n = visit.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kSlotAhead < n) Prefetch(&persons[visit[k + kSlotAhead]]);
        if (k + kRecordAhead < n) FetchPersonRecord(persons[visit[k + kRecordAhead]]);
        if (k + kTextsAhead < n) FetchLookupTexts(persons[visit[k + kTextsAhead]]);
        if (k + kEntryAhead < n) FetchLookupEntryText(persons[visit[k + kEntryAhead]]);
        std::uint64_t at = std::uint64_t{visit[k]} << 32;
        ForEachLookupText(persons[visit[k]], [&](int list, const OwnedText& text) {
            if (!text.empty()) seen[list].Note(text.view(), at);
            ++at;
        });
    }
    for (std::size_t i = 0; i < std::size(kLists); ++i) {
        const std::vector<FirstSeenTexts::Entry> distinct = std::move(seen[i]).InFirstSeenOrder();
        std::vector<WideString> texts;
        texts.reserve(distinct.size());
        for (const FirstSeenTexts::Entry& e : distinct) texts.push_back(StoredToWide(e.text.data())); // the stored texts end in a null
        kLists[i]->AddMany(texts);
    }
}

// ---- Replacing ----------------------------------------------------------------------

bool ReplaceInText(OwnedText& text, const char* search, const char* replacement) {
    if (text.empty()) return false;
    const WideString part = StoredToWide(search);
    if (part.empty()) return false; // found nowhere: nothing to replace
    const WideString value = StoredToWide(text.get());
    const WideString by = StoredToWide(replacement);
    WideString result;
    if (SearchOptions.CaseSensitive) {
        if (value.find(part) == WideString::npos) return false;
        result = WideReplaceText(value, part, by);
    } else {
        if (!ContainsTextW(value, part)) return false;
        result = WideReplaceAllText(value, part, by);
    }
    text = OwnedText(WideToStored(result));
    return true;
}

std::vector<TextEdit> ReplaceEdits(std::string_view text, const char* search, const char* replacement) {
    OwnedText replaced(text);
    if (!ReplaceInText(replaced, search, replacement)) return {};
    const std::string_view after = replaced.view();
    const WideString part = StoredToWide(search), value = StoredStringToWide(text);
    const std::size_t by = StoredToWide(replacement).size();
    const std::vector<std::size_t> hits = WideTextHits(value, part, SearchOptions.CaseSensitive == 0);
    const std::vector<std::size_t> was = StoredUnitOffsets(text), now = StoredUnitOffsets(after);
    if (was.size() != value.size() + 1 || now.empty()) return {DiffEdit(text, after)};
    if (now.size() != value.size() - hits.size() * part.size() + hits.size() * by + 1) return {DiffEdit(text, after)};
    std::vector<TextEdit> edits;
    // An edit that meets the one before joins it: the edits stay apart.
    const auto push = [&edits](TextEdit e) {
        if (!edits.empty() && edits.back().at + edits.back().removed == e.at) {
            edits.back().removed += e.removed;
            edits.back().inserted += e.inserted;
        } else {
            edits.push_back(std::move(e));
        }
    };
    // The text between two hits stays, unless its stored form changes.
    std::size_t i = 0, j = 0;
    const auto keep = [&](std::size_t upTo) {
        const std::size_t k = j + upTo - i;
        const std::string_view removed = text.substr(was[i], was[upTo] - was[i]);
        const std::string_view inserted = after.substr(now[j], now[k] - now[j]);
        if (removed != inserted) {
            TextEdit e = DiffEdit(removed, inserted);
            e.at += was[i];
            push(std::move(e));
        }
        i = upTo;
        j = k;
    };
    for (const std::size_t hit : hits) {
        keep(hit);
        // The found letters go whole, even where the replacement begins or ends alike.
        push({was[i], was[i + part.size()] - was[i], std::string(after.substr(now[j], now[j + by] - now[j]))});
        i += part.size();
        j += by;
    }
    keep(value.size());
    return edits;
}

std::size_t ReplaceHitCount(std::string_view text, const char* search) {
    return WideTextHits(StoredStringToWide(text), StoredToWide(search), SearchOptions.CaseSensitive == 0).size();
}

std::size_t ReplaceHitsIn(std::string_view text, const char* search, const std::vector<TextEdit>& edits) {
    const WideString part = StoredToWide(search), value = StoredStringToWide(text);
    const std::vector<std::size_t> hits = WideTextHits(value, part, SearchOptions.CaseSensitive == 0);
    const std::vector<std::size_t> was = StoredUnitOffsets(text);
    // Without the letters' places ReplaceEdits gives one edit of the whole change.
    if (was.size() != value.size() + 1) return edits.empty() ? 0 : hits.size();
    std::size_t in = 0;
    auto e = edits.begin();
    for (const std::size_t hit : hits) {
        const std::size_t from = was[hit], to = was[hit + part.size()];
        while (e != edits.end() && e->at + e->removed <= from) ++e;
        if (e != edits.end() && e->at < to) ++in;
    }
    return in;
}

// ---- Questions about the family -------------------------------------------------------

TPerson* FindBestStartPerson(TPerson* person) {
    TPerson* best = GetFirstPerson(person);
    if (!best) return nullptr;
    int bestScore = CountCloseRelatives(best);
    for (TPerson* p = best->Next; p; p = p->Next) {
        const int score = CountCloseRelatives(p);
        if (score > bestScore) {
            best = p;
            bestScore = score;
        }
    }
    return best;
}

bool AnyPersonHasMedia(TPerson* person) {
    for (const TPerson* p = GetFirstPerson(person); p; p = p->Next)
        if (GetMediaCount(p) > 0) return true;
    return false;
}

bool HasAdjacentDuplicates() {
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        if (p->Next && ArePossibleDuplicates(p, p->Next) == 1) return true;
        if (p->Previous && ArePossibleDuplicates(p, p->Previous) == 1) return true;
    }
    return false;
}

bool IsPersonInFamily(const TPerson* pointer) {
    if (!pointer) return false;
    for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        if (p == pointer) return true;
    return false;
}

bool AnyPersonNeedsUnicode() {
    for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        if (PersonNeedsUnicode(p)) return true;
    return false;
}
