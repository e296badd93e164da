#include "app/DataFolders.h"

#include <filesystem>
#include <utility>

#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/Product.h"

namespace {

enum ShellFolderId { FolderDocuments = 5, FolderAppData = 26, FolderPictures = 39 };

// The settings file in place of the per-user one (ScopedSettingsFile), empty for none.
std::string& SettingsFileOverride() {
    static std::string path;
    return path;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The per-user product folder, empty in portable mode or without an application-data folder.
std::string PerUserFolder() {
    if (IsPortableMode()) return {};
    std::string appData = GetAppDataFolder();
    return appData.empty() ? std::string() : JoinPath(appData, ProductName);
}

} // namespace

std::string GetSpecialFolder(int folderId) {
    switch (folderId) {
    case FolderDocuments:
        return XdgDocumentsDir();
    case FolderPictures:
        return XdgPicturesDir();
    case FolderAppData:
        return XdgConfigHome();
    default:
        return {};
    }
}

std::string GetMyDocumentsFolder() { return GetSpecialFolder(FolderDocuments); }
std::string GetMyPicturesFolder() { return GetSpecialFolder(FolderPictures); }
std::string GetAppDataFolder() { return GetSpecialFolder(FolderAppData); }

std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string r = folder;
    if (r.empty() || !IsSeparator(r.back())) r += '/';
    if (!name.empty() && IsSeparator(name.front()))
        r.append(name, 1, std::string::npos);
    else
        r += name;
    return r;
}

bool IsRemovableDrive(const std::string& path) {
    DriveType t = GetDriveTypeOfPath(path);
    return t == DriveType::Removable || t == DriveType::CdRom;
}

bool IsPortableMode() { return IsRemovableDrive(ProgramFilePath()); }

std::string GetIniFilePath(const std::string& name, bool forWriting) {
    const std::string fileName = name + ".ini";
    const std::string userFolder = PerUserFolder();
    std::string path = userFolder.empty() ? std::string() : JoinPath(userFolder, fileName);
    if (!path.empty() && !FileExists(path)) {
        if (!forWriting) {
            path.clear();
        } else {
            // ~/.config may not exist yet on a fresh account, so create the parents too.
            CreateDirectories(userFolder);
            // The old file next to the program is copied, never moved: the program folder
            // is read-only once installed and its files are shipped ones.
            const std::string old = JoinPath(ProgramFolder(), fileName);
            if (FileExists(old)) {
                if (CopyFileReplace(old, path)) {
                    std::error_code ec;
                    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                                 std::filesystem::perm_options::add, ec);
                } else {
                    // The copy goes through a temporary file, so nothing of it is left behind.
                    path = old;
                }
            }
        }
    }
    if (path.empty()) path = JoinPath(ProgramFolder(), fileName);
    return path;
}

std::string GetPerUserFolder() { return PerUserFolder(); }

std::string GetSettingsFilePath(bool forWriting) {
    if (!SettingsFileOverride().empty()) return SettingsFileOverride();
    return GetIniFilePath(ProductName, forWriting);
}

ScopedSettingsFile::ScopedSettingsFile(std::string path) : previous_(std::move(SettingsFileOverride())) {
    SettingsFileOverride() = std::move(path);
}

ScopedSettingsFile::~ScopedSettingsFile() { SettingsFileOverride() = std::move(previous_); }

std::string GetUserDataPath(const std::string& name) {
    const std::string userFolder = PerUserFolder();
    if (userFolder.empty()) return JoinPath(ProgramFolder(), name);
    if (!DirectoryExists(userFolder)) CreateDirectories(userFolder);
    return JoinPath(userFolder, name);
}
