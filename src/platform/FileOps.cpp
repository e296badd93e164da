// File operations except the atomic writer and the whole-file reader (AtomicFile.cpp).
#include "platform/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Locale.h"
#include "platform/WideString.h"

namespace fs = std::filesystem;

namespace {

// Names that are not valid UTF-8 (old Latin-1 file names) fold byte by byte.
std::u16string FoldWith(std::string_view s, WideString (*caseOf)(WideStringView), bool upper) {
    if (IsValidUtf8(s)) return caseOf(Utf8ToWide(s));
    std::u16string r;
    r.reserve(s.size());
    for (unsigned char c : s) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        r += static_cast<char16_t>(c);
    }
    return r;
}

std::u16string FoldLower(std::string_view s) { return FoldWith(s, &WideLower, false); }

// Ordinal order of the upper-cased names, as NTFS lists a folder; the bytes decide ties.
bool NameLessNoCase(const std::string& a, const std::string& b) {
    auto ka = FoldWith(a, &WideUpper, true);
    auto kb = FoldWith(b, &WideUpper, true);
    if (ka != kb) return ka < kb;
    return a < b;
}

bool GlobMatch(const std::u16string& name, const std::u16string& mask) {
    std::size_t n = 0, m = 0, starM = std::u16string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (starM != std::u16string::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    return m == mask.size();
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDrivePart(std::string_view part) {
    return part.size() == 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

std::string ChildPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool EntryExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Calls f(name, entry) for the entries of a folder (empty: the current one); errors end the walk.
template <class F>
void ForEachEntry(const std::string& folder, F f) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder),
                              fs::directory_options::skip_permission_denied, ec);
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) f(it->path().filename().string(), *it);
}

// A folder's entry names by their lower-case form, each group in NameLessNoCase order.
using FolderListing = std::unordered_map<std::u16string, std::vector<std::string>>;
using FolderListings = std::unordered_map<std::string, FolderListing>;

// The listings of this thread's outermost ScopedFolderListings, or null.
thread_local std::unique_ptr<FolderListings> t_listings;
thread_local std::int64_t t_listingsMade = 0;
// With the listings: whether a folder on the way to a file exists, by its path.
thread_local std::unique_ptr<std::unordered_map<std::string, bool>> t_foldersOnTheWay;

// Every attached file of a family is looked for below the same few folders:
// inside a scope each of them is looked at once.
bool FolderOnTheWayExists(const std::string& path) {
    if (!t_foldersOnTheWay) return EntryExists(path);
    const auto [it, added] = t_foldersOnTheWay->try_emplace(path, false);
    if (added) it->second = EntryExists(path);
    return it->second;
}

const FolderListing& ListingOf(FolderListings& listings, const std::string& folder) {
    const auto found = listings.find(folder);
    if (found != listings.end()) return found->second;
    ++t_listingsMade;
    FolderListing& listing = listings[folder];
    ForEachEntry(folder, [&listing](std::string entry, const fs::directory_entry&) {
        std::u16string folded = FoldLower(entry);
        listing[std::move(folded)].push_back(std::move(entry));
    });
    for (auto& [folded, names] : listing)
        if (names.size() > 1) std::sort(names.begin(), names.end(), NameLessNoCase);
    return listing;
}

// The entries of a folder whose names equal the given one without regard to case, sorted.
std::vector<std::string> EntriesNoCase(const std::string& folder, const std::string& name) {
    std::u16string wanted = FoldLower(name);
    if (t_listings) {
        const FolderListing& listing = ListingOf(*t_listings, folder);
        const auto it = listing.find(wanted);
        return it == listing.end() ? std::vector<std::string>() : it->second;
    }
    ++t_listingsMade;
    std::vector<std::string> found;
    ForEachEntry(folder, [&](std::string entry, const fs::directory_entry&) {
        if (FoldLower(entry) == wanted) found.push_back(std::move(entry));
    });
    std::sort(found.begin(), found.end(), NameLessNoCase);
    return found;
}

// Follows the parts from a folder; where names differ only in case (possible here, not
// where the paths were written) every one is tried, the exact name first.
std::string ResolveNoCase(const std::string& current, const std::vector<std::string>& parts, std::size_t index) {
    if (index == parts.size()) return EntryExists(current) ? current : std::string();
    const std::string& part = parts[index];
    std::string exact = ChildPath(current, part);
    if (part == "..") return ResolveNoCase(exact, parts, index + 1);
    if (index + 1 < parts.size() ? FolderOnTheWayExists(exact) : EntryExists(exact)) {
        std::string r = ResolveNoCase(exact, parts, index + 1);
        if (!r.empty()) return r;
    }
    for (const std::string& entry : EntriesNoCase(current, part)) {
        if (entry == part) continue;
        std::string r = ResolveNoCase(ChildPath(current, entry), parts, index + 1);
        if (!r.empty()) return r;
    }
    return {};
}

// Copies the bytes and the permission bits of one open file into another.
bool CopyContent(int in, int out) {
    std::vector<char> buf(1 << 16);
    for (;;) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        if (!WriteAll(out, buf.data(), static_cast<std::size_t>(n))) return false;
    }
    struct stat st {};
    if (::fstat(in, &st) == 0) (void)::fchmod(out, st.st_mode & 07777);
    return ::fsync(out) == 0;
}

} // namespace

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

ScopedFolderListings::ScopedFolderListings() {
    if (t_listings) return;
    t_listings = std::make_unique<FolderListings>();
    t_foldersOnTheWay = std::make_unique<std::unordered_map<std::string, bool>>();
    owner_ = true;
}

ScopedFolderListings::~ScopedFolderListings() {
    if (!owner_) return;
    t_listings.reset();
    t_foldersOnTheWay.reset();
}

std::int64_t FolderListingsMade() { return t_listingsMade; }

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool CreateDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

// Copies from into a new temporary file beside to, so a failed copy never leaves a
// partial file under the target's name. On failure the temporary file is gone.
static bool CopyToTempBeside(const std::string& from, const std::string& to, std::string& temp) {
    temp = OwnedTempPath(to, "XXXXXX");
    int out = ::mkstemp(temp.data());
    if (out < 0) return false;
    (void)TryLockExclusive(out); // in use, for a cleaner that cannot ask about our process id
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0 && CopyContent(in, out);
    if (in >= 0) ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool CopyFileReplace(const std::string& from, const std::string& to) {
    if (!FileExists(from) || to.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) return true;
    // Rename the copy over the target, so a failed copy never harms the old target.
    std::string temp;
    if (!CopyToTempBeside(from, to, temp)) return false;
    const bool ok = ::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool CopyFileNoReplace(const std::string& from, const std::string& to) {
    if (!FileExists(from) || to.empty() || fs::exists(fs::symlink_status(to))) return false;
    std::string temp;
    if (!CopyToTempBeside(from, to, temp)) return false;
    // A file that appeared meanwhile is kept: the rename refuses to replace it.
    bool ok = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok && errno == EINVAL) {
        // A file system without the no-replace rename: a hard link also refuses an existing name.
        ok = ::link(temp.c_str(), to.c_str()) == 0;
        if (!ok && errno != EEXIST) ok = !fs::exists(fs::symlink_status(to)) && ::rename(temp.c_str(), to.c_str()) == 0;
    }
    ::unlink(temp.c_str());
    return ok;
}

bool MoveFileReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) return false;
    // Another file system: copy, then remove the source.
    return CopyFileReplace(from, to) && ::unlink(from.c_str()) == 0;
}

bool DeleteFileIfExists(const std::string& path) {
    if (path.empty()) return true;
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (!fs::exists(st)) return true;
    if (fs::is_directory(st)) return false;
    fs::remove(path, ec);
    return !fs::exists(fs::symlink_status(path, ec));
}

std::int64_t FileSizeOf(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::string FindFileNoCase(std::string_view path) {
    // The system takes no longer path, and the part-by-part search must stay shallow.
    if (path.size() >= PATH_MAX) return {};
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (IsSeparator(c)) {
            parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(std::move(part));

    bool absolute = !path.empty() && IsSeparator(path[0]);
    std::size_t first = 0;
    if (IsDrivePart(parts[0])) {
        // "C:\x" names a place below the root; the drive itself has no meaning here.
        absolute = true;
        first = 1;
    }
    std::vector<std::string> names;
    for (std::size_t i = first; i < parts.size(); ++i)
        if (!parts[i].empty() && parts[i] != ".") names.push_back(std::move(parts[i]));
    return ResolveNoCase(absolute ? "/" : "", names, 0);
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask.empty()) return false;
    if (mask == "*.*") return true; // every name, also one without a dot
    return GlobMatch(FoldLower(name), FoldLower(mask));
}

std::vector<std::string> ListMatchingFiles(const std::string& folder, std::string_view mask, bool regularFilesOnly) {
    std::vector<std::string> names;
    ForEachEntry(folder, [&](std::string name, const fs::directory_entry& entry) {
        std::error_code ec;
        if (MatchesMask(name, mask) && (!regularFilesOnly || entry.is_regular_file(ec))) names.push_back(std::move(name));
    });
    // NameLessNoCase's order with each name folded once, not once per comparison.
    std::vector<std::pair<std::u16string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) keyed.emplace_back(FoldWith(name, &WideUpper, true), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
    return names;
}

namespace {
LockCall g_lockCall = &::flock;
} // namespace

LockTry TryLockExclusive(int fd) {
    for (;;) {
        if (g_lockCall(fd, LOCK_EX | LOCK_NB) == 0) return LockTry::Locked;
        if (errno == EINTR) continue;
        // Only a lock someone holds keeps others out: ENOLCK, EOPNOTSUPP and
        // the like say the file system keeps none.
        return errno == EWOULDBLOCK ? LockTry::Held : LockTry::Unsupported;
    }
}

ScopedLockCall::ScopedLockCall(LockCall call) : previous_(g_lockCall) { g_lockCall = call; }
ScopedLockCall::~ScopedLockCall() { g_lockCall = previous_; }
