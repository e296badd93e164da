/*
 * Draws reports on a page printer. PrintMarkedText splits the markup at the bold and underline
 * codes and switches the printer font between the pieces. The preview sink forwards text, line
 * ends and page breaks to the printer. Begin must come before any output: it resets the printer,
 * sets the font, margins and indent, and opens the document that End closes. Pictures are drawn
 * straight onto the canvas at the top right, scaled to a height of whole text lines.
 */
#include "reports/ReportPreview.h"

#include "app/Settings.h"
#include "controls/PagePrinter.h"
#include "platform/PictureReaders.h"
#include "platform/RectFit.h"
#include "platform/TextUtils.h"
#include "reports/MarkupConverters.h"

void PrintMarkedText(TPagePrinter& printer, WideStringView markup) {
    std::size_t start = 0;
    // Runs one step past the end, where c is NUL, so the text after the last code is still
    // written.
    for (std::size_t i = 0; i <= markup.size(); ++i) {
        const char16_t c = i < markup.size() ? markup[i] : u'\0';
        const bool code = c == u'\x01' || c == u'\x02' || c == u'\x05' || c == u'\x06';
        // Plain characters collect into the current piece; a piece is written only at a code or at
        // the end.
        if (!code && i < markup.size()) continue;
        if (i > start) printer.WideWrite(markup.substr(start, i - start));
        start = i + 1;
        // At the end there is no code to apply, so the loop stops here.
        if (!code) break;
        // Each code changes only its own style bit, so bold and underline combine: \x01 then \x05
        // gives bold underlined text until \x02.
        TFont font = printer.GetFont();
        if (c == u'\x01') font.Style = static_cast<std::uint8_t>(font.Style | fsBold);
        else if (c == u'\x02') font.Style = static_cast<std::uint8_t>(font.Style & ~fsBold);
        else if (c == u'\x05') font.Style = static_cast<std::uint8_t>(font.Style | fsUnderline);
        else font.Style = static_cast<std::uint8_t>(font.Style & ~fsUnderline);
        printer.SetFont(font);
    }
}

ReportPreviewStyle ReportPreviewStyle::FromSettings() {
    ReportPreviewStyle style;
    if (!TextModuleStrings[10].empty()) style.fontName = TextModuleStrings[10];
    style.fontSize = ListFontSize(TextModuleStrings[11]);
    for (int i = 0; i < 4; ++i) style.margins[i] = TextModuleStrings[6 + i];
    return style;
}

void PreviewReportSink::LineEnds(int count, bool) {
    for (int i = 0; i < count; ++i) printer_.NewLine();
}

void PreviewReportSink::ReturnToLeftMargin() { printer_.CurrentX = 0; }

void PreviewReportSink::SectionBreak() { printer_.NewPage(); }

// Right to left from the right margin on the top line, as high as pictureLines
// text lines; a picture that would reach left of leftLimit ends the row, one
// that cannot be read (or has no size to scale by) is left out.
bool PreviewReportSink::PicturesTopRight(const std::vector<std::string>& paths, int leftLimit, int pictureLines) {
    TPagePrinter& pv = printer_;
    // The box is pictureLines text heights tall: 4 lines at 20 pixels give 80.
    const int pictureHeight = pictureLines * pv.GetCanvas().TextHeight();
    const int left = pv.StartingLeft();
    // right starts at the right margin and moves left after each picture that is drawn.
    int right = left + pv.PixelPrintWidth();
    const int limit = left + leftLimit;
    const int top = pv.StartingTop();
    const int bottom = top + pictureHeight;
    const int gap = pv.GetCanvas().TextHeight();
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        PictureOptions decode;
        decode.boxHeight = pictureHeight;
        decode.boxWidth = pv.PixelPrintWidth();
        DecodedPicture picture = DecodePictureFile(path, decode);
        if (!picture.ok() || picture.height <= 0 || picture.width <= 0) continue;
        // Keeps the aspect ratio at the box height, rounded: a 300x200 picture at height 80 gets
        // width 120.
        const int width = static_cast<int>(static_cast<double>(picture.width) / picture.height * pictureHeight + 0.5);
        // The first picture that would cross leftLimit ends the row; the paths after it are not
        // tried.
        if (right - width < limit) break;
        const EdgeRect r = FittedRect(right - width, top, right, bottom, picture.width, picture.height, true);
        pv.GetCanvas().StretchDraw(r.left, r.top, r.right, r.bottom,
                                   TPicture{picture.width, picture.height, std::move(picture.pixels)});
        // Pictures are separated by a gap of one text height.
        right -= width + gap;
    }
    return true;
}

void PreviewReportSink::Begin(const ReportPreviewStyle& style, const std::function<void(TPagePrinter&)>& setUp) {
    // Opening and closing an empty document first drops the previous pages before the new settings
    // take effect.
    printer_.BeginDoc();
    printer_.EndDoc();
    TFont font = printer_.GetFont();
    font.Name = style.fontName;
    font.Size = style.fontSize;
    font.Style = 0;
    printer_.SetFont(font);
    // Centimetres of the settings; the preview measures in inches. A text that
    // is no number keeps the margin at the printer's edge.
    const double cm[4] = {StrToFloatTolerant(style.margins[0], 0), StrToFloatTolerant(style.margins[1], 0),
                          StrToFloatTolerant(style.margins[2], 0), StrToFloatTolerant(style.margins[3], 0)};
    // Dividing by 2.54 turns centimetres into inches: the default "2.54" gives a one-inch margin.
    printer_.SetMarginLeft(cm[0] / 2.54);
    printer_.SetMarginRight(cm[1] / 2.54);
    printer_.SetMarginTop(cm[2] / 2.54);
    printer_.SetMarginBottom(cm[3] / 2.54);
    // The indent is measured in the font set just above, so it must come after SetFont.
    printer_.SetIndent(printer_.WideTextWidth(u"    "));
    // setUp runs once the font and margins are set and before the document opens.
    if (setUp) setUp(printer_);
    printer_.BeginDoc();
}

void PreviewReportSink::End() { printer_.EndDoc(); }
