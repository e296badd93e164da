/*
 * Turns text into phonetic codes. The text is trimmed, upper-cased one character at a time as
 * Windows-1252 does it, and runs of one character are joined; then each parsed rule is applied in
 * list order by PhonemReplace's single forward scan. TPhonem keeps the rule lines and their split
 * form side by side, and SetLines and CleanupList re-split the lines so rules_ follows lines_.
 * Loading reads bytes, drops a UTF-8 byte order mark, decodes UTF-8 or else the system code page,
 * splits the text into lines and cleans them. Phonemize turns an empty-pattern error into an empty
 * code and keeps the message in LastError.
 */
#include "mainwin/Phonem.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

// In this order; the order decides the codes. Rule letters are the Latin-1
// (Windows-1252) characters: Ä, À, Á, Â, É, È, Ê, Ó, Ò, Ô, Ü, ß, Ö.
const char16_t* const kDefaultRules[] = {
    u"-=",      u"SAINT=ST.", u"DT=T",  u"CK=C",  u"ARG=AG", u"AI=Y",  u"SCH=SH", u"OU=AU",
    u"KHA=CA",  u"KHI=CI",    u"ECH=RC", u"ECK=RC", u"EK=RC", u"EC=RC", u"CHR=CR", u"\u00C4=E",
    u"\u00C0=A", u"\u00C1=A", u"\u00C2=A", u"\u00C9=E", u"\u00C8=E", u"\u00CA=E", u"\u00D3=O", u"\u00D2=O",
    u"\u00D4=O", u"K=C",      u"G=C",    u"Q=C",   u"\u00DC=Y", u"I=Y", u"J=Y",   u"\u00DF=S",
    u"F=V",     u"W=V",       u"P=B",    u"T=D",   u"N=M",   u"Z=S",   u"TS=C",  u"SC=C",
    u"SZ=S",    u"TZ=C",      u"PH=V",   u"PF=V",  u"QU=C",  u"UE=Y",  u"EU=OY", u"AE=E",
    u"KS=X",    u"EM=M",      u"ER=R",   u"RH=R",  u"TH=T",  u"\u00D6=O", u"IJ=Y", u"JI=Y",
    u"EI=Y",    u"EY=Y",      u"AY=Y",   u"OE=O",  u"AH=A",  u"SS=S",
};
// Holds the table to the 62 rules the constructor promises; a rule added or removed fails the
// build here.
static_assert(std::size(kDefaultRules) == 62);

// Per-character upper case as the Windows-1252 upper-casing gives it: a
// letter whose capital that code page lacks (micro sign, f with hook) stays.
char16_t UpperAsAnsi(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
    if (c == u'\u00B5' || c == u'\u0192') return c;
    return WideCharUpper(c);
}

// Shared by PhonemReplace, which raises it, and LoadFromBytes, which only reports it.
WideString EmptyPatternMessage(WideStringView pattern, WideStringView replacement) {
    WideString m = u"An empty string cannot be matched:\r\n";
    m += pattern;
    m += u'=';
    m += replacement;
    return m;
}

// Lines as a string list reads them: CR LF, LF or CR end a line; no empty last line.
std::vector<WideString> SplitTextLines(const WideString& text) {
    std::vector<WideString> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.emplace_back(text, start, i - start);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text, start, WideString::npos);
    return lines;
}

} // namespace

EPhonemError::EPhonemError(WideString message)
    : std::runtime_error(WideToUtf8(message)), message_(std::move(message)) {}

TPhonem::TPhonem() {
    lines_.reserve(std::size(kDefaultRules));
    for (const char16_t* rule : kDefaultRules) lines_.emplace_back(rule);
    ParseRules();
}

void TPhonem::SetLines(std::vector<WideString> lines) {
    lines_ = std::move(lines);
    ParseRules();
}

// Lines without "=" are skipped, so rules_ can be shorter than lines_.
void TPhonem::ParseRules() {
    rules_.clear();
    for (const WideString& line : lines_) {
        WideStringView pattern, replacement;
        if (SplitRule(line, pattern, replacement)) rules_.push_back(Rule{WideString(pattern), WideString(replacement)});
    }
}

// "==X" gives pattern "=" and replacement "X". Otherwise the first "=" splits, so "A=B=C" gives
// "A" and "B=C", and "=X" gives an empty pattern, which PhonemReplace rejects.
bool TPhonem::SplitRule(WideStringView line, WideStringView& pattern, WideStringView& replacement) {
    if (line.size() >= 2 && line[0] == u'=' && line[1] == u'=') {
        pattern = line.substr(0, 1);
        replacement = line.substr(2);
        return true;
    }
    const std::size_t eq = line.find(u'=');
    if (eq == WideStringView::npos) return false;
    pattern = line.substr(0, eq);
    replacement = line.substr(eq + 1);
    return true;
}

void TPhonem::PhonemReplace(WideString& text, WideStringView pattern, WideStringView replacement) {
    if (pattern.empty()) throw EPhonemError(EmptyPatternMessage(pattern, replacement));
    const std::size_t p = pattern.size();
    const bool same = p == replacement.size();
    std::size_t length = text.size();
    // 1-based positions as the scan is defined. matched counts the characters
    // taken since the last reset: after a replacement k goes on at 2 with
    // nothing matched, so the rest of the pattern cannot complete a match.
    std::size_t i = 1, k = 1, start = 0, matched = 0;
    // Example: text "ABAB", pattern "AB", replacement "C". The first "AB" becomes "C", giving
    // "CAB", and k goes on at 2. i=3 now reads 'B', which matches pattern[1], but matched is only
    // 1, so nothing is replaced: the result is "CAB", not "CC". "AAB" stays unchanged, because the
    // failing second 'A' is not retried as a start.
    while (i <= length && k <= p) {
        if (text[i - 1] == pattern[k - 1]) {
            if (k == 1) start = i;
            if (++matched == p) {
                // Equal lengths overwrite in place; otherwise replace shifts the rest of the text.
                if (same)
                    std::copy(replacement.begin(), replacement.end(), text.begin() + static_cast<std::ptrdiff_t>(start - 1));
                else
                    text.replace(start - 1, p, replacement);
                matched = 0;
                k = 1;
                start = 0;
                // The loop bound follows the new length, while i keeps its place.
                length = text.size();
            }
            if (++k > p) {
                k = 1;
                start = 0;
                matched = 0;
            }
        } else {
            k = 1;
            start = 0;
            matched = 0;
        }
        ++i;
    }
}

void TPhonem::RemoveDuplicates(WideString& text) {
    // std::unique drops each character equal to the one before it, so "HANNA" becomes "HANA". Only
    // runs already present are joined; the rules can make new runs.
    text.erase(std::unique(text.begin(), text.end()), text.end());
}

namespace {

// Which ASCII characters a code holds, and whether it holds any other.
struct Presence {
    // bits[0] covers characters 0-63 and bits[1] covers 64-127. One flag stands for every
    // non-ASCII character.
    std::uint64_t bits[2] = {0, 0};
    bool other = false;

    explicit Presence(const WideString& code) {
        for (char16_t c : code) {
            if (c < 0x80)
                bits[c >> 6] |= std::uint64_t{1} << (c & 63);
            else
                other = true;
        }
    }
    // False only when c is surely absent.
    bool MayHold(char16_t c) const { return c < 0x80 ? (bits[c >> 6] >> (c & 63)) & 1 : other; }
};

} // namespace

WideString TPhonem::BuildPhonem(WideStringView text) const {
    WideString code(TrimControlChars(text));
    for (char16_t& c : code) c = UpperAsAnsi(c);
    RemoveDuplicates(code);
    Presence present(code);
    for (const Rule& rule : rules_) {
        // A rule whose first letter is absent cannot match; skipping it saves the scan.
        if (!rule.pattern.empty()) {
            const char16_t first = rule.pattern[0];
            // For a non-ASCII first letter the shared flag proves nothing, so the code is searched
            // for that letter.
            if (!present.MayHold(first) || (first >= 0x80 && code.find(first) == WideString::npos)) continue;
        }
        const std::size_t before = code.size();
        PhonemReplace(code, rule.pattern, rule.replacement);
        // An equal-length rule may have changed characters without changing the size, so its
        // presence is rebuilt after every application of it.
        if (code.size() != before || rule.pattern.size() == rule.replacement.size()) present = Presence(code);
    }
    return code;
}

WideString TPhonem::Phonemize(WideStringView text) {
    // Blank text returns before any rule runs, so an empty-pattern rule raises nothing for it.
    if (TrimControlChars(text).empty()) return {};
    try {
        return BuildPhonem(text);
    } catch (const EPhonemError& e) {
        // A later successful call does not clear LastError.
        LastError = e.Message();
        return {};
    }
}

void TPhonem::SetInput(WideStringView text) {
    input_.assign(text);
    Output = Phonemize(input_);
}

void TPhonem::CleanupList() {
    // Walking from the end lets erase shift only lines already visited.
    for (std::size_t n = lines_.size(); n-- > 0;) {
        WideString line(TrimControlChars(lines_[n]));
        // A line such as "=X" passes this test and stays, and LoadFromBytes then reports its empty
        // pattern.
        if (line.empty() || line[0] == u'#' || line[0] == u';' || line.find(u'=') == WideString::npos)
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(n));
        else
            lines_[n] = std::move(line);
    }
    ParseRules();
}

TPhonemLoadResult TPhonem::LoadFromBytes(const std::string& bytes) {
    std::string_view b = bytes;
    if (b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
    // Pure ASCII is valid UTF-8, so only files with other bytes that fail the check are read in
    // the code page.
    const WideString text = IsValidUtf8(b) ? Utf8ToWide(b) : CodePageToWide(b, SystemAnsiCodePage());
    lines_ = SplitTextLines(text);
    CleanupList();
    TPhonemLoadResult result;
    // Read is set even when no rule survives. Rules with empty patterns are kept and make
    // Phonemize return empty codes.
    result.Read = true;
    for (const WideString& line : lines_) {
        WideStringView pattern, replacement;
        if (SplitRule(line, pattern, replacement) && pattern.empty())
            result.Problems.push_back(EmptyPatternMessage(pattern, replacement));
    }
    return result;
}

TPhonemLoadResult TPhonem::LoadFromStream(std::istream& in) {
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed read returns Read false and leaves the current rules untouched; an unopened file
    // does the same below.
    if (in.bad()) return {};
    return LoadFromBytes(bytes);
}

TPhonemLoadResult TPhonem::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return LoadFromStream(in);
}
