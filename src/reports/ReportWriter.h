#pragma once
// The report writer: generators append text to the pending paragraph
// (ReportParagraph) and end it with a number of line ends; the writer hands
// finished paragraphs to a ReportSink: a file sink of one of the formats
// (ReportFormats.h), the page preview (ReportPreview.h) or a test's recorder.
//
// Order of a report: the sink's head, then any mix of appends and EndParagraph,
// then the sink's tail. The writer keeps the report globals of ReportGlobals.h.

#include <string>
#include <string_view>

#include "platform/WideString.h"

class ReportSink {
public:
    virtual ~ReportSink() = default;
    // OutputFormat 1-7 of a file; 0 for the page preview.
    virtual int Format() const = 0;
    // Preview: prints report markup at once. Files ignore it.
    virtual void Print(WideStringView markup) { (void)markup; }
    // A finished paragraph (trailing blanks removed, not empty) in the style given.
    virtual void Paragraph(WideStringView markup, bool indented, int align) = 0;
    // count line ends; afterText when the paragraph before them wrote text.
    virtual void LineEnds(int count, bool afterText) = 0;
    // Preview: the next text starts at the left margin (personal sheets).
    virtual void ReturnToLeftMargin() {}
    virtual void SectionBreak() = 0;
};

class ReportWriter {
public:
    explicit ReportWriter(ReportSink& sink) : sink_(sink) {}

    void AppendWrappedText(WideStringView text);
    void AppendText(std::string_view stored);       // stored encoding
    void AppendBoldText(WideStringView text);
    void AppendBoldTextA(std::string_view stored);
    void FlushParagraph(int count, int align);
    void EndParagraph(int count) { FlushParagraph(count, 0); }
    void WriteSectionBreak() { sink_.SectionBreak(); }
    // The originator lines, "$DATUM" and "$DATE" (any case) as today's date,
    // one paragraph each, then two line ends; nothing without lines.
    void WriteHeaderLines(std::string_view originatorStored, const WideString& today);

    ReportSink& Sink() { return sink_; }

private:
    bool Preview() const { return sink_.Format() == 0; }
    ReportSink& sink_;
};

// The line with every "$DATUM" and then every "$DATE" (any case) replaced by today.
WideString ReplaceDatePlaceholders(WideString line, const WideString& today);
