#pragma once
// File operations on top of std::filesystem, with the lookups that Windows
// paths stored in families need (either separator, any case).

#include <cstdint>
#include <cstdio>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

bool FileExists(const std::string& path);          // a regular file (or a link to one)
bool DirectoryExists(const std::string& path);
bool CreateDirectories(const std::string& path);   // with missing parents; true when it exists afterwards
bool CopyFileReplace(const std::string& from, const std::string& to);
// Copies through a temporary file beside the target that takes the target's
// name only when no file has it: an existing file is never replaced (false).
bool CopyFileNoReplace(const std::string& from, const std::string& to);
bool MoveFileReplace(const std::string& from, const std::string& to);
bool DeleteFileIfExists(const std::string& path);  // true when the file is gone afterwards
std::int64_t FileSizeOf(const std::string& path);  // -1 when unknown

// Splits a path on "/" and "\" and finds each part without regard to case,
// starting at "/" for absolute paths and at the current folder otherwise; a
// Windows drive part ("C:") is dropped. Returns the existing path or empty.
std::string FindFileNoCase(std::string_view path);

// While one lives, FindFileNoCase on this thread lists each folder once and
// answers from that listing: one load or save looks for every attached file
// in the same few folders, and a folder of thousands of files listed for each
// look would take seconds. Nested ones share the outermost one's listings.
class ScopedFolderListings {
public:
    ScopedFolderListings();
    ~ScopedFolderListings();
    ScopedFolderListings(const ScopedFolderListings&) = delete;
    ScopedFolderListings& operator=(const ScopedFolderListings&) = delete;

private:
    bool owner_ = false;
};

// Folder listings FindFileNoCase made on this thread so far.
std::int64_t FolderListingsMade();

// Whether a name matches a wildcard mask ("*", "?") without regard to case; "*.*" matches every name.
bool MatchesMask(std::string_view name, std::string_view mask);

// Names (without folder) of the entries of a folder matching a wildcard mask
// ("*", "?"), compared without regard to case, sorted without regard to case.
std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view mask, bool regularFilesOnly);

// Reads a regular file whole; a pipe, device or folder is refused without
// waiting on it. A file of more than limit bytes is refused unread.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit = SIZE_MAX);
// The same for the entry name of the folder open as folderFd; a link there is refused.
bool ReadWholeFileAt(int folderFd, const std::string& name, std::string& bytes, std::size_t limit);
// Writes all of data to the open file, going on after interruptions.
bool WriteAll(int fd, const char* data, std::size_t size);

// The exclusive lock of an open file or folder, tried without waiting:
// Held only when another holds it; Unsupported where the file system keeps
// no locks (some network and user-space file systems), which keeps no one out.
enum class LockTry : std::uint8_t { Locked, Held, Unsupported };
LockTry TryLockExclusive(int fd);

// Tests stand in for the system's lock call (flock's form), to meet a file
// system without locks.
using LockCall = int (*)(int fd, int operation);
class ScopedLockCall {
public:
    explicit ScopedLockCall(LockCall call);
    ~ScopedLockCall();
    ScopedLockCall(const ScopedLockCall&) = delete;
    ScopedLockCall& operator=(const ScopedLockCall&) = delete;

private:
    LockCall previous_;
};

// Writes a file through a temporary file in the target folder that replaces the
// target only when everything was written and flushed.
class AtomicFileWriter {
public:
    // With deferredSync the writer leaves the flush to the disk to one
    // SyncFileSystemOf after many files, and the removal of stale temporary
    // files to the caller (once per folder, not once per file). Where the
    // file system allows, a new file is then written without a name and
    // linked under the target's name on Commit: no temporary name to create
    // and rename, and nothing left behind by a writer that never commits.
    explicit AtomicFileWriter(std::string target, bool deferredSync = false);
    ~AtomicFileWriter(); // an uncommitted temporary file is removed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open();                            // false when the temporary file cannot be created
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes and syncs what was written, so that Commit only renames: a
    // caller that changes other files too keeps the renames back to back.
    bool Prepare();
    bool Commit();                          // flush, sync, rename over the target
    void Abandon();
    bool Failed() const { return failed_; }
    bool DiskFull() const { return diskFull_; } // a write failed for lack of space
    // The target could not be opened for writing (a folder stands there, the
    // folder is missing or closed); for a file written without a name this
    // shows on Commit.
    bool OpenFailed() const { return openFailed_; }
    // For writers that use the C stream functions; a file without a name is
    // written straight through its descriptor until a stream is asked for.
    std::FILE* Stream();

private:
    bool OpenNamed();
    bool CommitUnnamed();
    bool ReplaceWithUnnamed(int fd);
    bool WriteUnnamed(const void* data, std::size_t size);
    bool CloseUnnamed();

    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    int unnamedFd_ = -1;   // the file without a name while no stream is over it
    bool unnamed_ = false; // the file has no name yet; Commit links it
    bool failed_ = false;
    bool diskFull_ = false;
    bool openFailed_ = false;
    bool deferredSync_ = false;
    bool synced_ = false;  // Prepare ran and nothing was written since
};

// Flushes everything written to the file system that holds path to the disk;
// false when that failed.
bool SyncFileSystemOf(const std::string& path);

// Writes bytes to a file through AtomicFileWriter.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool* diskFull = nullptr);
// Lets write fill the temporary file's stream; the file replaces path only when write returns true.
bool WriteFileThrough(const std::string& path, const std::function<bool(std::FILE*)>& write);

// Temporary files beside a target (the writer's, the copies', the kept
// content of a save) say whose they are: "." + the target's name +
// ".kinsgrove-" + host + "-" + process id + "." + six letters or digits.
// A process killed in the middle of a save leaves such a file behind; the
// next writer into that folder knows it by its name and removes it.

// The temporary file's path for target; tail is "XXXXXX" for mkstemp or six
// letters or digits of the caller's own.
std::string OwnedTempPath(const std::string& target, std::string_view tail);

// Removes from folder the temporary files of this program on this machine
// whose process no longer runs. A file of a running process (the same id
// taken again by another program counts), one its writer still holds locked,
// one of another user or host and every other file stay. Returns how many went.
int RemoveStaleTempFiles(const std::string& folder);

// What becomes of the files in a folder that a writer into home left:
// a name ownName accepts goes, and so does a second name of the file that
// stands under that name in home; every other file, and every folder, moves
// into home under its name, or stays where it is when home has that name
// already (its path then goes to kept). Names leave accepts are not touched.
struct LeftFiles {
    int homeFd = -1;
    std::function<bool(std::string_view)> ownName;
    std::function<bool(std::string_view)> leave;
    // Whether home's file under the name (as stat gives it) is an older copy
    // that the left file of that name replaces.
    std::function<bool(std::string_view, const struct stat&)> outdated;
    std::vector<std::string>* kept = nullptr;
    // Run on each stale folder (open as its argument) before its files are
    // settled; false leaves that folder as it is, its path going to unsettled.
    std::function<bool(int)> first;
    std::vector<std::string>* unsettled = nullptr;
};
// The files of the folder open as fd, at path, as files says.
void SettleLeftFiles(int fd, const std::string& path, const LeftFiles& files);
// The same for the temporary folders named OwnedTempPath(folder + "/" + base,
// ...), each removed once its files are settled as files says.
int RemoveStaleTempFolders(const std::string& folder, const std::string& base, const LeftFiles& files);

// The rights a file that replaces one of mode gets: never its set-user or
// set-group bit, which would hand the new bytes the old file's powers.
inline unsigned ReplacementRights(unsigned mode) { return mode & 07777u & ~06000u; }
