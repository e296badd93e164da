#pragma once
// The pie chart: a flat 3-D pie seen from above with a rim of Depth pixels,
// up to eight slices in fixed colours and the rest of the disc in the free
// colour. Invalid values (negative values, a maximum of 0 or less, a
// negative depth) are ignored by the setters.

#include <QImage>
#include <QWidget>

#include <array>

#include "controls/BarColors.h"

class TWin95PieChart : public QWidget {
    Q_OBJECT
public:
    explicit TWin95PieChart(QWidget* parent = nullptr);

    int Value() const { return value_; }
    void SetValue(int v);
    // Slices 1 to 8.
    int SliceValue(int slice) const { return values_[std::size_t(slice - 1)]; }
    void SetSliceValue(int slice, int v);
    void SetValue1(int v) { SetSliceValue(1, v); }
    void SetValue2(int v) { SetSliceValue(2, v); }
    void SetValue3(int v) { SetSliceValue(3, v); }
    void SetValue4(int v) { SetSliceValue(4, v); }
    void SetValue5(int v) { SetSliceValue(5, v); }
    void SetValue6(int v) { SetSliceValue(6, v); }
    void SetValue7(int v) { SetSliceValue(7, v); }
    void SetValue8(int v) { SetSliceValue(8, v); }
    int Maximum() const { return maximum_; }
    void SetMaximum(int v);
    int Depth() const { return depth_; }
    void SetDepth(int v);
    TColor UsedColor() const { return usedColor_; }
    void SetUsedColor(TColor c) { usedColor_ = c; update(); }
    TColor UsedShadowColor() const { return usedShadowColor_; }
    void SetUsedShadowColor(TColor c) { usedShadowColor_ = c; update(); }
    TColor FreeColor() const { return freeColor_; }
    void SetFreeColor(TColor c) { freeColor_ = c; update(); }
    TColor FreeShadowColor() const { return freeShadowColor_; }
    void SetFreeShadowColor(TColor c) { freeShadowColor_ = c; update(); }
    TColor LineColor() const { return lineColor_; }
    void SetLineColor(TColor c) { lineColor_ = c; update(); }
    // The background (the panel's Color).
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; update(); }

    // The chart as it is drawn at the current size.
    QImage DrawPie() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = 100;
    std::array<int, 8> values_{5, 10, 15, 20, 15, 10, 5, 10};
    int maximum_ = 100;
    int depth_ = 10;
    TColor usedColor_ = 0xFF0000;
    TColor usedShadowColor_ = 0x800000;
    TColor freeColor_ = 0xFF00FF;
    TColor freeShadowColor_ = 0x800080;
    TColor lineColor_ = 0;
    TColor color_ = 0xF0F0F0;
};
