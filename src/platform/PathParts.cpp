/*
 * Splits paths into folder, name and extension by index arithmetic: FileNameStart and
 * MediaNameStart find where the name begins, and each part function cuts the string there. Local
 * paths split only at "/", while stored references also split at "\" or after a drive letter.
 */
#include "platform/PathParts.h"

namespace {

// Position of the extension's dot within path, or npos; the name starts at start.
std::size_t ExtensionDot(std::string_view path, std::size_t start) {
    const std::size_t dot = path.rfind('.');
    // A dot that lies in the folder part is no extension: for "a.b/c" the dot at 1 comes before
    // the name start 4, so the result is npos.
    return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

std::size_t FileNameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // No slash gives 0, so the whole path is the name; a trailing slash gives the path's length,
    // so the name is empty.
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string FolderPart(std::string_view path) { return std::string(path.substr(0, FileNameStart(path))); }

std::string FileNamePart(std::string_view path) { return std::string(path.substr(FileNameStart(path))); }

std::string FileExtension(std::string_view path) {
    const std::size_t dot = ExtensionDot(path, FileNameStart(path));
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string FileNameWithoutExt(std::string_view path) {
    const std::size_t start = FileNameStart(path);
    const std::size_t dot = ExtensionDot(path, start);
    // Without a dot the length npos takes the whole name; "dir/x.tar.gz" gives start 4 and dot 9,
    // so length 5 and "x.tar".
    return std::string(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
}

std::size_t MediaNameStart(std::string_view reference) {
    const std::size_t cut = reference.find_last_of("/\\");
    if (cut != std::string_view::npos) return cut + 1;
    // With no separator, "C:x.jpg" splits after the drive at 2, and "C:" alone is all folder with
    // an empty name.
    return reference.size() >= 2 && reference[1] == ':' && IsDriveLetter(reference[0]) ? 2 : 0;
}

std::string ExtractMediaFolder(std::string_view reference) {
    return std::string(reference.substr(0, MediaNameStart(reference)));
}

std::string ExtractMediaFileName(std::string_view reference) {
    return std::string(reference.substr(MediaNameStart(reference)));
}
