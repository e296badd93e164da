// Plain text: UTF-8, no head or tail, the indented style two blanks in front,
// CR LF line ends. The birthday table: the same lines unwrapped, without
// markup codes.
#include "reports/ReportFormats.h"

namespace {

void TextParagraph(std::string& out, WideStringView markup, bool indented, int, const ReportStyle&) {
    if (indented) out += "  ";
    out += WideToUtf8(markup);
}

void TableParagraph(std::string& out, WideStringView markup, bool, int, const ReportStyle&) {
    WideString plain;
    plain.reserve(markup.size());
    for (const char16_t c : markup)
        if (c < 1 || c > 6) plain += c;
    out += WideToUtf8(plain);
}

void LineEnds(std::string& out, int count, bool) {
    for (int i = 0; i < count; ++i) out += "\r\n";
}

void TextSectionBreak(std::string& out) {
    out.append(60, '=');
    out += "\r\n\r\n";
}

void NoSectionBreak(std::string&) {}

} // namespace

WideString FormulaAsText(WideStringView text) {
    const bool formula = !text.empty() && (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@');
    return formula ? JoinedW({u"'", text}) : WideString(text);
}

WideString TableCell(WideStringView text) {
    WideString cell = FormulaAsText(text);
    if (cell.find_first_of(u";\"\r\n") == WideString::npos) return cell;
    WideString quoted = u"\"";
    for (const char16_t c : cell) {
        quoted += c;
        if (c == u'"') quoted += u'"';
    }
    return quoted + u"\"";
}

// Plain text has neither bold nor underline: the writer adds no codes and breaks the lines.
extern const ReportFormatRow TextFormatRow{ReportFormat::Text, nullptr, nullptr, TextParagraph, LineEnds,
                                           TextSectionBreak, nullptr, true, false, false, false};
extern const ReportFormatRow BirthdayTableFormatRow{ReportFormat::BirthdayTable, nullptr, nullptr, TableParagraph, LineEnds,
                                                    NoSectionBreak, nullptr, false, false, false, true};
