#pragma once
// The recent-files list of the File menu (MRUFileList): at most five entries,
// newest first, kept in section [Historie] of the settings file ("1" ... "5").
// An entry is a full path, or in portable mode a path relative to the program
// folder. The list writes itself after every change while auto-saving is on.

#include <string>
#include <vector>

class TMRUFileList {
public:
    static constexpr int MaxItems = 5;

    // Reads the list from the settings file (the path for writing).
    void Load();
    // Puts entry at the top (moving it when it is listed) and drops the oldest beyond five.
    void AddItem(const std::string& entry);
    // Drops the entries whose file does not exist.
    void RemoveObsoleteItems();
    // Writes the list; false when the settings file could not be written.
    bool Save() const;

    const std::vector<std::string>& Items() const { return items_; }
    // The text of a menu item: the file name with its extension.
    static std::string DisplayName(const std::string& entry);
    // The file an entry names (a relative entry lies under the program folder).
    static std::string FullPath(const std::string& entry);

    bool AutoSave = true; // switched off at the end when the settings file cannot be appended to

private:
    std::vector<std::string> items_;
};
