#pragma once
// Values made from texts (the phonetic codes of one search), kept by the text: an
// open-addressing table over one buffer of keys, so that a text met again
// costs one hash and one comparison, and nothing is allocated per text.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

// A fast hash of a text's bytes (eight at a time), for tables of texts.
inline std::uint64_t TextHash(std::string_view s) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t v;
        std::memcpy(&v, s.data() + i, 8);
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

template <class Value>
class TextMemo {
public:
    // The code kept for key, or null.
    const Value* Find(std::string_view key) const {
        if (slots_.empty()) return nullptr;
        const std::uint64_t h = Hash(key);
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.code == 0) return nullptr;
            if (s.hash == h && KeyOf(s) == key) return &codes_[s.code - 1];
        }
    }
    // Keeps code for key (which is not kept yet); returns the kept code.
    const Value& Insert(std::string_view key, Value code) {
        if ((codes_.size() + 1) * 2 > slots_.size()) Grow();
        const std::uint64_t h = Hash(key);
        codes_.push_back(std::move(code));
        Place({h, keys_.size(), key.size(), codes_.size()});
        keys_.append(key);
        return codes_.back();
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t keyAt = 0, keyLength = 0;
        std::size_t code = 0; // 1-based; 0 marks a free slot
    };
    static std::uint64_t Hash(std::string_view s) { return TextHash(s); }
    std::string_view KeyOf(const Slot& s) const { return std::string_view(keys_).substr(s.keyAt, s.keyLength); }
    void Place(const Slot& slot) {
        std::size_t i = slot.hash & mask_;
        while (slots_[i].code != 0) i = (i + 1) & mask_;
        slots_[i] = slot;
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        for (const Slot& s : old)
            if (s.code != 0) Place(s);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::string keys_;
    std::vector<Value> codes_;
};

using CodeMemo = TextMemo<WideString>;
