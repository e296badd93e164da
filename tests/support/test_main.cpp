#include <gtest/gtest.h>

#include "StateListener.h"
#include "TestEnvironment.h"
#include "platform/Shell.h"

#include <cstdlib>

int main(int argc, char** argv) {
    // Tests never open a real window.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    kgtest::InstallProcessEnvironment();
    kgtest::InstallStateListener();
    // No test starts another program: starts are recorded (tests that look hold their own recorder).
    ScopedProgramRecorder noPrograms;
    return RUN_ALL_TESTS();
}
