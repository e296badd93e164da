#pragma once
// The import's bounds on the size of families. Every child gets every other
// child of its father and of its mother as a sibling entry of its own, and the
// family file stores each entry, so a parent of n children costs n*n entries
// in memory and in the family file. Before the import touches the family, the
// file is read once more line by line, split as the import splits it: the
// children of each FAM record are counted as the import links them (its CHIL
// lines and the FAMC lines of persons read before it, each child once), and
// for each parent across its families. A file is refused whole when one family
// or parent has more children than the bound, or when the sibling entries the
// import would make are more than the file's persons may hold. The same
// reading gives the FAMC lines that say their person is no child by birth, so
// that a family knows it whether its record comes before or after the child's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/GedcomLines.h"

// Far more than any real family, and at most two million sibling entries
// (some 60 MB) for the children of one pair of parents.
inline constexpr int MaxChildrenOfOneParent = 1000;

// The sibling entries of a whole file: a family at the bound, and beyond it
// as many for each person of the file as real families come near, so that
// memory stays in proportion to the file whatever its families' sizes.
struct SiblingEntryBound {
    std::int64_t base = 1000000;
    std::int64_t perPerson = 32;
    bool Holds(std::int64_t entries, std::int64_t persons) const { return entries <= base + perPerson * persons; }
};

enum class GedcomChildCount {
    Within,      // no family and no parent has more children than the bound
    TooMany,     // one has more
    TooManySiblings, // the sibling entries are more than the file may hold
    CannotRead,  // the file could not be read again
};

// What the count found; a count stopped at a family over the bound has
// counted up to it.
struct GedcomChildFigures {
    int mostChildren = 0;            // of one family or one parent
    std::int64_t siblingEntries = 0; // at most this many entries the import makes
    std::int64_t persons = 0;        // INDI records, each reference once
};

// A person's FAMC line with a PEDI other than birth below it: the person is
// no child by birth of the family it names (references as the reader gives them).
struct GedcomLinkNotByBirth {
    std::string family;
    std::string person;
};

// fileName is read unless bytes are given; decoding is the reader's after
// the opening: a reference of other letters than ASCII is taken as the reader
// stores its line, and UTF-16 is read unit by unit.
GedcomChildCount CountGedcomChildren(const std::string& fileName, std::optional<std::string_view> bytes,
                                     const GedcomLineDecoding& decoding,
                                     int limit = MaxChildrenOfOneParent, SiblingEntryBound siblings = {},
                                     GedcomChildFigures* figures = nullptr,
                                     std::vector<GedcomLinkNotByBirth>* notByBirth = nullptr);
