#pragma once
// Headless rules of the tip-of-the-day dialog: its caption with the counter,
// where it opens, and how the tip index moves on.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// A rectangle as left, top, right and bottom edges; all -1 means none.
struct TipAnchorRect {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    bool IsNone() const { return left == -1 && top == -1 && right == -1 && bottom == -1; }
};

// caption, and " [n/m]" when there is at least one tip (n = currentTip + 1).
QString TipDialogCaption(const QString& caption, int currentTip, int tipCount);

// Top-left corner of a dialog of that size: centred on the work area without
// an anchor, else centred on the anchor and then kept inside the work area.
QPoint TipDialogPosition(const TipAnchorRect& anchor, QSize dialog, const QRect& workArea);

// The index that SetCurrentTip stores: beyond the last tip wraps to 0.
int WrapTipIndex(int index, int tipCount);
