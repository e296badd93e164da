// Whole-file reading and the atomic file writer of FileOps.h.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/FileOps.h"
#include "platform/PathParts.h"

namespace {

bool IsSpaceError(int err) { return err == ENOSPC || err == EDQUOT; }

// The process's file-creation mask, read without changing it (umask() would,
// for a moment, for every thread).
mode_t CurrentUmask() {
    std::string status;
    if (ReadWholeFile("/proc/self/status", status)) {
        const std::string::size_type p = status.find("\nUmask:");
        if (p != std::string::npos) {
            const char* s = status.c_str() + p + 7;
            char* end = nullptr;
            const unsigned long v = std::strtoul(s, &end, 8);
            if (end != s)
                return static_cast<mode_t>(v & 0777);
        }
    }
    return 022;
}

// A link is replaced by a file unless we write where it points.
std::string ResolveLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path; // a dangling link is replaced
    std::string out(real);
    std::free(real);
    return out;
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

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Regular files only: a pipe would block and a device could read forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    // Read to the end rather than trusting the size: files may grow, and
    // some (those under /proc) report 0.
    std::string chunk(64 * 1024, '\0');
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Open() {
    if (file_)
        return !failed_;
    failed_ = true; // until the temporary file stands
    diskFull_ = false;
    if (target_.empty() || target_.back() == '/')
        return false;
    const std::string target = ResolveLink(target_);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false; // a folder or device is never replaced

    const std::string folder = FolderOf(target);
    std::string name = FileNamePart(target);
    if (name.size() > 200)
        name.resize(200); // room for the marker within the name length limit
    std::string temp = (folder == "/" ? std::string("/") : folder + "/") + "." + name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        diskFull_ = IsSpaceError(errno);
        return false;
    }
    if (exists) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        ::fchmod(fd, 0666 & ~CurrentUmask());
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

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (!file_ || failed_)
        return false;
    if (size == 0)
        return true;
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) {
        failed_ = true;
        diskFull_ = IsSpaceError(errno) || FolderFull(FolderOf(temp_));
        return false;
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!file_ || failed_) {
        failed_ = true;
        Abandon();
        return false;
    }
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
    if (ok && ::fsync(::fileno(file_)) != 0) {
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
    SyncFolder(FolderOf(target_));
    return true;
}

void AtomicFileWriter::Abandon() {
    if (file_) {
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
