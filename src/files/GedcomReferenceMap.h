#pragma once
// The import's map from a record reference (compared without regard to ASCII
// case) to its person, and back from a person to the reference as first
// given. Open addressing over small slots (a part of the hash and an entry
// number); the entries lie in one array and their texts in one buffer, so a
// family of a million persons costs a few large blocks, not a heap block per
// reference, and growing rehashes only the slots. Not for use outside the
// import.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/Person.h"

class GedcomReferenceMap {
public:
    // Room for n references without growing.
    void Reserve(std::size_t n) {
        if (n * 8 > slots_.size() * 7) Rehash(CapacityFor(n));
        entries_.reserve(n);
        texts_.reserve(n * 14);
        byIdentity_.reserve(n);
    }

    // The person place of the reference (not empty), null when new (added
    // says which); valid until the next insertion. A new reference is kept
    // as given.
    TPerson*& FindOrAdd(std::string_view reference, bool& added) {
        if ((entries_.size() + 1) * 8 > slots_.size() * 7) Rehash(CapacityFor(entries_.size() + 1));
        const std::uint64_t h = Hash(reference);
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.entry == 0) {
                entries_.push_back({nullptr, texts_.size()});
                const auto size = static_cast<std::uint32_t>(reference.size());
                texts_.append(reinterpret_cast<const char*>(&size), sizeof size);
                texts_.append(reference);
                s.entry = static_cast<std::uint32_t>(entries_.size());
                s.tag = tag;
                added = true;
                return entries_.back().person;
            }
            if (s.tag == tag && SameReference(TextOf(entries_[s.entry - 1]), reference)) {
                added = false;
                return entries_[s.entry - 1].person;
            }
        }
    }

    // The reference's person; null when the reference is not there.
    TPerson* Find(std::string_view reference) const {
        if (slots_.empty() || reference.empty()) return nullptr;
        const std::uint64_t h = Hash(reference);
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.entry == 0) return nullptr;
            if (s.tag == tag && SameReference(TextOf(entries_[s.entry - 1]), reference)) return entries_[s.entry - 1].person;
        }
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
        byIdentity_[at] = static_cast<std::uint32_t>(entries_.size());
    }

    // The entry number (from 1) of a person made for a reference; 0 for others.
    std::uint32_t EntryOf(const TPerson* person) const {
        const std::size_t at = IdentityIndex(person);
        const std::uint32_t e = at < byIdentity_.size() ? byIdentity_[at] : 0;
        return e != 0 && entries_[e - 1].person == person ? e : 0;
    }

    // The reference a person was made for, as first given; empty for others.
    std::string_view ReferenceOf(const TPerson* person) const {
        const std::uint32_t e = person ? EntryOf(person) : 0;
        return e ? TextOf(entries_[e - 1]) : std::string_view();
    }

    std::size_t Count() const { return entries_.size(); }
    // Frees everything.
    void Clear() {
        std::vector<Slot>().swap(slots_);
        std::vector<Entry>().swap(entries_);
        std::string().swap(texts_);
        std::vector<std::uint32_t>().swap(byIdentity_);
        firstIdentity_ = 0;
        haveFirst_ = false;
    }

private:
    struct Slot {
        std::uint32_t entry = 0; // from 1; 0: a free slot
        std::uint32_t tag = 0;   // the hash's upper half
    };
    struct Entry {
        TPerson* person;
        std::size_t at; // in texts_: the size (four bytes), then the reference
    };

    static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    static bool SameReference(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (Upper(a[i]) != Upper(b[i])) return false;
        return true;
    }
    // FNV-1a over the upper-case bytes, mixed so that the low bits serve as the index.
    static std::uint64_t Hash(std::string_view key) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (const char c : key) h = (h ^ static_cast<unsigned char>(Upper(c))) * 0x100000001b3ull;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }
    std::string_view TextOf(const Entry& e) const {
        std::uint32_t size = 0;
        std::memcpy(&size, texts_.data() + e.at, sizeof size);
        return std::string_view(texts_.data() + e.at + sizeof size, size);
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
        if (capacity <= slots_.size()) return;
        std::vector<Slot> fresh(capacity);
        const std::size_t mask = capacity - 1;
        for (std::size_t e = 0; e < entries_.size(); ++e) {
            const std::uint64_t h = Hash(TextOf(entries_[e]));
            std::size_t i = h & mask;
            while (fresh[i].entry != 0) i = (i + 1) & mask;
            fresh[i].entry = static_cast<std::uint32_t>(e + 1);
            fresh[i].tag = static_cast<std::uint32_t>(h >> 32);
        }
        slots_.swap(fresh);
    }

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::string texts_;
    std::vector<std::uint32_t> byIdentity_; // entry number by identity from the first
    std::uint32_t firstIdentity_ = 0;
    bool haveFirst_ = false;
};
