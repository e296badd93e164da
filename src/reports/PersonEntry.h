#pragma once
// The numbered entry of one person, the common unit of the ancestor,
// descendant and family lists: a paragraph with number, names, life events and
// notes, one with the marriages and one with the sources, written through a
// ReportWriter in the format of its sink.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/PointerMap.h"

struct TPerson;
struct ListOptions;
class ReportWriter;

// Entry flags (the list option PersDaten, with 16 added by a caller).
inline constexpr int EntryNotes = 1;
inline constexpr int EntrySources = 2;
inline constexpr int EntryChurch = 4;
inline constexpr int EntryOriginator = 8; // used by the lists, not by the entry
inline constexpr int EntryPartnerData = 16;

// The family-book pages "ab<n>.htm" in the folder named as the HTML report
// file (without extension) beside it; n is the person's position in the
// family list. The folder is read once, the positions counted once per run.
class FamilyBookLinks {
public:
    FamilyBookLinks() = default;
    // reportFile: the report's path; html false gives no links.
    FamilyBookLinks(const std::string& reportFile, bool html);
    // The link target of the person's page ("base/ab12.htm", percent-encoded
    // where a raw tag needs it); empty when the page does not exist.
    std::string Href(const TPerson* person);

private:
    std::string base_;
    std::string baseHref_;
    std::unordered_set<long long> pages_;
    std::vector<bool> pageAt_;       // pages_ of the positions 0 .. persons
    std::vector<TPerson*> persons_;  // the family list
    PointerMap<int> positions_; // a family list looks up every person
    std::size_t next_ = 0;      // the place in persons_ after the person last looked up
    bool counted_ = false;
};

// Asks for what the entries of persons[i + a few] read (records, texts,
// marriages, partners), so that a pass writing the entries in the order of
// persons waits on several of them at once instead of on each in turn.
void FetchEntriesAhead(const std::vector<TPerson*>& persons, std::size_t i);

// Writes person's entry. number 0 stands for the person's WorkNumber, -1
// leaves the number out (it overflowed); any other number unlike the
// WorkNumber writes the short entry of a repeated ancestor ("12. = 5. Name").
// With the list option siblings in the ancestor list and more than one
// proband, number 1 takes ProbandLetter, which advances. Returns 0.
int WritePersonEntry(ReportWriter& out, std::int64_t number, TPerson* person, int flags, const ListOptions& options,
                     FamilyBookLinks& links);
