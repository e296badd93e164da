// LaTeX: the fixed head, each paragraph a group "{\ABa " or "{\ABb " left open
// after its last line end and closed by the next paragraph or the tail.
#include "app/ProgramVersion.h"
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

// Each personal sheet starts a page of its own.
void SectionBreak(std::string& out) {
    if (LatexGroupOpen) {
        out += "}\r\n\r\n";
        LatexGroupOpen = 0;
    }
    out += "\\newpage\r\n\r\n";
}

// The babel name of the session's language; English where the language file has
// none or names something other than a plain word.
std::string LatexLanguage(const WideString& language) {
    std::string name;
    for (const char16_t c : language) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return "english";
        name += static_cast<char>(c);
    }
    return name.empty() ? "english" : name;
}

} // namespace

void WriteLatexHead(std::string& out, const ReportStyle& style) {
    out += "\\documentclass[11pt]{article}\r\n";
    // T1 holds the letters of Latin names, LGR the Greek and T2A the Cyrillic ones.
    out += "\\usepackage[LGR,T2A,T1]{fontenc}\r\n";
    out += "\\usepackage[" + LatexLanguage(style.latexLanguage) + "]{babel}\r\n";
    out += "\\author{" + MarkupToLatex(AsciiToWide(ProductDisplayName) + u" " + AsciiToWide(ProgramVersionText)) + "}\r\n";
    out += "\\pagestyle{empty}\r\n\\frenchspacing\r\n\\sloppy\r\n\r\n";
    // A letter drawn from pieces is one character to whoever reads the PDF's text.
    out += "\\makeatletter\r\n\\def\\kgchar#1#2{#2}\r\n";
    out += "\\ifx\\pdfliteral\\@undefined\\else\\ifnum\\pdfoutput>0\r\n";
    out += "\\def\\kgchar#1#2{\\pdfliteral direct{/Span<</ActualText<FEFF#1>>>BDC}#2\\pdfliteral direct{EMC}}\r\n";
    out += "\\fi\\fi\r\n\\makeatother\r\n";
    out += "\\def\\kgbelow#1#2#3{\\kgchar{#1}{\\ooalign{\\hidewidth\\char#2\\hidewidth\\crcr#3\\crcr}}}\r\n";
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
