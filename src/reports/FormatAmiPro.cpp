// AmiPro: a fixed head of two paragraph styles, paragraphs "@kinsgrove 1@" or
// "@kinsgrove 2@" plus the converted text in the system code page, tail
// "\r\n>\r\n".
#include <cstdio>

#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

namespace {

void Font(std::string& out, const ReportStyle& style) {
    char size[16];
    std::snprintf(size, sizeof size, "%d", style.fontSize * 20); // twentieths of a point
    out += "[fnt]\r\n";
    out += WideToAnsi(StoredToWide(style.fontName.c_str()));
    out += "\r\n";
    out += size;
    out += "\r\n0\r\n49152\r\n";
}

void SpacingItems(std::string& out) {
    out += "[spc]\r\n33\r\n273\r\n2\r\n0\r\n0\r\n2\r\n100\r\n";
    out += "[brk]\r\n4\r\n";
    out += "[line]\r\n8\r\n0\r\n2\r\n0\r\n1\r\n1\r\n1\r\n10\r\n10\r\n1\r\n";
    out += "[spec]\r\n0\r\n0\r\n\r\n0\r\n2\r\n1\r\n0\r\n0\r\n0\r\n0\r\n";
    out += "[nfmt]\r\n280\r\n1\r\n2\r\n,\r\n.\r\nDM\r\n";
}

void Paragraph(std::string& out, WideStringView markup, bool indented, int, const ReportStyle& style) {
    out += indented ? "@kinsgrove 2@" : "@kinsgrove 1@";
    out += MarkupToAmiPro(NarrowForAmiPro(markup), style.Markup(), IndentedParagraph);
}

// The first line end after text ends the paragraph; every other one is an
// empty paragraph of the second style.
void LineEnds(std::string& out, int count, bool afterText) {
    for (int i = 0; i < count; ++i) {
        out += i == 0 && afterText ? "\r\n" : "@kinsgrove 2@";
        out += "\r\n";
    }
}

void SectionBreak(std::string& out) { out += "<:p<* >>\r\n\r\n"; }

} // namespace

void WriteAmiProHead(std::string& out, const ReportStyle& style) {
    out += "[ver]\r\n4\r\n[sty]\r\n_default.sty\r\n[revision]\r\n0\r\n[lang]\r\n7\r\n";
    out += "[tag]\r\nkinsgrove 1\r\n2\r\n";
    Font(out, style);
    out += "[algn]\r\n8\r\n2\r\n0\r\n0\r\n283\r\n";
    SpacingItems(out);
    out += "kinsgrove 1\r\n0\r\n0\r\n";
    out += "[tag]\r\nkinsgrove 2\r\n3\r\n";
    Font(out, style);
    out += "[algn]\r\n8\r\n2\r\n283\r\n0\r\n0\r\n";
    SpacingItems(out);
    out += "kinsgrove 2\r\n0\r\n0\r\n";
    out += "[edoc]\r\n";
}

void WriteAmiProTail(std::string& out, const ReportStyle&) { out += "\r\n>\r\n"; }

extern const ReportFormatRow AmiProFormatRow{ReportFormat::AmiPro, &AmiProMarkupCodes, WriteAmiProHead, Paragraph, LineEnds,
                                             SectionBreak, WriteAmiProTail};
