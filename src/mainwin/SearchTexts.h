#pragma once
// The texts the person search reads, kept while the family is unchanged
// (FamilyGeneration): every distinct text of the search groups once in one
// buffer, per person and group the ids of its texts in group order, and the
// phonetic codes of the texts once a phonetic search made them. A search then
// tests each distinct text once and walks arrays of ids, not the records.
// After a change that concerned single persons (model/ChangeState.h) only
// their texts are gathered again; the list is walked anew for its order and
// its new and removed persons.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mainwin/PersonSearch.h"
#include "mainwin/SearchGroups.h"
#include "model/Person.h"

class FamilyTexts {
public:
    // The table of the family as it is now; made again after any change.
    static FamilyTexts& Current();

    std::size_t PersonCount() const { return persons_.size(); }
    TPerson* Person(std::size_t i) const { return persons_[i]; }
    std::size_t TextCount() const { return texts_.size(); }
    const char* Text(std::uint32_t id) const { return bytes_.data() + texts_[id].at; }

    // hits[i] = 1 when person i matches the matcher's words over the enabled
    // groups: the words found in its texts are any (OR) or all (AND) of them.
    void Match(SearchMatcher& matcher, const std::array<bool, SearchGroupCount>& groups,
               std::vector<std::uint8_t>& hits);

private:
    struct TextInfo {
        std::uint32_t at;        // in bytes_
        std::uint16_t groups;    // the groups that hold it, bit g for group g
        bool ascii;
        std::uint64_t buckets;   // SearchMatcher::CharBucketBit of its characters
    };
    struct Codes {
        bool made = false;
        int codePage = 0;
        WideString chars;                  // every code, one after another
        std::vector<std::uint32_t> ends;   // where the code of text i ends
        std::vector<std::uint64_t> buckets; // of code i's characters (all when not ASCII)
    };

    void Build();
    // Brings the table up to date after changes of these persons alone (by
    // identity); false when it is better made anew.
    bool Update(const std::vector<std::uint32_t>& changed);
    // Gathers the texts of the person of a slot at the end of ids_.
    void GatherSlot(std::uint32_t slot, TPerson& person);
    std::uint32_t TextId(std::string_view text, std::uint32_t hash);
    void GrowTextSlots();
    void SetSlotOf(std::uint32_t identity, std::uint32_t slot);
    const Codes& PhoneticCodes(SearchMatcher& matcher);
    template <class Mask>
    void MatchMasks(SearchMatcher& matcher, const std::array<bool, SearchGroupCount>& groups,
                    std::vector<std::uint8_t>& hits);

    static constexpr std::size_t kRow = SearchGroupCount + 1;

    bool built_ = false;
    unsigned long long generation_ = 0;
    TPerson* anchor_ = nullptr;
    std::vector<TPerson*> persons_;      // in list order
    std::vector<std::uint32_t> slotOf_;  // per list position, the slot of the person's ids
    std::string bytes_; // the distinct texts, each ended by a zero byte
    std::vector<TextInfo> texts_;
    std::vector<std::uint32_t> hashes_;     // of each text
    std::vector<std::uint64_t> textSlots_;  // open addressing: hash (high half) and id + 1
    std::vector<std::uint32_t> ids_;
    // Per slot kRow entries: where the ids of each group begin, then where the last one ends.
    std::vector<std::uint32_t> groupStarts_;
    std::vector<TPerson*> slotPersons_;           // the person of each slot (null: gone)
    std::vector<std::uint32_t> slotOfIdentity_;   // slot + 1 by TPerson::Identity; 0 for none
    std::size_t deadIds_ = 0;                     // ids_ no slot uses any more
    Codes codes_[2];                              // without and with the case switch
};
