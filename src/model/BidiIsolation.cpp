/*
 * Marks each run of right-to-left letters in a UTF-16 text by putting kFirstStrongIsolate before
 * it and kPopDirectionalIsolate after it. A run may hold combining marks and joiners such as
 * spaces, hyphens and apostrophes between its letters. It ends at its last letter or mark, so
 * trailing joiners stay outside. Digits and marks cannot start a run, and text without a run comes
 * back unchanged.
 */
#include "model/BidiIsolation.h"

namespace {

// One code point at i (a surrogate pair counts as one); n is its length in units.
char32_t CodePointAt(WideStringView text, std::size_t i, std::size_t& n) {
    const char16_t c = text[i];
    n = 1;
    // A lone or reversed surrogate is returned as is, with n of 1. A pair such as D83A DD00 gives
    // 0x10000 + (0x3A << 10) + 0x100 = 0x1E900.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
        const char16_t d = text[i + 1];
        if (d >= 0xDC00 && d <= 0xDFFF) {
            n = 2;
            return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(d) - 0xDC00);
        }
    }
    return c;
}

bool IsDigit(char32_t c) {
    return (c >= u'0' && c <= u'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9) ||
           (c >= 0x07C0 && c <= 0x07C9);
}

bool IsCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF || c == 0x05C1 ||
           c == 0x05C2 || c == 0x05C4 || c == 0x05C5 || c == 0x05C7 || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED) || c == 0x0711 ||
           (c >= 0x0730 && c <= 0x074A) || (c >= 0x07A6 && c <= 0x07B0) || (c >= 0x07EB && c <= 0x07F3) ||
           (c >= 0x08D3 && c <= 0x08FF) || c == 0xFB1E || (c >= 0xFE20 && c <= 0xFE2F);
}

// What may stand between two right-to-left letters of one name part.
bool MayJoinRun(char32_t c) {
    return IsCombiningMark(c) || c == u' ' || c == 0x00A0 || c == u'-' || c == u'\'' || c == 0x200C ||
           c == 0x200D || c == 0x05BE || c == 0x05F3 || c == 0x05F4 || c == 0x2019;
}

} // namespace

bool IsRightToLeftLetter(char32_t c) {
    // Code points below 0x0590 are never right-to-left; digits and combining marks are excluded,
    // so no run begins with a mark.
    if (c < 0x0590) return false;
    if (IsDigit(c) || IsCombiningMark(c)) return false;
    return (c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

WideString IsolateRightToLeftRuns(WideStringView text) {
    WideString out;
    std::size_t copied = 0; // text before this is in out
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = 0;
        // Text that is not a right-to-left letter is skipped here and copied later as part of
        // text[copied, start).
        if (!IsRightToLeftLetter(CodePointAt(text, i, n))) {
            i += n;
            continue;
        }
        const std::size_t start = i;
        std::size_t end = i + n; // after the last letter or mark of the run
        i = end;
        while (i < text.size()) {
            const char32_t c = CodePointAt(text, i, n);
            // Joiners move i but not end, so a run like "letter space digit" closes after the
            // letter.
            if (IsRightToLeftLetter(c) || IsCombiningMark(c)) end = i + n;
            else if (!MayJoinRun(c)) break;
            i += n;
        }
        // Space is reserved only once, when the first run is found.
        if (out.empty()) out.reserve(text.size() + 8);
        out.append(text.substr(copied, start - copied));
        out += kFirstStrongIsolate;
        out.append(text.substr(start, end - start));
        out += kPopDirectionalIsolate;
        // i goes back to end, so joiners scanned past the last letter are read again as ordinary
        // text.
        copied = i = end;
    }
    // copied stays 0 only when no run was found, because end is always at least 1 after a run.
    if (copied == 0) return WideString(text);
    out.append(text.substr(copied));
    return out;
}
