/*
 * Keeps one copy of each distinct search text of the family, so a search looks at each text once
 * and then combines the results per person. Each person has a slot whose row in groupStarts_
 * holds, per search group, where its text ids begin in ids_, plus one entry closing the last
 * group; texts_, bytes_ and hashes_ describe the distinct texts, and textSlots_ maps a text to its
 * id by open addressing. Current rebuilds the table, or patches it from the changed persons,
 * whenever the family generation or list head differs from the last build. Match first finds the
 * words in each distinct text, then ORs them per person over the enabled groups; phonetic codes
 * are made lazily per case mode and code page.
 */
#include "mainwin/SearchTexts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "mainwin/CodeMemo.h"
#include "model/ChangeState.h"
#include "platform/CodePage.h"
#include "platform/Prefetch.h"

namespace {

// A function-local static: one table for the process, made on first use.
FamilyTexts& Instance() {
    static FamilyTexts texts;
    return texts;
}

} // namespace

FamilyTexts& FamilyTexts::Current() {
    FamilyTexts& t = Instance();
    // Same generation and same list head: nothing changed since the last build or update.
    if (t.built_ && t.generation_ == FamilyGeneration && t.anchor_ == FamilyList) return t;
    std::vector<std::uint32_t> changed;
    // An update is tried only when a table exists and the changed persons are known; if either
    // fails, or Update gives up, the table is built anew.
    if (!t.built_ || !PersonsChangedSince(t.generation_, changed) || !t.Update(changed)) t.Build();
    return t;
}

namespace {

// The hash's upper 32 bits; a table slot keeps them in its high half and their low bits give its
// index.
std::uint32_t HashText(std::string_view s) { return static_cast<std::uint32_t>(TextHash(s) >> 32); }

// Persons whose identities lie beyond this are not kept by identity (the table is made anew).
constexpr std::uint32_t kMostIdentities = 1u << 24;

} // namespace

// Doubles the table and reinserts every text by its kept hash with linear probing. The size stays
// a power of two (65536 from Build, then doubled), so mask gives the index; ids are stored plus
// one so that 0 marks an empty slot.
void FamilyTexts::GrowTextSlots() {
    textSlots_.assign(textSlots_.size() * 2, 0);
    const std::size_t mask = textSlots_.size() - 1;
    for (std::uint32_t id = 0; id < hashes_.size(); ++id) {
        std::size_t i = hashes_[id] & mask;
        while (textSlots_[i]) i = (i + 1) & mask;
        textSlots_[i] = (std::uint64_t{hashes_[id]} << 32) | (id + 1u);
    }
}

// Probes from the hash's slot, comparing bytes only where the stored hash matches; a miss stops at
// the empty slot, which the new text then takes. A new text is appended with a terminating zero,
// its ASCII flag and the bucket bits of its characters, so the word filter can rule it out without
// a scan.
std::uint32_t FamilyTexts::TextId(std::string_view text, std::uint32_t h) {
    const std::size_t mask = textSlots_.size() - 1;
    std::size_t i = h & mask;
    for (; textSlots_[i]; i = (i + 1) & mask) {
        if (textSlots_[i] >> 32 != h) continue;
        const std::uint32_t id = static_cast<std::uint32_t>(textSlots_[i]) - 1;
        // A text's length is the next text's start, or the end of bytes_, minus its start and its
        // zero: with "Anna" at 0 and the next at 5, 5 - 0 - 1 = 4.
        const std::size_t end = id + 1 < texts_.size() ? texts_[id + 1].at : bytes_.size();
        if (end - texts_[id].at - 1 == text.size() &&
            std::memcmp(bytes_.data() + texts_[id].at, text.data(), text.size()) == 0)
            return id;
    }
    const std::uint32_t id = static_cast<std::uint32_t>(texts_.size());
    TextInfo info{static_cast<std::uint32_t>(bytes_.size()), 0, true, 0};
    for (char c : text) {
        if (c & 0x80) info.ascii = false;
        info.buckets |= SearchMatcher::CharBucketBit(static_cast<unsigned char>(c));
    }
    bytes_.append(text);
    bytes_.push_back('\0');
    // Text offsets are 32-bit, so a pool beyond that range throws length_error.
    if (bytes_.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("family texts");
    texts_.push_back(info);
    hashes_.push_back(h);
    textSlots_[i] = (std::uint64_t{h} << 32) | (id + 1u);
    // Grows when more than half full, which keeps probe chains short and always leaves an empty
    // slot to end a probe.
    if (hashes_.size() * 2 > textSlots_.size()) GrowTextSlots();
    return id;
}

void FamilyTexts::SetSlotOf(std::uint32_t identity, std::uint32_t slot) {
    // Grows to at least identity + 1 and at least doubles, so rising identities resize only now
    // and then; 0 means no slot, hence slot + 1 is stored.
    if (identity >= slotOfIdentity_.size()) slotOfIdentity_.resize(std::max<std::size_t>(identity + 1, slotOfIdentity_.size() * 2), 0);
    slotOfIdentity_[identity] = slot + 1;
}

// Appends the person's nonempty texts to ids_ group by group, writing each group's start into the
// slot's row; row[SearchGroupCount] closes the last group, so group g spans row[g] to row[g + 1].
// The row must already exist in groupStarts_. Each text's groups mask gains the group, which lets
// Match skip texts in no enabled group.
void FamilyTexts::GatherSlot(std::uint32_t slot, TPerson& person) {
    std::uint32_t* row = groupStarts_.data() + std::size_t{slot} * kRow;
    for (int group = 0; group < SearchGroupCount; ++group) {
        row[group] = static_cast<std::uint32_t>(ids_.size());
        ForEachSearchGroupText(person, group, [&](OwnedText& t) {
            const std::string_view text = t.view();
            if (text.empty()) return false; // never matches
            const std::uint32_t id = TextId(text, HashText(text));
            texts_[id].groups = static_cast<std::uint16_t>(texts_[id].groups | (1u << group));
            ids_.push_back(id);
            return false;
        });
    }
    row[SearchGroupCount] = static_cast<std::uint32_t>(ids_.size());
    if (ids_.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("family texts");
}

// A person keeps its slot when its identity maps to it, the slot still holds the same person
// pointer, no earlier person took it and the identity is not in changed (sorted, for
// binary_search); everyone else gets a new slot after the old ones. Old slots' ids stay in ids_ as
// dead entries and are only counted.
bool FamilyTexts::Update(const std::vector<std::uint32_t>& changed) {
    // The list in its order now; a person the table does not know, or one
    // whose record changed, gets a new slot.
    std::vector<TPerson*> persons;
    persons.reserve(persons_.size());
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) persons.push_back(p);
    std::vector<std::uint8_t> used(slotPersons_.size(), 0);
    std::vector<std::uint32_t> slotOf(persons.size());
    std::vector<std::pair<std::uint32_t, TPerson*>> gather;
    for (std::size_t i = 0; i < persons.size(); ++i) {
        TPerson* p = persons[i];
        const std::uint32_t identity = p->Identity;
        // Such an identity cannot index slotOfIdentity_; giving up makes the caller build anew.
        if (identity >= kMostIdentities) return false;
        const std::uint32_t known = identity < slotOfIdentity_.size() ? slotOfIdentity_[identity] : 0;
        // used keeps two list entries from sharing a slot; a second person with the same identity
        // gets a new slot.
        if (known && slotPersons_[known - 1] == p && !used[known - 1] &&
            !std::binary_search(changed.begin(), changed.end(), identity)) {
            slotOf[i] = known - 1;
            used[known - 1] = 1;
            continue;
        }
        // New slots are numbered after the existing ones in gather order, which is the order they
        // are appended below.
        const std::uint32_t slot = static_cast<std::uint32_t>(slotPersons_.size() + gather.size());
        slotOf[i] = slot;
        gather.emplace_back(slot, p);
    }
    // The ids of slots no person uses any more.
    std::size_t dead = deadIds_;
    // Adds the id spans of slots no person uses now to those already dead; a slot forgotten
    // earlier has a null person and was counted before. With 800 persons, more than 164 new slots
    // (800 / 8 + 64), or dead ids beyond half of ids_, means a rebuild.
    for (std::size_t slot = 0; slot < slotPersons_.size(); ++slot) {
        if (used[slot] || !slotPersons_[slot]) continue;
        const std::uint32_t* row = groupStarts_.data() + slot * kRow;
        dead += row[SearchGroupCount] - row[0];
    }
    // Many changes: a new table is as quick and smaller.
    if (gather.size() > persons.size() / 8 + 64 || dead > ids_.size() / 2) return false;

    // A gone person's record may be freed: its slot is only forgotten.
    for (std::size_t slot = 0; slot < slotPersons_.size(); ++slot)
        if (!used[slot]) slotPersons_[slot] = nullptr;
    // Past the limits the update cannot give up: unused slots are forgotten and the new ones
    // filled.
    deadIds_ = dead;
    // Rows for the new slots must exist before GatherSlot writes into them.
    groupStarts_.resize((slotPersons_.size() + gather.size()) * kRow);
    // Pushed in slot order, so each person lands at the slot index chosen above.
    for (const auto& [slot, person] : gather) {
        slotPersons_.push_back(person);
        SetSlotOf(person->Identity, slot);
        GatherSlot(slot, *person);
    }
    // slotOf_ maps a list position to its slot, so Match walks persons in list order.
    persons_ = std::move(persons);
    slotOf_ = std::move(slotOf);
    generation_ = FamilyGeneration;
    anchor_ = FamilyList;
    return true;
}

// Every person gets the slot of its list position, and the text table starts over with 65536 empty
// slots.
void FamilyTexts::Build() {
    // Emptied, keeping the memory: a family after a change is about as big.
    persons_.clear();
    slotOf_.clear();
    bytes_.clear();
    texts_.clear();
    hashes_.clear();
    ids_.clear();
    groupStarts_.clear();
    slotPersons_.clear();
    // Zeroed rather than cleared, keeping its size; the entries are set again at the end.
    std::fill(slotOfIdentity_.begin(), slotOfIdentity_.end(), 0u);
    deadIds_ = 0;
    // Text ids are numbered anew, so codes made for the old ids no longer fit.
    for (Codes& c : codes_) c.made = false;
    // Stays false until the end, so a length_error on the way leaves the table to be built again
    // on the next Current.
    built_ = false;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) persons_.push_back(p);
    groupStarts_.resize(persons_.size() * kRow);
    slotOf_.resize(persons_.size());
    slotPersons_ = persons_;
    textSlots_.assign(std::size_t{1} << 16, 0);

    // The records and texts lie anywhere on the heap: blocks of persons go
    // through a pipeline so that their loads overlap. The records of the
    // block three ahead are asked for, the lists' first entries of the one two
    // ahead, the texts of the next one gathered and asked for, while this
    // one's are looked up.
    constexpr std::size_t kBlock = 16;
    // Blocks rounded up: 40 persons make three blocks of 16, 16 and 8.
    const std::size_t blocks = (persons_.size() + kBlock - 1) / kBlock;
    // Two buffers alternate: block b's texts are looked up from one while block b + 1's are
    // gathered into the other.
    struct Gathered {
        std::vector<const char*> texts;
        std::vector<std::uint32_t> groupEnds; // per person and group
    } gathered[2];
    // Blocks past the last are ignored, so the look-ahead calls near the end do nothing.
    auto forBlock = [&](std::size_t b, auto&& f) {
        if (b >= blocks) return;
        for (std::size_t i = b * kBlock, end = std::min(persons_.size(), i + kBlock); i < end; ++i) f(*persons_[i]);
    };
    auto prefetchRecord = [](TPerson& p) { FetchPersonRecord(&p); };
    auto prefetchLists = [](TPerson& p) {
        Prefetch(p.Partners.get());
        Prefetch(p.Children.get());
        Prefetch(p.Siblings.get());
    };
    // Collects a block's text pointers group by group and asks for them; groupEnds holds the
    // running count after each person's group, which the lookup loop uses to split the texts. Null
    // texts are not recorded; empty ones are and are skipped there.
    auto gather = [&](std::size_t b) {
        Gathered& g = gathered[b & 1];
        g.texts.clear();
        g.groupEnds.clear();
        forBlock(b, [&](TPerson& p) {
            for (int group = 0; group < SearchGroupCount; ++group) {
                ForEachSearchGroupText(p, group, [&g](OwnedText& t) {
                    if (const char* text = t.get()) {
                        Prefetch(text);
                        g.texts.push_back(text);
                    }
                    return false;
                });
                g.groupEnds.push_back(static_cast<std::uint32_t>(g.texts.size()));
            }
        });
    };
    std::vector<std::string_view> views;
    std::vector<std::uint32_t> viewHashes;
    // Primes the pipeline so the first blocks' records and lists are already asked for when the
    // loop starts.
    for (std::size_t b = 0; b < 3; ++b) forBlock(b, prefetchRecord);
    for (std::size_t b = 0; b < 2; ++b) forBlock(b, prefetchLists);
    gather(0);
    for (std::size_t b = 0; b < blocks; ++b) {
        forBlock(b + 3, prefetchRecord);
        forBlock(b + 2, prefetchLists);
        gather(b + 1);
        // The buffer filled one step earlier, by gather(b) or by the priming gather(0).
        const Gathered& g = gathered[b & 1];
        views.clear();
        viewHashes.clear();
        for (const char* text : g.texts) {
            views.emplace_back(text);
            viewHashes.push_back(HashText(views.back()));
            // Asks for the table slot each text will probe first.
            Prefetch(&textSlots_[viewHashes.back() & (textSlots_.size() - 1)]);
        }
        // A text seen before is compared with its kept copy: ask for those too.
        for (std::size_t j = 0; j < views.size(); ++j) {
            const std::uint64_t slot = textSlots_[viewHashes[j] & (textSlots_.size() - 1)];
            if (slot && slot >> 32 == viewHashes[j])
                Prefetch(bytes_.data() + texts_[static_cast<std::uint32_t>(slot) - 1].at);
        }
        std::size_t k = 0;
        std::size_t person = b * kBlock;
        // e runs over persons times groups: e / 10 is the person within the block, e % 10 the
        // group, so e = 23 is the block's fourth person, group 3.
        for (std::size_t e = 0; e < g.groupEnds.size(); ++e) {
            const int group = static_cast<int>(e % SearchGroupCount);
            std::uint32_t* row = groupStarts_.data() + (person + e / SearchGroupCount) * kRow;
            row[group] = static_cast<std::uint32_t>(ids_.size());
            for (; k < g.groupEnds[e]; ++k) {
                if (views[k].empty()) continue; // never matches
                const std::uint32_t id = TextId(views[k], viewHashes[k]);
                texts_[id].groups = static_cast<std::uint16_t>(texts_[id].groups | (1u << group));
                ids_.push_back(id);
            }
            if (ids_.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("family texts");
            row[SearchGroupCount] = static_cast<std::uint32_t>(ids_.size());
        }
    }
    // Identities at or above kMostIdentities stay unmapped; Update gives up on such a person
    // anyway.
    for (std::uint32_t i = 0; i < persons_.size(); ++i) {
        slotOf_[i] = i;
        if (persons_[i]->Identity < kMostIdentities) SetSlotOf(persons_[i]->Identity, i);
    }
    generation_ = FamilyGeneration;
    anchor_ = FamilyList;
    built_ = true;
}

// Codes are kept per case sensitivity and for the code page in use. Ids only grow until a rebuild,
// so when only new texts came, just the new ids are coded. A code with any character from 0x80 up
// gets every bucket bit, so the bucket filter never rules it out.
const FamilyTexts::Codes& FamilyTexts::PhoneticCodes(SearchMatcher& matcher) {
    Codes& c = codes_[matcher.IsCaseSensitive() ? 1 : 0];
    const int codePage = SystemAnsiCodePage();
    // All texts coded for this code page: nothing to add.
    if (c.made && c.codePage == codePage && c.ends.size() == texts_.size()) return c;
    // Texts added since the codes were made get theirs; the others keep them.
    if (!c.made || c.codePage != codePage) {
        c.chars.clear();
        c.ends.clear();
        c.buckets.clear();
    }
    c.ends.reserve(texts_.size());
    c.buckets.reserve(texts_.size());
    WideString code;
    // Starts at the first id without a code: 0 after a reset, else the number already coded.
    for (std::uint32_t id = static_cast<std::uint32_t>(c.ends.size()); id < texts_.size(); ++id) {
        matcher.CodeText(Text(id), code);
        std::uint64_t buckets = 0;
        for (char16_t ch : code) {
            if (ch >= 0x80) {
                buckets = ~std::uint64_t{0};
                break;
            }
            buckets |= SearchMatcher::CharBucketBit(static_cast<unsigned char>(ch));
        }
        c.chars.append(code);
        // The ends are cumulative: the code of id spans ends[id - 1] to ends[id], from 0 for id 0.
        c.ends.push_back(static_cast<std::uint32_t>(c.chars.size()));
        c.buckets.push_back(buckets);
    }
    c.codePage = codePage;
    c.made = true;
    return c;
}

// hits gets 1 or 0 per list position. Up to 8 words use byte masks, up to 64 words 64-bit masks,
// and more match each person's gathered texts one by one.
void FamilyTexts::Match(SearchMatcher& matcher, const std::array<bool, SearchGroupCount>& groups,
                        std::vector<std::uint8_t>& hits) {
    hits.assign(persons_.size(), 0);
    const std::size_t words = matcher.WordCount();
    // No words: every person stays a non-hit.
    if (words == 0) return;
    if (words <= 8) return MatchMasks<std::uint8_t>(matcher, groups, hits);
    if (words <= 64) return MatchMasks<std::uint64_t>(matcher, groups, hits);
    // More words than a mask holds: each person's texts in turn.
    std::vector<const char*> list;
    for (std::size_t i = 0; i < persons_.size(); ++i) {
        list.clear();
        const std::uint32_t* row = groupStarts_.data() + std::size_t{slotOf_[i]} * kRow;
        for (int g = 0; g < SearchGroupCount; ++g) {
            if (!groups[static_cast<std::size_t>(g)]) continue;
            for (std::size_t j = row[g]; j < row[g + 1]; ++j) list.push_back(Text(ids_[j]));
        }
        // Gathers only the texts of enabled groups, in group order, for one call per person.
        hits[i] = matcher.MatchGathered(list.data(), list.size()) ? 1 : 0;
    }
}

// Finds the words of each distinct text once into found, a bit per word, then ORs the masks of
// each person's texts, so a text shared by many persons is searched once.
template <class Mask>
void FamilyTexts::MatchMasks(SearchMatcher& matcher, const std::array<bool, SearchGroupCount>& groups,
                             std::vector<std::uint8_t>& hits) {
    // The words of each distinct text in an enabled group, in one pass over the texts.
    unsigned enabled = 0;
    for (int g = 0; g < SearchGroupCount; ++g)
        if (groups[static_cast<std::size_t>(g)]) enabled |= 1u << g;
    std::vector<Mask> found(texts_.size(), 0);
    if (matcher.IsPhonetic()) {
        const Codes& codes = PhoneticCodes(matcher);
        const WideStringView chars = codes.chars;
        for (std::uint32_t id = 0; id < texts_.size(); ++id) {
            // A text in no enabled group is never looked at; its mask stays 0.
            if (!(texts_[id].groups & enabled)) continue;
            const std::uint32_t begin = id ? codes.ends[id - 1] : 0;
            found[id] = static_cast<Mask>(
                matcher.WordsInCode(chars.substr(begin, codes.ends[id] - begin), codes.buckets[id]));
        }
    } else {
        for (std::uint32_t id = 0; id < texts_.size(); ++id) {
            const TextInfo& t = texts_[id];
            if (!(t.groups & enabled)) continue;
            // An ASCII text is skipped when MayOccurInAscii rules every word out by its character
            // buckets.
            if (t.ascii && !matcher.MayOccurInAscii(t.buckets)) continue;
            found[id] = static_cast<Mask>(matcher.WordsIn(bytes_.data() + t.at));
        }
    }
    // Each person's texts of the enabled groups, runs of adjacent groups at once.
    std::array<std::pair<int, int>, SearchGroupCount> runs{};
    std::size_t runCount = 0;
    // Enabled groups 0, 1, 2 and 5 make runs [0, 3) and [5, 6); adjacent groups' ids follow each
    // other in ids_, so a run is one loop.
    for (int g = 0; g < SearchGroupCount; ++g) {
        if (!groups[static_cast<std::size_t>(g)]) continue;
        if (runCount && runs[runCount - 1].second == g)
            runs[runCount - 1].second = g + 1;
        else
            runs[runCount++] = {g, g + 1};
    }
    const bool anyWord = matcher.AnyWordMode();
    // Three words give 0b111; with 64 words the shift would be undefined, so the full mask is
    // taken.
    const Mask all = static_cast<Mask>(matcher.WordCount() >= 64 ? ~std::uint64_t{0}
                                                                : (std::uint64_t{1} << matcher.WordCount()) - 1);
    const Mask* const f = found.data();
    const std::uint32_t* const ids = ids_.data();
    const std::uint32_t* const slotOf = slotOf_.data();
    for (std::size_t i = 0; i < persons_.size(); ++i) {
        Mask have = 0;
        const std::uint32_t* starts = groupStarts_.data() + std::size_t{slotOf[i]} * kRow;
        for (std::size_t r = 0; r < runCount; ++r)
            for (std::uint32_t j = starts[runs[r].first]; j < starts[runs[r].second]; ++j) have |= f[ids[j]];
        // Any-word mode needs one word found; otherwise every word must be found among the
        // person's enabled texts.
        hits[i] = (anyWord ? have != 0 : have == all) ? 1 : 0;
    }
}
