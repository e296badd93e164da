/*
 * Holds pictures of one fixed size and builds a 16 x 16 list of three painted symbols. Add is the
 * only way pictures enter, and it stretches any picture of another size. Image returns a null
 * picture for an index out of range.
 */
#include "controls/ui/ImageList.h"

#include <QPainter>
#include <QPainterPath>

TImageList::TImageList(int width, int height, QObject* parent) : QObject(parent), width_(width), height_(height) {}

void TImageList::Add(const QPixmap& image) {
    // IgnoreAspectRatio stretches rather than letterboxes, so a 32 x 16 picture is squeezed to 16
    // x 16.
    images_.push_back(image.size() == QSize(width_, height_)
                          ? image
                          : image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QPixmap TImageList::Image(int index) const {
    return index >= 0 && index < images_.size() ? images_[index] : QPixmap();
}

namespace {

// Paints one 16 x 16 symbol on a transparent background: kinds 0 and 1 as described below, any
// other kind as the grey question mark.
QPixmap Symbol(int kind) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (kind == 0) {
        // A circle with an arrow to the upper right.
        p.setPen(QPen(QColor(0, 70, 200), 2));
        p.drawEllipse(QRectF(2, 6, 8, 8));
        p.drawLine(QPointF(9, 7), QPointF(14, 2));
        p.drawLine(QPointF(10, 2), QPointF(14, 2));
        p.drawLine(QPointF(14, 2), QPointF(14, 6));
    } else if (kind == 1) {
        // A circle with a cross below.
        p.setPen(QPen(QColor(210, 30, 60), 2));
        p.drawEllipse(QRectF(4, 1, 8, 8));
        p.drawLine(QPointF(8, 9), QPointF(8, 15));
        p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
    } else {
        p.setPen(QPen(QColor(110, 110, 110), 2));
        QPainterPath hook;
        hook.moveTo(4.5, 5);
        hook.cubicTo(4.5, 0.5, 11.5, 0.5, 11.5, 5);
        hook.cubicTo(11.5, 8, 8, 8, 8, 11);
        p.drawPath(hook);
        p.setBrush(QColor(110, 110, 110));
        p.drawEllipse(QRectF(7, 13.5, 2, 2));
    }
    return pm;
}

} // namespace

TImageList* CreateSexImageList(QObject* parent) {
    // The list belongs to the given parent and is deleted with it; with a null parent the caller
    // must delete it.
    auto* list = new TImageList(16, 16, parent);
    // Kinds go in as 0, 1, 2, so list indexes match the kinds; the pictures are already 16 x 16,
    // so Add does not scale them.
    for (int kind = 0; kind < 3; ++kind) list->Add(Symbol(kind));
    return list;
}
