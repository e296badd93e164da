#pragma once
// The two lists of known first names that the sex guessing consults first,
// their loader and their writer.
//
// - The user's lists live in "Vornamen.ini" (GetIniFilePath), sections
//   "maennlich" and "weiblich", one name as the value of each key; the key
//   names carry no meaning (the writer numbers them from 1).
// - "VNUpdate.ini" next to the program adds the shipped names. It is never
//   deleted (the program folder may be read-only): once the merged lists have
//   been written, Vornamen.ini remembers the update file by a hash of its
//   content (section "VNUpdate"), and the same file is not merged again.
// - Names are read as stored text (UTF-8 when valid, else the system code
//   page) and written in the stored form, so no name is lost to the code page.

#include <string>
#include <vector>

#include "platform/WideString.h"

// A sorted list of wide texts that ignores duplicates and compares without
// regard to case (the locale's collation).
class SortedWideStringList {
public:
    // Inserts the text at its sorted place; a text equal to an item (apart from
    // case) is not added. Returns the position of the new or the equal item.
    int Add(WideStringView text);
    // True when an equal item exists; index is its position, else the place
    // where the text would be inserted.
    bool Find(WideStringView text, int& index) const;
    // Position of the equal item; -1 when there is none.
    int IndexOf(WideStringView text) const;
    bool Contains(WideStringView text) const { return IndexOf(text) >= 0; }
    void Delete(int index); // out of range: nothing
    void Clear() { items_.clear(); }

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const WideString& operator[](int index) const { return items_[static_cast<std::size_t>(index)]; }
    std::vector<WideString>::const_iterator begin() const { return items_.begin(); }
    std::vector<WideString>::const_iterator end() const { return items_.end(); }

private:
    std::vector<WideString> items_;
};

extern SortedWideStringList MaleFirstNames;
extern SortedWideStringList FemaleFirstNames;
// 1 when the lists must be saved: the update file was merged at start, or the
// first-name dialog changed them.
extern int FirstNameUpdateRead;

// Empties both lists and fills them from the first-name file and, unless it was
// merged before, the update file next to the program (which sets FirstNameUpdateRead).
void LoadFirstNameSexLists();

// When FirstNameUpdateRead is set: rewrites both sections of the first-name file
// in one write (key n = the list's n-th item; empty items leave gaps), remembers
// a merged update file, and clears the flag. A failed write is reported
// ("ProblemWhileSaving"), leaves the file as it was and keeps the flag, so a
// later call tries again. True when nothing had to be written or the write succeeded.
bool SaveFirstNameSexLists();

// Where the update file is looked for (the program folder).
std::string FirstNameUpdateFilePath();
