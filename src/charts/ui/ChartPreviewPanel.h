#pragma once
// The chart preview the main window hosts: the poster of the chart dialog
// (its display list) zoomed, fitted and dragged, painting only what is
// exposed, with its tool bar: poster printing over sheets, printer setup and
// the format dialog (the poster built again), the save menu of the chart
// formats, three views and the zoom box, close; a context menu to close.
// What it needs of the window goes through PreviewHost.

#include <QWidget>

#include <cstddef>
#include <memory>

#include "app/MenuCommand.h"

class QAction;
class QComboBox;
class QMenu;
class QScrollArea;
class QToolBar;
class DisplayList;
class DisplayListIndex;
class TChartPreviewPanel;
struct TPerson;

// The paint box: paints and drags through the panel's handlers and offers its context menu.
class TChartPaintBox : public QWidget {
public:
    TChartPaintBox(TChartPreviewPanel* owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TChartPreviewPanel* owner_;
};

class TChartPreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit TChartPreviewPanel(QWidget* parent);
    ~TChartPreviewPanel() override;

    // The rows of the tool bar's items, the save menu and the context menu.
    MenuCommandRows Commands();

    // The poster of kind 1-3 for start into the chart dialog's chart state.
    void BuildPoster(TPerson* start);
    // The poster is drawn: the preview on screen.
    void ShowChartPreview();
    // After a poster was built: the preview on screen, the whole poster fitted and centred.
    void PosterRebuildTail();
    // The poster dropped (closing either preview empties both).
    void Empty();

    void ZoomList2Click();
    void ZoomList2KeyPress();
    void PPView4Click();
    void PPView5Click();
    void PPView6Click();
    void TBPPFormatClick();
    void TBPrintOptionen2Click();
    void PPPrint2Click();
    // The save menu: every chart format while the poster shows; an item exports in its format.
    void TBExportPopup();
    void TBPPExport2Click();
    void FileFormatClick(int tag);
    void PaintBox1Paint(QPainter& canvas, const QRect& exposed);
    void PaintBox1MouseDown(const QPoint& at);
    void PaintBox1MouseMove(const QPoint& at);
    void PaintBox1MouseUp();
    // The poster's size on screen at the zoom.
    QSize ChartViewSize() const;
    // The chart dialog's display list, null without the dialog.
    const DisplayList* ChartPicture() const;

    QScrollArea* ScrollBox1 = nullptr;
    TChartPaintBox* PaintBox1 = nullptr;
    QMenu* PaintBoxPopupMenu = nullptr;
    QToolBar* PosterToolBar = nullptr; // placed by the hosting window
    QComboBox* ZoomList2 = nullptr;    // _TBZoomList2
    QMenu* SavePopupMenu = nullptr;    // on TBPPExport2's arrow

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void FitChartView();
    void ZoomChanged();
    QAction* Item(const char* name) const;

    QAction* views_[3] = {nullptr, nullptr, nullptr};
    // The drag state and the index of the display list it paints.
    bool dragging_ = false;
    QPoint grab_, last_;
    const DisplayList* indexedPicture_ = nullptr;
    std::size_t indexedOps_ = 0;
    std::unique_ptr<DisplayListIndex> pictureIndex_;
};
