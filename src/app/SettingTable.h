#pragma once
// Settings tables: a subsystem names its keys of the settings file
// ("kinsgrove.ini") as rows of `Setting` beside its own code, and the rows are
// read and written by the same code as the main keys of app/Settings.cpp, so
// a key of a kind has the same bytes in the file whichever table holds it.
//
// A table is an array of rows over globals that live as long as the program.
// Its owner
//   - applies the rows' number defaults once where the globals are defined
//     (ApplySettingDefaults), so code running before LoadSettings sees them;
//   - has the table registered in the program's entry (RegisterSettingTable):
//     LoadSettings then reads it after the main keys, and dialogs find its
//     numbers by section and key (GetSettingNumber, app/Settings.h);
//   - writes it where its dialog confirms (SaveSettingTable), in one run.
//
// Section and key names are given in UTF-8 and kept in the file in the system
// code page; values are bytes.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ProfileIni.h"
#include "platform/WideString.h"

// How a value is kept in the file and in its global.
enum class SettingKind {
    Int,        // decimal number
    Bool,       // read as a number (not 0 = true); 16-bit and byte globals written as "1"/"0"
    Colour,     // read as a number, written "0x%06x"
    Text,       // bytes as they stand
    IntText,    // read as a number, held and written as its decimal text
    StoredWide, // stored-text form in the file, wide text in the global
    Percent,    // whole percent in the file, fraction in the global
};

using SettingRef = std::variant<int*, std::int16_t*, std::uint8_t*, std::string*, WideString*, float*>;

struct Setting {
    const char* section;
    const char* key;
    SettingKind kind;
    SettingRef ref;
    int def = 0;                       // numbers
    const char* defText = "";          // texts
    const char* langDefault = nullptr; // texts whose default is a language constant (its key)
};

using SettingTable = std::span<const Setting>;

// The numbers (Int, Bool, Colour, Percent) take their defaults; texts are left alone.
void ApplySettingDefaults(SettingTable rows);

// A number row's value (0 for texts); storing clamps 16-bit globals and turns any
// value other than 0 into 1 for byte globals.
int GetSettingRowNumber(const Setting& s);
void SetSettingRowNumber(const Setting& s, int value);
bool IsNumberSetting(const Setting& s);   // Int, Bool or Colour

// Reading: a missing key, or a number key holding no number, gives the default
// (def replaces the row's own for numbers).
void ReadSettingRow(const ProfileIniFile& ini, const Setting& s, int def);
void ReadSettingRow(const ProfileIniFile& ini, const Setting& s);
void ReadSettingTable(const ProfileIniFile& ini, SettingTable rows);
// The file's number under section and key, or def.
int ReadSettingFileInt(const ProfileIniFile& ini, std::string_view section, std::string_view key, int def);

// The value as the file holds it.
std::string SettingValueText(const Setting& s);

// A section or key name in the file's form.
std::string SettingFileName(std::string_view name);

// One writing run: every key goes into one update of the settings file; the
// first key that cannot be written ends the run.
class SettingWriteRun {
public:
    SettingWriteRun();
    void Put(std::string_view section, std::string_view key, std::string_view value);
    void Put(const Setting& s);
    void Put(SettingTable rows);
    void PutBool(std::string_view section, std::string_view key, bool value);
    bool Finish();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    ProfileIniFile ini_;
    bool ok_ = true;
};

// The frame of every writer: wait cursor, one run, a failure reported once
// ("ProblemWhileSaving") and the result false.
bool RunSettingWriter(const std::function<void(SettingWriteRun&)>& body);

// Reads one table from the settings file; writes one table in a run of its own.
void LoadSettingTable(SettingTable rows);
bool SaveSettingTable(SettingTable rows);

// Further tables that LoadSettings reads and the number look-up finds, in the
// order registered; registering a table twice keeps it once.
void RegisterSettingTable(SettingTable rows);
void UnregisterSettingTable(SettingTable rows);
const std::vector<SettingTable>& RegisteredSettingTables();

// Every table: the main one (app/Settings.cpp) in reading order, then the
// registered ones.
std::vector<SettingTable> AllSettingTables();

// Registers a table for a test's lifetime.
class ScopedSettingTable {
public:
    explicit ScopedSettingTable(SettingTable rows) : rows_(rows) { RegisterSettingTable(rows_); }
    ~ScopedSettingTable() { UnregisterSettingTable(rows_); }
    ScopedSettingTable(const ScopedSettingTable&) = delete;
    ScopedSettingTable& operator=(const ScopedSettingTable&) = delete;

private:
    SettingTable rows_;
};
