#pragma once
// Slice arithmetic of the pie chart: the angle of a slice and the point on
// the top ellipse where the slices reached so far end. Angles run clockwise
// from the left end of the ellipse: top at 90, right end at 180, bottom at 270.

#include <QPoint>

// The rounded angle of a slice of value v against maximum.
int SliceDegrees(int value, int maximum);

// The point on the top ellipse of a chart w x h with rim depth d after the
// slices covered angleSum degrees.
QPoint PiePoint(int angleSum, int w, int h, int d);

// The angle of point p on the top ellipse in the ellipse's own frame, in
// degrees counter-clockwise from its right end.
double EllipseAngle(QPoint p, int w, int h, int d);
