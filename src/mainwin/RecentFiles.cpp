/*
 * Keeps the recent-file entries in items_, read from and written to the settings file's history
 * section under keys "1" to MaxItems. AddItem and RemoveObsoleteItems save at once while AutoSave
 * is set, and Save rewrites the whole section, so the keys run from 1 without gaps.
 */
#include "mainwin/RecentFiles.h"

#include <algorithm>

#include "app/DataFolders.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/PathParts.h"
#include "platform/ProfileIni.h"

namespace {
constexpr const char* kSection = "Historie";
}

void TMRUFileList::Load() {
    items_.clear();
    const ProfileIniFile settings(GetSettingsFilePath(true));
    // Empty keys and repeated entries are skipped, so a file with gaps or duplicates loads as a
    // compact list.
    for (int i = 1; i <= MaxItems; ++i) {
        const std::string entry = settings.ReadString(kSection, std::to_string(i), "");
        if (!entry.empty() && std::find(items_.begin(), items_.end(), entry) == items_.end()) items_.push_back(entry);
    }
}

void TMRUFileList::AddItem(const std::string& entry) {
    if (entry.empty()) return;
    // Removing any listed copy first moves the entry to the top instead of listing it twice.
    items_.erase(std::remove(items_.begin(), items_.end(), entry), items_.end());
    items_.insert(items_.begin(), entry);
    // After the insert there are at most MaxItems + 1 entries; the oldest falls off the end.
    if (items_.size() > std::size_t(MaxItems)) items_.resize(MaxItems);
    if (AutoSave) Save();
}

void TMRUFileList::RemoveObsoleteItems() {
    const std::size_t before = items_.size();
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [](const std::string& entry) { return !FileExists(FullPath(entry)); }),
                 items_.end());
    // Writes only when some entry was dropped.
    if (items_.size() != before && AutoSave) Save();
}

bool TMRUFileList::Save() const {
    ProfileIniFile settings(GetSettingsFilePath(true));
    settings.BeginUpdate();
    // Erased first so that keys beyond the current count, left by a longer list, disappear.
    settings.EraseSection(kSection);
    for (std::size_t i = 0; i < items_.size(); ++i) settings.WriteString(kSection, std::to_string(i + 1), items_[i]);
    return settings.EndUpdate();
}

std::string TMRUFileList::DisplayName(const std::string& entry) {
    return FileNamePart(entry);
}

std::string TMRUFileList::FullPath(const std::string& entry) {
    // An entry starting with '/' is taken as absolute; an empty one is returned as it is.
    if (entry.empty() || entry[0] == '/') return entry;
    return JoinPath(ProgramFolder(), entry);
}
