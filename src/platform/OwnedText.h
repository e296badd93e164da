#pragma once
// One-pointer owned C text for the many text fields of records: null means
// "no text", and an empty text is never stored (it becomes null), so that
// null and empty behave alike everywhere.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class OwnedText {
public:
    OwnedText() noexcept = default;
    OwnedText(std::nullptr_t) noexcept {}
    explicit OwnedText(std::string_view s) { assign(s); }
    explicit OwnedText(const char* s) { assign(s); }

    OwnedText(const OwnedText& o) { assign(o.view()); }
    OwnedText& operator=(const OwnedText& o) {
        if (this != &o) assign(o.view());
        return *this;
    }
    OwnedText(OwnedText&&) noexcept = default;
    OwnedText& operator=(OwnedText&&) noexcept = default;
    OwnedText& operator=(std::nullptr_t) noexcept { p_.reset(); return *this; }

    // Takes over a heap block made by Allocate() (or released from another OwnedText).
    static OwnedText Adopt(char* heapText) noexcept {
        OwnedText t;
        t.p_.reset(heapText);
        if (heapText && !*heapText) t.p_.reset();
        return t;
    }
    // A zeroed block of size+1 bytes the caller fills and hands to Adopt().
    static char* Allocate(std::size_t size) { return new char[size + 1](); }
    char* release() noexcept { return p_.release(); }

    void assign(std::string_view s) {
        if (s.empty()) { p_.reset(); return; }
        std::unique_ptr<char[]> n(new char[s.size() + 1]);
        std::memcpy(n.get(), s.data(), s.size());
        n[s.size()] = '\0';
        p_ = std::move(n);
    }
    void assign(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
    void reset() noexcept { p_.reset(); }

    // Null when there is no text.
    const char* get() const noexcept { return p_.get(); }
    char* data() noexcept { return p_.get(); }
    // Never null: "" when there is no text.
    const char* c_str() const noexcept { return p_ ? p_.get() : ""; }
    std::string_view view() const noexcept { return p_ ? std::string_view(p_.get()) : std::string_view(); }
    std::string str() const { return std::string(view()); }
    bool empty() const noexcept { return !p_ || p_[0] == '\0'; }
    explicit operator bool() const noexcept { return !empty(); }
    std::size_t size() const noexcept { return p_ ? std::strlen(p_.get()) : 0; }

    friend bool operator==(const OwnedText& a, const OwnedText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const OwnedText& a, std::string_view b) noexcept { return a.view() == b; }

private:
    std::unique_ptr<char[]> p_;
};

static_assert(sizeof(OwnedText) == sizeof(void*), "OwnedText must stay one pointer");
