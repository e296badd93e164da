// The character sets of GEDCOM files: ANSEL with its combining marks, Mac OS
// Roman, and UTF-16 line splitting.

#include <gtest/gtest.h>

#include "files/GedcomDecoders.h"
#include "platform/CodePage.h"

namespace {

TEST(GedcomAnsel, MarksFollowTheirLetterComposedWhereUnicodeHasOne) {
    struct Row {
        const char* ansel;
        std::u16string wide;
    };
    const Row rows[] = {
        {"\xE2" "e", u"\u00E9"},
        {"\xE8" "u", u"\u00FC"},
        {"\xE5h", u"h\u0304"},       // h with macron, not h with stroke
        {"\xE7i", u"i\u0307"},        // dot above on i keeps the dot
        {"\xE7I", u"\u0130"},
        {"\xEEo", u"\u0151"},
        {"\xF0" "c", u"\u00E7"},
        {"\xE0" "b", u"b\u0309"},     // no precomposed form: letter and mark
        {"\xEB" "t\xEC" "s", u"t\uFE20s\uFE21"},
        {"\xF6x", u"x\u0332"},
        {"\xE8\xE2u", u"\u01D8"},     // two marks, both kept in their order, composed as far as Unicode goes
        {"\xE2\xE8u", u"\u00FA\u0308"},
        {"\xE2\xE8" "b", u"b\u0301\u0308"},
        {"\xE2\xA1", u"\u0141\u0301"}, // a mark before a spacing letter applies to that letter
        {"\xE2\xB2", u"\u01FF"},
        {"\xE2" "1", u"1\u0301"},    // before a non-letter the mark stays, the byte keeps its meaning
        {"a\xE2", u"a\u0301"},       // a mark at the end stays a lone mark
        {"\xC0", u"\u00B0"},
        {"\xA7", u"\u02B9"},
        {"\xCF\xC7", u"\u00DF\u00DF"},
        {"\x80\xAF\xFF", u"\u0080\u00AF\u00FF"},
        {"\xBE\xBF\xCD\xCE", u"\u25A1\u25A0eo"}, // GEDCOM's boxes and midline e and o
        {"\xE2\xCD", u"\u00E9"},
        {"plain", u"plain"},
        {"", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ansel);
        EXPECT_EQ(AnselToWide(row.ansel), row.wide);
    }
}

TEST(GedcomMacintosh, IsMacOsRoman) {
    // Dagger (deaths), quotes, dashes, ellipsis and no-break space are kept.
    EXPECT_EQ(MacRomanToWide("\xA0\xD2\xD3\xD4\xD5\xD0\xD1\xC9\xCA\x8A\x9A\xA7"),
              u"\u2020\u201C\u201D\u2018\u2019\u2013\u2014\u2026\u00A0\u00E4\u00F6\u00DF");
    SetSystemCodePages(1250, 852);
    // In the system code page, whatever it is: never the Macintosh bytes taken as 1252.
    EXPECT_EQ(MacRomanToAnsi("\x8A\xA0"), WideToCodePage(u"\u00E4\u2020", 1250));
    SetSystemCodePages(1252, 850);
    EXPECT_EQ(MacRomanToAnsi("\x8A\xA0"), "\xE4\x86");
}

std::string Le(std::u16string_view w) {
    std::string b;
    for (char16_t c : w) {
        b.push_back(static_cast<char>(c & 0xFF));
        b.push_back(static_cast<char>(c >> 8));
    }
    return b;
}

std::string Be(std::u16string_view w) {
    std::string b;
    for (char16_t c : w) {
        b.push_back(static_cast<char>(c >> 8));
        b.push_back(static_cast<char>(c & 0xFF));
    }
    return b;
}

TEST(GedcomUtf16, SplitsLinesInEitherByteOrder) {
    struct Row {
        std::u16string text;
        bool atEnd;
        std::size_t units; // taken with the line end; 0 when more must come
        std::u16string line;
    };
    const Row rows[] = {
        {u"a\u00FC\r\nb", true, 4, u"a\u00FC"},
        {u"ab\n\rc", true, 4, u"ab"},
        {u"ab\n\nc", true, 3, u"ab"},
        {u"ab\r", false, 0, u""},   // a CR at the end of the bytes waits for its partner
        {u"ab\r", true, 3, u"ab"},
        {u"abc", false, 0, u""},
        {u"abc", true, 3, u"abc"},
        {u"\U0001D11E\n", true, 3, u"\U0001D11E"},
    };
    for (const Row& row : rows) {
        for (bool big : {false, true}) {
            SCOPED_TRACE(std::to_string(row.text.size()) + (big ? " BE" : " LE"));
            std::u16string line = u"old";
            EXPECT_EQ(SplitUtf16Line(big ? Be(row.text) : Le(row.text), big, row.atEnd, line), 2 * row.units);
            if (row.units) {
                EXPECT_EQ(line, row.line);
            }
        }
    }
    // Little-endian files of one writer end lines with 0D FE (and skip the unit after it) or with 0x0A00.
    std::u16string line;
    EXPECT_EQ(SplitUtf16Line(Le(u"ab\uFE0Dxcd"), false, true, line), 8u);
    EXPECT_EQ(line, u"ab");
    EXPECT_EQ(SplitUtf16Line(Le(u"ab\u0A00cd"), false, true, line), 6u);
    EXPECT_EQ(line, u"ab");
    // A last odd byte is no unit.
    EXPECT_EQ(SplitUtf16Line(Le(u"ab") + "x", false, true, line), 4u);
    EXPECT_EQ(SplitUtf16Line("x", false, true, line), 0u);
}

} // namespace
