#include "platform/ProfileIni.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <sys/stat.h>

#include "platform/FileOps.h"
#include "platform/IniText.h"

namespace {

// "[name]" (blanks allowed around and inside, text after the last "]" ignored).
bool SectionNameOf(std::string_view line, std::string_view& name) {
    const std::string_view t = IniTrim(line);
    if (t.empty() || t.front() != '[')
        return false;
    const std::size_t close = t.rfind(']');
    if (close == std::string_view::npos || close == 0)
        return false;
    name = IniTrim(t.substr(1, close - 1));
    return true;
}

// Key of an entry line; empty for comments and lines without "=".
std::string_view KeyOf(std::string_view line) {
    const std::string_view t = IniTrim(line);
    return !t.empty() && t.front() == ';' ? std::string_view() : IniEntryName(t);
}

// Value of an entry line, trimmed, without one pair of enclosing quotes.
std::string_view ValueOf(std::string_view line) {
    std::string_view v = IniEntryValue(line);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

} // namespace

struct ProfileIniFile::Impl {
    std::string path;
    std::vector<std::string> lines;
    bool hadBom = false;
    bool unreadable = false; // there is a file we could not read: never overwrite it
    bool dirty = false;      // lines differ from the file
    int updateDepth = 0;
    FileStamp stamp;         // the file as last read or written
    // Positions of all section lines, ascending; first section line of each folded name.
    std::vector<std::size_t> sectionLines;
    std::unordered_map<std::string, std::size_t> firstSection;

    void Load() {
        dirty = false;
        stamp = StampOf(path);
        ReadIniFile(path, lines, &hadBom, &unreadable);
        RebuildIndex();
    }

    // Another writer may have changed the file since we read it; the profile
    // functions always see the file as it is, so read it again then.
    void Refresh() {
        if (dirty)
            return;
        if (!(StampOf(path) == stamp))
            Load();
    }

    void RebuildIndex() {
        sectionLines.clear();
        firstSection.clear();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string_view name;
            if (!SectionNameOf(lines[i], name))
                continue;
            sectionLines.push_back(i);
            firstSection.try_emplace(IniFoldCase(name), i);
        }
    }

    std::size_t NextSectionLine(std::size_t after) const {
        const auto it = std::upper_bound(sectionLines.begin(), sectionLines.end(), after);
        return it == sectionLines.end() ? lines.size() : *it;
    }

    // Entry lines [first, end) of the first section of that name.
    bool FindSection(std::string_view section, std::size_t& first, std::size_t& end) const {
        const auto it = firstSection.find(IniFoldCase(IniTrim(section)));
        if (it == firstSection.end())
            return false;
        first = it->second + 1;
        end = NextSectionLine(it->second);
        return true;
    }

    std::size_t FindKey(std::size_t first, std::size_t end, std::string_view key) const {
        key = IniTrim(key);
        if (key.empty())
            return end;
        for (std::size_t i = first; i < end; ++i)
            if (IniEqualNoCase(KeyOf(lines[i]), key))
                return i;
        return end;
    }

    // The line of the key in its section, or null.
    const std::string* FindEntry(std::string_view section, std::string_view key) const {
        std::size_t first = 0;
        std::size_t end = 0;
        if (!FindSection(section, first, end))
            return nullptr;
        const std::size_t at = FindKey(first, end, key);
        return at < end ? &lines[at] : nullptr;
    }

    // The line of each key of the section, the first one of each name: later
    // duplicates cannot be read.
    std::vector<std::size_t> KeyLines(std::string_view section) const {
        std::vector<std::size_t> out;
        std::size_t first = 0;
        std::size_t end = 0;
        if (!FindSection(section, first, end))
            return out;
        std::unordered_set<std::string> seen;
        for (std::size_t i = first; i < end; ++i) {
            const std::string_view key = KeyOf(lines[i]);
            if (!key.empty() && seen.insert(IniFoldCase(key)).second)
                out.push_back(i);
        }
        return out;
    }

    bool Save() {
        if (unreadable || path.empty())
            return false;
        if (!WriteFileAtomic(path, JoinIniLines(lines, hadBom)))
            return false;
        dirty = false;
        stamp = StampOf(path);
        return true;
    }

    // An entry line was inserted at pos: the section lines behind it move down by one.
    void ShiftIndex(std::size_t pos) {
        for (std::size_t& line : sectionLines)
            if (line >= pos)
                ++line;
        for (auto& entry : firstSection)
            if (entry.second >= pos)
                ++entry.second;
    }

    // A section line was appended at the end.
    void IndexAppendedSection(std::size_t line) {
        std::string_view name;
        if (!SectionNameOf(lines[line], name))
            return;
        sectionLines.push_back(line);
        firstSection.try_emplace(IniFoldCase(name), line);
    }

    // After a change: to disk now, unless an update is open. Writers that kept
    // the index up to date themselves pass reindex false (a batch of many writes
    // must not rebuild it each time).
    bool Changed(bool changed, bool reindex = true) {
        if (changed) {
            dirty = true;
            if (reindex)
                RebuildIndex();
        }
        if (!dirty || updateDepth > 0)
            return true;
        return Save();
    }
};

ProfileIniFile::ProfileIniFile(std::string path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {
    impl_->path = path_;
    impl_->Load();
}

ProfileIniFile::~ProfileIniFile() {
    // An update left open still reaches the disk.
    if (impl_->dirty)
        impl_->Save();
}

void ProfileIniFile::Reload() { impl_->Load(); }

// --- reading ----------------------------------------------------------------------

std::string ProfileIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    impl_->Refresh();
    const std::string* line = impl_->FindEntry(section, key);
    return line ? std::string(ValueOf(*line)) : std::string(def);
}

int ProfileIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    int v = 0;
    return IniParseInt(ReadString(section, key, ""), false, v) ? v : def;
}

bool ProfileIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool ProfileIniFile::SectionExists(std::string_view section) const {
    impl_->Refresh();
    std::size_t first = 0;
    std::size_t end = 0;
    return impl_->FindSection(section, first, end);
}

bool ProfileIniFile::ValueExists(std::string_view section, std::string_view key) const {
    impl_->Refresh();
    return impl_->FindEntry(section, key) != nullptr;
}

std::vector<std::string> ProfileIniFile::ReadSection(std::string_view section) const {
    impl_->Refresh();
    std::vector<std::string> names;
    for (std::size_t i : impl_->KeyLines(section))
        names.emplace_back(KeyOf(impl_->lines[i]));
    return names;
}

std::vector<std::string> ProfileIniFile::ReadSections() const {
    impl_->Refresh();
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (std::size_t i : impl_->sectionLines) {
        std::string_view name;
        SectionNameOf(impl_->lines[i], name);
        if (seen.insert(IniFoldCase(name)).second)
            names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> ProfileIniFile::ReadSectionValues(std::string_view section) const {
    impl_->Refresh();
    std::vector<std::string> out;
    for (std::size_t i : impl_->KeyLines(section)) {
        const std::string& line = impl_->lines[i];
        out.push_back(IniEntryLine(KeyOf(line), ValueOf(line)));
    }
    return out;
}

// --- writing ----------------------------------------------------------------------

bool ProfileIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    section = IniTrim(section);
    key = IniTrim(key);
    // Refuse what could not be read back as this entry: it would turn into
    // other lines, a comment or a section.
    if (section.empty() || key.empty() || IniHasLineBreak(section) || IniHasLineBreak(key) || IniHasLineBreak(value) ||
        key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[')
        return false;
    Impl& d = *impl_;
    d.Refresh();
    std::string entry = IniEntryLine(key, value);

    std::size_t first = 0;
    std::size_t end = 0;
    if (!d.FindSection(section, first, end)) {
        if (!d.lines.empty() && !IniTrim(d.lines.back()).empty())
            d.lines.emplace_back();
        d.lines.push_back(IniSectionLine(section));
        d.IndexAppendedSection(d.lines.size() - 1);
        d.lines.push_back(std::move(entry));
        return d.Changed(true, false);
    }
    const std::size_t at = d.FindKey(first, end, key);
    if (at < end) {
        if (d.lines[at] == entry)
            return d.Changed(false);
        d.lines[at] = std::move(entry);
        return d.Changed(true, false);
    }
    // At the end of the section, before the empty lines that close it.
    std::size_t pos = end;
    while (pos > first && IniTrim(d.lines[pos - 1]).empty())
        --pos;
    d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
    d.ShiftIndex(pos);
    return d.Changed(true, false);
}

bool ProfileIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool ProfileIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool ProfileIniFile::DeleteKey(std::string_view section, std::string_view key) {
    Impl& d = *impl_;
    d.Refresh();
    key = IniTrim(key);
    std::size_t first = 0;
    std::size_t end = 0;
    if (key.empty() || !d.FindSection(section, first, end))
        return d.Changed(false);
    // Every line of the key goes, so that a duplicate does not come to light.
    bool changed = false;
    for (std::size_t i = end; i > first; --i) {
        if (IniEqualNoCase(KeyOf(d.lines[i - 1]), key)) {
            d.lines.erase(d.lines.begin() + static_cast<std::ptrdiff_t>(i - 1));
            changed = true;
        }
    }
    return d.Changed(changed);
}

bool ProfileIniFile::EraseSection(std::string_view section) {
    Impl& d = *impl_;
    d.Refresh();
    const std::string folded = IniFoldCase(IniTrim(section));
    // Every section of that name, so that a duplicate does not come to light.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t h : d.sectionLines) {
        std::string_view name;
        SectionNameOf(d.lines[h], name);
        if (IniFoldCase(name) == folded)
            ranges.emplace_back(h, d.NextSectionLine(h));
    }
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
        d.lines.erase(d.lines.begin() + static_cast<std::ptrdiff_t>(it->first),
                      d.lines.begin() + static_cast<std::ptrdiff_t>(it->second));
    return d.Changed(!ranges.empty());
}

void ProfileIniFile::BeginUpdate() {
    impl_->Refresh();
    ++impl_->updateDepth;
}

bool ProfileIniFile::EndUpdate() {
    if (impl_->updateDepth > 0)
        --impl_->updateDepth;
    return impl_->updateDepth > 0 || Flush();
}

bool ProfileIniFile::Flush() { return !impl_->dirty || impl_->Save(); }
