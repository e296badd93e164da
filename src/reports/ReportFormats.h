#pragma once
// The file formats of the report writer, one row each: the markup codes,
// head, paragraph, line ends, section break and tail, written byte for byte
// into a byte buffer, and what the format can show; and the file sink that
// drives a row. Formats: 1 AmiPro (system code page), 2 text
// (UTF-8, wrapped at 75), 3 HTML, 4 LaTeX, 5 Word and 6 RTF (pure ASCII), 7
// birthday table (UTF-8 lines).

#include <ctime>
#include <string>
#include <string_view>

#include "platform/WideString.h"
#include "reports/MarkupConverters.h"
#include "reports/ReportWriter.h"

// What the heads and paragraphs take of the settings, taken once per report.
// The HTML files' note of who made them and when, in the session's language:
// the program line, the maker line and the time line, ASCII without "--".
struct GeneratorComment {
    std::string madeWith, by, madeOn;
};
// Its texts as the language file has them; the time line's %DD%, %MM%, %YYYY%,
// %hh% and %mm% stand for the parts of the time.
struct GeneratorCommentTexts {
    WideString madeWith, by, madeOn;
    static GeneratorCommentTexts FromLanguage();
};
GeneratorComment MakeGeneratorComment(const std::tm& now, const GeneratorCommentTexts& texts);
// The generator meta value: the program and its version.
std::string GeneratorName();

struct ReportStyle {
    std::string fontName = "Arial";  // list font, stored encoding
    int fontSize = 10;               // points
    // Windows colour values: background, text, link, active link, visited link, mouse-over.
    int htmlColors[6] = {0xFFFFFF, 0x000000, 0xEE0000, 0xEE0000, 0x8B1A55, 0x0000CC};
    int htmlFont = 0;                // 0 Roman, 1 Sans Serif, 2 Courier
    std::string cssFileName;         // style sheet beside the HTML file; empty: inline style
    WideString title;                // report title (HTML head, unconverted)
    WideString madeWith;             // "MadeWith" of the language file
    WideString latexLanguage;        // "LatexLanguage" of the language file: hyphenation and quotes
    GeneratorCommentTexts comment;   // the HTML head's note
    std::tm now{};                   // local time of the HTML comment
    bool replaceNewlines = false;
    static ReportStyle FromSettings();
    MarkupOptions Markup() const;
};

struct ReportFormatRow {
    ReportFormat format;
    // The texts of the markup codes, as the format's converter writes them;
    // null where the paragraphs are written without codes.
    const MarkupCodeTexts* codes;
    void (*head)(std::string& out, const ReportStyle& style);
    void (*paragraph)(std::string& out, WideStringView markup, bool indented, int align, const ReportStyle& style);
    void (*lineEnds)(std::string& out, int count, bool afterText);
    void (*sectionBreak)(std::string& out);
    void (*tail)(std::string& out, const ReportStyle& style);
    // What the format can show (ReportSink).
    bool breaksLines = false;  // plain text: wrapped by the writer, no style codes
    bool underlines = true;    // call names underlined
    bool rawTags = false;      // HTML tags: links, heading tags, the user's title
    bool table = false;        // the birthday table's lines
};
// Cells of the ";"-separated tables (birthday table, statistics) as a
// spreadsheet reads them: data, never a formula. A text beginning with
// = + - or @ gets an apostrophe in front.
WideString FormulaAsText(WideStringView text);
// A cell holding ";", a quote or a line end is quoted, its quotes doubled.
WideString TableCell(WideStringView text);

// The row of a format 1-7; null for any other.
const ReportFormatRow* ReportFormatOf(ReportFormat format);



// The heads and tails by the names of their formats.
void WriteAmiProHead(std::string& out, const ReportStyle& style);
void WriteAmiProTail(std::string& out, const ReportStyle& style);
void WriteRtfHead(std::string& out, const ReportStyle& style);
void WriteRtfTail(std::string& out, const ReportStyle& style);
void WriteLatexHead(std::string& out, const ReportStyle& style);
void WriteLatexTail(std::string& out, const ReportStyle& style);
void WriteReportHtmlHead(std::string& out, const ReportStyle& style);
void WriteReportHtmlTail(std::string& out, const ReportStyle& style);

// Where a file sink's bytes go; false on a write error.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    virtual bool Write(std::string_view bytes) = 0;
};

class StringReportOutput : public ReportOutput {
public:
    bool Write(std::string_view bytes) override {
        text.append(bytes);
        return true;
    }
    std::string text;
};

// A report file of one format. Bytes are collected and passed on in blocks; a
// write error is kept and later writes are skipped.
class FileReportSink : public ReportSink {
public:
    // Any format without a row writes no paragraph text.
    FileReportSink(ReportFormat format, ReportOutput& output, const ReportStyle& style);
    ~FileReportSink() override = default;
    ListDestination Destination() const override { return ReportToFile; }
    void Paragraph(WideStringView markup, bool indented, int align) override;
    void LineEnds(int count, bool afterText) override;
    void SectionBreak() override;
    bool BreaksLines() const override { return row_ != nullptr && row_->breaksLines; }
    bool MarksCallNames() const override { return row_ == nullptr || row_->underlines; }
    bool HasLinks() const override { return row_ != nullptr && row_->rawTags; }
    WideString LinkStart(std::string_view href) const override;
    WideString LinkEnd() const override;
    WideString HeadingTag(WideStringView tag) const override;
    const WideString* DocumentTitle() const override;
    bool Tabular() const override { return row_ != nullptr && row_->table; }
    void Head();
    void Tail();
    // Writes what is collected; false when any write failed.
    bool Finish();
    bool Failed() const { return failed_; }

private:
    void Pass(bool all);
    const ReportFormatRow* row_;
    ReportOutput& output_;
    const ReportStyle& style_;
    std::string buffer_;
    bool failed_ = false;
};
