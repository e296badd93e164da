// Whole-file reading and the atomic file writer of FileOps.h.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/FileOps.h"
#include "platform/PathParts.h"
#include "platform/Processes.h"
#include "platform/Product.h"

namespace {

bool IsSpaceError(int err) { return err == ENOSPC || err == EDQUOT; }

// A link is replaced by a file unless we write where it points. st receives
// what stands at the returned path, exists whether anything does.
std::string ResolveLink(const std::string& path, struct stat& st, bool& exists) {
    if (::lstat(path.c_str(), &st) != 0) {
        exists = false;
        return path;
    }
    exists = true;
    if (!S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        exists = ::stat(path.c_str(), &st) == 0;
        return path; // a dangling link is replaced
    }
    std::string out(real);
    std::free(real);
    exists = ::stat(out.c_str(), &st) == 0;
    return out;
}

// Replaces the last six characters of path by random letters and digits.
void RandomTail(std::string& path) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random(std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
    std::uint64_t bits = random();
    for (std::size_t i = path.size() - 6; i < path.size(); ++i) {
        path[i] = letters[bits % 62];
        bits /= 62;
    }
}

// Creates a new file at path, whose last six characters are replaced by
// letters and digits until the name is free. The kernel applies the
// process's file-creation mask to mode, as for any new file. -1 (errno set)
// on failure.
int CreateUniqueFile(std::string& path, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        RandomTail(path);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// A file without a name in folder (O_TMPFILE), or -1 where the file system
// or the system cannot make or later link one.
int CreateUnnamedFile(const std::string& folder) {
#ifdef O_TMPFILE
    // Linking it needs its /proc/self/fd entry.
    static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
    if (canLink)
        return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
#else
    (void)folder;
#endif
    return -1;
}

// Gives the open file fd the name path; fails with EEXIST where path exists.
bool LinkUnnamedFile(int fd, const std::string& path) {
#ifdef AT_EMPTY_PATH
    // Naming the descriptor itself spares the walk through /proc; systems
    // that allow it only to privileged processes answer ENOENT.
    static std::atomic<bool> emptyPathRefused{false};
    if (!emptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT)
            return false;
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        emptyPathRefused.store(true, std::memory_order_relaxed);
        return true;
    }
#endif
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool FolderFull(const std::string& folder) {
    struct statvfs vs {};
    return ::statvfs(folder.c_str(), &vs) == 0 && vs.f_bavail == 0;
}

std::string FolderOf(const std::string& path) {
    const std::size_t start = FileNameStart(path);
    if (start == 0)
        return ".";
    if (start == 1)
        return "/";
    return path.substr(0, start - 1);
}

constexpr std::size_t kTailSize = 6;
constexpr std::size_t kMaxNameSize = 255; // bytes of one name in the usual file systems

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// ".kinsgrove-<host>-": the part of the names before the process id. The
// host is the first label of its name, in letters, digits, "-" and "_".
std::string OwnerMarker() {
    std::string host = HostName();
    host = host.substr(0, host.find('.'));
    if (host.size() > 32)
        host.resize(32);
    for (char& c : host)
        if (!IsAsciiAlnum(c) && c != '-')
            c = '_';
    if (host.empty())
        host = "localhost";
    return std::string(".") + ProductName + "-" + host + "-";
}

// The process id in a temporary file name made by OwnedTempPath on this
// host (marker), or 0 when name is not exactly such a name.
long OwnerOfTempName(std::string_view name, std::string_view marker) {
    if (name.size() < 2 + marker.size() + 2 + kTailSize || name.front() != '.')
        return 0;
    for (char c : name.substr(name.size() - kTailSize))
        if (!IsAsciiAlnum(c))
            return 0;
    name.remove_suffix(kTailSize);
    if (name.back() != '.')
        return 0;
    name.remove_suffix(1);
    std::size_t digits = 0;
    while (digits < name.size() && IsAsciiDigit(name[name.size() - 1 - digits]))
        ++digits;
    if (digits == 0 || digits > 9 || name[name.size() - digits] == '0')
        return 0;
    long pid = 0;
    for (char c : name.substr(name.size() - digits))
        pid = pid * 10 + (c - '0');
    name.remove_suffix(digits);
    // "." and at least one byte of the target's name before the marker.
    if (name.size() < 2 + marker.size() || name.substr(name.size() - marker.size()) != marker)
        return 0;
    return pid;
}

// The names of the entries in the folder open as fd.
std::vector<std::string> EntriesIn(int fd) {
    std::vector<std::string> names;
    const int listFd = ::dup(fd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        return names;
    }
    ::rewinddir(dir); // the copy shares the position of an earlier listing
    while (const dirent* e = ::readdir(dir))
        if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
            names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
}

// Removes one stale temporary file (or, with isFolder, folder with its files):
// one of this user that no writer holds locked and that still stands under
// its name.
bool RemoveStaleFile(int folder, const char* name, bool isFolder = false, const LeftFiles* files = nullptr,
                     const std::string& folderPath = std::string()) {
    struct stat before {};
    if (::fstatat(folder, name, &before, AT_SYMLINK_NOFOLLOW) != 0 ||
        !(isFolder ? S_ISDIR(before.st_mode) : S_ISREG(before.st_mode)) || before.st_uid != ::geteuid())
        return false;
    const int fd = ::openat(folder, name, (isFolder ? O_DIRECTORY : 0) | O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat st {};
    struct stat now {};
    // A process of another process-id space (a sandboxed copy) has an id we
    // cannot ask about; its lock still says that the file is in use.
    if (::fstat(fd, &st) == 0 && st.st_dev == before.st_dev && st.st_ino == before.st_ino &&
        TryLockExclusive(fd) != LockTry::Held && ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
        if (isFolder && files && files->first && !files->first(fd)) {
            // What the folder holds cannot be settled: it stays whole, and is named.
            if (files->unsettled)
                files->unsettled->push_back(folderPath + "/" + name);
            ::close(fd);
            return false;
        }
        if (isFolder && files) SettleLeftFiles(fd, folderPath + "/" + name, *files);
        removed = ::unlinkat(folder, name, isFolder ? AT_REMOVEDIR : 0) == 0;
    }
    ::close(fd);
    return removed;
}

} // namespace

namespace {

// The part of a target's name a temporary name keeps before a suffix of
// this many bytes: room for the owner within the name length limit. A name
// cut short ends in a digest of the whole, so that the cut names of two long
// names alike at the start still tell which is whose.
std::string KeptNamePart(std::string_view name, std::size_t suffixSize) {
    if (1 + name.size() + suffixSize <= kMaxNameSize)
        return std::string(name);
    const std::size_t room = kMaxNameSize > 1 + suffixSize ? kMaxNameSize - 1 - suffixSize : 0;
    constexpr std::size_t kDigestSize = 9; // "~" and eight hexadecimal digits
    if (room <= kDigestSize)
        return std::string(name.substr(0, room));
    std::uint32_t digest = 2166136261u; // FNV-1a
    for (const char c : name)
        digest = (digest ^ static_cast<unsigned char>(c)) * 16777619u;
    char tail[kDigestSize + 1];
    std::snprintf(tail, sizeof tail, "~%08x", static_cast<unsigned>(digest));
    return std::string(name.substr(0, room - kDigestSize)) + tail;
}

} // namespace

std::string OwnedTempPath(const std::string& target, std::string_view tail) {
    const std::string folder = FolderPart(target);
    const std::string name = FileNamePart(target);
    const std::string suffix = OwnerMarker() + std::to_string(::getpid()) + "." + std::string(tail);
    return folder + "." + KeptNamePart(name, suffix.size()) + suffix;
}

namespace {

// The stale temporary files, or the folders named after base, in folder.
int RemoveStale(const std::string& folder, const std::string* base, const LeftFiles* files = nullptr) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    const std::string marker = OwnerMarker();
    const long self = ::getpid();
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        const long pid = OwnerOfTempName(name, marker);
        if (pid <= 0)
            continue;
        // Named after base as OwnedTempPath names it, cut as far as its own suffix needed.
        const std::size_t suffixSize = marker.size() + std::to_string(pid).size() + 1 + kTailSize;
        if (base && name.substr(1, name.size() - 1 - suffixSize) != KeptNamePart(*base, suffixSize))
            continue;
        if (pid != self && !ProcessExists(pid))
            stale.emplace_back(name);
    }
    int removed = 0;
    for (const std::string& name : stale)
        removed += RemoveStaleFile(::dirfd(dir), name.c_str(), base != nullptr, files, folder.empty() ? "." : folder) ? 1 : 0;
    ::closedir(dir);
    return removed;
}

} // namespace

int RemoveStaleTempFiles(const std::string& folder) { return RemoveStale(folder, nullptr); }

int RemoveStaleTempFolders(const std::string& folder, const std::string& base, const LeftFiles& files) {
    return RemoveStale(folder, &base, &files);
}

namespace {

// Puts the left file n, newer than home's older copy under its name (as it
// stood in outdated), in that copy's place. False when home's file is
// another one by now: both then stay.
bool ReplaceOutdated(int fd, const char* n, int homeFd, const struct stat& outdated) {
    if (::renameat2(fd, n, homeFd, n, RENAME_EXCHANGE) != 0)
        return false;
    struct stat back {};
    if (::fstatat(fd, n, &back, AT_SYMLINK_NOFOLLOW) == 0 && back.st_dev == outdated.st_dev &&
        back.st_ino == outdated.st_ino) {
        ::unlinkat(fd, n, 0);
        return true;
    }
    (void)::renameat2(fd, n, homeFd, n, RENAME_EXCHANGE);
    return false;
}

} // namespace

void SettleLeftFiles(int fd, const std::string& path, const LeftFiles& files) {
    for (const std::string& name : EntriesIn(fd)) {
        if (files.leave && files.leave(name)) continue;
        const char* const n = name.c_str();
        struct stat left {}, home {};
        if (::fstatat(fd, n, &left, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const bool folder = S_ISDIR(left.st_mode);
        // A folder is never the writer's own, nor a second name: it comes across whole.
        if (!folder && files.ownName && files.ownName(name)) {
            ::unlinkat(fd, n, 0);
            continue;
        }
        const bool inHome = files.homeFd >= 0 && ::fstatat(files.homeFd, n, &home, AT_SYMLINK_NOFOLLOW) == 0;
        if (inHome && home.st_dev == left.st_dev && home.st_ino == left.st_ino) {
            ::unlinkat(fd, n, 0); // a second name of the file in home
            continue;
        }
        if (inHome && !folder && !S_ISDIR(home.st_mode) && files.outdated && files.outdated(name, home) &&
            ReplaceOutdated(fd, n, files.homeFd, home))
            continue;
        if (files.homeFd >= 0) {
            if (::renameat2(fd, n, files.homeFd, n, RENAME_NOREPLACE) == 0) continue;
            // A hard link, too, refuses an existing name.
            if (!folder && (errno == EINVAL || errno == ENOSYS) && ::linkat(fd, n, files.homeFd, n, 0) == 0) {
                ::unlinkat(fd, n, 0);
                continue;
            }
        }
        if (files.kept) files.kept->push_back(path + "/" + name);
    }
}

namespace {

// Reads the file open as fd whole and closes it; false for anything but a
// regular file, or one of more than limit bytes.
bool ReadOpenFile(int fd, std::string& bytes, std::size_t limit) {
    bytes.clear();
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > limit) {
        ::close(fd);
        return false;
    }
    // Read to the end rather than trusting the size: files may grow, and
    // some (those under /proc) report 0. The bytes go straight into the text,
    // one byte beyond the size leaving room to see the end, so that a short
    // run touches each page once.
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    bytes.resize(size > 0 ? (size < limit ? size + 1 : size) : std::min<std::size_t>(4096, limit));
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used >= limit) {
                // Grown beyond the limit meanwhile: one byte more tells.
                char more = 0;
                ssize_t got;
                while ((got = ::read(fd, &more, 1)) < 0 && errno == EINTR) {
                }
                ::close(fd);
                if (got == 0) {
                    bytes.resize(used);
                    return true;
                }
                bytes.clear();
                return false;
            }
            bytes.resize(bytes.size() > limit / 2 ? limit : std::max<std::size_t>(bytes.size() * 2, 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    ::close(fd);
    return true;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit) {
    // Regular files only: a pipe would block and a device could read forever.
    return ReadOpenFile(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK), bytes, limit);
}

bool ReadWholeFileAt(int folderFd, const std::string& name, std::string& bytes, std::size_t limit) {
    return ReadOpenFile(::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY),
                        bytes, limit);
}

AtomicFileWriter::AtomicFileWriter(std::string target, bool deferredSync)
    : target_(std::move(target)), deferredSync_(deferredSync) {}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Open() {
    if (file_ || unnamedFd_ >= 0)
        return !failed_;
    failed_ = true; // until the temporary file stands
    diskFull_ = false;
    openFailed_ = false;
    if (target_.empty() || target_.back() == '/') {
        openFailed_ = true;
        return false;
    }
    if (deferredSync_) {
        // What stands at the target is looked at only if the link on Commit
        // finds something. The bytes go straight to the descriptor: the
        // caller writes a page in one piece, a stream would only add calls.
        const int fd = CreateUnnamedFile(FolderOf(target_));
        if (fd >= 0) {
            unnamedFd_ = fd;
            unnamed_ = true;
            failed_ = false;
            return true;
        }
        // Otherwise through a temporary name, as any other file.
    }
    openFailed_ = !OpenNamed();
    return !openFailed_;
}

bool AtomicFileWriter::OpenNamed() {
    struct stat old {};
    bool exists = false;
    const std::string target = ResolveLink(target_, old, exists);
    if (exists && !S_ISREG(old.st_mode))
        return false; // a folder or device is never replaced

    // Files that killed saves left here go first.
    if (!deferredSync_)
        RemoveStaleTempFiles(FolderOf(target));
    std::string temp = OwnedTempPath(target, "XXXXXX");
    // A new file gets the usual rights under the process's mask; a replacement
    // stays private until it has the rights of the file it replaces.
    const int fd = CreateUniqueFile(temp, exists ? 0600 : 0666);
    if (fd < 0) {
        diskFull_ = IsSpaceError(errno);
        return false;
    }
    // The lock tells a cleaner that cannot ask about our process id that the file is in use.
    (void)TryLockExclusive(fd);
    if (exists) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
        ::fchmod(fd, ReplacementRights(old.st_mode));
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    temp_ = std::move(temp);
    target_ = target;
    failed_ = false;
    return true;
}

std::FILE* AtomicFileWriter::Stream() {
    if (!file_ && unnamedFd_ >= 0 && !failed_) {
        // The stream owns the descriptor from here on.
        file_ = ::fdopen(unnamedFd_, "wb");
        if (file_)
            unnamedFd_ = -1;
        else
            failed_ = true;
    }
    return file_;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (failed_)
        return false;
    if (size > 0)
        synced_ = false;
    if (!file_)
        return unnamedFd_ >= 0 && WriteUnnamed(data, size);
    if (size == 0)
        return true;
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) {
        failed_ = true;
        diskFull_ = IsSpaceError(errno) || FolderFull(FolderOf(temp_.empty() ? target_ : temp_));
        return false;
    }
    return true;
}

bool AtomicFileWriter::WriteUnnamed(const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t done = ::write(unnamedFd_, at, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            const int err = done < 0 ? errno : EIO;
            failed_ = true;
            diskFull_ = IsSpaceError(err) || FolderFull(FolderOf(target_));
            return false;
        }
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Closes the file without a name (or the stream over it); false when the
// close reported an error.
bool AtomicFileWriter::CloseUnnamed() {
    bool ok = true;
    if (file_) {
        ok = std::fclose(file_) == 0;
        file_ = nullptr;
    }
    if (unnamedFd_ >= 0) {
        ok = ::close(unnamedFd_) == 0 && ok;
        unnamedFd_ = -1;
    }
    unnamed_ = false;
    return ok;
}

bool AtomicFileWriter::Prepare() {
    if ((!file_ && unnamedFd_ < 0) || failed_)
        return false;
    errno = 0;
    bool ok = !file_ || (!std::ferror(file_) && std::fflush(file_) == 0);
    const int fd = file_ ? ::fileno(file_) : unnamedFd_;
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (!ok) {
        const int err = errno;
        failed_ = true;
        diskFull_ = IsSpaceError(err) || FolderFull(FolderOf(temp_.empty() ? target_ : temp_));
        return false;
    }
    synced_ = true;
    return true;
}

bool AtomicFileWriter::Commit() {
    if ((!file_ && unnamedFd_ < 0) || failed_) {
        failed_ = true;
        Abandon();
        return false;
    }
    if (unnamed_)
        return CommitUnnamed();
    // Writers using Stream() may have met an error that only the stream knows.
    bool ok = !std::ferror(file_);
    int err = ok ? 0 : errno;
    if (ok) {
        errno = 0;
        if (std::fflush(file_) != 0) {
            ok = false;
            err = errno;
        }
    }
    if (ok && !deferredSync_ && !synced_ && ::fsync(::fileno(file_)) != 0) {
        ok = false;
        err = errno;
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (ok && closed != 0) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        failed_ = true;
        diskFull_ = IsSpaceError(err) || FolderFull(FolderOf(temp_));
        Abandon();
        return false;
    }
    temp_.clear();
    if (!deferredSync_)
        SyncFolder(FolderOf(target_));
    return true;
}

// The file gets its name only when all of it was written and flushed; it
// is closed after, and loses the name again if the close reports an error.
bool AtomicFileWriter::CommitUnnamed() {
    bool ok = true;
    int err = 0;
    if (file_) {
        // Writers using Stream() may have met an error that only the stream knows.
        errno = 0;
        if (std::ferror(file_) || std::fflush(file_) != 0) {
            ok = false;
            err = errno;
        }
    }
    const int fd = file_ ? ::fileno(file_) : unnamedFd_;
    if (ok && !LinkUnnamedFile(fd, target_)) {
        err = errno;
        ok = false;
        if (err == EEXIST) {
            // The replacement goes through the named way, which needs the
            // writer's stream: a second descriptor keeps the file.
            const int keep = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            CloseUnnamed();
            if (keep < 0) {
                failed_ = true;
                return false;
            }
            const bool replaced = ReplaceWithUnnamed(keep);
            ::close(keep);
            return replaced;
        }
    }
    if (!CloseUnnamed() && ok) {
        err = errno;
        ok = false;
        ::unlink(target_.c_str()); // the name was given just now
    }
    if (!ok) {
        failed_ = true;
        diskFull_ = IsSpaceError(err) || FolderFull(FolderOf(target_));
        return false;
    }
    return true;
}

// The target's name is taken: the file replaces what stands there as a file
// written under a temporary name would, keeping the old file's rights and
// owner, and never replacing a folder or device.
bool AtomicFileWriter::ReplaceWithUnnamed(int fd) {
    struct stat old {};
    bool exists = false;
    const std::string target = ResolveLink(target_, old, exists);
    if (exists && !S_ISREG(old.st_mode)) {
        failed_ = openFailed_ = true;
        return false;
    }
    if (target != target_) {
        // A link, maybe into another file system: the bytes go through a
        // temporary file beside the file it points to.
        if (!OpenNamed()) {
            failed_ = openFailed_ = true;
            return false;
        }
        char buffer[1 << 16];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got < 0)
                    failed_ = true;
                break;
            }
            if (!Write(buffer, static_cast<std::size_t>(got)))
                break;
            at += got;
        }
        return Commit();
    }
    if (exists) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
        ::fchmod(fd, ReplacementRights(old.st_mode));
    }
    std::string temp = OwnedTempPath(target_, "XXXXXX");
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        RandomTail(temp);
        err = LinkUnnamedFile(fd, temp) ? 0 : errno;
    }
    if (err == 0 && ::rename(temp.c_str(), target_.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
    }
    if (err != 0) {
        failed_ = true;
        diskFull_ = IsSpaceError(err) || FolderFull(FolderOf(target_));
        return false;
    }
    return true;
}

bool SyncFileSystemOf(const std::string& path) {
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

void AtomicFileWriter::Abandon() {
    if (unnamed_) {
        CloseUnnamed(); // a file without a name goes with its last descriptor
    } else if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool* diskFull) {
    AtomicFileWriter writer(path);
    const bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (diskFull)
        *diskFull = writer.DiskFull();
    return ok;
}

bool WriteFileThrough(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    AtomicFileWriter writer(path);
    if (!writer.Open()) return false;
    if (!write(writer.Stream())) {
        writer.Abandon();
        return false;
    }
    return writer.Commit();
}
