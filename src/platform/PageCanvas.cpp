/*
 * Records text and lines into the page's display list; both leave the pen at their end point.
 */
#include "platform/PageCanvas.h"

void TPageCanvas::TextOut(int x, int y, WideStringView text, int width) {
    if (!text.empty()) page_->AddText(x, y, Font, text);
    penPos_ = {x + width, y};
}

void TPageCanvas::LineTo(int x, int y) {
    page_->AddShape(DrawKind::Line, Pen, Brush, penPos_.x, penPos_.y, x, y);
    penPos_ = {x, y};
}
