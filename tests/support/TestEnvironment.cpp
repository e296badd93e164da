/*
 * Prepares one temporary home for the whole test program and provides file helpers.
 * ProcessEnvironment, registered by InstallProcessEnvironment, creates a uniquely named root under
 * the system temporary folder. It points HOME and the XDG folders into that root and fixes the
 * code pages, locale formats, collation and today's date before any test runs; its TearDown
 * removes the root. TempDir makes a unique folder under that root, or under the system temporary
 * folder while no root exists, and removes it on destruction. The other functions read and write
 * whole files as bytes, locate the corpus and source folders, and build numbered names.
 */
#include "TestEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace kgtest {

namespace {

// Draws names such as "kgtest-4821937" until create_directories reports that it made a new folder;
// a name that already exists returns false and is drawn again. The seed mixes in the process id so
// that test programs running side by side draw different sequences.
std::filesystem::path MakeUniqueDir(const std::filesystem::path& parent, const std::string& prefix) {
    static std::mt19937_64 rng(std::random_device{}() ^ static_cast<unsigned long>(::getpid()));
    for (;;) {
        auto p = parent / (prefix + std::to_string(rng() % 100000000));
        std::error_code ec;
        if (std::filesystem::create_directories(p, ec)) return p;
    }
}

class ProcessEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        root_ = MakeUniqueDir(std::filesystem::temp_directory_path(), "kgtest-");
        auto home = root_ / "home";
        std::filesystem::create_directories(home / ".config");
        std::filesystem::create_directories(home / "Documents");
        std::filesystem::create_directories(home / "Pictures");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
        ::setenv("XDG_PICTURES_DIR", (home / "Pictures").c_str(), 1);
        // Qt makes a runtime folder in the temporary folder when none is given.
        const auto runtime = root_ / "runtime";
        std::filesystem::create_directories(runtime);
        // The runtime folder is made owner-only, as the XDG rules require of a runtime folder.
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // A German Windows installation is the reference machine of the tests.
        SetSystemCodePages(1252, 850);
        SetLocaleDateSettings('.', "dd.MM.yyyy");
        SetLocaleDecimalSeparator(',');
        SetCollationLocale("de_DE");
        // With today pinned, results that depend on the current date are the same on every run.
        SetTodayForTesting(2026, 12, 12);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    static std::filesystem::path root_;
};

// Empty until SetUp runs, which is what TempDir and ProcessTempRoot check for.
std::filesystem::path ProcessEnvironment::root_;

} // namespace

void InstallProcessEnvironment() { ::testing::AddGlobalTestEnvironment(new ProcessEnvironment); }

std::filesystem::path ProcessTempRoot() { return ProcessEnvironment::root_; }

TempDir::TempDir() {
    // The fallback applies when the process environment is not installed or has not yet run SetUp.
    auto parent = ProcessTempRoot().empty() ? std::filesystem::temp_directory_path() : ProcessTempRoot();
    path_ = MakeUniqueDir(parent, "t");
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened yields an empty string rather than an error.
std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Truncates any existing file; binary mode writes the bytes without newline translation.
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// KG_CORPUS overrides the build default. An empty path comes back when neither names an existing
// folder.
std::filesystem::path CorpusDir() {
    const char* c = std::getenv("KG_CORPUS");
    if (!c) c = KG_CORPUS_DEFAULT;
    if (!c || !std::filesystem::is_directory(c)) return {};
    return c;
}

// Unlike CorpusDir, this does not check that the folder exists.
std::filesystem::path SourceDir() {
    const char* c = std::getenv("KG_SOURCE_DIR");
    return c ? std::filesystem::path(c) : std::filesystem::path(KG_SOURCE_DIR_DEFAULT);
}

// NumberedName("p", 7, ".ged") gives "p7.ged".
std::string NumberedName(std::string_view prefix, std::size_t number, std::string_view suffix) {
    std::string name(prefix);
    name += std::to_string(number);
    name += suffix;
    return name;
}

} // namespace kgtest
