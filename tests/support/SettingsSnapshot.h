#pragma once
// The settings globals as a value: every row of every settings table
// (app/SettingTable.h) and the globals LoadSettings derives beside them.
// Differences names what changed between two; ScopedSettings puts one back, so
// a test may load a settings file or set switches and leave nothing behind.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/SettingTable.h"
#include "app/Settings.h"

namespace kgtest {

// Globals of app/Settings.h that no table row holds.
inline SettingTable DerivedSettingRows() {
    static const Setting rows[] = {
        {"Dateien", "Familien", SettingKind::Text, &FolderSettings[0]},
        {"Dateien", "Suchbegriffe", SettingKind::Text, &FolderSettings[1]},
        {"Dateien", "Ausgaben", SettingKind::Text, &FolderSettings[2]},
        {"Dateien", "Bilder", SettingKind::Text, &FolderSettings[3]},
        {"Dateien", "Tafelbilder", SettingKind::Text, &FolderSettings[4]},
        {"Position", "Left", SettingKind::Int, &MainWindowBounds.Left},
        {"Position", "Top", SettingKind::Int, &MainWindowBounds.Top},
        {"Position", "Width", SettingKind::Int, &MainWindowBounds.Width},
        {"Position", "Height", SettingKind::Int, &MainWindowBounds.Height},
        {"Position", "Status", SettingKind::Int, &MainWindowShowState},
        {"Allgemein", "ShowSplash", SettingKind::Bool, &ShowSplashFlag},
        {"", "AutoSaveTimerInterval", SettingKind::Int, &AutoSaveTimerInterval},
        {"", "SiblingGenerationLimit", SettingKind::Int, &SiblingGenerationLimit},
    };
    return rows;
}

class SettingsSnapshot {
public:
    using Value = std::variant<int, std::int16_t, std::uint8_t, std::string, WideString, float>;

    static SettingsSnapshot Now() {
        SettingsSnapshot snapshot;
        std::vector<SettingTable> tables = AllSettingTables();
        tables.push_back(DerivedSettingRows());
        for (SettingTable table : tables)
            for (const Setting& s : table)
                snapshot.rows_.emplace_back(&s, std::visit([](auto* p) { return Value(*p); }, s.ref));
        snapshot.autoSaveTimerEnabled_ = AutoSaveTimerEnabled;
        return snapshot;
    }

    void Restore() const {
        for (const auto& [row, value] : rows_)
            std::visit([&value](auto* p) { *p = std::get<std::remove_pointer_t<decltype(p)>>(value); }, row->ref);
        AutoSaveTimerEnabled = autoSaveTimerEnabled_;
    }

    // "section/key" of every value that differs from other's; tables registered
    // in one and not the other count as a difference of their own.
    std::vector<std::string> Differences(const SettingsSnapshot& other) const {
        std::vector<std::string> out;
        if (rows_.size() != other.rows_.size()) {
            out.emplace_back("the registered settings tables");
            return out;
        }
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].first != other.rows_[i].first) {
                out.emplace_back("the registered settings tables");
                return out;
            }
            if (rows_[i].second != other.rows_[i].second)
                out.push_back(std::string(rows_[i].first->section) + "/" + rows_[i].first->key);
        }
        if (autoSaveTimerEnabled_ != other.autoSaveTimerEnabled_) out.emplace_back("AutoSaveTimerEnabled");
        return out;
    }

private:
    std::vector<std::pair<const Setting*, Value>> rows_;
    bool autoSaveTimerEnabled_ = true;
};

// Puts every settings global back as it was when the guard was made.
class ScopedSettings {
public:
    ScopedSettings() : saved_(SettingsSnapshot::Now()) {}
    ~ScopedSettings() { saved_.Restore(); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    SettingsSnapshot saved_;
};

} // namespace kgtest
