#pragma once
// Initialisation files with the Windows profile rules: sections and keys
// compared without regard to case, names and values trimmed, one pair of
// enclosing quotes removed on reading, CR LF line ends written. Used for the
// settings file, the scenario files and the registers. Values are bytes.
//
// Every write goes to disk at once unless an update is open (BeginUpdate ...
// EndUpdate); the file is written through a temporary file renamed over it.
// Reading never creates the file; a failed write is reported by the result.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ProfileIniFile {
public:
    explicit ProfileIniFile(std::string path);
    ~ProfileIniFile();
    ProfileIniFile(const ProfileIniFile&) = delete;
    ProfileIniFile& operator=(const ProfileIniFile&) = delete;

    const std::string& FileName() const { return path_; }
    // Reads the file again, dropping changes not yet written. (Without it the
    // object still notices when another writer has replaced the file, as long
    // as it has no changes of its own pending.)
    void Reload();

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSection(std::string_view section) const;          // key names
    std::vector<std::string> ReadSections() const;                                 // section names
    std::vector<std::string> ReadSectionValues(std::string_view section) const;    // "key=value"

    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);

    // Batches writes: nothing reaches the disk until EndUpdate, which reports the result.
    void BeginUpdate();
    bool EndUpdate();
    // Writes pending changes now; false when the file could not be written.
    bool Flush();

private:
    struct Impl;
    std::string path_;
    std::unique_ptr<Impl> impl_;
};
