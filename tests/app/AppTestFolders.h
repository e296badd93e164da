#pragma once
// The folders most headless app tests need: a fresh temporary folder holding
// the program folder "prog" (pinned, on a fixed drive) and the configuration
// folder "config", whose "kinsgrove" folder is the per-user folder.

#include <filesystem>

#include <gtest/gtest.h>

#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"

namespace kgtest {

class ProgramFolderTest : public ::testing::Test {
protected:
    ScopedSettings settings_;
    ProgramFolderTest() { std::filesystem::create_directories(tmp_ / "prog"); }

    std::filesystem::path UserFolder() const { return tmp_ / "config" / "kinsgrove"; }

    ScopedLanguageState language_;
    TempDir tmp_;
    ScopedEnvVar config_{"XDG_CONFIG_HOME", (tmp_ / "config").string()};
    ScopedPlatformFolders folders_{(tmp_ / "prog").string()};
};

} // namespace kgtest
