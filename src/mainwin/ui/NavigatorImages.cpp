/*
 * Draws the navigator's button images as shapes on a transparent square and caches each finished
 * pixmap by its bitmap id. An id holds the shape in its last two digits, 9 above the tag 1 to 7,
 * and a size class 1 to 6 in its hundreds. NavigatorBitmapSide gives the side in pixels. Draw
 * works on a 16-unit grid scaled by side/16, so every size uses the same coordinates.
 */
#include "mainwin/ui/NavigatorImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "mainwin/NavigatorLayout.h"

namespace {

const QColor kInk(0x2F, 0x4F, 0x7F);
const QColor kFill(0xE8, 0xEE, 0xF8);

QPolygonF Scaled(std::initializer_list<QPointF> points, double s) {
    QPolygonF poly;
    for (const QPointF& p : points) poly << QPointF(p.x() * s, p.y() * s);
    return poly;
}

// Drawn on a 16-unit grid and scaled to the side.
void Draw(QPainter& p, int tag, int side) {
    const double s = side / 16.0;
    // The pen grows with the side but never goes below one pixel; at side 16 it is 1.2 wide.
    QPen pen(kInk, std::max(1.0, 1.2 * s));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(kInk);
    switch (tag) {
    case 1: { // a pencil
        // The pencil body is filled light, and then its tip is filled in ink over the same corner.
        p.setBrush(kFill);
        p.drawPolygon(Scaled({{3, 13}, {4, 10}, {11, 3}, {13, 5}, {6, 12}}, s));
        p.setBrush(kInk);
        p.drawPolygon(Scaled({{3, 13}, {4, 10}, {6, 12}}, s));
        break;
    }
    case 2: { // two arrows in opposite directions
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(3 * s, 5 * s), QPointF(12 * s, 5 * s));
        p.drawLine(QPointF(4 * s, 11 * s), QPointF(13 * s, 11 * s));
        p.setBrush(kInk);
        p.drawPolygon(Scaled({{13.5, 5}, {10, 2.5}, {10, 7.5}}, s));
        p.drawPolygon(Scaled({{2.5, 11}, {6, 8.5}, {6, 13.5}}, s));
        break;
    }
    case 3: p.drawPolygon(Scaled({{3, 8}, {11, 2.5}, {11, 13.5}}, s)); break;  // back
    case 4: p.drawPolygon(Scaled({{13, 8}, {5, 2.5}, {5, 13.5}}, s)); break;   // forward
    case 5: p.drawPolygon(Scaled({{8, 3}, {2.5, 12}, {13.5, 12}}, s)); break;  // up
    case 6: p.drawPolygon(Scaled({{8, 13}, {2.5, 4}, {13.5, 4}}, s)); break;   // down
    case 7: { // a plus
        // The plus uses a heavier pen of at least 1.5, which stays set on the painter for the rest
        // of this image.
        QPen thick(kInk, std::max(1.5, 2.4 * s));
        p.setPen(thick);
        p.drawLine(QPointF(8 * s, 3 * s), QPointF(8 * s, 13 * s));
        p.drawLine(QPointF(3 * s, 8 * s), QPointF(13 * s, 8 * s));
        break;
    }
    default: break;
    }
}

} // namespace

QPixmap NavigatorBitmap(int bitmapId) {
    // The cache is function-local, lives for the whole program and is never cleared, so each id is
    // drawn only once.
    static QHash<int, QPixmap> cache;
    // Example: id 312 gives tag 312 % 100 - 9 = 3 (back) and size class 3. An id outside tags 1 to
    // 7 or classes 1 to 6 returns a null pixmap before the cache is touched.
    const int tag = bitmapId % 100 - 9;
    const int k = bitmapId / 100;
    if (tag < 1 || tag > 7 || k < 1 || k > 6) return {};
    auto found = cache.constFind(bitmapId);
    if (found != cache.constEnd()) return *found;
    const int side = NavigatorBitmapSide(bitmapId);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter has its own scope, so painting ends before the image is converted to a
        // pixmap.
        QPainter p(&image);
        // A side of 8 pixels or less is drawn without antialiasing.
        p.setRenderHint(QPainter::Antialiasing, side > 8);
        Draw(p, tag, side);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    cache.insert(bitmapId, pixmap);
    return pixmap;
}
