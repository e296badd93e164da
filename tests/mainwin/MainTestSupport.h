#pragma once
// A main-window view that records what the commands asked of the window, and
// a fixture with its own folders, scripted UI services and no family left.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "FamilyBuilder.h"
#include "MainViewRecorder.h"
#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/DataFolders.h"
#include "app/SafetyFiles.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "files/FamilyStore.h"
#include "files/FileGlobals.h"
#include "mainwin/FamilyCommands.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedUi.h"

namespace kgtest {

// A child process registers a safety file; a family of that many persons is
// written into it and the child is killed, as by a crash. Returns the file's
// name; no family is loaded afterwards.
inline std::string SafetyFileOfAKilledRun(int persons) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string name = NewTempFamilyFileName();
        (void)!::write(fds[1], name.c_str(), name.size() + 1);
        ::close(fds[1]);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char buffer[256] = {};
    std::size_t got = 0;
    while (got < sizeof buffer - 1) {
        const ssize_t n = ::read(fds[0], buffer + got, sizeof buffer - 1 - got);
        if (n <= 0) break;
        got += std::size_t(n);
        if (buffer[got - 1] == '\0') break;
    }
    ::close(fds[0]);
    const std::string name = buffer;
    for (int i = 0; i < persons; ++i) kgfamily::AddPerson("Gerettet", "Anna");
    EXPECT_EQ(StoreFamilyFile(GetUserDataPath(name), false), 1);
    ClearFamily();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return name;
}

class MainCommandsTest : public ::testing::Test {
protected:
    kgtest::ScopedSettings settings_;
    void SetUp() override {
        std::filesystem::create_directories(tmp_ / "prog");
        std::filesystem::create_directories(tmp_ / "families");
        LoadSettings();
    }
    void TearDown() override {
        ClearFamily();
        CurrentFamilyFileName.clear();
        LastFileName.clear();
        TargetFileName.clear();
        OriginatorText.clear();
        StartPersonMode = 0;
        DeletedPersonCount = 0;
    }

    // A saved family of the given persons, then no family loaded.
    std::string WriteFamily(const std::string& name, int persons) {
        for (int i = 0; i < persons; ++i) kgfamily::AddPerson("Meier", i == 0 ? "Anna" : "Karl");
        const std::string path = (tmp_ / "families" / name).string();
        EXPECT_EQ(StoreFamilyFile(path, false), 1);
        ClearFamily();
        return path;
    }
    // Loads the file as the open family, unchanged.
    void LoadFamilyFile(const std::string& path) {
        TargetFileName = path;
        ASSERT_EQ(LoadFamily(LoadReplaceNamed, true), 1);
        ClearModified();
    }
    // A dialog answer on the row of the wanted type.
    static FileDialogResult Chosen(const std::string& path, int type = 1) {
        return {true, path, FileDialogRowOfType(FileDialogRows(SaveFamilyDialog), type)};
    }

    ScopedLanguageState language_;
    TempDir tmp_;
    ScopedEnvVar config_{"XDG_CONFIG_HOME", (tmp_ / "config").string()};
    ScopedPlatformFolders folders_{(tmp_ / "prog").string()};
    ScriptedUi ui_;
    MainViewRecorder view_;
};

} // namespace kgtest
