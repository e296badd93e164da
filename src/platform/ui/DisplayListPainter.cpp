/*
 * Replays recorded drawing operations onto a QPainter and measures text for layout. ReplayOps
 * walks the operations in order: shapes and pictures go to ReplayShape, which shares a per-replay
 * cache of key-coloured pictures, and text is drawn with a Qt font rebuilt only when the font
 * index changes. ReplayDisplayListOps runs the same loop over a chosen subset by wrapping the
 * index span in an iterator. QtTextMetrics keeps one QFontMetricsF per name, height and
 * bold/italic, with cached per-character advances below 0x590.
 */
#include "platform/ui/DisplayListPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <numbers>

#include "platform/ui/Fonts.h"

namespace {

// Only red, green and blue are taken; the colour is opaque.
QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QPen ToQPen(const TPen& pen) {
    if (pen.Style == TPenStyle::Clear) return QPen(Qt::NoPen);
    QPen p(ToQColor(pen.Color));
    // A width of zero or less is drawn one pixel wide.
    p.setWidth(std::max(1, pen.Width));
    // Any style other than Dash, Dot and Clear is drawn solid.
    p.setStyle(pen.Style == TPenStyle::Dash ? Qt::DashLine : pen.Style == TPenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    return p;
}

QBrush ToQBrush(const TBrush& brush) {
    return brush.Style == TBrushStyle::Clear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.Color));
}

double AngleOf(double cx, double cy, int x, int y) {
    // y is negated because device y grows downward while the angle counts counter-clockwise:
    // centre (0,0) and point (0,-10) give 90 degrees.
    return std::atan2(-(y - cy), x - cx) * 180 / std::numbers::pi;
}

QPolygon ToQPolygon(const std::vector<TPoint>& points) {
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const TPoint& p : points) poly << QPoint(p.x, p.y);
    return poly;
}

} // namespace

QFont QtFontFor(const TFont& font) {
    QFont f(MapFontFamily(QString::fromStdString(font.Name)));
    // The sign of the stored height is dropped, and at least one pixel is used.
    f.setPixelSize(std::max(1, std::abs(font.Height())));
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    // Unhinted and unkerned, so advances scale with the zoom and add up as they were measured.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

namespace {

// Keyed pictures made transparent once per replay: a chart draws its frame picture thousands of times.
using KeyedImages = std::map<std::pair<std::size_t, TColor>, QImage>;

// The image uses the picture's pixel buffer, four bytes per pixel, without copying it, so it is
// valid only while pic.Pixels lives unchanged.
QImage ImageOf(const TPicture& pic) {
    return QImage(reinterpret_cast<const uchar*>(pic.Pixels.data()), pic.Width, pic.Height, pic.Width * 4,
                  QImage::Format_ARGB32);
}

void ReplayShape(QPainter& painter, const DisplayList& page, const DrawOp& op, KeyedImages& keyed) {
    const ShapeData& shape = page.ShapeOf(op);
    painter.setPen(ToQPen(shape.pen));
    painter.setBrush(ToQBrush(shape.brush));
    // Recorded right and bottom are exclusive, while a QRect from two points includes both, so one
    // is subtracted: (10,10)-(20,20) gives a 10 by 10 box.
    const QRect box(QPoint(op.x1, op.y1), QPoint(op.x2 - 1, op.y2 - 1));
    switch (op.kind) {
    case DrawKind::Line: painter.drawLine(op.x1, op.y1, op.x2, op.y2); break;
    case DrawKind::Rectangle: painter.drawRect(box); break;
    case DrawKind::Ellipse: painter.drawEllipse(box); break;
    case DrawKind::Pie: {
        // Pie: start and end angles come from the two radial points; the span is counter-clockwise
        // and forced into (0,360], so start 350 and end 10 give 20, and coinciding points a full
        // circle. Qt takes sixteenths of a degree.
        const double cx = (op.x1 + op.x2) / 2.0, cy = (op.y1 + op.y2) / 2.0;
        const double start = AngleOf(cx, cy, shape.x3, shape.y3);
        double span = AngleOf(cx, cy, shape.x4, shape.y4) - start;
        while (span <= 0) span += 360;
        painter.drawPie(box, int(std::lround(start * 16)), int(std::lround(span * 16)));
        break;
    }
    case DrawKind::Polygon: painter.drawPolygon(ToQPolygon(shape.points)); break;
    case DrawKind::Polyline: painter.drawPolyline(ToQPolygon(shape.points)); break;
    case DrawKind::Picture: {
        const TPicture& pic = page.PictureOf(op);
        // A picture without size, or with fewer pixels than width times height, is skipped, so
        // ImageOf never reads past its buffer.
        if (pic.Width <= 0 || pic.Height <= 0 ||
            pic.Pixels.size() < static_cast<std::size_t>(pic.Width) * static_cast<std::size_t>(pic.Height))
            break;
        const QRectF target(op.x1, op.y1, op.x2 - op.x1, op.y2 - op.y1);
        if (!shape.keyed) {
            painter.drawImage(target, ImageOf(pic));
            break;
        }
        // Keyed by picture index and key colour: only the first use decodes the picture and copies
        // it, so the cached image owns its pixels; later uses draw the cached one.
        auto [it, added] = keyed.try_emplace({shape.pictureIndex, shape.keyColour});
        if (added) it->second = ImageOf(page.DrawnPictureOf(op)).copy();
        painter.drawImage(target, it->second);
        break;
    }
    // Text is drawn by ReplayOps itself and never reaches here.
    case DrawKind::Text: break;
    }
}

// Glyphs stretched far more one way than the other break the glyph cache (a
// poster drawn into a picture of 70,000 x 10 pixels ended the process), so
// such text is filled as outlines.
bool StretchedUnevenly(const QTransform& t) {
    // The lengths of the transformed axes; scale(8,1) gives 8 against 1, over four times, so text
    // becomes outlines.
    const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    return sx > 4 * sy || sy > 4 * sx;
}

} // namespace

namespace {

// Declared ahead so the two entry points below can call the template defined after them.
template <typename Ops>
void ReplayOps(QPainter& painter, const DisplayList& page, const Ops& ops);

} // namespace

void ReplayDisplayList(QPainter& painter, const DisplayList& page) { ReplayOps(painter, page, page.Ops()); }

void ReplayDisplayListOps(QPainter& painter, const DisplayList& page, std::span<const std::uint32_t> ops) {
    struct Selected {
        const DisplayList& page;
        std::span<const std::uint32_t> ops;
        struct Iter {
            const DisplayList* page;
            const std::uint32_t* at;
            // The op is looked up by its stored position, so the selected ops are drawn in the
            // span's order.
            const DrawOp& operator*() const { return page->Ops()[*at]; }
            Iter& operator++() { ++at; return *this; }
            bool operator!=(const Iter& o) const { return at != o.at; }
        };
        Iter begin() const { return {&page, ops.data()}; }
        Iter end() const { return {&page, ops.data() + ops.size()}; }
    };
    ReplayOps(painter, page, Selected{page, ops});
}

namespace {

template <typename Ops>
void ReplayOps(QPainter& painter, const DisplayList& page, const Ops& ops) {
    // The whole replay is bracketed by save and restore, so pen, brush, font and hints set here do
    // not reach the caller.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool outlines = StretchedUnevenly(painter.worldTransform());
    // On pixels, text under half a pixel high leaves no visible mark, and
    // shaping it is most of the work of a whole poster shown small. Vector
    // devices (PDF) keep every text, so it can still be found there.
    const QTransform& t = painter.worldTransform();
    // A painter without a paint engine counts as not drawing on pixels, so no text is skipped.
    const bool onPixels = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    // The larger axis scale is used: a 10-pixel font at scale 0.04 gives 0.4 and is skipped on
    // pixels.
    const double textScale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    KeyedImages keyed;
    int currentFont = -1;
    QFont qfont;
    double ascent = 0;
    for (const DrawOp& op : ops) {
        if (op.kind != DrawKind::Text) {
            ReplayShape(painter, page, op, keyed);
            continue;
        }
        const TFont& font = page.FontOf(op);
        if (onPixels && std::abs(font.Height()) * textScale < 0.5) continue;
        // Consecutive texts with the same font index share the Qt font and its ascent.
        if (currentFont != op.fontIndex) {
            currentFont = op.fontIndex;
            qfont = QtFontFor(font);
            painter.setFont(qfont);
            ascent = QFontMetricsF(qfont).ascent();
        }
        const WideStringView text = page.TextOf(op);
        const QString string = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        // Turned text: the cell's top-left corner stays where it was recorded.
        const bool turned = font.Angle % 360 != 0;
        if (turned) {
            painter.save();
            painter.translate(op.x1, op.y1);
            // A positive Qt rotation turns clockwise on screen, so the angle is negated.
            painter.rotate(-font.Angle);
        }
        // Positions are recorded as the cell's top, while drawText takes a baseline, so the ascent
        // is added.
        const QPointF origin = turned ? QPointF(0, ascent) : QPointF(op.x1, op.y1 + ascent);
        if (outlines) {
            QPainterPath path;
            path.addText(origin, qfont, string);
            painter.fillPath(path, ToQColor(font.Color));
        } else {
            // The pen is set for every text because shapes in between change it.
            painter.setPen(ToQColor(font.Color));
            painter.drawText(origin, string);
        }
        if (turned) painter.restore();
    }
    painter.restore();
}

} // namespace

void ReplayDisplayListInto(QPainter& painter, const DisplayList& page, const QRectF& target) {
    // An empty page draws nothing, which also avoids dividing by zero.
    if (page.Width() <= 0 || page.Height() <= 0) return;
    painter.save();
    painter.translate(target.topLeft());
    // The page's pixels are scaled onto the target: a page 2000 wide into a target 500 wide gives
    // 0.25.
    painter.scale(target.width() / page.Width(), target.height() / page.Height());
    ReplayDisplayList(painter, page);
    painter.restore();
}

struct QtTextMetrics::Entry {
    explicit Entry(const QFont& font) : metrics(font) { simple.fill(-1); }
    QFontMetricsF metrics;
    // -1 marks an advance not yet measured.
    std::array<double, 0x590> simple; // Latin, Greek, Cyrillic: one advance per character
};

QtTextMetrics::QtTextMetrics() = default;
QtTextMetrics::~QtTextMetrics() = default;

QtTextMetrics::Entry& QtTextMetrics::EntryFor(const TFont& font) const {
    // Underline, strike-out and the height's sign are left out of the key, so fonts differing only
    // in those share one entry.
    Key key{font.Name, std::abs(font.Height()), font.Style & (fsBold | fsItalic)};
    // Repeated requests for the same font skip the map lookup; the pointer stays valid until
    // Clear.
    if (last_ && key == lastKey_) return *last_;
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(key, std::make_unique<Entry>(QtFontFor(font))).first;
    last_ = it->second.get();
    lastKey_ = std::move(key);
    return *it->second;
}

int QtTextMetrics::TextWidth(const TFont& font, WideStringView text) const {
    if (text.empty()) return 0;
    Entry& e = EntryFor(font);
    double width = 0;
    for (char16_t c : text) {
        // Combining marks and scripts beyond Cyrillic need shaping.
        if (c >= e.simple.size() || (c >= 0x300 && c < 0x370)) {
            const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
            return static_cast<int>(std::lround(e.metrics.horizontalAdvance(s)));
        }
        double& a = e.simple[c];
        if (a < 0) a = e.metrics.horizontalAdvance(QChar(c));
        width += a;
    }
    // The sum is rounded once, not per character.
    return static_cast<int>(std::lround(width));
}

// last_ is reset too, or it would point into a deleted entry.
void QtTextMetrics::Clear() {
    last_ = nullptr;
    cache_.clear();
}

int QtTextMetrics::TextHeight(const TFont& font) const {
    // The line height is rounded up to whole pixels.
    return static_cast<int>(std::ceil(EntryFor(font).metrics.height()));
}
