/*
 * Holds the user's pictures and documents folders, finds media files that moved since they were
 * attached, and lists, compares and opens files. LocateMediaFile tries a fixed list of folder and
 * subfolder pairs, built from the family file's folder, a folder setting, the program folder and
 * the user folders, and returns the first existing file, looked up without regard to case.
 * InitCommonFolders must run before it, or the user folder candidates stay empty and are skipped.
 */
#include "app/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/DataFolders.h"
#include "app/Settings.h"
#include "platform/FileOps.h"
#include "platform/Folders.h"

std::string UserPicturesFolder;
std::string UserDocumentsFolder;

namespace {

// The last folder name of a stored folder: "C:\\Bilder\\" and "C:\\Bilder" both give "Bilder".
std::string LastFolderName(std::string folder) {
    // Only one trailing separator is dropped before the last name is taken.
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return ExtractMediaFileName(folder);
}

// The path itself when it exists, else the same path looked up without regard to case.
std::string ExistingFile(const std::string& path) {
    if (IsFileAvailable(path)) return path;
    std::string found = FindFileNoCase(path);
    return !found.empty() && IsFileAvailable(found) ? found : std::string();
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file only: opening a FIFO would wait for its other end.
FilePtr OpenRegularFile(const std::string& path, int flags, const char* mode) {
    // O_NONBLOCK keeps open from waiting on a FIFO; fstat then rejects everything but regular
    // files.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Blocking mode was restored just before this, so stdio reads and writes behave normally.
    FilePtr f(::fdopen(fd, mode));
    // When fdopen fails the descriptor is still ours and is closed here; on success the FILE owns
    // it.
    if (!f) ::close(fd);
    return f;
}

} // namespace

void InitCommonFolders() {
    UserPicturesFolder = GetMyPicturesFolder();
    UserDocumentsFolder = GetMyDocumentsFolder();
}

std::string LocateMediaFile(const std::string& fileName, const std::string& folder, const std::string& relativeFolder) {
    if (fileName.empty()) return {};
    const std::string familyFolder = FolderPart(LastFileName);
    const std::string base = FileNameWithoutExt(LastFileName);
    const std::string& picturesFolder = FolderSettings[3];
    const std::string programFolder = ProgramFolder();

    // A candidate whose anchor folder is unknown would look at the root of the file system.
    auto in = [&](const std::string& anchor, const std::string& subFolder) -> std::string {
        if (anchor.empty()) return {};
        return ExistingFile(JoinPath(JoinPath(anchor, subFolder), fileName));
    };
    const std::string none;
    struct Candidate {
        const std::string& anchor;
        const std::string& subFolder;
    };
    // The order is the priority: the first pair whose file exists wins, so a file still in its
    // stored folder beats every moved copy.
    const Candidate candidates[] = {
        {folder, none},
        {familyFolder, relativeFolder},
        {familyFolder, folder},
        {familyFolder, none},
        {picturesFolder, none},
        {picturesFolder, base},
        {programFolder, none},
        {UserPicturesFolder, none},
        {UserPicturesFolder, base},
        {UserDocumentsFolder, none},
        {UserDocumentsFolder, base},
        {familyFolder, base},
    };
    for (const Candidate& c : candidates)
        if (std::string found = in(c.anchor, c.subFolder); !found.empty()) return found;
    // The family and its pictures moved together: look for the picture's last folder
    // name below the family folder.
    const std::string lastName = LastFolderName(folder.empty() ? relativeFolder : folder);
    // Example: the folder "D:\Fotos\Oma\" gives "Oma", tried as the family folder, then "Oma",
    // then the file name.
    if (!lastName.empty()) return in(familyFolder, lastName);
    return {};
}

bool IsFileAvailable(const std::string& path) { return FileExists(path); }

std::string FindFirstMatchingFile(const std::string& pattern) {
    std::string folder = FolderPart(pattern);
    if (folder.empty()) folder = ProgramFolder();
    std::vector<std::string> names = ListMatchingFiles(folder, FileNamePart(pattern), true);
    // Without a match the pattern comes back unchanged, not as an empty string.
    return names.empty() ? pattern : JoinPath(folder, names.front());
}

int ListFiles(std::vector<std::string>& list, const std::string& mask) {
    list = ListMatchingFiles(FolderPart(mask), FileNamePart(mask), false);
    return static_cast<int>(list.size());
}

bool SameFileContent(const std::string& path1, const std::string& path2) {
    FilePtr a = OpenRegularFile(path1, O_RDONLY, "rb");
    FilePtr b = OpenRegularFile(path2, O_RDONLY, "rb");
    if (!a || !b) return false;
    struct stat sa {};
    struct stat sb {};
    if (::fstat(fileno(a.get()), &sa) != 0 || ::fstat(fileno(b.get()), &sb) != 0) return false;
    // Different sizes end the comparison before any byte is read.
    if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
    std::vector<char> bufA(1 << 16);
    std::vector<char> bufB(1 << 16);
    for (;;) {
        std::size_t na = std::fread(bufA.data(), 1, bufA.size(), a.get());
        std::size_t nb = std::fread(bufB.data(), 1, bufB.size(), b.get());
        // Both files have the same size, so differing read counts mean a read went wrong; zero
        // from both means every block matched.
        if (std::ferror(a.get()) || std::ferror(b.get()) || na != nb) return false;
        if (na == 0) return true;
        if (!std::equal(bufA.begin(), bufA.begin() + static_cast<std::ptrdiff_t>(na), bufB.begin())) return false;
    }
}

bool SameFileContentA(const std::string& path1, const std::string& path2) { return SameFileContent(path1, path2); }

bool CanAppendToFile(const std::string& path) {
    if (path.empty()) return false;
    // O_CREAT creates a missing file as a side effect of the test; FilePtr closes the stream again
    // at once.
    return OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND, "a") != nullptr;
}
