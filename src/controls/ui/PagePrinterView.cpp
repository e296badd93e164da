/*
 * Shows the headless page printer's current page inside a scroll area, through a child surface
 * that calls PaintPreview. PaintPreview draws the background, the sheet with its shadow, the
 * recorded page and dotted margins. The base class drives the view through the overridden hooks:
 * Invalidate repaints, and UpdatePagePreviewSize refits the surface and places the scroll position
 * by ZoomLocation. The print hooks own a progress dialog from the first ShowPrintProgress until
 * ClosePrintProgress. FitPaintBox has to run after any size or zoom change, because PageRect
 * centres the page on the surface's current size.
 */
#include "controls/ui/PagePrinterView.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include "controls/ui/PgPrnPrg.h"
#include "platform/QtStrings.h"
#include "platform/ui/DisplayListPainter.h"

namespace {

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }


class PreviewSurface : public QWidget {
public:
    explicit PreviewSurface(TPagePrinterView* owner) : QWidget(owner), owner_(owner) {
        setObjectName(QStringLiteral("PaintBox"));
        // Qt does not clear the surface before painting, so PaintPreview must fill every exposed
        // pixel itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        owner_->PaintPreview(painter, event->rect());
    }

private:
    TPagePrinterView* owner_;
};

} // namespace

void FillGradient(QPainter& canvas, const QRect& rect, const QColor& start, const QColor& end,
                  TGradientOrientation orientation, const QRect& exposed) {
    const bool vertical = orientation == TGradientOrientation::Vertical;
    // n is the last step: a 5-pixel-tall rectangle gives n = 4, with row 0 in the start colour and
    // row 4 in the end colour. A rectangle one pixel or less along the gradient draws nothing.
    const int n = (vertical ? rect.height() : rect.width()) - 1;
    if (n <= 0) return;
    // Only rows inside the exposed area are filled, but each takes the colour of its place in the
    // whole rectangle, so partial repaints match the rest.
    const QRect clip = exposed.isNull() ? rect : exposed.intersected(rect);
    const int first = vertical ? clip.top() - rect.top() : clip.left() - rect.left();
    const int last = vertical ? clip.bottom() - rect.top() : clip.right() - rect.left();
    for (int i = std::max(0, first); i <= std::min(n, last); ++i) {
        // Integer blend: with n = 4 and i = 1, red going from 0 to 200 gives (0*3 + 200*1)/4 = 50.
        const QColor c((start.red() * (n - i) + end.red() * i) / n, (start.green() * (n - i) + end.green() * i) / n,
                       (start.blue() * (n - i) + end.blue() * i) / n);
        if (vertical)
            canvas.fillRect(QRect(rect.left(), rect.top() + i, rect.width(), 1), c);
        else
            canvas.fillRect(QRect(rect.left() + i, rect.top(), 1, rect.height()), c);
    }
}

TPagePrinterView::TPagePrinterView(QWidget* parent, PrinterDevice* printer)
    : QScrollArea(parent), TPagePrinter(printer), color_(ToQColor(0xF0F0F0)) {
    setObjectName(QStringLiteral("PagePrinter"));
    paintBox_ = new PreviewSurface(this);
    setWidget(paintBox_);
    // The surface keeps the size FitPaintBox gives it instead of following the viewport.
    setWidgetResizable(false);
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    resize(89, 115);
    // Gives the surface a size and the scroll bars their ranges before the first paint.
    FitPaintBox();
}

// The progress dialog has no parent, so it has to be deleted here rather than with the view.
TPagePrinterView::~TPagePrinterView() { ClosePrintProgress(); }

void TPagePrinterView::SetColor(const QColor& color) {
    color_ = color;
    Invalidate();
}

int TPagePrinterView::ScreenPixelsPerInch(bool horizontal) const {
    const int dpi = horizontal ? paintBox_->logicalDpiX() : paintBox_->logicalDpiY();
    // Falls back to 96 when the surface reports no positive resolution.
    return dpi > 0 ? dpi : 96;
}

void TPagePrinterView::Invalidate() {
    if (paintBox_) paintBox_->update();
}

void TPagePrinterView::FitPaintBox() {
    if (!paintBox_) return;
    // Room for the page, the shadow on both sides and one more pixel on each side; a
    // 600-pixel-wide page with shadow 4 needs 610.
    const int w = GetPreviewPagePixels(true) + 2 * GetShadowOffset() + 2;
    const int h = GetPreviewPagePixels(false) + 2 * GetShadowOffset() + 2;
    const QSize client = viewport()->size();
    // Never smaller than the viewport, so PageRect centres a small page in the visible area.
    paintBox_->resize(std::max(w, client.width()), std::max(h, client.height()));
    // The ranges now, not when the resize event arrives, so the scroll position can be set at once.
    horizontalScrollBar()->setRange(0, std::max(0, paintBox_->width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, paintBox_->height() - client.height()));
}

void TPagePrinterView::UpdatePagePreviewSize() {
    if (!paintBox_) return;
    FitPaintBox();
    // While Constructing() is true, only the size is refitted and the scroll position is left
    // alone.
    if (Constructing()) return;
    QScrollBar* hb = horizontalScrollBar();
    QScrollBar* vb = verticalScrollBar();
    switch (ZoomLocation) {
    case zlTopLeft:
        hb->setValue(0);
        vb->setValue(0);
        break;
    case zlTopCenter:
        // Half the range centres the view: a range of 0 to 300 gives 150.
        hb->setValue(hb->maximum() / 2);
        vb->setValue(0);
        break;
    case zlCenter:
        hb->setValue(hb->maximum() / 2);
        vb->setValue(vb->maximum() / 2);
        break;
    case zlDefault:
        break;
    }
}

void TPagePrinterView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A new viewport size can change both the surface's size and the scroll ranges.
    FitPaintBox();
}

QRect TPagePrinterView::PageRect() const {
    const int w = GetPreviewPagePixels(true);
    const int h = GetPreviewPagePixels(false);
    // The surface is at least the page plus 2 shadows plus 2 pixels, so the page starts at least
    // one shadow offset plus one pixel in.
    const int left = (paintBox_->width() - w) / 2;
    const int top = (paintBox_->height() - h) / 2;
    return QRect(left, top, w, h);
}

QRectF TPagePrinterView::PageTarget() const {
    const QRect r = PageRect();
    // The page is drawn starting past the scaled gutter and one pixel inside the sheet's border,
    // and up to one pixel past the sheet's right and bottom edges.
    const int left = r.left() + ScaleValue(true, GetGutterLeft()) + 1;
    const int top = r.top() + ScaleValue(false, GetGutterTop()) + 1;
    return QRectF(QPointF(left, top), QPointF(r.left() + r.width() + 1, r.top() + r.height() + 1));
}

void TPagePrinterView::PaintPreview(QPainter& canvas, const QRect& exposed) {
    const QRect box = paintBox_->rect();
    // A gradient spans the whole surface, even though only the exposed part is painted; a plain
    // fill covers just the exposed area.
    if (GetGradientBackground())
        FillGradient(canvas, box, Qt::black, color_, TGradientOrientation::Vertical, exposed);
    else
        canvas.fillRect(exposed, color_);
    const QRect page = PageRect();
    const int right = page.left() + page.width(), bottom = page.top() + page.height();
    const int s = GetShadowOffset();
    if (s > 0) {
        const QColor shadow = ToQColor(GetShadowColor());
        // Two bands offset by s: one to the right of the sheet, from s below its top down to s
        // below its bottom, and one below it, starting s right of its left edge. With s = 0 no
        // shadow is drawn.
        canvas.fillRect(QRect(QPoint(right, page.top() + s), QPoint(right + s - 1, bottom + s - 1)), shadow);
        canvas.fillRect(QRect(QPoint(page.left() + s, bottom), QPoint(right - 1, bottom + s - 1)), shadow);
    }
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    canvas.setBrush(Qt::white);
    // With a 1-pixel pen, drawRect covers width plus one pixels, so subtracting one keeps the
    // border inside PageRect.
    canvas.drawRect(QRect(page.left(), page.top(), page.width() - 1, page.height() - 1));
    // A page is replayed only for a number from 1 to the page count and only when GetPages returns
    // one; otherwise the blank sheet shows.
    if (GetPageNumber() >= 1 && GetPageNumber() <= GetPageCount()) {
        if (auto p = GetPages(GetPageNumber())) {
            // save and restore keep the clip and the antialiasing setting from reaching the margin
            // drawing.
            canvas.save();
            canvas.setClipRect(exposed);
            canvas.setRenderHint(QPainter::Antialiasing, false);
            ReplayDisplayListInto(canvas, *p, PageTarget());
            canvas.restore();
        }
    }
    if (GetShowMargins()) {
        canvas.setPen(QPen(ToQColor(clSilver), 1, Qt::DotLine));
        canvas.setBrush(Qt::NoBrush);
        // Margins are scaled to screen pixels per axis and measured inward from the sheet's edges.
        canvas.drawRect(QRect(QPoint(page.left() + ScaleValue(true, MarginLeft), page.top() + ScaleValue(false, MarginTop)),
                              QPoint(right - ScaleValue(true, MarginRight) - 1,
                                     bottom - ScaleValue(false, MarginBottom) - 1)));
    }
    canvas.setPen(color_);
}

void TPagePrinterView::ZoomToWidth() {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The scroll bar extent and whether the vertical bar is visible go to ZoomForWidth along with
    // the viewport width.
    SetZoomPercent(ZoomForWidth(viewport()->width(), verticalScrollBar()->isVisible(), extent));
}

void TPagePrinterView::ZoomToHeight() {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    SetZoomPercent(ZoomForHeight(viewport()->height(), horizontalScrollBar()->isVisible(), extent));
}

void TPagePrinterView::ZoomToFit() {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    SetZoomPercent(ZoomForFit(viewport()->width(), viewport()->height(), verticalScrollBar()->isVisible(),
                              horizontalScrollBar()->isVisible(), extent));
}

void TPagePrinterView::ProcessPendingMessages() { QCoreApplication::processEvents(); }

void TPagePrinterView::ShowPrintProgress(const PrintProgressState& state) {
    if (!progressDlg_) {
        // Created once and without a parent, so it is a window of its own; later calls only
        // refresh its contents.
        progressDlg_ = new TPPPrnPrgDlg(nullptr);
        // Cancel calls OnCancelPrinting; with the dialog as context, the connection ends when the
        // dialog is deleted.
        connect(progressDlg_->btnCancel, &QPushButton::clicked, progressDlg_, [this] { OnCancelPrinting(); });
        // Only the first state decides whether Cancel is shown.
        if (!state.showCancel) progressDlg_->HideCancel();
    }
    TPPPrnPrgDlg* dlg = progressDlg_;
    dlg->show();
    dlg->setWindowTitle(ToQString(state.caption));
    dlg->lblStatus->setText(ToQString(state.status));
    dlg->ProgBar->setMaximum(state.maximum);
    dlg->ProgBar->setValue(state.position);
    dlg->lblPageNumber->setText(ToQString(state.pageLabel));
    // repaint paints at once instead of queueing an update.
    if (dlg->isVisible()) dlg->repaint();
}

void TPagePrinterView::ClosePrintProgress() {
    if (!progressDlg_) return;
    TPPPrnPrgDlg* dlg = progressDlg_;
    // Cleared first, so any call to ClosePrintProgress made during close or deletion returns at
    // once.
    progressDlg_ = nullptr;
    if (dlg->isVisible()) dlg->close();
    delete dlg;
}
