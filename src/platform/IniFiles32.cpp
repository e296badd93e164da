/*
 * Keeps a file as lines in memory, with an index of section lines from which FindSection takes a
 * section's line range and FindKey scans it. Each writer edits Lines_, calls RebuildIndex so
 * stored positions match the lines again, then saves the whole file. Sections match case-folded
 * against the first exact "[name]" line, while keys match exactly. ReadIniFileSectionW repeats
 * this lookup over raw bytes.
 */
#include "platform/IniFiles32.h"

#include <algorithm>
#include <string>

#include "platform/StoredText.h"
#include "platform/FileOps.h"
#include "platform/IniText.h"

namespace {

// FirstHeader_ is keyed by whole folded header lines, brackets included.
std::string HeaderKey(std::string_view section) { return IniFoldCase(IniSectionLine(section)); }

} // namespace

TIniFile32::TIniFile32(std::string fileName) : FileName_(std::move(fileName)) {
    LoadFromFile();
}

TIniFile32::~TIniFile32() = default;

bool TIniFile32::IsWinNT() { return false; }

// --- line rules ---------------------------------------------------------------

std::string TIniFile32::GetName(std::string_view line) { return std::string(IniEntryName(line)); }

// The key need only occur before the first "=", so key "Key" also reads "myKey = 5" as "5".
std::string TIniFile32::GetValue(std::string_view line, std::string_view key) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || key.empty())
        return {};
    if (line.substr(0, eq).find(key) == std::string_view::npos)
        return {};
    return std::string(IniEntryValue(line));
}

// Blanks around the brackets are allowed, so "  [a]  " ends a section's range even though it opens
// none by name.
bool TIniFile32::IsSection(std::string_view line) {
    const std::string_view t = IniTrim(line);
    return !t.empty() && t.front() == '[' && t.back() == ']';
}

// --- index ----------------------------------------------------------------------

void TIniFile32::RebuildIndex() {
    SectionLines_.clear();
    FirstHeader_.clear();
    // Ascending order serves NextSectionLine's binary search; try_emplace keeps the first of
    // duplicate headers.
    for (std::size_t i = 0; i < Lines_.size(); ++i) {
        const std::string& line = Lines_[i];
        if (!IsSection(line))
            continue;
        SectionLines_.push_back(i);
        // Only a line that is exactly "[name]" (no blanks around it) opens a section by name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            FirstHeader_.try_emplace(IniFoldCase(line), i);
    }
}

// With only " [a] " in the file, section "a" is missing and a write appends a fresh "[a]".
int TIniFile32::GetSectionIndex(std::string_view section) const {
    const auto it = FirstHeader_.find(HeaderKey(section));
    return it == FirstHeader_.end() ? -1 : static_cast<int>(it->second);
}

// Without a later section line, the range runs to the end of the file.
std::size_t TIniFile32::NextSectionLine(std::size_t after) const {
    const auto it = std::upper_bound(SectionLines_.begin(), SectionLines_.end(), after);
    return it == SectionLines_.end() ? Lines_.size() : *it;
}

bool TIniFile32::FindSection(std::string_view section, std::size_t& first, std::size_t& end) const {
    const int header = GetSectionIndex(section);
    if (header < 0)
        return false;
    // Blank lines just above the next section line fall inside this range.
    first = static_cast<std::size_t>(header) + 1;
    end = NextSectionLine(static_cast<std::size_t>(header));
    return true;
}

// Names compare exactly, without case folding, and the first duplicate wins.
std::size_t TIniFile32::FindKey(std::size_t first, std::size_t end, std::string_view key) const {
    for (std::size_t i = first; i < end; ++i)
        if (IniEntryName(Lines_[i]) == key)
            return i;
    return end;
}

std::vector<std::size_t> TIniFile32::EntryLines(std::string_view section) const {
    std::vector<std::size_t> out;
    std::size_t first = 0;
    std::size_t end = 0;
    if (!FindSection(section, first, end))
        return out;
    for (std::size_t i = first; i < end; ++i)
        if (!IniEntryName(Lines_[i]).empty())
            out.push_back(i);
    return out;
}

// --- reading ----------------------------------------------------------------------

std::string TIniFile32::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    std::size_t first = 0;
    std::size_t end = 0;
    if (!FindSection(section, first, end))
        return std::string(def);
    const std::size_t at = FindKey(first, end, key);
    if (at == end)
        return std::string(def);
    // An empty value also yields def, so "key=" reads like a missing key.
    std::string value = GetValue(Lines_[at], key);
    return value.empty() ? std::string(def) : value;
}

int TIniFile32::ReadInteger(std::string_view section, std::string_view key, int def) const {
    int v = 0;
    // A missing key and text like "12abc" both fail to parse and yield def.
    return IniParseInt(ReadString(section, key, ""), true, v) ? v : def;
}

bool TIniFile32::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile32::ReadSection(std::string_view section, std::vector<std::string>& names) const {
    names.clear();
    for (std::size_t i : EntryLines(section))
        names.emplace_back(IniEntryName(Lines_[i]));
}

void TIniFile32::ReadSections(std::vector<std::string>& names) const {
    names.clear();
    names.reserve(SectionLines_.size());
    // Duplicates and headers with blanks, such as " [ a ] " giving "a", are listed too, though
    // lookups by name reach only each name's first exact header.
    for (std::size_t i : SectionLines_) {
        const std::string_view t = IniTrim(Lines_[i]);
        // A section line is at least "[]" once trimmed.
        names.emplace_back(IniTrim(t.substr(1, t.size() - 2)));
    }
}

void TIniFile32::ReadSectionValues(std::string_view section, std::vector<std::string>& lines) const {
    lines.clear();
    for (std::size_t i : EntryLines(section))
        lines.push_back(IniEntryLine(IniEntryName(Lines_[i]), IniEntryValue(Lines_[i])));
}

void ReadIniSectionW(const TIniFile32& file, std::string_view section, std::vector<WideString>& list) {
    std::vector<std::string> lines;
    file.ReadSectionValues(section, lines);
    list.reserve(list.size() + lines.size());
    for (const std::string& line : lines)
        list.push_back(DecodeStoredText(line));
}

void ReadIniFileSectionW(const std::string& path, std::string_view section, std::vector<WideString>& list) {
    std::string bytes;
    // A file that cannot be read leaves the list unchanged.
    if (!ReadWholeFile(path, bytes))
        return;
    std::string_view rest = DropIniByteOrderMark(bytes, nullptr);
    const std::string header = IniSectionLine(section);
    std::string_view line;
    // As the index finds it: the first line that is exactly "[name]" in any case.
    while (TakeIniLine(rest, line))
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']' && IniEqualNoCase(line, header))
            break;
    // Reading stops at any section line, as NextSectionLine does; if no header was found, rest is
    // already empty.
    while (TakeIniLine(rest, line) && !TIniFile32::IsSection(line)) {
        const std::string_view name = IniEntryName(line);
        if (!name.empty())
            list.push_back(DecodeStoredText(IniEntryLine(name, IniEntryValue(line))));
    }
}

// --- writing ----------------------------------------------------------------------

bool TIniFile32::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // A line break would split the entry into lines of its own on the next load.
    if (IniHasLineBreak(section) || IniHasLineBreak(key) || IniHasLineBreak(value))
        return false;
    // An empty key only adds a missing header, but the file is saved anyway.
    std::string entry = key.empty() ? std::string() : IniEntryLine(key, value);
    std::size_t first = 0;
    std::size_t end = 0;
    if (!FindSection(section, first, end)) {
        // A new section is appended after an empty separating line, even in an empty file.
        Lines_.emplace_back();
        Lines_.push_back(IniSectionLine(section));
        if (!key.empty())
            Lines_.push_back(std::move(entry));
        RebuildIndex();
    } else if (!key.empty()) {
        const std::size_t at = FindKey(first, end, key);
        if (at < end) {
            // The entry is rewritten as "key=value", so its former spacing is lost.
            Lines_[at] = std::move(entry);
        } else {
            // Directly before the next section line, after the empty lines before it.
            Lines_.insert(Lines_.begin() + static_cast<std::ptrdiff_t>(end), std::move(entry));
        }
        // Inserting shifts every later line, so the index must be rebuilt.
        RebuildIndex();
    }
    return SaveToFile();
}

bool TIniFile32::WriteInteger(std::string_view section, std::string_view key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool TIniFile32::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile32::DeleteKey(std::string_view section, std::string_view key) {
    std::size_t first = 0;
    std::size_t end = 0;
    // A missing section or key counts as done, and nothing is saved.
    if (!FindSection(section, first, end))
        return true;
    const std::size_t at = FindKey(first, end, key);
    if (at == end)
        return true;
    // Only the first duplicate is removed.
    Lines_.erase(Lines_.begin() + static_cast<std::ptrdiff_t>(at));
    RebuildIndex();
    return SaveToFile();
}

bool TIniFile32::EraseSection(std::string_view section) {
    const int header = GetSectionIndex(section);
    if (header < 0)
        return true;
    const auto h = static_cast<std::size_t>(header);
    const std::size_t end = NextSectionLine(h);
    // Example: for "x=0", "[a]", "y=1", "", "[b]", erasing "a" removes positions 1 to 3, then puts
    // one empty line back at 1, giving "x=0", "", "[b]".
    Lines_.erase(Lines_.begin() + static_cast<std::ptrdiff_t>(h), Lines_.begin() + static_cast<std::ptrdiff_t>(end));
    if (h > 0)
        Lines_.insert(Lines_.begin() + static_cast<std::ptrdiff_t>(h), std::string());
    RebuildIndex();
    return SaveToFile();
}

// --- file -------------------------------------------------------------------------

bool TIniFile32::LoadFromFile() {
    // A missing file also returns false with no lines; the index is rebuilt either way.
    const bool ok = ReadIniFile(FileName_, Lines_, &HadBom_, &Unreadable_);
    RebuildIndex();
    return ok;
}

bool TIniFile32::SaveToFile() {
    // A file that existed but could not be read was loaded as empty and must not be overwritten.
    if (Unreadable_ || FileName_.empty())
        return false;
    return WriteFileAtomic(FileName_, JoinIniLines(Lines_, HadBom_));
}
