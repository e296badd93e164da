// The export's quick conversion of common stored dates must give exactly what
// the locale rules give, in every date order, for every text it accepts.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/GedcomDate.h"
#include "platform/Locale.h"

namespace {

// Pairs a short date format with its separator; the test sets both globals from one entry, so they
// always change together.
struct DateLocale {
    const char* format;
    char separator;
};

// Copies ShortDateFormat and DateSeparator when built and writes them back when destroyed, so a
// test that changes them leaves them as it found them, even when an ASSERT ends it early.
class SavedDateLocale {
public:
    SavedDateLocale() : format_(ShortDateFormat), separator_(DateSeparator) {}
    ~SavedDateLocale() {
        ShortDateFormat = format_;
        DateSeparator = separator_;
    }

private:
    std::string format_;
    char separator_;
};

// Gathers texts in the locale's order: every day and month number from 0 to 32 with each listed
// year, zero-padded too below 10; 40000 random strings; bare years; and one impossible day.
std::vector<std::string> CandidateTexts(char sep) {
    std::vector<std::string> texts;
    // The years include three, four and five digits, two digits, and one with a trailing dash.
    const std::vector<std::string> years = {"999", "0999", "1000", "1582", "1700", "1800", "1900", "1904", "2000",
                                            "2023", "2024", "9999", "10000", "24", "1850-"};
    const std::vector<std::string> seps = {std::string(1, sep), ".", "/", "-", " ", ""};
    for (int a = 0; a <= 32; ++a)
        for (int b = 0; b <= 32; ++b)
            for (const std::string& y : years) {
                const std::string as = std::to_string(a), bs = std::to_string(b);
                texts.push_back(as + sep + bs + sep + y);
                if (a < 10 && b < 10) texts.push_back("0" + as + sep + "0" + bs + sep + y);
            }
    // A fixed seed makes the 40000 random strings, each 1 to 11 characters, the same on every run,
    // so a failure repeats.
    std::mt19937 random(20261212);
    const std::string alphabet = std::string("0123456789?x ") + sep + "./-";
    for (int i = 0; i < 40000; ++i) {
        std::string t;
        const int length = 1 + static_cast<int>(random() % 11);
        for (int k = 0; k < length; ++k) t += alphabet[random() % alphabet.size()];
        texts.push_back(t);
    }
    for (int y = 0; y <= 10000; y += 7) texts.push_back(std::to_string(y));
    // 29 February 1900 does not exist in the Gregorian calendar; this text comes once behind each
    // separator, and once with none.
    for (const std::string& s : seps) texts.push_back("29" + s + "2" + s + "1900");
    return texts;
}

TEST(GedcomExportDates, QuickConversionMatchesTheLocaleRules) {
    SavedDateLocale saved;
    const DateLocale locales[] = {{"dd.MM.yyyy", '.'}, {"M/d/yyyy", '/'}, {"yyyy-MM-dd", '-'},
                                  {"d.M.yy", '.'},     {"dd/MM/yyyy", '/'}, {"TT.MM.JJJJ", '.'}};
    for (const DateLocale& locale : locales) {
        SCOPED_TRACE(locale.format);
        ShortDateFormat = locale.format;
        DateSeparator = locale.separator;
        int quick = 0;
        for (const std::string& text : CandidateTexts(locale.separator)) {
            std::string fast;
            // Only texts the quick way accepts are compared, so this proves that its answers are
            // right; the count below checks that it is taken.
            if (!FastStoredDateToGedcom(text, fast)) continue;
            ++quick;
            const std::optional<std::string> slow = PlainStoredDateToGedcom(text);
            ASSERT_TRUE(slow.has_value()) << text;
            EXPECT_EQ(fast, *slow) << text;
        }
        // The common forms do take the quick way.
        EXPECT_GT(quick, 1000);
    }
}

TEST(GedcomExportDates, QuickConversionLeavesOtherFormsToTheLocaleRules) {
    SavedDateLocale saved;
    ShortDateFormat = "dd.MM.yyyy";
    DateSeparator = '.';
    struct Row {
        const char* text;
        bool quick;
        const char* gedcom;
    } rows[] = {{"7.11.1847", true, "7 NOV 1847"}, {"07.11.1847", true, "7 NOV 1847"}, {"29.02.1900", false, ""},
                {"29.02.2000", true, "29 FEB 2000"}, {"1866", true, "1866"}, {"02.1927", false, ""},
                {"ca. 1920", false, ""}, {"7.11.47", false, ""}, {"7/11/1847", false, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string fast;
        EXPECT_EQ(FastStoredDateToGedcom(row.text, fast), row.quick);
        if (row.quick) {
            EXPECT_EQ(fast, row.gedcom);
        }
    }
}

} // namespace
