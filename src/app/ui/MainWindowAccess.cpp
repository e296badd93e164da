#include "app/ui/MainWindowAccess.h"

#include <QTimer>
#include <QWidget>

namespace {
MainWindowAccess gNoWindow;
MainWindowAccess* gAccess = &gNoWindow;
} // namespace

ScopedMainWindowAccess::ScopedMainWindowAccess(MainWindowAccess& access) : previous_(gAccess) { gAccess = &access; }

ScopedMainWindowAccess::~ScopedMainWindowAccess() { gAccess = previous_; }

MainWindowAccess* MainWindow() { return gAccess->Widget() ? gAccess : nullptr; }

QWidget* MainWindowWidget() { return gAccess->Widget(); }

bool MainWindowReady() {
    QWidget* w = MainWindowWidget();
    return w && w->isVisible() && gAccess->Ready();
}

QTimer* MainWindowAutoSaveTimer() {
    QWidget* w = MainWindowWidget();
    return w ? w->findChild<QTimer*>(QStringLiteral("AutoSaveTimer")) : nullptr;
}
