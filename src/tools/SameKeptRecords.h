#pragma once
// Kept records (FileTagTree) that say the same, for the duplicate merge
// (tools/DuplicateMerge.h): a file added to one it overlaps brings its own
// copy of every record, renamed apart ("@N1@" beside the family's "@N1@"
// becomes "@N2@"), so the two copies of a person point to two records of
// one text. Two records are one when their record lines and every line
// below them are equal, a pointer among them naming a record that is one
// with the other's (so a source's copy whose repository was renamed too is
// one with the source). A record that differs in any line stays apart: no
// line of it is lost with a pointer that goes. Made once for a merge run;
// no merge changes a record. Reads the records, changes nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

struct TTagNode;

// References compared as SameReference compares them (ASCII case folded).
struct KeptReferenceHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view reference) const;
};
struct KeptReferenceEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

class SameKeptRecords {
public:
    explicit SameKeptRecords(const TTagNode* records);
    // The reference of the first record (in the records' order) that is one
    // with the record value names (in any case), as that record writes it;
    // value itself where it names no kept record.
    std::string_view Canonical(std::string_view value) const;

private:
    // Each record's reference and that of the first record one with it.
    std::unordered_map<std::string, std::string, KeptReferenceHash, KeptReferenceEqual> first_;
};
