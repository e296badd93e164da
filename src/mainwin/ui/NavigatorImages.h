#pragma once
// The navigator's button images, drawn here: Tags 1 Edit, 2 Swap, 3 Zurueck,
// 4 Vor, 5 Up, 6 Down, 7 Add, each in the squares of 8, 16, 24, 32, 40 and
// 48 pixels, found by bitmap id (NavigatorBitmapId).

#include <QPixmap>

// Null for an unknown id.
QPixmap NavigatorBitmap(int bitmapId);
