/*
 * Turns slice values into degrees and maps between angles and points on the top ellipse of a pie
 * of size w x h, where d is the rim depth.
 */
#include "controls/PieGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int SliceDegrees(int value, int maximum) {
    if (maximum <= 0) return 0;
    return int(std::lround(double(value) / double(maximum) * 360.0));
}

QPoint PiePoint(int angleSum, int w, int h, int d) {
    // With an angleSum of 0, theta is 270 degrees, which gives the ellipse's left end (0, cy).
    const double theta = (270.0 - angleSum) * std::numbers::pi / 180.0;
    const int cy = (h - d) / 2;
    return QPoint(int(std::sin(theta) * w * 0.5) + w / 2, int(std::cos(theta) * (h - d) * 0.5) + cy);
}

double EllipseAngle(QPoint p, int w, int h, int d) {
    const double rx = std::max(w, 1) / 2.0;
    const double ry = std::max(h - d, 1) / 2.0;
    const double cx = w / 2.0, cy = (h - d) / 2.0;
    const double a = std::atan2(-(p.y() - cy) / ry, (p.x() - cx) / rx) * 180.0 / std::numbers::pi;
    return a < 0 ? a + 360.0 : a;
}
