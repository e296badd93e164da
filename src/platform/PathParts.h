#pragma once
// Taking file paths apart, one rule for the whole program:
// - Paths of this computer (what the file system and the file dialogs give,
//   the family file, outputs, backups): only "/" separates folders, since a
//   Linux file name may hold "\".
// - Stored references to pictures and attached files (family file, GEDCOM),
//   which other programs may have written on Windows ("C:\Bilder\x.jpg"):
//   "/" and "\" separate, and a leading drive ("C:") ends the folder. Web
//   addresses hold no "\", so their last "/" splits them under either rule.
// A folder part keeps its last separator; a name's extension starts at its last
// dot (".ahn" alone is all extension, as Qt's suffix has it).

#include <cstddef>
#include <string>
#include <string_view>

// ---- Paths of this computer ----
// Index of the name's first character (just after the last "/").
std::size_t FileNameStart(std::string_view path);
std::string FolderPart(std::string_view path);
std::string FileNamePart(std::string_view path);
// ".ext" as written, or empty.
std::string FileExtension(std::string_view path);
// The name part without its extension.
std::string FileNameWithoutExt(std::string_view path);

// ---- Stored references to pictures and attached files ----
std::size_t MediaNameStart(std::string_view reference);
std::string ExtractMediaFolder(std::string_view reference);
std::string ExtractMediaFileName(std::string_view reference);
