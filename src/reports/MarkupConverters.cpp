/*
 * Converts report text, with its markup characters, into AmiPro, RTF, HTML and LaTeX output, and
 * cleans control characters out of text. Each converter walks the text once: it writes runs of
 * plain ASCII at once, replaces markup characters by the format's code row, escapes the format's
 * special characters and encodes the rest. Line breaks go through LineBreakRule, which either
 * writes ", " or updates the indented flag. The settings-bound wrappers at the end pass
 * MarkupOptions::FromSettings and the global IndentedParagraph, which the list frame resets at the
 * start of each report.
 */
#include "reports/MarkupConverters.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "app/Settings.h"
#include "platform/CodePage.h"
#include "reports/ReportGlobals.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at i and how many units it takes; a lone half stands for itself.
std::uint32_t CodePointAt(WideStringView text, std::size_t i, std::size_t& units) {
    const char16_t c = text[i];
    // A high half followed by a low half combines: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        return 0x10000u + ((static_cast<std::uint32_t>(c) - 0xD800u) << 10) + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00u);
    }
    units = 1;
    return c;
}

void AppendDecimal(std::string& out, long value) {
    char buffer[24];
    // 24 bytes hold any 64-bit long with its sign and the terminator.
    const int n = std::snprintf(buffer, sizeof buffer, "%ld", value);
    out.append(buffer, static_cast<std::size_t>(n));
}

const char HexDigits[] = "0123456789ABCDEF";

void AppendHex2(std::string& out, unsigned value) {
    // Writes two uppercase digits of the low byte: 0xE4 gives "E4".
    out += HexDigits[(value >> 4) & 0xF];
    out += HexDigits[value & 0xF];
}

// The line-break rule shared by AmiPro, RTF and HTML: true when the format's
// break is to be written, false when ", " was written instead.
template <class Out>
bool LineBreakRule(Out& out, const MarkupOptions& options, std::uint8_t& indented) {
    if (options.replaceNewlines) {
        out += ", ";
        return false;
    }
    // Sheet mode starts the next paragraph unindented, otherwise it is indented; the RTF converter
    // reads this flag for the paragraph head it writes next.
    indented = options.sheetMode ? 0 : 1;
    return true;
}

void AppendRtfParagraphHead(std::string& out, const MarkupOptions& options, bool indented) {
    out += "\\pard\\s2\\f0\\fs";
    AppendDecimal(out, options.fontSize * 2L);
    // The size is in half-points, so a fontSize of 10 writes \fs20; the indent is 283 twips.
    out += indented ? "\\cf1\\qj\\li283\\sb0\\sa0 " : "\\cf1\\qj\\sb0\\sa0 ";
}

} // namespace

// The code rows of the formats; the LaTeX bold switch ends in a command word,
// so a letter after it takes a blank first.
const MarkupCodeTexts AmiProMarkupCodes{{"<+!>", "<-!>", nullptr, nullptr, "<+#>", "<-#>"}};
// The converters look these texts up before their own escaping, so the texts reach the output
// unescaped.
const MarkupCodeTexts RtfMarkupCodes{{"{\\b ", "}", "{", "\\", "{\\ul ", "}"}};
const MarkupCodeTexts HtmlMarkupCodes{{"<b>", "</b>", "<", ">", "<u>", "</u>"}};
const MarkupCodeTexts LatexMarkupCodes{{"{\\bf", "}", nullptr, nullptr, "{\\underline{", "}}"}};

namespace {

// DEL and the C1 controls stop LaTeX and are no XML characters either; U+FFFE
// and U+FFFF are no characters at all.
bool IsMarkupControl(char16_t c) {
    // C0 controls count, except tab, CR and LF.
    if (c < 32) return c != u'\t' && c != u'\r' && c != u'\n';
    return (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF;
}

} // namespace

bool IsReportText(WideStringView text) {
    for (const char16_t c : text)
        if (IsMarkupControl(c)) return false;
    return true;
}

WideString ReportText(WideStringView text) {
    WideString out(text);
    for (char16_t& c : out)
        if (IsMarkupControl(c)) c = u' ';
    return out;
}

MarkupOptions MarkupOptions::FromSettings() {
    MarkupOptions options;
    options.replaceNewlines = ReplaceNewlines != 0;
    options.sheetMode = PersonalSheetMode != 0;
    // Entry 11 of the text module strings holds the list's point size.
    options.fontSize = ListFontSize(TextModuleStrings[11]);
    return options;
}

int ListFontSize(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    long value = 0;
    bool digits = false;
    // Stops taking digits once the value reaches 10000, so a long digit string cannot overflow.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 10000) {
        value = value * 10 + (text[i] - '0');
        digits = true;
        ++i;
    }
    // "12pt" gives 12; "", "0", "-5" and "99999" give the default 10.
    return digits && value > 0 && value < 10000 ? static_cast<int>(value) : 10;
}

std::string MarkupToAmiPro(std::string_view input, const MarkupOptions& options, std::uint8_t& indented) {
    std::string out;
    out.reserve(input.size() + input.size() / 8);
    for (std::size_t i = 0; i < input.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(input[i]);
        if (c == 0) break; // read up to its terminating zero
        if (const char* code = AmiProMarkupCodes.Of(c)) {
            out += code;
            continue;
        }
        switch (c) {
        case '\r':
        case '\n':
            // A CR followed by LF counts as one break.
            if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
            if (LineBreakRule(out, options, indented)) out += "\r\n\r\n@kinsgrove 2@";
            break;
        case '<': out += "<<"; break;
        case '>': out += "<;>"; break;
        case 0xA7: out += "</g>"; break;
        case 0xC4: out += "<\\D>"; break;
        case 0xD6: out += "<\\V>"; break;
        case 0xDC: out += "<\\\\>"; break;
        case 0xDF: out += "<\\_>"; break;
        case 0xE4: out += "<\\d>"; break;
        case 0xF6: out += "<\\v>"; break;
        case 0xFC: out += "<\\|>"; break;
        // Remaining C0 controls become blanks; other bytes pass through unchanged.
        default: out += c < 32 ? ' ' : static_cast<char>(c); break;
        }
    }
    return out;
}

std::string MarkupToRtf(WideStringView text, const MarkupOptions& options, std::uint8_t& indented) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    AppendMarkupToRtf(out, text, options, indented);
    return out;
}

// Appends the run of characters from i on that stand for themselves (ASCII
// by plain) at once; returns where the run ends.
template <class Plain>
static std::size_t AppendPlainRun(std::string& out, WideStringView text, std::size_t i, Plain plain) {
    // The caller has already checked position i, so the run holds at least one character.
    std::size_t end = i + 1;
    while (end < text.size() && plain(text[end])) ++end;
    const std::size_t at = out.size();
    out.resize(at + (end - i));
    // Every character of the run is below 128, so the narrowing keeps its value.
    for (std::size_t k = i; k < end; ++k) out[at + (k - i)] = static_cast<char>(text[k]);
    return end;
}

void AppendMarkupToRtf(std::string& out, WideStringView text, const MarkupOptions& options, std::uint8_t& indented) {
    const auto plain = [](char16_t c) { return c >= 32 && c < 128 && c != u'\\' && c != u'{' && c != u'}'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (plain(c)) {
            // Minus one, because the loop's increment then lands on the run's end.
            i = AppendPlainRun(out, text, i, plain) - 1;
            continue;
        }
        if (const char* code = RtfMarkupCodes.Of(c)) {
            out += code;
            continue;
        }
        switch (c) {
        case u'\r':
        case u'\n':
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            if (LineBreakRule(out, options, indented)) {
                out += "\\par\r\n";
                AppendRtfParagraphHead(out, options, indented != 0);
            }
            break;
        case u'\\': out += "\\\\"; break;
        case u'{': out += "\\{"; break;
        case u'}': out += "\\}"; break;
        default:
            // Characters from 128 to 255 are written as \'hh; for example, 0xE9 becomes \'E9.
            if (c < 32) out += ' ';
            else if (c < 128) out += static_cast<char>(c);
            else if (c < 256) {
                out += "\\'";
                AppendHex2(out, c);
            } else {
                // RTF reads \u as a signed 16-bit number; a pair's halves go one by one.
                out += "\\u";
                AppendDecimal(out, c > 32767 ? static_cast<long>(c) - 65536 : static_cast<long>(c));
                out += '?';
            }
            break;
        }
    }
}

namespace {

void AppendHtmlChar(std::string& out, WideStringView text, std::size_t& i) {
    const char16_t c = text[i];
    // Latin-1 characters and those below go as hex references: 0xE9 gives &#xE9;.
    if (c < 256) {
        out += "&#x";
        AppendHex2(out, c);
        out += ';';
        return;
    }
    std::size_t units = 1;
    std::uint32_t cp = CodePointAt(text, i, units);
    // A lone half, U+FFFE and U+FFFF are no characters: a reference to them is invalid.
    if ((units == 1 && (IsHighSurrogate(c) || IsLowSurrogate(c))) || cp == 0xFFFE || cp == 0xFFFF) cp = 0xFFFD;
    // Steps over the low half of a pair just read.
    i += units - 1;
    out += "&#";
    AppendDecimal(out, static_cast<long>(cp));
    out += ';';
}

template <bool Attribute>
void AppendHtmlText(std::string& out, WideStringView text, const MarkupOptions& options, std::uint8_t& indented) {
    // A double quote counts as plain outside attributes, so &quot; is written only for attribute
    // text.
    const auto plain = [](char16_t c) {
        return c >= 32 && c < 128 && c != u'&' && c != u'<' && c != u'>' && (!Attribute || c != u'"');
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (plain(c)) {
            i = AppendPlainRun(out, text, i, plain) - 1;
            continue;
        }
        // An attribute's text is never markup.
        const char* code = Attribute ? nullptr : HtmlMarkupCodes.Of(c);
        if (code != nullptr) {
            out += code;
            continue;
        }
        switch (c) {
        case u'\r':
        case u'\n':
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            if (LineBreakRule(out, options, indented)) out += "<br />";
            break;
        case u'&': out += "&amp;"; break;
        case u'<': out += "&lt;"; break;
        case u'>': out += "&gt;"; break;
        case u'"': out += "&quot;"; break;
        default:
            if (c < 32) out += ' ';
            else AppendHtmlChar(out, text, i);
            break;
        }
    }
}

template <bool Attribute>
std::string HtmlText(WideStringView text, const MarkupOptions& options, std::uint8_t& indented) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    AppendHtmlText<Attribute>(out, text, options, indented);
    return out;
}

// Dense index of the table's first rows up to its highest code point.
struct LatexIndex {
    // Holds a row number per code point, or -1 where the table has none; its size comes from the
    // highest code point in the table.
    std::vector<std::int16_t> row;
    LatexIndex() {
        std::uint32_t highest = 0;
        for (const LatexCharRow& r : LatexCharTable) highest = std::max(highest, r.codePoint);
        row.assign(highest + 1, -1);
        // Walked backwards, so that for a code point listed twice the first row is the one kept.
        for (int i = LatexCharTableSize - 1; i >= 0; --i) row[LatexCharTable[i].codePoint] = static_cast<std::int16_t>(i);
    }
};

const LatexIndex& Index() {
    // Built once, on first use.
    static const LatexIndex index;
    return index;
}

// Whether a letter right after the text would lengthen its last command word.
bool EndsInCommandWord(std::string_view text) {
    std::size_t i = text.size();
    while (i > 0 && ((text[i - 1] >= 'a' && text[i - 1] <= 'z') || (text[i - 1] >= 'A' && text[i - 1] <= 'Z'))) --i;
    // For "\alpha" this is true; for "a" or a lone "\" it is false.
    return i < text.size() && i > 0 && text[i - 1] == '\\';
}

// Characters of the text that LaTeX would read as commands, printed as themselves
// under the fixed head (T1; the German language makes '"' active).
const char* LatexEscape(char16_t c) {
    switch (c) {
    case u'#': return "\\#";
    case u'$': return "\\$";
    case u'%': return "\\%";
    case u'&': return "\\&";
    case u'_': return "\\_";
    case u'{': return "\\{";
    case u'}': return "\\}";
    case u'~': return "\\textasciitilde{}";
    case u'^': return "\\textasciicircum{}";
    case u'\\': return "\\textbackslash{}";
    case u'"': return "{\\char34}";
    case u'<': return "$<$";
    case u'>': return "$>$";
    case u'|': return "$|$";
    default: return nullptr;
    }
}

} // namespace

std::string MarkupToHtml(WideStringView text, const MarkupOptions& options, std::uint8_t& indented) {
    return HtmlText<false>(text, options, indented);
}

void AppendMarkupToHtml(std::string& out, WideStringView text, const MarkupOptions& options, std::uint8_t& indented) {
    AppendHtmlText<false>(out, text, options, indented);
}

std::string HtmlAttributeText(WideStringView text) {
    std::uint8_t unused = 0;
    // Uses default options and a throwaway flag, so attribute text changes no paragraph state.
    return HtmlText<true>(text, MarkupOptions{}, unused);
}

std::string HtmlHrefText(std::string_view utf8Name) {
    std::string out;
    for (const char ch : utf8Name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            // Blanks, controls, bytes from 127 up (so every byte of a multi-byte UTF-8 character)
            // and '%' itself are percent-encoded: "a b.css" gives "a%20b.css", and ü gives %C3%BC.
            if (c <= 32 || c >= 127 || c == '%') {
                out += '%';
                AppendHex2(out, c);
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

int LatexCharRowOf(std::uint32_t codePoint) {
    const LatexIndex& index = Index();
    // Code points beyond the table's highest give -1.
    return codePoint < index.row.size() ? index.row[codePoint] : -1;
}

std::string UnicodeToLatex(WideStringView text) {
    const LatexIndex& index = Index();
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    // True after a command word, so that a following plain letter gets a separating blank.
    bool blankPending = false;
    const char* script = nullptr; // the font encoding of the open group of Greek or Cyrillic letters
    const auto closeScript = [&] {
        if (!script) return;
        out += '}';
        script = nullptr;
        blankPending = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Stops at a zero unit, as the AmiPro converter does at a zero byte.
        if (c == 0) break;
        if (const char* encoding = LatexScriptOf(c)) {
            // A new group is opened only when the encoding changes; consecutive letters of one
            // script share the group.
            if (script != encoding) {
                closeScript();
                out += "{\\fontencoding{";
                out += encoding;
                out += "}\\selectfont";
                blankPending = true;
                script = encoding;
            }
            const char* letter = LatexScriptLetter(c);
            // The \selectfont before the letter needs a blank unless the letter itself starts with
            // a backslash.
            if (blankPending && letter[0] != '\\') out += ' ';
            out += letter;
            blankPending = EndsInCommandWord(letter);
            continue;
        }
        // Any other character first closes the open script group.
        closeScript();
        if (const char* code = LatexMarkupCodes.Of(c)) {
            out += code;
            blankPending = EndsInCommandWord(code);
            continue;
        }
        if (const char* letter = LatexLetterOf(c)) {
            out += letter;
            blankPending = EndsInCommandWord(letter);
            continue;
        }
        const int row = c < index.row.size() ? index.row[c] : -1;
        if (row >= 0) {
            out += LatexCharTable[row].text;
            // The table row states whether its text ends in a command word.
            blankPending = LatexCharTable[row].blankNeeded != 0;
            continue;
        }
        // The pending blank is written before plain characters, which could otherwise continue the
        // last command word.
        if (blankPending) {
            out += ' ';
            blankPending = false;
        }
        if (c < 32) {
            out += ' ';
        } else if (c < 128) {
            if (const char* escaped = LatexEscape(c)) out += escaped;
            else out += static_cast<char>(c);
        } else {
            // One "?" per character, also for a pair beyond U+FFFF.
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
            out += '?';
        }
    }
    // A group still open at the end of the text is closed.
    closeScript();
    return out;
}

std::string MarkupToLatex(WideStringView text) { return UnicodeToLatex(text); }

std::string NarrowForAmiPro(WideStringView text) {
    WideString single;
    single.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair becomes a single ? so that it stays one character in the narrowed text.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            single += u'?';
            ++i;
        } else {
            single += text[i];
        }
    }
    return WideToAnsi(single);
}

std::string MarkupToAmiPro(std::string_view input) {
    // These settings-bound forms share the global IndentedParagraph, which each report start sets
    // to 1.
    return MarkupToAmiPro(input, MarkupOptions::FromSettings(), IndentedParagraph);
}
std::string MarkupToRtf(WideStringView text) { return MarkupToRtf(text, MarkupOptions::FromSettings(), IndentedParagraph); }
std::string MarkupToHtml(WideStringView text) {
    return MarkupToHtml(text, MarkupOptions::FromSettings(), IndentedParagraph);
}
