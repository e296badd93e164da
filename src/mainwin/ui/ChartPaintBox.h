#pragma once
// The chart preview's paint box: paints and drags through the main window's
// handlers (PaintBox1Paint, PaintBox1MouseDown/-Move/-Up) and offers the
// previews' context menu.

#include <QWidget>

class TMainForm;

class TChartPaintBox : public QWidget {
public:
    TChartPaintBox(TMainForm* owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TMainForm* owner_;
};
