#pragma once
// Completion of the look-up edit: the entry of a list that begins with the
// typed text, compared character by character in upper case (a character is
// never expanded, so "ß" stays "ß").

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/WideString.h"

// Index of the entry that completes typed; -1 when none does or typed is
// empty. With sorted false the first match in list order wins; with sorted
// true the match that comes first in the locale's order without regard to
// case, whatever the order of the list (the list itself is never reordered).
int FindCompletion(WideStringView typed, const std::vector<WideString>& list, bool sorted);

// True when entry begins with typed, ignoring case per character.
bool StartsWithNoCase(WideStringView entry, WideStringView typed);

// The same answers for a long list without a walk over it per keystroke. The
// entries are grouped by their first character in upper case; a group is
// sorted once by its text in upper case when first asked for, so the entries
// beginning with a text are one range of it, and ranked once in the locale's
// order when a sorted completion first asks. The list must stay unchanged
// while the index lives.
class LookupIndex {
public:
    explicit LookupIndex(const std::vector<WideString>& list);
    ~LookupIndex();
    LookupIndex(const LookupIndex&) = delete;
    LookupIndex& operator=(const LookupIndex&) = delete;

    // As FindCompletion(typed, list, sorted).
    int Complete(WideStringView typed, bool sorted) const;
    // First entry equal to text ignoring case per character; -1 when none.
    int FindEqual(WideStringView text) const;
    // Prepares the largest group not yet prepared (ranked too when sorted), so
    // idle time spares the first keystrokes that work; false when none is left.
    bool PrepareStep(bool sorted) const;

private:
    struct Group;
    const Group* GroupOf(char16_t upper) const;
    void Classify() const;
    void Rank(const Group& group) const;

    const std::vector<WideString>& list_;
    mutable std::vector<char16_t> first_; // first character in upper case, per entry
    mutable int firstEmpty_ = -1;
    mutable bool classified_ = false;
    mutable std::unordered_map<char16_t, std::unique_ptr<Group>> groups_;
    mutable std::vector<char16_t> bySize_; // first characters, largest group first
};

// What a look-up edit completes from when it holds no list of its own: the
// entries and the completion over them (usually a LookupIndex).
class LookupSource {
public:
    virtual ~LookupSource() = default;
    virtual const std::vector<WideString>& LookupEntries() const = 0;
    // As FindCompletion over LookupEntries().
    virtual int LookupComplete(WideStringView typed, bool sorted) const = 0;
};
