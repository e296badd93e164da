/*
 * Tests for the text helpers: number parsing and formatting, narrow and wide string utilities,
 * name case changes that report edits through the global ModifiedFlag, and line readers over files
 * written to a temporary folder. NumberTextTest changes the process-wide decimal separator and
 * puts it back to ',' after each test. NameStoreTest clears ModifiedFlag before and after each
 * test, so one test's edits cannot show up in another. LineReaderTest writes the given bytes to
 * one file, reopens it, and calls a reader until IsEof reports the end.
 */
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "model/ChangeState.h"
#include "model/TextChanges.h"
#include "platform/TextUtils.h"
#include "platform/Locale.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- Numbers and colours ---------------------------------------------------

class NumberTextTest : public ::testing::Test {
protected:
    // The separator is process-wide state and the test below sets it to '.', so it is put back to
    // the comma that later tests assume.
    void TearDown() override { SetLocaleDecimalSeparator(','); }
};

TEST_F(NumberTextTest, StrToFloatTolerantOnBothSeparators) {
    struct Case {
        const char* text;
        double expected;
    };
    // The fallback -1 marks a rejected text. Both ',' and '.' are accepted as the decimal mark.
    // Trailing junk, grouped thousands such as "1.234,5", infinities, hex and overflowing
    // exponents like "1e999" all fall back.
    const Case cases[] = {
        {"1,5", 1.5}, {"1.5", 1.5},   {" 2,25 ", 2.25}, {"-0,5", -0.5}, {"3", 3.0},     {"1e2", 100.0},
        {"abc", -1},  {"", -1},       {"1,5x", -1},     {"1.234,5", -1}, {",", -1},     {"1,5,0", -1},
        {"inf", -1},  {"nan", -1},    {"0x10", -1},     {"1e999", -1},
    };
    // Every case runs under both separators, so the parser's result must not depend on the locale
    // setting.
    for (char sep : {',', '.'}) {
        SetLocaleDecimalSeparator(sep);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " with separator " + sep);
            EXPECT_DOUBLE_EQ(StrToFloatTolerant(c.text, -1), c.expected);
        }
    }
}

TEST(NumberText, StrToIntAtLeastAndLeadingInt) {
    // The second argument is a floor: "3" with floor 10 gives 10, " 25 " gives 25. Unparsable
    // text, trailing junk like "12a", or a value beyond int also gives the floor.
    EXPECT_EQ(StrToIntAtLeast("3", 10), 10);
    EXPECT_EQ(StrToIntAtLeast(" 25 ", 10), 25);
    EXPECT_EQ(StrToIntAtLeast("x", 10), 10);
    EXPECT_EQ(StrToIntAtLeast("+12", 1), 12);
    EXPECT_EQ(StrToIntAtLeast("-5", -10), -5);
    EXPECT_EQ(StrToIntAtLeast("12a", 1), 1);
    EXPECT_EQ(StrToIntAtLeast("99999999999", 1), 1); // beyond int: no integer
    // LeadingInt reads only the digits at the start: "35%" gives 35, and text that does not start
    // with a digit gives 0. Too many digits saturate at INT_MAX.
    EXPECT_EQ(LeadingInt("35%"), 35);
    EXPECT_EQ(LeadingInt("x35"), 0);
    EXPECT_EQ(LeadingInt(""), 0);
    EXPECT_EQ(LeadingInt("99999999999999999999"), 2147483647);
}

TEST(NumberText, FormatThousandsRomanAndPowers) {
    // Grouping starts at five digits, so 9999 stays as it is and 10000 becomes "10 000". Negative
    // values are not grouped, as the -123456 case shows.
    EXPECT_EQ(FormatThousands(9999), "9999");
    EXPECT_EQ(FormatThousands(10000), "10 000");
    EXPECT_EQ(FormatThousands(12345), "12 345");
    EXPECT_EQ(FormatThousands(1234567), "1 234 567");
    EXPECT_EQ(FormatThousands(-123456), "-123456");
    EXPECT_EQ(FormatThousands(INT64_MAX), "9 223 372 036 854 775 807");

    struct Case {
        int value;
        const char* roman;
    };
    // Values above 3999 are written with bracketed groups, as the 12000 and 1100000 cases expect.
    // Zero and negatives give an empty string.
    const Case romans[] = {{1994, "MCMXCIV"}, {12000, "(M)MM"}, {4, "IV"},  {9, "IX"},
                           {3888, "MMMDCCCLXXXVIII"}, {1100000, "{M}[M]"}, {0, ""},    {-5, ""}};
    for (const auto& c : romans) EXPECT_EQ(IntToRoman(c.value), c.roman) << c.value;

    // A negative exponent counts as 0 and gives 1. Abs64 of INT64_MIN is clamped to INT64_MAX,
    // because the true absolute value does not fit.
    EXPECT_EQ(PowerOfTwo(0), 1);
    EXPECT_EQ(PowerOfTwo(-3), 1);
    EXPECT_EQ(PowerOfTwo(10), 1024);
    EXPECT_EQ(Abs64(-5), 5);
    EXPECT_EQ(Abs64(INT64_MIN), INT64_MAX);
}

TEST(NumberText, Colours) {
    // The lowest and third bytes trade places and the top byte is cleared: 0x7F112233 becomes
    // 0x00332211. ColorToImagingRgb swaps them back and sets the top byte to 0xFF.
    EXPECT_EQ(SwapRedBlue(0x7F112233u), 0x00332211u);
    EXPECT_EQ(ColorToImagingRgb(0x00332211u), 0xFF112233u); // red 0x11, green 0x22, blue 0x33
}

// ---- Narrow text -------------------------------------------------------------

TEST(NarrowText, SmallAccessors) {
    // A null C string reads as empty, and IsEmptyText treats null and "" alike.
    EXPECT_EQ(CStrToString(nullptr), "");
    EXPECT_TRUE(IsEmptyText(nullptr));
    EXPECT_TRUE(IsEmptyText(""));
    EXPECT_FALSE(IsEmptyText(" "));
    EXPECT_EQ(FirstChar(""), '\0');
    EXPECT_EQ(LastChar("abc"), 'c');
    // The index is 1-based: position 4 of "Berlin" starts at 'l'. Past the end gives "", and 0
    // gives the whole text.
    EXPECT_EQ(StringTail("Berlin", 4), "lin");
    EXPECT_EQ(StringTail("Berlin", 7), "");
    EXPECT_EQ(StringTail("Berlin", 0), "Berlin");
    // Only spaces are trimmed, so a tab at either end keeps the text unchanged.
    EXPECT_EQ(TrimBlanks("\t a b \t"), "\t a b \t");
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    // Both parts are trimmed, tabs included. The joining blank is dropped when either part ends up
    // empty.
    EXPECT_EQ(JoinWithBlank(" Anna ", "\tMeier"), "Anna Meier");
    EXPECT_EQ(JoinWithBlank("  ", " Meier"), "Meier");
    EXPECT_EQ(JoinWithBlank("Anna", ""), "Anna");
    EXPECT_EQ(ReplaceControlChars("\t a\tb\x01" "c \r\n"), "a_b_c"); // the ends are trimmed first
    // Each reserved character becomes one blank, so the length stays the same: the seven reserved
    // characters in the second case give seven blanks.
    EXPECT_EQ(MakeFileNameSafe("a:b?c"), "a b c");
    EXPECT_EQ(MakeFileNameSafe("x*/\\\"<>|y"), "x       y");
}

TEST(NarrowText, FlattenLineBreaksInPlace) {
    // A CRLF pair becomes ", ", while a lone CR or LF becomes one blank. An LF followed by CR is
    // two separate breaks and gives two blanks, as in "d  e".
    std::string s = "a\r\nb\rc\nd\n\re";
    EXPECT_EQ(FlattenLineBreaks(s), "a, b c d  e");
    // The OwnedText overload edits in place. An empty OwnedText stays null instead of being given
    // an empty buffer.
    OwnedText o("Zeile 1\r\nZeile 2\n");
    FlattenLineBreaks(o);
    EXPECT_EQ(o.view(), "Zeile 1, Zeile 2 ");
    OwnedText none;
    EXPECT_EQ(FlattenLineBreaks(none).get(), nullptr);
}

TEST(NarrowText, MainPlaceName) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Leading blanks and separators are skipped, and the name ends at the first ',', ';', '/', or
    // bracket. Text that opens with a bracket yields nothing, so "(Hamburg)" gives "" while ",
    // Hamburg" gives "Hamburg".
    const Case cases[] = {
        {"Berlin, Brandenburg", "Berlin"}, {"(Hamburg)", ""},          {"[Hamburg]", ""},
        {", Hamburg", "Hamburg"},          {" ;, Kiel (Holstein)", "Kiel"}, {"Bonn/Rhein", "Bonn"},
        {"  Köln  ", "Köln"},              {"", ""},                   {",,,", ""},
        {"(", ""},                         {"Ulm {Donau}", "Ulm"},
    };
    for (const auto& c : cases) EXPECT_EQ(MainPlaceName(c.text), c.expected) << c.text;
    // Many leading separators are walked without recursion.
    EXPECT_EQ(MainPlaceName(std::string(200000, ',') + "Hamburg"), "Hamburg");
}

TEST(NarrowText, TagPathMatches) {
    struct Case {
        const char* pattern;
        const char* path;
        bool expected;
    };
    // A "*X" pattern needs X as a whole dot-separated component at its first occurrence, at the
    // start of the path or anywhere in it. A plain pattern must be a prefix ending at a dot or at
    // the end of the path. Matching is case-sensitive.
    const Case cases[] = {
        {"*DATE", "BIRT.DATE", true},  {"*DATE", "DATE.TIME", true}, {"*DATE", "BIRT.DATEX", false},
        {"*DATE", "BIRT.PLAC", false}, {"BIRT", "BIRT.DATE", true},  {"BIRT", "BIRT", true},
        {"BIRT", "BIRTH", false},      {"BIRT", "birt.DATE", false}, {"BIRT.DATE", "BIRT", false},
        {"*DATE", "X.DATEX.DATE", false}, // the first occurrence decides
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagPathMatches(c.pattern, c.path), c.expected) << c.pattern << " " << c.path;
}

TEST(NarrowText, LastPositionAndLines) {
    // The result is the 1-based start of the last match: "an" in "Anna Hanna" starts at position
    // 7. No match, or an empty pattern, gives 0.
    EXPECT_EQ(LastPosition("an", "Anna Hanna"), 7);
    EXPECT_EQ(LastPosition("aa", "aaa"), 2); // overlapping occurrences count
    EXPECT_EQ(LastPosition("x", "abc"), 0);
    EXPECT_EQ(LastPosition("", "abc"), 0);
    // Null and "" both have no lines. A lone "\n" counts as one empty line.
    EXPECT_EQ(CountTextLines(nullptr), 0);
    EXPECT_EQ(CountTextLines(""), 0);
    EXPECT_EQ(CountTextLines("one"), 1);
    EXPECT_EQ(CountTextLines("one\ntwo\n"), 2); // a final LF adds no line
    EXPECT_EQ(CountTextLines("one\n\nthree"), 3);
    EXPECT_EQ(CountTextLines("\n"), 1);
}

TEST(NarrowText, SplittingRule) {
    struct Case {
        const char* text;
        char delim;
        std::vector<std::string> fields;
    };
    // With a blank delimiter, runs of blanks count as one and the ends are ignored. Any other
    // delimiter keeps empty fields, yet blanks and tabs also end a field. Bytes of 0x80 and above
    // are ordinary text.
    const Case cases[] = {
        {"Anna   Maria", ' ', {"Anna", "Maria"}},
        {"  Anna Maria  ", ' ', {"Anna", "Maria"}},
        {"", ' ', {}},
        {" \t ", ' ', {}},
        {"a,b", ',', {"a", "b"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,", ',', {"a", ""}},
        {"a, ", ',', {"a"}}, // the delimiter is not the last character
        {",a", ',', {"", "a"}},
        {"a b,c", ',', {"a", "b", "c"}}, // blanks end a field too
        {"ab\tcd", ';', {"ab", "cd"}},
        {"x\xFFy;z", ';', {"x\xFFy", "z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "] " + c.delim);
        // ASSERT ends the test on a wrong count, so the word loop below never indexes past the
        // expected fields.
        ASSERT_EQ(CountDelimitedFields(c.text, c.delim), static_cast<int>(c.fields.size()));
        // The word functions take no delimiter and always split at blanks, so they are checked
        // only for blank cases.
        if (c.delim == ' ') {
            EXPECT_EQ(CountWords(c.text), static_cast<int>(c.fields.size()));
            for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(GetWord(c.text, static_cast<int>(i)), c.fields[i]);
            // Asking for the word one past the last gives an empty string, as does a negative
            // index.
            EXPECT_EQ(GetWord(c.text, static_cast<int>(c.fields.size())), "");
        }
    }
    EXPECT_EQ(GetWord("a b", -1), "");
    EXPECT_EQ(GetWordW(u"  Anna  Maria ", 1), u"Maria");
    EXPECT_EQ(GetWordW(u"Anna", 1), u"");
}

TEST(NarrowText, GetDelimitedFieldBySearch) {
    // The index is zero-based and every delimiter counts, so "a..b" has an empty field 1. No
    // trimming is done, and an index out of range gives "".
    EXPECT_EQ(GetDelimitedField("12.05.1850", 0, '.'), "12");
    EXPECT_EQ(GetDelimitedField("12.05.1850", 2, '.'), "1850");
    EXPECT_EQ(GetDelimitedField("12.05.1850", 3, '.'), "");
    EXPECT_EQ(GetDelimitedField("a..b", 1, '.'), "");
    EXPECT_EQ(GetDelimitedField("a..b", 2, '.'), "b");
    EXPECT_EQ(GetDelimitedField(" a b ", 0, '.'), " a b "); // no blank rule here
    EXPECT_EQ(GetDelimitedField("abc", -1, '.'), "");
    EXPECT_EQ(GetDelimitedFieldW(u"1.1.1900\tBerlin\tAnna", 1, u'\t'), u"Berlin");
    EXPECT_EQ(GetDelimitedFieldW(u"1.1.1900\tBerlin\tAnna", 2, u'\t'), u"Anna");
    EXPECT_EQ(GetDelimitedFieldW(u"1.1.1900", 1, u'\t'), u"");
}

// ---- Wide text ---------------------------------------------------------------

TEST(WideText, TailsTrimsAndCase) {
    // Same 1-based rule as StringTail: position 4 of "Berlin" is 'l', and a position past the end
    // gives "".
    EXPECT_EQ(WideTail(u"Berlin", 4), u"lin");
    EXPECT_EQ(WideTail(u"Berlin", 9), u"");
    // WideCharAt is zero-based and gives NUL for any index outside the text.
    EXPECT_EQ(WideCharAt(u"ab", 1), u'b');
    EXPECT_EQ(WideCharAt(u"ab", 2), u'\0');
    EXPECT_EQ(WideCharAt(u"ab", -1), u'\0');
    // The comparison is exact, in both case and length.
    EXPECT_TRUE(WideEqualsText(u"HEAD", "HEAD"));
    EXPECT_FALSE(WideEqualsText(u"HEAD", "head"));
    EXPECT_FALSE(WideEqualsText(u"HEAD ", "HEAD"));
    // As with TrimBlanks, only spaces are trimmed and tabs stop the trimming.
    EXPECT_EQ(TrimRightW(u"  a  "), u"  a");
    EXPECT_EQ(TrimLeftW(u"  a  "), u"a  ");
    EXPECT_EQ(TrimW(u"\t a \t"), u"\t a \t");
    EXPECT_EQ(TrimW(u"  a b  "), u"a b");
    // Capitalizing covers letters beyond ASCII: ä becomes Ä.
    EXPECT_EQ(CapitalizeFirstW(u"\u00E4rger hat"), u"\u00C4rger hat");
    EXPECT_EQ(CapitalizeFirstW(u""), u"");
    // The prefix test ignores case, including Ü against ü. An empty prefix always matches, and a
    // prefix longer than the text never does.
    EXPECT_TRUE(StartsWithTextW(u"\u00DCberlingen", u"\u00FCBER"));
    EXPECT_TRUE(StartsWithTextW(u"abc", u""));
    EXPECT_FALSE(StartsWithTextW(u"ab", u"abc"));
}

TEST(WideText, SearchAndReplaceIgnoreCase) {
    // The search ignores case beyond ASCII: "MÜNSTER" is found in "Münster".
    EXPECT_TRUE(ContainsTextW(u"Gro\u00DF-M\u00FCnster", u"M\u00DCNSTER"));
    EXPECT_FALSE(ContainsTextW(u"Berlin", u"Bonn"));
    // An empty search text is found nowhere (an empty field neither).
    EXPECT_FALSE(ContainsTextW(u"Berlin", u""));
    EXPECT_FALSE(ContainsTextW(u"", u""));

    struct Case {
        const char16_t* text;
        const char16_t* oldPart;
        const char16_t* newPart;
        const char16_t* expected;
    };
    // Matching ignores case. The scan resumes after each replacement, so matches never overlap and
    // inserted text is never matched again.
    const Case cases[] = {
        {u"Berlin, BERLIN und berlin", u"berlin", u"Bonn", u"Bonn, Bonn und Bonn"},
        {u"aaa", u"aa", u"b", u"ba"},               // left to right, no overlaps
        {u"Meier", u"e", u"ee", u"Meeieer"},        // the replacement is not searched again
        {u"Meier", u"", u"x", u"Meier"},            // an empty search text replaces nothing
        {u"M\u00FCller", u"\u00DC", u"ue", u"Mueller"},
        {u"abc", u"x", u"y", u"abc"},
        {u"abc", u"abc", u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(WideReplaceAllText(c.text, c.oldPart, c.newPart), c.expected);
}

TEST(WideText, ReplaceKeepsCase) {
    // This variant matches case exactly, so in "Abc abc" only the lowercase word changes. The scan
    // resumes after the inserted "aab", giving "aaba".
    EXPECT_EQ(WideReplaceText(u"aaaa", u"aa", u"b"), u"bb");
    EXPECT_EQ(WideReplaceText(u"aaa", u"aa", u"aab"), u"aaba");
    EXPECT_EQ(WideReplaceText(u"Abc abc", u"abc", u"x"), u"Abc x");
    EXPECT_EQ(WideReplaceText(u"text", u"", u"x"), u"text");
    EXPECT_EQ(WideReplaceText(u"", u"a", u"x"), u"");
}

TEST(WideText, ValuesAndCommaLists) {
    // The value starts after the first '=' and ends before the separator, trimmed, so "a=b=c;d"
    // gives "b=c". When '=' is itself the separator, the trimmed part before it is taken.
    EXPECT_EQ(ValueBeforeSeparator(u"ABT= um ; ca.", u';'), u"um");
    EXPECT_EQ(ValueBeforeSeparator(u" plain ", u';'), u"plain");
    EXPECT_EQ(ValueBeforeSeparator(u"key = value", u'='), u"key");
    EXPECT_EQ(ValueBeforeSeparator(u"a=b=c;d", u';'), u"b=c");

    // The list is refilled, so the stale entry goes. The part up to '=' is dropped, each item is
    // trimmed, a trailing comma adds an empty item, and empty text leaves an empty list.
    std::vector<WideString> list = {u"stale"};
    SplitCommaListW(u"GEDCOM.ABT=um, ca. ,etwa", list);
    EXPECT_EQ(list, (std::vector<WideString>{u"um", u"ca.", u"etwa"}));
    SplitCommaListW(u"vor,nach ,", list);
    EXPECT_EQ(list, (std::vector<WideString>{u"vor", u"nach", u""}));
    SplitCommaListW(u"", list);
    EXPECT_TRUE(list.empty());
}

TEST(WideText, StoredLines) {
    // Line 2 is UTF-8, line 1 is code page 1252: each line is decoded by itself.
    const char* stored = "M\xFCller\r\nStra\xC3\x9F" "e 1\n\nlast";
    EXPECT_EQ(GetTextLineW(stored, 1), u"M\u00FCller");
    EXPECT_EQ(GetTextLineW(stored, 2), u"Stra\u00DFe 1");
    EXPECT_EQ(GetTextLineW(stored, 3), u"");
    EXPECT_EQ(GetTextLineW(stored, 4), u"last");
    EXPECT_EQ(GetTextLineW(stored, 5), u"");
    EXPECT_EQ(GetTextLineW(stored, 0), u"");
    EXPECT_EQ(GetTextLineW(nullptr, 1), u"");
    // Everything after the first LF is returned as it is. A single line or a null text gives "".
    EXPECT_EQ(TextAfterFirstLineW("Name\nStreet\nTown"), u"Street\nTown");
    EXPECT_EQ(TextAfterFirstLineW("Name"), u"");
    EXPECT_EQ(TextAfterFirstLineW(nullptr), u"");
}

// ---- Stored name texts -----------------------------------------------------------

class NameStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ClearModified(); }
    void TearDown() override { ClearModified(); }
};

TEST_F(NameStoreTest, ReplaceMarksModifiedOnlyOnChange) {
    OwnedText name("Meier");
    // Equal text is no change: the call returns false and the flag stays 0. An empty string on a
    // null OwnedText also counts as equal.
    EXPECT_FALSE(ReplaceTextMarkModifiedC(name, "Meier"));
    EXPECT_EQ(ModifiedFlag, 0);
    OwnedText none;
    EXPECT_FALSE(ReplaceTextMarkModifiedC(none, ""));
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_TRUE(ReplaceTextMarkModifiedC(none, "Abel"));
    EXPECT_EQ(none.view(), "Abel");
    EXPECT_EQ(ModifiedFlag, 1);
    ClearModified();
    EXPECT_TRUE(ReplaceTextMarkModified(name, std::string_view("Maier")));
    EXPECT_EQ(name.view(), "Maier");
    EXPECT_EQ(ModifiedFlag, 1);
    // An empty view clears the text to null and still reports a change.
    EXPECT_TRUE(ReplaceTextMarkModified(name, std::string_view()));
    EXPECT_EQ(name.get(), nullptr);
}

TEST_F(NameStoreTest, UpperCaseAndCapitalize) {
    struct Case {
        const char* stored;
        const char* upper;
        const char* capitalized;
    };
    // Letters after a blank, hyphen, apostrophe or period are capitalized, and 1252 bytes such as
    // 0xFC change case. Roman generation numbers after the name keep their capitals only when they
    // are valid, already uppercase, and not the first word.
    const Case cases[] = {
        {"o'neil-smith", "O'NEIL-SMITH", "O'Neil-Smith"},
        {"VON DER HEYDE", "VON DER HEYDE", "Von Der Heyde"},
        {"m\xFCller-l\xFC" "denscheid", "M\xDCLLER-L\xDC" "DENSCHEID", "M\xFCller-L\xFC" "denscheid"},
        {"stra\xDF" "e", "STRA\xDF" "E", "Stra\xDF" "e"}, // ß stays one character
        {"\xC5\x82ukasz", "\xC5\x81UKASZ", "\xC5\x81ukasz"},           // UTF-8 stays UTF-8 (ł is not in 1252)
        {"st.-johann", "ST.-JOHANN", "St.-Johann"},
        // Generation numbers after the name keep their capitals.
        {"Meyer (II)", "MEYER (II)", "Meyer (II)"},
        {"schmidt (III)", "SCHMIDT (III)", "Schmidt (III)"},
        {"Leopold XIV", "LEOPOLD XIV", "Leopold XIV"},
        {"M\xFCller IX", "M\xDCLLER IX", "M\xFCller IX"},
        {"Huber XXXIX.", "HUBER XXXIX.", "Huber XXXIX."},
        // Not a numeral, lower case, or the name itself: capitalised as any word.
        {"MEYER (IIII)", "MEYER (IIII)", "Meyer (Iiii)"},
        {"meyer (ii)", "MEYER (II)", "Meyer (Ii)"},
        {"WANG LI", "WANG LI", "Wang Li"},
        {"VAN DIX", "VAN DIX", "Van Dix"},
        {"XI", "XI", "Xi"},
        {"IVES (VI)", "IVES (VI)", "Ives (VI)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each function edits its OwnedText in place, so each gets its own copy of the stored
        // text.
        OwnedText u(c.stored), k(c.stored);
        UpperCaseName(u);
        CapitalizeName(k);
        EXPECT_EQ(u.view(), c.upper);
        EXPECT_EQ(k.view(), c.capitalized);
    }
    ClearModified();
    OwnedText same("Meier");
    // "Meier" is already capitalized, so nothing changes and the flag stays 0. Upper-casing it
    // does change the text and sets the flag.
    EXPECT_FALSE(CapitalizeName(same));
    EXPECT_EQ(ModifiedFlag, 0);
    EXPECT_TRUE(UpperCaseName(same));
    EXPECT_EQ(ModifiedFlag, 1);
    OwnedText none;
    EXPECT_FALSE(UpperCaseName(none));
    EXPECT_FALSE(CapitalizeName(none));
    EXPECT_EQ(none.get(), nullptr);
}

// ---- Line readers -------------------------------------------------------------------

struct FileCloser {
    // fopen can fail, and the deleter skips the null pointer that unique_ptr may hold.
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class LineReaderTest : public ::testing::Test {
protected:
    // Every call rewrites the same input.txt. The returned File is null when fopen fails.
    File Open(const std::string& bytes) {
        const auto path = dir_ / "input.txt";
        kgtest::WriteFileBytes(path, bytes);
        return File(std::fopen(path.c_str(), "rb"));
    }
    template <class Read>
    auto ReadAll(std::FILE* f, Read read) {
        std::vector<decltype(read(f))> lines;
        while (!IsEof(f)) lines.push_back(read(f));
        return lines;
    }
    kgtest::TempDir dir_;
};

TEST_F(LineReaderTest, EveryKindOfBreakEndsOneLine) {
    // The explicit length 5 keeps the embedded NUL, which a plain C-string literal would cut off.
    const std::string nulAndHigh("n\0l\xFF\x80", 5);
    // "\n\r" is one break, but the "\n\n" after the NUL line is two breaks, so one empty line is
    // expected before "last".
    File f = Open("cr\rlf\ncrlf\r\nlfcr\n\r" + nulAndHigh + "\n\nlast");
    const auto lines = ReadAll(f.get(), [](std::FILE* g) { return ReadTextLine(g); });
    EXPECT_EQ(lines, (std::vector<std::string>{"cr", "lf", "crlf", "lfcr", nulAndHigh, "", "last"}));
}

TEST_F(LineReaderTest, FinalBreakGivesNoExtraLine) {
    File empty = Open("");
    EXPECT_TRUE(ReadAll(empty.get(), [](std::FILE* g) { return ReadTextLine(g); }).empty());
    // Each kind of final break, including the two-byte ones, must end "two" without producing an
    // empty third line.
    for (const char* ending : {"\n", "\r", "\r\n", "\n\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(ending)));
        File f = Open(std::string("one\ntwo") + ending);
        const auto lines = ReadAll(f.get(), [](std::FILE* g) { return ReadTextLine(g); });
        EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
    }
}

TEST_F(LineReaderTest, LongLinesAndTheLengthLimit) {
    // The line is far longer than any small fixed buffer, so it must be read in pieces and joined.
    const std::string longLine(300000, 'x');
    File f = Open(longLine + "\r\nnext\n");
    EXPECT_EQ(ReadTextLine(f.get()), longLine);
    EXPECT_EQ(ReadTextLine(f.get()), "next");

    File g = Open("abcdef\nghi\n");
    // With limit 3, "abc" is returned and the rest "def" is discarded up to its break, so the next
    // call returns "ghi". Limit 0 gives "" at the end of the file.
    EXPECT_EQ(ReadTextLine(g.get(), 3), "abc");
    EXPECT_EQ(ReadTextLine(g.get(), 3), "ghi"); // the cut rest is no bogus next line
    EXPECT_EQ(ReadTextLine(g.get(), 0), "");
    EXPECT_TRUE(IsEof(g.get()));
}

TEST_F(LineReaderTest, ReadersStopAtEndAndOnErrors) {
    EXPECT_TRUE(IsEof(nullptr));
    EXPECT_EQ(ReadTextLine(nullptr), "");
    EXPECT_EQ(ReadCsvLineW(nullptr), u"");
    // A folder opens but cannot be read: the loop must still end.
    File d(std::fopen(dir_.path().c_str(), "rb"));
    // Where fopen refuses a folder, d is null and the reads are not tried.
    if (d) {
        EXPECT_EQ(ReadTextLine(d.get()), "");
        EXPECT_TRUE(IsEof(d.get()));
    }
}

TEST_F(LineReaderTest, CsvKeepsQuotedLineBreaks) {
    // Quotes stay in the records. A CRLF or LF inside quotes, including after doubled quotes, does
    // not end the record. An unclosed quote at the end of the file keeps the rest as the last
    // record.
    File f = Open("Name;Notes\r\n\"Anna\";\"line 1\r\nline 2\"\r\nBernd;\"a \"\"b\"\"\nc\"\nopen;\"x\ny");
    const auto records = ReadAll(f.get(), [](std::FILE* g) { return ReadCsvLine(g); });
    EXPECT_EQ(records, (std::vector<std::string>{"Name;Notes", "\"Anna\";\"line 1\r\nline 2\"",
                                                 "Bernd;\"a \"\"b\"\"\nc\"", "open;\"x\ny"}));
}

// Each 16-bit unit is written low byte first.
std::string Utf16Le(std::u16string_view w) {
    std::string out;
    for (char16_t c : w) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

TEST_F(LineReaderTest, CsvWideReadsSixteenBitUnits) {
    // U+0A0D has CR as its low byte: only whole units count as breaks.
    File f = Open(Utf16Le(u"Name\tOrt\r\n\"\u0141ukasz\u0A0D\"\t\"Zeile 1\nZeile 2\"\n\rZ\u00FCrich\r") + "\x41");
    const auto records = ReadAll(f.get(), [](std::FILE* g) { return ReadCsvLineW(g); });
    EXPECT_EQ(records, (std::vector<std::u16string>{u"Name\tOrt", u"\"\u0141ukasz\u0A0D\"\t\"Zeile 1\nZeile 2\"",
                                                    u"Z\u00FCrich", u"A"})); // a lone last byte is kept
}

} // namespace
