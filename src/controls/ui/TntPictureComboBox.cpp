/*
 * Draws an image-list picture in front of each item's text, both in the dropped-down list and in
 * the closed box. A private delegate sends every list row to DrawItem. paintEvent lets the style
 * draw only the frame and arrow, then calls DrawItem for the current item. showPopup widens the
 * list to fit the widest item. SetIconList raises ItemHeight to fit the pictures, and the delegate
 * uses ItemHeight as each row's height.
 */
#include "controls/ui/TntPictureComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace {

class PictureItemDelegate : public QStyledItemDelegate {
public:
    explicit PictureItemDelegate(TTntPictureComboBox* box) : QStyledItemDelegate(box), box_(box) {}

    // The row number is passed as the item index, so row i shows picture i and text i; the focus
    // frame reuses the option's rectangle and state.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        box_->DrawItem(*painter, index.row(), option.rect);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            box_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, box_);
        }
    }
    // Only the height is replaced; the width stays what the default delegate works out for the
    // text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), box_->ItemHeight());
    }

private:
    TTntPictureComboBox* box_;
};

} // namespace

TTntPictureComboBox::TTntPictureComboBox(QWidget* parent) : QComboBox(parent) {
    // The 2 pixels leave room around the text; SetIconList may raise this later to fit the
    // pictures.
    itemHeight_ = QFontMetrics(font()).height() + 2;
    setItemDelegate(new PictureItemDelegate(this));
}

void TTntPictureComboBox::SetItemHeight(int h) {
    // A height of 0 or less is raised to 1.
    itemHeight_ = std::max(h, 1);
    update();
}

void TTntPictureComboBox::SetIconList(TImageList* list) {
    if (!list) return;
    images_ = list;
    // A font set in pixels has no point size (pointSize() is not positive), so about three
    // quarters of its pixel height stands in for it; e.g. 16-pixel pictures with a 9-point font
    // give 9 < 20, so items become 20 pixels high.
    const int points = font().pointSize() > 0 ? font().pointSize() : QFontMetrics(font()).height() * 3 / 4;
    // The height is only raised here, never lowered: a font already as large as picture plus 4
    // keeps the current height.
    if (points < list->Height() + 4) SetItemHeight(list->Height() + 4);
    update();
}

void TTntPictureComboBox::DrawItem(QPainter& painter, int index, QRect rect) const {
    // The extra 20 pixels are compensated in paintEvent, which passes a rectangle 20 pixels
    // narrower.
    rect.setRight(rect.right() + 20);
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, backgroundColour_);
    int x = 0;
    if (images_) {
        painter.drawPixmap(rect.left(), rect.top() + 2, images_->Image(index));
        x = images_->Width() + 4;
    }
    const QFontMetrics fm(font());
    // Centres the height of a capital glyph in the item height; adding the ascent below turns this
    // top into a baseline.
    const int y = rect.top() + itemHeight_ / 2 - fm.boundingRect(QStringLiteral("X")).height() / 2;
    const QString text = itemText(index);
    painter.setFont(font());
    // The shadow is drawn first, one pixel up and left, so the normal text lands on top of it.
    if (shadow_) {
        painter.setPen(shadowColour_);
        painter.drawText(rect.left() + x - 1, y - 1 + fm.ascent(), text);
    }
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect.left() + x, y + fm.ascent(), text);
    painter.restore();
}

void TTntPictureComboBox::showPopup() {
    // Emitted before the width is measured, so a handler can still fill or change the items.
    emit OnDropDown();
    int width = dropDownFixedWidth_;
    // Example: widest text 80 pixels with 16-pixel pictures gives 80 + 16 + 16 = 112.
    if (width <= 0) {
        width = 0;
        const QFontMetrics fm(font());
        const int image = images_ ? images_->Width() : 0;
        for (int i = 0; i < count(); ++i) width = std::max(width, fm.horizontalAdvance(itemText(i)) + image + 16);
    }
    droppedWidth_ = width;
    // A minimum width, so the list is never narrower than the closed control.
    view()->setMinimumWidth(width);
    QComboBox::showPopup();
}

QSize TTntPictureComboBox::sizeHint() const {
    QSize size = QComboBox::sizeHint();
    if (images_ && sizeAdjustPolicy() == QComboBox::AdjustToContents) size.rwidth() += images_->Width() + 4;
    return size;
}

QSize TTntPictureComboBox::minimumSizeHint() const {
    QSize size = QComboBox::minimumSizeHint();
    if (images_ && sizeAdjustPolicy() == QComboBox::AdjustToContents) size.rwidth() += images_->Width() + 4;
    return size;
}

void TTntPictureComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With no text and icon the style draws only the frame and arrow; the item itself is drawn
    // below.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0) return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setClipRect(field);
    // Centres the item vertically in the edit field: a 22-pixel field with 18-pixel items starts 2
    // pixels down.
    DrawItem(painter, currentIndex(), QRect(field.left(), field.top() + (field.height() - itemHeight_) / 2,
                                            field.width() - 20, itemHeight_));
}
