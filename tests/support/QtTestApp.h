#pragma once
// The application object of a form or painting test program that needs no
// more of the frame than Qt itself: made at the first call, ended after the
// last test. A static object would end among the exit handlers, after Qt's
// own globals its input devices still reach.

#include <QApplication>

#include <gtest/gtest.h>

namespace kgtest {

class QtTestAppEnvironment : public ::testing::Environment {
public:
    explicit QtTestAppEnvironment(QApplication* app) : app_(app) {}
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_;
};

inline QApplication& QtTestApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "uitest";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtTestAppEnvironment(app));
    return *app;
}

} // namespace kgtest
