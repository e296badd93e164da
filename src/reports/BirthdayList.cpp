/*
 * Selects the persons whose birth day and month are known and writes them as birthday entries.
 * BirthdaySortKey parses each birth date and stores month * 32 + day in WorkNumber.
 * SelectBirthdayPersons keeps the qualifying persons from the whole family list, sorts them by
 * that key and zeroes the keys again. WriteBirthdayEntries then writes either semicolon rows for a
 * tabular sink, or month headings followed by the day, the name and the life span.
 */
#include "reports/BirthdayList.h"

#include <algorithm>

#include "app/Settings.h"
#include "model/Dates.h"
#include "model/Person.h"
#include "model/PersonDates.h"
#include "model/PersonTexts.h"
#include "platform/StoredText.h"
#include "platform/WideFormat.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

const char* const BirthdayMonthKeys[12] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};

BirthdayListOptions BirthdayListOptions::FromSettings() {
    BirthdayListOptions options;
    // The nonzero setting flags become booleans.
    options.livingOnly = ListPrintOptions.GLnurLebende != 0;
    options.callNameOnly = ListPrintOptions.GLKurznamen != 0;
    return options;
}

bool BirthdaySortKey(TPerson* person, bool livingOnly) {
    int day = 0, month = 0, year = 0;
    ParseDate(person->BirthDate.c_str(), day, month, year);
    if (day <= 0 || month <= 0) return false;
    // With days below 32, keys order by month and then by day: 5 March gives 3*32+5 = 101, which
    // comes before 1 April at 129.
    person->WorkNumber = month * 32 + day;
    return !(livingOnly && !IsLiving(person));
}

std::vector<TPerson*> SelectBirthdayPersons(const BirthdayListOptions& options) {
    ClearPersonMarks();
    TPerson* first = FamilyList;
    while (first != nullptr && first->Previous != nullptr) first = first->Previous;
    std::vector<TPerson*> persons;
    for (TPerson* p = first; p != nullptr; p = p->Next)
        if (BirthdaySortKey(p, options.livingOnly)) persons.push_back(p);
    // A stable sort keeps the family-list order of equal birthdays.
    std::stable_sort(persons.begin(), persons.end(),
                     [](const TPerson* a, const TPerson* b) { return a->WorkNumber < b->WorkNumber; });
    for (TPerson* p : persons) p->WorkNumber = 0;
    return persons;
}

namespace {

// Formats without underline take the names without marks.
void AppendEntryName(ReportWriter& out, const TPerson* person, const BirthdayListOptions& options, WideStringView before,
                     WideStringView after) {
    // With call names only, or a sink that does not mark call names, the name is one wrapped text;
    // otherwise AppendGivenNames writes the given names, followed by the surname and the trailing
    // text.
    if (options.callNameOnly || !out.Sink().MarksCallNames()) {
        out.AppendWrappedText(WideString(before) + FormatGivenNamesSurnameW(person, options.callNameOnly) + WideString(after));
        return;
    }
    WideString surname;
    // A missing or empty birth name shows as " ...".
    if (person->BirthName.get() == nullptr || *person->BirthName.get() == '\0') surname = u" ...";
    else surname = u" " + StoredToWide(person->BirthName.c_str());
    if (person->GivenNames.get() && *person->GivenNames.get())
        out.AppendGivenNames(before, StoredToWide(person->GivenNames.c_str()), surname + WideString(after));
    else
        out.AppendWrappedText(WideString(before) + u"..." + surname + WideString(after));
}

WideString Decimal(int value) { return AsciiToWide(std::to_string(value)); }

} // namespace

void WriteBirthdayEntries(ReportWriter& out, const std::vector<TPerson*>& persons, const BirthdayListOptions& options,
                          const WideString (&monthNames)[12]) {
    const bool table = out.Sink().Tabular();
    int lastMonth = 0;
    for (TPerson* person : persons) {
        int day = 0, month = 0, year = 0;
        ParseDate(person->BirthDate.c_str(), day, month, year);
        if (!table && month != lastMonth) {
            if (lastMonth != 0) out.EndParagraph(1);
            // Headings are written with IndentedParagraph 1 and entries with 0.
            IndentedParagraph = 1;
            // (month - 1) % 12 maps months 1 to 12 to indices 0 to 11.
            out.AppendBoldText(monthNames[(month - 1) % 12]);
            out.EndParagraph(1);
            lastMonth = month;
        }
        IndentedParagraph = 0;
        if (table) {
            // The name is the one cell from data; the line drops its leading blanks.
            const WideString name = ReportText(FormatGivenNamesSurnameW(person, options.callNameOnly));
            // An all-blank name gives npos, which min turns into an empty cell.
            const std::size_t first = std::min(name.find_first_not_of(u' '), name.size());
            out.AppendWrappedText(TableCell(WideStringView(name).substr(first)) +
                                  WideFormat(u";%02d.%02d.%d;1", {day, month, year}));
            out.EndParagraph(1);
            continue;
        }
        AppendEntryName(out, person, options, WideFormat(u"%02d. ", {day}), {});
        int deathDay = 0, deathMonth = 0, deathYear = 0;
        ParseDate(person->DeathDate.c_str(), deathDay, deathMonth, deathYear);
        const bool living = IsLiving(person);
        // Parentheses appear when either year is known or the person is not living; for example, a
        // non-living person born in 1950 without a death year gets " (1950-...)".
        const bool show = year > 0 || deathYear > 0 || !living;
        if (show) out.AppendText(" (");
        // An unknown birth year shows "..." whenever the parentheses are shown.
        if (year > 0) out.AppendWrappedText(Decimal(year));
        else if (deathYear > 0 || !living) out.AppendText("...");
        if (deathYear > 0) out.AppendWrappedText(u"-" + Decimal(deathYear));
        else if (!living) out.AppendText("-...");
        if (show) out.AppendText(")");
        out.EndParagraph(1);
    }
}
