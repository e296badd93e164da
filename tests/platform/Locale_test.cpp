/*
 * These tests check that the process date settings take the pair given to SetLocaleDateSettings
 * and get it back from ResetProcessDateSettings, that Today returns one set date, and that the
 * collation, case and ranking functions order text by language rules rather than by code unit. The
 * comparisons come in pairs: the Text variants ignore case and the others order lower case first.
 * The last test changes the process-wide collation language and locale, and a guard object puts
 * both back when it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Locale.h"

namespace {

TEST(LocaleTest, ProcessDateSettingsFollowThePinnedLocale) {
    SetLocaleDateSettings('/', "M/d/yyyy");
    EXPECT_EQ(DateSeparator, '/');
    EXPECT_EQ(ShortDateFormat, "M/d/yyyy");
    DateSeparator = '-';
    ShortDateFormat = "yyyy-MM-dd";
    // The reset overwrites the direct writes to the two globals with the pair pinned by the first
    // call, so the separator goes back to a slash.
    ResetProcessDateSettings();
    EXPECT_EQ(DateSeparator, '/');
    // This call leaves the dotted pair in the process globals for whatever runs after this test.
    SetLocaleDateSettings('.', "dd.MM.yyyy");
    EXPECT_EQ(ShortDateFormat, "dd.MM.yyyy");
}

TEST(LocaleTest, TodayIsPinned) {
    CalendarDate d = Today();
    EXPECT_EQ(d.year, 2026);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 12);
}

TEST(LocaleTest, GermanCollation) {
    EXPECT_LT(LocaleCompareW(u"Bach", u"Bülow"), 0);
    EXPECT_LT(LocaleCompareW(u"Müller", u"Mylius"), 0);
    EXPECT_LT(LocaleCompareW(u"abc", u"ABC"), 0); // lower case first, like the user locale
    EXPECT_NE(LocaleCompareW(u"abc", u"ABC"), 0);
    // The Text variant ignores case, so this pair is equal here, while LocaleCompareW above still
    // orders it.
    EXPECT_EQ(LocaleCompareTextW(u"abc", u"ABC"), 0);
    EXPECT_EQ(LocaleCompareW(u"", u""), 0);
    // The empty string sorts before any text that is not empty.
    EXPECT_LT(LocaleCompareW(u"", u"a"), 0);
    EXPECT_LT(LocaleCompareAnsi("B\xE4r", "Bor"), 0);
    EXPECT_EQ(LocaleCompareTextAnsi("\xC4RGER", "\xE4rger"), 0);
}

TEST(LocaleTest, CaseIsPerCharacter) {
    // The case is mapped one code unit at a time, so ß stays as it is instead of growing to the
    // two letters SS.
    EXPECT_EQ(WideUpper(u"straße äöü"), u"STRAßE ÄÖÜ");
    EXPECT_EQ(WideLower(u"ÄÖÜ ŁÓDŹ"), u"äöü łódź");
    EXPECT_EQ(AnsiUpper("m\xFCller"), "M\xDCLLER");
    EXPECT_EQ(AnsiLower("\xC4"), "\xE4");
}

// Ranks follow the comparison without case, equal texts share one; texts
// handed over are ranked alike and freed.
TEST(LocaleTest, RanksOfKeptAndHandedOverTextsAgree) {
    // Each case holds the texts, whether digit runs compare by their value, and the rank expected
    // for each text.
    struct Case {
        std::vector<WideString> texts;
        bool numbersByValue;
        std::vector<std::uint32_t> ranks;
    };
    const Case cases[] = {
        {{u"Müller", u"Bach", u"mylius", u"BACH", u"Bülow"}, false, {2, 0, 3, 0, 1}},
        {{u"line 215", u"line 22", u"Line 3"}, true, {2, 1, 0}},
        {{u"line 215", u"line 22"}, false, {0, 1}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocaleRanksTextW(c.texts, c.numbersByValue), c.ranks);
        // The copy keeps c.texts intact for the lvalue call and gives the rvalue overload
        // something to empty.
        std::vector<WideString> handed = c.texts;
        EXPECT_EQ(LocaleRanksTextW(std::move(handed), c.numbersByValue), c.ranks);
        EXPECT_TRUE(handed.empty());
    }
}

// The C locale compares code units alone; case and letters must not follow it:
// there the chosen language collates.
TEST(LocaleTest, UnderTheCLocaleTheChosenLanguageCollates) {
    // The destructor runs however the test leaves, even after a failed assertion, so later tests
    // collate under en_US and de_DE again.
    struct Restore {
        ~Restore() {
            SetCollationLanguage("en_US");
            SetCollationLocale("de_DE");
        }
    } restore;
    // Every combination of the three C-locale names with both languages must give the same
    // results, and SCOPED_TRACE names the failing pair.
    for (const char* locale : {"C", "C.UTF-8", "POSIX"})
        for (const char* language : {"de", "en_US"}) {
            SCOPED_TRACE(std::string(locale) + " " + language);
            SetCollationLanguage(language);
            SetCollationLocale(locale);
            EXPECT_EQ(LocaleCompareTextW(u"Schmidt", u"SCHMIDT"), 0);
            // By code unit, Ö (U+00D6) would sort after Z (U+005A), so this only holds if the
            // chosen language collates.
            EXPECT_LT(LocaleCompareW(u"Özdemir", u"Zett"), 0);
            EXPECT_LT(LocaleCompareW(u"Müller", u"Mylius"), 0);
            EXPECT_LT(LocaleCompareTextAnsi("\xC4rger", "Zorn"), 0);
            EXPECT_EQ(LocaleCompareTextAnsi("\xC4RGER", "\xE4rger"), 0);
            // This relies on the default for numbersByValue. The three Schmidt spellings share
            // rank 1 between Özdemir at 0 and Zett at 2.
            EXPECT_EQ(LocaleRanksTextW({u"Schmidt", u"Zett", u"SCHMIDT", u"schmidt", u"Özdemir"}),
                      (std::vector<std::uint32_t>{1, 2, 1, 1, 0}));
        }
}

} // namespace
