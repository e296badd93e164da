#pragma once
// Report markup and its converters. Report text is one wide string in which
// 1/2 switch bold, 5/6 underline, 3 ... 4 enclose a raw tag of the output
// format and CR LF, CR or LF is a line break inside the paragraph. Each
// converter turns one paragraph into the bytes of one format; they accept every
// input and leave it unchanged.
//
// The converters with a MarkupOptions read nothing global: the line-break rule
// of AmiPro, RTF and HTML sets `indented` (the report writer's
// IndentedParagraph). The one-argument forms read the settings and the writer's
// flags, as the report writer and the family book call them.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/WideString.h"

// The texts of the markup codes 1 to 6 in one format: bold on, bold off, raw
// tag open, raw tag close, underline on, underline off. Null where the format
// has no such thing: the code is then written as any other control, a blank.
struct MarkupCodeTexts {
    const char* text[6];
    const char* Of(unsigned code) const { return code >= 1 && code <= 6 ? text[code - 1] : nullptr; }
};
extern const MarkupCodeTexts AmiProMarkupCodes;
extern const MarkupCodeTexts RtfMarkupCodes;
extern const MarkupCodeTexts HtmlMarkupCodes;
extern const MarkupCodeTexts LatexMarkupCodes;

// Text that enters report markup from data or the user: every control
// character but tab, CR and LF (DEL and the C1 controls too) and U+FFFE and
// U+FFFF become blanks, as the converters write controls, so that no text
// carries a markup code or a character the outputs cannot hold.
WideString ReportText(WideStringView text);
// Whether the text is as ReportText leaves it.
bool IsReportText(WideStringView text);

struct MarkupOptions {
    bool replaceNewlines = false; // a line break becomes ", "
    bool sheetMode = false;       // personal sheets and family book: breaks keep the first style
    int fontSize = 10;            // list font size in points (RTF paragraph heads)
    static MarkupOptions FromSettings();
};

// The list font size: the leading decimal number of the font-size text; a text
// that is no number, or none above 0, gives 10.
int ListFontSize(std::string_view text);

// input: the paragraph already narrowed to the system code page.
std::string MarkupToAmiPro(std::string_view input, const MarkupOptions& options, std::uint8_t& indented);
std::string MarkupToRtf(WideStringView text, const MarkupOptions& options, std::uint8_t& indented);
std::string MarkupToHtml(WideStringView text, const MarkupOptions& options, std::uint8_t& indented);
// The same, appended to out.
void AppendMarkupToRtf(std::string& out, WideStringView text, const MarkupOptions& options, std::uint8_t& indented);
void AppendMarkupToHtml(std::string& out, WideStringView text, const MarkupOptions& options, std::uint8_t& indented);
// LaTeX has no line-break rule; stops at the first zero character.
std::string MarkupToLatex(WideStringView text);
std::string UnicodeToLatex(WideStringView text);

std::string MarkupToAmiPro(std::string_view input);
std::string MarkupToRtf(WideStringView text);
std::string MarkupToHtml(WideStringView text);

// The paragraph in the system code page for AmiPro; a character beyond U+FFFF
// becomes one "?".
std::string NarrowForAmiPro(WideStringView text);
// Text of an HTML attribute value: the HTML conversion with '"' as "&quot;".
std::string HtmlAttributeText(WideStringView text);
// A file name in an HTML attribute: '"', '&', '<', '>' as references and bytes
// outside printable ASCII percent-encoded.
std::string HtmlHrefText(std::string_view utf8Name);

// One row of the LaTeX character table: text, code point, and whether a
// following plain character needs a blank first (the text ends in a command word).
struct LatexCharRow {
    const char* text;
    std::uint32_t codePoint;
    std::uint32_t blankNeeded;
};
inline constexpr int LatexCharTableSize = 652;
extern const LatexCharRow LatexCharTable[LatexCharTableSize];
// The first row of the code point, or -1.
int LatexCharRowOf(std::uint32_t codePoint);

// Letters of names the character table lacks or draws so that a reader of the
// PDF file gets the mark but not the letter; searched before the table.
// "\kgchar" and "\kgbelow" are defined by the LaTeX head.
struct LatexLetterRow {
    std::uint32_t codePoint;
    const char* text;
};
extern const LatexLetterRow LatexLetterTable[];
extern const std::size_t LatexLetterTableSize;
// The text of a letter of that table, or null.
const char* LatexLetterOf(std::uint32_t codePoint);

// Greek and Cyrillic letters are set in their own font encodings (LGR, T2A):
// the encoding's name, and the letter's text in it; null where the letter is
// not of these scripts or the encoding lacks it.
const char* LatexScriptOf(std::uint32_t codePoint);
const char* LatexScriptLetter(std::uint32_t codePoint);
