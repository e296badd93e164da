#pragma once
// Shared test fixtures: a private temporary folder per test and a process-wide
// environment that keeps tests away from the real user folders.

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kgtest {

// Called once by the test main before the tests run.
void InstallProcessEnvironment();

// The root temporary folder of this test process (HOME and the XDG folders point below it).
std::filesystem::path ProcessTempRoot();

// A fresh empty folder for one test, removed when the object ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Whole-file helpers.
std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);
// prefix, number, suffix ("p7.htm"): appended, as GCC 12 warns of an overlap
// it imagines where a literal and a number's text are added.
std::string NumberedName(std::string_view prefix, std::size_t number, std::string_view suffix = {});

// A test with its own folder and files written into it by name.
class FolderTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string Path(const std::string& name = "test.ini") const { return (dir / name).string(); }
    // Writes the bytes into the named file and returns its path.
    std::string Make(const std::string& bytes, const std::string& name = "test.ini") const {
        WriteFileBytes(dir / name, bytes);
        return Path(name);
    }
};

// Folder of the shared GEDCOM corpus (environment KG_CORPUS), empty when missing.
std::filesystem::path CorpusDir();
// The project's source folder (environment KG_SOURCE_DIR).
std::filesystem::path SourceDir();

} // namespace kgtest
