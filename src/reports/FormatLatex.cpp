// LaTeX: the fixed head, each paragraph a group "{\ABa " or "{\ABb " left open
// after its last line end and closed by the next paragraph or the tail.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/ProgramVersion.h"
#include "platform/Product.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

namespace {

// TeX reads a line at a time into a buffer of fixed size (pdflatex refuses a
// line of 200,000 bytes), so a long paragraph goes into lines of ordinary
// length. Paragraphs of real families (a note in Cyrillic letters makes some
// kilobytes) stay on one line.
constexpr std::size_t kLongParagraph = 20000;
constexpr std::size_t kLineBytes = 80;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The places of a long paragraph's text where a line may end.
class LineBreaks {
public:
    explicit LineBreaks(std::string_view text) : text_(text), commandLetter_(text.size()) {
        // Letters right after a backslash, and those following them, name a command.
        bool name = false, escaped = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (escaped) name = IsLetter(c);
            else name = name && IsLetter(c);
            escaped = !escaped && c == '\\';
            commandLetter_[i] = name;
        }
    }

    // Where the line from start ends: the last blank it may end at within
    // kLineBytes, else the last place between characters there, else the first
    // place beyond; the text's size for none. *atBlank tells which kind.
    std::size_t LineEnd(std::size_t start, bool* atBlank) const {
        const std::size_t last = std::min(start + kLineBytes, text_.size() - 1);
        std::size_t content = start; // the line's first character that is no blank
        while (content <= last && text_[content] == ' ') ++content;
        *atBlank = true;
        for (std::size_t i = last; i > content; --i)
            if (AtBlank(i)) return i;
        *atBlank = false;
        for (std::size_t i = last; i > start; --i)
            if (Between(i)) return i;
        bool filled = content <= last;
        for (std::size_t i = last + 1; i < text_.size(); ++i) {
            filled = filled || text_[i - 1] != ' ';
            *atBlank = filled && AtBlank(i);
            if (*atBlank || Between(i)) return i;
        }
        return text_.size();
    }

private:
    // A blank that is no control space may become a line end, which TeX reads
    // as a blank (the caller sees that the line holds more than blanks: an
    // empty line would end the paragraph).
    bool AtBlank(std::size_t i) const { return text_[i] == ' ' && text_[i - 1] != '\\'; }

    // A line may end in "%" before text[i] (TeX reads nothing of it and skips
    // the blanks that start the next line): not after a backslash, not inside
    // a command's name, not before the only blank between two words.
    bool Between(std::size_t i) const {
        const char before = text_[i - 1];
        if (before == '\\' || commandLetter_[i]) return false;
        return text_[i] != ' ' || before == ' ';
    }

    std::string_view text_;
    std::vector<bool> commandLetter_;
};

// The paragraph's LaTeX text; a long one in lines of about kLineBytes with the same printed text.
void AppendParagraphText(std::string& out, std::string_view text) {
    if (text.size() <= kLongParagraph) {
        out += text;
        return;
    }
    const LineBreaks breaks(text);
    std::size_t start = 0;
    while (text.size() - start > kLineBytes) {
        bool atBlank = false;
        const std::size_t end = breaks.LineEnd(start, &atBlank);
        if (end >= text.size()) break;
        out.append(text.substr(start, end - start));
        out += atBlank ? "\r\n" : "%\r\n";
        start = atBlank ? end + 1 : end;
    }
    out.append(text.substr(start));
}

void Paragraph(std::string& out, WideStringView markup, bool indented, int, const ReportStyle&) {
    if (LatexGroupOpen) {
        out += "}\r\n\r\n";
        LatexGroupOpen = 0;
    }
    out += indented ? "{\\ABb " : "{\\ABa ";
    AppendParagraphText(out, MarkupToLatex(markup));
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
