#pragma once
// A map from non-null pointers (null marks a free slot) to small values in
// one open-addressing array.
// A lookup in a table of a hundred thousand persons then costs one probe
// into the array, where a node map follows a pointer per entry as well.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Prefetch.h"

template <class Value>
class PointerMap {
public:
    // Room for count entries before the table grows.
    void Reserve(std::size_t count) {
        if (2 * count > slots_.size()) Rebuild(count);
    }

    // The value of key, added as value when missing; second tells whether it was added.
    std::pair<Value*, bool> TryEmplace(const void* key, const Value& value) {
        if (2 * (size_ + 1) > slots_.size()) Rebuild(size_ + 1);
        Slot& slot = slots_[Probe(key)];
        if (slot.key == key) return {&slot.value, false};
        slot.key = key;
        slot.value = value;
        ++size_;
        return {&slot.value, true};
    }

    // The value of key, or null when it has none.
    const Value* Find(const void* key) const {
        if (slots_.empty()) return nullptr;
        const Slot& slot = slots_[Probe(key)];
        return slot.key == key ? &slot.value : nullptr;
    }

    std::size_t Size() const { return size_; }

    // Asks the memory for the slot where the search for key starts, ahead of a lookup.
    void FetchAhead(const void* key) const {
        if (!slots_.empty()) Prefetch(&slots_[Start(key)], PrefetchFor::Writing);
    }

    // Empty again, keeping the room: a table refilled for each of many small sets.
    void Clear() {
        if (size_ == 0) return;
        for (Slot& slot : slots_) slot = Slot{};
        size_ = 0;
    }

private:
    struct Slot {
        const void* key = nullptr;
        Value value{};
    };

    // The position of the slot holding key, or of the free slot where it would go.
    std::size_t Start(const void* key) const {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    std::size_t Probe(const void* key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = Start(key);
        while (slots_[at].key != nullptr && slots_[at].key != key) at = (at + 1) & mask;
        return at;
    }

    void Rebuild(std::size_t count) {
        int bits = 4;
        while ((std::size_t{1} << bits) < 2 * count) ++bits;
        std::vector<Slot> old(std::size_t{1} << bits);
        old.swap(slots_);
        shift_ = 64 - bits;
        for (const Slot& slot : old)
            if (slot.key != nullptr) slots_[Probe(slot.key)] = slot;
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    int shift_ = 64;
};
