#pragma once
// The application object of a form or painting test program that needs no
// more of the frame than Qt itself: made at the first call, kept to the end.

#include <QApplication>

namespace kgtest {

inline QApplication& QtTestApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "uitest";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace kgtest
