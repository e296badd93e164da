// Program entry: starts the Qt application with its main window.

#include <QApplication>
#include <QMainWindow>

#include "platform/Product.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProductName);

    QMainWindow mainWindow;
    mainWindow.setObjectName("TMainForm");
    mainWindow.setWindowTitle(ProductDisplayName);
    mainWindow.resize(800, 600);
    mainWindow.show();
    return QApplication::exec();
}
