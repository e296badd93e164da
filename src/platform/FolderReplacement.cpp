// Files that replace a folder's files together: written into a new folder
// beside it that takes its place in one rename, or into a private folder
// inside it and swapped in by name at the end.

#include "platform/FolderReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/FileOps.h"
#include "platform/MovingJournal.h"

namespace {

// The private folders: the new files, and the replaced ones where two names cannot be swapped.
const std::string kStagingBase = "new-files";
const std::string kRetiredBase = "replaced-files";
// After the folder's own name: the new folder built beside it, later the old one.
const std::string kSwapTail = "-pages";
// In the private folder while files are moved in one by one: their names and
// the new files' inodes, by which the next run can tell what a killed one
// moved in, and take it out again.
const char* const kJournal = ".moving-in";

// From this many entries the old files' rights are read by a thread of their
// own while the new files are written.
constexpr std::size_t kRightsThreadFrom = 256;

// Fewer replaced files than this are removed at once: a child costs more.
constexpr std::size_t kDetachedRemovalFrom = 256;

PlacementStep g_placementStep = nullptr;

void Step(std::string_view step) {
    if (g_placementStep) g_placementStep(step);
}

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

// What stands in the folder, in listing order; false when it cannot be listed.
bool ListFolder(int folderFd, std::vector<FolderReplacement::Entry>& out) {
    const int listFd = ::dup(folderFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        return false;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        FolderReplacement::Kind kind = FolderReplacement::Kind::Other;
        if (e->d_type == DT_REG) {
            kind = FolderReplacement::Kind::File;
        } else if (e->d_type == DT_LNK) {
            kind = FolderReplacement::Kind::Link;
        } else if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(folderFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) kind = EntryKindOf(st.st_mode);
        }
        out.push_back({std::string(name), kind});
    }
    ::closedir(dir);
    return true;
}

// Access lists and labels a new folder would not carry over.
bool HasExtendedAttributes(int fd) { return ::flistxattr(fd, nullptr, 0) > 0; }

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
    (void)TryLockExclusive(fd);
    return fd;
}

} // namespace

ScopedPlacementSteps::ScopedPlacementSteps(PlacementStep step) : previous_(g_placementStep) { g_placementStep = step; }
ScopedPlacementSteps::~ScopedPlacementSteps() { g_placementStep = previous_; }

FolderReplacement::FolderReplacement(std::string folder) : folder_(std::move(folder)) {}

FolderReplacement::~FolderReplacement() {
    stopReading_ = true;
    if (rightsReader_.joinable()) rightsReader_.join();
    if (placed_ && !finished_) Undo();
    Clear();
    if (folderFd_ >= 0) ::close(folderFd_);
    if (parentFd_ >= 0) ::close(parentFd_);
    if (siteLockFd_ >= 0) ::close(siteLockFd_);
}

// Whether the folder's name (through links) still leads to the folder begun.
bool FolderReplacement::NameHoldsFolder() const {
    struct stat named {}, held {};
    return ::stat(folder_.empty() ? "." : folder_.c_str(), &named) == 0 && ::fstat(folderFd_, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

namespace {

// How many entries the folder open as fd holds.
std::size_t EntryCount(int fd) {
    std::vector<FolderReplacement::Entry> entries;
    return ListFolder(fd, entries) ? entries.size() : 0;
}

// A run killed while moving its files in one by one: each file of it now in
// the folder goes, and the file it replaced comes back. The folder is as the
// run found it, matching what else (a start page) had not yet changed. Only
// files of the writer's own names are ever touched. False when the journal
// cannot be read, names anything else, or a file could not be put back.
// folderEntries is the folder's entry count, counted at the first journal and
// kept for the others: counted for each, many killed runs cost the square.
bool UndoKilledMoving(int folderFd, int privateFd, const std::function<bool(std::string_view)>& own,
                      std::optional<std::size_t>& folderEntries) {
    struct stat st {};
    if (::fstatat(privateFd, kJournal, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!folderEntries) {
        Step("counting");
        folderEntries = EntryCount(folderFd);
    }
    // Every file it names was in the private folder, or is in the folder now
    // (its files moved in stood there already when the folder was counted).
    MovingJournal journal;
    if (!journal.Read(privateFd, kJournal, *folderEntries + EntryCount(privateFd))) return false;
    for (const MovingRecord& r : journal.Records())
        if (!own || !own(r.name)) return false;
    bool undone = true;
    for (const MovingRecord& r : journal.Records()) {
        const char* const name = r.name.c_str();
        struct stat now {};
        // Not moved in, or replaced since: nothing of the run's to take back.
        if (::fstatat(folderFd, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != r.device ||
            now.st_ino != r.inode || S_ISDIR(now.st_mode))
            continue;
        struct stat old {};
        if (::fstatat(privateFd, name, &old, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(old.st_mode) || ::renameat(privateFd, name, folderFd, name) != 0) undone = false;
        } else if (!r.replaces) {
            if (::unlinkat(folderFd, name, 0) != 0) undone = false;
        } else {
            undone = false; // the old file is elsewhere (put aside where names cannot be swapped)
        }
    }
    return undone;
}

} // namespace

// A killed run's private folders: its own files go, the rest comes into the
// folder. One whose moving in cannot be undone stays whole, and is named.
void FolderReplacement::RemoveStale(const std::string& folder, const std::string& base) {
    LeftFiles files;
    files.homeFd = folderFd_;
    files.ownName = [this](std::string_view name) { return name == kJournal || (ownNames_ && ownNames_(name)); };
    files.kept = &kept_;
    files.unsettled = &leftUndone_;
    std::optional<std::size_t> folderEntries;
    if (base == kStagingBase)
        files.first = [this, &folderEntries](int fd) { return UndoKilledMoving(folderFd_, fd, ownNames_, folderEntries); };
    RemoveStaleTempFolders(folder, base, files);
}

bool FolderReplacement::WriteJournal() {
    MovingJournal journal;
    for (const Staged& file : staged_) {
        struct stat st {};
        if (::fstatat(stagingFd_, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (!journal.Add({file.name, st.st_dev, st.st_ino, Find(file.name) != nullptr})) {
            errno = EINVAL;
            return false;
        }
    }
    if (!journal.Write(stagingFd_, kJournal)) return false;
    journal_ = true;
    return true;
}

void FolderReplacement::DropJournal() {
    if (journal_ && stagingFd_ >= 0) ::unlinkat(stagingFd_, kJournal, 0);
    journal_ = false;
}

bool FolderReplacement::Begin() {
    // The lock keeps a second run out. A folder swapped away just as it was
    // opened is left for the one that now has the name.
    for (int attempt = 0;; ++attempt) {
        folderFd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd_ < 0) {
            openFailed_ = true;
            return false;
        }
        // Only a lock another run holds means busy: a file system without
        // locks keeps no one out.
        const bool locked = TryLockExclusive(folderFd_) != LockTry::Held;
        if (NameHoldsFolder()) {
            if (locked) break;
            busy_ = openFailed_ = true;
            return false;
        }
        ::close(folderFd_);
        folderFd_ = -1;
        if (attempt == 2) {
            openFailed_ = true;
            return false;
        }
    }
    // Those of a run that was killed go first.
    RemoveStale(folder_, kStagingBase);
    RemoveStale(folder_, kRetiredBase);
    // The listing is made before the private folder, which it so never holds.
    if (!ListFolder(folderFd_, listing_)) {
        openFailed_ = true;
        return false;
    }
    index_.reserve(listing_.size());
    for (std::size_t i = 0; i < listing_.size(); ++i) index_.emplace(listing_[i].name, i);
    replaced_.assign(listing_.size(), false);
    // Each replacement keeps the rights of the file it replaces. Looking them
    // up in a large folder costs as much as writing, so it runs beside.
    oldRights_.assign(listing_.size(), Rights{});
    bool reading = false;
    if (listing_.size() >= kRightsThreadFrom) {
        try {
            rightsReader_ = std::thread([this] { ReadOldRights(); });
            reading = true;
        } catch (const std::system_error&) {
        }
    }
    if (!reading) ReadOldRights();

    swapFolders_ = ChooseSwap();
    if (!swapFolders_)
        stagingFd_ = MakeStagingFolder(folderFd_, OwnedTempPath(folder_ + "/" + kStagingBase, "XXXXXX"), stagingName_);
    if (stagingFd_ < 0) {
        diskFull_ = OutOfSpace(errno);
        openFailed_ = true;
        return false;
    }
    return true;
}

// Whether the new folder can be built beside this one and swapped with it;
// if so, makes it. Everything the user could tell apart afterwards must come
// across: the folder's rights and group, and its other files under their names.
bool FolderReplacement::ChooseSwap() {
    std::string path = folder_;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    ownName_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (ownName_.empty() || ownName_ == "." || ownName_ == "..") return false;
    parentPath_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string& parent = parentPath_;
    parentFd_ = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd_ < 0) return false;
    // A killed run's new folder, or the old one it had swapped out.
    RemoveStale(parent, ownName_ + kSwapTail);
    struct stat self {}, entry {}, up {};
    if (::fstat(folderFd_, &self) != 0 || ::fstat(parentFd_, &up) != 0 ||
        ::fstatat(parentFd_, ownName_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // The name must be the folder itself, not a link to it, nor a mount point.
    if (!S_ISDIR(entry.st_mode) || entry.st_dev != self.st_dev || entry.st_ino != self.st_ino || up.st_dev != self.st_dev)
        return false;
    // A folder of another owner could not be given back its owner; one the
    // user cannot write to must stay unwritten.
    if (self.st_uid != ::geteuid() || (self.st_mode & S_IWUSR) == 0 ||
        ::faccessat(parentFd_, ownName_.c_str(), W_OK | X_OK, AT_EACCESS) != 0 || HasExtendedAttributes(folderFd_))
        return false;
    for (const Entry& e : listing_)
        if (e.kind == Kind::Other) return false;
    stagingFd_ = MakeStagingFolder(parentFd_, OwnedTempPath(parent + "/" + ownName_ + kSwapTail, "XXXXXX"), stagingName_);
    if (stagingFd_ < 0) return false;
    // Files made in it get the group they would get in the old folder.
    struct stat made {};
    bool ok = ::fstat(stagingFd_, &made) == 0 && !HasExtendedAttributes(stagingFd_);
    if (ok && made.st_gid != self.st_gid) ok = ::fchown(stagingFd_, static_cast<uid_t>(-1), self.st_gid) == 0;
    if (ok) ok = ::fchmod(stagingFd_, (self.st_mode & 07777) | S_IRWXU) == 0;
    if (!ok) {
        ::close(stagingFd_);
        stagingFd_ = -1;
        ::unlinkat(parentFd_, stagingName_.c_str(), AT_REMOVEDIR);
        stagingName_.clear();
    }
    return ok;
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
    // Only a file written whole replaces the old one: a failed copy keeps it.
    const auto markReplaced = [&](bool written) {
        if (old) replaced_[static_cast<std::size_t>(old - listing_.data())] = written;
    };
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
    if (err == 0 && newMode_ == 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0) {
            newMode_ = st.st_mode & 07777;
            newGroup_ = st.st_gid;
        }
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlinkat(stagingFd_, name.c_str(), 0);
        Fail(err, name);
        if (again) {
            for (std::size_t i = 0; i < staged_.size(); ++i)
                if (staged_[i].name == name) staged_.erase(staged_.begin() + static_cast<std::ptrdiff_t>(i));
            markReplaced(false);
        }
        return false;
    }
    if (!again) staged_.push_back({name, State::Written});
    markReplaced(true);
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

// Gives the new folder a second name of each other file of the old one, then
// swaps the two folders. Anything that might not come across whole (a folder
// that appeared, a name that cannot be linked, a folder that moved) leaves the
// files to be moved in one by one instead.
FolderReplacement::SwapResult FolderReplacement::SwapFolders() {
    std::vector<Entry> now;
    if (!ListFolder(folderFd_, now)) return SwapResult::OneByOne;
    std::unordered_set<std::string_view> stagedNew; // written under names the old folder lacked at Begin
    bool stagedNewKnown = false;
    for (const Entry& e : now) {
        bool written = false;
        if (const auto it = index_.find(e.name); it != index_.end()) {
            written = replaced_[it->second];
        } else {
            if (!stagedNewKnown) {
                for (const Staged& file : staged_)
                    if (!Find(file.name)) stagedNew.insert(file.name);
                stagedNewKnown = true;
            }
            written = stagedNew.count(e.name) != 0;
        }
        if (written && e.kind == Kind::Other) {
            DropCarried();
            failedName_ = e.name;
            errno = EISDIR;
            return SwapResult::Failed;
        }
        if (written) {
            superseded_.push_back(e.name);
            continue;
        }
        struct stat carried {};
        if (e.kind == Kind::Other || ::linkat(folderFd_, e.name.c_str(), stagingFd_, e.name.c_str(), 0) != 0) {
            DropCarried();
            return SwapResult::OneByOne;
        }
        // The file carried, by which a newer one saved under its name is told from it.
        if (::fstatat(stagingFd_, e.name.c_str(), &carried, AT_SYMLINK_NOFOLLOW) != 0) carried = {};
        carried_.push_back({e.name, carried.st_dev, carried.st_ino});
    }
    // The name must still be the folder the files were written for; pages
    // placed into a folder moved away would be pages no link leads to.
    struct stat self {}, entry {};
    if (::fstat(folderFd_, &self) != 0 || ::fstatat(parentFd_, ownName_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        entry.st_dev != self.st_dev || entry.st_ino != self.st_ino) {
        DropCarried();
        folderMoved_ = true;
        errno = ENOENT;
        return SwapResult::Failed;
    }
    if ((self.st_mode & S_IWUSR) == 0) {
        DropCarried();
        return SwapResult::OneByOne;
    }
    folderMode_ = self.st_mode & 07777;
    // The new folder's lock outlives the private descriptor, closed when the old files go.
    siteLockFd_ = ::fcntl(stagingFd_, F_DUPFD_CLOEXEC, 0);
    Step("swap");
    if (::fchmod(stagingFd_, folderMode_) != 0 ||
        ::renameat2(parentFd_, stagingName_.c_str(), parentFd_, ownName_.c_str(), RENAME_EXCHANGE) != 0) {
        (void)::fchmod(stagingFd_, folderMode_ | S_IRWXU);
        if (siteLockFd_ >= 0) ::close(siteLockFd_);
        siteLockFd_ = -1;
        DropCarried();
        return SwapResult::OneByOne;
    }
    // Nothing more here: what goes with the pages (a start page) follows the
    // swap at once. What appeared in the old folder meanwhile comes over when
    // the old folder is settled.
    swapped_ = true;
    return SwapResult::Swapped;
}

void FolderReplacement::DropCarried() {
    for (const Carried& file : carried_) ::unlinkat(stagingFd_, file.name.c_str(), 0);
    carried_.clear();
    superseded_.clear();
}

void FolderReplacement::ReadOldRights() {
    for (std::size_t i = 0; i < listing_.size() && !stopReading_; ++i) {
        if (listing_[i].kind != Kind::File) continue; // a link is replaced by a new file
        struct stat st {};
        if (::fstatat(folderFd_, listing_[i].name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            oldRights_[i] = {static_cast<mode_t>(ReplacementRights(st.st_mode)), st.st_uid, st.st_gid, true};
    }
}

// A replacement gets the rights and owner of the file it replaces; most are
// as the new file is already.
void FolderReplacement::GiveOldRights() {
    if (rightsReader_.joinable()) rightsReader_.join();
    for (std::size_t i = 0; i < listing_.size(); ++i) {
        const Rights& was = oldRights_[i];
        if (!replaced_[i] || !was.known) continue;
        const bool owner = was.owner != ::geteuid() || was.group != newGroup_;
        if (!owner && was.mode == newMode_) continue;
        const int fd = ::openat(stagingFd_, listing_[i].name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (owner) (void)::fchown(fd, was.owner, was.group);
        if (owner || was.mode != newMode_) (void)::fchmod(fd, was.mode);
        ::close(fd);
    }
}

bool FolderReplacement::Place() {
    if (stagingFd_ < 0 || placed_) return false;
    GiveOldRights();
    placed_ = true;
    diskFull_ = openFailed_ = folderMoved_ = false;
    if (!NameHoldsFolder()) {
        folderMoved_ = true;
        failedName_.clear();
        placed_ = false;
        return false;
    }
    if (swapFolders_) {
        switch (SwapFolders()) {
        case SwapResult::Swapped:
            return true;
        case SwapResult::Failed: {
            const int err = errno;
            const std::string name = folderMoved_ ? std::string() : failedName_;
            Fail(err, name);
            placed_ = false;
            return false;
        }
        case SwapResult::OneByOne:
            break;
        }
    }
    if (!WriteJournal()) {
        Fail(errno, kJournal);
        placed_ = false;
        return false;
    }
    for (Staged& file : staged_) {
        if (!PlaceOne(file)) {
            Fail(errno, file.name);
            Undo();
            placed_ = false;
            return false;
        }
        if (&file == &staged_.front()) Step("moving");
    }
    // Moved away meanwhile: the files go back out of the moved folder.
    if (!NameHoldsFolder()) {
        Undo();
        folderMoved_ = true;
        failedName_.clear();
        placed_ = false;
        return false;
    }
    return true;
}

void FolderReplacement::Undo() {
    if (swapped_) {
        if (::renameat2(parentFd_, stagingName_.c_str(), parentFd_, ownName_.c_str(), RENAME_EXCHANGE) == 0) {
            swapped_ = false;
            (void)::fchmod(stagingFd_, folderMode_ | S_IRWXU);
            if (siteLockFd_ >= 0) ::close(siteLockFd_);
            siteLockFd_ = -1;
        }
        return;
    }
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
    DropJournal();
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
    if (swapped_) {
        replaced = superseded_.size(); // all the child removes; the rest was settled before
    } else {
        for (const Staged& file : staged_) replaced += file.state != State::Added ? 1 : 0;
    }
    if (replaced < kDetachedRemovalFrom || !RemoveInChild()) Clear();
}

// The child does only what is safe after a fork in a program with threads:
// system calls on names made before, relative to the private folders.
bool FolderReplacement::RemoveInChild() {
    std::vector<const char*> staging, retired;
    if (swapped_) {
        // The old folder, now under the private name: the files the new ones
        // replaced go; what else it holds is settled here before.
        staging.reserve(superseded_.size());
        for (const std::string& name : superseded_) staging.push_back(name.c_str());
    } else {
        staging.reserve(staged_.size());
        for (const Staged& file : staged_) {
            if (file.state == State::Retired) retired.push_back(file.name.c_str());
            else if (file.state != State::Added) staging.push_back(file.name.c_str());
        }
    }
    // The child's descriptors share the locks. The folder's own must not keep
    // the next run out while the removal goes on: the child closes them, and
    // reaches the folder through a descriptor of its own. The old folder
    // swapped out, and the private folder, stay locked by the child, so that
    // no later run empties them at the same time.
    int siteFd = -1;
    if (!swapped_) {
        siteFd = ::openat(folderFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (siteFd < 0) return false;
    }
    const int stagingFd = swapped_ ? folderFd_ : stagingFd_;
    const int stagingParent = swapFolders_ ? parentFd_ : siteFd;
    // What is not the replaced files' is settled first: the child's last step
    // removes the old folder, which must then hold nothing else.
    if (swapped_) SettleOldFolder();
    // Closed by the child once it holds the folder's lock no more.
    int unlocked[2];
    if (::pipe2(unlocked, O_CLOEXEC) != 0) {
        if (siteFd >= 0) ::close(siteFd);
        return false;
    }
    std::lock_guard<std::mutex> lock(g_removersMutex);
    g_removers.reserve(g_removers.size() + 1);
    DropJournal();
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (const int fd : {siteFd, unlocked[0], unlocked[1]})
            if (fd >= 0) ::close(fd);
        return false;
    }
    if (pid == 0) {
        // Whoever reads the program's output does not wait for this child.
        for (int fd = 0; fd < 3; ++fd) ::close(fd);
        if (siteLockFd_ >= 0) ::close(siteLockFd_);
        ::close(swapped_ ? stagingFd_ : folderFd_); // the folder itself now
        ::close(unlocked[0]);
        ::close(unlocked[1]);
        Step("removing");
        for (const char* name : staging) ::unlinkat(stagingFd, name, 0);
        for (const char* name : retired) ::unlinkat(retiredFd_, name, 0);
        if (!stagingName_.empty()) ::unlinkat(stagingParent, stagingName_.c_str(), AT_REMOVEDIR);
        if (!retiredName_.empty()) ::unlinkat(siteFd, retiredName_.c_str(), AT_REMOVEDIR);
        ::_exit(0);
    }
    if (siteFd >= 0) ::close(siteFd);
    g_removers.push_back(pid);
    ::close(unlocked[1]);
    char none = 0;
    while (::read(unlocked[0], &none, 1) < 0 && errno == EINTR) {
    }
    ::close(unlocked[0]);
    // The child holds the folders (and their locks) now.
    for (int* fd : {&stagingFd_, &retiredFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    stagingName_.clear();
    retiredName_.clear();
    staged_.clear();
    carried_.clear();
    superseded_.clear();
    swapped_ = false;
    return true;
}

void WaitForDetachedRemovals() { ReapRemovers(true); }

// The old folder after the swap, but for the files the new ones replaced: the
// second names of files the folder carried over go; a file saved anew under
// a carried name since (an editor writes a new file and renames it over the
// old) takes the carried one's place; whatever else a program wrote into it
// meanwhile (its working folder), files and folders, comes into the folder,
// or stays and is named when the folder has that name.
void FolderReplacement::SettleOldFolder() {
    Step("settling");
    const std::unordered_set<std::string_view> superseded(superseded_.begin(), superseded_.end());
    std::unordered_map<std::string_view, const Carried*> carried;
    carried.reserve(carried_.size());
    for (const Carried& file : carried_) carried.emplace(file.name, &file);
    LeftFiles files;
    files.homeFd = stagingFd_;
    files.leave = [&superseded](std::string_view name) { return superseded.count(name) != 0; };
    files.outdated = [&carried](std::string_view name, const struct stat& home) {
        const auto it = carried.find(name);
        return it != carried.end() && it->second->inode != 0 && home.st_dev == it->second->device &&
               home.st_ino == it->second->inode;
    };
    files.kept = &kept_;
    SettleLeftFiles(folderFd_, parentPath_ + "/" + stagingName_, files);
}

// Removes the private folders with what they hold: after Finish the replaced
// files (or the old folder swapped out), otherwise the files written. A
// folder found in one (moved there by someone meanwhile) keeps it standing.
void FolderReplacement::Clear() {
    if (swapped_) {
        for (const std::string& name : superseded_) ::unlinkat(folderFd_, name.c_str(), 0);
        SettleOldFolder();
        ::unlinkat(parentFd_, stagingName_.c_str(), AT_REMOVEDIR);
        stagingName_.clear();
        staged_.clear();
        carried_.clear();
        superseded_.clear();
        swapped_ = false;
    }
    DropJournal();
    DropCarried();
    for (const Staged& file : staged_) {
        const bool retired = file.state == State::Retired;
        if (retired && retiredFd_ >= 0) ::unlinkat(retiredFd_, file.name.c_str(), 0);
        if (!retired && file.state != State::Added && stagingFd_ >= 0) ::unlinkat(stagingFd_, file.name.c_str(), 0);
    }
    for (int* fd : {&stagingFd_, &retiredFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (!stagingName_.empty()) ::unlinkat(swapFolders_ ? parentFd_ : folderFd_, stagingName_.c_str(), AT_REMOVEDIR);
    if (!retiredName_.empty()) ::unlinkat(folderFd_, retiredName_.c_str(), AT_REMOVEDIR);
    stagingName_.clear();
    retiredName_.clear();
    staged_.clear();
}
