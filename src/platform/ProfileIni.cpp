#include "platform/ProfileIni.h"

#include <cstdint>
#include <iterator>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <sys/stat.h>

#include "platform/FileOps.h"
#include "platform/IniText.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
// Sections up to this many lines are searched line by line: an index costs more there.
constexpr std::size_t kShortSection = 16;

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

// A section line and the lines up to the next one. The lines in front of the
// first section line form a section without a header that no name reaches.
// Each section keeps an index of its keys, built when first asked for, so
// that a write of many keys costs no search through the section and no move
// of the lines behind it. Deleted lines are only marked until the section is
// compacted, so that deleting many keys stays linear too.
struct Section {
    bool hasHeader = false;
    std::string header;             // the section line as read or written
    std::string name;               // its trimmed name as spelled
    std::vector<std::string> lines; // entries, comments, other lines, blank lines
    std::vector<bool> gone;         // deleted lines; empty when there are none
    std::size_t goneCount = 0;

    bool indexed = false;
    bool hasDuplicates = false;
    std::unordered_map<std::string, std::size_t> keys; // folded key -> its first live line
    std::size_t tail = kUnknown;                        // where the closing blank lines start

    bool IsGone(std::size_t i) const { return i < gone.size() && gone[i]; }

    void EnsureIndex() {
        if (indexed)
            return;
        keys.clear();
        hasDuplicates = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (IsGone(i))
                continue;
            const std::string_view key = KeyOf(lines[i]);
            if (!key.empty() && !keys.try_emplace(IniFoldCase(key), i).second)
                hasDuplicates = true;
        }
        indexed = true;
    }

    // The first live line of the key, or kUnknown.
    std::size_t FindKey(std::string_view key) {
        key = IniTrim(key);
        if (key.empty())
            return kUnknown;
        if (!indexed && lines.size() <= kShortSection) {
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (!IsGone(i) && IniEqualNoCase(KeyOf(lines[i]), key))
                    return i;
            return kUnknown;
        }
        EnsureIndex();
        const auto it = keys.find(IniFoldCase(key));
        return it == keys.end() ? kUnknown : it->second;
    }

    void Compact() {
        if (goneCount == 0)
            return;
        std::size_t out = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (gone[i])
                continue;
            if (out != i)
                lines[out] = std::move(lines[i]);
            ++out;
        }
        lines.resize(out);
        gone.clear();
        goneCount = 0;
        indexed = false;
        tail = kUnknown;
    }

    void MarkGone(std::size_t i) {
        if (gone.empty())
            gone.resize(lines.size(), false);
        gone[i] = true;
        ++goneCount;
        tail = kUnknown;
    }

    // New entries go at the end of the section, before the blank lines that close it.
    void InsertEntry(std::string entry, std::string_view key) {
        Compact();
        if (tail == kUnknown) {
            tail = lines.size();
            while (tail > 0 && IniTrim(lines[tail - 1]).empty())
                --tail;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(tail), std::move(entry));
        if (indexed)
            keys.emplace(IniFoldCase(key), tail);
        ++tail;
    }
};

using SectionList = std::list<Section>;

} // namespace

struct ProfileIniFile::Impl {
    std::string path;
    SectionList sections; // the first one is the part in front of the first section line
    // Every section of each folded name, in file order.
    std::unordered_map<std::string, std::vector<SectionList::iterator>> byName;
    bool hadBom = false;
    bool unreadable = false; // there is a file we could not read: never overwrite it
    bool dirty = false;      // the sections differ from the file
    int updateDepth = 0;
    FileStamp stamp;         // the file as last read or written

    void Load() {
        dirty = false;
        stamp = StampOf(path);
        std::vector<std::string> lines;
        ReadIniFile(path, lines, &hadBom, &unreadable);
        sections.clear();
        byName.clear();
        sections.emplace_back();
        for (std::string& line : lines) {
            std::string_view name;
            if (!SectionNameOf(line, name)) {
                sections.back().lines.push_back(std::move(line));
                continue;
            }
            Section s;
            s.hasHeader = true;
            s.name = std::string(name);
            s.header = std::move(line);
            AddSection(std::move(s));
        }
    }

    void AddSection(Section s) {
        std::string folded = IniFoldCase(s.name);
        sections.push_back(std::move(s));
        byName[std::move(folded)].push_back(std::prev(sections.end()));
    }

    // Another writer may have changed the file since we read it; the profile
    // functions always see the file as it is, so read it again then.
    void Refresh() {
        if (dirty)
            return;
        if (!(StampOf(path) == stamp))
            Load();
    }

    // The first section of that name, or null.
    Section* FindSection(std::string_view section) {
        const auto it = byName.find(IniFoldCase(IniTrim(section)));
        return it == byName.end() ? nullptr : &*it->second.front();
    }

    // The line of the key in its section, or null.
    const std::string* FindEntry(std::string_view section, std::string_view key) {
        Section* s = FindSection(section);
        if (!s)
            return nullptr;
        const std::size_t at = s->FindKey(key);
        return at == kUnknown ? nullptr : &s->lines[at];
    }

    // The line of each key of the section, the first one of each name: later
    // duplicates cannot be read.
    std::vector<std::size_t> KeyLines(Section& s) const {
        std::vector<std::size_t> out;
        if (s.lines.size() > kShortSection)
            s.EnsureIndex();
        const bool maybeDuplicates = !s.indexed || s.hasDuplicates;
        std::unordered_set<std::string> seen;
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            if (s.IsGone(i))
                continue;
            const std::string_view key = KeyOf(s.lines[i]);
            if (!key.empty() && (!maybeDuplicates || seen.insert(IniFoldCase(key)).second))
                out.push_back(i);
        }
        return out;
    }

    // Whether the file's last line has text (a new section is set off by a blank line).
    bool LastLineHasText() {
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
            it->Compact();
            if (!it->lines.empty())
                return !IniTrim(it->lines.back()).empty();
            if (it->hasHeader)
                return true;
        }
        return false;
    }

    std::string Bytes() const {
        std::size_t total = hadBom ? kUtf8Bom.size() : 0;
        for (const Section& s : sections) {
            if (s.hasHeader)
                total += s.header.size() + 2;
            for (const std::string& l : s.lines)
                total += l.size() + 2;
        }
        std::string out;
        out.reserve(total);
        if (hadBom)
            out += kUtf8Bom;
        for (const Section& s : sections) {
            if (s.hasHeader) {
                out += s.header;
                out += "\r\n";
            }
            for (std::size_t i = 0; i < s.lines.size(); ++i) {
                if (s.IsGone(i))
                    continue;
                out += s.lines[i];
                out += "\r\n";
            }
        }
        return out;
    }

    bool Save() {
        if (unreadable || path.empty())
            return false;
        if (!WriteFileAtomic(path, Bytes()))
            return false;
        dirty = false;
        stamp = StampOf(path);
        return true;
    }

    // After a change: to disk now, unless an update is open.
    bool Changed(bool changed) {
        if (changed)
            dirty = true;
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
    return impl_->FindSection(section) != nullptr;
}

bool ProfileIniFile::ValueExists(std::string_view section, std::string_view key) const {
    impl_->Refresh();
    return impl_->FindEntry(section, key) != nullptr;
}

std::vector<std::string> ProfileIniFile::ReadSection(std::string_view section) const {
    impl_->Refresh();
    std::vector<std::string> names;
    if (Section* s = impl_->FindSection(section))
        for (std::size_t i : impl_->KeyLines(*s))
            names.emplace_back(KeyOf(s->lines[i]));
    return names;
}

std::vector<std::string> ProfileIniFile::ReadSections() const {
    impl_->Refresh();
    std::vector<std::string> names;
    for (const Section& s : impl_->sections)
        if (s.hasHeader && &*impl_->byName.at(IniFoldCase(s.name)).front() == &s)
            names.push_back(s.name);
    return names;
}

std::vector<std::string> ProfileIniFile::ReadSectionValues(std::string_view section) const {
    impl_->Refresh();
    std::vector<std::string> out;
    if (Section* s = impl_->FindSection(section)) {
        for (std::size_t i : impl_->KeyLines(*s)) {
            const std::string& line = s->lines[i];
            out.push_back(IniEntryLine(KeyOf(line), ValueOf(line)));
        }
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

    Section* s = d.FindSection(section);
    if (!s) {
        if (d.LastLineHasText())
            d.sections.back().lines.emplace_back();
        Section added;
        added.hasHeader = true;
        added.name = std::string(section);
        added.header = IniSectionLine(section);
        added.lines.push_back(std::move(entry));
        d.AddSection(std::move(added));
        return d.Changed(true);
    }
    const std::size_t at = s->FindKey(key);
    if (at != kUnknown) {
        if (s->lines[at] == entry)
            return d.Changed(false);
        s->lines[at] = std::move(entry);
        return d.Changed(true);
    }
    s->InsertEntry(std::move(entry), key);
    return d.Changed(true);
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
    Section* s = key.empty() ? nullptr : d.FindSection(section);
    const std::size_t at = s ? s->FindKey(key) : kUnknown;
    if (at == kUnknown)
        return d.Changed(false);
    // Every line of the key goes, so that a duplicate does not come to light.
    if (s->indexed)
        s->keys.erase(IniFoldCase(key));
    s->MarkGone(at);
    if (!s->indexed || s->hasDuplicates)
        for (std::size_t i = at + 1; i < s->lines.size(); ++i)
            if (!s->IsGone(i) && IniEqualNoCase(KeyOf(s->lines[i]), key))
                s->MarkGone(i);
    // Marked lines are squeezed out once they are many, which keeps the cost per deletion constant.
    if (s->goneCount > 64 && s->goneCount * 2 > s->lines.size())
        s->Compact();
    return d.Changed(true);
}

bool ProfileIniFile::EraseSection(std::string_view section) {
    Impl& d = *impl_;
    d.Refresh();
    // Every section of that name, so that a duplicate does not come to light.
    const auto it = d.byName.find(IniFoldCase(IniTrim(section)));
    if (it == d.byName.end())
        return d.Changed(false);
    for (SectionList::iterator s : it->second)
        d.sections.erase(s);
    d.byName.erase(it);
    return d.Changed(true);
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
