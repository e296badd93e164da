// HTML: a head with the title, colours or the chosen style sheet; each
// paragraph one two-column table row; the tail credits the program. The bytes
// are pure ASCII (characters as references).
#include <cstdio>

#include "platform/TextUtils.h"
#include "platform/Product.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

namespace {

const char* const FontFamilies[3] = {"'Times New Roman',Times,serif", "Helvetica,Arial,sans-serif",
                                     "Courier,'Courier New',monospace"};

std::string Hex6(int windowsColour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(SwapRedBlue(static_cast<std::uint32_t>(windowsColour)) & 0xFFFFFFu));
    return text;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Where the number cell ends: after the first word (up to a blank or tab); a
// number grouped by blanks ("10 000.") stays whole; a paragraph that begins with
// a raw tag keeps it (and its label) in the text cell.
std::size_t NumberCellLength(WideStringView text) {
    if (!text.empty() && text[0] == u'\x03') return 0;
    std::size_t end = 0;
    while (end < text.size() && text[end] != u' ' && text[end] != u'\t' && text[end] != u'\x03') ++end;
    std::size_t digits = 0;
    while (digits < end && IsDigit(text[digits])) ++digits;
    if (digits == end && digits > 0 && digits <= 3) {
        // More groups of three digits after single blanks.
        while (end + 4 <= text.size() && text[end] == u' ' && IsDigit(text[end + 1]) && IsDigit(text[end + 2]) &&
               IsDigit(text[end + 3]) && (end + 4 == text.size() || !IsDigit(text[end + 4]))) {
            std::size_t next = end + 4;
            while (next < text.size() && text[next] != u' ' && text[next] != u'\t' && text[next] != u'\x03') ++next;
            end = next;
        }
    }
    return end;
}

// The bold and underline runs still open at the end of text, innermost last.
WideString OpenRuns(WideStringView text) {
    WideString open;
    for (const char16_t c : text) {
        if (c == u'\x01' || c == u'\x05') {
            open += c;
        } else if (c == u'\x02' || c == u'\x06') {
            const std::size_t at = open.rfind(c == u'\x02' ? u'\x01' : u'\x05');
            if (at != WideString::npos) open.erase(at, 1);
        }
    }
    return open;
}

void Paragraph(std::string& out, WideStringView markup, bool indented, int align, const ReportStyle& style) {
    const MarkupOptions options = style.Markup();
    WideString rest;
    if (indented) {
        out += "<tr><td></td><td>";
    } else {
        const std::size_t cut = NumberCellLength(markup);
        out += align > 0 ? "<tr><td align=\"right\" valign=\"top\">" : "<tr><td valign=\"top\">";
        // A run that spans the cut ("Birth name:" in bold) is closed at the end
        // of the first cell and opened again in the second, so that each cell
        // holds whole elements.
        const WideString open = OpenRuns(markup.substr(0, cut));
        WideString first(markup.substr(0, cut));
        for (auto c = open.rbegin(); c != open.rend(); ++c) first += static_cast<char16_t>(*c + 1);
        AppendMarkupToHtml(out, first, options, IndentedParagraph);
        out += "</td><td>";
        markup.remove_prefix(cut);
        while (!markup.empty() && markup.front() == u' ') markup.remove_prefix(1);
        // Reopened runs that close at once would be empty elements.
        std::size_t kept = 0;
        while (kept < open.size() && !markup.empty() && markup.front() == open[open.size() - 1 - kept] + 1) {
            markup.remove_prefix(1);
            ++kept;
        }
        rest.assign(open, 0, open.size() - kept);
        rest += markup;
        markup = rest;
    }
    AppendMarkupToHtml(out, markup, options, IndentedParagraph);
    out += "</td></tr>";
}

void LineEnds(std::string& out, int count, bool afterText) {
    for (int i = 0; i < count; ++i) {
        if (!(i == 0 && afterText)) out += "<tr><td height=\"10\"></td><td></td></tr>";
        out += "\r\n";
    }
}

void SectionBreak(std::string& out) {
    out += "<tr><td height=\"20\" colspan=\"2\"></td></tr>\r\n";
    out += "<tr><td height=\"20\" colspan=\"2\" style=\"border-top: #000000 1px solid\">&nbsp;</td></tr>\r\n";
}

} // namespace

void WriteReportHtmlHead(std::string& out, const ReportStyle& style) {
    const std::string product = ProductDisplayName;
    const GeneratorComment comment = MakeGeneratorComment(style.now, style.comment);
    out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\r\n<html>\r\n";
    out += "<!-- *** " + comment.madeWith + "\r\n";
    out += "     *** " + comment.by + "\r\n";
    out += "     *** " + comment.madeOn + "\r\n";
    out += "     *** -->\r\n";
    out += "<head>\r\n<meta http-equiv=\"CONTENT-TYPE\" content=\"text/html; charset=iso-8859-1\" />\r\n";
    out += "<meta name=\"GENERATOR\" content=\"" + GeneratorName() + "\" />\r\n";
    // The head takes a converted copy; the title paragraph converts the title itself.
    const WideString title = u" - " + ReportText(style.title);
    out += "<meta name=\"DESCRIPTION\" content=\"" + product + HtmlAttributeText(title) + "\" />\r\n";
    std::uint8_t unused = 0;
    out += "<title>" + product + MarkupToHtml(title, MarkupOptions{}, unused) + "</title>\r\n";
    if (style.cssFileName.empty()) {
        out += "<style type=\"text/css\">\r\n";
        out += "  body { font-family:" + std::string(FontFamilies[style.htmlFont >= 0 && style.htmlFont <= 2 ? style.htmlFont : 0]) +
               "; }\r\n";
        out += "  a:hover { color:#" + Hex6(style.htmlColors[5]) + "; }\r\n";
        out += "</style>\r\n</head>\r\n";
        out += "<body text=\"#" + Hex6(style.htmlColors[1]) + "\" link=\"#" + Hex6(style.htmlColors[2]) + "\" alink=\"#" +
               Hex6(style.htmlColors[3]) + "\" vlink=\"#" + Hex6(style.htmlColors[4]) + "\" bgcolor=\"#" +
               Hex6(style.htmlColors[0]) + "\" background=\"back.jpg\">\r\n";
    } else {
        out += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + HtmlHrefText(style.cssFileName) + "\">\r\n";
        out += "</head>\r\n<body>\r\n";
    }
    out += "<blockquote><blockquote>\r\n<table border=\"0\">\r\n";
}

void WriteReportHtmlTail(std::string& out, const ReportStyle& style) {
    std::uint8_t unused = 0;
    WideString upper = AsciiToWide(ProductDisplayName);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    const std::string homepage = ProductHomepage;
    out += "</table>\r\n<br /><hr />\r\n<center>\r\n<font size=\"-2\">\r\n";
    out += MarkupToHtml(style.madeWith, MarkupOptions{}, unused) + " " + MarkupToHtml(upper, MarkupOptions{}, unused);
    if (!homepage.empty())
        out += " (<a href=\"http://" + HtmlHrefText(homepage) + "\" target=\"_blank\">" + homepage + "</a>)";
    out += ".<br />\r\n";
    out += "</font><br />\r\n</center>\r\n</blockquote></blockquote>\r\n<br /><br /><br /><br />\r\n</body>\r\n</html>\r\n";
}

extern const ReportFormatRow HtmlFormatRow{ReportFormat::Html, &HtmlMarkupCodes, WriteReportHtmlHead, Paragraph, LineEnds,
                                           SectionBreak, WriteReportHtmlTail, false, true, true, false};
