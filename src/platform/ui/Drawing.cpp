/*
 * Text, picture and hit-test helpers over QPainter and QImage. Line counts and widths split text
 * at CR LF, a lone CR or LF. The tone conversions first bring the picture to 32-bit RGB and then
 * hand each scan line to a tone function.
 */
#include "platform/ui/Drawing.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

#include "platform/PictureTones.h"
#include "platform/RectFit.h"
#include "platform/ui/Fonts.h"

namespace {

QStringList SplitLines(const QString& text) {
    QString t = text;
    // CR LF is replaced first so it counts as one break, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Empty parts are kept, so an empty text is one line and a trailing break adds one.
    return t.split(QLatin1Char('\n'));
}

void ForEachLine(QImage& bitmap, void (*tone)(std::uint32_t*, std::size_t)) {
    // The converted copy replaces the picture, so any alpha is dropped and every scan line holds
    // 32-bit pixels.
    if (bitmap.format() != QImage::Format_RGB32) bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height(); ++y)
        tone(reinterpret_cast<std::uint32_t*>(bitmap.scanLine(y)), static_cast<std::size_t>(bitmap.width()));
}

} // namespace

void CanvasTextOutW(QPainter& canvas, int x, int y, const QString& text) {
    // drawText takes a baseline, so the ascent puts the top of the text at y.
    canvas.drawText(x, y + QFontMetrics(canvas.font()).ascent(), text);
}

int MeasureTextW(const QPainter& canvas, const QString& text) {
    return int(SplitLines(text).size()) * QFontMetrics(canvas.font()).height();
}

int DrawCanvasTextW(const QPainter& canvas, const QString& text) {
    const QFontMetrics fm(canvas.font());
    // Tabs stop every eight average character widths, as the width contract states.
    const int tabStop = 8 * fm.averageCharWidth();
    int width = 0;
    for (const QString& line : SplitLines(text)) {
        // Without mnemonic processing "&" is a visible character, as it is once doubled.
        width = std::max(width, fm.boundingRect(QRect(0, 0, 0, 0), Qt::TextExpandTabs, line, tabStop).width());
    }
    return width;
}

void DrawRotatedText(QPainter& canvas, int x, int y, int angle, int height, const QString& text) {
    canvas.save();
    QFont font(MapFontFamily(QStringLiteral("Arial")));
    // Negative heights are accepted by their size, and at least one pixel is used.
    font.setPixelSize(std::max(1, std::abs(height)));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    canvas.setFont(font);
    canvas.translate(x, y);
    // A positive Qt rotation turns clockwise on screen, so the angle is negated to turn
    // counter-clockwise.
    canvas.rotate(-angle);
    canvas.drawText(0, QFontMetrics(font).ascent(), text);
    canvas.restore();
}

void DrawGraphicFitted(QPainter& canvas, int left, int top, int right, int bottom, const QImage& graphic,
                       bool keepProportions) {
    if (graphic.isNull()) return;
    const EdgeRect r = FittedRect(left, top, right, bottom, graphic.width(), graphic.height(), keepProportions);
    // The fitted right and bottom are exclusive, while a QRect from two points includes both.
    canvas.drawImage(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), graphic);
}

void SepiaBitmap(QImage& bitmap) { ForEachLine(bitmap, SepiaPixels); }

void GrayscaleBitmap(QImage& bitmap) { ForEachLine(bitmap, GrayscalePixels); }

bool PointInMemo(int x, int y, const QWidget* memo) {
    if (!memo) return false;
    const QRect g = memo->geometry();
    // The right edge accepted is left plus width, one past QRect::right(): left 10 and width 5
    // accept x from 10 to 15.
    return g.left() <= x && x <= g.left() + g.width() && g.top() <= y && y <= g.top() + g.height();
}
