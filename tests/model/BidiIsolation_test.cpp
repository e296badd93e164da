// Right-to-left runs isolated in texts joined for display: each name part on
// its own, the digits, commas and brackets between them left outside.

#include <gtest/gtest.h>

#include <string>

#include "model/BidiIsolation.h"

namespace {

// "<" and ">" stand for the isolate marks in the expected texts.
WideString Marked(const char16_t* text) {
    // Copies the literal and swaps each '<' and '>' for the isolate marks in place. An expected
    // text therefore cannot contain a plain '<' or '>'.
    WideString out(text);
    for (char16_t& c : out) {
        if (c == u'<') c = kFirstStrongIsolate;
        else if (c == u'>') c = kPopDirectionalIsolate;
    }
    return out;
}

// Each row gives an input, and the expected output written with '<' and '>' for the marks. The
// trace names the row that fails.
TEST(BidiIsolationTest, EachRightToLeftRunIsIsolatedAndTheRestStays) {
    struct Row {
        const char* what;
        const char16_t* text;
        const char16_t* expected;
    } rows[] = {
        {"Latin text is returned as it is", u"Meier, Anna [* 12.03.1850]", u"Meier, Anna [* 12.03.1850]"},
        {"empty", u"", u""},
        {"Hebrew surname and given names apart, the dates outside",
         u"\u05DB\u05D4\u05DF, \u05D3\u05D5\u05D3 [12 03 1850 - 1901]",
         u"<\u05DB\u05D4\u05DF>, <\u05D3\u05D5\u05D3> [12 03 1850 - 1901]"},
        {"two Arabic words with their blank are one run, trailing blank outside",
         u"\u0645\u062D\u0645\u062F \u0639\u0644\u064A , x", u"<\u0645\u062D\u0645\u062F \u0639\u0644\u064A> , x"},
        {"combining marks and a hyphen belong to the run", u"\u05D1\u05BC\u05DF-\u05D3\u05D5\u05D3 1850",
         u"<\u05D1\u05BC\u05DF-\u05D3\u05D5\u05D3> 1850"},
        {"Arabic-Indic digits end the run", u"\u0639\u0644\u064A \u0661\u0668\u0665\u0660",
         u"<\u0639\u0644\u064A> \u0661\u0668\u0665\u0660"},
        {"a run at the very end", u"Anna \u05DB\u05D4\u05DF", u"Anna <\u05DB\u05D4\u05DF>"},
        {"a letter outside the basic plane (Old South Arabian)", u"x \U00010A60\U00010A61 y",
         u"x <\U00010A60\U00010A61> y"},
        {"Latin inside ends the run", u"\u05D0 A \u05D1", u"<\u05D0> A <\u05D1>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(IsolateRightToLeftRuns(r.text), Marked(r.expected));
    }
}

// The function takes char32_t, so a code point beyond the basic plane is checked whole rather than
// as two surrogate halves.
TEST(BidiIsolationTest, RightToLeftLettersAreThoseOfTheRightToLeftScripts) {
    for (char32_t c : {U'\u05D0', U'\u0627', U'\u0710', U'\u0780', U'\u07CA', U'\uFB50', U'\uFEFC', U'\U00010800'})
        EXPECT_TRUE(IsRightToLeftLetter(c)) << std::hex << std::uint32_t(c);
    for (char32_t c : {U'A', U'\u00E4', U'\u0416', U'\u0660', U'\u05B0', U'\u4E00', U'\u2068'})
        EXPECT_FALSE(IsRightToLeftLetter(c)) << std::hex << std::uint32_t(c);
}

} // namespace
