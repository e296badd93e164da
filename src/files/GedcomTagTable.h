#pragma once
// A constant table of GEDCOM tags and keys for the export's writers, which
// look up every line they write. Keys of at most 8 bytes are packed into one
// integer and found in an open-addressed array; the few longer keys are
// compared one by one. Internal to src/files.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class GedcomTagTable {
public:
    // The first entry of a key counts.
    template <class Entries, class KeyOf>
    GedcomTagTable(const Entries& entries, KeyOf keyOf) {
        int index = 0;
        for (const auto& e : entries) Add(keyOf(e), index++);
    }

    // The index of the key's first entry; -1 when the table lacks it.
    int Find(std::string_view key) const {
        if (key.empty()) return -1;
        if (key.size() > 8) {
            for (const Long& l : long_)
                if (l.key == key) return l.index;
            return -1;
        }
        const std::uint64_t packed = Pack(key);
        for (std::size_t s = Slot(packed);; s = (s + 1) & (kSlots - 1)) {
            if (slots_[s].index < 0) return -1;
            if (slots_[s].packed == packed) return slots_[s].index;
        }
    }

private:
    static constexpr std::size_t kSlots = 512;
    struct Entry {
        std::uint64_t packed = 0;
        int index = -1;
    };
    struct Long {
        std::string_view key;
        int index;
    };

    static std::uint64_t Pack(std::string_view key) {
        // Byte by byte: a call of memcpy for a few bytes costs more than the loop.
        std::uint64_t v = 0;
        for (std::size_t i = key.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(key[i]);
        return v;
    }
    static std::size_t Slot(std::uint64_t packed) {
        return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15ull) >> 55) & (kSlots - 1);
    }
    void Add(std::string_view key, int index) {
        if (key.empty() || Find(key) >= 0) return;
        if (key.size() > 8) {
            long_.push_back({key, index});
            return;
        }
        const std::uint64_t packed = Pack(key);
        std::size_t s = Slot(packed);
        while (slots_[s].index >= 0) s = (s + 1) & (kSlots - 1);
        slots_[s] = {packed, index};
    }

    std::array<Entry, kSlots> slots_{};
    std::vector<Long> long_;
};
