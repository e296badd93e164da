#pragma once
// The system's own initialisation-file class (language files and other data
// files): lines kept in memory, the whole file written back after each change.

#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

class TIniFile32 {
public:
    explicit TIniFile32(std::string fileName);
    ~TIniFile32();
    TIniFile32(const TIniFile32&) = delete;
    TIniFile32& operator=(const TIniFile32&) = delete;

    static bool IsWinNT(); // always false here: the own mode is the only mode

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    void ReadSection(std::string_view section, std::vector<std::string>& names) const;
    void ReadSections(std::vector<std::string>& names) const;
    void ReadSectionValues(std::string_view section, std::vector<std::string>& lines) const;

    // Writers save the whole file and report whether that worked.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);

    // Line rules.
    static std::string GetName(std::string_view line);
    static std::string GetValue(std::string_view line, std::string_view key);
    static bool IsSection(std::string_view line);
    int GetSectionIndex(std::string_view section) const;

    bool LoadFromFile();
    bool SaveToFile();

    const std::string& FileName() const { return FileName_; }
    const std::vector<std::string>& Lines() const { return Lines_; }

private:
    std::string FileName_;
    std::vector<std::string> Lines_;
};

// Appends every name=value line of a section, each decoded as stored text, to the list.
void ReadIniSectionW(const TIniFile32& file, std::string_view section, std::vector<WideString>& list);
