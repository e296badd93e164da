#include "app/SafetyFiles.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/DataFolders.h"
#include "app/StandardWarnings.h"
#include "platform/FileOps.h"
#include "platform/IniText.h"
#include "platform/Processes.h"
#include "platform/ProfileIni.h"

namespace {

constexpr const char* kRegisterName = "AhnTemp.ini";
constexpr const char* kSection = "AhnTemp";
constexpr const char* kOwnerSection = "AhnTempOwner";
constexpr int kMaxNumber = 100000;

struct ProcessIdentity {
    long pid = 0;
    unsigned long long start = 0; // start time in clock ticks after boot, 0 when unknown
    std::string host;
};

// Field 22 of /proc/<pid>/stat; 0 when the process or the file is missing.
unsigned long long ProcessStartTime(long pid) {
    std::string bytes;
    if (pid <= 0 || !ReadWholeFile("/proc/" + std::to_string(pid) + "/stat", bytes)) return 0;
    auto paren = bytes.rfind(')'); // the command name may hold blanks and parentheses
    if (paren == std::string::npos) return 0;
    std::size_t pos = paren + 1;
    // Fields after the name start with field 3 (state); the start time is field 22.
    for (int field = 3; field <= 22; ++field) {
        while (pos < bytes.size() && bytes[pos] == ' ') ++pos;
        std::size_t end = bytes.find(' ', pos);
        if (end == std::string::npos) end = bytes.size();
        if (field == 22) {
            unsigned long long v = 0;
            for (std::size_t i = pos; i < end; ++i) {
                if (bytes[i] < '0' || bytes[i] > '9') return 0;
                v = v * 10 + static_cast<unsigned>(bytes[i] - '0');
            }
            return v;
        }
        pos = end;
    }
    return 0;
}

std::string OwnerHost() {
    std::string host = HostName();
    // Blanks would break the owner text; host names hold none.
    for (char& c : host)
        if (c == ' ' || c == '\t') c = '_';
    return host;
}

ProcessIdentity IdentityOf(long pid) {
    ProcessIdentity id;
    id.pid = pid;
    id.start = ProcessStartTime(pid);
    id.host = OwnerHost();
    return id;
}

std::string OwnerText(const ProcessIdentity& id) {
    return std::to_string(id.pid) + " " + std::to_string(id.start) + " " + id.host;
}

bool ParseOwner(const std::string& text, ProcessIdentity& id) {
    long pid = 0;
    unsigned long long start = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%ld %llu %n", &pid, &start, &used) < 2 || pid <= 0) return false;
    id.pid = pid;
    id.start = start;
    id.host = used > 0 && static_cast<std::size_t>(used) <= text.size() ? text.substr(static_cast<std::size_t>(used)) : "";
    return true;
}

bool SameProcess(const ProcessIdentity& a, const ProcessIdentity& b) {
    return a.pid == b.pid && a.host == b.host && (a.start == 0 || b.start == 0 || a.start == b.start);
}

// Whether the owner of an entry may still be running. A process of another
// host cannot be asked, so it counts as running: its entry is not ours to judge.
bool OwnerRunning(const ProcessIdentity& owner) {
    if (!owner.host.empty() && owner.host != OwnerHost()) return true;
    unsigned long long start = ProcessStartTime(owner.pid);
    if (start != 0) return owner.start == 0 || owner.start == start; // a reused id is another process
    if (std::filesystem::exists("/proc/self/stat")) return false;     // /proc works: the process is gone
    return ProcessExists(owner.pid);
}

// The register's lock: a separate file, since the register itself is replaced
// by every write. Waits a few seconds at most; without a lock the exclusive
// creation of the safety file still keeps two names apart.
class RegisterLock {
public:
    explicit RegisterLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        for (int i = 0; i < 500; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~RegisterLock() {
        if (locked_) ::flock(fd_, LOCK_UN);
        if (fd_ >= 0) ::close(fd_);
    }
    RegisterLock(const RegisterLock&) = delete;
    RegisterLock& operator=(const RegisterLock&) = delete;

private:
    int fd_ = -1;
    bool locked_ = false;
};

std::string RegisterPath() { return GetUserDataPath(kRegisterName); }

// Only names this register hands out ("~temp<n>.ahn") are safety files: a damaged
// register must never make recovery or removal touch another file of the folder.
bool IsSafetyFileName(const std::string& name) {
    static const std::string prefix = "~temp", suffix = ".ahn";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size() - suffix.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::string NameOfLine(const std::string& line) {
    auto eq = line.find('=');
    return eq == std::string::npos ? line : line.substr(0, eq);
}

std::string_view ValueOfLine(std::string_view line) {
    auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

// Once per register: every start of the main window would ask again otherwise.
void ReportRegisterWriteError(const std::string& path) {
    static std::set<std::string> reported;
    if (reported.insert(path).second) ShowProblemWhileSavingFile(path);
}

// A further file listed in a "TempFiles." section: deleted only when it lies
// in the per-user folder, so that a register cannot delete files elsewhere.
void DeleteFurtherFile(const std::string& value) {
    namespace fs = std::filesystem;
    if (value.empty()) return;
    fs::path folder = fs::path(RegisterPath()).parent_path().lexically_normal();
    fs::path p = value.find('/') == std::string::npos ? folder / value : fs::path(value);
    p = p.lexically_normal();
    if (p.parent_path() != folder || !p.has_filename() || p.filename() == "..") return;
    DeleteFileIfExists(p.string());
}

void RemoveLocked(ProfileIniFile& reg, const std::string& name, const ProcessIdentity& self) {
    if (name.empty()) return;
    std::vector<std::string> lines = reg.ReadSectionValues(kSection);
    int index = IndexOfValue(lines, name);
    if (index >= 0) {
        std::string key = NameOfLine(lines[static_cast<std::size_t>(index)]);
        ProcessIdentity owner;
        if (ParseOwner(reg.ReadString(kOwnerSection, key, ""), owner) && !SameProcess(owner, self) &&
            OwnerRunning(owner))
            return; // another running instance's file
        std::string further = std::string("TempFiles.") + key;
        reg.BeginUpdate();
        reg.DeleteKey(kSection, key);
        reg.DeleteKey(kOwnerSection, key);
        for (const std::string& line : reg.ReadSectionValues(further)) DeleteFurtherFile(std::string(ValueOfLine(line)));
        reg.EraseSection(further);
        reg.EndUpdate(); // errors ignored: the entry is cleaned up by a later start
    }
    if (IsSafetyFileName(name)) DeleteFileIfExists(GetUserDataPath(name));
}

enum class Reservation { Created, Exists, Failed };

Reservation ReserveFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return Reservation::Created;
    }
    return errno == EEXIST ? Reservation::Exists : Reservation::Failed;
}

// One "AhnTemp" line with the owner recorded under the same key.
struct Entry {
    std::string key;
    std::string name;
    bool hasOwner = false;
    ProcessIdentity owner;
};

// The register's entries in file order, read in one pass over each section.
std::vector<Entry> ReadEntries(const ProfileIniFile& reg) {
    std::unordered_map<std::string, std::string> owners;
    for (const std::string& line : reg.ReadSectionValues(kOwnerSection))
        owners.emplace(IniFoldCase(NameOfLine(line)), std::string(ValueOfLine(line)));
    std::vector<Entry> entries;
    for (const std::string& line : reg.ReadSectionValues(kSection)) {
        Entry e;
        e.key = NameOfLine(line);
        e.name = std::string(ValueOfLine(line));
        const auto owner = owners.find(IniFoldCase(e.key));
        e.hasOwner = owner != owners.end() && ParseOwner(owner->second, e.owner);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Whether an entry's owner is this process or another one that still runs;
// each owner is looked up once however many entries it has.
class OwnerCheck {
public:
    explicit OwnerCheck(const ProcessIdentity& self) : self_(self) {}
    bool InUse(const Entry& e) {
        if (!e.hasOwner) return false;
        if (SameProcess(e.owner, self_)) return true;
        const std::string text = OwnerText(e.owner);
        const auto it = running_.find(text);
        if (it != running_.end()) return it->second;
        const bool running = OwnerRunning(e.owner);
        running_.emplace(text, running);
        return running;
    }

private:
    ProcessIdentity self_;
    std::unordered_map<std::string, bool> running_;
};

// A safety file that never received a family (or is gone): nothing to recover.
bool HoldsNoFamily(const std::string& name) {
    const std::string path = GetUserDataPath(name);
    return !FileExists(path) || FileSizeOf(path) == 0;
}

// Removes the entries with their further files in one write of the register,
// then their safety files; a file still named by a kept entry stays.
void RemoveEntries(ProfileIniFile& reg, const std::vector<const Entry*>& gone,
                   const std::unordered_set<std::string>& keptNames) {
    if (gone.empty()) return;
    reg.BeginUpdate();
    for (const Entry* e : gone) {
        reg.DeleteKey(kSection, e->key);
        reg.DeleteKey(kOwnerSection, e->key);
        const std::string further = std::string("TempFiles.") + e->key;
        for (const std::string& line : reg.ReadSectionValues(further)) DeleteFurtherFile(std::string(ValueOfLine(line)));
        reg.EraseSection(further);
    }
    reg.EndUpdate(); // errors ignored: the entries are cleaned up by a later start
    for (const Entry* e : gone)
        if (IsSafetyFileName(e->name) && keptNames.count(e->name) == 0) DeleteFileIfExists(GetUserDataPath(e->name));
}

std::string NewNameFor(const ProcessIdentity& self) {
    const std::string regPath = RegisterPath(); // makes the per-user folder when missing
    RegisterLock lock(regPath + ".lock");
    ProfileIniFile reg(regPath);
    const std::vector<Entry> entries = ReadEntries(reg);
    // Runs killed before their first save leave an empty file and its entry
    // behind; they go here, since not every start looks for survivors.
    OwnerCheck owners(self);
    std::unordered_set<std::string> taken;
    std::vector<const Entry*> stale;
    for (const Entry& e : entries) {
        if (e.hasOwner && IsSafetyFileName(e.name) && !owners.InUse(e) && HoldsNoFamily(e.name))
            stale.push_back(&e);
        else
            taken.insert(e.name);
    }
    RemoveEntries(reg, stale, taken);

    for (int n = 1; n <= kMaxNumber; ++n) {
        std::string name = "~temp" + std::to_string(n) + ".ahn";
        if (taken.count(name) != 0) continue;
        // A file of that name that nobody registered may still hold a family: leave it.
        const std::string path = GetUserDataPath(name);
        const Reservation r = ReserveFile(path);
        if (r == Reservation::Exists || (r == Reservation::Failed && FileExists(path))) continue;
        const std::string key = std::to_string(n);
        reg.BeginUpdate();
        reg.WriteString(kSection, key, name);
        reg.WriteString(kOwnerSection, key, OwnerText(self));
        if (!reg.EndUpdate()) ReportRegisterWriteError(regPath);
        return name;
    }
    // Every number is taken: no safety file rather than a file this run did not create.
    return std::string();
}

std::string FindRecoverableFor(const ProcessIdentity& self) {
    const std::string regPath = RegisterPath();
    if (!FileExists(regPath)) return std::string();
    RegisterLock lock(regPath + ".lock");
    ProfileIniFile reg(regPath);
    const std::vector<Entry> entries = ReadEntries(reg);
    OwnerCheck owners(self);
    std::string found;
    std::unordered_set<std::string> kept;
    std::vector<const Entry*> stale;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const Entry& e = entries[i];
        if (owners.InUse(e)) {
            kept.insert(e.name); // in use by a running instance
            continue;
        }
        // An empty file is a reservation that never received a family.
        if (IsSafetyFileName(e.name) && !HoldsNoFamily(e.name)) {
            found = e.name;
            kept.insert(e.name);
        } else {
            stale.push_back(&e);
        }
    }
    RemoveEntries(reg, stale, kept);
    return found;
}

void RemoveFor(const std::string& name, const ProcessIdentity& self) {
    if (name.empty()) return;
    const std::string regPath = RegisterPath();
    RegisterLock lock(regPath + ".lock");
    ProfileIniFile reg(regPath);
    RemoveLocked(reg, name, self);
}

} // namespace

int IndexOfValue(const std::vector<std::string>& lines, std::string_view value) {
    for (std::size_t i = lines.size(); i-- > 0;)
        if (ValueOfLine(lines[i]) == value) return static_cast<int>(i);
    return -1;
}

std::string NewTempFamilyFileName() { return NewNameFor(IdentityOf(::getpid())); }
std::string FindRecoverableTempFile() { return FindRecoverableFor(IdentityOf(::getpid())); }
void RemoveTempFile(const std::string& name) { RemoveFor(name, IdentityOf(::getpid())); }

std::string NewTempFamilyFileNameForProcess(long pid) { return NewNameFor(IdentityOf(pid)); }
std::string FindRecoverableTempFileForProcess(long pid) { return FindRecoverableFor(IdentityOf(pid)); }
void RemoveTempFileForProcess(const std::string& name, long pid) { RemoveFor(name, IdentityOf(pid)); }
