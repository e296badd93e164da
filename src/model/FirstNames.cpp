#include "model/FirstNames.h"

#include "app/StandardWarnings.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/DataFolders.h"
#include "app/Language.h"
#include "platform/StoredText.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/ProfileIni.h"

SortedWideStringList MaleFirstNames;
SortedWideStringList FemaleFirstNames;
int FirstNameUpdateRead = 0;

namespace {

constexpr const char* kMaleSection = "maennlich";
constexpr const char* kFemaleSection = "weiblich";
constexpr const char* kUpdateFileName = "VNUpdate.ini";
// Where the first-name file remembers the update file it holds already.
constexpr const char* kMergedSection = "VNUpdate";
constexpr const char* kMergedKey = "Hash";

// Hash of the update file merged at this start, written with the lists; empty when none.
std::string PendingMergeHash;

// FNV-1a over the file's bytes, as 16 hex digits; empty when the file cannot be read.
std::string ContentHash(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return {};
    std::uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

void ReadNames(const ProfileIniFile& ini, const char* section, SortedWideStringList& list) {
    // One pass over the section (reading key by key would search it once per key).
    for (const std::string& entry : ini.ReadSectionValues(section)) {
        const std::size_t eq = entry.find('=');
        list.Add(DecodeStoredText(eq == std::string::npos ? std::string_view() : std::string_view(entry).substr(eq + 1)));
    }
}

bool WriteNames(ProfileIniFile& ini, const char* section, const SortedWideStringList& list) {
    if (!ini.EraseSection(section)) return false;
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i].empty()) continue; // the gap keeps the numbering of the positions
        if (!ini.WriteString(section, std::to_string(i + 1), EncodeStoredText(list[i]))) return false;
    }
    return true;
}

} // namespace

// ---- SortedWideStringList ---------------------------------------------------------

bool SortedWideStringList::Find(WideStringView text, int& index) const {
    std::size_t lo = 0;
    std::size_t hi = items_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = LocaleCompareTextW(items_[mid], text);
        if (c < 0) {
            lo = mid + 1;
        } else if (c > 0) {
            hi = mid;
        } else {
            index = static_cast<int>(mid);
            return true;
        }
    }
    index = static_cast<int>(lo);
    return false;
}

int SortedWideStringList::IndexOf(WideStringView text) const {
    int index = 0;
    return Find(text, index) ? index : -1;
}

int SortedWideStringList::Add(WideStringView text) {
    int index = 0;
    if (Find(text, index)) return index;
    items_.emplace(items_.begin() + index, text);
    return index;
}

void SortedWideStringList::Delete(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

// ---- Loading and saving -------------------------------------------------------------

std::string FirstNameUpdateFilePath() { return JoinPath(ProgramFolder(), kUpdateFileName); }

void LoadFirstNameSexLists() {
    MaleFirstNames.Clear();
    FemaleFirstNames.Clear();
    PendingMergeHash.clear();

    std::string mergedHash;
    {
        ProfileIniFile ini(GetIniFilePath("Vornamen", false)); // a missing file reads as empty
        ReadNames(ini, kMaleSection, MaleFirstNames);
        ReadNames(ini, kFemaleSection, FemaleFirstNames);
        mergedHash = ini.ReadString(kMergedSection, kMergedKey, "");
    }

    const std::string updatePath = FirstNameUpdateFilePath();
    if (!FileExists(updatePath)) return;
    const std::string hash = ContentHash(updatePath);
    if (hash.empty() || hash == mergedHash) return; // its names are in the first-name file already
    ProfileIniFile update(updatePath);
    ReadNames(update, kMaleSection, MaleFirstNames);
    ReadNames(update, kFemaleSection, FemaleFirstNames);
    PendingMergeHash = hash;
    FirstNameUpdateRead = 1;
}

bool SaveFirstNameSexLists() {
    if (FirstNameUpdateRead == 0) return true;
    const std::string path = GetIniFilePath("Vornamen", true);
    bool ok = false;
    {
        ProfileIniFile ini(path);
        ini.BeginUpdate();
        ok = WriteNames(ini, kMaleSection, MaleFirstNames) && WriteNames(ini, kFemaleSection, FemaleFirstNames);
        if (ok && !PendingMergeHash.empty()) ok = ini.WriteString(kMergedSection, kMergedKey, PendingMergeHash);
        if (ok) ok = ini.EndUpdate();
        if (!ok) {
            // Changes not written (half-written sections too) must not reach
            // the disk when the file is released.
            ini.Reload();
            ini.EndUpdate();
        }
    }
    if (!ok) {
        ShowProblemWhileSavingFile(path);
        return false;
    }
    PendingMergeHash.clear();
    FirstNameUpdateRead = 0;
    return true;
}
