#pragma once
// A canvas that records into a display list in device pixels, so one drawing
// serves preview, print and metafile: font, pen, brush and pen position as state,
// text measured through the reference device's metrics.

#include <memory>

#include "platform/DisplayList.h"
#include "platform/Printer.h"

class TPageCanvas {
public:
    TPageCanvas(std::shared_ptr<DisplayList> page, const TextMetrics& metrics) : page_(std::move(page)), metrics_(&metrics) {}

    TFont Font;
    TPen Pen;
    TBrush Brush;

    int TextWidth(WideStringView text) const { return text.empty() ? 0 : metrics_->TextWidth(Font, text); }
    int TextHeight() const { return metrics_->TextHeight(Font); }
    // Draws text with its cell's top-left at (x, y); the pen moves to its end.
    void TextOut(int x, int y, WideStringView text) { TextOut(x, y, text, TextWidth(text)); }
    // The same with the text's width already measured.
    void TextOut(int x, int y, WideStringView text, int width);
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2) { page_->AddShape(DrawKind::Rectangle, Pen, Brush, x1, y1, x2, y2); }
    void Ellipse(int x1, int y1, int x2, int y2) { page_->AddShape(DrawKind::Ellipse, Pen, Brush, x1, y1, x2, y2); }
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
        page_->AddPie(Pen, Brush, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    void Polygon(std::vector<TPoint> points) { page_->AddPoints(DrawKind::Polygon, Pen, Brush, std::move(points)); }
    void Polyline(std::vector<TPoint> points) { page_->AddPoints(DrawKind::Polyline, Pen, Brush, std::move(points)); }
    void StretchDraw(int left, int top, int right, int bottom, TPicture picture) {
        page_->AddPicture(left, top, right, bottom, std::move(picture));
    }
    // A picture kept in the page (DisplayList::KeepPicture) stretched into the box.
    void StretchDrawKept(int left, int top, int right, int bottom, std::size_t index) {
        page_->AddPictureRef(left, top, right, bottom, index);
    }
    // The same with the pixels of one colour left out (the brush copy of a bitmap).
    void BrushCopyKept(int left, int top, int right, int bottom, std::size_t index, TColor transparent) {
        page_->AddKeyedPictureRef(left, top, right, bottom, index, transparent);
    }
    TPoint PenPos() const { return penPos_; }
    const TextMetrics& Metrics() const { return *metrics_; }
    DisplayList& Page() { return *page_; }

private:
    std::shared_ptr<DisplayList> page_;
    const TextMetrics* metrics_;
    TPoint penPos_;
};
