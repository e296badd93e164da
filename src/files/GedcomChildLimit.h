#pragma once
// The import's bound on the size of a family. Every child gets every other
// child of its father and of its mother as a sibling entry of its own, so a
// parent of n children costs n*n entries in memory and in the family file.
// Before the import touches the family, the file is read once more line by
// line, split as the import splits it: the CHIL lines of each FAM record are
// counted, and added up for each HUSB and WIFE reference across its families.
// A file over the bound is refused whole.

#include <optional>
#include <string>
#include <string_view>

// Far more than any real family, and at most two million sibling entries
// (some 60 MB) for the children of one pair of parents.
inline constexpr int MaxChildrenOfOneParent = 1000;

enum class GedcomChildCount {
    Within,     // no family and no parent has more children than the bound
    TooMany,    // one has more
    CannotRead, // the file could not be read again
};

// fileName is read unless bytes are given; encoding is the reader's
// (GedcomEncodingCode) after the opening: only UTF-16 is read otherwise
// than byte by byte.
GedcomChildCount CountGedcomChildren(const std::string& fileName, std::optional<std::string_view> bytes, int encoding,
                                     int limit = MaxChildrenOfOneParent);
