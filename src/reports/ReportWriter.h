#pragma once
// The report writer: generators append text to the pending paragraph
// (ReportParagraph) and end it with a number of line ends; the writer hands
// finished paragraphs to a ReportSink: a file sink of one of the formats
// (ReportFormats.h), the page preview (ReportPreview.h) or a test's recorder.
//
// Order of a report: the sink's head, then any mix of appends and EndParagraph,
// then the sink's tail. The writer keeps the report globals of ReportGlobals.h.
//
// Text handed to the writer is never markup: its controls other than tab and
// line ends become blanks (ReportText), so that only the codes the writer and
// its sink add themselves mark bold, underline, raw tags and links.

#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

// The report formats by their codes in OutputFormat; Preview for the page preview.
enum class ReportFormat : int { Preview = 0, AmiPro = 1, Text = 2, Html = 3, Latex = 4, Word = 5, Rtf = 6, BirthdayTable = 7 };

// Where the list commands send a list (ReportDestination).
enum ListDestination : int { ReportToFile = 119, ReportToPreview = 120 };

// OutputFormat as a format, and whether it is the one given.
ReportFormat CurrentReportFormat();
bool OutputFormatIs(ReportFormat format);

class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual ListDestination Destination() const = 0;
    // Preview: prints report markup at once. Files ignore it.
    virtual void Print(WideStringView markup) { (void)markup; }
    // A finished paragraph (trailing blanks removed, not empty) in the style given.
    virtual void Paragraph(WideStringView markup, bool indented, int align) = 0;
    // count line ends; afterText when the paragraph before them wrote text.
    virtual void LineEnds(int count, bool afterText) = 0;
    // Preview: the next text starts at the left margin (personal sheets).
    virtual void ReturnToLeftMargin() {}
    // The break between sections and sheets: a new page where the format has pages.
    virtual void SectionBreak() = 0;

    // What the formats do differently. A format that cannot do a thing
    // degrades here, not in the generators.
    // Plain text: the writer breaks the lines and adds no style codes.
    virtual bool BreaksLines() const { return false; }
    // Call names underlined; formats without underline show the names without marks.
    virtual bool MarksCallNames() const { return true; }
    virtual bool HasLinks() const { return false; }
    // The raw tags of a link to href and of its end; empty where the format
    // has no links (the text then stays as it is).
    virtual WideString LinkStart(std::string_view href) const { (void)href; return {}; }
    virtual WideString LinkEnd() const { return {}; }
    // A raw tag of the format around a heading (HTML); empty where there is none.
    virtual WideString HeadingTag(WideStringView tag) const { (void)tag; return {}; }
    // The title the user gave the document (HTML), null where the format has none.
    virtual const WideString* DocumentTitle() const { return nullptr; }
    // One semicolon-separated line per entry, without headings (birthday table).
    virtual bool Tabular() const { return false; }
    // Pictures at the top right, left of x = right edge and right of leftLimit,
    // pictureLines text lines high. Only the preview shows pictures; true when it did.
    virtual bool PicturesTopRight(const std::vector<std::string>& paths, int leftLimit, int pictureLines) {
        (void)paths, (void)leftLimit, (void)pictureLines;
        return false;
    }
};

class ReportWriter {
public:
    explicit ReportWriter(ReportSink& sink) : sink_(sink) {}

    void AppendWrappedText(WideStringView text);
    void AppendText(std::string_view stored);       // stored encoding
    // tag: a raw tag of the format (the sink's HeadingTag) around the text inside the bold, closed by "/" and its first word.
    void AppendBoldText(WideStringView text, WideStringView tag = {});
    void AppendBoldTextA(std::string_view stored);
    // Given names with the call name marked as the sink shows it, between before and after.
    void AppendGivenNames(WideStringView before, WideStringView given, WideStringView after, bool bold = false);
    // The given names as AppendGivenNames writes them (without marks for formats without underline).
    WideString GivenNamesMarkup(WideStringView given) const;
    // A relative's stored name text ("given names surname") after before, its
    // given names shown as AppendGivenNames shows them: those of the linked
    // relative (linkedGiven, stored) when the text begins with them, else all
    // words but the last.
    void AppendNameText(WideStringView before, std::string_view nameText, std::string_view linkedGiven = {});
    // A link to href around what follows up to EndLink; false (nothing written)
    // for an empty href or a format without links.
    bool StartLink(std::string_view href);
    void EndLink();
    void FlushParagraph(int count, int align);
    void EndParagraph(int count) { FlushParagraph(count, 0); }
    void WriteSectionBreak() { sink_.SectionBreak(); }
    // The originator lines, "$DATUM" and "$DATE" (any case) as today's date,
    // one paragraph each, then two line ends; nothing without lines.
    void WriteHeaderLines(std::string_view originatorStored, const WideString& today);

    ReportSink& Sink() { return sink_; }
    bool ToPreview() const { return sink_.Destination() == ReportToPreview; }

private:
    void AppendMarkup(WideStringView markup);
    void AppendBoldMarkup(WideStringView markup);
    ReportSink& sink_;
};

// The line with every "$DATUM" and then every "$DATE" (any case) replaced by today.
WideString ReplaceDatePlaceholders(WideString line, const WideString& today);
