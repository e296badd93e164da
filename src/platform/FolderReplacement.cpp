// Files that replace a folder's files together: written into a private folder
// with plain creates, swapped in by name at the end.

#include "platform/FolderReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileOps.h"

namespace {

// The private folders: the new files, and the replaced ones where two names cannot be swapped.
const std::string kStagingBase = "new-files";
const std::string kRetiredBase = "replaced-files";

// Fewer replaced files than this are removed at once: a child costs more.
constexpr std::size_t kDetachedRemovalFrom = 256;

std::mutex g_removersMutex;
std::vector<pid_t> g_removers;

// Collects the children that have ended; with wait, waits for all of them.
void ReapRemovers(bool wait) {
    std::lock_guard<std::mutex> lock(g_removersMutex);
    std::erase_if(g_removers, [wait](pid_t pid) {
        int status = 0;
        pid_t done;
        do {
            done = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        return done != 0; // ended, or not ours to wait for
    });
}

bool OutOfSpace(int err) { return err == ENOSPC || err == EDQUOT; }

bool FolderFdFull(int fd) {
    struct statvfs vs {};
    return ::fstatvfs(fd, &vs) == 0 && vs.f_bavail == 0;
}

FolderReplacement::Kind EntryKindOf(mode_t mode) {
    if (S_ISREG(mode)) return FolderReplacement::Kind::File;
    if (S_ISLNK(mode)) return FolderReplacement::Kind::Link;
    return FolderReplacement::Kind::Other;
}

// A private folder in folderFd named after pathTemplate (ending in "XXXXXX");
// its descriptor, locked, or -1. name receives its name.
int MakeStagingFolder(int folderFd, const std::string& pathTemplate, std::string& name) {
    std::string path = pathTemplate;
    if (!::mkdtemp(path.data())) return -1;
    name = path.substr(path.rfind('/') + 1);
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
        name.clear();
        return -1;
    }
    // The lock tells a cleaner that cannot ask about our process id that the folder is in use.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

} // namespace

FolderReplacement::FolderReplacement(std::string folder) : folder_(std::move(folder)) {}

FolderReplacement::~FolderReplacement() {
    if (placed_ && !finished_) Undo();
    Clear();
    if (folderFd_ >= 0) ::close(folderFd_);
}

bool FolderReplacement::Begin() {
    folderFd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        openFailed_ = true;
        return false;
    }
    // Those of a run that was killed go first.
    RemoveStaleTempFolders(folder_, kStagingBase);
    RemoveStaleTempFolders(folder_, kRetiredBase);
    // The listing is made before the private folder, which it so never holds.
    const int listFd = ::dup(folderFd_);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        openFailed_ = true;
        return false;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        Kind kind = Kind::Other;
        if (e->d_type == DT_REG) {
            kind = Kind::File;
        } else if (e->d_type == DT_LNK) {
            kind = Kind::Link;
        } else if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(folderFd_, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) kind = EntryKindOf(st.st_mode);
        }
        listing_.push_back({std::string(name), kind});
    }
    ::closedir(dir);
    index_.reserve(listing_.size());
    for (std::size_t i = 0; i < listing_.size(); ++i) index_.emplace(listing_[i].name, i);

    stagingFd_ = MakeStagingFolder(folderFd_, OwnedTempPath(folder_ + "/" + kStagingBase, "XXXXXX"), stagingName_);
    if (stagingFd_ < 0) {
        diskFull_ = OutOfSpace(errno);
        openFailed_ = true;
        return false;
    }
    return true;
}

const FolderReplacement::Entry* FolderReplacement::Find(const std::string& name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &listing_[it->second];
}

void FolderReplacement::Fail(int err, const std::string& name) {
    diskFull_ = OutOfSpace(err) || FolderFdFull(folderFd_);
    failedName_ = name;
}

bool FolderReplacement::Write(const std::string& name, std::string_view bytes) {
    diskFull_ = openFailed_ = false;
    if (stagingFd_ < 0 || placed_ || name.empty() || name.find('/') != std::string::npos) {
        openFailed_ = true;
        return false;
    }
    const Entry* old = Find(name);
    if (old && old->kind == Kind::Other) {
        openFailed_ = true;
        failedName_ = name;
        return false;
    }
    int fd = ::openat(stagingFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    bool again = false;
    if (fd < 0 && errno == EEXIST) {
        // Written before in this run: the later bytes hold.
        again = ::unlinkat(stagingFd_, name.c_str(), 0) == 0;
        if (again) fd = ::openat(stagingFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        Fail(errno, name);
        openFailed_ = !diskFull_;
        return false;
    }
    int err = 0;
    for (const char* at = bytes.data(); err == 0 && at < bytes.data() + bytes.size();) {
        const ssize_t done = ::write(fd, at, static_cast<std::size_t>(bytes.data() + bytes.size() - at));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) err = done < 0 ? errno : EIO;
        else at += done;
    }
    if (err == 0) {
        if (newMode_ == 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0) newMode_ = st.st_mode & 07777;
        }
        // A replacement gets the rights and owner of the file it replaces; a link is replaced by a new file.
        struct stat was {};
        if (old && old->kind == Kind::File && ::fstatat(folderFd_, name.c_str(), &was, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(was.st_mode)) {
            if (was.st_uid != ::geteuid() || was.st_gid != ::getegid()) (void)::fchown(fd, was.st_uid, was.st_gid);
            if ((was.st_mode & 07777) != newMode_) ::fchmod(fd, was.st_mode & 07777);
        }
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlinkat(stagingFd_, name.c_str(), 0);
        Fail(err, name);
        if (again) {
            for (std::size_t i = 0; i < staged_.size(); ++i)
                if (staged_[i].name == name) staged_.erase(staged_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return false;
    }
    if (!again) staged_.push_back({name, State::Written});
    return true;
}

// The system cannot swap two names here: the old file goes into a second
// private folder, from where Undo brings it back.
bool FolderReplacement::Retire(Staged& file) {
    if (retiredFd_ < 0) {
        retiredFd_ = MakeStagingFolder(folderFd_, OwnedTempPath(folder_ + "/" + kRetiredBase, "XXXXXX"), retiredName_);
        if (retiredFd_ < 0) return false;
    }
    const char* name = file.name.c_str();
    if (::renameat(folderFd_, name, retiredFd_, name) != 0) return false;
    if (::renameat(stagingFd_, name, folderFd_, name) != 0) {
        const int err = errno;
        ::renameat(retiredFd_, name, folderFd_, name);
        errno = err;
        return false;
    }
    file.state = State::Retired;
    return true;
}

bool FolderReplacement::PlaceOne(Staged& file) {
    const char* name = file.name.c_str();
    const Entry* old = Find(file.name);
    bool exists = old != nullptr;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (exists) {
            // Swapping the names keeps the old file at hand for Undo.
            if (::renameat2(stagingFd_, name, folderFd_, name, RENAME_EXCHANGE) == 0) {
                file.state = State::Exchanged;
                return true;
            }
            if (errno == EINVAL || errno == ENOSYS) return Retire(file);
            if (errno != ENOENT) return false;
            exists = false; // gone meanwhile
        } else {
            if (::renameat2(stagingFd_, name, folderFd_, name, RENAME_NOREPLACE) == 0) {
                file.state = State::Added;
                return true;
            }
            if (errno == EINVAL || errno == ENOSYS) {
                // A hard link, too, refuses an existing name.
                if (::linkat(stagingFd_, name, folderFd_, name, 0) == 0) {
                    ::unlinkat(stagingFd_, name, 0);
                    file.state = State::Added;
                    return true;
                }
            }
            if (errno != EEXIST) return false;
            // Something appeared meanwhile: a file or link is replaced, nothing else.
            struct stat st {};
            if (::fstatat(folderFd_, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (EntryKindOf(st.st_mode) == Kind::Other) {
                errno = EISDIR;
                return false;
            }
            exists = true;
        }
    }
    return false;
}

bool FolderReplacement::Place() {
    if (stagingFd_ < 0 || placed_) return false;
    placed_ = true;
    diskFull_ = openFailed_ = false;
    for (Staged& file : staged_) {
        if (!PlaceOne(file)) {
            Fail(errno, file.name);
            Undo();
            placed_ = false;
            return false;
        }
    }
    return true;
}

void FolderReplacement::Undo() {
    for (auto it = staged_.rbegin(); it != staged_.rend(); ++it) {
        const char* name = it->name.c_str();
        switch (it->state) {
        case State::Exchanged:
            if (::renameat2(stagingFd_, name, folderFd_, name, RENAME_EXCHANGE) == 0) it->state = State::Written;
            break;
        case State::Retired:
            if (::renameat(retiredFd_, name, folderFd_, name) == 0) it->state = State::Written;
            break;
        case State::Added:
            if (::unlinkat(folderFd_, name, 0) == 0) it->state = State::Written;
            break;
        case State::Written:
            break;
        }
    }
}

void FolderReplacement::Finish() {
    if (!placed_) return;
    finished_ = true;
    Clear();
}

void FolderReplacement::FinishDetached() {
    if (!placed_) return;
    finished_ = true;
    ReapRemovers(false);
    std::size_t replaced = 0;
    for (const Staged& file : staged_) replaced += file.state != State::Added ? 1 : 0;
    if (replaced < kDetachedRemovalFrom || !RemoveInChild()) Clear();
}

// The child does only what is safe after a fork in a program with threads:
// system calls on names made before, relative to the private folders.
bool FolderReplacement::RemoveInChild() {
    std::vector<const char*> staging, retired;
    staging.reserve(staged_.size());
    for (const Staged& file : staged_) {
        if (file.state == State::Retired) retired.push_back(file.name.c_str());
        else if (file.state != State::Added) staging.push_back(file.name.c_str());
    }
    std::lock_guard<std::mutex> lock(g_removersMutex);
    g_removers.reserve(g_removers.size() + 1);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Whoever reads the program's output does not wait for this child.
        for (int fd = 0; fd < 3; ++fd) ::close(fd);
        for (const char* name : staging) ::unlinkat(stagingFd_, name, 0);
        for (const char* name : retired) ::unlinkat(retiredFd_, name, 0);
        for (const std::string* name : {&stagingName_, &retiredName_})
            if (!name->empty()) ::unlinkat(folderFd_, name->c_str(), AT_REMOVEDIR);
        ::_exit(0);
    }
    g_removers.push_back(pid);
    // The child holds the folders (and their locks) now.
    for (int* fd : {&stagingFd_, &retiredFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    stagingName_.clear();
    retiredName_.clear();
    staged_.clear();
    return true;
}

void WaitForDetachedRemovals() { ReapRemovers(true); }

// Removes the private folders with what they hold: after Finish the replaced
// files, otherwise the files written. A folder found in one (moved there by
// someone meanwhile) keeps it standing.
void FolderReplacement::Clear() {
    for (const Staged& file : staged_) {
        const bool retired = file.state == State::Retired;
        if (retired && retiredFd_ >= 0) ::unlinkat(retiredFd_, file.name.c_str(), 0);
        if (!retired && file.state != State::Added && stagingFd_ >= 0) ::unlinkat(stagingFd_, file.name.c_str(), 0);
    }
    for (int* fd : {&stagingFd_, &retiredFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    for (std::string* name : {&stagingName_, &retiredName_}) {
        if (!name->empty()) ::unlinkat(folderFd_, name->c_str(), AT_REMOVEDIR);
        name->clear();
    }
    staged_.clear();
}
