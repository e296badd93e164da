/*
 * Builds the tip dialog's caption with its counter, its top-left corner on screen, and the next
 * stored tip index. Each is a pure function of its arguments.
 */
#include "controls/TipsLogic.h"

#include <algorithm>

QString TipDialogCaption(const QString& caption, int currentTip, int tipCount) {
    if (tipCount <= 0) return caption;
    return caption + QStringLiteral(" [%1/%2]").arg(currentTip + 1).arg(tipCount);
}

QPoint TipDialogPosition(const TipAnchorRect& anchor, QSize dialog, const QRect& workArea) {
    if (anchor.IsNone())
        return QPoint(workArea.left() + (workArea.width() - dialog.width()) / 2,
                      workArea.top() + (workArea.height() - dialog.height()) / 2);
    int top = anchor.top + (anchor.bottom - anchor.top) / 2 - dialog.height() / 2;
    top = std::max(top, workArea.top());
    top = std::min(top, workArea.top() + workArea.height() - dialog.height());
    int left = anchor.left + (anchor.right - anchor.left) / 2 - dialog.width() / 2;
    left = std::max(left, workArea.left());
    left = std::min(left, workArea.left() + workArea.width() - dialog.width());
    return QPoint(left, top);
}

// Only the upper end wraps. With tipCount 5, index 5 gives 0 and index 4 stays; a negative index
// is returned unchanged.
int WrapTipIndex(int index, int tipCount) { return index > tipCount - 1 ? 0 : index; }
