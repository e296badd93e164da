/*
 * Converts between UTF-8 bytes and UTF-16 wide text and checks UTF-8. Utf8ToWide and IsValidUtf8
 * both walk the bytes with the one decoder DecodeUtf8At, so they agree on what is invalid.
 * WideToUtf8 encodes the other way and replaces unpaired surrogate halves. JoinedW concatenates
 * views into a result allocated once.
 */
#include "platform/WideString.h"

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is invalid; cp receives the code point.
std::size_t DecodeUtf8At(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) { cp = b0; return 1; }
    std::size_t len;
    char32_t min;
    // The lead byte patterns 110xxxxx, 1110xxxx and 11110xxx give 2, 3 and 4 bytes; min is the
    // smallest code point that needs that length, so an overlong form is rejected below. A
    // continuation byte or a byte from 0xF8 up as lead returns 0.
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the input is invalid rather than read past the end.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Six payload bits per continuation byte, e.g. E2 82 AC: 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // C0 80 decodes to 0, below min 0x80, so it is refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

} // namespace

WideString Utf8ToWide(std::string_view s) {
    WideString out;
    // No code point needs more UTF-16 units than it has bytes, and a bad byte gives one unit, so
    // this reserve is never exceeded.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        std::size_t n = DecodeUtf8At(s, i, cp);
        // Only the lead byte is skipped, so the bytes after it are decoded afresh; each bad byte
        // becomes one U+FFFD.
        if (n == 0) { out.push_back(u'\uFFFD'); ++i; continue; }
        i += n;
        // Split into a surrogate pair, e.g. U+1F600: 0xF600 gives high 0xD800 + 0x3D and low
        // 0xDC00 + 0x200.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string WideToUtf8(WideStringView w) {
    std::string out;
    out.reserve(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
        char32_t cp = w[i];
        // A high half followed by a low half is combined into one code point; ++i then skips the
        // low half.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

WideString AsciiToWide(std::string_view s) {
    WideString out(s.size(), u'\0');
    // Each byte becomes the code unit of the same value; the unsigned cast keeps bytes above 0x7F
    // from turning negative.
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
    return out;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        std::size_t n = DecodeUtf8At(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

WideString JoinedW(std::initializer_list<WideStringView> parts) {
    std::size_t size = 0;
    // The total length is summed first so the result is allocated once.
    for (WideStringView part : parts) size += part.size();
    WideString out;
    out.reserve(size);
    for (WideStringView part : parts) out += part;
    return out;
}
