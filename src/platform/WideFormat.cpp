/*
 * Fills markers of the form %[index:][-][width][.precision]type in a UTF-16 format text from a
 * list of text or integer arguments. ReadNumber reads the index, width and precision, a "*" taking
 * its number from the next argument; "s" takes a text argument, "d", "u" and "x" an integer one,
 * and Digits, AsUnsigned and Pad build the result. A marker that does not parse leaves its "%" as
 * a plain character; one that parses but finds no fitting argument is copied as written.
 */
#include "platform/WideFormat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Larger widths and precisions are taken as this: no real text needs more,
// and a translator's typo must not ask for gigabytes.
constexpr int kMaxWidth = 1024;
// Numbers in markers saturate here while they are read.
constexpr int kNumberCap = 1 << 20;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// One number in a marker: either a "*" or decimal digits; leadingZero marks a width written like
// "05".
struct NumberToken {
    bool present = false;
    bool star = false;
    bool leadingZero = false;
    int value = 0;
};

// Leaves j on the first unread character; with neither "*" nor a digit there, present stays false
// and j does not move. Digits stop adding once value reaches kNumberCap, so "99999999" gives
// 9999999 instead of overflowing.
NumberToken ReadNumber(WideStringView f, std::size_t& j) {
    NumberToken t;
    if (j < f.size() && f[j] == u'*') {
        t.present = t.star = true;
        ++j;
        return t;
    }
    if (j < f.size() && IsDigit(f[j])) {
        t.present = true;
        t.leadingZero = f[j] == u'0';
        while (j < f.size() && IsDigit(f[j])) {
            if (t.value < kNumberCap) t.value = t.value * 10 + (f[j] - u'0');
            ++j;
        }
    }
    return t;
}

// Builds the digits most significant first by inserting each remainder at the front; hex is upper
// case, so 255 gives "FF".
std::string Digits(std::uint64_t v, bool hex) {
    if (v == 0) return "0";
    std::string s;
    const char* set = "0123456789ABCDEF";
    unsigned base = hex ? 16 : 10;
    while (v) {
        s.insert(s.begin(), set[v % base]);
        v /= base;
    }
    return s;
}

// An integer argument as the unsigned value the "u" and "x" types show: small
// negative values stand for 32-bit integers, as the stored files hold them,
// and show as such.
std::uint64_t AsUnsigned(long long v) {
    // So -1 shows as 4294967295 (or FFFFFFFF); values below INT32_MIN keep their 64-bit
    // two's-complement pattern.
    if (v < 0 && v >= INT32_MIN) return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    return static_cast<std::uint64_t>(v);
}

// A body already as wide as width is appended whole, never cut; width 0 or negative means no
// padding.
void Pad(WideString& out, WideString body, int width, bool left) {
    if (width > kMaxWidth) width = kMaxWidth;
    std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    if (body.size() >= w) {
        out += body;
    } else if (left) {
        out += body;
        out.append(w - body.size(), u' ');
    } else {
        out.append(w - body.size(), u' ');
        out += body;
    }
}

} // namespace

WideString WideFormat(WideStringView format, std::initializer_list<FormatArg> args) {
    return WideFormat(format, args.begin(), args.size());
}

WideString WideFormat(WideStringView f, const FormatArg* args, std::size_t count) {
    WideString out;
    out.reserve(f.size() + 16);
    std::size_t cursor = 0; // next argument of a marker without index
    std::size_t i = 0;
    const std::size_t n = f.size();

    // Takes an integer argument for a "*"; false when there is none.
    auto takeStar = [&](int& value) {
        // A missing or text argument still uses up its slot, so later markers take the same
        // arguments either way.
        if (cursor >= count || args[cursor].IsText()) {
            ++cursor;
            return false;
        }
        long long v = args[cursor++].Number();
        // Negative becomes -1, which means no width or precision at all.
        value = v < 0 ? -1 : (v > kNumberCap ? kNumberCap : static_cast<int>(v));
        return true;
    };

    while (i < n) {
        char16_t c = f[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && f[i + 1] == u'%') {
            out.push_back(u'%');
            i += 2;
            continue;
        }

        // Parse the marker; any syntax error makes the "%" a plain character.
        std::size_t j = i + 1;
        bool ok = true;
        std::optional<int> index;
        bool left = false;
        int width = -1;
        bool zeroPad = false;
        int precision = -1;

        std::size_t k = j;
        // A leading number counts as an argument index only when ":" follows; otherwise k is
        // dropped and j still points at it, so "%5s" reads 5 again as the width while "%2:s" takes
        // argument index 2.
        NumberToken first = ReadNumber(f, k);
        if (first.present && k < n && f[k] == u':') {
            if (first.star) {
                int v = 0;
                if (takeStar(v) && v >= 0) index = v;
                else ok = false;
            } else {
                index = first.value;
            }
            j = k + 1;
        }
        if (j < n && f[j] == u'-') {
            left = true;
            ++j;
        }
        NumberToken w = ReadNumber(f, j);
        if (w.present) {
            if (w.star) {
                if (!takeStar(width)) ok = false;
            } else {
                width = w.value;
                zeroPad = w.leadingZero;
            }
        }
        bool syntaxError = false;
        if (j < n && f[j] == u'.') {
            ++j;
            NumberToken p = ReadNumber(f, j);
            // A "." without a number after it makes the "%" plain text.
            if (!p.present) syntaxError = true;
            else if (p.star) {
                if (!takeStar(precision)) ok = false;
            } else {
                precision = p.value;
            }
        }
        char16_t type = 0;
        if (!syntaxError && j < n) {
            char16_t t = f[j];
            if (t >= u'A' && t <= u'Z') t = static_cast<char16_t>(t - u'A' + u'a');
            switch (t) {
            case u'd': case u'u': case u'x': case u's':
            case u'e': case u'f': case u'g': case u'n': case u'm': case u'p':
                type = t;
                break;
            default:
                break;
            }
        }
        if (type == 0) {
            out.push_back(u'%');
            // Only the "%" is emitted; the scan resumes right after it, so the rest of the bad
            // marker comes out as ordinary text.
            ++i;
            continue;
        }
        const std::size_t markerEnd = j + 1;

        // An indexed marker also moves the cursor: in "%1:s %s" the second marker takes argument
        // index 2.
        std::size_t slot = index ? static_cast<std::size_t>(*index) : cursor;
        cursor = slot + 1;
        // A failed star or an index past the last argument leaves arg null, and the marker is
        // copied as written.
        const FormatArg* arg = ok && slot < count ? &args[slot] : nullptr;
        bool filled = false;
        if (arg) {
            if (type == u's' && arg->IsText()) {
                WideString body(arg->Text());
                if (precision >= 0 && static_cast<std::size_t>(precision) < body.size()) {
                    // With precision 3 and a high surrogate at index 2, the text is cut to 2
                    // units.
                    std::size_t cut = static_cast<std::size_t>(precision);
                    // Never leave half of a surrogate pair behind.
                    if (cut > 0 && body[cut - 1] >= 0xD800 && body[cut - 1] <= 0xDBFF) --cut;
                    body.resize(cut);
                }
                Pad(out, std::move(body), width, left);
                filled = true;
            } else if ((type == u'd' || type == u'u' || type == u'x') && !arg->IsText()) {
                long long v = arg->Number();
                bool negative = false;
                std::string digits;
                if (type == u'd') {
                    negative = v < 0;
                    // Negating in unsigned arithmetic also covers the smallest long long, whose
                    // magnitude no signed value holds.
                    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
                    digits = Digits(mag, false);
                } else {
                    digits = Digits(AsUnsigned(v), type == u'x');
                }
                // Precision is a minimum digit count: "%.4d" with 7 gives "0007".
                int minDigits = precision > kMaxWidth ? kMaxWidth : precision;
                if (minDigits > 0 && digits.size() < static_cast<std::size_t>(minDigits))
                    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
                int cappedWidth = width > kMaxWidth ? kMaxWidth : width;
                // Zero padding leaves room for the sign and is skipped when left-aligned: "%05d"
                // with -42 gives "-0042".
                if (zeroPad && !left && cappedWidth > 0) {
                    std::size_t want = static_cast<std::size_t>(cappedWidth) - (negative ? 1 : 0);
                    if (digits.size() < want) digits.insert(0, want - digits.size(), '0');
                }
                WideString body;
                if (negative) body.push_back(u'-');
                body += AsciiToWide(digits);
                Pad(out, std::move(body), cappedWidth, left);
                filled = true;
            }
        }
        // A marker that was not filled, such as one with a text argument for "d", appears verbatim
        // from its "%" through the type letter.
        if (!filled) out.append(f.substr(i, markerEnd - i));
        i = markerEnd;
    }
    return out;
}
