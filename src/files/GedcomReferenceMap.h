#pragma once
// The import's map from a record reference (compared without regard to ASCII
// case) to its person, and back from a person to the reference as first
// given. Files mostly number their references with one prefix ("@I1@",
// "@I2@", ...): those stand in a table by their number, a pointer each,
// which is filled in order and read without comparing any text. The others
// go to open addressing over small slots that hold the person and a short
// reference themselves; a longer reference stands in one shared buffer. A
// byte per slot (seven bits of the hash) is probed first: that small array
// stays in the cache, so a lookup reads one slot, a new reference none. A
// family of a million persons costs a few large blocks, not a heap block
// per reference. Not for use outside the import.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Person.h"

inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

class GedcomReferenceMap {
public:
    // "@", a prefix, a number of at most nine digits without a leading zero
    // and "@": the number gives the reference back with the prefix.
    static bool Numbered(std::string_view ref, std::string_view& prefix, std::size_t& number) {
        const std::size_t size = ref.size();
        if (size < 3 || ref.front() != '@' || ref.back() != '@') return false;
        std::size_t from = size - 1;
        while (from > 1 && ref[from - 1] >= '0' && ref[from - 1] <= '9') --from;
        const std::size_t digits = size - 1 - from;
        if (digits == 0 || digits > 9 || (digits > 1 && ref[from] == '0')) return false;
        std::size_t n = 0;
        for (std::size_t i = from; i < size - 1; ++i) n = n * 10 + static_cast<std::size_t>(ref[i] - '0');
        prefix = ref.substr(1, from - 1);
        number = n;
        return true;
    }

    // About n references to come: the slots for them are made when the
    // first reference that the table does not take arrives, and numbers up to
    // twice n are taken by the table.
    void Reserve(std::size_t n) {
        expected_ = n;
        byIdentity_.reserve(n);
        table_.reserve(2 * n); // taken from the memory only as the numbers come
    }

    // The person place of the reference (not empty), null when new (added
    // says which); valid until the next insertion. A new reference is kept
    // as given; its place is set before the next call (a place left null
    // counts as free in the table).
    TPerson*& FindOrAdd(std::string_view reference, bool& added) {
        std::string_view prefix;
        std::size_t number = 0;
        if (Numbered(reference, prefix, number)) {
            if (InTable(prefix, number)) {
                TPerson*& place = table_[number];
                if (place) {
                    added = false;
                    return place;
                }
            }
            // Not in the table: the reference may stand among the slots in
            // another case of its prefix, else the table takes it when the
            // prefix is its own.
            if (count_ > 0)
                if (Slot* s = FindSlot(reference)) {
                    added = false;
                    return s->person;
                }
            if (TableTakes(prefix, number)) {
                if (!havePrefix_) {
                    prefix_.assign(prefix);
                    havePrefix_ = true;
                }
                if (number >= table_.size()) table_.resize(number + 1, nullptr);
                ++tableCount_;
                latest_ = kInTable | static_cast<std::uint32_t>(number);
                added = true;
                return table_[number];
            }
        }
        if (tags_.empty() && tableCount_ == 0) Rehash(CapacityFor(expected_));
        if ((count_ + 1) * 8 > tags_.size() * 7) Rehash(CapacityFor(count_ + 1));
        const std::size_t mask = tags_.size() - 1;
        const std::uint64_t h = Hash(reference);
        const std::uint8_t tag = TagOf(h);
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const std::uint8_t t = tags_[i];
            if (t == 0) {
                Slot& s = slots_[i];
                Store(s, reference);
                s.person = nullptr;
                tags_[i] = tag;
                ++count_;
                latest_ = static_cast<std::uint32_t>(i + 1);
                added = true;
                return s.person;
            }
            if (t == tag && Holds(slots_[i], reference)) {
                added = false;
                return slots_[i].person;
            }
        }
    }

    // The reference's person; null when the reference is not there.
    TPerson* Find(std::string_view reference) const {
        std::string_view prefix;
        std::size_t number = 0;
        if (Numbered(reference, prefix, number) && InTable(prefix, number))
            if (TPerson* p = table_[number]) return p;
        if (count_ == 0) return nullptr;
        const Slot* s = FindSlot(reference);
        return s ? s->person : nullptr;
    }

    // Notes that the latest reference added belongs to person (made for it).
    void NoteLatestPerson(const TPerson* person) {
        if (!haveFirst_) {
            haveFirst_ = true;
            firstIdentity_ = person->Identity;
        }
        const std::size_t at = IdentityIndex(person);
        if (at == kNone) return;
        if (at >= byIdentity_.size()) byIdentity_.resize(at + 1 + at / 2, 0);
        byIdentity_[at] = latest_;
    }

    // A number (from 1, below NumberLimit()) of each person made for a
    // reference; 0 for others. Identities are unique: the slot is not read.
    std::size_t NumberOf(const TPerson* person) const {
        const std::size_t at = IdentityIndex(person);
        return at < byIdentity_.size() && byIdentity_[at] != 0 ? at + 1 : 0;
    }
    // Numbers stay below this.
    std::size_t NumberLimit() const { return byIdentity_.size() + 1; }

    // The reference a person was made for, as first given; empty for others.
    // A numbered one is written out again: the text is valid until the next call.
    std::string_view ReferenceOf(const TPerson* person) const {
        const std::size_t at = person ? IdentityIndex(person) : kNone;
        const std::uint32_t where = at < byIdentity_.size() ? byIdentity_[at] : 0;
        if (where & kInTable) {
            const std::size_t number = where & ~kInTable;
            if (number >= table_.size() || table_[number] != person) return {};
            char digits[20];
            std::size_t n = 0;
            for (std::size_t v = number; n == 0 || v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
            written_.assign(1, '@');
            written_.append(prefix_);
            while (n > 0) written_.push_back(digits[--n]);
            written_.push_back('@');
            return written_;
        }
        if (where == 0 || slots_[where - 1].person != person) return {};
        return TextOf(slots_[where - 1]);
    }

    std::size_t Count() const { return count_ + tableCount_; }
    // Frees everything.
    void Clear() {
        slots_.reset();
        std::vector<std::uint8_t>().swap(tags_);
        std::string().swap(long_);
        std::vector<std::uint32_t>().swap(byIdentity_);
        std::vector<TPerson*>().swap(table_);
        std::string().swap(prefix_);
        std::string().swap(written_);
        havePrefix_ = false;
        tableCount_ = 0;
        count_ = 0;
        firstIdentity_ = 0;
        haveFirst_ = false;
    }

private:
    static constexpr std::size_t kShort = 15;
    static constexpr std::uint8_t kLong = 0xFF; // size of a slot whose reference stands in long_
    // Read only where tags_ marks the slot taken: a free one is never cleared.
    struct Slot {
        TPerson* person;
        char text[kShort]; // the reference, or where it stands in long_
        std::uint8_t size;
    };

    // Where the table may hold the reference: its prefix in any case.
    bool InTable(std::string_view prefix, std::size_t number) const {
        return number < table_.size() && EqualsNoCase(prefix, prefix_);
    }
    // A new reference the table takes: the prefix as the table's was first
    // given (or the first one), the number not far beyond those expected.
    bool TableTakes(std::string_view prefix, std::size_t number) const {
        if (havePrefix_ && prefix != std::string_view(prefix_)) return false;
        const std::size_t limit = std::max<std::size_t>({kTableStart, 2 * expected_, 2 * tableCount_});
        return number < limit;
    }

    // The probe byte of a hash: its top seven bits, never 0 (a free slot).
    static std::uint8_t TagOf(std::uint64_t h) { return static_cast<std::uint8_t>((h >> 57) | 0x80); }

    // FNV-1a over the upper-case bytes, mixed so that the low bits serve as
    // the index. Files number their references ("@I1@", "@I2@", ...) and
    // mostly name neighbours together: a last digit is left out of the hash
    // and added to the index, so that ten such references share a run of
    // slots and a cache line serves several of them.
    static std::uint64_t Hash(std::string_view key) {
        const std::size_t n = key.size();
        const bool numbered = n >= 2 && key[n - 1] == '@' && key[n - 2] >= '0' && key[n - 2] <= '9';
        const auto step = numbered ? static_cast<std::uint64_t>(key[n - 2] - '0') : 0;
        if (numbered) key.remove_suffix(2);
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (const char c : key) h = (h ^ static_cast<unsigned char>(UpperAscii(c))) * 0x100000001b3ull;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        if (!numbered) return h;
        // The digit also changes the probe byte.
        return (h + step) ^ (step << 57);
    }

    void Store(Slot& s, std::string_view reference) {
        if (reference.size() <= kShort) {
            std::memcpy(s.text, reference.data(), reference.size());
            s.size = static_cast<std::uint8_t>(reference.size());
            return;
        }
        // The size (eight bytes) and the reference at the end of long_.
        const std::uint64_t at = long_.size(), size = reference.size();
        long_.append(reinterpret_cast<const char*>(&size), sizeof size);
        long_.append(reference);
        std::memcpy(s.text, &at, sizeof at);
        s.size = kLong;
    }
    std::string_view TextOf(const Slot& s) const {
        if (s.size != kLong) return std::string_view(s.text, s.size);
        std::uint64_t at = 0, size = 0;
        std::memcpy(&at, s.text, sizeof at);
        std::memcpy(&size, long_.data() + at, sizeof size);
        return std::string_view(long_.data() + at + sizeof size, static_cast<std::size_t>(size));
    }
    bool Holds(const Slot& s, std::string_view reference) const {
        if (s.size != kLong) return s.size == reference.size() && EqualsNoCase(std::string_view(s.text, s.size), reference);
        return reference.size() > kShort && EqualsNoCase(TextOf(s), reference);
    }
    // The reference's slot among the slots; null when it is not there.
    Slot* FindSlot(std::string_view reference) const {
        if (tags_.empty()) return nullptr;
        const std::size_t mask = tags_.size() - 1;
        const std::uint64_t h = Hash(reference);
        const std::uint8_t tag = TagOf(h);
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const std::uint8_t t = tags_[i];
            if (t == 0) return nullptr;
            if (t == tag && Holds(slots_[i], reference)) return &slots_[i];
        }
    }

    // Persons made by one run have rising identities from the first on.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t IdentityIndex(const TPerson* person) const {
        return haveFirst_ && person->Identity >= firstIdentity_ ? person->Identity - firstIdentity_ : kNone;
    }

    // A power of two with at most seven eighths in use.
    static std::size_t CapacityFor(std::size_t n) {
        std::size_t c = 16;
        while (c * 7 < n * 8) c *= 2;
        return c;
    }

    void Rehash(std::size_t capacity) {
        if (capacity <= tags_.size()) return;
        auto fresh = std::make_unique_for_overwrite<Slot[]>(capacity);
        std::vector<std::uint8_t> freshTags(capacity, 0);
        const std::size_t mask = capacity - 1;
        for (std::size_t k = 0; k < tags_.size(); ++k) {
            if (tags_[k] == 0) continue;
            const Slot& s = slots_[k];
            const std::uint64_t h = Hash(TextOf(s));
            std::size_t i = h & mask;
            while (freshTags[i] != 0) i = (i + 1) & mask;
            fresh[i] = s;
            freshTags[i] = TagOf(h);
            // A person's slot moves with it.
            if (s.person)
                if (const std::size_t at = IdentityIndex(s.person);
                    at < byIdentity_.size() && byIdentity_[at] != 0 && !(byIdentity_[at] & kInTable))
                    byIdentity_[at] = static_cast<std::uint32_t>(i + 1);
        }
        slots_ = std::move(fresh);
        tags_.swap(freshTags);
    }

    // A table entry's place in byIdentity_ and latest_: its number with this bit.
    static constexpr std::uint32_t kInTable = std::uint32_t{1} << 31;
    static constexpr std::size_t kTableStart = 4096;

    std::vector<TPerson*> table_; // by number; null when free
    std::string prefix_;          // of the table's references, as first given
    bool havePrefix_ = false;
    std::size_t tableCount_ = 0;
    std::size_t expected_ = 0;
    mutable std::string written_; // a numbered reference written out by ReferenceOf
    std::unique_ptr<Slot[]> slots_;
    std::vector<std::uint8_t> tags_; // per slot: 0 when free, else TagOf its hash
    std::string long_;
    std::vector<std::uint32_t> byIdentity_; // slot (from 1), or number with kInTable, by identity from the first
    std::size_t count_ = 0;
    std::uint32_t latest_ = 0; // where the latest reference added stands (as in byIdentity_)
    std::uint32_t firstIdentity_ = 0;
    bool haveFirst_ = false;
};
