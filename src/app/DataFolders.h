#pragma once
// Where the per-user files, the working folders and the initialisation files lie,
// and portable mode (program on a removable or optical drive).

#include <string>

std::string GetSpecialFolder(int folderId); // 5 documents, 39 pictures, 26 application data
std::string GetMyDocumentsFolder();
std::string GetMyPicturesFolder();
std::string GetAppDataFolder();
// folder + separator + name; a folder already ending in "/" or "\" gets none, and one
// leading "/" or "\" of the name is dropped. The separator added is "/".
std::string JoinPath(const std::string& folder, const std::string& name);
bool IsRemovableDrive(const std::string& path);
bool IsPortableMode();
std::string GetIniFilePath(const std::string& name, bool forWriting);
std::string GetSettingsFilePath(bool forWriting);
// While it lives, the settings are read from and written to path instead of
// the per-user settings file; the per-user folder stays as it is. For drivers
// that must neither use nor change the user's settings.
class ScopedSettingsFile {
public:
    explicit ScopedSettingsFile(std::string path);
    ~ScopedSettingsFile();
    ScopedSettingsFile(const ScopedSettingsFile&) = delete;
    ScopedSettingsFile& operator=(const ScopedSettingsFile&) = delete;

private:
    std::string previous_;
};
std::string GetUserDataPath(const std::string& name);
// The per-user product folder ($XDG_CONFIG_HOME/kinsgrove); empty in portable mode.
std::string GetPerUserFolder();
