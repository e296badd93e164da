#include "platform/Folders.h"

#include <sys/vfs.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/FileOps.h"
#include "platform/Product.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_programFolderMutex;
std::string g_pinnedProgramFolder;
std::atomic<DriveType> g_driveTypeOverride{DriveType::Unknown};

struct FolderDrive {
    std::string folder;
    DriveType type;
};
std::mutex g_folderDrivesMutex;
std::vector<FolderDrive> g_folderDrives;

std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string EnvValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
    std::string home = EnvValue("HOME");
    if (!home.empty()) return WithoutTrailingSlash(home);
    // No HOME in the environment: ask the user database.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        home = result->pw_dir;
    return WithoutTrailingSlash(home);
}

// "$HOME/x" and "$HOME" become the home folder's path; other values must be absolute.
std::string ExpandHome(const std::string& value) {
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
        std::string home = HomeFolder();
        if (home.empty()) return {};
        return WithoutTrailingSlash(home + value.substr(5));
    }
    if (!value.empty() && value[0] == '/') return WithoutTrailingSlash(value);
    return {};
}

// The value of one entry of user-dirs.dirs (shell syntax: KEY="$HOME/Name"), empty when missing.
std::string UserDirsEntry(const std::string& key) {
    std::string config = XdgConfigHome();
    if (config.empty()) return {};
    // Read whole and as a regular file only: a FIFO in its place would block.
    std::string text;
    if (!ReadWholeFile(config + "/user-dirs.dirs", text)) return {};
    std::istringstream in(text);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        std::size_t i = 0;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') continue;
        std::size_t eq = line.find('=', i);
        if (eq == std::string::npos || line.compare(i, eq - i, key) != 0) continue;
        std::string value;
        std::size_t j = eq + 1;
        if (j < line.size() && line[j] == '"') {
            for (++j; j < line.size() && line[j] != '"'; ++j) {
                if (line[j] == '\\' && j + 1 < line.size()) ++j;
                value += line[j];
            }
        } else {
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) value += line[j++];
        }
        found = value; // the last entry of a key wins, as in the shell
    }
    return ExpandHome(found);
}

std::string XdgUserDir(const char* envName, const char* key, const char* fallbackName) {
    std::string dir = ExpandHome(EnvValue(envName));
    if (!dir.empty()) return dir;
    dir = UserDirsEntry(key);
    if (!dir.empty()) return dir;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + fallbackName;
}

// Mount points in mountinfo escape blanks, tabs, new lines and backslashes as \ooo.
std::string UnescapeMountField(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
            s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            r += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            r += s[i];
        }
    }
    return r;
}

struct MountEntry {
    std::string mountPoint;
    unsigned major = 0;
    unsigned minor = 0;
    std::string fsType;
    std::string source;
};

bool ParseMountLine(std::string_view line, MountEntry& e) {
    // The fields between blanks, as a stream reads words, without a stream:
    // a family's opening asks, and a stream's first use costs more than this.
    constexpr std::string_view blanks = " \t\n\v\f\r";
    std::vector<std::string> fields;
    for (std::size_t b = line.find_first_not_of(blanks); b != std::string_view::npos;) {
        const std::size_t end = std::min(line.find_first_of(blanks, b), line.size());
        fields.emplace_back(line.substr(b, end - b));
        b = line.find_first_not_of(blanks, end);
    }
    // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
    if (fields.size() < 7) return false;
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 1 >= fields.size()) return false;
    const std::string& dev = fields[2];
    std::size_t colon = dev.find(':');
    if (colon == std::string::npos) return false;
    try {
        e.major = static_cast<unsigned>(std::stoul(dev.substr(0, colon)));
        e.minor = static_cast<unsigned>(std::stoul(dev.substr(colon + 1)));
    } catch (...) {
        return false;
    }
    e.mountPoint = UnescapeMountField(fields[4]);
    e.fsType = fields[dash + 1];
    e.source = dash + 2 < fields.size() ? UnescapeMountField(fields[dash + 2]) : std::string();
    return true;
}

bool PathIsBelow(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/") return !path.empty() && path[0] == '/';
    if (path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Read without a stream: a stream's first use sets up the locale, which a
// small conversion to a family file needs nowhere else.
std::string FirstLineOf(const fs::path& p) {
    std::string text;
    if (!ReadWholeFile(p.string(), text)) return {};
    return text.substr(0, text.find('\n'));
}

DriveType BlockDeviceType(unsigned major, unsigned minor, const std::string& source, const std::string& sysfsRoot) {
    std::error_code ec;
    auto deviceDir = [&](unsigned ma, unsigned mi) {
        fs::path link = fs::path(sysfsRoot) / "dev" / "block" / (std::to_string(ma) + ":" + std::to_string(mi));
        std::error_code e;
        fs::path dir = fs::canonical(link, e);
        return e ? fs::path() : dir;
    };
    fs::path dir = deviceDir(major, minor);
    if (dir.empty() && StartsWith(source, "/dev/")) {
        // File systems such as btrfs report an anonymous device number; the source names the real one.
        struct stat st {};
        if (::stat(source.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) dir = deviceDir(::major(st.st_rdev), ::minor(st.st_rdev));
    }
    if (dir.empty()) return DriveType::Fixed;
    if (StartsWith(dir.filename().string(), "sr")) return DriveType::CdRom;
    // A partition has no flag of its own; its disk, the parent folder, has it.
    fs::path flag = dir / "removable";
    if (!fs::exists(flag, ec)) flag = dir.parent_path() / "removable";
    return StartsWith(FirstLineOf(flag), "1") ? DriveType::Removable : DriveType::Fixed;
}

} // namespace

std::string ProgramFilePath() {
    {
        std::lock_guard<std::mutex> lock(g_programFolderMutex);
        if (!g_pinnedProgramFolder.empty()) {
            const std::string& f = g_pinnedProgramFolder;
            return f == "/" ? f + ProductName : f + "/" + ProductName;
        }
    }
    // Read once: attached files are looked for beside the program for each of them.
    static const std::string exe = [] {
        std::error_code ec;
        fs::path path = fs::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : path.string();
    }();
    return exe;
}

std::string ProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(g_programFolderMutex);
        if (!g_pinnedProgramFolder.empty()) return g_pinnedProgramFolder;
    }
    std::string exe = ProgramFilePath();
    if (exe.empty()) return {};
    return fs::path(exe).parent_path().string();
}

void SetProgramFolderForTesting(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_programFolderMutex);
    g_pinnedProgramFolder = WithoutTrailingSlash(folder);
}

std::string XdgConfigHome() {
    // Relative values are to be ignored by the XDG rules.
    std::string dir = EnvValue("XDG_CONFIG_HOME");
    if (!dir.empty() && dir[0] == '/') return WithoutTrailingSlash(dir);
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string XdgDocumentsDir() { return XdgUserDir("XDG_DOCUMENTS_DIR", "XDG_DOCUMENTS_DIR", "Documents"); }

std::string XdgPicturesDir() { return XdgUserDir("XDG_PICTURES_DIR", "XDG_PICTURES_DIR", "Pictures"); }

namespace {

// The deepest mount holding the path; false when none does.
bool MountHolding(std::string_view mountInfo, const std::string& absolutePath, MountEntry& best) {
    bool found = false;
    std::size_t pos = 0;
    while (pos < mountInfo.size()) {
        std::size_t end = mountInfo.find('\n', pos);
        if (end == std::string_view::npos) end = mountInfo.size();
        MountEntry e;
        // A later mount on the same point hides the earlier one, so ">=" keeps the last.
        if (ParseMountLine(mountInfo.substr(pos, end - pos), e) && PathIsBelow(absolutePath, e.mountPoint) &&
            (!found || e.mountPoint.size() >= best.mountPoint.size())) {
            best = std::move(e);
            found = true;
        }
        pos = end + 1;
    }
    return found;
}

} // namespace

DriveType DriveTypeFromMountInfo(std::string_view mountInfo, const std::string& absolutePath,
                                 const std::string& sysfsRoot) {
    MountEntry best;
    if (!MountHolding(mountInfo, absolutePath, best)) return DriveType::Unknown;
    const std::string& t = best.fsType;
    if (t == "iso9660" || t == "udf") return DriveType::CdRom;
    if (StartsWith(t, "nfs") || t == "cifs" || StartsWith(t, "smb") || t == "sshfs" || t == "fuse.sshfs")
        return DriveType::Remote;
    if (t == "tmpfs" || t == "ramfs") return DriveType::RamDisk;
    return BlockDeviceType(best.major, best.minor, best.source, sysfsRoot);
}

namespace {

DriveType DriveTypeFromFileSystem(fs::path p) {
    struct statfs st {};
    while (::statfs(p.c_str(), &st) != 0) {
        if (!p.has_relative_path()) return DriveType::Unknown;
        p = p.parent_path();
    }
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x9660UL:      // iso9660
    case 0x15013346UL:  // udf
        return DriveType::CdRom;
    case 0x6969UL:      // nfs
    case 0x517BUL:      // smb
    case 0xFF534D42UL:  // cifs
    case 0xFE534D42UL:  // smb2
        return DriveType::Remote;
    case 0x01021994UL:  // tmpfs
    case 0x858458F6UL:  // ramfs
        return DriveType::RamDisk;
    default:
        return DriveType::Fixed;
    }
}

} // namespace

namespace {

// Absolute, with links resolved as far as the path exists; empty when that fails.
std::string NormalPath(const std::string& path) {
    std::error_code ec;
    fs::path p = path.empty() ? fs::current_path(ec) : fs::absolute(path, ec);
    if (ec) return {};
    fs::path canon = fs::weakly_canonical(p, ec);
    if (!ec) p = canon;
    return WithoutTrailingSlash(p.lexically_normal().string());
}

// The test drive holding the path, if any (the deepest one).
bool FolderDriveOf(const std::string& normalPath, FolderDrive& drive) {
    std::lock_guard<std::mutex> lock(g_folderDrivesMutex);
    bool found = false;
    for (const FolderDrive& d : g_folderDrives)
        if (PathIsBelow(normalPath, d.folder) && (!found || d.folder.size() > drive.folder.size())) {
            drive = d;
            found = true;
        }
    return found;
}

} // namespace

std::string DriveOfPath(const std::string& path) {
    const std::string normal = NormalPath(path);
    if (normal.empty()) return "/";
    FolderDrive drive;
    if (FolderDriveOf(normal, drive)) return drive.folder;
    std::string mountInfo;
    MountEntry best;
    if (ReadWholeFile("/proc/self/mountinfo", mountInfo) && MountHolding(mountInfo, normal, best) &&
        !best.mountPoint.empty())
        return best.mountPoint;
    return "/";
}

void SetFolderDriveForTesting(const std::string& folder, DriveType type) {
    const std::string normal = NormalPath(folder);
    std::lock_guard<std::mutex> lock(g_folderDrivesMutex);
    std::erase_if(g_folderDrives, [&](const FolderDrive& d) { return d.folder == normal; });
    if (type != DriveType::Unknown && !normal.empty()) g_folderDrives.push_back({normal, type});
}

void ClearFolderDrivesForTesting() {
    std::lock_guard<std::mutex> lock(g_folderDrivesMutex);
    g_folderDrives.clear();
}

DriveType GetDriveTypeOfPath(const std::string& path) {
    bool anyFolderDrive = false;
    {
        std::lock_guard<std::mutex> lock(g_folderDrivesMutex);
        anyFolderDrive = !g_folderDrives.empty();
    }
    FolderDrive drive;
    if (anyFolderDrive && FolderDriveOf(NormalPath(path), drive)) return drive.type;
    DriveType forced = g_driveTypeOverride.load();
    if (forced != DriveType::Unknown) return forced;
    const std::string normal = NormalPath(path);
    if (normal.empty()) return DriveType::Unknown;
    std::string mountInfo;
    DriveType t = DriveType::Unknown;
    if (ReadWholeFile("/proc/self/mountinfo", mountInfo)) t = DriveTypeFromMountInfo(mountInfo, normal, "/sys");
    // No mount covers the path (a chroot, or a container with a partial mount table):
    // ask the file system of the nearest existing folder.
    return t != DriveType::Unknown ? t : DriveTypeFromFileSystem(normal);
}

void SetDriveTypeOverride(DriveType type) { g_driveTypeOverride.store(type); }
