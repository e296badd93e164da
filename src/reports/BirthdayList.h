#pragma once
// The birthday list: every person whose day and month of birth are known,
// through the calendar year under month headings, one line per person with the
// day, the name and the life span; format 7 writes "Name;DD.MM.YYYY;1" lines.
// Selection and entries are headless; the report frame (dialogs, file) is
// CreateBirthdayList's.

#include <vector>

#include "platform/WideString.h"
#include "reports/ReportWriter.h"

struct TPerson;

// The message keys of the month headings, January to December.
extern const char* const BirthdayMonthKeys[12];

struct BirthdayListOptions {
    bool livingOnly = true;     // GLnurLebende
    bool callNameOnly = true;   // GLKurznamen
    static BirthdayListOptions FromSettings();
};

// month * 32 + day of the birth date into the person's work number; false when
// day or month is not positive, or (living only) the person is not living (the
// key stays stored then).
bool BirthdaySortKey(TPerson* person, bool livingOnly);

// The persons of the family list that qualify, by birthday through the year;
// the same birthday keeps family-list order. Work numbers are cleared first and
// those of the listed persons are 0 afterwards.
std::vector<TPerson*> SelectBirthdayPersons(const BirthdayListOptions& options);

// The entries (month headings from monthNames, not in format 7).
void WriteBirthdayEntries(ReportWriter& out, const std::vector<TPerson*>& persons, const BirthdayListOptions& options,
                          const WideString (&monthNames)[12]);
