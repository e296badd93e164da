/*
 * Table-driven checks of the converters that turn report markup (control characters for bold,
 * underline and links, line breaks, non-ASCII letters) into Ami Pro, RTF, HTML and LaTeX text.
 * Further tests cover the LaTeX character table, HTML escaping in text, attributes and links,
 * font-size parsing, and a person's place in the linked person list. Each converter output is
 * compared literally with the expected text. The fixture recreates the report globals before and
 * after every test, so option changes do not carry over.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "model/Person.h"
#include "reports/MarkupConverters.h"
#include "reports/ReportGlobals.h"

namespace {

// One input case with the exact text expected from each of the four output formats.
struct MarkupRow {
    const char16_t* input;
    std::size_t length; // the input may hold a zero character
    const char* amiPro;
    const char* rtf;
    const char* html;
    const char* latex;
};

// Expands to a UTF-16 literal and its length in code units; sizeof counts the terminating zero,
// hence the minus one. W("a\tb\x00" "c") gives 6 - 1 = 5 units, so the embedded zero and the "c"
// after it stay in the input.
#define W(s) u"" s, sizeof(u"" s) / sizeof(char16_t) - 1

// One row per case, a column per format (system code page 1252, whose conversion
// takes the nearest letter where it has one).
const MarkupRow MarkupTable[] = {
    {W(""), "", "", "", ""},
    {W("a\r\nb"), "a\r\n\r\n@kinsgrove 2@b", "a\\par\r\n\\pard\\s2\\f0\\fs20\\cf1\\qj\\li283\\sb0\\sa0 b", "a<br />b", "a  b"},
    {W("a\r\r\nb"), "a\r\n\r\n@kinsgrove 2@\r\n\r\n@kinsgrove 2@b",
     "a\\par\r\n\\pard\\s2\\f0\\fs20\\cf1\\qj\\li283\\sb0\\sa0 \\par\r\n\\pard\\s2\\f0\\fs20\\cf1\\qj\\li283\\sb0\\sa0 b",
     "a<br /><br />b", "a   b"},
    {W("a\n\rb"), "a\r\n\r\n@kinsgrove 2@\r\n\r\n@kinsgrove 2@b",
     "a\\par\r\n\\pard\\s2\\f0\\fs20\\cf1\\qj\\li283\\sb0\\sa0 \\par\r\n\\pard\\s2\\f0\\fs20\\cf1\\qj\\li283\\sb0\\sa0 b",
     "a<br /><br />b", "a  b"},
    {W("\x01Max\x02"), "<+!>Max<-!>", "{\\b Max}", "<b>Max</b>", "{\\bf Max}"},
    {W("\x05Peter\x06"), "<+#>Peter<-#>", "{\\ul Peter}", "<u>Peter</u>", "{\\underline{Peter}}"},
    {W("M\u00fcller"), "M<\\|>ller", "M\\'FCller", "M&#xFC;ller", "M\\\"uller"},
    {W("Stra\u00dfe"), "Stra<\\_>e", "Stra\\'DFe", "Stra&#xDF;e", "Stra\\ss e"},
    {W("\u00c4\u00d6\u00dc\u00e4\u00f6\u00a7"), "<\\D><\\V><\\\\><\\d><\\v></g>", "\\'C4\\'D6\\'DC\\'E4\\'F6\\'A7",
     "&#xC4;&#xD6;&#xDC;&#xE4;&#xF6;&#xA7;", "\\\"A\\\"O\\\"U\\\"a\\\"o\\S"},
    {W("Jos\u00e9"), "Jos\xE9", "Jos\\'E9", "Jos&#xE9;", "Jos\\'e"},
    {W("\u20ac 5"), "\x80 5", "\\u8364? 5", "&#8364; 5", "{\\mbox{\\raisebox{.25ex}{=}\\hspace{-.6em}{C}}} 5"},
    {W("a & <b> {c}\\"), "a & <<b<;> {c}\\", "a & <b> \\{c\\}\\\\", "a &amp; &lt;b&gt; {c}\\",
     "a \\& $<$b$>$ \\{c\\}\\textbackslash{}"},
    {W("\x03" "A HREF=\"x\"\x04"), " A HREF=\"x\" ", "{A HREF=\"x\"\\", "<A HREF=\"x\">", " A HREF={\\char34}x{\\char34} "},
    {W("50 % _#$~^|"), "50 % _#$~^|", "50 % _#$~^|", "50 % _#$~^|",
     "50 \\% \\_\\#\\$\\textasciitilde{}\\textasciicircum{}$|$"},
    {W("\U0001F600!"), "?!", "\\u-10179?\\u-8704?!", "&#128512;!", "?!"},
    {W("\u2260\u0416\u4e2d"), "=??", "\\u8800?\\u1046?\\u20013?", "&#8800;&#1046;&#20013;",
     "$\\neq${\\fontencoding{T2A}\\selectfont\\CYRZH}?"},
    {W("\u0141ukasz \u0142"), "Lukasz l", "\\u321?ukasz \\u322?", "&#321;ukasz &#322;", "\\L ukasz \\l"},
    {W("a\tb\x00" "c"), "a b", "a b c", "a b c", "a b"},
};

class MarkupConverterTest : public ::testing::Test {
protected:
    // Recreating the globals on both sides means each test starts from defaults and leaves
    // defaults for the next.
    void SetUp() override { CreateReportGlobals(); }
    void TearDown() override { CreateReportGlobals(); }
};

TEST_F(MarkupConverterTest, EveryFormatFollowsTheTable) {
    for (const MarkupRow& row : MarkupTable) {
        // The explicit length keeps the last row's embedded zero and its tail. The table expects
        // Ami Pro and LaTeX output to stop there, while RTF and HTML turn it into a blank and go
        // on.
        const WideStringView text(row.input, row.length);
        SCOPED_TRACE(WideToUtf8(text));
        // Shared by the three converters that take it; every table row starts unindented.
        std::uint8_t indented = 0;
        const MarkupOptions options;
        // The Ami Pro converter takes narrow text, so the row is first narrowed to the system code
        // page. Euro becomes byte 0x80, and letters with no place fall back to the nearest letter
        // or '?'.
        EXPECT_EQ(MarkupToAmiPro(NarrowForAmiPro(text), options, indented), row.amiPro);
        EXPECT_EQ(MarkupToRtf(text, options, indented), row.rtf);
        EXPECT_EQ(MarkupToHtml(text, options, indented), row.html);
        EXPECT_EQ(MarkupToLatex(text), row.latex);
    }
}

// With replaceNewlines, every form of line break becomes ", " in HTML, Ami Pro and RTF, and the
// indent state stays 0.
TEST_F(MarkupConverterTest, LineBreakRuleSetsTheStyleOrWritesAComma) {
    std::uint8_t indented = 0;
    MarkupOptions options;
    options.replaceNewlines = true;
    EXPECT_EQ(MarkupToHtml(u"a\r\nb", options, indented), "a, b");
    EXPECT_EQ(MarkupToAmiPro("a\nb", options, indented), "a, b");
    EXPECT_EQ(MarkupToRtf(u"a\rb", options, indented), "a, b");
    EXPECT_EQ(indented, 0);

    // Starts the second half from default options so replaceNewlines no longer applies.
    options = MarkupOptions{};
    options.sheetMode = true;
    options.fontSize = 12;
    indented = 1;
    // \fs is in half points, so fontSize 12 writes \fs24 (the table's default rows write \fs20).
    // Sheet mode also drops the \li283 indent, and RTF resets the indent state from 1 to 0.
    EXPECT_EQ(MarkupToRtf(u"a\nb", options, indented), "a\\par\r\n\\pard\\s2\\f0\\fs24\\cf1\\qj\\sb0\\sa0 b");
    EXPECT_EQ(indented, 0);
    options.sheetMode = false;
    EXPECT_EQ(MarkupToHtml(u"a\nb", options, indented), "a<br />b");
    // HTML outside sheet mode leaves the caller's indent state unchanged.
    EXPECT_EQ(indented, 1);
}

// Checks that every LatexCharTable row's blankNeeded flag matches its text and counts the distinct
// code points. It also checks that LatexCharRowOf returns the first row for a code point and -1
// for a plain ASCII letter.
TEST_F(MarkupConverterTest, LatexTableHasItsRowsAndTheFirstRowWins) {
    std::set<std::uint32_t> distinct;
    for (const LatexCharRow& row : LatexCharTable) {
        distinct.insert(row.codePoint);
        // A text ending in a command word needs a blank before a following letter.
        const std::string text = row.text;
        // Counts the letters at the end of the text. The text ends in a command word when those
        // letters are preceded by a backslash: "\\ss" has 2 letters after '\\' and needs a blank,
        // while "$\\neq$" ends in '$' and does not.
        std::size_t letters = 0;
        while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[text.size() - 1 - letters]))) ++letters;
        const bool command = letters > 0 && letters < text.size() && text[text.size() - 1 - letters] == '\\';
        EXPECT_EQ(row.blankNeeded != 0, command) << text;
    }
    // Distinct code points, not rows: U+2260 alone has two rows.
    EXPECT_EQ(distinct.size(), 638u);
    EXPECT_STREQ(LatexCharTable[LatexCharRowOf(0x2260)].text, "$\\neq$");
    // The second row for the same code point exists but is never chosen.
    EXPECT_STREQ(LatexCharTable[LatexCharRowOf(0x2260) + 1].text, "$\\not=$");
    EXPECT_EQ(LatexCharRowOf(0x00C1), 8); // the early acute row, not its Latin-1 place
    EXPECT_EQ(LatexCharRowOf(0x25A1), LatexCharTableSize - 1);
    EXPECT_EQ(LatexCharRowOf('a'), -1);
    EXPECT_EQ(UnicodeToLatex(u"\u00df\u00e4"), "\\ss\\\"a"); // a command after a command gets no blank
    // The bold markers become a {\bf ...} group, with a blank after the command before the digit.
    EXPECT_EQ(UnicodeToLatex(u"\x01" "1\x02"), "{\\bf 1}");
}

TEST_F(MarkupConverterTest, LatexKeepsTheLettersOfEuropeanNames) {
    // Letters T1 draws from pieces come wrapped, so the PDF's text holds the letter.
    const struct {
        const char* language;
        const char16_t* name;
        const char* latex;
    } names[] = {
        {"Polish", u"\u0141ukasz \u015awi\u0105tek", "\\L ukasz \\'Swi\\k atek"},
        {"Polish", u"Gorze\u0144 \u017bak", "Gorze\\'n \\.Zak"},
        {"Czech", u"Ji\u0159\u00ed Dvo\u0159\u00e1k \u017e", "Ji\\v r\\'i Dvo\\v r\\'ak \\v z"},
        {"Latvian", u"J\u0101nis B\u0113rzi\u0146\u0161", "J\\=anis B\\=erzi\\kgbelow{0146}{11}{n}\\v s"},
        {"Latvian", u"\u0122irts L\u012bga", "\\kgbelow{0122}{11}{G}irts L\\kgchar{012B}{\\=\\i}ga"},
        {"Lithuanian", u"\u012e\u017e", "\\kgbelow{012E}{12}{I}\\v z"},
        {"Croatian", u"\u0110uro \u0111", "\\DJ uro \\dj"},
        // A Greek name is one group of LGR letters, the accent before its letter.
        {"Greek", u"\u0393\u03b9\u03ce\u03c1\u03b3\u03bf\u03c2", "{\\fontencoding{LGR}\\selectfont Gi'wrgoc}"},
        {"Greek", u"\u03ca\u03a3, \u03b1", "{\\fontencoding{LGR}\\selectfont\\char34iS}, {\\fontencoding{LGR}\\selectfont a}"},
        {"Russian", u"\u041f\u0451\u0442\u0440 \u0429",
         "{\\fontencoding{T2A}\\selectfont\\CYRP\\cyryo\\cyrt\\cyrr} {\\fontencoding{T2A}\\selectfont\\CYRSHCH}"},
        {"Ukrainian", u"\u0490\u0457a", "{\\fontencoding{T2A}\\selectfont\\CYRGUP\\cyryi}a"},
        // Bold around a Cyrillic name closes the script's group first.
        {"bold", u"\x01\u0418\x02", "{\\bf{\\fontencoding{T2A}\\selectfont\\CYRI}}"},
    };
    // The language only labels a failure; the expected text comes from the row.
    for (const auto& row : names) {
        SCOPED_TRACE(row.language);
        EXPECT_EQ(UnicodeToLatex(row.name), row.latex);
    }
    // No letter of these blocks is lost.
    for (std::uint32_t c = 0x0100; c <= 0x017D; ++c) {
        if (c == 0x0138 || c == 0x0149 || (c >= 0x0126 && c <= 0x0127) || (c >= 0x013F && c <= 0x0140) || (c >= 0x0166 && c <= 0x0167))
            continue; // letters of no name T1 can set
        EXPECT_EQ(UnicodeToLatex(std::u16string(1, static_cast<char16_t>(c))).find('?'), std::string::npos) << std::hex << c;
    }
    // The whole basic Cyrillic block, including the extra letters from U+0400 to U+040F and U+0450
    // to U+045F.
    for (std::uint32_t c = 0x0400; c <= 0x045F; ++c)
        EXPECT_EQ(UnicodeToLatex(std::u16string(1, static_cast<char16_t>(c))).find('?'), std::string::npos) << std::hex << c;
    // Capital and small Greek letters; U+03C2, the final sigma, is included.
    for (std::uint32_t c = 0x0391; c <= 0x03CE; ++c) {
        if (c == 0x03A2) continue; // no letter there
        EXPECT_EQ(UnicodeToLatex(std::u16string(1, static_cast<char16_t>(c))).find('?'), std::string::npos) << std::hex << c;
    }
}

// Attribute text escapes quotes and ampersands and writes non-ASCII letters as hex references.
// Link text percent-encodes blanks and each UTF-8 byte but writes quotes as &quot;. ListFontSize
// reads leading blanks and digits ("12pt" gives 12) and falls back to 10 for text with no number,
// an empty string, zero or a negative value.
TEST_F(MarkupConverterTest, AttributeTextsAndFontSizes) {
    EXPECT_EQ(HtmlAttributeText(u"A \"B\" & M\u00fcller"), "A &quot;B&quot; &amp; M&#xFC;ller");
    EXPECT_EQ(HtmlHrefText("my \"s\".css"), "my%20&quot;s&quot;.css");
    EXPECT_EQ(HtmlHrefText("gr\xC3\xBCn.css"), "gr%C3%BCn.css");
    const std::pair<const char*, int> sizes[] = {{"10", 10}, {"12pt", 12}, {" 8", 8}, {"abc", 10}, {"", 10}, {"0", 10}, {"-3", 10}};
    for (const auto& [text, size] : sizes) EXPECT_EQ(ListFontSize(text), size) << text;
}

// A reference names a character XML allows: what is none (U+FFFE, U+FFFF, a
// lone surrogate) is written as the replacement character, in text and attributes.
TEST_F(MarkupConverterTest, HtmlReferencesNameOnlyCharacters) {
    // Built from WideString so that a single surrogate unit, which no literal can hold, can form a
    // case.
    struct Case {
        WideString text;
        const char* html;
    } cases[] = {
        {WideString(u"a\uFFFEb"), "a&#65533;b"},
        {WideString(u"\uFFFF"), "&#65533;"},
        {WideString(1, u'\xD800') + u"x", "&#65533;x"},
        {WideString(1, u'\xDC00'), "&#65533;"},
        {WideString(u"\uFFFD\uFEFF\U0001FFFE"), "&#65533;&#65279;&#131070;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        std::uint8_t indented = 0;
        // Text conversion and attribute escaping must give the same references. U+1FFFE arrives as
        // a surrogate pair and is written as one reference: 0x1FFFE = 131070.
        EXPECT_EQ(MarkupToHtml(c.text, MarkupOptions{}, indented), c.html);
        EXPECT_EQ(HtmlAttributeText(c.text), c.html);
    }
}

// A record with no neighbours stands at 0. Once two records are linked, places count from the
// first as 1.
TEST_F(MarkupConverterTest, PersonListPositionCountsFromTheFirst) {
    TPerson first, second;
    EXPECT_EQ(PersonListPosition(&first), 0);
    first.Next = &second;
    second.Previous = &first;
    EXPECT_EQ(PersonListPosition(&first), 1);
    EXPECT_EQ(PersonListPosition(&second), 2);
    // The links are undone so neither local record points at the other when both are destroyed.
    first.Next = nullptr;
    second.Previous = nullptr;
}

} // namespace
