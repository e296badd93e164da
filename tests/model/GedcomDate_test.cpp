#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "ScopedState.h"
#include "TestEnvironment.h"
#include "app/Language.h"
#include "model/GedcomDate.h"
#include "platform/OwnedText.h"
#include "platform/CodePage.h"
#include "platform/IniFiles32.h"
#include "platform/Locale.h"
#include "platform/StoredText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace kgtest;
using Fmt = DateFormat;

// Display words of a German language file.
void UseGermanWords() {
    LangConstants = {
        u"GEDCOM.ABT=ca.,um",   u"GEDCOM.EST=gesch\u00e4tzt", u"GEDCOM.CAL=errechnet",
        u"GEDCOM.BEF=vor",      u"GEDCOM.AFT=nach",          u"GEDCOM.FROM=von",
        u"GEDCOM.TO=bis",       u"GEDCOM.BET=zw.",           u"GEDCOM.AND=und",
        u"Deceased=verstorben", u"NotMarried=nicht verheiratet",
        u"StillBorn=totgeboren",
    };
    ReindexLangConstants();
}

void UseNoLanguage() {
    LangConstants.clear();
    ReindexLangConstants();
}

class GedcomDateTest : public ::testing::Test {
protected:
    void SetUp() override { UseGermanWords(); }
    void TearDown() override {
        UseNoLanguage();
        SetLocaleDateSettings('.', "dd.MM.yyyy");
        SetSystemCodePages(1252, 850);
    }
};

TEST_F(GedcomDateTest, GedcomToDisplay) {
    struct Row {
        Fmt fmt;
        const char* text;    // GEDCOM value
        const char* display; // stored form (code page 1252)
    };
    const Row rows[] = {
        {DMY, "ABT 12 MAY 1850", "ca. 12.05.1850"},
        {DMY, "MAY 1850", "05.1850"},
        {DMY, "1850", "1850"},
        {DMY, "5 MAY 1850", "05.05.1850"},
        {DMY, "FROM 1850 TO 1860", "von 1850 bis 1860"},
        {DMY, "BET 1850 AND 1860", "zw. 1850 und 1860"},
        {DMY, "MAY 12 1850", "12.05.1850"},            // month first
        {DMY, "EST 1850", "gesch\xE4tzt 1850"},
        {DMY, "CAL MAY 1850", "errechnet 05.1850"},
        {DMY, "BEF 1 JAN 1850", "vor 01.01.1850"},
        {DMY, "AFT DEC 1850", "nach 12.1850"},
        {DMY, "TO 1860", "bis 1860"},
        {DMY, "FROM MAY 1850 TO 12 JUN 1860", "von 05.1850 bis 12.06.1860"},
        {DMY, "BET MAY 1850 AND JUN 1860", "zw. 05.1850 und 06.1860"},
        {DMY, "from 1850 to 1860", "von 1850 bis 1860"},   // words in any case
        {DMY, "abt 12 MAY 1850", "ca. 12.05.1850"},
        {DMY, "12 may 1850", "12.05.1850"},
        {DMY, "ABT  12  MAY   1850", "ca. 12.05.1850"},     // doubled blanks
        {DMY, "  MAY 1850  ", "05.1850"},
        {DMY, "um 12 MAY 1850", "um 12.05.1850"},          // words before the day are kept
        {DMY, "12 OKT 1850", "12.10.1850"},                 // German month words
        {DMY, "1 MAI 1850", "01.05.1850"},
        {DMY, "DEZ 1850", "12.1850"},
        {DMY, "12 M\xC4R 1850", "12.03.1850"},
        {DMY, "12 m\xE4r 1850", "12.03.1850"},
        {DMY, "12 MAY 0850", "12.05.0850"},
        {DMY, "Berlin", "Berlin"},
        {DMY, "DECEASED", "verstorben"},                    // LDS status words
        {DMY, "deceased", "verstorben"},
        {DMY, "NOT  MARRIED", "nicht verheiratet"},
        {DMY, "STILLBORN", "totgeboren"},
        {DMY, "DECEASED 1850", "DECEASED 1850"},            // not a status: only contains the word
        {MDY, "ABT 12 MAY 1850", "ca. 5/12/1850"},
        {MDY, "MAY 1850", "05/1850"},
        {MDY, "MAY 12 1850", "5/12/1850"},
        {MDY, "BET 1850 AND 12 MAY 1860", "zw. 1850 und 5/12/1860"},
        {MDY, "12 MAY", "05/12/"},
    };
    ForEachRowInItsFormat(rows, [](const Row& r) { EXPECT_EQ(GedcomDateToDisplayText(r.text), r.display); });
}

// Cut or malformed values from outside: a partial date or the value as it
// stands, never a read beyond the text and never lost letters or digits.
TEST_F(GedcomDateTest, CutAndMalformedPhrases) {
    struct Row {
        Fmt fmt;
        std::string text; // GEDCOM value
        std::string display;
    };
    const std::vector<Row> rows = {
        {DMY, "12 MAY", "12.05."},
        {DMY, "MAY", "05."},
        {DMY, "BET 1900", "zw. 1900"},
        {DMY, "", ""},
        {DMY, "ABT ", "ABT"},
        {DMY, "ABT", "ABT"},
        {DMY, "FROM", "FROM"},
        {DMY, "BET 1850 AND", "zw. 1850 AND"},
        {DMY, "ABT MAY", "ca. 05."},
        {DMY, "   ", ""},
        {DMY, "INT 12 MAY 1850 (about)", "INT 12 MAY 1850 (about)"}, // text after the year
        {DMY, "12 MAY 1850/51", "12 MAY 1850/51"},
        {DMY, "12 MAY 18??", "12 MAY 18??"},
        {DMY, "MAY 12, 1850", "MAY 12, 1850"},
        {DMY, "MAY 1850 ABT", "MAY 1850 ABT"},
        {DMY, "12/13 MAY 1850", "12/13 MAY 1850"},
        {DMY, "FROM 12 MAY 1850 (x) TO 1860", "FROM 12 MAY 1850 (x) TO 1860"},
        {DMY, "ABT 12 MAY 99999999999", "ABT 12 MAY 99999999999"},
        {DMY, "12 MAY 1850.", "12.05.1850"},
        {DMY, "ABT " + std::string(10000, '1'), "ca. " + std::string(10000, '1')},
        {DMY, "12 MAY " + std::string(10000, '9'), "12 MAY " + std::string(10000, '9')},
        {DMY, "(4 MAR)", "04.03."},
        {DMY, "(04 MAR)", "(04 MAR)"}, // shown as 04.03., it would go back as (4 MAR)
        {DMY, std::string(10000, ' '), ""},
        {MDY, "12 MAY", "05/12/"},
        {MDY, "MAY", "05/"},
    };
    ForEachRowInItsFormat(rows, [](const Row& r) { EXPECT_EQ(GedcomDateToDisplayText(r.text), r.display); });
    // Long repetitive values only need to come through.
    std::string months;
    for (int i = 0; i < 2500; ++i) months += "MAY ";
    std::string ranges;
    for (int i = 0; i < 1000; ++i) ranges += "FROM 1 TO ";
    std::string bets;
    for (int i = 0; i < 1000; ++i) bets += "BET 1 AND ";
    const std::string longTexts[] = {months, ranges, bets, std::string(10000, 'x') + " MAY",
                                     "MAY " + std::string(9996, '1')};
    for (const std::string& t : longTexts) {
        (void)GedcomDateToDisplayText(t);
        (void)IsGedcomDatePhrase(t.c_str());
    }
}

TEST_F(GedcomDateTest, DisplayToGedcom) {
    struct Row {
        Fmt fmt;
        const char* text; // display form, UTF-8
        const char* gedcom;
    };
    const Row rows[] = {
        {DMY, "ca. 12.05.1850", "ABT 12 MAY 1850"},
        {DMY, "um 1850", "ABT 1850"},                   // every word of the list is recognised
        {DMY, "CA. 1850", "ABT 1850"},
        {DMY, "von 1850 bis 1860", "FROM 1850 TO 1860"},
        {DMY, "zw. 1850 und 1860", "BET 1850 AND 1860"},
        {DMY, "gesch\xC3\xA4tzt 1850", "EST 1850"},
        {DMY, "errechnet 05.1850", "CAL MAY 1850"},
        {DMY, "vor 01.01.1850", "BEF 1 JAN 1850"},
        {DMY, "nach 12.1850", "AFT DEC 1850"},
        {DMY, "bis 1860", "TO 1860"},
        {DMY, "von 05.1850 bis 12.06.1860", "FROM MAY 1850 TO 12 JUN 1860"},
        {DMY, "ca. von 1850 bis 1860", "(ca. von 1850 bis 1860)"}, // no date of the grammar: a phrase
        {DMY, "12.05.1850", "12 MAY 1850"},
        {DMY, "05.1850", "MAY 1850"},
        {DMY, "1850", "1850"},
        {DMY, "  12.05.1850  ", "12 MAY 1850"},
        {DMY, "ca.  1850", "ABT 1850"},
        {DMY, "12. Mai 1850", "(12. Mai 1850)"},        // a blank no qualifier explains
        {DMY, "12.05.", "(12 MAY)"},                    // no year
        {DMY, "12.05.18??", "(12.05.18?\?)"},            // wildcards
        {DMY, "18??", "(18?\?)"},
        {DMY, "32.05.1850", "(32.05.1850)"},
        {DMY, "ABT 1850", "ABT 1850"},                  // not a display word
        {DMY, "verstorben", "(verstorben)"},
        {DMY, "12.05.1850 Berlin", "(12.05.1850 Berlin)"},
        {DMY, "", ""},
        {DMY, "   ", ""},
        {MDY, "ca. 5/12/1850", "ABT 12 MAY 1850"},
        {MDY, "05/1850", "MAY 1850"},
        {MDY, "12.05.1850", "5 DEC 1850"},               // the format's order decides
        {MDY, "von 5/1850 bis 6/12/1860", "FROM MAY 1850 TO 12 JUN 1860"},
        // A year below 100 keeps the zeros it was given; 5.5.1 years have three or four digits.
        {DMY, "032", "032"},
        {DMY, "0032", "0032"},
        {DMY, "ca. 032", "ABT 032"},
        {DMY, "0850", "850"},
        {DMY, "000", "(000)"},
        // What the date reading would pass over stays in a phrase.
        {DMY, "-5", "(-5)"},
        {DMY, "-12.05.", "(-12.05.)"},
        {DMY, "~1850", "(~1850)"},
        {DMY, "1850s", "(1850s)"},
        {DMY, "1699/000", "(1699/000)"},
        {DMY, "1850.000", "(1850.000)"},
        {DMY, "1.2.3.1850", "(1.2.3.1850)"},
        {DMY, "1699/0", "1699/00"},
        {DMY, "00.00.1850", "1850"},
        {MDY, "-5", "(-5)"},
        {MDY, "1699/000", "(1699/000)"},
    };
    ForEachRowInItsFormat(rows, [](const Row& r) {
        EXPECT_EQ(WideToUtf8(DisplayDateToGedcom(Utf8ToWide(r.text))), r.gedcom);
        // The export's shortcut for one-word dates gives the same, and declines
        // the rest and what is no date.
        const std::string_view text = r.text;
        const std::optional<std::string> plain = PlainStoredDateToGedcom(text);
        const bool oneWord = !text.empty() && text.find(' ') == std::string_view::npos && r.gedcom[0] != '(';
        EXPECT_EQ(plain.has_value(), oneWord);
        if (plain) {
            EXPECT_EQ(*plain, r.gedcom);
        }
    });
}

// Years before our era: the import shows the language's era word, the export
// writes GEDCOM's "B.C." for every spelling it reads, and dates of a format
// with a blank separator are dates too.
TEST_F(GedcomDateTest, ErasAndBlankSeparators) {
    LangConstants.push_back(u"GEDCOM.BC=v. Chr., v.Chr.");
    ReindexLangConstants();
    struct Row {
        const char* gedcom;
        const char* display; // stored form of the import, UTF-8
    };
    const Row imports[] = {
        {"ABT 1200 B.C.", "ca. 1200 v. Chr."},
        {"1150 B.C.", "1150 v. Chr."},
        {"12 MAY 50 B.C.", "12.05.0050 v. Chr."},
        {"BET 100 B.C. AND 50 B.C.", "zw. 100 v. Chr. und 50 v. Chr."},
    };
    UseDateFormat(DMY);
    for (const Row& r : imports) {
        SCOPED_TRACE(r.gedcom);
        EXPECT_TRUE(IsGedcomDatePhrase(r.gedcom));
        EXPECT_EQ(GedcomDateToDisplayText(r.gedcom), r.display);
        EXPECT_EQ(WideToUtf8(DisplayDateToGedcom(Utf8ToWide(r.display))), r.gedcom);
    }
    const Row exports[] = {
        {"ABT 1200 B.C.", "ca. 1200B.C."}, {"ABT 1200 B.C.", "ca. 1200 BC"},  {"1150 B.C.", "1150 B.C."},
        {"1150 B.C.", "1150 v.Chr."},        {"1150 B.C.", "1150bc"},          {"12 MAY 1850", "12 MAY 1850"},
        {"(ABC 1150)", "ABC 1150"},
    };
    for (const Row& r : exports) {
        SCOPED_TRACE(r.display);
        EXPECT_EQ(WideToUtf8(DisplayDateToGedcom(Utf8ToWide(r.display))), r.gedcom);
    }
    // A family kept in a format with a blank separator (the C locale's, before it got a default).
    SetLocaleDateSettings(' ', "dd MM yyyy");
    for (const char* stored : {"06 08 1906", "6 8 1906"}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(StoredDateToGedcom(stored), u"6 AUG 1906");
        std::string fast;
        EXPECT_TRUE(!FastStoredDateToGedcom(stored, fast) || fast == "6 AUG 1906");
    }
    EXPECT_EQ(StoredDateToGedcom("ca. 08 1906"), u"ABT AUG 1906");
}

// A stored date written, read back as the import reads it and written again
// gives the first export's value.
TEST_F(GedcomDateTest, WrittenDatesReadBackAsTheyWereWritten) {
    struct Row {
        Fmt fmt;
        const char* text; // stored date
        const char* gedcom;
    };
    const Row rows[] = {
        {DMY, "04 MAR", "(04 MAR)"},    {DMY, "4 MAR", "(4 MAR)"},     {DMY, "12.05.", "(12 MAY)"},
        {DMY, "-5", "(-5)"},            {DMY, "1699/000", "(1699/000)"}, {DMY, "032", "032"},
        {DMY, "0032", "0032"},          {DMY, "18??", "(18?\?)"},       {DMY, "12. Mai 1850", "(12. Mai 1850)"},
        {MDY, "04 MAR", "(04 MAR)"},    {MDY, "-5", "(-5)"},
    };
    ForEachRowInItsFormat(rows, [](const Row& r) {
        const std::string first = WideToUtf8(StoredDateToGedcom(r.text));
        EXPECT_EQ(first, r.gedcom);
        OwnedText read(first);
        if (IsGedcomDatePhrase(read.get())) TranslateGedcomDate(read);
        EXPECT_EQ(WideToUtf8(StoredDateToGedcom(read.view())), first) << read.view();
    });
}

TEST_F(GedcomDateTest, EmptyDisplayWordMatchesNothing) {
    LangConstants = {u"GEDCOM.ABT=ca.,,um,"};
    ReindexLangConstants();
    EXPECT_EQ(DisplayDateToGedcom(u"ca.  1850"), u"ABT 1850");
    EXPECT_EQ(DisplayDateToGedcom(u" 1850"), u"1850");
}

// A date written in the words of one shipped language reads as the same date
// under each of them: the active language's words and then every shipped one's.
TEST_F(GedcomDateTest, DatesReadInTheWordsOfEveryShippedLanguage) {
    const ScopedLanguageState language;
    const ScopedPlatformFolders shipped((SourceDir() / "lang").string());
    const struct {
        const char16_t* shown;
        const char16_t* gedcom;
    } rows[] = {
        {u"vor 12.05.1850", u"BEF 12 MAY 1850"},
        {u"bef. 12.05.1850", u"BEF 12 MAY 1850"},
        {u"nach 03.04.1901", u"AFT 3 APR 1901"},
        {u"aft. 03.04.1901", u"AFT 3 APR 1901"},
        {u"zw. 1800 und 1850", u"BET 1800 AND 1850"},
        {u"zwischen 1800 und 05.1850", u"BET 1800 AND MAY 1850"},
        {u"betw. 1800 and 1850", u"BET 1800 AND 1850"},
        {u"von 1800 bis 1850", u"FROM 1800 TO 1850"},
        {u"from 1800 to 1850", u"FROM 1800 TO 1850"},
        {u"bis 1850", u"TO 1850"},
        {u"1200 v. Chr.", u"1200 B.C."},
        {u"ca. 1200 v.Chr.", u"ABT 1200 B.C."},
        {u"1200 B.C.", u"1200 B.C."},
        {u"gesch. 1899", u"EST 1899"},
        {u"gesch\u00e4tzt 1899", u"EST 1899"},
        {u"est. 1899", u"EST 1899"},
        {u"err. 1700", u"CAL 1700"},
        {u"calc. 1700", u"CAL 1700"},
        {u"um 1850", u"ABT 1850"},
        {u"abt. 1850", u"ABT 1850"},
    };
    for (const char* name : {"English", "Deutsch"}) {
        LangConstants.clear();
        ReadIniFileSectionW((SourceDir() / "lang" / (std::string(name) + ".lng")).string(), "$CONSTANTS", LangConstants);
        ReindexLangConstants();
        const DisplayDateWords words = DisplayDateWords::FromLanguage();
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(name) + ": " + WideToUtf8(row.shown));
            EXPECT_EQ(DisplayDateToGedcom(row.shown, words), row.gedcom);
            // The stored form, as the export reads it.
            EXPECT_EQ(StoredDateToGedcom(WideToStored(row.shown), words), row.gedcom);
        }
    }
}

// Every form goes to the display and back unchanged, with and without a language file.
TEST_F(GedcomDateTest, RoundTrip) {
    const char* phrases[] = {
        "ABT 12 MAY 1850", "EST 1850", "CAL MAY 1850", "BEF 1 JAN 1850", "AFT DEC 1850",
        "FROM 1850 TO 1860", "FROM MAY 1850 TO 12 JUN 1860", "BET 1850 AND 1860",
        "BET 1 JAN 1850 AND 31 DEC 1860", "FROM 1850", "TO 1860", "12 MAY 1850", "MAY 1850", "1850",
    };
    for (bool german : {true, false}) {
        if (german) UseGermanWords();
        else UseNoLanguage();
        for (Fmt f : {DMY, MDY}) {
            UseDateFormat(f);
            for (const char* p : phrases) {
                const std::string display = GedcomDateToDisplayText(p);
                SCOPED_TRACE(DateFormatLabel(f, p) + " -> " + display + (german ? " (German)" : " (keys)"));
                EXPECT_EQ(WideToUtf8(StoredDateToGedcom(display.c_str())), p);
            }
        }
    }
    // Without a language file the keys themselves are the words.
    UseNoLanguage();
    UseDateFormat(DMY);
    EXPECT_EQ(GedcomDateToDisplayText("ABT 12 MAY 1850"), "GEDCOM.ABT 12.05.1850");
    EXPECT_EQ(GedcomDateToDisplayText("DECEASED"), "Deceased");
    EXPECT_EQ(GedcomDateToDisplayText("not married"), "NotMarried");
}

TEST_F(GedcomDateTest, TranslateInPlace) {
    OwnedText t("ABT 12 MAY 1850");
    const char* before = t.get();
    TranslateGedcomDate(t);
    EXPECT_EQ(t.view(), "ca. 12.05.1850");
    EXPECT_EQ(t.get(), before); // fits: the same buffer

    OwnedText longer("EST 1850");
    TranslateGedcomDate(longer);
    EXPECT_EQ(longer.view(), "gesch\xE4tzt 1850");

    OwnedText blanks("   ");
    TranslateGedcomDate(blanks);
    EXPECT_EQ(blanks.get(), nullptr); // empty means none

    OwnedText none;
    TranslateGedcomDate(none);
    EXPECT_EQ(none.get(), nullptr);

    OwnedText kept("12 MAY 1850 (about)");
    TranslateGedcomDate(kept);
    EXPECT_EQ(kept.view(), "12 MAY 1850 (about)");
}

// The plain form read in one go; anything else is left to the general reading.
TEST_F(GedcomDateTest, PlainDatesInPlace) {
    const struct {
        const char* text;
        const char* form; // null: not of the plain form
    } rows[] = {
        {"12 MAY 1850", "12.05.1850"}, {"5 DEC 1850", "05.12.1850"}, {"05 DEC 1850", "05.12.1850"},
        {"MAY 1850", "05.1850"},       {"31 FEB 1850", "31.02.1850"},
        {"123 MAY 1850", nullptr},     {"MAY 18500", nullptr},        {"may 1850", nullptr},
        {"12  MAY 1850", nullptr},     {"12 MAYY 1850", nullptr},     {"ABT 1850", nullptr},
        {"12 MAY", nullptr},           {"MAY 1850 ", nullptr},        {"1850", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        OwnedText t(row.text);
        const char* before = t.get();
        EXPECT_EQ(TranslatePlainGedcomDate(t), row.form != nullptr);
        EXPECT_EQ(t.view(), row.form ? row.form : row.text);
        EXPECT_EQ(t.get(), before); // no longer than the text: where it stood
    }
}

TEST_F(GedcomDateTest, IsGedcomDatePhrase) {
    struct Row {
        const char* text;
        bool phrase;
    };
    const Row rows[] = {
        {"12 MAY 1850", true},  {"12 may 1850", true},  {"12 MAY", true},
        {"12 may", false},      // at the end only in upper case
        {"ABT 1850", true},     {"1850 TO 1860", true}, {"1850", false},
        {"12.05.1850", false},  {"Berlin", false},      {"", false},
        {"DECEASED", true},     {"deceased", true},     {"DECEASED 1850", false},
        {"Not Married", true},  {"12 m\xE4r 1850", true}, {"OKT 1850", true},
        {"NOVEMBER 1850", false}, {"ABT", false},
    };
    for (const Row& r : rows) EXPECT_EQ(IsGedcomDatePhrase(r.text), r.phrase) << r.text;
    EXPECT_FALSE(IsGedcomDatePhrase(nullptr));
}

TEST_F(GedcomDateTest, ContainsWordAndMonth) {
    const char* text = "abt 12 may 1850";
    EXPECT_EQ(ContainsGedcomWord(text, "ABT"), text);
    EXPECT_EQ(ContainsGedcomWord(text, "MAY 1"), text + 7);
    EXPECT_EQ(ContainsGedcomWord(text, "JUN"), nullptr);
    EXPECT_EQ(ContainsGedcomWord("AB", "ABT"), nullptr);
    EXPECT_EQ(ContainsGedcomWord(nullptr, "ABT"), nullptr);
    EXPECT_EQ(ContainsGedcomWord(text, nullptr), nullptr);
    const char* umlaut = "12 m\xE4r 1850";
    EXPECT_EQ(ContainsGedcomWord(umlaut, "M\xC4R"), umlaut + 3);

    EXPECT_EQ(ContainsGedcomMonth(text, "MAY"), text + 7);
    const char* end = "12 may";
    EXPECT_EQ(ContainsGedcomMonth(end, "MAY"), nullptr);
    const char* endUpper = "12 MAY";
    EXPECT_EQ(ContainsGedcomMonth(endUpper, "MAY"), endUpper + 3);
    EXPECT_EQ(ContainsGedcomMonth("MAYOR 1850", "MAY"), nullptr);
}

// The German March word is found in the encoding the text is stored in.
TEST_F(GedcomDateTest, MonthWordsInEveryStoredEncoding) {
    // UTF-8 stored text (it holds a letter code page 1252 lacks).
    EXPECT_EQ(GedcomDateToDisplayText("\xC5\x81\xC3\xB3" "d\xC5\xBA 12 m\xC3\xA4r 1850"),
              "\xC5\x81\xC3\xB3" "d\xC5\xBA 12.03.1850");
    EXPECT_TRUE(IsGedcomDatePhrase("\xC5\x81 M\xC3\x84R 1850"));
    // Code page 1251 has no A umlaut: its byte 0xC4 is a Cyrillic letter.
    SetSystemCodePages(1251, 866);
    EXPECT_FALSE(IsGedcomDatePhrase("12 M\xC4R 1850"));
    EXPECT_EQ(GedcomDateToDisplayText("12 M\xC4R 1850"), "12 M\xC4R 1850");
    EXPECT_EQ(GedcomDateToDisplayText("12 MAR 1850"), "12.03.1850");
}

TEST_F(GedcomDateTest, StoredDateToGedcom) {
    EXPECT_EQ(StoredDateToGedcom("gesch\xE4tzt 12.05.1850"), u"EST 12 MAY 1850");
    EXPECT_EQ(StoredDateToGedcom("gesch\xC3\xA4tzt 1850"), u"EST 1850"); // UTF-8 stored form
    EXPECT_EQ(StoredDateToGedcom(static_cast<const char*>(nullptr)), u"");
    EXPECT_EQ(StoredDateToGedcom(std::string_view("05.1850")), u"MAY 1850");
}

// Date values of the usual forms and of their near misses, built from parts.
std::vector<std::string> GeneratedDateValues() {
    const char* qualifiers[] = {"", "ABT ", "EST ", "CAL ", "BEF ", "AFT ", "FROM ", "TO ", "BET ", "AND ",
                                "abt ", "ABT  ", "ABT. ", "INT "};
    const char* days[] = {"", "1 ", "01 ", "9 ", "12 ", "29 ", "30 ", "31 ", "32 ", "0 ", "00 ", "123 ", "1  "};
    const char* months[] = {"", "JAN ", "FEB ", "MAY ", "SEP ", "DEC ", "may ", "MAI ", "OKT ", "M\xC4R ", "XYZ ", "MAYY "};
    const char* years[] = {"1850", "0850", "1", "99", "2000", "1900", "9999", "0", "0000", "12345", "1850/51",
                           "18??", "1850 BC", "1850 ", "(1850)"};
    std::vector<std::string> values;
    for (const char* q : qualifiers)
        for (const char* d : days)
            for (const char* m : months)
                for (const char* y : years) values.push_back(std::string(q) + d + m + y);
    const char* halves[] = {"1850", "12 MAY 1850", "MAY 1850", "29 FEB 1900", "31 APR 1850", "ABT 1850", "1850/51", "", "DEC 0"};
    for (const char* a : halves)
        for (const char* b : halves) {
            values.push_back(std::string("BET ") + a + " AND " + b);
            values.push_back(std::string("FROM ") + a + " TO " + b);
            values.push_back(std::string("BET ") + a + " TO " + b);
            values.push_back(std::string("FROM ") + a + " AND " + b);
            values.push_back(std::string("BET ") + a + "  AND " + b);
            values.push_back(std::string("BET ") + a + " AND " + b + " AND 1870");
        }
    for (const char* v : {"", " ", "DEAD", "DECEASED", "STILLBORN", "MAY", "12 MAY", "MAY 12 1850", "ABT", "ABT ",
                          "BET", "BET AND", "FROM TO", "AND 1850 AND", "TO TO 1850", "1850 1860"})
        values.push_back(v);
    return values;
}

// The DATE values of the corpus files (their 8-bit and UTF-8 lines).
std::vector<std::string> CorpusDateValues() {
    std::vector<std::string> values;
    const std::filesystem::path dir = CorpusDir();
    if (dir.empty() || !std::filesystem::exists(dir)) return values;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".ged") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t at = line.find(" DATE ");
            if (at != std::string::npos) values.push_back(line.substr(at + 6));
        }
    }
    return values;
}

// The shortcuts for the usual forms give what the general translation gives,
// in both date formats, with and without language words.
TEST_F(GedcomDateTest, CommonFormsTranslateAsTheGeneralPathSlow) {
    std::vector<std::string> values = GeneratedDateValues();
    const std::vector<std::string> corpus = CorpusDateValues();
    values.insert(values.end(), corpus.begin(), corpus.end());
    // A value met again shows nothing new (the corpus repeats most of its dates).
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    ASSERT_GT(values.size(), 30000u);
    for (const bool german : {true, false}) {
        if (german) UseGermanWords();
        else UseNoLanguage();
        for (const Fmt fmt : {DMY, MDY}) {
            UseDateFormat(fmt);
            int differences = 0;
            for (const std::string& v : values) {
                SCOPED_TRACE(DateFormatLabel(fmt, v));
                const std::optional<std::string> general = GeneralGedcomDateToDisplayText(v);
                const std::string expected = general ? *general : v;
                EXPECT_EQ(GedcomDateToDisplayText(v), expected);
                OwnedText text(v);
                TranslateGedcomDate(text);
                // The import keeps the value where its display form would go back as other words.
                EXPECT_EQ(text.view(), general && GoesBackAsOtherWords(v, *general) ? v : expected);
                // The plain form's own reading: the same form, or the text left alone.
                OwnedText plain(v);
                if (TranslatePlainGedcomDate(plain)) EXPECT_EQ(plain.view(), expected);
                else EXPECT_EQ(plain.view(), std::string_view(v));
                EXPECT_EQ(IsGedcomDatePhrase(v.c_str()), IsGedcomDatePhraseGeneral(v.c_str()));
                if (GedcomDateToDisplayText(v) != expected && ++differences > 20) return;
            }
        }
    }
}

} // namespace
