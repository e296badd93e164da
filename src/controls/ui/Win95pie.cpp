/*
 * Renders a flat 3-D pie chart into an off-screen image on each paint. The top ellipse is drawn
 * from up to eight slice values, each turned into degrees against Maximum and stacked from a
 * common start point. The visible front rim below each slice is flood-filled with that slice's
 * darker colour. When the slices add up to less than Value, free-colour wedges and a free shadow
 * fill the rest. The setters reject invalid values and repaint.
 */
#include "controls/ui/Win95pie.h"

#include <QPainter>

#include <vector>

#include "controls/PieGeometry.h"
#include "controls/ui/QProgBar.h"

namespace {

struct SliceColours {
    TColor top;
    TColor rim;
};
constexpr SliceColours kSliceColours[8] = {
    {clBlue, clNavy},   {clAqua, clTeal},     {clRed, clMaroon},   {clLime, clGreen},
    {clYellow, clOlive}, {clGray, clBlack}, {clSilver, clGray}, {clWhite, clSilver},
};

// Fills the area around start that is bounded by pixels of the border colour.
void FloodFillBorder(QImage& image, QPoint start, QRgb border, QRgb fill) {
    // Scan-line fill: the pixels are read as QRgb, so the image must have 32 bits per pixel, as
    // DrawPie's Format_RGB32 image has.
    if (!image.rect().contains(start)) return;
    const int w = image.width(), h = image.height();
    std::vector<QPoint> stack{start};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        int x = p.x();
        const int y = p.y();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Stopping at pixels that already have the fill colour keeps the loop from revisiting
        // filled pixels, so it ends.
        if (line[x] == border || line[x] == fill) continue;
        while (x > 0 && line[x - 1] != border && line[x - 1] != fill) --x;
        bool upOpen = false, downOpen = false;
        for (; x < w && line[x] != border && line[x] != fill; ++x) {
            line[x] = fill;
            for (int dy : {-1, 1}) {
                const int ny = y + dy;
                if (ny < 0 || ny >= h) continue;
                const QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(ny))[x];
                // One seed is pushed per stretch of fillable pixels in the row above and below;
                // the open flag suppresses more seeds until a border breaks the stretch.
                bool& open = dy < 0 ? upOpen : downOpen;
                const bool fillable = c != border && c != fill;
                if (fillable && !open) stack.emplace_back(x, ny);
                open = fillable;
            }
        }
    }
}

// Degrees of the wedge from radial a counter-clockwise to radial b.
double Span(double from, double to) {
    // Example: from 350 to 10 gives -340, plus 360 = 20 degrees; equal angles give 360, a full
    // circle.
    double span = to - from;
    while (span <= 0) span += 360.0;
    while (span > 360.0) span -= 360.0;
    return span;
}

} // namespace

// The default size fits the default Depth of 10 below an ellipse of about 135 x 65.
TWin95PieChart::TWin95PieChart(QWidget* parent) : QWidget(parent) { resize(135, 75); }

void TWin95PieChart::SetValue(int v) {
    if (v < 0) return;
    value_ = v;
    update();
}

void TWin95PieChart::SetSliceValue(int slice, int v) {
    // Slice numbers 1 to 8 map to array indexes 0 to 7.
    if (slice < 1 || slice > 8 || v < 0) return;
    values_[std::size_t(slice - 1)] = v;
    update();
}

void TWin95PieChart::SetMaximum(int v) {
    if (v <= 0) return;
    maximum_ = v;
    update();
}

void TWin95PieChart::SetDepth(int v) {
    if (v < 0) return;
    depth_ = v;
    update();
}

QImage TWin95PieChart::DrawPie() const {
    // d is the rim depth: the top ellipse occupies the upper h - d pixels and the rim the d pixels
    // beneath it.
    const int w = width(), h = height(), d = depth_;
    QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    image.fill(ToQColor(color_));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPen line(ToQColor(lineColor_), 0);
    p.setPen(line);
    const QRgb border = ToQColor(lineColor_).rgb();

    int sum = 0;
    for (int v : values_) sum += v;
    // cy is the height of the top ellipse's horizontal axis; s, its leftmost point, is where the
    // first slice starts.
    const int cy = (h - d) / 2;
    const QPoint s(0, cy);
    const QRectF top(0, 0, w - 1, h - d - 1);

    // The front half of the rim and its two side edges.
    p.setBrush(Qt::NoBrush);
    // In Qt, angles are in sixteenths of a degree: this is the lower half arc from 180 to 360
    // degrees.
    p.drawArc(QRectF(0, d, w - 1, h - d - 1), 180 * 16, 180 * 16);
    p.drawLine(0, cy, 0, cy + d);
    p.drawLine(w - 1, cy, w - 1, cy + d);
    // The colour is read back from the image, so later comparisons use exactly the stored pixel
    // value.
    const QRgb background = image.pixel(0, 0);

    auto angle = [&](QPoint pt) { return EllipseAngle(pt, w, h, d); };
    int angleSum = 0;
    QPoint prev = s;
    for (int g = 0; g < 8; ++g) {
        const int v = values_[std::size_t(g)];
        if (v <= 0) continue;
        const int a = SliceDegrees(v, maximum_);
        angleSum += a;
        const QPoint n = PiePoint(angleSum, w, h, d);
        // A slice that rounds to 0 degrees draws nothing; n then equals prev, so prev needs no
        // update.
        if (a == 0) continue;
        // Edge points at or below the axis lie on the visible front half, where the rim is seen
        // and the slice edge gets a vertical line down it.
        const bool front = n.y() >= cy;
        p.setPen(line);
        if (front) p.drawLine(n, QPoint(n.x(), n.y() + d));
        p.setBrush(ToQColor(kSliceColours[g].top));
        if (v == value_) {
            p.drawEllipse(top);
        } else {
            const double from = angle(n);
            // The wedge runs counter-clockwise from this slice's end point n back to the previous
            // edge point prev.
            p.drawPie(top, int(std::lround(from * 16)), int(std::lround(Span(from, angle(prev)) * 16)));
        }
        if (sum < value_) {
            p.setBrush(ToQColor(freeColor_));
            const double from = angle(s);
            p.drawPie(top, int(std::lround(from * 16)), int(std::lround(Span(from, angle(n)) * 16)));
        }
        if (front) {
            // The probe is just right of the slice's vertical edge, halfway down the rim; it is
            // filled only while it still shows the background.
            const QPoint probe(n.x() + 1, n.y() + d / 2);
            // Pixels are read and written directly, so the painter must be ended first; begin
            // resets render hints, so antialiasing is switched off again.
            p.end();
            if (image.rect().contains(probe) && image.pixel(probe) == background)
                FloodFillBorder(image, probe, border, ToQColor(kSliceColours[g].rim).rgb());
            p.begin(&image);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        prev = n;
    }
    p.end();
    if (sum < value_) {
        // Probes the rim just inside the left edge; if no slice rim reached it, that part gets the
        // free shadow colour.
        const QPoint probe(1, h / 2);
        if (image.rect().contains(probe) && image.pixel(probe) == background)
            FloodFillBorder(image, probe, border, ToQColor(freeShadowColor_).rgb());
    }
    return image;
}

void TWin95PieChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, DrawPie());
}
