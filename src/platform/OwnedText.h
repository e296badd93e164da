#pragma once
// One-pointer owned C text for the many text fields of records: null means
// "no text", and an empty text is never stored (it becomes null), so that
// null and empty behave alike everywhere. Texts written while a
// ScopedSharedBlocks lives share large blocks (platform/SharedBlocks.h);
// the interface is the same for both.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/SharedBlocks.h"

class OwnedText {
public:
    OwnedText() noexcept = default;
    OwnedText(std::nullptr_t) noexcept {}
    explicit OwnedText(std::string_view s) { assign(s); }
    explicit OwnedText(const char* s) { assign(s); }

    OwnedText(const OwnedText& o) { CopyFrom(o); }
    OwnedText& operator=(const OwnedText& o) {
        if (this != &o) CopyFrom(o);
        return *this;
    }
    OwnedText(OwnedText&& o) noexcept : bits_(o.bits_) { o.bits_ = 0; }
    OwnedText& operator=(OwnedText&& o) noexcept {
        if (this != &o) {
            Free();
            bits_ = o.bits_;
            o.bits_ = 0;
        }
        return *this;
    }
    OwnedText& operator=(std::nullptr_t) noexcept { reset(); return *this; }
    ~OwnedText() { Free(); }

    // Takes over a heap block made by Allocate() (or released from another OwnedText).
    static OwnedText Adopt(char* heapText) noexcept {
        OwnedText t;
        if (heapText && !*heapText) delete[] heapText;
        else t.bits_ = reinterpret_cast<std::uintptr_t>(heapText);
        return t;
    }
    // A zeroed block of size+1 bytes the caller fills and hands to Adopt().
    static char* Allocate(std::size_t size) { return new char[size + 1](); }
    // The text as a heap block of its own (for Adopt), null when there is none.
    char* release() {
        if (!bits_) return nullptr;
        if (!InBlock()) {
            char* p = Ptr();
            bits_ = 0;
            return p;
        }
        const std::size_t n = std::strlen(Ptr());
        char* copy = new char[n + 1];
        std::memcpy(copy, Ptr(), n + 1);
        Free();
        return copy;
    }

    void assign(std::string_view s) {
        if (s.empty()) { reset(); return; }
        if (InBlock() && !Shared()) {
            // The place is this text's alone: a text no longer than the old
            // one, or the block's latest place with room behind it, is
            // written where it stands (s may lie inside it).
            char* old = Ptr();
            const std::size_t oldSize = std::strlen(old);
            if (s.size() <= oldSize || shared_blocks::GrowLatest(old, oldSize + 1, s.size() + 1)) {
                std::memmove(old, s.data(), s.size());
                old[s.size()] = '\0';
                return;
            }
        }
        Replace(s);
    }
    void assign(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
    // A text that is soon replaced (an import's reference to a record not read
    // yet): inside a ScopedSharedBlocks placed apart from the lasting texts,
    // so that no hole among them stays when it is replaced.
    void assignShortLived(std::string_view s) {
        void* place = s.empty() ? nullptr : shared_blocks::PlaceApart(s.size() + 1, kPlaceAlign);
        if (!place) {
            assign(s);
            return;
        }
        char* n = static_cast<char*>(place);
        std::memcpy(n, s.data(), s.size());
        n[s.size()] = '\0';
        Free();
        bits_ = reinterpret_cast<std::uintptr_t>(place) | kInBlock;
    }
    void reset() noexcept { Free(); }

    // Null when there is no text.
    const char* get() const noexcept { return Ptr(); }
    // A text shared with a copy becomes this one's own first.
    char* data() {
        if (Shared()) Replace(view());
        return Ptr();
    }
    // Never null: "" when there is no text.
    const char* c_str() const noexcept { return bits_ ? Ptr() : ""; }
    std::string_view view() const noexcept { return bits_ ? std::string_view(Ptr()) : std::string_view(); }
    std::string str() const { return std::string(view()); }
    bool empty() const noexcept { return !bits_ || Ptr()[0] == '\0'; }
    explicit operator bool() const noexcept { return !empty(); }
    std::size_t size() const noexcept { return bits_ ? std::strlen(Ptr()) : 0; }

    friend bool operator==(const OwnedText& a, const OwnedText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const OwnedText& a, std::string_view b) noexcept { return a.view() == b; }

private:
    // Flag set: the text lies in a shared block, else it is a heap block of
    // its own. On 64 bits the flag is the top bit, which no user-space address
    // has, so block places need no alignment (a padding byte after every
    // other text would cost a family of a million persons megabytes); else
    // it is the low bit of an even place.
    static constexpr bool kTopBitFlag = sizeof(std::uintptr_t) == 8;
    static constexpr std::uintptr_t kInBlock = kTopBitFlag ? std::uintptr_t{1} << 63 : 1;
    static constexpr std::size_t kPlaceAlign = kTopBitFlag ? 1 : 2;
    // With kInBlock on 64 bits: the place is shared with copies (each counts
    // in its block), so none of them writes where it stands.
    static constexpr std::uintptr_t kShared = kTopBitFlag ? std::uintptr_t{1} << 62 : 0;
    char* Ptr() const noexcept { return reinterpret_cast<char*>(bits_ & ~(kInBlock | kShared)); }
    bool InBlock() const noexcept { return (bits_ & kInBlock) != 0; }
    bool Shared() const noexcept { return (bits_ & kShared) != 0; }
    // A copy of a text in a block shares its place instead of taking one of
    // its own: a family's copied names (siblings') cost no block space.
    void CopyFrom(const OwnedText& o) {
        if (!kShared || !o.InBlock()) {
            assign(o.view());
            return;
        }
        shared_blocks::Share(o.Ptr());
        o.bits_ |= kShared;
        const std::uintptr_t bits = o.bits_;
        Free();
        bits_ = bits;
    }
    // s (which may lie in this text) in a new place of its own.
    void Replace(std::string_view s) {
        std::uintptr_t bits = 0;
        if (void* place = shared_blocks::Place(s.size() + 1, kPlaceAlign)) {
            bits = reinterpret_cast<std::uintptr_t>(place) | kInBlock;
        } else {
            bits = reinterpret_cast<std::uintptr_t>(new char[s.size() + 1]);
        }
        char* n = reinterpret_cast<char*>(bits & ~kInBlock);
        std::memcpy(n, s.data(), s.size());
        n[s.size()] = '\0';
        Free();
        bits_ = bits;
    }
    void Free() noexcept {
        if (InBlock()) shared_blocks::Release(Ptr());
        else delete[] Ptr();
        bits_ = 0;
    }

    mutable std::uintptr_t bits_ = 0; // kShared is set on the original by a copy
};

static_assert(sizeof(OwnedText) == sizeof(void*), "OwnedText must stay one pointer");
