/*
 * Draws the main window's menu and tool-button pictures in code with QPainter rather than loading
 * them from image files. Each drawing function paints on a 16-unit grid and sets its own pen and
 * brush. A static table maps an item's object name to one drawing function, and a menu item and
 * its tool-button twin share the same picture. MainIcon looks the name up and renders the picture
 * at 16 and 24 pixels into one QIcon; a name without an entry gets an empty icon.
 */
#include "mainwin/ui/MainFormIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

using Drawer = std::function<void(QPainter&)>;

// Every picture is drawn on a 16 x 16 grid and scaled to the target size.
QPixmap Render(const Drawer& draw, int size) {
    // A new QPixmap's contents are undefined, so it is filled with transparent first; this leaves
    // everything outside the drawn shapes see-through.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 16-unit grid onto the target size: at 24 pixels the factor is 1.5, so the
    // coordinate 14.5 lands at 21.75.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

// Round joins and caps soften corners and line ends. The width is in grid units, so it grows with
// the scale.
QPen Outline(const QColor& c, double width = 1.0) {
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Coordinates sit on .5 so that a 1-unit outline falls centred on a pixel row at 16 pixels. The
// back path with its tab step is drawn first, so the front flap drawn after it covers the back's
// lower part.
void Folder(QPainter& p) {
    p.setPen(Outline(QColor(0x8a, 0x62, 0x10)));
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xfa, 0xd9, 0x7a));
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(3.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(14.5, 13.5);
    front.closeSubpath();
    p.drawPath(front);
}

void Disk(QPainter& p) {
    p.setPen(Outline(QColor(0x1d, 0x3d, 0x7a)));
    p.setBrush(QColor(0x3a, 0x6e, 0xc8));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(QColor(0xd0, 0xd8, 0xe8));
    p.drawRect(QRectF(4, 9, 8, 5.5));
}

// The outline colour is derived from the fill with darker(170), so a caller passes only one
// colour. The body is a half-dome made by one cubic curve, closed back to its start.
void Person(QPainter& p, const QColor& fill) {
    p.setPen(Outline(fill.darker(170)));
    p.setBrush(fill);
    p.drawEllipse(QRectF(4.5, 1.5, 6, 6));
    QPainterPath body;
    body.moveTo(1.5, 15);
    body.cubicTo(1.5, 9, 13.5, 9, 13.5, 15);
    body.closeSubpath();
    p.drawPath(body);
}

// The two strokes cross at (x, y) and reach 3 units to each side. Only the pen is set here, so
// whatever brush the caller left stays active.
void Plus(QPainter& p, double x, double y) {
    p.setPen(Outline(QColor(0x1e, 0x7d, 0x32), 2.2));
    p.drawLine(QPointF(x, y - 3), QPointF(x, y + 3));
    p.drawLine(QPointF(x - 3, y), QPointF(x + 3, y));
}

void NewPerson(QPainter& p) {
    Person(p, QColor(0x6f, 0xa8, 0xdc));
    Plus(p, 12.5, 4);
}

// The person is drawn first, and the three strokes that follow form an arrow on top of it whose
// tip is at (15, 11).
void GoTo(QPainter& p) {
    Person(p, QColor(0x9c, 0xc6, 0x8a));
    p.setPen(Outline(QColor(0xc6, 0x28, 0x28), 2));
    p.drawLine(QPointF(9, 11), QPointF(15, 11));
    p.drawLine(QPointF(12.5, 8.5), QPointF(15, 11));
    p.drawLine(QPointF(12.5, 13.5), QPointF(15, 11));
}

void Check(QPainter& p) {
    p.setPen(Outline(QColor(0x55, 0x55, 0x55)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(Outline(QColor(0x2e, 0x7d, 0x32), 2));
    p.drawLine(QPointF(4.5, 8), QPointF(7, 11));
    p.drawLine(QPointF(7, 11), QPointF(12, 4));
}

void Equalize(QPainter& p) {
    p.setPen(Outline(QColor(0x6a, 0x1b, 0x9a), 2));
    p.drawLine(QPointF(2, 5), QPointF(14, 5));
    p.drawLine(QPointF(2, 11), QPointF(14, 11));
    p.setPen(Outline(QColor(0x6a, 0x1b, 0x9a), 1));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
}

// The pixel size of 7 is in grid units, so at 24 pixels the letters come out 10.5 pixels high. The
// text occupies the left 9 units and the down-arrow the right side.
void Sort(QPainter& p) {
    QFont font = p.font();
    font.setPixelSize(7);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1d, 0x3d, 0x7a));
    p.drawText(QRectF(0, 0, 9, 8), Qt::AlignCenter, QStringLiteral("A"));
    p.drawText(QRectF(0, 8, 9, 8), Qt::AlignCenter, QStringLiteral("Z"));
    p.setPen(Outline(QColor(0xc6, 0x28, 0x28), 1.6));
    p.drawLine(QPointF(12, 2), QPointF(12, 14));
    p.drawLine(QPointF(9.5, 11.5), QPointF(12, 14));
    p.drawLine(QPointF(14.5, 11.5), QPointF(12, 14));
}

void List(QPainter& p) {
    p.setPen(Outline(QColor(0x55, 0x55, 0x55)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(Outline(QColor(0x3a, 0x6e, 0xc8), 1.2));
    // The four rules are 2.5 units apart, between the page's inner edges.
    for (double y : {4.5, 7.0, 9.5, 12.0}) p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

// The connecting lines are drawn before the boxes, so the filled boxes cover the line ends.
void Chart(QPainter& p) {
    p.setPen(Outline(QColor(0x4e, 0x34, 0x2e)));
    p.drawLine(QPointF(8, 6), QPointF(8, 9));
    p.drawLine(QPointF(3.5, 9), QPointF(12.5, 9));
    p.drawLine(QPointF(3.5, 9), QPointF(3.5, 10.5));
    p.drawLine(QPointF(12.5, 9), QPointF(12.5, 10.5));
    p.setBrush(QColor(0xb7, 0xe6, 0xf8));
    p.drawRect(QRectF(5, 1.5, 6, 4.5));
    p.setBrush(QColor(0xff, 0xab, 0xab));
    p.drawRect(QRectF(0.5, 10.5, 6, 4.5));
    p.setBrush(QColor(0xa4, 0xf1, 0xaa));
    p.drawRect(QRectF(9.5, 10.5, 6, 4.5));
}

void Search(QPainter& p) {
    p.setPen(Outline(QColor(0x37, 0x47, 0x4f), 1.6));
    p.setBrush(QColor(0xe1, 0xf5, 0xfe));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(Outline(QColor(0x5d, 0x40, 0x37), 2.6));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
}

void Help(QPainter& p) {
    p.setPen(Outline(QColor(0x1d, 0x3d, 0x7a)));
    p.setBrush(QColor(0x3a, 0x6e, 0xc8));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
}

void Tip(QPainter& p) {
    p.setPen(Outline(QColor(0x9a, 0x7d, 0x0a)));
    p.setBrush(QColor(0xff, 0xe0, 0x5a));
    p.drawEllipse(QRectF(3, 1, 10, 10));
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.setPen(Outline(QColor(0x55, 0x55, 0x55)));
    p.drawRect(QRectF(5.5, 11, 5, 3.5));
}

void Poster(QPainter& p) {
    p.setPen(Outline(QColor(0x55, 0x55, 0x55)));
    p.setBrush(Qt::white);
    // Picks a 2 x 2 grid by i % 2 for the column and i / 2 for the row, with a step of 6.5; for
    // example, i = 3 puts its square at (8, 8).
    for (int i = 0; i < 4; ++i) p.drawRect(QRectF(1.5 + (i % 2) * 6.5, 1.5 + (i / 2) * 6.5, 6, 6));
    p.setPen(Outline(QColor(0xc6, 0x28, 0x28), 1.2));
    p.drawLine(QPointF(4, 11), QPointF(12, 4));
}

void Exit(QPainter& p) {
    p.setPen(Outline(QColor(0x5d, 0x40, 0x37)));
    p.setBrush(QColor(0xa1, 0x88, 0x7f));
    p.drawRect(QRectF(2.5, 1.5, 7, 13));
    p.setPen(Outline(QColor(0xc6, 0x28, 0x28), 2));
    p.drawLine(QPointF(7, 8), QPointF(15, 8));
    p.drawLine(QPointF(12, 5), QPointF(15, 8));
    p.drawLine(QPointF(12, 11), QPointF(15, 8));
}

void Printer(QPainter& p) {
    p.setPen(Outline(QColor(0x45, 0x45, 0x45)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0x9e, 0x9e, 0x9e));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

void Mail(QPainter& p) {
    p.setPen(Outline(QColor(0x55, 0x55, 0x55)));
    p.setBrush(QColor(0xff, 0xf8, 0xe1));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
    p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
}

// The static table is built once, on the first call. Its plain functions are stored as Drawer
// objects.
const QHash<QString, Drawer>& Drawers() {
    static const QHash<QString, Drawer> table = {
        {QStringLiteral("TBDateiOeffnen"), Folder},   {QStringLiteral("Ahnendatei1"), Folder},
        {QStringLiteral("TBDateiSpeichern"), Disk},   {QStringLiteral("DateiSpeichern"), Disk},
        {QStringLiteral("TBPersonEingeben"), NewPerson}, {QStringLiteral("BearbeitenPersoneingeben"), NewPerson},
        {QStringLiteral("TBGeheZu"), GoTo},           {QStringLiteral("BearbeitenGehezu"), GoTo},
        {QStringLiteral("TBPlausi"), Check},          {QStringLiteral("BearbeitenFehlendeVerbindungen"), Check},
        {QStringLiteral("TBAngleichen"), Equalize},   {QStringLiteral("Datenangleichen"), Equalize},
        {QStringLiteral("TBSortieren"), Sort},        {QStringLiteral("BearbeitenFamiliesortieren"), Sort},
        {QStringLiteral("TBListeDrucken"), List},     {QStringLiteral("TBTafelDrucken"), Chart},
        {QStringLiteral("TBSuchenNach"), Search},     {QStringLiteral("SuchenSuchennach"), Search},
        {QStringLiteral("TBHilfe"), Help},            {QStringLiteral("MenuItemInhalt"), Help},
        {QStringLiteral("TBTipp"), Tip},              {QStringLiteral("TippdesTages1"), Tip},
        {QStringLiteral("TBPosterdruck"), Poster},    {QStringLiteral("ToolButton2"), Exit},
        {QStringLiteral("DateiBeenden"), Exit},       {QStringLiteral("Druckereinrichten1"), Printer},
        {QStringLiteral("SendenperMail"), Mail},
    };
    return table;
}

} // namespace

// The single lookup result is used for both renders. With two pixmap sizes, QIcon can choose the
// closer one for the size a tool bar asks for.
QIcon MainIcon(const QString& name) {
    const auto found = Drawers().constFind(name);
    if (found == Drawers().constEnd()) return {};
    QIcon icon;
    icon.addPixmap(Render(*found, 16));
    icon.addPixmap(Render(*found, 24));
    return icon;
}
