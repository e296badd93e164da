#pragma once
// The user's locale as the program uses it: short date format and separator
// (both the locale's own and the process's current ones), today's date,
// collation and per-character case.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

// The locale's short date format in the class library's notation ("dd.MM.yyyy",
// "M/d/yyyy") and its date separator.
std::string LocaleShortDateFormat();
char LocaleDateSeparator();
char LocaleDecimalSeparator();

// Pins the locale's date settings (tests, and a locale without a usable format).
void SetLocaleDateSettings(char separator, std::string_view shortFormat);
void SetLocaleDecimalSeparator(char separator);

// The process's current date settings (the class library's DateSeparator and
// ShortDateFormat): start as the locale's, changed by family files and imports.
extern char DateSeparator;
extern std::string ShortDateFormat;
// Puts the process's date settings back to the locale's.
void ResetProcessDateSettings();
// The system's own date input format, kept when the program starts
// (InitSystemDateFormat of model/Dates.h): the defaults of a scenario's date
// format, and what opening or closing a family puts back.
extern char SystemDateSeparator;
extern std::string SystemShortDateFormat;

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
// Today's date; tests pin it.
CalendarDate Today();
void SetTodayForTesting(int year, int month, int day);

// Locale collation of wide texts, with and without regard to case (results <0, 0, >0).
int LocaleCompareW(WideStringView a, WideStringView b);
int LocaleCompareTextW(WideStringView a, WideStringView b);
// The same for narrow texts in the system ANSI code page.
int LocaleCompareAnsi(std::string_view a, std::string_view b);
int LocaleCompareTextAnsi(std::string_view a, std::string_view b);
// Ranks in the order of LocaleCompareTextW: a text sorts before another exactly
// when its rank is lower, and texts that compare equal share a rank. Each text
// is collated once (a sort key), so long lists sort fast. With numbersByValue
// a run of digits sorts by its value ("line 22" before "line 215").
std::vector<std::uint32_t> LocaleRanksTextW(const std::vector<WideString>& texts, bool numbersByValue = false);
// The same for texts no longer needed: each is freed once ranked (texts ends empty).
std::vector<std::uint32_t> LocaleRanksTextW(std::vector<WideString>&& texts, bool numbersByValue = false);
// Collation follows this locale ("de_DE"); empty = the user's locale.
void SetCollationLocale(std::string_view localeName);
// The language the user chose ("de", "en_US"): where the locale collation
// follows is C or POSIX, which know no letters beyond code units, collation
// and case-blind comparison follow this language instead. English by default.
void SetCollationLanguage(std::string_view localeName);

// Per-character case, never expanding a character ("ß" stays "ß").
char16_t WideCharUpper(char16_t c);
char16_t WideCharLower(char16_t c);
// Letters and digits of every script (word characters); a lone surrogate half is neither.
bool WideCharIsLetterOrDigit(char16_t c);
WideString WideUpper(WideStringView s);
WideString WideLower(WideStringView s);
// Upper/lower case of a narrow text in the system ANSI code page, byte for byte.
std::string AnsiUpper(std::string_view s);
std::string AnsiLower(std::string_view s);
