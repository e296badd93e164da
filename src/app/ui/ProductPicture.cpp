/*
 * Paints a fixed 440 by 200 pixmap from code alone: a top-to-bottom gradient, a filled hill along
 * the bottom, three trees shrinking to the right, then the product name and a smaller subtitle
 * beside them. CreatePicturePanel builds the white bordered frame that shows such a picture above
 * a version line. It leaves the image label empty and the version text at its default, so the
 * caller sets both.
 */
#include "app/ui/ProductPicture.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "platform/Product.h"
#include "platform/ui/Fonts.h"

namespace {

// A small tree: trunk and three round crowns.
void DrawTree(QPainter& p, QPointF base, qreal size) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6b, 0x4a, 0x2b));
    // The trunk is 0.12 size wide, centred on base, and rises 0.45 size; for size 120 at (70, 178)
    // it spans x 62.8 to 77.2 and y 124 to 178.
    p.drawRect(QRectF(base.x() - size * 0.06, base.y() - size * 0.45, size * 0.12, size * 0.45));
    p.setBrush(QColor(0x3f, 0x8f, 0x3a));
    // Shapes paint in order, so the two side crowns drawn next overlap this top crown, which sits
    // 0.75 size above the base (y 88 for the first tree).
    p.drawEllipse(QPointF(base.x(), base.y() - size * 0.75), size * 0.32, size * 0.3);
    p.setBrush(QColor(0x55, 0xa8, 0x4a));
    p.drawEllipse(QPointF(base.x() - size * 0.22, base.y() - size * 0.55), size * 0.22, size * 0.2);
    p.drawEllipse(QPointF(base.x() + size * 0.22, base.y() - size * 0.55), size * 0.22, size * 0.2);
}

} // namespace

QPixmap ProductPicture() {
    QPixmap picture(440, 200);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(0xe8, 0xf3, 0xe4));
    sky.setColorAt(1, Qt::white);
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc9, 0xe2, 0xbf));
    QPainterPath hill;
    hill.moveTo(0, 200);
    // The path closes along the right and bottom edges, so everything under the curve, which ends
    // at y 140 on the right, is filled.
    hill.cubicTo(120, 150, 300, 165, 440, 140);
    hill.lineTo(440, 200);
    hill.closeSubpath();
    p.drawPath(hill);
    DrawTree(p, QPointF(70, 178), 120);
    DrawTree(p, QPointF(135, 170), 80);
    DrawTree(p, QPointF(180, 165), 55);

    QFont title(MapFontFamily(QStringLiteral("Trebuchet MS")));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x2e, 0x5e, 0x2a));
    p.drawText(QRect(200, 50, 230, 50), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(ProductName));
    // Copying title keeps its mapped family; only size and weight change.
    QFont sub = title;
    sub.setPixelSize(16);
    sub.setBold(false);
    p.setFont(sub);
    p.setPen(QColor(0x4a, 0x4a, 0x4a));
    p.drawText(QRect(202, 100, 230, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Home Edition"));
    return picture;
}

PicturePanel CreatePicturePanel(QWidget* owner) {
    PicturePanel p;
    p.panel = new QFrame(owner);
    p.panel->setObjectName(QStringLiteral("Panel1"));
    p.panel->setFrameShape(QFrame::Box);
    p.panel->setAutoFillBackground(true);
    QPalette white = p.panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    p.panel->setPalette(white);
    auto* layout = new QVBoxLayout(p.panel);
    p.image = new QLabel(p.panel);
    p.image->setObjectName(QStringLiteral("Image"));
    p.image->setAlignment(Qt::AlignCenter);
    p.version = new QLabel(QStringLiteral("Version "), p.panel);
    p.version->setObjectName(QStringLiteral("_VersionLabel"));
    p.version->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives spare height to the picture; the version line keeps its own height below it.
    layout->addWidget(p.image, 1);
    layout->addWidget(p.version);
    return p;
}
