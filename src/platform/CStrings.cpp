/*
 * Narrow-text helpers that treat a null pointer like "" and work on raw bytes, with German letters
 * taken as code page 1252 values. A few private views (trimming, parenthesis stripping) do the
 * work once. Each public form then copies the view into a new std::string, assigns it back to a
 * std::string, or hands it to AssignOwned for an OwnedText, so that an allocation failure reaches
 * the caller as false. Comparisons share one rule for empty texts before they look at bytes, and
 * the name splitter uses SurnameSlashes for surnames written between slashes.
 */
#include "platform/CStrings.h"

#include <cstring>
#include <new>

#include "platform/Locale.h"
#include "platform/StoredText.h"

namespace {

inline bool IsEmpty(const char* s) { return !s || !*s; }
// A null pointer becomes an empty view, so callers can build string_views without checking first.
inline std::string_view View(const char* s) { return s ? std::string_view(s) : std::string_view(); }
inline int Sign(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }
inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
// Only A to Z shift; bytes from 0x80 up, umlauts included, come back unchanged.
inline unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

} // namespace

// Both ends move inward until a non-blank is met, so "  ab\t" gives "ab" and a text of only blanks
// and tabs gives an empty view.
std::string_view TrimBlanksAndTabs(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlankOrTab(s[a])) ++a;
    while (b > a && IsBlankOrTab(s[b - 1])) --b;
    return s.substr(a, b - a);
}

namespace {

std::string_view TrimLeftBlanksTabs(std::string_view s) {
    size_t a = 0;
    while (a < s.size() && IsBlankOrTab(s[a])) ++a;
    return s.substr(a);
}

std::string_view TrimRightBlanksTabs(std::string_view s) {
    size_t b = s.size();
    while (b > 0 && IsBlankOrTab(s[b - 1])) --b;
    return s.substr(0, b);
}

// Stores part (a view into text or elsewhere) in text when it differs; false (text kept) when memory runs out.
bool AssignOwned(OwnedText& text, std::string_view part) {
    // Every caller passes a trimmed or stripped view of text itself, so an equal size means
    // nothing was removed and no copy is needed.
    if (part.size() == text.size()) return true;
    try {
        text.assign(part);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string_view StripParenthesesView(std::string_view s) {
    // Without an opening parenthesis nothing is removed, so "Meier)" stays as it is.
    if (s.empty() || s.front() != '(') return s;
    s.remove_prefix(1);
    // The closing parenthesis is optional: "(Meier" gives "Meier", as does "(Meier)".
    if (!s.empty() && s.back() == ')') s.remove_suffix(1);
    return s;
}

// Surname sort key: particles skipped, umlauts and ß written out.
std::string NameSortKey(std::string_view s) {
    // Skips the leading run of lower-case ASCII letters and blanks, so "von Bülow" starts its key
    // at "B"; a name made only of such characters gives an empty key.
    size_t i = 0;
    while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || s[i] == ' ')) ++i;
    std::string out;
    // i never exceeds s.size(), so the subtraction cannot wrap; the extra room covers a few
    // two-letter transcriptions.
    out.reserve(s.size() - i + 4);
    for (; i < s.size(); ++i) {
        switch (static_cast<unsigned char>(s[i])) {
        // Each of these bytes becomes two ASCII letters, so 0xFC in "Bülow" yields "Buelow", which
        // then sorts beside that spelling.
        case 0xC4: out += "Ae"; break;
        case 0xD6: out += "Oe"; break;
        case 0xDC: out += "Ue"; break;
        case 0xE4: out += "ae"; break;
        case 0xF6: out += "oe"; break;
        case 0xFC: out += "ue"; break;
        case 0xDF: out += "ss"; break;
        default: out.push_back(s[i]); break;
        }
    }
    return out;
}

} // namespace

// ---- Heap texts ----------------------------------------------------------

bool IsZeroBuffer(const void* block, std::size_t length) {
    // A null block counts as zero whatever the length, and a length of 0 is zero too.
    if (!block) return true;
    const auto* p = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < length; ++i)
        if (p[i]) return false;
    return true;
}

// ---- Copying, measuring, searching --------------------------------------

std::string CopyText(const char* text) { return std::string(View(text)); }

std::size_t TextLength(const char* text) { return text ? std::strlen(text) : 0; }

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

const char* FindChar(const char* text, char c) {
    // Without the test for 0, strchr would return a pointer to the terminator instead of null.
    if (IsEmpty(text) || c == '\0') return nullptr;
    return std::strchr(text, c);
}

const char* FindText(const char* text, const char* part) {
    if (IsEmpty(text) || IsEmpty(part)) return nullptr;
    return std::strstr(text, part);
}

int CountChar(const char* text, char c) {
    if (IsEmpty(text) || c == '\0') return 0;
    int n = 0;
    for (const char* p = text; *p; ++p)
        if (*p == c) ++n;
    return n;
}

bool EndsWith(const char* text, const char* suffix) {
    const std::string_view t = View(text), s = View(suffix);
    // An empty suffix matches any text, null included; the size test keeps substr from starting
    // beyond the end.
    return s.size() <= t.size() && t.substr(t.size() - s.size()) == s;
}

int CountTextWords(const char* text) {
    if (!text) return 0;
    int n = 0;
    bool inWord = false;
    for (const char* p = text; *p; ++p) {
        const bool sep = IsBlankOrTab(*p);
        // A word is counted at each change from separator to non-separator, so "a  b\tc" gives 3.
        if (!sep && !inWord) ++n;
        inWord = !sep;
    }
    return n;
}

std::string GetTextWord(const char* text, int n) {
    if (!text || n < 1) return {};
    const std::string_view s(text);
    size_t i = 0;
    // k numbers the words as they are passed; asking for word 3 of "a b" runs past the end and
    // returns "".
    for (int k = 1;; ++k) {
        while (i < s.size() && IsBlankOrTab(s[i])) ++i;
        if (i >= s.size()) return {};
        size_t e = i;
        while (e < s.size() && !IsBlankOrTab(s[e])) ++e;
        if (k == n) return std::string(s.substr(i, e - i));
        i = e;
    }
}

std::string StripParentheses(const char* text) { return std::string(StripParenthesesView(View(text))); }

void StripParenthesesInPlace(std::string& text) {
    const std::string_view v = StripParenthesesView(text);
    if (v.size() != text.size()) text = std::string(v);
}

bool StripParenthesesInPlace(OwnedText& text) { return AssignOwned(text, StripParenthesesView(text.view())); }

void TrimText(std::string& text) { text = std::string(TrimBlanksAndTabs(text)); }
// Erases as many bytes as the left trim dropped, 2 for "  ab".
void TrimLeftText(std::string& text) { text.erase(0, text.size() - TrimLeftBlanksTabs(text).size()); }
void TrimRightText(std::string& text) { text.resize(TrimRightBlanksTabs(text).size()); }
bool TrimText(OwnedText& text) { return AssignOwned(text, TrimBlanksAndTabs(text.view())); }
bool TrimLeftText(OwnedText& text) { return AssignOwned(text, TrimLeftBlanksTabs(text.view())); }
bool TrimRightText(OwnedText& text) { return AssignOwned(text, TrimRightBlanksTabs(text.view())); }

// ---- Comparisons -------------------------------------------------------------

// Byte order: the C runtime's collation in its default "C" locale, and
// independent of the process locale, so orders stay the same on every machine.
int CompareStrings(const char* a, const char* b) {
    const bool ea = IsEmpty(a), eb = IsEmpty(b);
    // Null and "" are equal here, and either sorts before any non-empty text.
    if (ea || eb) return ea == eb ? 0 : (ea ? -1 : 1);
    return Sign(std::strcmp(a, b));
}

int CompareStringsNoCase(const char* a, const char* b) {
    const bool ea = IsEmpty(a), eb = IsEmpty(b);
    if (ea || eb) return ea == eb ? 0 : (ea ? -1 : 1);
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const auto* q = reinterpret_cast<const unsigned char*>(b);
    // The loop ends at the first differing folded byte or at a shared terminator, since equal
    // bytes with x at 0 mean y is 0 too.
    for (;; ++p, ++q) {
        const unsigned char x = AsciiLower(*p), y = AsciiLower(*q);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

int StartsWithNoCase(const char* text, const char* start) {
    const bool ea = IsEmpty(text), eb = IsEmpty(start);
    if (ea || eb) return ea == eb ? 0 : (ea ? -1 : 1);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* q = reinterpret_cast<const unsigned char*>(start);
    // Only the length of start is walked; for text "Ab" and start "abc" the terminator meets 'c'
    // and the result is -1.
    for (; *q; ++p, ++q) {
        const unsigned char x = AsciiLower(*p), y = AsciiLower(*q);
        if (x != y) return x < y ? -1 : 1; // also when the text ends first
    }
    return 0;
}

char ToLowerGerman(char c) {
    switch (static_cast<unsigned char>(c)) {
    // Only the three upper-case umlauts are mapped specially; ß and other bytes from 0x80 up pass
    // through AsciiLower unchanged.
    case 0xC4: return static_cast<char>(0xE4);
    case 0xD6: return static_cast<char>(0xF6);
    case 0xDC: return static_cast<char>(0xFC);
    default: return static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    }
}

bool StartsWithText(const char* start, const char* text, bool matchCase) {
    // An empty prefix matches even an empty text, because this test comes first.
    if (IsEmpty(start)) return true;
    if (IsEmpty(text)) return false;
    const std::string_view s(start), t(text);
    // A prefix longer than the text never matches, which also keeps the indexing below inside t.
    if (s.size() > t.size()) return false;
    if (matchCase) return t.substr(0, s.size()) == s;
    for (size_t i = 0; i < s.size(); ++i)
        if (ToLowerGerman(s[i]) != ToLowerGerman(t[i])) return false;
    return true;
}

int CompareParenthesized(const char* a, const char* b) {
    if (!a && !b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    if (*a == '(') ++a;
    if (*b == '(') ++b;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // When a ends, a ")" in b counts as its end as well, so the texts are equal.
    if (!*a) return (!*b || *b == ')') ? 0 : -1;
    // Trace "(Meier)" against "Meier": after the five common bytes a points at ")" and b at its
    // terminator, so this returns 0.
    if (!*b) return *a == ')' ? 0 : 1;
    // Bytes are compared as signed char, so bytes from 0x80 up sort before ASCII.
    return static_cast<signed char>(*a) > static_cast<signed char>(*b) ? 1 : -1;
}

int CompareNames(const char* a, const char* b) {
    const bool ea = IsEmpty(a), eb = IsEmpty(b);
    if (ea || eb) return ea == eb ? 0 : (ea ? -1 : 1);
    // Both sides go through the same sort key, so particles and umlaut spellings do not change the
    // order.
    return LocaleCompareAnsi(NameSortKey(a), NameSortKey(b));
}

bool NamesSimilar(const char* a, const char* b) {
    const bool ea = IsEmpty(a), eb = IsEmpty(b);
    // Two empty texts are similar; an empty one is never similar to a non-empty one.
    if (ea || eb) return ea && eb;
    const WideString wa = StoredToWideTrimmed(a), wb = StoredToWideTrimmed(b);
    if (WideUpper(wa) == WideUpper(wb)) return true;
    // The containment test needs at least 4 units on both sides and uses wa and wb as they are,
    // not upper-cased.
    if (wa.size() < 4 || wb.size() < 4) return false;
    return wa.find(wb) != WideString::npos || wb.find(wa) != WideString::npos;
}

// ---- Names -------------------------------------------------------------------

void SplitNameText(const char* text, std::string& firstNames, std::string& surname) {
    SplitNameTextEx(text, firstNames, surname, false);
}

void SplitNameTextEx(const char* text, std::string& firstNames, std::string& surname, bool slashForm) {
    // Both outputs are cleared first, so a null text leaves two empty strings.
    firstNames.clear();
    surname.clear();
    if (!text) return;
    const std::string_view t(text);
    const auto [s1, closing] = SurnameSlashes(t);
    if (slashForm && s1 != std::string_view::npos) {
        // No closing slash: the surname runs to the end.
        const size_t s2 = closing == s1 ? t.size() : closing;
        // A slash at the start: "/Meier/ Anna" gives surname "Meier" and, after the closing slash
        // and its blanks, first names "Anna".
        if (s1 == 0) {
            const size_t after = s2 < t.size() ? s2 + 1 : t.size();
            size_t i = after;
            while (i < t.size() && t[i] == ' ') ++i;
            firstNames = std::string(t.substr(i));
        } else {
            size_t e = s1;
            while (e > 1 && t[e - 1] == ' ') --e; // at least one character stays
            firstNames = std::string(t.substr(0, e));
        }
        size_t e = s2;
        while (e > s1 + 1 && t[e - 1] == ' ') --e;
        surname = std::string(t.substr(s1 + 1, e - (s1 + 1)));
        // Text after the closing slash becomes a parenthesized suffix only when the given names
        // came before the surname.
        if (s1 != 0 && s2 < t.size()) {
            const std::string_view suffix = TrimBlanksAndTabs(t.substr(s2 + 1));
            if (!suffix.empty()) {
                // With empty slashes the suffix becomes the surname itself.
                if (surname.empty()) surname = std::string(suffix);
                else surname.append(" (").append(suffix).append(")");
            }
        }
        return;
    }
    // A blank before a lower-case word starts the surname with its particle ("Anna von Bülow").
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == ' ' && t[i + 1] >= 'a' && t[i + 1] <= 'z') {
            firstNames = std::string(t.substr(0, i));
            surname = std::string(t.substr(i + 1));
            return;
        }
    }
    // Without a particle the last blank splits, so "Anna Maria Meier" gives "Anna Maria" and
    // "Meier".
    const size_t last = t.rfind(' ');
    if (last != std::string_view::npos) {
        firstNames = std::string(t.substr(0, last));
        surname = std::string(t.substr(last + 1));
        return;
    }
    // A single word becomes the first names, with one enclosing pair of parentheses stripped, and
    // the surname stays empty.
    firstNames = std::string(StripParenthesesView(t));
}
