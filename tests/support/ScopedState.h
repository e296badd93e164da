#pragma once
// Guards for process-wide state a test changes for a while: environment
// variables, the current folder, the pinned program folder and the drive type,
// and the language texts (and the English ones for a while).

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <vector>

#include "TestEnvironment.h"
#include "app/Language.h"
#include "platform/Folders.h"
#include "platform/IniFiles32.h"

namespace kgtest {

// Sets (or, with nullopt, removes) an environment variable and puts the old value back.
class ScopedEnvVar {
public:
    ScopedEnvVar(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~ScopedEnvVar() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCurrentDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path old_;
};

// Pins the program folder and the drive type every path reports (Fixed unless told).
class ScopedPlatformFolders {
public:
    explicit ScopedPlatformFolders(const std::string& programFolder, DriveType drive = DriveType::Fixed) {
        SetProgramFolderForTesting(programFolder);
        SetDriveTypeOverride(drive);
    }
    ~ScopedPlatformFolders() {
        SetProgramFolderForTesting("");
        SetDriveTypeOverride(DriveType::Unknown);
    }
    void SetDrive(DriveType drive) { SetDriveTypeOverride(drive); }
    ScopedPlatformFolders(const ScopedPlatformFolders&) = delete;
    ScopedPlatformFolders& operator=(const ScopedPlatformFolders&) = delete;
};

// Puts the language texts and the current language back as they were.
class ScopedLanguageState {
public:
    ScopedLanguageState() : constants_(LangConstants), name_(CurrentLangName), id_(CurrentLangID) {}
    ~ScopedLanguageState() {
        LangConstants = constants_;
        ReindexLangConstants();
        CurrentLangName = name_;
        CurrentLangID = id_;
    }
    ScopedLanguageState(const ScopedLanguageState&) = delete;
    ScopedLanguageState& operator=(const ScopedLanguageState&) = delete;

private:
    std::vector<WideString> constants_;
    std::string name_;
    int id_;
};

// The English texts for as long as the object lives.
class ScopedEnglishTexts {
public:
    ScopedEnglishTexts() {
        TIniFile32 file((SourceDir() / "lang" / "English.lng").string());
        ReadIniSectionW(file, "$CONSTANTS", LangConstants);
        ReindexLangConstants();
    }
    ScopedEnglishTexts(const ScopedEnglishTexts&) = delete;
    ScopedEnglishTexts& operator=(const ScopedEnglishTexts&) = delete;

private:
    ScopedLanguageState saved_;
};

} // namespace kgtest
