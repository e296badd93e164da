#include "model/GedcomDate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "app/Language.h"
#include "model/Dates.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

struct MonthWord {
    std::string_view word; // upper case, UTF-8
    int month;
};

// English abbreviations first, then the German forms.
constexpr std::array<MonthWord, 16> kMonthWords = {{
    {"JAN", 1}, {"FEB", 2}, {"MAR", 3}, {"APR", 4}, {"MAY", 5}, {"JUN", 6},
    {"JUL", 7}, {"AUG", 8}, {"SEP", 9}, {"OCT", 10}, {"NOV", 11}, {"DEC", 12},
    {"M\xC3\x84R", 3}, {"MAI", 5}, {"OKT", 10}, {"DEZ", 12},
}};

constexpr std::array<const char*, 12> kGedcomMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

struct Qualifier {
    const char* word; // with its blank
    const char* key;
};

constexpr std::array<Qualifier, 9> kQualifiers = {{
    {"ABT ", LANG_KEY("GEDCOM.ABT")},
    {"EST ", LANG_KEY("GEDCOM.EST")},
    {"CAL ", LANG_KEY("GEDCOM.CAL")},
    {"BEF ", LANG_KEY("GEDCOM.BEF")},
    {"AFT ", LANG_KEY("GEDCOM.AFT")},
    {"FROM ", LANG_KEY("GEDCOM.FROM")},
    {"TO ", LANG_KEY("GEDCOM.TO")},
    {"BET ", LANG_KEY("GEDCOM.BET")},
    {"AND ", LANG_KEY("GEDCOM.AND")},
}};

struct StatusWord {
    const char* word;
    const char* key;
};

constexpr std::array<StatusWord, 11> kStatusWords = {{
    {"CANCELLED", LANG_KEY("Cancelled")},
    {"CHILD", LANG_KEY("Child")},
    {"CLEARED", LANG_KEY("Cleared")},
    {"COMPLETED", LANG_KEY("Completed")},
    {"DECEASED", LANG_KEY("Deceased")},
    {"DEAD", LANG_KEY("Dead")},
    {"INFANT", LANG_KEY("Infant")},
    {"NOT MARRIED", LANG_KEY("NotMarried")},
    {"QUALIFIED", LANG_KEY("Qualified")},
    {"STILLBORN", LANG_KEY("StillBorn")},
    {"UNCLEARED", LANG_KEY("Uncleared")},
}};

// Display to GEDCOM: the order in which the qualifier keys are tried.
constexpr std::array<const char*, 9> kExportKeys = {
    LANG_KEY("GEDCOM.ABT"), LANG_KEY("GEDCOM.EST"),  LANG_KEY("GEDCOM.CAL"),
    LANG_KEY("GEDCOM.BEF"), LANG_KEY("GEDCOM.AFT"),  LANG_KEY("GEDCOM.FROM"),
    LANG_KEY("GEDCOM.AND"), LANG_KEY("GEDCOM.TO"),   LANG_KEY("GEDCOM.BET"),
};

// Years before our era: GEDCOM 5.5.1 writes "B.C." after the year; the
// language's words ("GEDCOM.BC", the first one shown) are written, and
// BeforeEraWords are read.
constexpr const char* kEraKey = LANG_KEY("GEDCOM.BC");
// The same spellings as read at import, the longer of two alike first.
constexpr std::array<std::string_view, 4> kEraWords = {"B.C.", "BCE", "B.C", "BC"};

// Ranges nest only this deep on export; deeper text is given back as it stands.
constexpr int kMaxExportDepth = 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The text in the locale's upper case with every character keeping its length
// in bytes, so that positions in it are positions in the text.
std::string UpperSameLength(std::string_view s) {
    std::string out(s);
    if (IsAscii(s)) {
        for (char& c : out) c = AsciiUpper(c);
        return out;
    }
    if (!IsStoredUtf8(s)) return AnsiUpper(s); // byte for byte in the system code page
    for (size_t i = 0; i < out.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(out[i]);
        if (b0 < 0x80) {
            out[i] = AsciiUpper(out[i]);
            continue;
        }
        if (b0 >= 0xC0 && b0 <= 0xDF && i + 1 < out.size()) {
            const auto b1 = static_cast<unsigned char>(out[i + 1]);
            if ((b1 & 0xC0) == 0x80) {
                const char16_t u = WideCharUpper(static_cast<char16_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F)));
                if (u >= 0x80 && u < 0x800) {
                    out[i] = static_cast<char>(0xC0 | (u >> 6));
                    out[i + 1] = static_cast<char>(0x80 | (u & 0x3F));
                }
                ++i;
            }
        }
    }
    return out;
}

// A stored text prepared for word searches.
struct Prepared {
    std::string_view text;
    std::string upper;
    bool utf8;
    explicit Prepared(std::string_view t) : text(t), upper(UpperSameLength(t)), utf8(IsAscii(t) || IsStoredUtf8(t)) {}
};

// The month words in the encoding of a text: UTF-8, or the system code page
// (where a word the code page lacks cannot occur).
struct MonthForms {
    int codePage = -1;
    std::array<std::string, 16> ansi;
};

std::string_view MonthWordFor(size_t index, bool utf8) {
    if (utf8) return kMonthWords[index].word;
    static thread_local MonthForms forms;
    const int cp = SystemAnsiCodePage();
    if (forms.codePage != cp) {
        forms.codePage = cp;
        for (size_t i = 0; i < kMonthWords.size(); ++i) {
            bool lossless = false;
            std::string a = WideToCodePage(Utf8ToWide(kMonthWords[i].word), cp, &lossless);
            forms.ansi[i] = lossless ? a : std::string();
        }
    }
    return forms.ansi[index];
}

size_t FindWord(const Prepared& p, std::string_view word) {
    if (word.empty() || p.text.size() < word.size()) return std::string_view::npos;
    if (IsAscii(word)) { // nearly every word: spares UpperSameLength's encoding checks
        std::string w(word);
        for (char& c : w) c = AsciiUpper(c);
        return p.upper.find(w);
    }
    return p.upper.find(UpperSameLength(word));
}

size_t FindMonth(const Prepared& p, std::string_view month) {
    if (month.empty()) return std::string_view::npos;
    std::string withBlank(month);
    withBlank.push_back(' ');
    size_t pos = FindWord(p, withBlank);
    if (pos != std::string_view::npos) return pos;
    if (p.text.size() >= month.size() && p.text.substr(p.text.size() - month.size()) == month)
        return p.text.size() - month.size();
    return std::string_view::npos;
}

// ASCII case only; on views that need not end with a NUL (unlike StartsWithNoCase of CStrings.h).
bool HasPrefixNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (AsciiUpper(text[i]) != AsciiUpper(word[i])) return false;
    return true;
}

size_t FindNoCase(std::string_view text, std::string_view word, size_t from) {
    for (size_t i = from; i + word.size() <= text.size(); ++i)
        if (HasPrefixNoCase(text.substr(i), word)) return i;
    return std::string_view::npos;
}

// Leading decimal digits; *digits gets how many there were.
int ReadDigits(std::string_view s, size_t* digits) {
    size_t n = 0;
    while (n < s.size() && IsDigit(s[n])) ++n;
    if (digits) *digits = n;
    return LeadingInt(s);
}

// Characters a translation must not drop: letters, digits, wildcards, anything beyond ASCII.
bool HoldsSignificant(std::string_view s) {
    for (unsigned char c : s) {
        if (c >= 0x80 || IsDigit(static_cast<char>(c)) || c == '?' || c == '_') return true;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

// The first display word of a qualifier key in the stored form.
std::string FirstDisplayWord(const char* key) { return WideToStored(ValueBeforeSeparator(GetLangText(key), u',')); }

// True when text ends with the ASCII word (any case).
bool EqualsTail(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    return HasPrefixNoCase(text.substr(text.size() - word.size()), word);
}

// The length of the era word that ends a date ("356 B.C.", "356BC", "ABT 970
// BCE") with the blanks before it; 0 when the text has none or nothing before it.
size_t EraTailLength(std::string_view t) {
    for (std::string_view word : kEraWords) {
        if (t.size() <= word.size() || !EqualsTail(t, word)) continue;
        size_t front = t.size() - word.size();
        const char before = t[front - 1];
        if (before != ' ' && !IsDigit(before)) continue;
        while (front > 0 && t[front - 1] == ' ') --front;
        return front == 0 ? 0 : t.size() - front;
    }
    return 0;
}

std::string CollapseBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

// ---- The common forms --------------------------------------------------------
// "[ABT|EST|CAL|BEF|AFT|FROM|TO|BET|AND ][[D ]MON ]YEAR" and the two ranges, in
// upper-case ASCII with single blanks, are read directly; they give what the
// general translation gives, which does the rest.

bool AllDigits(std::string_view s, size_t most) {
    if (s.empty() || s.size() > most) return false;
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
}

// The month of an upper-case GEDCOM month word, 0 for any other three
// letters: the letters taken as one number, one switch instead of twelve comparisons.
int PackedMonth(const char* w) {
    constexpr auto pack = [](const char* m) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(m[0])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(m[1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(m[2]));
    };
    switch (pack(w)) {
    case pack("JAN"): return 1;
    case pack("FEB"): return 2;
    case pack("MAR"): return 3;
    case pack("APR"): return 4;
    case pack("MAY"): return 5;
    case pack("JUN"): return 6;
    case pack("JUL"): return 7;
    case pack("AUG"): return 8;
    case pack("SEP"): return 9;
    case pack("OCT"): return 10;
    case pack("NOV"): return 11;
    case pack("DEC"): return 12;
    default: return 0;
    }
}

int EnglishMonth(std::string_view word) { return word.size() == 3 ? PackedMonth(word.data()) : 0; }

// "1850", "MAY 1850" or "12 MAY 1850".
struct CommonDate {
    int day = 0;
    int month = 0;
    int year = 0;
};

bool ReadCommonDate(std::string_view s, CommonDate& d) {
    const size_t last = s.rfind(' ');
    const std::string_view yearText = last == std::string_view::npos ? s : s.substr(last + 1);
    if (!AllDigits(yearText, 4)) return false;
    d = CommonDate{0, 0, LeadingInt(yearText)};
    if (last == std::string_view::npos) return true;
    const std::string_view front = s.substr(0, last);
    const size_t blank = front.find(' ');
    d.month = EnglishMonth(blank == std::string_view::npos ? front : front.substr(blank + 1));
    if (d.month == 0) return false;
    if (blank == std::string_view::npos) return true;
    const std::string_view dayText = front.substr(0, blank);
    if (!AllDigits(dayText, 2)) return false;
    d.day = LeadingInt(dayText);
    return true;
}

// The qualifier the text opens with (its index in kQualifiers), or -1.
int OpeningQualifier(std::string_view t) {
    for (size_t i = 0; i < kQualifiers.size(); ++i) {
        const std::string_view w = kQualifiers[i].word;
        if (t.size() > w.size() && t.substr(0, w.size()) == w) return static_cast<int>(i);
    }
    return -1;
}

// One half: an optional qualifier and a common date.
struct CommonPhrase {
    int qualifier = -1;
    CommonDate date;
};

bool ReadCommonPhrase(std::string_view t, CommonPhrase& p) {
    p.qualifier = OpeningQualifier(t);
    if (p.qualifier >= 0) t.remove_prefix(std::strlen(kQualifiers[static_cast<size_t>(p.qualifier)].word));
    return ReadCommonDate(t, p.date);
}

// A text of a common form is a date phrase when it holds a month or a qualifier.
std::optional<bool> IsCommonDatePhrase(std::string_view t) {
    if (t.empty() || t.size() > 64) return std::nullopt;
    for (char c : t)
        if (!(IsDigit(c) || (c >= 'A' && c <= 'Z') || c == ' ')) return std::nullopt;
    if (OpeningQualifier(t) >= 0) return true;
    CommonPhrase p;
    if (!ReadCommonPhrase(t, p)) return std::nullopt;
    return p.qualifier >= 0 || p.date.month > 0;
}

// The text's display form when it is of a common form; nullopt otherwise
// (the general translation decides then).
std::optional<std::string> TranslateCommonPhrase(std::string_view t) {
    if (t.empty() || t.size() > 64) return std::nullopt;
    for (char c : t)
        if (!(IsDigit(c) || (c >= 'A' && c <= 'Z') || c == ' ')) return std::nullopt;
    CommonPhrase halves[2];
    int count = 1;
    std::string_view parts[2] = {t, {}};
    const int opener = OpeningQualifier(t);
    if (opener >= 0) {
        const std::string_view q = kQualifiers[static_cast<size_t>(opener)].word;
        const char* separator = q == "FROM " ? " TO " : q == "BET " ? " AND " : nullptr;
        if (separator) {
            const size_t split = t.find(separator, q.size() - 1);
            if (split != std::string_view::npos) {
                parts[0] = t.substr(0, split);
                parts[1] = t.substr(split + 1);
                count = 2;
            }
        }
    }
    for (int i = 0; i < count; ++i)
        if (!ReadCommonPhrase(parts[i], halves[i])) return std::nullopt;
    if (count == 2 && halves[1].qualifier < 0) return std::nullopt;
    std::string out;
    for (int i = 0; i < count; ++i) {
        const CommonPhrase& p = halves[i];
        if (i > 0) out.push_back(' ');
        if (p.qualifier >= 0) {
            out += FirstDisplayWord(kQualifiers[static_cast<size_t>(p.qualifier)].key);
            out.push_back(' ');
        }
        if (p.date.month == 0) {
            // No month: the text after the qualifier stands as it is.
            const std::string_view rest = parts[i].substr(p.qualifier >= 0 ? std::strlen(kQualifiers[static_cast<size_t>(p.qualifier)].word) : 0);
            out.append(rest);
        } else {
            out += DmyToDateText(p.date.year, p.date.month, p.date.day);
        }
    }
    return out;
}

// GEDCOM to display. nullopt: the display form would drop part of the value,
// which is then kept as it is.
std::optional<std::string> TranslatePhraseGeneral(std::string_view value) {
    if (value.empty()) return std::string();
    // A date phrase ("(Late in June 1712)", "INT 1712 (June)") is the sender's
    // own words: a translation would take them apart. A day and month without
    // a year, which is no date of the grammar, come as the phrase "(10 JAN)".
    if (value.find('(') != std::string_view::npos) {
        const std::string_view inner = value.size() > 2 ? value.substr(1, value.size() - 2) : std::string_view();
        const size_t blank = inner.find(' ');
        if (value.front() != '(' || value.back() != ')' || blank == std::string_view::npos) return std::nullopt;
        const int month = EnglishMonth(inner.substr(blank + 1));
        const std::string_view day = inner.substr(0, blank);
        if (month == 0 || !AllDigits(day, 2) || LeadingInt(day) < 1 || LeadingInt(day) > 31) return std::nullopt;
        // "(04 MAR)" would go back as "(4 MAR)": a phrase read back keeps its text.
        if (day[0] == '0') return std::nullopt;
        return DmyToDateText(0, month, LeadingInt(day));
    }
    const std::string collapsed = CollapseBlanks(value);
    {
        const std::string upper = UpperSameLength(collapsed);
        for (const auto& s : kStatusWords)
            if (upper == s.word) return WideToStored(GetLangText(s.key));
    }
    const std::string trimmed = TrimBlanks(collapsed);
    const std::string_view t = trimmed;
    // "ABT 1200 B.C.": the date before the era, then the language's era word.
    if (const size_t era = EraTailLength(t)) {
        std::optional<std::string> before = TranslatePhraseGeneral(t.substr(0, t.size() - era));
        if (!before) return std::nullopt;
        return *before + " " + FirstDisplayWord(kEraKey);
    }

    // Ranges: each half by itself, joined by one blank.
    const std::pair<const char*, const char*> ranges[2] = {{"FROM ", " TO "}, {"BET ", " AND "}};
    for (const auto& [opener, separator] : ranges) {
        if (!HasPrefixNoCase(t, opener)) continue;
        const size_t split = FindNoCase(t, separator, std::strlen(opener) - 1);
        if (split == std::string_view::npos) continue;
        auto a = TranslatePhraseGeneral(t.substr(0, split));
        auto b = TranslatePhraseGeneral(t.substr(split));
        if (!a || !b) return std::nullopt;
        return *a + " " + *b;
    }

    const Prepared prepared(t);
    int month = 0;
    size_t monthPos = std::string_view::npos;
    size_t monthLen = 0;
    for (size_t i = 0; i < kMonthWords.size(); ++i) {
        const std::string_view word = MonthWordFor(i, prepared.utf8);
        const size_t pos = FindMonth(prepared, word);
        if (pos != std::string_view::npos) {
            month = kMonthWords[i].month;
            monthPos = pos;
            monthLen = word.size();
            break;
        }
    }

    std::string result;
    size_t restStart = 0;
    for (const auto& q : kQualifiers) {
        if (HasPrefixNoCase(t, q.word)) {
            result = FirstDisplayWord(q.key);
            result.push_back(' ');
            restStart = std::strlen(q.word);
            break;
        }
    }
    const std::string_view rest = t.substr(restStart);
    if (month == 0) {
        result.append(rest);
        return result;
    }

    int day = 0;
    int year = 0;
    const size_t monthInRest = monthPos >= restStart ? monthPos - restStart : 0;
    const bool monthFirst = monthPos == restStart && rest.size() > monthLen + 1 &&
                            rest.substr(monthLen + 1).find(' ') != std::string_view::npos;
    if (monthFirst) {
        // MAY 12 1850
        const std::string_view after = rest.substr(monthLen + 1);
        const size_t dayLen = (after.size() >= 2 && IsDigit(after[1])) ? 2 : 1;
        size_t dayDigits = 0;
        day = ReadDigits(after.substr(0, dayLen), &dayDigits);
        if (dayDigits != dayLen || after.size() <= dayLen || after[dayLen] != ' ') return std::nullopt;
        const std::string_view yearText = after.substr(dayLen + 1);
        size_t yearDigits = 0;
        year = ReadDigits(yearText, &yearDigits);
        if (yearDigits > 9 || HoldsSignificant(yearText.substr(yearDigits))) return std::nullopt;
    } else {
        // [words] 12 MAY 1850
        std::string_view cut = rest.substr(0, monthInRest);
        if (cut.size() >= 2 && cut.back() == ' ' && IsDigit(cut[cut.size() - 2])) cut.remove_suffix(1);
        size_t k = 0;
        while (k < cut.size() && !IsDigit(cut[k])) ++k;
        result.append(cut.substr(0, k));
        size_t dayDigits = 0;
        day = ReadDigits(cut.substr(k), &dayDigits);
        if (dayDigits > 9 || HoldsSignificant(cut.substr(k + dayDigits))) return std::nullopt;
        const size_t yearPos = monthPos + monthLen + 1;
        const std::string_view yearText = yearPos <= t.size() ? t.substr(yearPos) : std::string_view();
        size_t yearDigits = 0;
        year = ReadDigits(yearText, &yearDigits);
        if (yearDigits > 9 || HoldsSignificant(yearText.substr(yearDigits))) return std::nullopt;
    }
    result += DmyToDateText(year, month, day);
    return result;
}

std::optional<std::string> TranslatePhrase(std::string_view value) {
    if (std::optional<std::string> common = TranslateCommonPhrase(value)) return common;
    return TranslatePhraseGeneral(value);
}

void AppendAscii(WideString& out, std::string_view s) {
    for (char c : s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

std::optional<std::string> DualYearToGedcom(std::string_view word);

// Whether the date reading takes in every character of the word: runs of
// date characters between separators, at most three of them and one
// longer than a day or a month. What it would pass over (a sign in "-5",
// words in "~1850" or "1850s", the third number of "1699/000") would be lost.
bool ReadsWholeWord(std::string_view word) {
    if (word.empty() || !IsDateChar(word.front())) return false;
    int runs = 0, longRuns = 0;
    for (std::size_t i = 0; i < word.size();) {
        if (!IsDateChar(word[i])) {
            const char c = word[i];
            if (c != DateSeparator && c != '.' && c != '-' && c != '/') return false;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < word.size() && IsDateChar(word[end])) ++end;
        ++runs;
        if (end - i > 2) ++longRuns;
        i = end;
    }
    return runs <= 3 && longRuns <= 1;
}

// One date word ("12.5.1850") as "[day] [month] year"; nullopt when it is no date.
std::optional<std::string> DateWordToGedcom(std::string_view word) {
    // A doubt mark is the sender's word: the date goes as a phrase with it.
    if (word.find('?') != std::string_view::npos) return std::nullopt;
    // A year below 100 of three or four digits ("032") is a year of 5.5.1 as it stands.
    if (word.size() >= 3 && AllDigits(word, 4) && LeadingInt(word) > 0 && LeadingInt(word) < 100)
        return std::string(word);
    // "1699/00" is the year 1699/1700, not a month 0.
    if (word.find('/') != std::string_view::npos)
        if (std::optional<std::string> dual = DualYearToGedcom(word)) return dual;
    if (!ReadsWholeWord(word)) return std::nullopt;
    int day = 0, month = 0, year = 0;
    ParseDate(word, day, month, year);
    // A month and a year of four digits ("07.0004", as a year up to 12 is shown)
    // are month and year whatever their values.
    if (const size_t sep = word.find(DateSeparator); sep != std::string_view::npos && DateSeparator != ' ') {
        const std::string_view a = word.substr(0, sep), b = word.substr(sep + 1);
        const bool yearLast = b.size() == 4 && AllDigits(b, 4) && !a.empty() && AllDigits(a, 2);
        const bool yearFirst = a.size() == 4 && AllDigits(a, 4) && !b.empty() && AllDigits(b, 2);
        if (yearLast || yearFirst) {
            day = 0;
            month = LeadingInt(yearLast ? a : b);
            year = LeadingInt(yearLast ? b : a);
        }
    }
    const bool accepted = day >= 0 && month >= 0 && year > 0 && day <= 31 && month <= 12 && year <= 9999 &&
                          !(day > 0 && month == 0);
    if (!accepted) return std::nullopt;
    std::string out;
    if (day > 0) out = std::to_string(day) + ' ';
    if (month > 0) {
        out += kGedcomMonths[static_cast<size_t>(month - 1)];
        out += ' ';
    }
    out += std::to_string(year);
    return out;
}

// A year with the one after it ("1606/7", "1606/07", "1606/1607") in the
// GEDCOM form "1606/07"; nullopt when it is none.
std::optional<std::string> DualYearToGedcom(std::string_view word) {
    const size_t slash = word.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view first = word.substr(0, slash), second = word.substr(slash + 1);
    if (!AllDigits(first, 4) || first.size() != 4 || first[0] == '0' || second.empty() || !AllDigits(second, 4))
        return std::nullopt;
    int modulus = 1;
    for (std::size_t i = 0; i < second.size(); ++i) modulus *= 10;
    const int next = LeadingInt(first) + 1;
    if (next % modulus != LeadingInt(second)) return std::nullopt;
    std::string out(first);
    out += '/';
    out += static_cast<char>('0' + next / 10 % 10);
    out += static_cast<char>('0' + next % 10);
    return out;
}

// Date words that the locale's rules leave out: a year below 100 ("85"), a
// year with the one after it ("1103/4", "1103/04", "1103/1104"), a day and
// month without a year ("10.01.", written "10 JAN", which the caller puts in
// parentheses).
std::optional<std::string> OtherDateWordToGedcom(std::string_view word) {
    if (AllDigits(word, 2) && word[0] != '0') return std::string(word);
    if (word.find('/') != std::string_view::npos) return DualYearToGedcom(word);
    if (!ReadsWholeWord(word)) return std::nullopt;
    int day = 0, month = 0, year = 0;
    ParseDate(word, day, month, year);
    if (year != 0 || day <= 0 || day > 31 || month <= 0 || month > 12 || IsDayBeyondMonth(day, month, 2000))
        return std::nullopt;
    return std::to_string(day) + ' ' + kGedcomMonths[static_cast<size_t>(month - 1)];
}

// A date without qualifier ("12.5.1850", "12 05 1850" in a format with a
// blank separator, "12 MAY 1850" kept in GEDCOM form) in GEDCOM form; nullopt
// when it is none.
std::optional<std::string> DateToGedcom(WideStringView text) {
    if (text.empty()) return std::nullopt;
    const std::string ansi = WideToAnsi(text);
    if (ansi.find(' ') == std::string::npos) {
        if (std::optional<std::string> date = DateWordToGedcom(ansi)) return date;
        return OtherDateWordToGedcom(ansi);
    }
    if (DateSeparator == ' ') {
        bool numbers = true;
        for (char c : ansi) numbers = numbers && (c == ' ' || IsDateChar(c));
        if (numbers) return DateWordToGedcom(ansi);
    }
    std::string upper = ansi;
    for (char& c : upper) c = AsciiUpper(c);
    // "12 MAR 1637/1638", "17 JAN 1606/7": a dual year in its GEDCOM form ("/38").
    std::string dualTail;
    if (const size_t blank = upper.rfind(' '); upper.find('/', blank) != std::string::npos)
        if (std::optional<std::string> dual = DualYearToGedcom(std::string_view(upper).substr(blank + 1))) {
            upper = upper.substr(0, blank + 1) + dual->substr(0, 4);
            dualTail = dual->substr(4);
        }
    CommonDate common;
    if (ReadCommonDate(upper, common)) return upper + dualTail;
    return std::nullopt;
}

WideString DisplayToGedcom(WideStringView text, int depth, const DisplayDateWords& words) {
    const WideString trimmed = TrimW(text);
    if (trimmed.empty()) return {};
    if (depth > kMaxExportDepth) return trimmed;
    WideStringView t = trimmed;
    WideString result;
    WideString tail;
    bool found = false;
    // Every word is matched with the blank after it: a text without blanks
    // (most dates) holds none. The upper-case copy keeps its positions.
    if (t.find(u' ') != WideStringView::npos) {
        const WideString upper = WideUpper(trimmed);
        WideStringView u = upper;
        for (const DisplayDateWords::Qualifier& q : words.qualifiers) {
            for (const WideString& probe : q.openers) {
                if (u.substr(0, probe.size()) != probe) continue;
                found = true;
                if (!result.empty()) result.push_back(u' ');
                AppendAscii(result, q.tag);
                t.remove_prefix(probe.size());
                u.remove_prefix(probe.size());
                for (const WideString& needle : q.closers) {
                    const size_t pos = u.find(needle);
                    if (pos == WideStringView::npos) continue;
                    tail.assign(1, u' ');
                    tail += DisplayToGedcom(t.substr(pos + 1), depth + 1, words);
                    t = t.substr(0, pos);
                    u = u.substr(0, pos);
                    break;
                }
            }
        }
    }
    const WideString remaining = TrimW(t);
    if (found && remaining.empty()) return result + tail;
    WideStringView date = remaining;
    // A calendar's escape ("@#DJULIAN@") stands before the date as it came.
    if (date.size() > 4 && date.substr(0, 3) == u"@#D") {
        const size_t close = date.find(u'@', 3);
        if (close != WideStringView::npos && close + 1 < date.size() && date[close + 1] == u' ') {
            if (!result.empty()) result.push_back(u' ');
            result += date.substr(0, close + 1);
            date.remove_prefix(close + 2);
            while (!date.empty() && date.front() == u' ') date.remove_prefix(1);
        }
    }
    const bool era = StripEraWord(date, words.eras);
    std::optional<std::string> gedcom = DateToGedcom(date);
    // Before our era a year of one or two digits is a year too.
    if (era && !gedcom && !date.empty() && date.size() <= 4 &&
        std::all_of(date.begin(), date.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        gedcom = std::to_string(std::stoi(WideToAnsi(date)));
    if (gedcom) {
        if (!result.empty()) result.push_back(u' ');
        AppendAscii(result, *gedcom);
        if (era) result += u" B.C.";
        return result + tail;
    }
    return trimmed;
}

// ---- The GEDCOM 5.5.1 date grammar ------------------------------------------

std::vector<std::string_view> SplitAtBlanks(std::string_view s) {
    std::vector<std::string_view> out;
    size_t from = 0;
    while (from <= s.size()) {
        size_t blank = s.find(' ', from);
        if (blank == std::string_view::npos) blank = s.size();
        out.push_back(s.substr(from, blank - from));
        from = blank + 1;
    }
    return out;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// "[@#DCAL@] [[DAY] MONTH] YEAR[/YY] [B.C.]" as single-blank words.
bool IsGedcomDateWords(std::vector<std::string_view> w) {
    enum class Calendar { Gregorian, Julian, Hebrew, French, Other };
    Calendar calendar = Calendar::Gregorian;
    if (!w.empty() && w.front().substr(0, 3) == "@#D") {
        // "@#DFRENCH R@" holds a blank of its own.
        if (w.front() == "@#DFRENCH" && w.size() > 1 && w[1] == "R@") {
            calendar = Calendar::French;
            w.erase(w.begin());
        } else if (w.front() == "@#DGREGORIAN@") {
            calendar = Calendar::Gregorian;
        } else if (w.front() == "@#DJULIAN@") {
            calendar = Calendar::Julian;
        } else if (w.front() == "@#DHEBREW@") {
            calendar = Calendar::Hebrew;
        } else if (w.front() == "@#DROMAN@" || w.front() == "@#DUNKNOWN@") {
            calendar = Calendar::Other;
        } else {
            return false;
        }
        w.erase(w.begin());
    }
    if (!w.empty() && (w.back() == "B.C." || w.back() == "(B.C.)")) w.pop_back();
    else if (!w.empty() && w.back().size() > 4 && EqualsTail(w.back(), "B.C.") && w.back() == UpperSameLength(w.back()))
        w.back().remove_suffix(4);
    if (w.empty() || w.size() > 3) return false;
    std::string_view year = w.back();
    // Dual years are of the years the Julian calendar still counted from March.
    if (const size_t slash = year.find('/'); slash != std::string_view::npos) {
        if ((calendar != Calendar::Gregorian && calendar != Calendar::Julian) || year.size() != slash + 3 ||
            !AllDigits(year.substr(slash + 1), 2))
            return false;
        year = year.substr(0, slash);
    }
    // 5.5.1 years have three or four digits; shorter ones are read too, without zeros before them.
    if (!AllDigits(year, 4) || LeadingInt(year) == 0 || (year[0] == '0' && year.size() < 3)) return false;
    if (w.size() == 1) return true;
    const std::string_view month = w[w.size() - 2];
    bool known = false;
    switch (calendar) {
    case Calendar::Gregorian:
    case Calendar::Julian: known = EnglishMonth(month) > 0 && month == UpperSameLength(month); break;
    case Calendar::Hebrew:
        known = IsOneOf(month, {"TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS", "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"});
        break;
    case Calendar::French:
        known = IsOneOf(month, {"VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM", "FLOR", "PRAI", "MESS", "THER",
                                "FRUC", "COMP"});
        break;
    case Calendar::Other: known = true; break;
    }
    if (!known) return false;
    if (w.size() == 2) return true;
    const std::string_view day = w[0];
    return AllDigits(day, 2) && LeadingInt(day) >= 1 && LeadingInt(day) <= 31;
}

bool IsPlainDateWord(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c <= ' ' || c > '~') return false;
    return true;
}

} // namespace

bool IsGedcomDateValue(std::string_view value) {
    if (value.empty()) return false;
    if (value.front() == '(' && value.back() == ')') return true;
    if (value.find("  ") != std::string_view::npos || value.front() == ' ' || value.back() == ' ') return false;
    const std::vector<std::string_view> w = SplitAtBlanks(value);
    const auto words = [&](size_t from, size_t to) { return std::vector<std::string_view>(w.begin() + static_cast<std::ptrdiff_t>(from), w.begin() + static_cast<std::ptrdiff_t>(to)); };
    const std::string_view first = w.front();
    if (first == "INT") {
        // INT <date> (<phrase>)
        const size_t open = value.find(" (");
        if (value.back() != ')' || open == std::string_view::npos) return false;
        return IsGedcomDateWords(SplitAtBlanks(value.substr(4, open - 4)));
    }
    if (IsOneOf(first, {"ABT", "CAL", "EST", "BEF", "AFT", "TO"})) return IsGedcomDateWords(words(1, w.size()));
    const std::pair<std::string_view, std::string_view> ranges[] = {{"FROM", "TO"}, {"BET", "AND"}};
    for (const auto& [opener, closer] : ranges) {
        if (first != opener) continue;
        const auto at = std::find(w.begin() + 1, w.end(), closer);
        if (at == w.end()) return opener == "FROM" && IsGedcomDateWords(words(1, w.size()));
        const size_t split = static_cast<size_t>(at - w.begin());
        return IsGedcomDateWords(words(1, split)) && IsGedcomDateWords(words(split + 1, w.size()));
    }
    return IsGedcomDateWords(w);
}

const char* ContainsGedcomWord(const char* text, const char* word) {
    if (!text || !word) return nullptr;
    const std::string_view t(text), w(word);
    if (w.empty() || t.size() < w.size()) return nullptr;
    const std::string upperText = UpperSameLength(t);
    const size_t pos = upperText.find(UpperSameLength(w));
    return pos == std::string::npos ? nullptr : text + pos;
}

const char* ContainsGedcomMonth(const char* text, const char* month) {
    if (!text || !month || !*month) return nullptr;
    const Prepared p(text);
    const size_t pos = FindMonth(p, month);
    return pos == std::string_view::npos ? nullptr : text + pos;
}

bool IsGedcomDatePhrase(const char* text) {
    if (!text || !*text) return false;
    if (std::optional<bool> common = IsCommonDatePhrase(text)) return *common;
    return IsGedcomDatePhraseGeneral(text);
}

bool IsGedcomDatePhraseGeneral(const char* text) {
    if (!text || !*text) return false;
    if (*text == '(') {
        const std::optional<std::string> shown = TranslatePhraseGeneral(text);
        return shown && *shown != text;
    }
    if (EraTailLength(TrimBlanks(text)) > 0) return true;
    const Prepared p(text);
    for (size_t i = 0; i < kMonthWords.size(); ++i)
        if (FindMonth(p, MonthWordFor(i, p.utf8)) != std::string_view::npos) return true;
    for (const auto& q : kQualifiers)
        if (p.upper.find(q.word) != std::string::npos) return true;
    for (const auto& s : kStatusWords)
        if (p.upper == s.word) return true;
    return false;
}

namespace {

// A display form no longer than the text goes where the text stands.
void StoreDisplayForm(OwnedText& text, std::string_view form) {
    const std::string_view t = text.view();
    if (form == t) return;
    if (!form.empty() && form.size() <= t.size()) {
        std::memcpy(text.data(), form.data(), form.size());
        text.data()[form.size()] = '\0';
    } else {
        text.assign(form);
    }
}

// Leading digits of s from at, at least one and at most most of them; -1 when there are none or more.
int DigitRun(std::string_view s, size_t& at, size_t most) {
    int value = 0;
    size_t n = 0;
    while (at < s.size() && IsDigit(s[at])) {
        if (++n > most) return -1;
        value = value * 10 + (s[at++] - '0');
    }
    return n == 0 ? -1 : value;
}

} // namespace

bool GoesBackAsOtherWords(std::string_view value, std::string_view shown) {
    if (shown.empty() || value.find('(') != std::string_view::npos) return false;
    // A date of the grammar (nearly every one) is shown in a form that goes back to it.
    const std::string words = TrimBlanks(CollapseBlanks(value));
    if (IsGedcomDateValue(words)) return false;
    const WideString back = DisplayDateToGedcom(StoredStringToWide(shown));
    return !back.empty() && back.front() == u'(' &&
           back != JoinedW({u"(", StoredStringToWide(words), u")"});
}

void TranslateGedcomDate(OwnedText& text) {
    if (text.empty()) return;
    const std::optional<std::string> result = TranslatePhrase(text.view());
    if (result && !GoesBackAsOtherWords(text.view(), *result)) StoreDisplayForm(text, *result);
}

// What the common forms give for "[D ]MON YEAR", read in one go.
bool TranslatePlainGedcomDate(OwnedText& text) {
    const std::string_view t = text.view();
    size_t at = 0;
    int day = 0;
    if (!t.empty() && IsDigit(t[0])) {
        day = DigitRun(t, at, 2);
        if (day < 0 || at >= t.size() || t[at] != ' ') return false;
        ++at;
    }
    if (t.size() < at + 5 || t[at + 3] != ' ') return false;
    const int month = PackedMonth(t.data() + at);
    if (month == 0) return false;
    at += 4;
    const int year = DigitRun(t, at, 4);
    if (year < 0 || at != t.size()) return false;
    StoreDisplayForm(text, DmyToDateText(year, month, day));
    return true;
}

std::optional<std::string> GeneralGedcomDateToDisplayText(std::string_view text) { return TranslatePhraseGeneral(text); }

std::string GedcomDateToDisplayText(std::string_view text) {
    std::optional<std::string> result = TranslatePhrase(text);
    return result ? std::move(*result) : std::string(text);
}

namespace {

// The words of a comma list in upper case, each between before and after;
// with once set, a word the list holds already is not added again.
void AddDateWords(std::vector<WideString>& to, const WideString& list, std::u16string_view before,
                  std::u16string_view after, bool once) {
    std::vector<WideString> split;
    SplitCommaListW(list, split);
    for (const WideString& word : split) {
        if (word.empty()) continue; // an empty word would match any blank
        WideString probe = WideString(before) + WideUpper(word) + WideString(after);
        if (once && std::find(to.begin(), to.end(), probe) != to.end()) continue;
        to.push_back(std::move(probe));
    }
}

const char* ClosingKey(std::string_view tag) {
    return tag == "FROM" ? LANG_KEY("GEDCOM.TO") : tag == "BET" ? LANG_KEY("GEDCOM.AND") : nullptr;
}

} // namespace

DisplayDateWords DisplayDateWords::FromLanguage() {
    DisplayDateWords words;
    for (const char* key : kExportKeys) {
        Qualifier q;
        q.tag = std::string_view(key).substr(7);
        AddDateWords(q.openers, GetLangText(key), u"", u" ", false);
        if (const char* closing = ClosingKey(q.tag)) AddDateWords(q.closers, GetLangText(closing), u" ", u" ", false);
        words.qualifiers.push_back(std::move(q));
    }
    // A date keeps its meaning when the language changes: the words of every
    // shipped language are read too, after the active language's, so that
    // what the active language reads stays as it was.
    for (std::size_t i = 0; i < kExportKeys.size(); ++i) {
        Qualifier& q = words.qualifiers[i];
        for (const WideString& list : ShippedLangTexts(kExportKeys[i])) AddDateWords(q.openers, list, u"", u" ", true);
        if (const char* closing = ClosingKey(q.tag))
            for (const WideString& list : ShippedLangTexts(closing)) AddDateWords(q.closers, list, u" ", u" ", true);
    }
    words.eras = BeforeEraWords();
    return words;
}

WideString DisplayDateToGedcom(WideStringView text, const DisplayDateWords& words) {
    WideString gedcom = DisplayToGedcom(text, 0, words);
    const std::string narrow = WideToUtf8(gedcom);
    if (gedcom.empty() || IsGedcomDateValue(narrow)) return gedcom;
    // What is no date of the grammar goes as a date phrase: the text as shown,
    // unless a day and month without a year read better in GEDCOM's words.
    if (narrow.find_first_of("()") == std::string::npos && IsGedcomDateWords(SplitAtBlanks(narrow + " 1")))
        return JoinedW({u"(", gedcom, u")"});
    return JoinedW({u"(", TrimW(text), u")"});
}

WideString DisplayDateToGedcom(WideStringView text) { return DisplayDateToGedcom(text, DisplayDateWords::FromLanguage()); }

WideString StoredDateToGedcom(const char* text) { return DisplayDateToGedcom(StoredToWide(text)); }

WideString StoredDateToGedcom(std::string_view text) { return DisplayDateToGedcom(StoredStringToWide(text)); }

WideString StoredDateToGedcom(std::string_view text, const DisplayDateWords& words) {
    return DisplayDateToGedcom(StoredStringToWide(text), words);
}

std::optional<std::string> PlainStoredDateToGedcom(std::string_view text) {
    if (!IsPlainDateWord(text)) return std::nullopt;
    // Letters other than wildcards beside digits may be an era ("1200BC"): the general rules decide.
    bool letters = false, digits = false;
    for (char c : text) {
        letters = letters || (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'x' && c != 'X');
        digits = digits || IsDigit(c);
    }
    if (letters && digits) return std::nullopt;
    // What is no date takes the general rules, which make it a date phrase.
    return DateWordToGedcom(text);
}

namespace {

// Reads 1 or 2 digits (day, month) or exactly 4 (year) at pos.
int ReadDigitRun(std::string_view s, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits) {
    std::size_t i = pos;
    int n = 0;
    while (i < s.size() && IsDigit(s[i]) && i - pos < maxDigits) n = n * 10 + (s[i++] - '0');
    if (i - pos < minDigits || (i < s.size() && IsDigit(s[i]))) return -1;
    pos = i;
    return n;
}

int DaysOfMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

const char* GedcomMonthTag(int month) { return kGedcomMonths[static_cast<size_t>(month - 1)]; }

GedcomClock GedcomClockNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string FormatGedcomDate(const GedcomClock& c) {
    char buf[32];
    const int m = std::clamp(c.month, 1, 12);
    std::snprintf(buf, sizeof buf, "%02d %s %d", c.day, GedcomMonthTag(m), c.year);
    return buf;
}

std::string FormatGedcomTime(const GedcomClock& c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hour, c.minute, c.second);
    return buf;
}

bool FastStoredDateToGedcom(std::string_view text, std::string& out) {
    // A lone year of four digits stays as it is.
    if (text.size() == 4 && text[0] != '0') {
        for (char c : text)
            if (!IsDigit(c)) return false;
        out.assign(text);
        return true;
    }
    // A complete date in the locale's day-month or month-day order with a
    // four-digit year last; anything else takes the locale rules.
    const char sep = DateSeparator;
    if (text.size() < 8 || text.size() > 10 || sep < ' ' || sep > '~' || IsDigit(sep)) return false;
    bool dayFirst = false;
    for (char c : ShortDateFormat) {
        const char l = static_cast<char>(c | 0x20);
        if (l == 'd' || l == 't') { dayFirst = true; break; }
        if (l == 'm') break;
        if (l == 'y' || l == 'j') return false;
    }
    std::size_t pos = 0;
    const int first = ReadDigitRun(text, pos, 1, 2);
    if (first < 0 || pos >= text.size() || text[pos++] != sep) return false;
    const int second = ReadDigitRun(text, pos, 1, 2);
    if (second < 0 || pos >= text.size() || text[pos++] != sep) return false;
    if (pos + 4 != text.size() || text[pos] == '0') return false;
    const int year = ReadDigitRun(text, pos, 4, 4);
    if (year < 0) return false;
    const int day = dayFirst ? first : second, month = dayFirst ? second : first;
    if (month < 1 || month > 12 || day < 1 || day > DaysOfMonth(year, month)) return false;
    out.clear();
    if (day >= 10) out += static_cast<char>('0' + day / 10);
    out += static_cast<char>('0' + day % 10);
    out += ' ';
    out += kGedcomMonths[static_cast<size_t>(month - 1)];
    out += ' ';
    out.append(text.substr(text.size() - 4));
    return true;
}
