/*
 * Checks a person's birth, baptism, confirmation and death dates for a day beyond its month,
 * giving one finding per bad date along with its sheet page.
 */
#include "tools/InputCheck.h"

#include <cstdlib>

#include "app/Language.h"
#include "model/Dates.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"

namespace {

bool InvalidDay(const char* date) {
    int day = 0, month = 0, year = 0;
    ParseDate(date, day, month, year);
    // Parts are tested by their absolute values, so a negative parsed day, month or year is
    // checked as positive.
    return IsDayBeyondMonth(std::abs(day), std::abs(month), std::abs(year));
}

struct DayRule {
    const char* key;
    int page;
    const char* (*date)(const TPerson*);
};

const DayRule kRules[] = {
    {"InvalidBirthday", 1, [](const TPerson* p) { return GetText(p, 2); }},
    {"InvalidChristday", 101, [](const TPerson* p) { return GetExtraText(p, 1); }},
    {"InvalidConfirmday", 102, [](const TPerson* p) { return GetExtraText(p, 5); }},
    {"InvalidDeathday", 1, [](const TPerson* p) { return GetText(p, 27); }},
};

} // namespace

std::vector<PlausiFinding> CheckInvalidDays(const TPerson* person) {
    std::vector<PlausiFinding> findings;
    if (!person) return findings;
    for (const DayRule& rule : kRules) {
        const char* date = rule.date(person);
        // A missing or empty date gives no finding.
        if (!date || !*date || !InvalidDay(date)) continue;
        findings.push_back({GetLangText(rule.key) + u" [" + StoredToWide(date) + u"].", rule.page});
    }
    return findings;
}
