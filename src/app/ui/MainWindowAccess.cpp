#include "app/ui/MainWindowAccess.h"

#include <QTimer>
#include <QWidget>

namespace {
MainWindowAccess* g_mainWindow = nullptr;
}

void RegisterMainWindow(MainWindowAccess* window) { g_mainWindow = window; }

MainWindowAccess* MainWindow() { return g_mainWindow; }

QWidget* MainWindowWidget() { return g_mainWindow ? g_mainWindow->Widget() : nullptr; }

bool MainWindowReady() {
    QWidget* w = MainWindowWidget();
    return w && w->isVisible() && g_mainWindow->Ready();
}

QTimer* MainWindowAutoSaveTimer() {
    QWidget* w = MainWindowWidget();
    return w ? w->findChild<QTimer*>(QStringLiteral("AutoSaveTimer")) : nullptr;
}
