#pragma once
// A combo box that shows, in front of each item's text, the picture of the
// same number from an image list. The closed box may be narrow (little more
// than the picture); the dropped-down list widens itself to show pictures and
// texts.

#include <QColor>
#include <QComboBox>
#include <QPointer>

#include "controls/ui/ImageList.h"

class TTntPictureComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TTntPictureComboBox(QWidget* parent = nullptr);

    TImageList* ImageList() const { return images_; }
    // A null list is ignored: the pictures cannot be removed. Not owned.
    void SetIconList(TImageList* list);
    bool Shadow() const { return shadow_; }
    void SetShadow(bool on) { shadow_ = on; update(); }
    QColor ShadowColour() const { return shadowColour_; }
    void SetShadowColour(const QColor& c) { shadowColour_ = c; update(); }
    QColor BackgroundColour() const { return backgroundColour_; }
    void SetBackgroundColour(const QColor& c) { backgroundColour_ = c; update(); }
    int DropDownFixedWidth() const { return dropDownFixedWidth_; }
    void SetDropDownFixedWidth(int w) { dropDownFixedWidth_ = w; }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int h);

    // The width the list had at its last drop-down (0: the control's width).
    int DroppedWidth() const { return droppedWidth_; }
    // Draws item index into rect (widened by 20 pixels to the right).
    void DrawItem(QPainter& painter, int index, QRect rect) const;

    void showPopup() override;
    // A box that adjusts to its contents counts the picture in front of the text too.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void OnDropDown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TImageList> images_;
    bool shadow_ = false;
    QColor shadowColour_{128, 128, 128};
    QColor backgroundColour_{Qt::white};
    int dropDownFixedWidth_ = 0;
    int itemHeight_ = 16;
    int droppedWidth_ = 0;
};
