/*
 * Answers main-window queries through whichever MainWindowAccess the seam has installed, falling
 * back to a local default without a widget, so each accessor yields null or false while no main
 * window exists.
 */
#include "app/ui/MainWindowAccess.h"

#include <QTimer>
#include <QWidget>

namespace {
MainWindowAccess gNoWindow;

MainWindowAccess& Access() { return Seam<MainWindowAccess>::Current(gNoWindow); }
} // namespace

MainWindowAccess* MainWindow() { return Access().Widget() ? &Access() : nullptr; }

QWidget* MainWindowWidget() { return Access().Widget(); }

bool MainWindowReady() {
    QWidget* w = MainWindowWidget();
    return w && w->isVisible() && Access().Ready();
}

QTimer* MainWindowAutoSaveTimer() {
    QWidget* w = MainWindowWidget();
    return w ? w->findChild<QTimer*>(QStringLiteral("AutoSaveTimer")) : nullptr;
}
