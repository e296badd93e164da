#pragma once
// The report writer's page preview: paragraphs go at once onto a page
// printer, which wraps at its right margin and cuts the pages. The markup
// codes 1/2 switch bold, 5/6 underline; 3/4 (raw tags) are not interpreted.
// Of the report formats only the preview shows pictures.

#include <functional>
#include <string>
#include <vector>

#include "platform/WideString.h"
#include "reports/ReportWriter.h"

class TPagePrinter;

// Writes markup piece by piece with WideWrite, each code changing the style
// of the pieces after it.
void PrintMarkedText(TPagePrinter& printer, WideStringView markup);

// The list font and the four page margins (centimetre texts of the settings).
struct ReportPreviewStyle {
    std::string fontName = "Arial";
    int fontSize = 10;
    std::string margins[4] = {"2.54", "2.54", "2.54", "2.54"}; // left, right, top, bottom
    static ReportPreviewStyle FromSettings();
};

class PreviewReportSink : public ReportSink {
public:
    explicit PreviewReportSink(TPagePrinter& printer) : printer_(printer) {}
    ListDestination Destination() const override { return ReportToPreview; }
    void Print(WideStringView markup) override { PrintMarkedText(printer_, markup); }
    void Paragraph(WideStringView, bool, int) override {}
    void LineEnds(int count, bool afterText) override;
    void ReturnToLeftMargin() override;
    void SectionBreak() override;
    bool PicturesTopRight(const std::vector<std::string>& paths, int leftLimit, int pictureLines) override;
    // Empties the preview, sets font, margins (inches) and the indent of four
    // blanks, calls setUp (page footers) and starts the document.
    void Begin(const ReportPreviewStyle& style, const std::function<void(TPagePrinter&)>& setUp = {});
    // Ends the document: the preview shows its first page.
    void End();

private:
    TPagePrinter& printer_;
};
