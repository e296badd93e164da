/*
 * Translates between rows of `Setting` and keys of the settings file, in both directions. A row's
 * kind decides how its global is read from the file (`ReadSettingRow`) and how it is turned back
 * into file text (`SettingValueText`). `SettingWriteRun` gathers every `Put` of one run into a
 * single `BeginUpdate`/`EndUpdate` of the profile file. `RunSettingWriter` wraps such a run with a
 * wait cursor and exception handling, and reports a failure once. Section and key names go through
 * `SettingFileName` on both paths, so reading and writing meet the same bytes. A function-local
 * list keeps the registered tables, each span at most once.
 */
#include "app/SettingTable.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <exception>

#include "app/DataFolders.h"
#include "app/Language.h"
#include "app/SettingsHooks.h"
#include "app/StandardWarnings.h"
#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "platform/IniText.h"

namespace {

// True for 16-bit and byte globals; `SettingValueText` uses it to write such a Bool as "1"/"0"
// while an int Bool keeps its own number.
bool IsNarrowNumber(const SettingRef& ref) {
    return std::holds_alternative<std::int16_t*>(ref) || std::holds_alternative<std::uint8_t*>(ref);
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Pads to at least six hex digits after "0x", so 0xCC gives "0x0000cc"; a value above 0xFFFFFF
// simply prints more digits.
std::string FormatColour(int colour) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06x", static_cast<unsigned>(colour));
    return buf;
}

// A whole decimal number, or "0x" and up to eight hex digits (the colours' form).
bool ParseNumber(std::string_view text, int& value) { return IniParseInt(IniTrim(text), true, value); }

// The language constant replaces `defText` only when the key is absent; a key that is present but
// empty stays empty.
std::string ReadText(const ProfileIniFile& ini, const Setting& s) {
    const std::string section = SettingFileName(s.section);
    const std::string key = SettingFileName(s.key);
    // The language constant is looked up only when it is needed.
    if (s.langDefault && !ini.ValueExists(section, key))
        return WideToStored(ReadLangConstant(s.langDefault));
    return ini.ReadString(section, key, s.defText);
}

// A function-local static exists on its first use, so a table can be registered even from another
// global's initializer.
std::vector<SettingTable>& Registered() {
    static std::vector<SettingTable> tables;
    return tables;
}

// Identity, not content: two spans match only when they start at the same row and have the same
// length.
bool SameTable(SettingTable a, SettingTable b) { return a.data() == b.data() && a.size() == b.size(); }

} // namespace

bool IsNumberSetting(const Setting& s) {
    return s.kind == SettingKind::Int || s.kind == SettingKind::Bool || s.kind == SettingKind::Colour;
}

// A byte global comes back as 0..255, and a 16-bit one with its sign; text and Percent rows give
// 0.
int GetSettingRowNumber(const Setting& s) {
    if (auto p = std::get_if<int*>(&s.ref))
        return **p;
    if (auto p = std::get_if<std::int16_t*>(&s.ref))
        return **p;
    if (auto p = std::get_if<std::uint8_t*>(&s.ref))
        return **p;
    return 0;
}

// For example, 40000 stored into a 16-bit global becomes 32767, and 5 stored into a byte global
// becomes 1; text and Percent rows are left unchanged.
void SetSettingRowNumber(const Setting& s, int value) {
    if (auto wide = std::get_if<int*>(&s.ref))
        **wide = value;
    else if (auto narrow = std::get_if<std::int16_t*>(&s.ref))
        **narrow = static_cast<std::int16_t>(std::clamp(value, INT16_MIN, INT16_MAX));
    else if (auto flag = std::get_if<std::uint8_t*>(&s.ref))
        **flag = value != 0 ? 1 : 0;
}

// A Percent row's default is whole percent, so a def of 100 sets its float to 1.0f.
void ApplySettingDefaults(SettingTable rows) {
    for (const Setting& s : rows) {
        if (IsNumberSetting(s))
            SetSettingRowNumber(s, s.def);
        else if (s.kind == SettingKind::Percent)
            *std::get<float*>(s.ref) = static_cast<float>(s.def) * 0.01f;
    }
}

// Section and key names are kept in the file in the system code page; the
// source spells them in UTF-8.
std::string SettingFileName(std::string_view name) {
    // Pure ASCII, and bytes that are not valid UTF-8, are taken as already being in the file's
    // form; for instance "Ränder" goes from UTF-8 through wide text into the system code page.
    if (IsAscii(name) || !IsValidUtf8(name))
        return std::string(name);
    return WideToAnsi(Utf8ToWide(name));
}

// A missing key reads as "", which does not parse, so a missing key and a non-number such as "abc"
// both give def.
int ReadSettingFileInt(const ProfileIniFile& ini, std::string_view section, std::string_view key, int def) {
    int v = 0;
    return ParseNumber(ini.ReadString(SettingFileName(section), SettingFileName(key), ""), v) ? v : def;
}

// The file text is normalised by kind: a Bool holding "-2" becomes 1, an IntText of "12pt" becomes
// the def as decimal text, and a Percent of 150 becomes 1.5f.
void ReadSettingRow(const ProfileIniFile& ini, const Setting& s, int def) {
    switch (s.kind) {
    case SettingKind::Int:
    case SettingKind::Colour:
        SetSettingRowNumber(s, ReadSettingFileInt(ini, s.section, s.key, def));
        break;
    case SettingKind::Bool:
        SetSettingRowNumber(s, ReadSettingFileInt(ini, s.section, s.key, def) != 0 ? 1 : 0);
        break;
    case SettingKind::Text:
        *std::get<std::string*>(s.ref) = ReadText(ini, s);
        break;
    case SettingKind::IntText:
        *std::get<std::string*>(s.ref) = std::to_string(ReadSettingFileInt(ini, s.section, s.key, def));
        break;
    case SettingKind::StoredWide:
        *std::get<WideString*>(s.ref) = DecodeStoredText(ReadText(ini, s));
        break;
    case SettingKind::Percent:
        *std::get<float*>(s.ref) = static_cast<float>(ReadSettingFileInt(ini, s.section, s.key, def)) * 0.01f;
        break;
    }
}

void ReadSettingRow(const ProfileIniFile& ini, const Setting& s) { ReadSettingRow(ini, s, s.def); }

void ReadSettingTable(const ProfileIniFile& ini, SettingTable rows) {
    for (const Setting& s : rows)
        ReadSettingRow(ini, s);
}

// A Percent is rounded to the nearest whole number, so 0.333f is written as "33"; an int Bool
// holding 2 is written as "2".
std::string SettingValueText(const Setting& s) {
    switch (s.kind) {
    case SettingKind::Int:
        return std::to_string(GetSettingRowNumber(s));
    case SettingKind::Bool:
        // A 32-bit switch is written as the number it holds.
        if (!IsNarrowNumber(s.ref))
            return std::to_string(GetSettingRowNumber(s));
        return GetSettingRowNumber(s) != 0 ? "1" : "0";
    case SettingKind::Colour:
        return FormatColour(GetSettingRowNumber(s));
    case SettingKind::Text:
    case SettingKind::IntText:
        return *std::get<std::string*>(s.ref);
    case SettingKind::StoredWide:
        return WideToStored(*std::get<WideString*>(s.ref));
    case SettingKind::Percent:
        return std::to_string(std::lround(static_cast<double>(*std::get<float*>(s.ref)) * 100.0));
    }
    return {};
}

// The file is opened and its update begun here, so every `Put` until `Finish` lands in that one
// pending update.
SettingWriteRun::SettingWriteRun() : path_(GetSettingsFilePath(true)), ini_(path_) { ini_.BeginUpdate(); }

// After the first failed write `ok_` stays false, and every later `Put` of the run is skipped.
void SettingWriteRun::Put(std::string_view section, std::string_view key, std::string_view value) {
    if (ok_)
        ok_ = ini_.WriteString(SettingFileName(section), SettingFileName(key), value);
}

void SettingWriteRun::Put(const Setting& s) { Put(s.section, s.key, SettingValueText(s)); }

void SettingWriteRun::Put(SettingTable rows) {
    for (const Setting& s : rows)
        Put(s);
}

void SettingWriteRun::PutBool(std::string_view section, std::string_view key, bool value) {
    Put(section, key, value ? "1" : "0");
}

// `EndUpdate` runs even after a failed `Put`, so the update is always closed; the run succeeds
// only if every write and the flush succeeded.
bool SettingWriteRun::Finish() {
    const bool flushed = ini_.EndUpdate();
    return ok_ && flushed;
}

// Only `std::exception` is caught here. The path is taken from the run before `body` runs, so the
// report names the file that was being written. When the constructor itself throws, the path is
// still empty and is looked up again for the message.
bool RunSettingWriter(const std::function<void(SettingWriteRun&)>& body) {
    SettingsWaitCursor cursor;
    std::string path;
    bool ok = false;
    try {
        SettingWriteRun run;
        path = run.Path();
        body(run);
        ok = run.Finish();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        if (path.empty())
            path = GetSettingsFilePath(true);
        ShowProblemWhileSavingFile(path);
    }
    return ok;
}

void LoadSettingTable(SettingTable rows) {
    SettingsWaitCursor cursor;
    const ProfileIniFile ini(GetSettingsFilePath(false));
    ReadSettingTable(ini, rows);
}

bool SaveSettingTable(SettingTable rows) {
    return RunSettingWriter([rows](SettingWriteRun& run) { run.Put(rows); });
}

// A table that is already registered keeps its first position, so the reading and look-up order is
// the order of first registration.
void RegisterSettingTable(SettingTable rows) {
    auto& tables = Registered();
    if (std::none_of(tables.begin(), tables.end(), [rows](SettingTable t) { return SameTable(t, rows); }))
        tables.push_back(rows);
}

void UnregisterSettingTable(SettingTable rows) {
    auto& tables = Registered();
    std::erase_if(tables, [rows](SettingTable t) { return SameTable(t, rows); });
}

const std::vector<SettingTable>& RegisteredSettingTables() { return Registered(); }
