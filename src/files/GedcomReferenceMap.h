#pragma once
// The import's maps from a short text to a value, such as a record
// reference (in upper case) to its person. Open addressing with the key in
// the slot: a lookup reads one slot in most cases, where a node-based map
// follows two or three pointers through the heap; on a family of 100,000
// persons that waiting for memory is what a lookup costs. Not for use
// outside the import.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TPerson;

template <class Value>
class GedcomTextMap {
public:
    // Room for n references without growing.
    void Reserve(std::size_t n) {
        if (n * 8 > slots_.size() * 7) Rehash(CapacityFor(n));
    }

    // The value place of the key (not empty), made with Value() when new
    // (added says which); valid until the next insertion.
    Value& FindOrAdd(std::string key, bool& added) {
        if ((count_ + 1) * 8 > slots_.size() * 7) Rehash(CapacityFor(count_ + 1));
        const std::uint64_t h = Hash(key);
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (s.key.empty()) {
                s.hash = h;
                s.key = std::move(key);
                s.value = Value();
                ++count_;
                added = true;
                return s.value;
            }
            if (s.hash == h && s.key == key) {
                added = false;
                return s.value;
            }
        }
    }

    // The key's value; null when the key is not there.
    const Value* Find(std::string_view key) const {
        if (slots_.empty() || key.empty()) return nullptr;
        const std::uint64_t h = Hash(key);
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.key.empty()) return nullptr;
            if (s.hash == h && s.key == key) return &s.value;
        }
    }

    std::size_t Count() const { return count_; }
    // Frees every slot.
    void Clear() {
        std::vector<Slot>().swap(slots_);
        count_ = 0;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        Value value{};
        std::string key; // empty: a free slot
    };

    static std::uint64_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }

    // A power of two with at most seven eighths in use.
    static std::size_t CapacityFor(std::size_t n) {
        std::size_t c = 16;
        while (c * 7 < n * 8) c *= 2;
        return c;
    }

    void Rehash(std::size_t capacity) {
        if (capacity <= slots_.size()) return;
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        for (Slot& s : old) {
            if (s.key.empty()) continue;
            std::size_t i = s.hash & (capacity - 1);
            while (!slots_[i].key.empty()) i = (i + 1) & (capacity - 1);
            slots_[i] = std::move(s);
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

using GedcomReferenceMap = GedcomTextMap<TPerson*>;
