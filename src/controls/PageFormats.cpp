/*
 * Implements the page printer's device-free text helpers: splitting format strings at a separator,
 * writing and reading column widths with the user's decimal separator, and turning
 * alignment-prefixed tokens into FormatToken values. ValidateFormatString rebuilds a format from
 * those tokens. ExpandFriendlyCodes turns a friendly format into cell text plus one alignment
 * character per column, and FriendlyColumnFormat gives those columns equal widths.
 * WideGetClippedLine and WideSplitLine measure text through a width function the caller supplies,
 * and WideSplitLine removes each line it returns from the caller's buffer.
 */
#include "controls/PageFormats.h"

#include <charconv>
#include <algorithm>
#include <cmath>

#include "platform/Locale.h"
#include "platform/TextUtils.h"

namespace {

// One template serves both char and char16_t text. For example, "a;;b" split at ';' gives "a", "",
// "b".
template <class Str, class Ch>
std::vector<Str> Tokenize(std::basic_string_view<Ch> text, Ch separator) {
    std::vector<Str> tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            tokens.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The final token is always added, so an empty text gives one empty token and a trailing
    // separator gives an empty last token.
    tokens.emplace_back(text.substr(start));
    return tokens;
}

// std::to_chars always writes '.', so each '.' is swapped for the locale's separator before the
// text is shown.
std::string WithDecimalSeparator(std::string s) {
    const char sep = LocaleDecimalSeparator();
    for (char& c : s)
        if (c == '.') c = sep;
    return s;
}

// Every code unit below 33 counts as white, so tabs, CR, LF and other control characters break
// words just as a space does.
bool IsWhite(char16_t c) { return c < 33; }

} // namespace

std::vector<std::string> TokenizeString(std::string_view text, char separator) {
    return Tokenize<std::string, char>(text, separator);
}

std::vector<WideString> WideTokenizeString(WideStringView text, char16_t separator) {
    return Tokenize<WideString, char16_t>(text, separator);
}

WideString ReplaceSubString(WideStringView find, WideStringView replacement, WideStringView source) {
    return WideReplaceText(source, find, replacement);
}

std::string GenSpace(std::size_t n) { return std::string(n, ' '); }

std::string FormatWidthGeneral(double value) {
    char buf[64];
    // Fifteen significant digits in general form drop binary noise and trailing zeros, so 0.1 * 3
    // is written as "0.3".
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return WithDecimalSeparator(std::string(buf, r.ptr));
}

std::string FormatWidthFixed2(double value) {
    char buf[64];
    // Always two decimals, so 190 / 3 is written as "63.33", or "63,33" where the decimal
    // separator is a comma.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    return WithDecimalSeparator(std::string(buf, r.ptr));
}

// std::from_chars ignores the locale, reads only '.' and rejects a leading '+', so the text is
// trimmed of spaces, one '+' is dropped, and both ',' and the locale separator become '.'. For
// example, " +1,5 " reads as 1.5.
bool ReadWidth(std::string_view text, double& value) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.front() == '+') text.remove_prefix(1);
    char buf[64];
    if (text.empty() || text.size() >= sizeof buf) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        buf[i] = text[i] == ',' || text[i] == LocaleDecimalSeparator() ? '.' : text[i];
    double v = 0;
    const auto r = std::from_chars(buf, buf + text.size(), v);
    // Trailing characters, "inf" and "nan" are rejected. A leading '-' passes, so negative widths
    // survive.
    if (r.ec != std::errc() || r.ptr != buf + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// A leading '<', '>' or '^' picks the alignment, and the rest is read as a width, with
// defaultColWidth kept when it does not read. For example, ">2.5" gives Right 2.5, "^" gives
// Centre with the default width, and "x" gives Left with the default width.
FormatToken ParseFormatToken(std::string_view token, double defaultColWidth) {
    FormatToken t;
    t.width = defaultColWidth;
    if (token.empty()) return t;
    std::string_view rest = token;
    switch (token.front()) {
    case '<': rest.remove_prefix(1); break;
    case '>': t.alignment = TColumnAlignment::Right; rest.remove_prefix(1); break;
    case '^': t.alignment = TColumnAlignment::Centre; rest.remove_prefix(1); break;
    default: break;
    }
    double w = 0;
    if (ReadWidth(rest, w)) t.width = w;
    return t;
}

std::string ValidateFormatString(std::string_view format, char separator, double defaultColWidth, bool convert,
                                 bool toMillimetres) {
    // Only an empty format gives an empty result. A format made only of separators still gives one
    // default column per token.
    if (format.empty()) return {};
    std::string out;
    bool first = true;
    for (const std::string& token : TokenizeString(format, separator)) {
        FormatToken t = ParseFormatToken(token, defaultColWidth);
        if (convert) t.width = toMillimetres ? t.width * 25.4 : t.width / 25.4;
        if (!first) out += separator;
        first = false;
        // Every column is written back with an explicit alignment character. With ';' and a
        // default of 1, "2;>x" becomes "<2;>1".
        out += t.alignment == TColumnAlignment::Right ? '>' : t.alignment == TColumnAlignment::Centre ? '^' : '<';
        out += FormatWidthGeneral(t.width);
    }
    return out;
}

// Each '&' makes the next character a code. &l, &c and &r open a column. &i and &p leave {$TITLE}
// and {$PAGE} for ExpandLogicalFields, and && gives a literal '&'.
FriendlyExpansion ExpandFriendlyCodes(WideStringView format, char16_t separator, const FriendlyValues& values) {
    FriendlyExpansion e;
    bool pending = false;
    auto replacement = [&values](char16_t c) -> WideString {
        switch (c) {
        case u'D': return values.longDate;
        case u'd': return values.shortDate;
        case u'T': return values.longTime;
        case u't': return values.shortTime;
        case u'F': return values.fileName;
        case u'f': return values.fileNameOnly;
        case u'i': return u"{$TITLE}";
        case u'p': return u"{$PAGE}";
        case u'&': return u"&";
        default: return {};
        }
    };
    for (char16_t c : format) {
        if (pending) {
            pending = false;
            if (c == u'l' || c == u'c' || c == u'r') {
                // A column code after some text adds a separator. When no alignment has been
                // recorded yet, the text before it counts as a left column. With '|', "A&cB&rC"
                // gives text "A|B|C" and alignments "<^>".
                if (!e.text.empty()) {
                    if (e.alignments.empty()) e.alignments += '<';
                    e.text += separator;
                }
                e.alignments += c == u'l' ? '<' : c == u'c' ? '^' : '>';
            } else {
                const WideString r = replacement(c);
                // An unknown code, or a value that is empty, leaves one blank. A '&' at the very
                // end is dropped.
                e.text += r.empty() ? WideString(u" ") : r;
            }
        } else if (c == u'&') {
            pending = true;
        } else {
            e.text += c;
        }
    }
    // There is always at least one column, so FriendlyColumnFormat never divides by zero.
    if (e.alignments.empty()) e.alignments.push_back('<');
    return e;
}

std::string FriendlyColumnFormat(const std::string& alignments, char separator, double printableWidth) {
    // For example, 7.5 units over three columns gives "2.50" each, so the result is
    // "<2.50|^2.50|>2.50" with '|'.
    const std::string width = FormatWidthFixed2(printableWidth / static_cast<double>(alignments.size()));
    std::string out;
    for (std::size_t i = 0; i < alignments.size(); ++i) {
        if (i) out += separator;
        out += alignments[i];
        out += width;
    }
    return out;
}

WideString ExpandTabsAsSpaces(WideStringView text, unsigned tabSize) {
    WideString out;
    out.reserve(text.size() + 8);
    for (char16_t c : text) {
        if (c == u'\t') {
            // The position is counted from the start of the whole output, and line breaks do not
            // reset it. With tabSize 4, "ab\tc" becomes "ab  c". With tabSize 0, each tab becomes
            // one blank.
            const std::size_t n = tabSize == 0 ? 1 : tabSize - out.size() % tabSize;
            out.append(n, u' ');
        } else {
            out += c;
        }
    }
    return out;
}

WideString WideGetClippedLine(WideStringView text, int maxWidth, const WidthOf& widthOf) {
    // A long paragraph is cut a line at a time: bisect within the first
    // window that no longer fits instead of measuring the whole rest.
    constexpr std::size_t FirstWindow = 128;
    // The prefix doubles from 128 characters while it fits. For example, if 300 characters of a
    // 1000-character text fit, the widths of 128 and 256 fit and 512 does not, so the bisection
    // below works on 512 characters.
    if (text.size() > FirstWindow) {
        std::size_t n = FirstWindow;
        while (n < text.size() && widthOf(text.substr(0, n)) <= maxWidth) n *= 2;
        text = text.substr(0, std::min(n, text.size()));
    }
    if (widthOf(text) <= maxWidth) return WideString(text);
    std::size_t lo = 1, hi = text.size(), mid = 0, prev = 0;
    // An exact fit ends the search at once. Otherwise the loop stops when mid repeats, that is,
    // when lo and hi have closed in.
    do {
        prev = mid;
        mid = (lo + hi) / 2;
        const int wm = widthOf(text.substr(0, mid));
        if (wm > maxWidth)
            hi = mid;
        else if (wm < maxWidth)
            lo = mid;
        else
            lo = hi;
    } while (mid != prev && lo < hi);
    // Keeping at least one character lets a single character wider than maxWidth still be taken
    // off, so WideSplitLine always advances.
    if (mid == 0) mid = 1;
    return WideString(text.substr(0, mid));
}

WideString WideSplitLine(WideString& rest, int width, bool skipBreak, const WidthOf& widthOf) {
    WideString line = WideGetClippedLine(rest, width, widthOf);
    // breakLength counts the line-break characters that are removed from rest but not returned: 2
    // for CR LF, 1 for a lone LF or CR.
    std::size_t breakLength = 0;
    const std::size_t lf = line.find(u'\n');
    if (lf != WideString::npos) {
        std::size_t p = lf;
        breakLength = 1;
        if (p > 0 && line[p - 1] == u'\r') {
            --p;
            breakLength = 2;
        }
        line.resize(p);
    } else {
        const std::size_t cr = line.find(u'\r');
        if (cr != WideString::npos) {
            breakLength = 1;
            // A CR that is the last character of the clipped line may have its LF just past the
            // clip, so rest is checked and both are consumed.
            if (cr + 1 == line.size() && cr + 1 < rest.size() && rest[cr + 1] == u'\n') breakLength = 2;
            line.resize(cr);
        }
    }
    std::size_t n = line.size();
    // With no line break and more text following a non-white character, the line backs up to just
    // after its last white character, keeping that blank. For example, if "hello wo" fits in
    // "hello world", the line becomes "hello " and rest becomes "world". A line with no white
    // character is cut mid-word.
    if (breakLength == 0 && rest.size() > n) {
        if (!IsWhite(rest[n])) {
            std::size_t k = n;
            while (k > 0 && !IsWhite(line[k - 1])) --k;
            if (k > 0) {
                line.resize(k);
                n = k;
            }
        } else if (skipBreak) {
            // When the cut falls on a white character, skipBreak also consumes that one character
            // so the next line does not start with it.
            ++n;
        }
    }
    rest.erase(0, std::min(rest.size(), n + breakLength));
    return line;
}
