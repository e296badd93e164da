// RTF, also in Word's ".doc" files: a head with the two paragraph styles, each
// paragraph opened with its style, "\par" CR LF per line end, tail "}\r\n".
#include <cstdio>

#include "platform/StoredText.h"
#include "platform/Product.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

namespace {

std::string HalfPoints(const ReportStyle& style) {
    char size[16];
    std::snprintf(size, sizeof size, "%d", style.fontSize * 2);
    return size;
}

// The control words of a paragraph style as the head's style sheet defines it:
// the second style indented, the first with a hanging indent.
void AppendStyleWords(std::string& out, bool indented, const ReportStyle& style) {
    out += indented ? "\\s2\\f0\\fs" : "\\s1\\f0\\fs";
    out += HalfPoints(style);
    out += indented ? "\\cf1\\qj\\li283\\sb0\\sa0 " : "\\cf1\\qj\\li283\\fi-283\\sb0\\sa0 ";
}

void Paragraph(std::string& out, WideStringView markup, bool indented, int, const ReportStyle& style) {
    out += "\\pard";
    AppendStyleWords(out, indented, style);
    out += MarkupToRtf(markup, style.Markup(), IndentedParagraph);
}

void LineEnds(std::string& out, int count, bool) {
    for (int i = 0; i < count; ++i) out += "\\par\r\n";
}

void WordSectionBreak(std::string& out) { out += "\\pard\\s1\\par\\page\r\n"; }

void RtfSectionBreak(std::string& out) {
    out += "\\pard\\s1\\ul";
    out.append(101, ' ');
    out += "\\ulnone\\par\r\n\\par\r\n";
}

} // namespace

void WriteRtfHead(std::string& out, const ReportStyle& style) {
    std::uint8_t unused = 0;
    const std::string font = MarkupToRtf(ReportText(StoredToWide(style.fontName.c_str())), MarkupOptions{}, unused);
    out += "{\\rtf1\\ansi\\pard\\plain\\ftnbj\r\n";
    out += "{\\colortbl;\\red0\\green0\\blue0;}\r\n";
    out += "{\\fonttbl{\\f0\\fnil " + font + ";}}\r\n";
    out += "{\\stylesheet{";
    AppendStyleWords(out, true, style);
    out += std::string(ProductName) + " 2;}\r\n{";
    AppendStyleWords(out, false, style);
    out += std::string(ProductName) + " 1;}}\r\n";
    out += "\\paperw11907\\paperh16839\r\n";
}

void WriteRtfTail(std::string& out, const ReportStyle&) { out += "}\r\n"; }

extern const ReportFormatRow WordFormatRow{ReportFormat::Word, &RtfMarkupCodes, WriteRtfHead, Paragraph, LineEnds,
                                           WordSectionBreak, WriteRtfTail};
extern const ReportFormatRow RtfFormatRow{ReportFormat::Rtf, &RtfMarkupCodes, WriteRtfHead, Paragraph, LineEnds,
                                          RtfSectionBreak, WriteRtfTail};
