// LaTeX: the fixed head, each paragraph a group "{\ABa " or "{\ABb " left open
// after its last line end and closed by the next paragraph or the tail.
#include "platform/Product.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

namespace {

void Paragraph(std::string& out, WideStringView markup, bool indented, int, const ReportStyle&) {
    if (LatexGroupOpen) {
        out += "}\r\n\r\n";
        LatexGroupOpen = 0;
    }
    out += indented ? "{\\ABb " : "{\\ABa ";
    out += MarkupToLatex(markup);
    LatexGroupOpen = 1; // closed by the next paragraph or the tail, whatever line ends follow
}

// The last line end after text is the group's end; the others end a line.
// Outside a paragraph there is no line to end, so an empty box stands in.
void LineEnds(std::string& out, int count, bool afterText) {
    for (int i = afterText ? 1 : 0; i < count; ++i) out += afterText || LatexGroupOpen ? "\\\\" : "\\mbox{}\\\\";
}

void SectionBreak(std::string&) {}

} // namespace

void WriteLatexHead(std::string& out, const ReportStyle&) {
    out += "\\documentstyle[11pt,german]{article}\r\n";
    out += "\\author{" + MarkupToLatex(u"WURZELHAIN created by " + AsciiToWide(ProductDisplayName)) + "}\r\n";
    out += "\\pagestyle{empty}\r\n\\frenchspacing\r\n\\sloppy\r\n\r\n";
    out += "\\def\\ABa{\\setlength{\\parskip}{0pt}\\setlength{\\parindent}{-1cm}}\r\n";
    out += "\\def\\ABb{\\setlength{\\parindent}{0cm}\\leftmargin 1cm}\r\n\r\n\r\n";
    out += "\\begin{document}\r\n\r\n";
    LatexGroupOpen = 0;
}

void WriteLatexTail(std::string& out, const ReportStyle&) {
    if (LatexGroupOpen) {
        out += "}\r\n\r\n";
        LatexGroupOpen = 0;
    }
    out += "\\end{document}\r\n";
}

extern const ReportFormatRow LatexFormatRow{ReportFormat::Latex, &LatexMarkupCodes, WriteLatexHead, Paragraph, LineEnds,
                                            SectionBreak, WriteLatexTail};
