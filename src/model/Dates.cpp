#include "model/Dates.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "app/Language.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"

namespace {

constexpr std::int64_t kNumberCap = 999'999'999;
constexpr int kCenturyWindow = 50;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// TrimBlanks of TextUtils.h as a view: ParseDate runs once per date of every
// sort, and the copy made it measurably slower.
std::string_view TrimBlanksView(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

void AppendNumber(std::string& out, long long v, int minDigits) {
    char buf[24];
    int n = 0;
    const bool negative = v < 0;
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        buf[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (n < minDigits) buf[n++] = '0';
    if (negative) out.push_back('-');
    while (n > 0) out.push_back(buf[--n]);
}

// What a field of a short date format stands for, by its first letter.
enum class FieldKind { None, Day, Month, Year };

FieldKind KindOfLetter(char c) {
    switch (c) {
    case 'd': case 'D': case 't': case 'T': return FieldKind::Day;
    case 'm': case 'M': return FieldKind::Month;
    case 'y': case 'Y': case 'j': case 'J': return FieldKind::Year;
    default: return FieldKind::None;
    }
}

// First letter of a format field (0 when it has none).
char FirstLetter(std::string_view field) {
    for (char c : field)
        if (IsAsciiLetter(c)) return c;
    return 0;
}

int FieldCount(std::string_view text, char sep) {
    int n = 1;
    for (char c : text)
        if (c == sep) ++n;
    return n;
}

FieldKind KindOfField(std::string_view format, char sep, int index) {
    return KindOfLetter(FirstLetter(GetDelimitedField(format, index, sep)));
}

enum class DateOrder { MDY, DMY, YMD };

// The first day, month or year letter of the format decides the order.
DateOrder OrderOfFormat(std::string_view format) {
    for (char c : format) {
        switch (KindOfLetter(c)) {
        case FieldKind::Day: return DateOrder::DMY;
        case FieldKind::Month: return DateOrder::MDY;
        case FieldKind::Year: return DateOrder::YMD;
        case FieldKind::None: break;
        }
    }
    return DateOrder::MDY;
}

bool IsGregorianLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(int month, bool leap) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (month == 2 && leap) ? 29 : kDays[month - 1];
}

// The date range of the platform's date values: years 1 to 9999, Gregorian calendar.
bool IsValidCalendarDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(month, IsGregorianLeap(year));
}

void ScanBlanks(std::string_view s, size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
}

// Up to four significant digits (reading stops once the value reaches 1000).
bool ScanNumber(std::string_view s, size_t& pos, int& number, int& length) {
    ScanBlanks(s, pos);
    size_t i = pos;
    int n = 0;
    while (i < s.size() && IsDigit(s[i]) && n < 1000) {
        n = n * 10 + (s[i] - '0');
        ++i;
    }
    if (i == pos) return false;
    length = static_cast<int>(i - pos);
    pos = i;
    number = n;
    return true;
}

bool ScanChar(std::string_view s, size_t& pos, char c) {
    ScanBlanks(s, pos);
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool HasWildcard(std::string_view run) { return run.find_first_of("?xX_") != std::string_view::npos; }

bool EndsWithNumber(std::string_view s, int value) {
    const std::string digits = std::to_string(value);
    return s.size() >= digits.size() && s.substr(s.size() - digits.size()) == digits;
}

// Steps shared by ParseDate and ExtractYearText: the scan from the end of the text.
enum class ScanCase {
    None,        // no date character at all
    LoneLast,    // the last run alone decides (first in the text, or not after a separator)
    WideMiddle,  // the middle run is empty or longer than two characters
    DayMonth,    // one or two characters in the middle and the text ends with the separator
    LargerOf,    // one or two characters in the middle: the larger number is the year
    ByFormat,    // three runs, assigned in the order of the short date format
};

struct DateScan {
    ScanCase kind = ScanCase::None;
    std::string_view first, mid, last; // runs as texts (last after dropping a "?" after four digits)
    int firstNum = 0, midNum = 0, lastNum = 0;
    bool midPreceded = false;          // something stands before the middle run
};

DateScan ScanDateText(std::string_view text) {
    DateScan r;
    size_t end = text.size();
    while (end > 0 && !IsDateChar(text[end - 1])) --end;
    if (end == 0) return r;

    size_t lastStart = end;
    while (lastStart > 0 && IsDateChar(text[lastStart - 1])) --lastStart;
    r.last = text.substr(lastStart, end - lastStart);
    r.lastNum = ParseDateNumber(r.last);
    if (std::abs(r.lastNum) > 9999 && r.last.size() >= 5 && r.last[4] == '?') {
        r.last.remove_suffix(1);
        r.lastNum = ParseDateNumber(r.last);
    }
    if (lastStart == 0) {
        r.kind = ScanCase::LoneLast;
        return r;
    }
    const char c = text[lastStart - 1];
    if (c != DateSeparator && c != '.' && c != '-' && c != '/') {
        r.kind = ScanCase::LoneLast;
        return r;
    }
    const size_t midEnd = lastStart - 1;
    size_t midStart = midEnd;
    while (midStart > 0 && IsDateChar(text[midStart - 1])) --midStart;
    r.mid = text.substr(midStart, midEnd - midStart);
    r.midNum = ParseDateNumber(r.mid);
    r.midPreceded = midStart > 0;
    if (r.mid.empty() || r.mid.size() > 2) {
        r.kind = ScanCase::WideMiddle;
        return r;
    }
    if (!(r.midPreceded && text[midStart - 1] == c)) {
        r.kind = text.back() == c ? ScanCase::DayMonth : ScanCase::LargerOf;
        return r;
    }
    const size_t firstEnd = midStart - 1;
    size_t firstStart = firstEnd;
    while (firstStart > 0 && IsDateChar(text[firstStart - 1])) --firstStart;
    r.first = text.substr(firstStart, firstEnd - firstStart);
    if (r.first.empty()) {
        r.kind = ScanCase::LargerOf;
        return r;
    }
    r.firstNum = ParseDateNumber(r.first);
    r.kind = ScanCase::ByFormat;
    return r;
}

// The longer of the middle and the last run, the last on equal length.
std::string_view LongerRun(const DateScan& s) { return s.mid.size() > s.last.size() ? s.mid : s.last; }

// GEDCOM 5.5.1 writes "B.C." after the year; the language's words (the first
// one shown) and these spellings are read.
constexpr std::array<std::u16string_view, 4> kEraSpellings = {u"B.C.", u"BC", u"B.C", u"BCE"};

// Era words split at commas only: one may hold a blank ("v. Chr.").
void AddEraWords(std::vector<WideString>& to, const WideString& eras, bool once) {
    for (std::size_t from = 0; from <= eras.size();) {
        std::size_t comma = eras.find(u',', from);
        if (comma == WideString::npos) comma = eras.size();
        WideString word = WideUpper(TrimW(WideStringView(eras).substr(from, comma - from)));
        if (!word.empty() && !(once && std::find(to.begin(), to.end(), word) != to.end())) to.push_back(std::move(word));
        from = comma + 1;
    }
}

// A date text that ends with an era word, split into the date before it and
// the word with the blanks before it, as stored; false for any other text.
bool SplitEraWord(std::string_view text, std::string& date, std::string& era) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Most dates end with a digit or a wildcard; an era word holds a letter after the year.
    const std::size_t digit = text.find_last_of("0123456789");
    if (digit == std::string_view::npos) return false;
    const std::string_view after = text.substr(digit + 1);
    if (std::none_of(after.begin(), after.end(),
                     [](char c) { return IsAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    const WideString wide = StoredStringToWide(text);
    WideStringView before = wide;
    if (!StripEraWord(before, BeforeEraWords())) return false;
    date = WideToStored(before);
    era = WideToStored(WideStringView(wide).substr(before.size()));
    return true;
}

// The date before an era word that ends the text, read as ReadDmyDate reads
// it; false when there is none or the date before it has no year.
bool ReadBeforeEra(std::string_view text, DmyDate& d, std::string& date, std::string& era) {
    if (!SplitEraWord(text, date, era)) return false;
    ParseDate(date, d.day, d.month, d.year);
    if (d.year == 0) {
        // Before our era a year of one or two digits is a year too.
        const DateScan s = ScanDateText(date);
        if (s.kind == ScanCase::LoneLast) d.year = s.lastNum;
    }
    d.beforeEra = d.year != 0;
    return d.beforeEra;
}

// ExtractYearText; without the locale's reading, which expands a year of two
// digits into our era.
std::string YearTextOf(std::string_view text, bool localeReading) {
    if (text.empty()) return {};
    const DateScan s = ScanDateText(text);
    if (s.kind == ScanCase::None) return std::string(text);
    CalendarDate d;
    if (localeReading && LocaleTextToDate(text, d)) return std::to_string(d.year);
    switch (s.kind) {
    case ScanCase::None: break;
    case ScanCase::LoneLast: return std::string(s.last);
    case ScanCase::WideMiddle: return std::string(s.mid.size() >= 4 ? s.mid : s.last);
    case ScanCase::DayMonth: return "?";
    case ScanCase::LargerOf: return std::string(LongerRun(s));
    case ScanCase::ByFormat: {
        const std::string_view runs[3] = {s.first, s.mid, s.last};
        for (int i = 0; i < 3; ++i)
            if (KindOfField(ShortDateFormat, DateSeparator, i) == FieldKind::Year) return std::string(runs[i]);
        break;
    }
    }
    return std::string(text);
}

} // namespace

// ---- The locale's conversions ------------------------------------------------

bool LocaleTextToDate(std::string_view s, CalendarDate& date) {
    const char sep = DateSeparator;
    size_t pos = 0;
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(ScanNumber(s, pos, n1, l1) && ScanChar(s, pos, sep) && ScanNumber(s, pos, n2, l2))) return false;
    const DateOrder order = OrderOfFormat(ShortDateFormat);
    int y = 0, m = 0, d = 0;
    if (ScanChar(s, pos, sep)) {
        if (!ScanNumber(s, pos, n3, l3)) return false;
        int yearLength = l3;
        switch (order) {
        case DateOrder::MDY: y = n3; m = n1; d = n2; break;
        case DateOrder::DMY: y = n3; m = n2; d = n1; break;
        case DateOrder::YMD: y = n1; m = n2; d = n3; yearLength = l1; break;
        }
        if (yearLength <= 2) {
            const int base = Today().year - kCenturyWindow;
            y += base / 100 * 100;
            if (y < base) y += 100;
        }
        // A format that ends with its separator ("yyyy.MM.dd.") may be typed that way.
        ScanChar(s, pos, sep);
    } else {
        if (order == DateOrder::DMY) {
            d = n1;
            m = n2;
        } else {
            m = n1;
            d = n2;
        }
        // Month and year ("05.1850") end here, without asking the clock.
        if (m < 1 || m > 12 || d < 1 || d > 31) return false;
        y = Today().year;
    }
    ScanBlanks(s, pos);
    if (pos < s.size() || !IsValidCalendarDate(y, m, d)) return false;
    date = CalendarDate{y, m, d};
    return true;
}

std::string LocaleDateToText(int year, int month, int day) {
    if (!IsValidCalendarDate(year, month, day)) return {};
    const std::string& f = ShortDateFormat;
    std::string out;
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '\'' || c == '"') {
            size_t close = f.find(c, i + 1);
            if (close == std::string::npos) close = f.size();
            out.append(f, i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        const FieldKind kind = KindOfLetter(c);
        if (kind == FieldKind::None) {
            out.push_back(c == '/' ? DateSeparator : c);
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < f.size() && (f[i + run] | 0x20) == (c | 0x20)) ++run;
        i += run;
        switch (kind) {
        case FieldKind::Day: AppendNumber(out, day, run >= 2 ? 2 : 1); break;
        case FieldKind::Month: AppendNumber(out, month, run >= 2 ? 2 : 1); break;
        case FieldKind::Year:
            if (run <= 2) AppendNumber(out, year % 100, 2);
            else AppendNumber(out, year, 4);
            break;
        case FieldKind::None: break;
        }
    }
    return out;
}

// ---- Reading date texts --------------------------------------------------------

bool IsDateChar(char c) { return IsDigit(c) || c == '?' || c == 'x' || c == 'X' || c == '_'; }

int DateCharValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c == '?' || c == 'x' || c == 'X' || c == '_') return 0;
    return -1;
}

int ParseDateNumber(std::string_view run) {
    std::int64_t value = 0;
    bool uncertain = false;
    for (char c : run) {
        const int v = DateCharValue(c);
        if (v == 0 && c != '0') uncertain = true;
        value = value * 10 + v;
        if (value > kNumberCap) value = kNumberCap;
        if (value < -kNumberCap) value = -kNumberCap;
    }
    return static_cast<int>(uncertain ? -value : value);
}

int ParseDateNumber(const char* chars, int count) {
    if (!chars || count <= 0) return 0;
    return ParseDateNumber(std::string_view(chars, static_cast<size_t>(count)));
}

void ParseDate(std::string_view text, int& day, int& month, int& year) {
    day = month = year = 0;
    if (text.empty()) return;
    const DateScan s = ScanDateText(text);
    if (s.kind == ScanCase::None) return;

    // The locale's reading first; a complete date whose year ends the text is taken as it is.
    // Its parts stay in the outputs that the scan below does not set.
    std::string_view t = TrimBlanksView(text);
    if (t.size() > 10) {
        size_t k = 0;
        while (k < t.size() && (IsDigit(t[k]) || t[k] == DateSeparator)) ++k;
        t = t.substr(0, k);
    }
    CalendarDate d;
    if (LocaleTextToDate(t, d)) {
        day = d.day;
        month = d.month;
        year = d.year;
        if (d.year >= 100 && EndsWithNumber(t, d.year)) return;
    }

    switch (s.kind) {
    case ScanCase::None: break;
    case ScanCase::LoneLast:
        // A lone year below 100 means nothing; an uncertain one (18??) is kept.
        year = std::abs(s.lastNum) >= 100 ? s.lastNum : 0;
        break;
    case ScanCase::WideMiddle: {
        const int last = s.midPreceded ? -std::abs(s.lastNum) : s.lastNum;
        if (std::abs(s.midNum) >= 1000) {
            // A second year or a further part after the year (1850-1860, 1850-??) makes it uncertain.
            year = s.midNum;
            month = 0;
            if (last != 0 || HasWildcard(s.last)) year = -std::abs(year);
        } else {
            year = last;
            month = s.midNum;
        }
        break;
    }
    case ScanCase::DayMonth:
        day = s.midNum;
        month = s.lastNum;
        break;
    case ScanCase::LargerOf:
        if (std::abs(s.midNum) > std::abs(s.lastNum)) {
            year = s.midNum;
            month = s.lastNum;
        } else {
            year = s.lastNum;
            month = s.midNum;
        }
        break;
    case ScanCase::ByFormat: {
        const int numbers[3] = {s.firstNum, s.midNum, s.lastNum};
        for (int i = 0; i < 3; ++i) {
            const int v = numbers[i];
            switch (KindOfField(ShortDateFormat, DateSeparator, i)) {
            case FieldKind::Day: day = std::abs(v) > 31 ? -std::abs(v) : v; break;
            case FieldKind::Month: month = std::abs(v) > 12 ? -std::abs(v) : v; break;
            case FieldKind::Year: year = v; break;
            case FieldKind::None: break;
            }
        }
        break;
    }
    }
}

void ParseDate(const char* text, int& day, int& month, int& year) {
    ParseDate(text ? std::string_view(text) : std::string_view(), day, month, year);
}

std::int64_t DateSortKey(std::string_view text) {
    const DmyDate d = ReadDmyDate(text);
    const std::int64_t year = std::int64_t{AbsInt(d.year)} * 416;
    return (d.beforeEra ? -year : year) + std::int64_t{AbsInt(d.month)} * 32 + AbsInt(d.day);
}

std::int64_t DateSortKey(const char* text) { return DateSortKey(text ? std::string_view(text) : std::string_view()); }

std::string ExtractYearText(std::string_view text) {
    DmyDate d;
    std::string date, era;
    if (!ReadBeforeEra(text, d, date, era)) return YearTextOf(text, true);
    std::string year = YearTextOf(date, false);
    // Digits alone without leading zeros, as the locale's reading gives a year ("12.05.0050 v. Chr.").
    if (!year.empty() && std::all_of(year.begin(), year.end(), [](char c) { return IsDigit(c); }))
        year.erase(0, std::min(year.find_first_not_of('0'), year.size() - 1));
    return year + era;
}

std::string ExtractYearText(const char* text) {
    return ExtractYearText(text ? std::string_view(text) : std::string_view());
}

// ---- Years before our era ------------------------------------------------------

std::vector<WideString> BeforeEraWords() {
    constexpr const char* key = LANG_KEY("GEDCOM.BC");
    std::vector<WideString> words;
    AddEraWords(words, GetLangText(key), false);
    for (std::u16string_view spelling : kEraSpellings) words.push_back(WideUpper(spelling));
    // After the active language's, so that what it reads stays as it was.
    for (const WideString& list : ShippedLangTexts(key)) AddEraWords(words, list, true);
    return words;
}

bool StripEraWord(WideStringView& text, const std::vector<WideString>& words) {
    const WideString upper = WideUpper(text);
    for (const WideString& w : words) {
        if (upper.size() <= w.size() || upper.compare(upper.size() - w.size(), w.size(), w) != 0) continue;
        const char16_t before = upper[upper.size() - w.size() - 1];
        if (before != u' ' && !(before >= u'0' && before <= u'9')) continue;
        text = text.substr(0, text.size() - w.size());
        while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
        return true;
    }
    return false;
}

DmyDate ReadDmyDate(std::string_view text) {
    DmyDate d;
    std::string date, era;
    if (!ReadBeforeEra(text, d, date, era)) {
        d = DmyDate{};
        ParseDate(text, d.day, d.month, d.year);
    }
    return d;
}

DmyDate ReadDmyDate(const char* text) { return ReadDmyDate(text ? std::string_view(text) : std::string_view()); }

std::int64_t EraYear(const DmyDate& date) {
    const std::int64_t year = AbsInt(date.year);
    return date.beforeEra && year != 0 ? 1 - year : year;
}

DmyDate YearsLater(const DmyDate& date, int years) {
    if (date.year == 0) return date;
    DmyDate later = date;
    const std::int64_t year = EraYear(date) + years;
    later.beforeEra = year < 1;
    const std::int64_t shown = std::min<std::int64_t>(later.beforeEra ? 1 - year : year, INT_MAX);
    later.year = static_cast<int>(date.year < 0 ? -shown : shown);
    return later;
}

// ---- Working with date numbers -------------------------------------------------

bool CompareDmyDates(const DmyDate& date1, const DmyDate& date2, bool orEqual) {
    if (date1.year == 0 || date2.year == 0) return false;
    const std::int64_t y1 = EraYear(date1), y2 = EraYear(date2);
    if (y1 != y2) return y1 > y2;
    const int m1 = AbsInt(date1.month), m2 = AbsInt(date2.month);
    if (m1 == 0 || m2 == 0) return false;
    if (m1 != m2) return m1 > m2;
    const int d1 = AbsInt(date1.day), d2 = AbsInt(date2.day);
    if (d1 == 0 || d2 == 0) return false;
    if (d1 != d2) return d1 > d2;
    return orEqual;
}

bool CompareDmyDates(int day1, int month1, int year1, int day2, int month2, int year2, bool orEqual) {
    return CompareDmyDates(DmyDate{day1, month1, year1, false}, DmyDate{day2, month2, year2, false}, orEqual);
}

bool IsDmyAfter(const DmyDate& date1, const DmyDate& date2) { return CompareDmyDates(date1, date2, false); }

bool IsDmyAfter(int day1, int month1, int year1, int day2, int month2, int year2) {
    return CompareDmyDates(day1, month1, year1, day2, month2, year2, false);
}

bool IsDmyAfterOrEqual(const DmyDate& date1, const DmyDate& date2) { return CompareDmyDates(date1, date2, true); }

bool IsDmyAfterOrEqual(int day1, int month1, int year1, int day2, int month2, int year2) {
    return CompareDmyDates(day1, month1, year1, day2, month2, year2, true);
}

int YearsBetweenDmy(int day1, int month1, int year1, int day2, int month2, int year2) {
    return YearsBetweenDmy(DmyDate{day1, month1, year1, false}, DmyDate{day2, month2, year2, false});
}

int YearsBetweenDmy(const DmyDate& date1, const DmyDate& date2) {
    const bool uncertain =
        date1.day < 0 || date1.month < 0 || date1.year < 0 || date2.day < 0 || date2.month < 0 || date2.year < 0;
    const int d1 = AbsInt(date1.day), m1 = AbsInt(date1.month), d2 = AbsInt(date2.day), m2 = AbsInt(date2.month);
    std::int64_t years = EraYear(date2) - EraYear(date1);
    if (m1 > m2 || (m1 == m2 && d2 < d1)) --years;
    if (uncertain && years > 0) years = -years;
    if (years > INT_MAX) years = INT_MAX;
    if (years < -INT_MAX) years = -INT_MAX;
    return static_cast<int>(years);
}

bool IsLeapYear(int year) {
    if (year % 4 != 0) return false;
    if (year < 1582) return true;
    return year % 100 != 0 || year % 400 == 0;
}

bool IsDayBeyondMonth(int day, int month, int year) {
    const int m = AbsInt(month);
    if (m > 12) return true;
    if (m < 1) return false;
    return AbsInt(day) > DaysInMonth(m, IsLeapYear(year));
}

std::string DmyToDateText(int year, int month, int day) {
    if (year > 0 && month > 0 && day > 0 && IsValidCalendarDate(year, month, day))
        return LocaleDateToText(year, month, day);
    const std::string_view format = ShortDateFormat;
    const char sep = DateSeparator;
    const int fields = FieldCount(format, sep);
    std::string out;
    for (int i = 0; i < fields; ++i) {
        bool added = false;
        switch (KindOfField(format, sep, i)) {
        case FieldKind::Day:
            if (day > 0) { AppendNumber(out, day, 2); added = true; }
            break;
        case FieldKind::Month:
            if (month > 0) { AppendNumber(out, month, 2); added = true; }
            break;
        case FieldKind::Year:
            // A month with a year up to 12 would read as a day and month: "07.0004", not "07.4".
            if (year > 0) { AppendNumber(out, year, day == 0 && month > 0 && year <= 12 ? 4 : 1); added = true; }
            break;
        case FieldKind::None: break;
        }
        if (added && i != fields - 1) out.push_back(sep);
    }
    return out;
}

std::string NormalizeDateText(std::string_view format) {
    const char sep = DateSeparator;
    const std::string_view current = ShortDateFormat;
    const int count = FieldCount(format, sep);
    std::string out;
    bool hasDay = false, hasMonth = false, hasYear = false;
    auto add = [&](char letter, int times) {
        if (!out.empty()) out.push_back(sep);
        out.append(static_cast<size_t>(times), letter);
    };
    for (int i = 0; i <= count; ++i) {
        const char letter = FirstLetter(GetDelimitedField(current, i, sep));
        switch (KindOfLetter(letter)) {
        case FieldKind::Day: add(letter, 2); hasDay = true; break;
        case FieldKind::Month: add(letter, 2); hasMonth = true; break;
        case FieldKind::Year: add(letter, 4); hasYear = true; break;
        case FieldKind::None: break;
        }
    }
    if (!hasDay) add('d', 2);
    if (!hasMonth) add('M', 2);
    if (!hasYear) add('y', 4);
    return out;
}

int AbsInt(int value) { return value == INT_MIN ? INT_MAX : (value < 0 ? -value : value); }

void InitSystemDateFormat() {
    SystemDateSeparator = LocaleDateSeparator();
    DateSeparator = SystemDateSeparator;
    SystemShortDateFormat = NormalizeDateText(LocaleShortDateFormat());
    RestoreSystemDateFormat();
}

void RestoreSystemDateFormat() {
    DateSeparator = SystemDateSeparator;
    ShortDateFormat = SystemShortDateFormat;
}
