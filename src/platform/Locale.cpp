#include "platform/Locale.h"

#include "platform/CodePage.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <ctime>
#include <memory>
#include <numeric>
#include <optional>
#include <type_traits>

char DateSeparator = '.';
std::string ShortDateFormat = "dd.MM.yyyy";
char SystemDateSeparator = '.';
std::string SystemShortDateFormat = "dd.MM.yyyy";

namespace {

struct LocaleState {
    bool dateLoaded = false;
    char separator = '.';
    std::string shortFormat = "dd.MM.yyyy";
    bool decimalLoaded = false;
    char decimal = ',';
    std::optional<CalendarDate> today;
    std::unique_ptr<QCollator> collator;
    std::unique_ptr<QCollator> collatorNoCase;
    std::unique_ptr<QCollator> collatorNumbers; // without case, digits by value
    std::optional<QLocale> pinned;              // SetCollationLocale
    QLocale language{QLocale::English, QLocale::UnitedStates}; // SetCollationLanguage
};

LocaleState& S() {
    static LocaleState s;
    return s;
}

// Qt's short date pattern to the class library's notation: day d, month M, year y; the
// first non-letter between parts is the separator.
void LoadDateSettings() {
    auto& s = S();
    if (s.dateLoaded) return;
    s.dateLoaded = true;
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    std::string out;
    char sep = 0;
    for (QChar c : f) {
        char16_t u = c.unicode();
        if (u == 'd' || u == 'M' || u == 'y') out.push_back(static_cast<char>(u));
        else if (u < 0x80 && (u == '.' || u == '/' || u == '-' || u == ' ')) {
            if (!sep) sep = static_cast<char>(u);
            out.push_back(static_cast<char>(u));
        }
    }
    // A usable format has numbers only and a separator the options offer: the
    // C and POSIX locales write "d MMM yyyy", whose blanks and month word no
    // date field reads back; they get the default.
    if (out.find('d') == std::string::npos || out.find('M') == std::string::npos ||
        out.find('y') == std::string::npos || !sep || sep == ' ' || out.find("MMM") != std::string::npos) {
        out = "dd.MM.yyyy";
        sep = '.';
    }
    s.separator = sep;
    s.shortFormat = out;
}

QStringView View(WideStringView w) { return QStringView(w.data(), static_cast<qsizetype>(w.size())); }

// The locale collation follows: the one pinned, else the user's. C and POSIX
// compare code units alone, so that case-blind keys keep case and umlauts
// follow "z": there the chosen language's collation stands in.
QLocale CollationLocale() {
    const auto& s = S();
    const QLocale locale = s.pinned ? *s.pinned : QLocale::system();
    return locale.language() == QLocale::C ? s.language : locale;
}

void MakeCollators() {
    auto& s = S();
    const QLocale locale = CollationLocale();
    s.collator = std::make_unique<QCollator>(locale);
    s.collator->setCaseSensitivity(Qt::CaseSensitive);
    s.collatorNoCase = std::make_unique<QCollator>(locale);
    s.collatorNoCase->setCaseSensitivity(Qt::CaseInsensitive);
    s.collatorNumbers = std::make_unique<QCollator>(locale);
    s.collatorNumbers->setCaseSensitivity(Qt::CaseInsensitive);
    s.collatorNumbers->setNumericMode(true);
}

QCollator& Collator(bool caseSensitive) {
    auto& s = S();
    if (!s.collator) MakeCollators();
    return caseSensitive ? *s.collator : *s.collatorNoCase;
}

QCollator& NumberCollator() {
    Collator(false); // made with the others
    return *S().collatorNumbers;
}

int Sign(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

} // namespace

std::string LocaleShortDateFormat() {
    LoadDateSettings();
    return S().shortFormat;
}

char LocaleDateSeparator() {
    LoadDateSettings();
    return S().separator;
}

char LocaleDecimalSeparator() {
    auto& s = S();
    if (!s.decimalLoaded) {
        s.decimalLoaded = true;
        QString d = QLocale::system().decimalPoint();
        s.decimal = (!d.isEmpty() && d.at(0).unicode() < 0x80) ? static_cast<char>(d.at(0).unicode()) : '.';
    }
    return s.decimal;
}

void SetLocaleDateSettings(char separator, std::string_view shortFormat) {
    auto& s = S();
    s.dateLoaded = true;
    s.separator = separator;
    s.shortFormat = std::string(shortFormat);
    ResetProcessDateSettings();
}

void SetLocaleDecimalSeparator(char separator) {
    S().decimalLoaded = true;
    S().decimal = separator;
}

void ResetProcessDateSettings() {
    DateSeparator = LocaleDateSeparator();
    ShortDateFormat = LocaleShortDateFormat();
}

CalendarDate Today() {
    if (S().today) return *S().today;
    // The local date reads the time-zone file each time it is asked for; a
    // privacy check asks for every person. Within one second of the clock
    // the answer stands.
    thread_local std::time_t second = -1;
    thread_local CalendarDate date;
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        const QDate d = QDate::currentDate();
        date = {d.year(), d.month(), d.day()};
        second = now;
    }
    return date;
}

void SetTodayForTesting(int year, int month, int day) { S().today = CalendarDate{year, month, day}; }

int LocaleCompareW(WideStringView a, WideStringView b) {
    int r = Sign(Collator(true).compare(View(a), View(b)));
    if (r == 0 && a != b) r = a < b ? -1 : 1; // the collator may tie distinct texts
    return r;
}

int LocaleCompareTextW(WideStringView a, WideStringView b) { return Sign(Collator(false).compare(View(a), View(b))); }

int LocaleCompareAnsi(std::string_view a, std::string_view b) { return LocaleCompareW(AnsiToWide(a), AnsiToWide(b)); }

int LocaleCompareTextAnsi(std::string_view a, std::string_view b) {
    return LocaleCompareTextW(AnsiToWide(a), AnsiToWide(b));
}

namespace {

// Each text is collated once. Texts handed over (not const) go as soon as
// they have their keys, so that the keys alone are the peak.
template <class Texts>
std::vector<std::uint32_t> RanksOf(Texts& texts, bool numbersByValue) {
    constexpr bool freeEach = !std::is_const_v<Texts>;
    QCollator& collator = numbersByValue ? NumberCollator() : Collator(false);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (auto& t : texts) {
        keys.push_back(collator.sortKey(View(t).toString()));
        if constexpr (freeEach) WideString().swap(t);
    }
    if constexpr (freeEach) std::vector<WideString>().swap(texts);
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Texts that compare equal share a rank, so their order among themselves does not matter.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<std::uint32_t> ranks(keys.size(), 0);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[order[i - 1]].compare(keys[order[i]]) < 0) ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

} // namespace

std::vector<std::uint32_t> LocaleRanksTextW(const std::vector<WideString>& texts, bool numbersByValue) {
    return RanksOf(texts, numbersByValue);
}

std::vector<std::uint32_t> LocaleRanksTextW(std::vector<WideString>&& texts, bool numbersByValue) {
    return RanksOf(texts, numbersByValue);
}

namespace {

QLocale NamedLocale(std::string_view name) {
    return QLocale(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

} // namespace

void SetCollationLocale(std::string_view localeName) {
    if (localeName.empty())
        S().pinned.reset();
    else
        S().pinned = NamedLocale(localeName);
    MakeCollators();
}

void SetCollationLanguage(std::string_view localeName) {
    QLocale language = NamedLocale(localeName);
    if (language.language() == QLocale::C) language = QLocale(QLocale::English, QLocale::UnitedStates);
    if (language == S().language) return;
    S().language = language;
    if (S().collator) MakeCollators();
}

char16_t WideCharUpper(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
    return QChar::toUpper(static_cast<char32_t>(c)) <= 0xFFFF ? static_cast<char16_t>(QChar::toUpper(static_cast<char32_t>(c))) : c;
}

char16_t WideCharLower(char16_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
    return QChar::toLower(static_cast<char32_t>(c)) <= 0xFFFF ? static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(c))) : c;
}

bool WideCharIsLetterOrDigit(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    const QChar q(c);
    return q.isLetter() || q.isDigit();
}

WideString WideUpper(WideStringView s) {
    WideString r(s);
    for (auto& c : r) c = WideCharUpper(c);
    return r;
}

WideString WideLower(WideStringView s) {
    WideString r(s);
    for (auto& c : r) c = WideCharLower(c);
    return r;
}

std::string AnsiUpper(std::string_view s) {
    WideString w = WideUpper(AnsiToWide(s));
    std::string r = WideToAnsi(w);
    return r.size() == s.size() ? r : std::string(s);
}

std::string AnsiLower(std::string_view s) {
    WideString w = WideLower(AnsiToWide(s));
    std::string r = WideToAnsi(w);
    return r.size() == s.size() ? r : std::string(s);
}
