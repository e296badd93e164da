#pragma once
// Keeps a benchmark away from the user's own folders: the configuration,
// documents and program folders all lie below one temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Folders.h"

class BenchFolders {
public:
    explicit BenchFolders(const std::string& tag) {
        root_ = std::filesystem::temp_directory_path() / ("kg-" + tag + "-bench-" + std::to_string(::getpid()));
        for (const char* sub : {"config/kinsgrove", "Documents", "Pictures", "program"})
            std::filesystem::create_directories(root_ / sub);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (root_ / "Documents").c_str(), 1);
        ::setenv("XDG_PICTURES_DIR", (root_ / "Pictures").c_str(), 1);
        SetProgramFolderForTesting((root_ / "program").string());
        SetDriveTypeOverride(DriveType::Fixed);
        SetSystemCodePages(1252, 850);
    }
    ~BenchFolders() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchFolders(const BenchFolders&) = delete;
    BenchFolders& operator=(const BenchFolders&) = delete;

    // The temporary folder everything lies below, removed at the end.
    const std::filesystem::path& Root() const { return root_; }

    // The per-user folder.
    std::filesystem::path UserFolder() const { return root_ / "config" / "kinsgrove"; }

private:
    std::filesystem::path root_;
};
