// The built program as a child process: how its run ends when the display
// goes away or a termination signal asks it to close while its files cannot
// be written, and what the next start offers after a run was killed.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MainTestSupport.h"
#include "TestEnvironment.h"
#include "app/SafetyFiles.h"
#include "mainwin/MainCommands.h"
#include "mainwin/StartUp.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kgtest::ReadFileBytes;
using kgtest::TempDir;

// The environment with these variables replaced (an empty value removes one).
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : changes)
            if (entry.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

// Starts a program with its output and errors in files; -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& out,
            const fs::path& err, const std::vector<int>& keepOpen = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int fd : keepOpen) posix_spawn_file_actions_adddup2(&actions, fd, fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The child's wait status, or none when it still runs after the time given.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() > end) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

// Ends a child that is still running (a failed test) and reaps it.
void EndChild(pid_t pid) {
    if (pid <= 0) return;
    if (!WaitFor(pid, 0ms)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::string ReadIfThere(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) ? ReadFileBytes(p) : std::string();
}

std::string FindXvfb() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (::access(p, X_OK) == 0) return p;
    return {};
}

class ProgramRunTest : public ::testing::Test {
protected:
    void TearDown() override { EndChild(program_); }

    // Starts the program with this test's per-user folder and the given platform.
    void StartProgram(const std::vector<std::pair<std::string, std::string>>& platform,
                      const std::vector<std::string>& arguments = {}) {
        std::vector<std::pair<std::string, std::string>> changes = platform;
        changes.emplace_back("XDG_CONFIG_HOME", config_.string());
        // The file types registered at start go below the test's folder too.
        changes.emplace_back("XDG_DATA_HOME", (tmp_.path() / "data").string());
        changes.emplace_back("HOME", tmp_.path().string());
        // Libraries below the program keep caches for the whole run; leaks do not concern these tests.
        const char* asan = std::getenv("ASAN_OPTIONS");
        changes.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
        std::vector<std::string> args{KG_PROGRAM_PATH};
        args.insert(args.end(), arguments.begin(), arguments.end());
        program_ = Spawn(args, EnvironmentWith(changes), tmp_ / "out.txt", tmp_ / "err.txt");
        ASSERT_GT(program_, 0);
    }
    // The main window registers this run's safety file at its first show.
    void WaitForMainWindow() {
        const bool shown = WaitUntil([&] { return ReadIfThere(UserFolder() / "AhnTemp.ini").find("~temp") != std::string::npos; }, 60s);
        ASSERT_TRUE(shown) << ReadIfThere(tmp_ / "err.txt");
        std::this_thread::sleep_for(500ms); // the message loop runs
    }
    fs::path UserFolder() const { return config_ / "kinsgrove"; }
    std::string Errors() const { return ReadIfThere(tmp_ / "err.txt"); }
    static bool MemoryErrorIn(const std::string& text) {
        return text.find("AddressSanitizer") != std::string::npos || text.find("runtime error") != std::string::npos;
    }

    TempDir tmp_;
    fs::path config_ = tmp_ / "config";
    pid_t program_ = -1;
};

TEST_F(ProgramRunTest, LosingTheDisplayEndsTheRunWithoutACrashAndKeepsTheSafetyFileRegisteredSlow) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    int displayPipe[2];
    ASSERT_EQ(::pipe(displayPipe), 0);
    const pid_t server = Spawn({xvfb, "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", "1024x768x24",
                                "-nolisten", "tcp"},
                               EnvironmentWith({}), tmp_ / "xvfb-out.txt", tmp_ / "xvfb-err.txt", {displayPipe[1]});
    ::close(displayPipe[1]);
    ASSERT_GT(server, 0);
    std::string display;
    pollfd ready{displayPipe[0], POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, 20000) > 0 && ::read(displayPipe[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(displayPipe[0]);
    if (display.empty()) {
        EndChild(server);
        GTEST_SKIP() << "Xvfb did not start: " << ReadIfThere(tmp_ / "xvfb-err.txt");
    }

    StartProgram({{"DISPLAY", ":" + display}, {"QT_QPA_PLATFORM", "xcb"}});
    WaitForMainWindow();
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);

    const std::optional<int> status = WaitFor(program_, 60s);
    ASSERT_TRUE(status.has_value()) << "the program still runs without its display";
    program_ = -1;
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_FALSE(MemoryErrorIn(Errors())) << Errors();
    // The run ended abnormally: its safety file stays for the next start.
    EXPECT_NE(ReadIfThere(UserFolder() / "AhnTemp.ini").find("=~temp1.ahn"), std::string::npos);
    EXPECT_TRUE(fs::exists(UserFolder() / "~temp1.ahn"));
}

TEST_F(ProgramRunTest, TerminationSignalClosesWithoutAskingWhenFilesCannotBeWrittenSlow) {
    struct Case {
        const char* name;
        const char* file;
        bool fifo; // else a folder
    } cases[] = {
        {"FIFO in place of the settings", "kinsgrove.ini", true},
        {"folder in place of the settings", "kinsgrove.ini", false},
        {"FIFO in place of the first-name file", "Vornamen.ini", true},
        {"folder in place of the first-name file", "Vornamen.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(config_);
        fs::create_directories(UserFolder());
        const fs::path spoiled = UserFolder() / c.file;
        if (c.fifo)
            ASSERT_EQ(::mkfifo(spoiled.c_str(), 0600), 0);
        else
            fs::create_directories(spoiled / "x");

        StartProgram({{"QT_QPA_PLATFORM", "offscreen"}});
        WaitForMainWindow();
        ASSERT_EQ(::kill(program_, SIGTERM), 0);
        const std::optional<int> status = WaitFor(program_, 30s);
        ASSERT_TRUE(status.has_value()) << "the close waits for an answer";
        program_ = -1;
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        // What could not be written is named on standard error.
        EXPECT_NE(Errors().find(spoiled.string()), std::string::npos) << Errors();
        EXPECT_FALSE(MemoryErrorIn(Errors())) << Errors();
        // Nothing took the place of what stood there, and the rest was written.
        EXPECT_EQ(c.fifo, fs::is_fifo(spoiled));
        EXPECT_EQ(!c.fifo, fs::is_directory(spoiled));
        if (std::string(c.file) != "kinsgrove.ini") {
            EXPECT_TRUE(fs::is_regular_file(UserFolder() / "kinsgrove.ini"));
        }
        EXPECT_FALSE(fs::exists(UserFolder() / "~temp1.ahn")); // a normal close removes its safety file
    }
}

TEST_F(ProgramRunTest, ARunKilledWithAFamilyInItsSafetyFileIsOfferedAtTheNextStartSlow) {
    const kgtest::ScopedEnvVar sameFolder("XDG_CONFIG_HOME", config_.string());
    StartProgram({{"QT_QPA_PLATFORM", "offscreen"}});
    WaitForMainWindow();
    const std::string registry = ReadIfThere(UserFolder() / "AhnTemp.ini");
    const std::size_t at = registry.find("~temp");
    ASSERT_NE(at, std::string::npos);
    const std::string name = registry.substr(at, registry.find(".ahn", at) + 4 - at);
    // The family the run was working on, in its safety file; then the crash.
    kgfamily::AddPerson("Gerettet", "Anna");
    kgfamily::AddPerson("Gerettet", "Karl");
    ASSERT_EQ(StoreFamilyFile(GetUserDataPath(name), false), 1);
    ClearFamily();
    ASSERT_EQ(::kill(program_, SIGKILL), 0);
    ASSERT_TRUE(WaitFor(program_, 30s).has_value());
    program_ = -1;

    ScriptedUi ui;
    kgtest::MainViewRecorder view;
    ui.notices = [](const NoticeRequest&) { return NoticeAnswer{1, true}; };
    ui.Answer(IDYES);
    std::string recovered;
    const std::string path = OfferSafetyFile(true, view, recovered);
    EXPECT_EQ(ui.AskedTexts(), std::vector<std::string>{"SafetyFileFound"});
    ASSERT_EQ(recovered, name);
    const std::string session = NewTempFamilyFileName();
    ASSERT_TRUE(OpenStartFile(view, path, recovered, session));
    EXPECT_EQ(CountFamilyPersons(), 2);
    EXPECT_EQ(ModifiedFlag, 1);
    EXPECT_EQ(WideToUtf8(MainCaptionText()), "kinsgrove - Home Edition 1.05 - [NewFamily]");
    EXPECT_FALSE(fs::exists(UserFolder() / name));
    RemoveTempFile(session);
    ClearFamily();
}

// Names other programs and older systems give files: the family opens, and
// at the close the settings are written whole.
TEST_F(ProgramRunTest, HostileFileNamesOnTheCommandLineOpenTheFamilyAndTheSettingsAreWrittenWholeSlow) {
    struct Case {
        const char* name;
        const char* file;
        bool remembered; // as the last file
    } cases[] = {
        {"Latin-1 name, no UTF-8", "M\xFCller.ahn", true},
        {"line break in the name", "new\nline.ahn", false},
    };
    kgfamily::AddPerson("Hostile", "Anna");
    kgfamily::AddPerson("Hostile", "Karl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(config_);
        fs::create_directories(UserFolder());
        const std::string family = (tmp_.path() / c.file).string();
        ASSERT_EQ(StoreFamilyFile(family, false), 1);
        StartProgram({{"QT_QPA_PLATFORM", "offscreen"}}, {family});
        WaitForMainWindow();
        ASSERT_EQ(::kill(program_, SIGTERM), 0);
        const std::optional<int> status = WaitFor(program_, 30s);
        ASSERT_TRUE(status.has_value());
        program_ = -1;
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        EXPECT_FALSE(MemoryErrorIn(Errors())) << Errors();
        EXPECT_EQ(Errors().find("kinsgrove.ini"), std::string::npos) << Errors(); // no save problem
        const std::string settings = ReadIfThere(UserFolder() / "kinsgrove.ini");
        // The opened family was the last file; a name the file cannot hold is left out.
        EXPECT_EQ(settings.find("LastFileName=" + family + "\r\n") != std::string::npos, c.remembered) << settings;
        if (!c.remembered) {
            EXPECT_NE(settings.find("LastFileName=\r\n"), std::string::npos) << settings;
        }
        // The keys written after it.
        for (const char* key : {"\r\nTipps=", "\r\nNavigatorColor=", "\r\nLangName=", "\r\nLangID="})
            EXPECT_NE(settings.find(key), std::string::npos) << key;
    }
    ClearFamily();
}

} // namespace
