#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "model/Dates.h"
#include "platform/IniFiles32.h"
#include "platform/Locale.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using namespace kgtest;
using Fmt = DateFormat;

class DatesTest : public ::testing::Test {
protected:
    void SetUp() override { SetTodayForTesting(2026, 12, 12); }
    void TearDown() override {
        SetLocaleDateSettings('.', "dd.MM.yyyy");
        SetTodayForTesting(2026, 12, 12);
    }
};

TEST_F(DatesTest, ParseDate) {
    struct Row {
        Fmt fmt;
        const char* text;
        int day, month, year;
    };
    const Row rows[] = {
        {DMY, "12.05.1850", 12, 5, 1850},
        {DMY, "12.5.1850", 12, 5, 1850},
        {DMY, "1850", 0, 0, 1850},
        {DMY, "50", 0, 0, 0},                 // a lone year below 100 means nothing
        {DMY, "um 1850", 0, 0, 1850},
        {DMY, "ABT 1850", 0, 0, 1850},
        {DMY, "05.1850", 0, 5, 1850},         // the larger number is the year
        {DMY, "1850.05", 0, 0, -1850},        // a part after the year makes it uncertain
        {DMY, "1850/5", 0, 0, -1850},
        {DMY, "1850-1860", 0, 0, -1850},
        {DMY, "1850-??", 0, 0, -1850},        // an unknown part after the year counts too
        {DMY, "1850.00", 0, 0, 1850},
        {DMY, "12.05.18??", 12, 5, -1800},
        {DMY, "xx.05.1850", 0, 5, 1850},      // a run of wildcards only is 0
        {DMY, "12.05.18_x", 12, 5, -1800},
        {DMY, "18??", 0, 0, -1800},           // a lone uncertain year is kept
        {DMY, "um 18??", 0, 0, -1800},
        {DMY, "1?", 0, 0, 0},
        {DMY, "32.13.1850", -32, -13, 1850},
        {DMY, "1850?", 0, 0, 1850},           // a question mark after four digits is dropped
        {DMY, "12.05.", 12, 5, 0},            // the locale reading fails on the trailing separator
        {DMY, "12.05", 12, 5, 12},            // rejected locale reading keeps its day (kept on purpose)
        {DMY, "12.05.85", 12, 5, 85},
        {DMY, "29.02.1700", 29, 2, 1700},     // no such day: read by the scan
        {DMY, "ca. 12.05.1850", 12, 5, 1850},
        {DMY, "12.05.1850 in Berlin", 12, 5, 1850},
        {DMY, "12.05.1850 Essex", 12, 5, 1850},
        {DMY, "5/12/1850", 5, 12, 1850},      // other separators by the format's order
        {DMY, "", 0, 0, 0},
        {DMY, "unbekannt", 0, 0, 0},
        {DMY, ".", 0, 0, 0},
        {MDY, "5/12/1850", 12, 5, 1850},
        {MDY, "05/12/1850", 12, 5, 1850},
        {MDY, "1850", 0, 0, 1850},
        {MDY, "05/1850", 0, 5, 1850},
        {MDY, "1850/05", 0, 0, -1850},
        {MDY, "5/12/18??", 12, 5, -1800},
        {MDY, "13/32/1850", -32, -13, 1850},
        {MDY, "12.05.1850", 5, 12, 1850},     // read in the format's order: month first
        {MDY, "12/05/", 12, 5, 0},
        {MDY, "5/12", 12, 5, 12},
        {MDY, "5/12/85", 12, 5, 85},
        {MDY, "abt 5/12/1850", 12, 5, 1850},
    };
    ForEachRowInItsFormat(rows, [](const Row& r) {
        int d = 99, m = 99, y = 99;
        ParseDate(r.text, d, m, y);
        EXPECT_EQ(d, r.day);
        EXPECT_EQ(m, r.month);
        EXPECT_EQ(y, r.year);
    });
    int d = 1, m = 1, y = 1;
    ParseDate(static_cast<const char*>(nullptr), d, m, y);
    EXPECT_EQ(d + m + y, 0);
}

TEST_F(DatesTest, DateSortKey) {
    struct Row {
        Fmt fmt;
        const char* text;
        std::int64_t key;
    };
    const Row rows[] = {
        {DMY, "05.1850", 1850 * 416 + 5 * 32},
        {DMY, "", 0},
        {DMY, "12.05.1850", 1850 * 416 + 5 * 32 + 12},
        {DMY, "12.05.18??", 1800 * 416 + 5 * 32 + 12}, // absolute values
        {DMY, "32.13.1850", 1850 * 416 + 13 * 32 + 32},
        {MDY, "5/12/1850", 1850 * 416 + 5 * 32 + 12},
        {MDY, "05/1850", 1850 * 416 + 5 * 32},
        {MDY, "", 0},
    };
    ForEachRowInItsFormat(rows, [](const Row& r) { EXPECT_EQ(DateSortKey(r.text), r.key); });
    // A year alone sorts before every date of that year.
    EXPECT_LT(DateSortKey("1850"), DateSortKey("01.01.1850"));
    EXPECT_EQ(DateSortKey(static_cast<const char*>(nullptr)), 0);
}

TEST_F(DatesTest, ExtractYearText) {
    struct Row {
        Fmt fmt;
        const char* text;
        const char* year;
    };
    const Row rows[] = {
        {DMY, "", ""},
        {DMY, "unbekannt", "unbekannt"},      // no date character: the whole text
        {DMY, "12.05.1850", "1850"},
        {DMY, "12.05.85", "1985"},            // the locale's reading expands two digits
        {DMY, "um 1850", "1850"},
        {DMY, "12.05.18??", "18??"},          // wildcards kept
        {DMY, "1850?", "1850"},
        {DMY, "12.05.", "?"},
        {DMY, "05.1850", "1850"},
        {DMY, "1850.05", "1850"},
        {DMY, "1850-60", "1850"},
        {DMY, "5.1850", "1850"},
        {DMY, ".05.1850", "1850"},
        {DMY, "32.13.1850", "1850"},
        {MDY, "5/12/1850", "1850"},
        {MDY, "5/12/18??", "18??"},
        {MDY, "12.05.1850", "1850"},
        {MDY, "12/05/", "?"},
    };
    ForEachRowInItsFormat(rows, [](const Row& r) { EXPECT_EQ(ExtractYearText(r.text), r.year); });
    // A format without a year field gives the whole text for three runs.
    SetLocaleDateSettings('.', "dd.MM");
    EXPECT_EQ(ExtractYearText("12.05.18??"), "12.05.18??");
}

TEST_F(DatesTest, CompareDmyDates) {
    struct Row {
        int d1, m1, y1, d2, m2, y2;
        bool after, afterOrEqual;
    };
    const Row rows[] = {
        {0, 5, 1850, 1, 5, 1850, false, false}, // a missing day decides nothing
        {1, 5, 1850, 0, 5, 1850, false, false},
        {1, 1, 1851, 31, 12, 1850, true, true},
        {31, 12, 1850, 1, 1, 1851, false, false},
        {12, 5, 1850, 12, 5, 1850, false, true},
        {12, 5, -1850, 11, 5, 1850, true, true}, // uncertain parts compare by absolute value
        {0, 0, 0, 1, 1, 1850, false, false},
        {5, 6, 1850, 5, 0, 1850, false, false},
        {5, 6, 1850, 5, 0, 1849, true, true},   // the year decides before the missing month matters
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.d1 << "." << r.m1 << "." << r.y1 << " vs " << r.d2 << "." << r.m2
                                        << "." << r.y2);
        EXPECT_EQ(CompareDmyDates(r.d1, r.m1, r.y1, r.d2, r.m2, r.y2, false), r.after);
        EXPECT_EQ(IsDmyAfter(r.d1, r.m1, r.y1, r.d2, r.m2, r.y2), r.after);
        EXPECT_EQ(IsDmyAfterOrEqual(r.d1, r.m1, r.y1, r.d2, r.m2, r.y2), r.afterOrEqual);
    }
}

TEST_F(DatesTest, YearsBetweenDmy) {
    struct Row {
        int d1, m1, y1, d2, m2, y2;
        int years;
    };
    const Row rows[] = {
        {15, 6, 1800, 14, 6, 1850, 49},
        {15, 6, -1800, 14, 6, 1850, -49},  // uncertain: negated
        {15, 6, 1800, 15, 6, 1850, 50},
        {1, 7, 1800, 30, 6, 1850, 49},
        {0, 0, 1800, 0, 0, 1850, 50},
        {1, 1, 1850, 1, 1, 1850, 0},
        {1, 1, 1850, 1, 1, -1850, 0},
        {1, 2, 1850, 1, 1, 1850, -1},       // backwards
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.d1 << "." << r.m1 << "." << r.y1 << " to " << r.d2 << "." << r.m2
                                        << "." << r.y2);
        EXPECT_EQ(YearsBetweenDmy(r.d1, r.m1, r.y1, r.d2, r.m2, r.y2), r.years);
    }
}

TEST_F(DatesTest, IsLeapYear) {
    struct Row {
        int year;
        bool leap;
    };
    const Row rows[] = {{1500, true}, {1700, false}, {1600, true}, {1851, false}, {1900, false},
                        {2000, true}, {1580, true},  {1100, true}, {-4, true},    {-5, false}};
    for (const Row& r : rows) EXPECT_EQ(IsLeapYear(r.year), r.leap) << r.year;
}

TEST_F(DatesTest, IsDayBeyondMonth) {
    struct Row {
        int day, month, year;
        bool beyond;
    };
    const Row rows[] = {
        {29, 2, 1700, true},  {29, 2, 1500, false}, {31, 4, 1850, true},   {5, 0, 1850, false},
        {1, 13, 1850, true},  {30, 4, 1850, false}, {29, 2, 2000, false},  {29, 2, 1900, true},
        {-31, -4, 1850, true}, {0, 2, 1850, false}, {32, 1, 1850, true},   {31, -12, 1850, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsDayBeyondMonth(r.day, r.month, r.year), r.beyond) << r.day << "." << r.month << "." << r.year;
}

TEST_F(DatesTest, DmyToDateText) {
    struct Row {
        Fmt fmt;
        int year, month, day;
        const char* text;
    };
    const Row rows[] = {
        {DMY, 1850, 5, 0, "05.1850"},
        {DMY, 1850, 0, 0, "1850"},
        {DMY, 0, 5, 12, "12.05."},          // trailing separator
        {DMY, 1850, 5, 12, "12.05.1850"},
        {DMY, 850, 5, 12, "12.05.0850"},    // the locale's four-digit year
        {DMY, 1850, 2, 30, "30.02.1850"},   // no such date: parts only
        {DMY, 0, 0, 12, "12."},
        {DMY, -1850, 5, 12, "12.05."},      // uncertain parts are left out
        {DMY, 0, 0, 0, ""},
        {DMY, 12345, 5, 12, "12.05.12345"},
        {MDY, 1850, 5, 12, "5/12/1850"},
        {MDY, 1850, 5, 0, "05/1850"},
        {MDY, 0, 5, 12, "05/12/"},
        {MDY, 1500, 2, 29, "02/29/1500"},   // not a day of the locale's calendar
        {MDY, 1850, 0, 0, "1850"},
    };
    for (const Row& r : rows) {
        UseDateFormat(r.fmt);
        SCOPED_TRACE(testing::Message() << (r.fmt == DMY ? "DMY " : "MDY ") << r.year << "/" << r.month << "/"
                                        << r.day);
        EXPECT_EQ(DmyToDateText(r.year, r.month, r.day), r.text);
    }
}

TEST_F(DatesTest, DisplayTextReadsBack) {
    const int dates[][3] = {{1850, 5, 12}, {1850, 5, 0}, {1850, 0, 0}, {1999, 12, 31}, {1500, 2, 29}};
    for (Fmt f : {DMY, MDY}) {
        UseDateFormat(f);
        for (const auto& date : dates) {
            const std::string text = DmyToDateText(date[0], date[1], date[2]);
            SCOPED_TRACE(DateFormatLabel(f, text));
            int d = 0, m = 0, y = 0;
            ParseDate(text, d, m, y);
            EXPECT_EQ(y, date[0]);
            EXPECT_EQ(m, date[1]);
            EXPECT_EQ(d, date[2]);
        }
    }
}

TEST_F(DatesTest, NormalizeDateText) {
    struct Row {
        char sep;
        const char* localeFormat;
        const char* argument;
        const char* result;
    };
    const Row rows[] = {
        {'.', "d.M.yy", "d.M.yy", "dd.MM.yyyy"},
        {'/', "M/d/yyyy", "M/d/yyyy", "MM/dd/yyyy"},
        {'-', "yyyy-MM-dd", "yyyy-MM-dd", "yyyy-MM-dd"},
        {'.', "d.M", "d.M", "dd.MM.yyyy"},              // the missing year is added
        {'.', "TT.MM.JJJJ", "TT.MM.JJJJ", "TT.MM.JJJJ"},
        {'/', "dd.MM.yyyy", "dd.MM.yyyy", "dd/MM/yyyy"}, // the separator does not split the format
        {'-', "yyyy-MM-dd", "d", "yyyy-MM-dd"},          // one field in the argument: two looked at
        {'.', "dd.MM.yyyy", "", "dd.MM.yyyy"},
    };
    for (const Row& r : rows) {
        SetLocaleDateSettings(r.sep, r.localeFormat);
        SCOPED_TRACE(r.localeFormat);
        EXPECT_EQ(NormalizeDateText(r.argument), r.result);
    }
}

TEST_F(DatesTest, LocaleConversions) {
    struct Row {
        Fmt fmt;
        const char* text;
        int year, month, day; // year 0: the conversion fails
    };
    const Row rows[] = {
        {DMY, "12.05.1850", 1850, 5, 12},
        {DMY, "12.05.", 0, 0, 0},
        {DMY, "12.05", 2026, 5, 12},          // two numbers: the current year
        {DMY, "12.05.85", 1985, 5, 12},       // two-digit years fall into the 50-year window
        {DMY, "12.05.76", 1976, 5, 12},
        {DMY, "12.05.75", 2075, 5, 12},
        {DMY, "1.1.5", 2005, 1, 1},
        {DMY, "31.04.1850", 0, 0, 0},
        {DMY, "29.02.1700", 0, 0, 0},         // the locale's calendar is Gregorian
        {DMY, "12.05.1850x", 0, 0, 0},
        {DMY, "12. 05. 1850", 1850, 5, 12},
        {DMY, "12.05.1850.", 1850, 5, 12},
        {DMY, "12.05.12345", 0, 0, 0},
        {DMY, "5/12/1850", 0, 0, 0},
        {DMY, "", 0, 0, 0},
        {MDY, "5/12/1850", 1850, 5, 12},
        {MDY, "5/12", 2026, 5, 12},
        {MDY, "12.05.1850", 0, 0, 0},
        {MDY, "13/12/1850", 0, 0, 0},
    };
    ForEachRowInItsFormat(rows, [](const Row& r) {
        CalendarDate d;
        const bool ok = LocaleTextToDate(r.text, d);
        EXPECT_EQ(ok, r.year != 0);
        if (ok && r.year != 0) {
            EXPECT_EQ(d.year, r.year);
            EXPECT_EQ(d.month, r.month);
            EXPECT_EQ(d.day, r.day);
        }
    });
    // The century window moves with today's date.
    SetTodayForTesting(2090, 1, 1);
    UseDateFormat(DMY);
    CalendarDate d;
    ASSERT_TRUE(LocaleTextToDate("1.1.39", d));
    EXPECT_EQ(d.year, 2139);
    ASSERT_TRUE(LocaleTextToDate("1.1.40", d));
    EXPECT_EQ(d.year, 2040);

    UseDateFormat(DMY);
    EXPECT_EQ(LocaleDateToText(1850, 5, 12), "12.05.1850");
    EXPECT_EQ(LocaleDateToText(1850, 2, 30), "");
    UseDateFormat(MDY);
    EXPECT_EQ(LocaleDateToText(1850, 5, 12), "5/12/1850");
    SetLocaleDateSettings('.', "d.M.yy");
    EXPECT_EQ(LocaleDateToText(1850, 5, 12), "12.5.50");
    SetLocaleDateSettings('.', "yyyy.MM.dd.");
    EXPECT_EQ(LocaleDateToText(1850, 5, 2), "1850.05.02.");
    CalendarDate h;
    ASSERT_TRUE(LocaleTextToDate("1850.05.02.", h));
    EXPECT_EQ(h.day, 2);
}

TEST_F(DatesTest, DateCharsAndNumbers) {
    for (char c : std::string("0123456789?xX_")) EXPECT_TRUE(IsDateChar(c)) << c;
    for (char c : std::string(" .-/aZy\x80")) EXPECT_FALSE(IsDateChar(c)) << c;
    EXPECT_EQ(DateCharValue('7'), 7);
    EXPECT_EQ(DateCharValue('_'), 0);
    EXPECT_EQ(DateCharValue('.'), -1);

    struct Row {
        const char* run;
        int value;
    };
    const Row rows[] = {{"1850", 1850}, {"18??", -1800}, {"????", 0}, {"0", 0}, {"x5", -5}, {"", 0}};
    for (const Row& r : rows) EXPECT_EQ(ParseDateNumber(r.run), r.value) << r.run;
    EXPECT_EQ(ParseDateNumber("1850", 2), 18);
    EXPECT_EQ(ParseDateNumber(nullptr, 4), 0);
    EXPECT_EQ(AbsInt(-5), 5);
    EXPECT_EQ(AbsInt(INT_MIN), INT_MAX);
}

// A year before our era keeps its own mark beside the numbers, whose negative
// year stays "uncertain": it reads in the era words of either language
// file, whichever is active, and counts back from our era in comparisons,
// years between dates, sorting and the year shown alone.
TEST_F(DatesTest, YearsBeforeOurEraReadInTheWordsOfEitherLanguage) {
    const ScopedLanguageState language;
    const ScopedPlatformFolders shipped((SourceDir() / "lang").string());
    UseDateFormat(DMY);
    struct Read {
        const char* text;
        int day, month, year;
        bool beforeEra;
    };
    const Read reads[] = {
        {"250 B.C.", 0, 0, 250, true},
        {"250 v. Chr.", 0, 0, 250, true},
        {"250BC", 0, 0, 250, true},
        {"ca. 2480 v. Chr.", 0, 0, 2480, true},
        {"abt. 2480 BCE", 0, 0, 2480, true},
        {"12.05.0230 v.Chr.", 12, 5, 230, true},
        {"12.05.50 B.C.", 12, 5, 50, true},    // no century window before our era
        {"50 v. Chr.  ", 0, 0, 50, true},      // a lone year below 100 is a year there
        {"2?? v. Chr.", 0, 0, -200, true},     // uncertain, and before our era
        {"1850", 0, 0, 1850, false},
        {"18??", 0, 0, -1800, false},
        {"12.05.1850 in Berlin", 12, 5, 1850, false},
        {"250 ABC", 0, 0, 250, false},         // an era word stands after a digit or a blank
        {"v. Chr.", 0, 0, 0, false},           // no year, no era
        {"50", 0, 0, 0, false},
    };
    struct Order {
        const char* earlier;
        const char* later;
        int years; // YearsBetweenDmy from the earlier to the later
    };
    const Order orders[] = {
        {"250 B.C.", "230 v. Chr.", 20},
        {"250 v. Chr.", "201 B.C.", 49},
        {"15.06.0010 v. Chr.", "14.06.0010", 18}, // there is no year 0
        {"1 BC", "12.05.0001", 1},
        {"ca. 2480 v. Chr.", "12.12.2026", 4505},
    };
    for (const char* name : {"English", "Deutsch"}) {
        LangConstants.clear();
        ReadIniFileSectionW((SourceDir() / "lang" / (std::string(name) + ".lng")).string(), "$CONSTANTS", LangConstants);
        ReindexLangConstants();
        for (const Read& r : reads) {
            SCOPED_TRACE(std::string(name) + ": " + r.text);
            const DmyDate d = ReadDmyDate(r.text);
            EXPECT_EQ(d.day, r.day);
            EXPECT_EQ(d.month, r.month);
            EXPECT_EQ(d.year, r.year);
            EXPECT_EQ(d.beforeEra, r.beforeEra);
        }
        for (const Order& o : orders) {
            SCOPED_TRACE(std::string(name) + ": " + o.earlier + " to " + o.later);
            const DmyDate earlier = ReadDmyDate(o.earlier), later = ReadDmyDate(o.later);
            EXPECT_TRUE(IsDmyAfter(later, earlier));
            EXPECT_FALSE(IsDmyAfterOrEqual(earlier, later));
            EXPECT_EQ(YearsBetweenDmy(earlier, later), o.years);
            EXPECT_LT(DateSortKey(o.earlier), DateSortKey(o.later));
        }
        // Before our era too a year alone sorts before every date of that year.
        const std::vector<std::string> sorted = {"ca. 2480 v. Chr.", "250 B.C.", "12.05.0250 B.C.", "230 v. Chr.",
                                                 "1 BC", "12.05.0050", "1850"};
        std::vector<std::string> shuffled(sorted.rbegin(), sorted.rend());
        std::stable_sort(shuffled.begin(), shuffled.end(),
                         [](const std::string& a, const std::string& b) { return DateSortKey(a) < DateSortKey(b); });
        EXPECT_EQ(shuffled, sorted) << name;
        EXPECT_EQ(ExtractYearText("12.05.0250 v. Chr."), "250 v. Chr.") << name;
        EXPECT_EQ(ExtractYearText("ca. 2480 B.C."), "2480 B.C.") << name;
        EXPECT_EQ(ExtractYearText("12.05.50 v.Chr."), "50 v.Chr.") << name;
        EXPECT_EQ(ExtractYearText("250BC"), "250BC") << name;
        EXPECT_EQ(ExtractYearText("12.05.1850 in Berlin"), "1850") << name;
    }
    // A year later across the eras; the mark of an uncertain year stays.
    const struct {
        DmyDate from;
        int years;
        DmyDate to;
    } shifts[] = {
        {{0, 0, 201, true}, 1, {0, 0, 200, true}},
        {{0, 0, 1, true}, 1, {0, 0, 1, false}},
        {{3, 4, 1, false}, -1, {3, 4, 1, true}},
        {{0, 0, -200, true}, 1, {0, 0, -199, true}},
        {{0, 0, -1850, false}, 1, {0, 0, -1851, false}},
        {{0, 5, 0, false}, 1, {0, 5, 0, false}},
    };
    for (const auto& s : shifts) {
        SCOPED_TRACE(testing::Message() << s.from.year << (s.from.beforeEra ? " B.C. + " : " + ") << s.years);
        const DmyDate to = YearsLater(s.from, s.years);
        EXPECT_EQ(to.day, s.to.day);
        EXPECT_EQ(to.month, s.to.month);
        EXPECT_EQ(to.year, s.to.year);
        EXPECT_EQ(to.beforeEra, s.to.beforeEra);
    }
}

// Outside input of any length: no overflow, no read beyond the text.
TEST_F(DatesTest, LongAndOddTextsStaySafe) {
    const std::string texts[] = {
        std::string(10000, '9'),
        std::string(10000, '?'),
        std::string(10000, '.'),
        "12." + std::string(10000, '5') + ".1850",
        std::string(5000, '1') + "." + std::string(5000, '2'),
        std::string(10000, 'x') + "1850?",
        "1850" + std::string(9996, ' '),
    };
    for (Fmt f : {DMY, MDY}) {
        UseDateFormat(f);
        for (const std::string& t : texts) {
            int d = 0, m = 0, y = 0;
            ParseDate(t, d, m, y);
            EXPECT_LE(AbsInt(y), 999'999'999);
            EXPECT_GE(DateSortKey(t), 0);
            (void)ExtractYearText(t);
            EXPECT_FALSE(DmyToDateText(y, m, d).empty() && y > 0);
        }
    }
    // The largest year before our era.
    const std::string oldest = std::string(10000, '9') + " BC";
    EXPECT_EQ(ReadDmyDate(oldest).year, 999'999'999);
    EXPECT_EQ(DateSortKey(oldest), -std::int64_t{999'999'999} * 416);
    EXPECT_EQ(ExtractYearText(oldest), std::string(10000, '9') + " BC");
    EXPECT_EQ(ParseDateNumber(std::string(40, '9')), 999'999'999);
    EXPECT_EQ(YearsBetweenDmy(0, 0, 1, 0, 0, INT_MAX), INT_MAX - 1);
    EXPECT_EQ(YearsBetweenDmy(0, 0, INT_MIN, 0, 0, 1), 1 - INT_MAX);
}

} // namespace
