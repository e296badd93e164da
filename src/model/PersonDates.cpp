#include "model/PersonDates.h"

#include <array>
#include <unordered_map>

#include "app/Settings.h"
#include "model/Dates.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/TextUtils.h"
#include "platform/Locale.h"

namespace {

constexpr int kDeathDateIndex = 27;
constexpr int kDeathPlaceIndex = 28;
constexpr int kBirthDateIndex = 2;
constexpr int kBaptismDateExtra = 1;
constexpr int kBurialDateExtra = 8;
constexpr int kBurialPlaceExtra = 9;

// The date of a date text whose year is known and certain.
bool CertainYearDate(const char* dateText, DmyDate& date) {
    if (IsEmptyText(dateText)) return false;
    date = ReadDmyDate(dateText);
    return date.year > 0;
}

// Whole years from the date to today when the date has a certain year; a
// missing month or day never subtracts the last year (an uncertain one counts
// by its digits).
bool YearsUntilToday(const char* dateText, int& years) {
    DmyDate date;
    if (!CertainYearDate(dateText, date)) return false;
    const CalendarDate today = Today();
    years = static_cast<int>(today.year - EraYear(date)); // years are below a billion
    const int month = AbsInt(date.month);
    const int day = AbsInt(date.day);
    if (month > 0 && (today.month < month || (today.month == month && day > 0 && today.day < day))) --years;
    return true;
}

constexpr int kMaxAgeDepth = 9;

// The age from the person's own dates; false when none has a certain year.
bool OwnAge(const TPerson* person, int& age) {
    if (YearsUntilToday(GetText(person, kBirthDateIndex), age)) return true;
    if (YearsUntilToday(GetExtraText(person, kBaptismDateExtra), age)) return true;
    for (const TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get()) {
        if (YearsUntilToday(e->MarriageDate.get(), age)) {
            age += 20;
            return true;
        }
    }
    return false;
}

// Estimates of persons without own dates, by person and depth, for one query:
// a child reached along several lines (or listed twice) is worked out once.
using AgeMemo = std::unordered_map<const TPerson*, std::array<int, kMaxAgeDepth + 1>>;

int AgeFromChildren(const TPerson* person, int depth, AgeMemo& memo);

int AgeAt(const TPerson* person, int depth, AgeMemo& memo) {
    if (depth > kMaxAgeDepth) return 0;
    int age = 0;
    if (OwnAge(person, age)) return age;
    auto [it, added] = memo.try_emplace(person);
    if (added) it->second.fill(-1);
    if (it->second[static_cast<std::size_t>(depth)] < 0) {
        const int value = AgeFromChildren(person, depth, memo);
        memo[person][static_cast<std::size_t>(depth)] = value; // the map may have grown meanwhile
    }
    return memo[person][static_cast<std::size_t>(depth)];
}

// A parent is taken to be at least 20 years older than its oldest child.
int AgeFromChildren(const TPerson* person, int depth, AgeMemo& memo) {
    int value = 0;
    for (const TRelativeEntry* e = person->Children.get(); e; e = e->Next.get()) {
        if (!e->Person) continue;
        const int a = AgeAt(e->Person, depth + 1, memo) + 20;
        if (a >= value) value = a;
    }
    return value;
}

} // namespace

int PersonAgeEx(const TPerson* person, int depth) {
    if (!person || depth > kMaxAgeDepth) return 0;
    int age = 0;
    if (OwnAge(person, age)) return age;
    if (!person->Children) return 0;
    AgeMemo memo;
    return AgeFromChildren(person, depth, memo);
}

int PersonAge(const TPerson* person) { return PersonAgeEx(person, 0); }

bool IsLiving(const TPerson* person) {
    if (!person) return false;
    if (!IsEmptyText(GetText(person, kDeathDateIndex)) || !IsEmptyText(GetText(person, kDeathPlaceIndex)) ||
        !IsEmptyText(GetExtraText(person, kBurialDateExtra)) || !IsEmptyText(GetExtraText(person, kBurialPlaceExtra)))
        return false;
    return PersonAge(person) <= DSmaxAlter;
}

int GetAgeInYears(const TPerson* person) {
    DmyDate birth;
    if (!person || !CertainYearDate(GetText(person, kBirthDateIndex), birth)) return -1;
    if (IsLiving(person)) {
        const CalendarDate today = Today();
        return YearsBetweenDmy(birth, DmyDate{today.day, today.month, today.year, false});
    }
    DmyDate death;
    if (!CertainYearDate(GetText(person, kDeathDateIndex), death)) return -1;
    return YearsBetweenDmy(birth, death);
}

int YearsSinceDeath(const TPerson* person) {
    int years = 0;
    if (YearsUntilToday(GetText(person, kDeathDateIndex), years)) return years;
    if (YearsUntilToday(GetExtraText(person, kBurialDateExtra), years)) return years;
    return PersonAge(person) - DSmaxAlter;
}

namespace {

// The data of the long dead may all be shown.
bool ShownWhole(const TPerson* person) {
    return DSVRB != 1 && !IsLiving(person) && YearsSinceDeath(person) >= DSVJahretot;
}

bool MayShowLivingData(int kind) {
    const bool living = DSLebende != 0;
    switch (kind) {
    case PDK_Person:
        return living;
    case PDK_Occupation:
    case PDK_Religion:
        return living && DSLRB >= 1;
    case PDK_Dates:
        return living && DSLRB >= 3;
    case PDK_Places:
        return living && DSLRB >= 2;
    case PDK_Notes:
        return living && DSLAnmerkungen != 0;
    case PDK_Sources:
        return living && DSLQuellen != 0;
    case PDK_Pictures:
        return living && DSLBilder != 0;
    default:
        return true;
    }
}

} // namespace

bool MayShowPersonData(const TPerson* person, int kind) { return ShownWhole(person) || MayShowLivingData(kind); }

unsigned MayShowPersonDataMask(const TPerson* person) {
    if (ShownWhole(person)) return 0xFFu;
    unsigned mask = 0;
    for (int kind = PDK_Person; kind <= PDK_Pictures; ++kind)
        if (MayShowLivingData(kind)) mask |= 1u << kind;
    return mask;
}
