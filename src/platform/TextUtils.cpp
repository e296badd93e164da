/*
 * Narrow and wide text helpers: trimming, splitting into fields, tolerant number parsing, number
 * and colour formatting, case-insensitive searching and replacing, and line readers for byte and
 * UTF-16 files. Templates in the anonymous namespace work on both char and char16_t, so each
 * narrow and wide pair shares one rule. Narrow texts are joined through JoinStoredTexts and
 * decoded through DecodeStoredText. This keeps code-page and UTF-8 bytes readable. All the line
 * readers run one loop, ReadLineUnits, which takes units from a reader that can put one back.
 */
#include "platform/TextUtils.h"

#include <charconv>
#include <climits>
#include <cstring>

#include "platform/CStrings.h"
#include "platform/StoredText.h"
#include "platform/Locale.h"

namespace {

// Gives a char's value as 0 to 255, so a byte from 0x80 on compares above 32 and is never taken
// for a control.
template <class C>
inline unsigned Code(C c) {
    if constexpr (sizeof(C) == 1) return static_cast<unsigned char>(c);
    else return static_cast<unsigned>(c);
}

// Removes from both ends every unit up to 32, which means spaces, tabs, line breaks and NUL. The
// result is a view into s.
template <class C>
std::basic_string_view<C> TrimControl(std::basic_string_view<C> s) {
    size_t a = 0, b = s.size();
    while (a < b && Code(s[a]) <= 32) ++a;
    while (b > a && Code(s[b - 1]) <= 32) --b;
    return s.substr(a, b - a);
}

// Removes only spaces (32) from the ends; tabs and line breaks stay.
template <class C>
std::basic_string_view<C> TrimBlankOnly(std::basic_string_view<C> s) {
    size_t a = 0, b = s.size();
    while (a < b && Code(s[a]) == 32) ++a;
    while (b > a && Code(s[b - 1]) == 32) --b;
    return s.substr(a, b - a);
}

// The delimited-text splitting rule described in the header. A NUL ends the text.
template <class C>
std::vector<std::basic_string_view<C>> SplitDelimited(std::basic_string_view<C> s, C delim) {
    // Everything from the first NUL on is ignored.
    const size_t nul = s.find(C(0));
    if (nul != std::basic_string_view<C>::npos) s = s.substr(0, nul);
    auto skippable = [](C c) { return Code(c) >= 1 && Code(c) <= 32; };
    std::vector<std::basic_string_view<C>> fields;
    const size_t n = s.size();
    size_t i = 0;
    while (i < n && skippable(s[i])) ++i;
    // Fields end at the delimiter or at any unit up to 32, and blanks around a delimiter are
    // skipped. With ',': "a, b" gives "a","b"; "a b,c" gives "a","b","c"; "a,,b" gives "a","","b".
    while (i < n) {
        const size_t start = i;
        while (i < n && Code(s[i]) > 32 && s[i] != delim) ++i;
        fields.push_back(s.substr(start, i - start));
        while (i < n && skippable(s[i])) ++i;
        if (i < n && s[i] == delim) {
            // A delimiter that is the very last unit gives a trailing empty field ("a," gives
            // "a",""). When blanks follow it ("a, "), no empty field is added.
            if (i + 1 == n) fields.emplace_back();
            do
                ++i;
            while (i < n && skippable(s[i]));
        }
    }
    return fields;
}

// A plain split at every delimiter, with no trimming and no blank handling. The index counts from
// 0: "a;b;c" at 1 gives "b". A negative index, or one past the last field, gives empty text.
template <class C>
std::basic_string<C> DelimitedField(std::basic_string_view<C> text, int index, C delim) {
    if (index < 0) return {};
    size_t start = 0;
    for (int k = 0; k < index; ++k) {
        const size_t p = text.find(delim, start);
        if (p == std::basic_string_view<C>::npos) return {};
        start = p + 1;
    }
    const size_t p = text.find(delim, start);
    // For the last field p is npos, and substr(start, npos) takes the rest of the text.
    return std::basic_string<C>(text.substr(start, p == std::basic_string_view<C>::npos ? p : p - start));
}

// Strict decimal number: sign, digits with one "." and an optional exponent.
bool ParseDecimal(std::string_view s, double& out) {
    size_t i = 0;
    bool negative = false;
    // The sign is removed here and put back at the end, so from_chars only ever sees digits and
    // the point.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // The number needs at least one digit around the point, so "." and "-" are rejected.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    double v = 0;
    const auto r = std::from_chars(s.data() + start, s.data() + s.size(), v);
    // from_chars also fails when the value is out of range, such as "1e999".
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = negative ? -v : v;
    return true;
}

// The text as a number written with sep as its decimal separator.
bool ParseWithSeparator(std::string_view s, char sep, double& out) {
    std::string t(s);
    for (char& c : t) {
        if (c == sep) c = '.';
        else if (c == '.') return false; // a point is no decimal separator here
    }
    return ParseDecimal(t, out);
}

std::string Replaced(std::string_view s, char from, char to) {
    std::string t(s);
    for (char& c : t)
        if (c == from) c = to;
    return t;
}

// Works in place without changing the length: CR LF becomes ", ", and a lone CR or LF becomes one
// blank. An LF followed by CR becomes two blanks.
void FlattenBytes(char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') {
            p[i] = ',';
            p[++i] = ' ';
        } else if (p[i] == '\r' || p[i] == '\n') {
            p[i] = ' ';
        }
    }
}

// The line readers' loop over 8-bit or 16-bit units; csv keeps quoted line breaks.
struct ByteReader {
    std::FILE* f;
    int Next() { return std::getc(f); }
    void PutBack(int c) { std::ungetc(c, f); }
};

// Reads 16-bit units low byte first. lastWasOdd and lastHigh describe the last unit read, so
// PutBack can return exactly those bytes.
struct Utf16Reader {
    std::FILE* f;
    bool lastWasOdd = false;
    int lastHigh = 0;
    int Next() {
        const int lo = std::getc(f);
        if (lo == EOF) return EOF;
        const int hi = std::getc(f);
        lastWasOdd = hi == EOF;
        lastHigh = lastWasOdd ? 0 : hi;
        return lastWasOdd ? lo : (lo | (hi << 8)); // a lone last byte stays a character
    }
    // A lone last byte is returned with one ungetc. Otherwise the stream seeks back over both
    // bytes. Where seeking fails, the high byte is pushed first so that the low byte comes out
    // first.
    void PutBack(int c) {
        if (lastWasOdd) {
            std::ungetc(c, f);
        } else if (std::fseek(f, -2, SEEK_CUR) != 0) {
            std::ungetc(lastHigh, f);
            std::ungetc(c & 0xFF, f);
        }
    }
};

// The reader is taken by copy, so its state lasts for this one line. A null file, or end of file
// at the start, gives empty text; callers tell that apart from an empty line with IsEof.
template <class Reader, class Str>
Str ReadLineUnits(Reader reader, bool csv, long maxLength) {
    using C = typename Str::value_type;
    Str line;
    if (!reader.f) return line;
    bool inQuotes = false;
    for (;;) {
        const int c = reader.Next();
        if (c == EOF) break;
        // In csv mode each '"' toggles quoting, and the quote itself stays in the line. A break
        // inside quotes is kept as part of the line.
        if (csv && c == '"') inQuotes = !inQuotes;
        if ((c == '\n' || c == '\r') && !inQuotes) {
            // LF CR and CR LF are one break; anything else after the break belongs to the next line.
            const int partner = c == '\n' ? '\r' : '\n';
            const int d = reader.Next();
            // For "a\n\nb" the second LF is no partner, so it is put back and the next call
            // returns an empty line. For "a\r\nb" the LF is taken as part of the break.
            if (d != EOF && d != partner) reader.PutBack(d);
            break;
        }
        // Units past maxLength are read and dropped, so the file still moves on to the next line.
        // A negative maxLength means no limit.
        if (maxLength < 0 || static_cast<long>(line.size()) < maxLength) line.push_back(static_cast<C>(c));
    }
    return line;
}

} // namespace

// ---- Numbers and colours ---------------------------------------------------

double StrToFloatTolerant(std::string_view text, double defaultValue) {
    // Three tries in order: the locale separator, then commas as that separator, then points as
    // it. With ',' as the locale separator, "3.5" fails twice and then gives 3.5. "1.234,5" fails
    // all three and gives defaultValue.
    const std::string_view t = TrimControl(text);
    const char sep = LocaleDecimalSeparator();
    double v = 0;
    if (ParseWithSeparator(t, sep, v)) return v;
    if (ParseWithSeparator(Replaced(t, ',', sep), sep, v)) return v;
    if (ParseWithSeparator(Replaced(t, '.', sep), sep, v)) return v;
    return defaultValue;
}

int StrToIntAtLeast(std::string_view text, int minimum) {
    std::string_view t = TrimControl(text);
    // from_chars rejects a leading '+', so it is removed here. "+-5" is refused outright because
    // otherwise "-5" would be read.
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') return minimum;
    }
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // Empty text, junk, trailing characters or overflow all give minimum. A valid value below
    // minimum is raised to it, so "7" with minimum 10 gives 10.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return minimum;
    return v > minimum ? v : minimum;
}

// Reads only the digits at the very start: "-5" and " 5" give 0, and "12ab" gives 12. The check
// after each digit stops at INT_MAX before the long long can overflow.
int LeadingInt(std::string_view text) {
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(v);
}

std::int64_t PowerOfTwo(int n) {
    if (n <= 0) return 1;
    // The exponent is capped at 62 so the result stays a positive int64. Any n of 0 or below gives
    // 1.
    return std::int64_t{1} << (n > 62 ? 62 : n);
}

std::int64_t Abs64(std::int64_t value) {
    // INT64_MIN has no positive counterpart, so it maps to INT64_MAX.
    if (value == INT64_MIN) return INT64_MAX;
    return value < 0 ? -value : value;
}

std::string FormatThousands(std::int64_t value) {
    std::string s = std::to_string(value);
    // Values up to 9999, including every negative one, stay unchanged. Otherwise blanks are
    // inserted every three digits from the right: 12345 becomes "12 345".
    if (value <= 9999) return s;
    for (size_t i = s.size(); i > 3; i -= 3) s.insert(i - 3, 1, ' ');
    return s;
}

std::string FormatGroupedNumber(std::int64_t value) {
    // The group separator is whichever of ',' and '.' is not the locale's decimal separator.
    const char separator = LocaleDecimalSeparator() == ',' ? '.' : ',';
    const auto magnitude = static_cast<std::uint64_t>(value);
    // Negating in unsigned arithmetic also covers INT64_MIN. With ',' as decimal separator,
    // -1234567 gives "-1.234.567", since a separator goes before each digit with a multiple of
    // three after it.
    const std::string digits = std::to_string(value < 0 ? 0 - magnitude : magnitude);
    std::string grouped = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

// Greedy from the largest pair down: 1994 gives "MCMXCIV", and 23000 gives "(M)(M)MMM". Values
// below 1 give empty text.
std::string IntToRoman(int value) {
    static const struct {
        int value;
        const char* text;
    } kPairs[] = {{1000000, "{M}"}, {100000, "[M]"}, {10000, "(M)"}, {1000, "M"}, {900, "CM"}, {500, "D"},
                  {400, "CD"},      {100, "C"},      {90, "XC"},      {50, "L"},   {40, "XL"},  {10, "X"},
                  {9, "IX"},        {5, "V"},        {4, "IV"},       {1, "I"}};
    std::string out;
    for (const auto& p : kPairs) {
        while (value >= p.value) {
            out += p.text;
            value -= p.value;
        }
    }
    return out;
}

std::uint32_t SwapRedBlue(std::uint32_t colour) {
    // Swaps the lowest byte with the third one; the top byte is dropped.
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// Takes red from the low byte and blue from the third byte, puts red in bits 16 to 23 and blue in
// the low byte, and sets the top byte to 0xFF.
std::uint32_t ColorToImagingRgb(std::uint32_t colour) {
    const std::uint32_t red = colour & 0xFFu, green = (colour >> 8) & 0xFFu, blue = (colour >> 16) & 0xFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// ---- Narrow text -------------------------------------------------------------

std::string CStrToString(const char* text) { return text ? std::string(text) : std::string(); }

bool IsEmptyText(const char* text) { return !text || !*text; }

char FirstChar(std::string_view s) { return s.empty() ? '\0' : s.front(); }

char LastChar(std::string_view s) { return s.empty() ? '\0' : s.back(); }

std::string StringTail(std::string_view s, int position) {
    // The position counts from 1, and values below 1 mean the start: "abcdef" from 3 gives "cdef".
    // A position past the end gives empty text.
    const size_t start = position < 1 ? 0 : static_cast<size_t>(position) - 1;
    return start >= s.size() ? std::string() : std::string(s.substr(start));
}

std::string TrimBlanks(std::string_view s) { return std::string(TrimBlankOnly(s)); }

// Both parts are trimmed of controls first. The join goes through JoinStoredTexts, so parts stored
// in different encodings are recoded, not pasted byte to byte.
std::string JoinWithBlank(std::string_view first, std::string_view second) {
    const std::string_view a = TrimControl(first), b = TrimControl(second);
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    return JoinStoredTexts({a, " ", b});
}

// The ends are trimmed first; after that every inner byte below 32 becomes '_', while spaces stay.
std::string ReplaceControlChars(std::string_view s) {
    std::string out(TrimControl(s));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = '_';
    return out;
}

std::string& FlattenLineBreaks(std::string& text) {
    FlattenBytes(text.data(), text.size());
    return text;
}

// Flattens only up to the first NUL. A text with no data is left alone.
OwnedText& FlattenLineBreaks(OwnedText& text) {
    if (char* p = text.data()) FlattenBytes(p, std::strlen(p));
    return text;
}

std::string MakeFileNameSafe(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (std::strchr("?*/\\\"<>|:", c) && c != '\0') c = ' ';
    return out;
}

std::string MainPlaceName(std::string_view s) {
    // A text that begins with separators takes the place after them ("Hamburg" of ", Hamburg").
    for (;;) {
        if (s.empty()) return {};
        if (s.size() >= 2 && ((s.front() == '(' && s.back() == ')') || (s.front() == '[' && s.back() == ']')))
            return {};
        const size_t cut = s.find_first_of(",;:(/\\[{");
        const std::string_view part = TrimBlankOnly(s.substr(0, cut));
        if (part.empty() && cut != std::string_view::npos) {
            s.remove_prefix(cut + 1);
            continue;
        }
        return std::string(part);
    }
}

// Gives the 1-based position of the last occurrence. An empty needle, or no occurrence, gives 0.
int LastPosition(std::string_view needle, std::string_view text) {
    if (needle.empty()) return 0;
    const size_t p = text.rfind(needle);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// The pattern must be a prefix of the path ending at '.' or at the end: "INDI.BIRT" matches
// "INDI.BIRT.DATE" but not "INDI.BIRTH". With a leading '*' the rest may stand anywhere, but only
// its first occurrence is checked.
bool TagPathMatches(std::string_view pattern, std::string_view tagPath) {
    size_t end;
    if (!pattern.empty() && pattern.front() == '*') {
        const std::string_view rest = pattern.substr(1);
        const size_t p = tagPath.find(rest);
        if (p == std::string_view::npos) return false;
        end = p + rest.size();
    } else {
        if (tagPath.substr(0, pattern.size()) != pattern) return false;
        end = pattern.size();
    }
    return end == tagPath.size() || tagPath[end] == '.';
}

// Counts LFs; a final LF starts no new line. So "a\nb" gives 2 and "a\n" gives 1.
int CountTextLines(const char* text) {
    if (IsEmptyText(text)) return 0;
    const std::string_view s(text);
    int n = 0;
    for (char c : s)
        if (c == '\n') ++n;
    return s.back() == '\n' ? n : n + 1;
}

// Words are split with the SplitDelimited rule, so tabs and line breaks divide words as well as
// blanks.
int CountWords(std::string_view text) { return static_cast<int>(SplitDelimited(text, ' ').size()); }

int CountDelimitedFields(std::string_view text, char delim) {
    return static_cast<int>(SplitDelimited(text, delim).size());
}

// The index counts from 0; out of range gives empty text.
std::string GetWord(std::string_view text, int index) {
    const auto words = SplitDelimited(text, ' ');
    return index >= 0 && static_cast<size_t>(index) < words.size() ? std::string(words[index]) : std::string();
}

std::string GetDelimitedField(std::string_view text, int index, char delim) {
    return DelimitedField(text, index, delim);
}

// ---- Wide text ---------------------------------------------------------------

WideString WideTail(WideStringView text, int position) {
    const size_t start = position < 1 ? 0 : static_cast<size_t>(position) - 1;
    return start >= text.size() ? WideString() : WideString(text.substr(start));
}

char16_t WideCharAt(WideStringView text, int index) {
    return index >= 0 && static_cast<size_t>(index) < text.size() ? text[index] : u'\0';
}

// Each byte of the literal is compared as 0 to 255 against the wide unit with the same value.
bool WideEqualsText(WideStringView text, std::string_view literal) {
    if (text.size() != literal.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != static_cast<unsigned char>(literal[i])) return false;
    return true;
}

WideString TrimRightW(WideStringView text) {
    size_t b = text.size();
    while (b > 0 && text[b - 1] == u' ') --b;
    return WideString(text.substr(0, b));
}

WideString TrimLeftW(WideStringView text) {
    size_t a = 0;
    while (a < text.size() && text[a] == u' ') ++a;
    return WideString(text.substr(a));
}

WideString TrimW(WideStringView text) { return WideString(TrimBlankOnly(text)); }

WideString CapitalizeFirstW(WideStringView text) {
    WideString out(text);
    if (!out.empty()) out[0] = WideCharUpper(out[0]);
    return out;
}

// Compares unit by unit after lower-casing each one, so the text's length is never changed by the
// case mapping.
bool StartsWithTextW(WideStringView text, WideStringView prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (WideCharLower(text[i]) != WideCharLower(prefix[i])) return false;
    return true;
}

bool ContainsTextW(WideStringView text, WideStringView part) {
    // An empty part counts as not found.
    if (part.empty()) return false;
    return WideLower(text).find(WideLower(part)) != WideString::npos;
}

// The match must not start inside a word (the letter-or-digit on both sides of at) or end inside
// one. So "Anna" stands as a word in "Anna-Maria" but not in "Annabel". A match whose edge unit is
// punctuation counts as a word edge on that side.
bool StandsAsWord(WideStringView text, std::size_t at, std::size_t size) {
    if (size == 0 || at + size > text.size()) return false;
    if (at > 0 && WideCharIsLetterOrDigit(text[at]) && WideCharIsLetterOrDigit(text[at - 1])) return false;
    const std::size_t end = at + size;
    return end == text.size() || !WideCharIsLetterOrDigit(text[end - 1]) || !WideCharIsLetterOrDigit(text[end]);
}

bool ContainsAsWord(WideStringView text, WideStringView part) {
    if (part.empty()) return false;
    // Each search moves on by one unit, so overlapping occurrences are tried too. The comparison
    // is case-sensitive.
    for (std::size_t at = text.find(part); at != WideStringView::npos; at = text.find(part, at + 1))
        if (StandsAsWord(text, at, part.size())) return true;
    return false;
}

std::vector<std::size_t> WideTextHits(WideStringView text, WideStringView part, bool ignoreCase) {
    std::vector<std::size_t> hits;
    if (part.empty()) return hits;
    // Lower-casing keeps every position, so hits in the lowered text are hits in the original.
    WideString lowText, lowPart;
    if (ignoreCase) {
        lowText = WideLower(text);
        lowPart = WideLower(part);
    }
    const WideStringView in = ignoreCase ? WideStringView(lowText) : text;
    const WideStringView what = ignoreCase ? WideStringView(lowPart) : part;
    // The next search starts after the whole hit, so hits never overlap: "aaaa" with "aa" gives 0
    // and 2. lowText is declared outside the if so the views stay valid.
    for (std::size_t p = in.find(what); p != WideStringView::npos; p = in.find(what, p + part.size())) hits.push_back(p);
    return hits;
}

namespace {

// The hits must be ascending, non-overlapping and inside text, each one size units long, as
// WideTextHits gives them.
WideString ReplacedAt(WideStringView text, const std::vector<std::size_t>& hits, std::size_t size, WideStringView by) {
    WideString out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (const std::size_t p : hits) {
        out.append(text.substr(from, p - from));
        out.append(by);
        from = p + size;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace

WideString WideReplaceText(WideStringView text, WideStringView from, WideStringView to) {
    // Replacement that respects case; WideReplaceAllText below ignores case.
    return ReplacedAt(text, WideTextHits(text, from, false), from.size(), to);
}

WideString WideReplaceAllText(WideStringView text, WideStringView oldPart, WideStringView newPart) {
    return ReplacedAt(text, WideTextHits(text, oldPart, true), oldPart.size(), newPart);
}

// Unless the separator is '=' itself, everything up to and including the first '=' is dropped
// first. The value then ends at the separator and is trimmed of controls: "Name=Smith;x" with ';'
// gives "Smith".
WideString ValueBeforeSeparator(WideStringView text, char16_t separator) {
    if (separator != u'=') {
        const size_t eq = text.find(u'=');
        if (eq != WideStringView::npos) text.remove_prefix(eq + 1);
    }
    const size_t p = text.find(separator);
    if (p != WideStringView::npos) text = text.substr(0, p);
    return WideString(TrimControl(text));
}

WideString GetWordW(WideStringView text, int index) {
    const auto words = SplitDelimited(text, u' ');
    return index >= 0 && static_cast<size_t>(index) < words.size() ? WideString(words[index]) : WideString();
}

WideString GetDelimitedFieldW(WideStringView text, int index, char16_t delim) {
    return DelimitedField(text, index, delim);
}

// Takes the part after the first '='. The SplitDelimited rule also splits at blanks, so "k=a b,c"
// gives "a", "b", "c".
void SplitCommaListW(WideStringView text, std::vector<WideString>& list) {
    list.clear();
    const size_t eq = text.find(u'=');
    if (eq != WideStringView::npos) text.remove_prefix(eq + 1);
    for (WideStringView word : SplitDelimited(text, u','))
        list.emplace_back(TrimControl(word));
}

// The line counts from 1 and ends at LF or CR. It is decoded by the stored-text rule, and a line
// past the last one gives empty text.
WideString GetTextLineW(const char* stored, int line) {
    if (!stored || line < 1) return {};
    const std::string_view s(stored);
    size_t start = 0;
    for (int k = 1; k < line; ++k) {
        const size_t p = s.find('\n', start);
        if (p == std::string_view::npos) return {};
        start = p + 1;
    }
    std::string_view seg = s.substr(start);
    seg = seg.substr(0, seg.find('\n'));
    seg = seg.substr(0, seg.find('\r'));
    return DecodeStoredText(seg);
}

WideString TextAfterFirstLineW(const char* stored) {
    if (!stored) return {};
    const std::string_view s(stored);
    const size_t p = s.find('\n');
    // A text without an LF gives empty text.
    return p == std::string_view::npos ? WideString() : DecodeStoredText(s.substr(p + 1));
}

// ---- Line readers ---------------------------------------------------------------

// Looks one byte ahead, so that a file ending in a line break (CR LF too) or
// an empty file yields no extra empty line; a read error ends the input as
// well, so that reading loops always finish.
bool IsEof(std::FILE* f) {
    if (!f || std::feof(f) || std::ferror(f)) return true;
    const int c = std::getc(f);
    if (c == EOF) return true;
    std::ungetc(c, f);
    return false;
}

std::string ReadTextLine(std::FILE* f, long maxLength) {
    return ReadLineUnits<ByteReader, std::string>(ByteReader{f}, false, maxLength);
}

std::string ReadCsvLine(std::FILE* f) { return ReadLineUnits<ByteReader, std::string>(ByteReader{f}, true, -1); }

// Units are read low byte first. A line break or quote is recognised only as a whole 16-bit unit.
std::u16string ReadCsvLineW(std::FILE* f) {
    return ReadLineUnits<Utf16Reader, std::u16string>(Utf16Reader{f}, true, -1);
}

// Public forms of TrimControl; the views point into s.
std::string_view TrimControlChars(std::string_view s) { return TrimControl(s); }
WideStringView TrimControlChars(WideStringView s) { return TrimControl(s); }
