#include "platform/StoredText.h"

#include "platform/TextUtils.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsAscii(std::string_view s) {
    // Eight bytes at a time: a byte from 0x80 on has its top bit set.
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

bool IsAsciiW(WideStringView w) {
    for (char16_t c : w)
        if (c >= 0x80) return false;
    return true;
}

// The bytes of a wide text that holds only ASCII.
std::string AsciiNarrow(WideStringView w) {
    std::string a(w.size(), '\0');
    for (size_t i = 0; i < w.size(); ++i) a[i] = static_cast<char>(w[i]);
    return a;
}

// Each UTF-16 unit by itself in one to three bytes, so that the stored decoder gives it back.
std::string EncodeUnitsUtf8(WideStringView w) {
    std::string out;
    out.reserve(w.size() + w.size() / 2);
    for (char16_t u : w) {
        if (u < 0x80) out.push_back(static_cast<char>(u));
        else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

inline bool IsCont(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

} // namespace

namespace {

// The stored rule's UTF-8 reading: unit(c, at) for each UTF-16 unit read and
// the byte its letter begins at. False when the bytes are not UTF-8 by it.
template <class Unit>
bool ReadStoredUtf8(std::string_view s, Unit&& unit) {
    if (s.empty()) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = p[i];
        if (b0 < 0x80) {
            unit(static_cast<char16_t>(b0), i);
            ++i;
            continue;
        }
        // Standard four-byte form (characters beyond the Basic Multilingual Plane).
        if (b0 >= 0xF0 && b0 <= 0xF4 && i + 3 < n && IsCont(p[i + 1]) &&
            IsCont(p[i + 2]) && IsCont(p[i + 3])) {
            char32_t cp = ((b0 & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) |
                          (p[i + 3] & 0x3Fu);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                cp -= 0x10000;
                unit(static_cast<char16_t>(0xD800 + (cp >> 10)), i);
                unit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), i);
                i += 4;
                continue;
            }
        }
        if (b0 & 0x20) { // three-byte sequence
            if (i + 2 >= n || !IsCont(p[i + 1]) || !IsCont(p[i + 2])) return false;
            unit(static_cast<char16_t>(((b0 & 0x3Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu)), i);
            i += 3;
        } else { // two-byte sequence
            if (i + 1 >= n || !IsCont(p[i + 1])) return false;
            unit(static_cast<char16_t>(((b0 & 0x3Fu) << 6) | (p[i + 1] & 0x3Fu)), i);
            i += 2;
        }
    }
    return true;
}

} // namespace

bool DecodeStoredUtf8(std::string_view s, WideString* out) {
    if (!out) return ReadStoredUtf8(s, [](char16_t, std::size_t) {});
    out->clear();
    out->reserve(s.size());
    return ReadStoredUtf8(s, [out](char16_t c, std::size_t) { out->push_back(c); });
}

std::vector<std::size_t> StoredUnitOffsets(std::string_view s) {
    std::vector<std::size_t> at;
    at.reserve(s.size() + 1);
    if (IsAscii(s) || !ReadStoredUtf8(s, [&at](char16_t, std::size_t start) { at.push_back(start); })) {
        // A code page of one byte a letter; one of two has no such places.
        if (!IsAscii(s) && DecodeStoredText(s).size() != s.size()) return {};
        at.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) at[i] = i;
    }
    at.push_back(s.size());
    return at;
}

bool IsStoredUtf8(std::string_view s) { return DecodeStoredUtf8(s, nullptr); }

namespace {

// The bytes a letter takes in the standard form, by its first byte; 0 for a continuation byte.
std::size_t Utf8LetterSize(unsigned char b) {
    if (b < 0x80) return 1;
    if (b < 0xC0) return 0;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return (b & 0x20) ? 3 : 2;
}

} // namespace

std::size_t Utf8LetterBegunAtEnd(std::string_view text) {
    for (std::size_t t = 1; t <= 3 && t <= text.size(); ++t) {
        const auto b = static_cast<unsigned char>(text[text.size() - t]);
        const std::size_t size = Utf8LetterSize(b);
        if (size == 0) continue; // the letter began before this byte
        if (size <= t) return 0;
        const std::string_view before = text.substr(0, text.size() - t);
        return before.empty() || IsStoredUtf8(before) ? t : 0;
    }
    return 0;
}

std::size_t Utf8LetterCutBetween(std::string_view text, std::string_view next) {
    const std::size_t t = Utf8LetterBegunAtEnd(text);
    if (t == 0) return 0;
    const std::size_t rest = Utf8LetterSize(static_cast<unsigned char>(text[text.size() - t])) - t;
    if (next.size() < rest) return 0;
    for (std::size_t k = 0; k < rest; ++k)
        if (!IsCont(static_cast<unsigned char>(next[k]))) return 0;
    // A four-byte letter beyond Unicode's range is none.
    std::string letter(text.substr(text.size() - t));
    letter.append(next.substr(0, rest));
    return IsStoredUtf8(letter) ? t : 0;
}

std::string EncodeStoredText(WideStringView w) {
    if (w.empty()) return {};
    if (IsAsciiW(w)) return AsciiNarrow(w);
    bool lossless = false;
    std::string a = WideToCodePage(w, SystemAnsiCodePage(), &lossless);
    if (lossless && !IsStoredUtf8(a)) return a;
    return EncodeUnitsUtf8(w);
}

WideString DecodeStoredText(std::string_view s) {
    if (s.empty()) return {};
    if (IsAscii(s)) return AsciiToWide(s);
    WideString w;
    if (DecodeStoredUtf8(s, &w)) return w;
    return CodePageToWide(s, SystemAnsiCodePage());
}

void AppendStoredText(WideString& out, std::string_view s) {
    if (!IsAscii(s)) {
        out += DecodeStoredText(s);
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[at + i] = static_cast<char16_t>(s[i]);
}

std::string JoinStoredTexts(std::initializer_list<std::string_view> parts) {
    StoredForm seen = StoredForm::Ascii;
    bool mixed = false;
    std::size_t size = 0;
    for (std::string_view part : parts) {
        size += part.size();
        const StoredForm f = StoredFormOf(part);
        if (f == StoredForm::Ascii) continue;
        if (seen != StoredForm::Ascii && seen != f) mixed = true;
        seen = f;
    }
    std::string out;
    out.reserve(size);
    for (std::string_view part : parts) out.append(part);
    // Code-page parts side by side may look like UTF-8 ("\xC3" and "\xA9"); UTF-8 parts stay UTF-8.
    if (!mixed && (seen != StoredForm::CodePage || !IsStoredUtf8(out))) return out;
    WideString wide;
    for (std::string_view part : parts) AppendStoredText(wide, part);
    return EncodeStoredText(wide);
}

StoredForm StoredFormOf(std::string_view s) {
    if (IsAscii(s)) return StoredForm::Ascii;
    return IsStoredUtf8(s) ? StoredForm::Utf8 : StoredForm::CodePage;
}

namespace {

// Whether code-page bytes added to a code-page text (one that does not read as
// UTF-8) could make the whole read as UTF-8. A byte that cannot continue a
// sequence (ASCII, or one from 0xC0) begins one wherever the whole reads as
// UTF-8, so the text's last sequence from such a byte and the bytes added
// decide: the look goes back no further, and a longer run of continuation
// bytes counts as could, so that long joins cost in proportion.
bool JoinMayReadAsUtf8(std::string_view text, std::string_view added) {
    constexpr std::size_t kLookBack = 64;
    if (text.empty() || added.empty() || static_cast<unsigned char>(text.back()) < 0x80 ||
        !IsCont(static_cast<unsigned char>(added.front())))
        return false;
    std::size_t start = text.size();
    while (start > 0 && IsCont(static_cast<unsigned char>(text[start - 1])))
        if (text.size() - --start > kLookBack) return true;
    if (start > 0 && static_cast<unsigned char>(text[start - 1]) >= 0xC0) --start;
    const std::string_view last = text.substr(start);
    // Read alone as UTF-8, it leaves the bytes that do not before it.
    if (IsStoredUtf8(last)) return false;
    std::string joined(last);
    joined.append(added);
    return IsStoredUtf8(joined);
}

} // namespace

std::string StoredPieceInForm(std::string_view piece, StoredForm form, bool* lossless) {
    if (lossless) *lossless = true;
    const StoredForm own = StoredFormOf(piece);
    if (own == StoredForm::Ascii || own == form || form == StoredForm::Ascii) return std::string(piece);
    if (form == StoredForm::Utf8) return EncodeUnitsUtf8(DecodeStoredText(piece));
    return WideToCodePage(DecodeStoredText(piece), SystemAnsiCodePage(), lossless);
}

bool AppendStoredPiece(std::string& text, StoredForm& form, std::string_view piece, std::string* before) {
    const StoredForm own = StoredFormOf(piece);
    if (own == StoredForm::Ascii || own == form || form == StoredForm::Ascii) {
        if (form != StoredForm::CodePage || !JoinMayReadAsUtf8(text, piece)) {
            text.append(piece);
            if (form == StoredForm::Ascii) form = own;
            return true;
        }
    } else {
        bool lossless = false;
        const std::string stored = StoredPieceInForm(piece, form, &lossless);
        if (lossless && (form == StoredForm::Utf8 || !JoinMayReadAsUtf8(text, stored))) {
            text += stored;
            return true;
        }
    }
    std::string utf8 = EncodeUnitsUtf8(DecodeStoredText(text) + DecodeStoredText(piece));
    if (before) before->swap(text);
    text = std::move(utf8);
    form = StoredForm::Utf8;
    return false;
}

void MoveOffsetsToUtf8(std::string_view codePageText, const std::vector<std::size_t*>& offsets) {
    std::vector<std::size_t*> sorted(offsets);
    std::sort(sorted.begin(), sorted.end(), [](const std::size_t* a, const std::size_t* b) { return *a < *b; });
    std::size_t from = 0, moved = 0;
    for (std::size_t* at : sorted) {
        const std::size_t to = std::min(*at, codePageText.size());
        if (to > from) moved += EncodeUnitsUtf8(CodePageToWide(codePageText.substr(from, to - from), SystemAnsiCodePage())).size();
        from = std::max(from, to);
        *at = moved;
    }
}

WideString StoredToWide(const char* s) { return s ? DecodeStoredText(s) : WideString(); }
WideString StoredStringToWide(std::string_view s) { return DecodeStoredText(s); }
WideString StoredToWideTrimmed(const char* s) { return TrimW(StoredToWide(s)); }
std::string WideToStored(WideStringView w) { return EncodeStoredText(w); }
std::string TrimWideToStored(WideStringView w) { return EncodeStoredText(TrimW(w)); }
std::string StoredToAnsi(const char* s) { return s ? StoredStringToAnsi(s) : std::string(); }

std::string StoredStringToAnsi(std::string_view s) {
    if (IsAscii(s)) return std::string(s);
    return WideToCodePage(DecodeStoredText(s), SystemAnsiCodePage());
}

WideString AnsiToWideCp(std::string_view s, int codePage) { return CodePageToWide(s, codePage); }

WideString DecodeTextFromCodePage(std::string_view s, int codePage) {
    if (s.empty()) return {};
    if (IsAscii(s)) return AsciiToWide(s);
    WideString w;
    if (DecodeStoredUtf8(s, &w)) return w;
    bool known = false;
    w = CodePageToWide(s, codePage, &known);
    // An unknown code page must never blank a text: read it in the system code page.
    if (!known) w = CodePageToWide(s, SystemAnsiCodePage());
    return w;
}

std::string RecodeFromCodePage(const char* s, int codePage) {
    if (!s || !*s) return {};
    std::string_view v(s);
    if (IsAscii(v)) return std::string(v);
    return EncodeStoredText(DecodeTextFromCodePage(v, codePage));
}

bool NeedsUnicode(const char* s) { return s && NeedsUnicode(std::string_view(s)); }

bool NeedsUnicode(std::string_view v) {
    if (IsAscii(v)) return false;
    bool lossless = false;
    WideToCodePage(DecodeStoredText(v), SystemAnsiCodePage(), &lossless);
    return !lossless;
}

std::string WideToOutputText(WideStringView w, bool utf8) {
    if (IsAsciiW(w)) return AsciiNarrow(w);
    return utf8 ? WideToUtf8(w) : WideToCodePage(w, SystemAnsiCodePage());
}

std::string StoredToOutputText(std::string_view s, bool utf8) {
    if (IsAscii(s)) return std::string(s);
    return WideToOutputText(DecodeStoredText(s), utf8);
}

std::string CStrToOutputText(const char* s, bool utf8) {
    return s ? StoredToOutputText(s, utf8) : std::string();
}

char OemCharToAnsi(unsigned char b) {
    char c = static_cast<char>(b);
    std::string r = OemToAnsiBytes(std::string_view(&c, 1));
    return r.size() == 1 ? r[0] : '?';
}

bool HasMisconvertedUmlauts(const char* s) {
    if (!s || SystemAnsiCodePage() != 1252) return false;
    // The signs depend on the OEM code page only; the equaliser asks for every
    // text of the family, so they are converted once per code page.
    struct Signs {
        int oem = -1;
        char c[3] = {};
    };
    thread_local Signs signs;
    if (signs.oem != SystemOemCodePage()) {
        static constexpr unsigned char kUmlauts[] = {246, 252, 223}; // ö ü ß in code page 1252
        for (std::size_t i = 0; i < 3; ++i) signs.c[i] = OemCharToAnsi(kUmlauts[i]);
        signs.oem = SystemOemCodePage();
    }
    for (char c : signs.c) {
        // A character that came out as plain ASCII (a best fit or "?") is no sign of a misconversion.
        if (static_cast<unsigned char>(c) < 0x80) continue;
        if (std::strchr(s, c)) return true;
    }
    return false;
}

bool HasAnsiUmlauts(const char* s) {
    if (!s || SystemAnsiCodePage() != 1252) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p)
        switch (*p) {
        case 228: case 246: case 252: case 196: case 214: case 220: case 223: return true;
        default: break;
        }
    return false;
}

