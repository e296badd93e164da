/*
 * Counts the nested override cursors, so each false undoes only one earlier true; without a
 * QApplication nothing happens.
 */
#include "platform/ui/WaitCursor.h"

#include <QApplication>

namespace {
int g_depth = 0;
} // namespace

void SetApplicationWaitCursor(bool busy) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++g_depth;
    } else if (g_depth > 0) {
        --g_depth;
        QApplication::restoreOverrideCursor();
    }
}
