#pragma once
// Comparing two renderings of the same drawing whose fonts and antialiasing
// differ: the share of one picture's dark pixels that have a dark pixel of the
// other within reach.

#include <QImage>
#include <QPoint>
#include <QRect>

namespace kgtest {

// area in a's coordinates less offsetA; a's pixel p + offsetA is compared with b's p + offsetB.
inline double DarkPixelsMatched(const QImage& a, QPoint offsetA, const QImage& b, QPoint offsetB, const QRect& area,
                                int reach) {
    long long dark = 0, matched = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint pa = QPoint(x, y) + offsetA;
            if (!a.rect().contains(pa) || qGray(a.pixel(pa)) >= 128) continue;
            ++dark;
            bool hit = false;
            for (int dy = -reach; dy <= reach && !hit; ++dy)
                for (int dx = -reach; dx <= reach && !hit; ++dx) {
                    const QPoint pb = QPoint(x + dx, y + dy) + offsetB;
                    hit = b.rect().contains(pb) && qGray(b.pixel(pb)) < 128;
                }
            matched += hit ? 1 : 0;
        }
    return dark == 0 ? 0.0 : static_cast<double>(matched) / static_cast<double>(dark);
}

} // namespace kgtest
