#pragma once
// Partial dates: the family's date texts may lack their day, their month or
// both, hold wildcards ("?", "x", "X", "_") for unknown digits and carry words
// around them. These helpers read such texts into day, month and year numbers
// (0 = missing, negative = uncertain), sort, compare and subtract them, and
// turn numbers back into display text in the process's date format
// (`ShortDateFormat`, `DateSeparator` of platform/Locale.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Locale.h"
#include "platform/WideString.h"

// ---- The locale's conversions ------------------------------------------------
// Text to date by the process's short date format: the format's order of day,
// month and year; two numbers are day and month of the current year; a year of
// one or two digits is put into the window of 50 years around today; blanks
// before each part are allowed, anything else left over fails (so "12.05."
// fails). True and the date on success.
bool LocaleTextToDate(std::string_view text, CalendarDate& date);
// A valid calendar date in the process's short date format ("" when invalid).
std::string LocaleDateToText(int year, int month, int day);

// ---- Reading date texts --------------------------------------------------------

// The date characters "0123456789?xX_".
bool IsDateChar(char c);
// Digit value; 0 for a wildcard; -1 for any other character.
int DateCharValue(char c);
// The number of a run of date characters, negative when the run holds a
// wildcard. Very long runs stop growing at 999,999,999.
int ParseDateNumber(std::string_view run);
int ParseDateNumber(const char* chars, int count);

// Day, month and year of a date text; 0 for a missing part, negative for an
// uncertain one. A null or empty text gives three zeros.
void ParseDate(std::string_view text, int& day, int& month, int& year);
void ParseDate(const char* text, int& day, int& month, int& year);

// |year|*416 + |month|*32 + |day| of ReadDmyDate; before our era the year's
// part counts below zero, so those dates sort first, the earliest first; 0
// for an empty text.
std::int64_t DateSortKey(std::string_view text);
std::int64_t DateSortKey(const char* text);

// The year part of a date text as typed (wildcards kept), with the era word
// after a year before our era ("250 v. Chr."); "" for an empty text, the whole
// text when it holds no date character.
std::string ExtractYearText(std::string_view text);
std::string ExtractYearText(const char* text);

// ---- Years before our era ------------------------------------------------------
// A negative year of ParseDate means an uncertain one, as stored files have it;
// a year before our era ("250 B.C.", "ca. 2480 v. Chr.") has a mark of its own.

// The era words of years before ours in upper case: the language's
// ("GEDCOM.BC"), the usual spellings, then those of every shipped language,
// so that a date keeps its era whatever language it was written in.
std::vector<WideString> BeforeEraWords();
// Takes an era word of words off the end of text (with or without a blank
// before it, but after a digit or a blank); true when there was one.
bool StripEraWord(WideStringView& text, const std::vector<WideString>& words);

struct DmyDate {
    int day = 0, month = 0, year = 0; // as ParseDate gives them
    bool beforeEra = false;           // the year lies before our era
};
// ParseDate's numbers and the era: a text that ends with an era word is read
// without it (a lone year below 100 is a year there too), and is marked
// before our era when it has a year.
DmyDate ReadDmyDate(std::string_view text);
DmyDate ReadDmyDate(const char* text);
// The year counted through both eras (1 B.C. is 0, 2 B.C. is -1), its
// uncertainty dropped; 0 for a missing year.
std::int64_t EraYear(const DmyDate& date);
// The date whole years later (earlier for a negative number), across the
// eras; an uncertain year stays uncertain, a missing one missing.
DmyDate YearsLater(const DmyDate& date, int years);

// ---- Working with date numbers -------------------------------------------------

// True when date 1 lies after date 2 (absolute values; a missing part that
// would decide gives false; equal dates give orEqual). The numbers alone are
// years of our era; a DmyDate's mark places its year before it.
bool CompareDmyDates(int day1, int month1, int year1, int day2, int month2, int year2, bool orEqual);
bool CompareDmyDates(const DmyDate& date1, const DmyDate& date2, bool orEqual);
bool IsDmyAfter(int day1, int month1, int year1, int day2, int month2, int year2);
bool IsDmyAfter(const DmyDate& date1, const DmyDate& date2);
bool IsDmyAfterOrEqual(int day1, int month1, int year1, int day2, int month2, int year2);
bool IsDmyAfterOrEqual(const DmyDate& date1, const DmyDate& date2);
// Whole years from date 1 to date 2; made negative (or 0) when any part was uncertain.
int YearsBetweenDmy(int day1, int month1, int year1, int day2, int month2, int year2);
int YearsBetweenDmy(const DmyDate& date1, const DmyDate& date2);
// Julian rule before 1582, Gregorian from then on.
bool IsLeapYear(int year);
// True when the day cannot exist in the month (a month above 12 too; month 0 never).
bool IsDayBeyondMonth(int day, int month, int year);

// Display text: a complete valid date in the locale's form, else the present
// parts only, two-digit day and month, in the order of the short date format
// ("12.05." for day 12, month 5 and no year under "dd.MM.yyyy").
std::string DmyToDateText(int year, int month, int day);
// The process's short date format with two-letter day and month parts and a
// four-letter year part, missing parts added ("d.M.yy" gives "dd.MM.yyyy");
// the argument's number of fields bounds how many fields are looked at.
std::string NormalizeDateText(std::string_view format);

// Takes the locale's separator and normalised short date format as the system's
// (SystemDateSeparator, SystemShortDateFormat of platform/Locale.h) and
// installs both as the process's date settings.
void InitSystemDateFormat();
// Puts the system's date format back as the process's date settings.
void RestoreSystemDateFormat();

// Absolute value (the smallest int gives the largest).
int AbsInt(int value);
