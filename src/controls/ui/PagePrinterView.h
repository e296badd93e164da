#pragma once
// The page printer on screen: a scroll box that shows one page of the
// document as a sheet of paper at the zoom, and the print progress dialog
// while printing. All layout is the headless TPagePrinter's.

#include <QColor>
#include <QPointer>
#include <QScrollArea>

#include "controls/PagePrinter.h"
#include "controls/ui/PgPrnPrg.h"

class QPainter;

// The class library's default colours of the preview.
inline constexpr TColor clBtnShadow = 0xA0A0A0;
inline constexpr TColor clAppWorkSpace = 0xABABAB;

enum class TGradientOrientation { Vertical, Horizontal };
// Fills the rectangle from the start to the end colour, one row (or column) per step.
void FillGradient(QPainter& canvas, const QRect& rect, const QColor& start, const QColor& end,
                  TGradientOrientation orientation, const QRect& exposed = QRect());

class TPagePrinterView : public QScrollArea, public TPagePrinter {
    Q_OBJECT
public:
    explicit TPagePrinterView(QWidget* parent = nullptr, PrinterDevice* printer = nullptr);
    ~TPagePrinterView() override;

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    void ZoomToWidth();
    void ZoomToHeight();
    void ZoomToFit();

    // Paints the background, the sheet with its shadow, the page and the margins.
    virtual void PaintPreview(QPainter& canvas, const QRect& exposed);
    QWidget* PaintBox() const { return paintBox_; }
    // The sheet's rectangle in the paint box.
    QRect PageRect() const;
    // Where the recorded page is stretched to in the paint box.
    QRectF PageTarget() const;
    // The progress dialog while printing, else null.
    TPPPrnPrgDlg* ProgressDialog() const { return progressDlg_; }

protected:
    void Invalidate() override;
    void UpdatePagePreviewSize() override;
    int ScreenPixelsPerInch(bool horizontal) const override;
    void ProcessPendingMessages() override;
    void ShowPrintProgress(const PrintProgressState& state) override;
    void ClosePrintProgress() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitPaintBox();
    QWidget* paintBox_ = nullptr;
    QColor color_;
    QPointer<TPPPrnPrgDlg> progressDlg_;
};
