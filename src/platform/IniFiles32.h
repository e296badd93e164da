#pragma once
// The system's own initialisation-file class (language files and other data
// files): lines kept in memory, the whole file written back after each change.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // Line range [first, end) of the section's entries; false when the section is missing.
    bool FindSection(std::string_view section, std::size_t& first, std::size_t& end) const;
    // Position of the first line in [first, end) whose entry name is key, or end.
    std::size_t FindKey(std::size_t first, std::size_t end, std::string_view key) const;
    // Positions of the section's entry lines (those with a name), in file order.
    std::vector<std::size_t> EntryLines(std::string_view section) const;
    std::size_t NextSectionLine(std::size_t after) const;
    void RebuildIndex();

    std::string FileName_;
    std::vector<std::string> Lines_;
    // Index of the lines, rebuilt after every change: positions of all section
    // lines in ascending order, and the first line that is exactly "[name]" for
    // each name (case folded).
    std::vector<std::size_t> SectionLines_;
    std::unordered_map<std::string, std::size_t> FirstHeader_;
    bool HadBom_ = false;
    bool Unreadable_ = false; // the file exists but could not be read: never overwrite it
};

// Appends every name=value line of a section, each decoded as stored text, to the list.
void ReadIniSectionW(const TIniFile32& file, std::string_view section, std::vector<WideString>& list);
// The same entries as ReadIniSectionW over a TIniFile32 of the file at path,
// read in one pass that keeps none of the file's lines: for a short-lived
// program that needs one section of a large file.
void ReadIniFileSectionW(const std::string& path, std::string_view section, std::vector<WideString>& list);
