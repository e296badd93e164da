#pragma once
// The persons of the family in list order and what the pick dialogs' lists of
// every person make of them: the names "Surname, Given names" with their
// look-up index, the rows "Surname, Given names [life data]", the row of a
// person and the widest row in a font.
//
// Walking the family (a chain of records) and making the names cost more than
// everything else a list does, so a table is made once per state of the
// family and shared: SharedPersonTable gives every list the same table until
// the records change (SetModified, NotifyRecordsChanged, clearing the
// modified state, clearing the family, deleting a person); then the next list
// makes a new one. A table's
// persons never change: a list that loses a person takes a copy without it.
// Its parts are made when first asked for and kept.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/WideString.h"

struct TPerson;
class LookupIndex;

// Text widths in pixels of the font a list draws with.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int CharAdvance(char16_t c) const = 0;
    virtual int TextWidth(WideStringView text) const = 0;
    // Equal for measures of the same font, so a table keeps its widest row
    // per font; empty: measured anew each time.
    virtual std::string Key() const { return {}; }
};

class PersonTable : public std::enable_shared_from_this<PersonTable> {
public:
    // The family's persons, walked when first asked for (or by Prepare, which
    // makes the rows on the way); expectedCount: about how many there are.
    explicit PersonTable(int expectedCount);
    // These persons.
    explicit PersonTable(std::vector<TPerson*> persons);
    ~PersonTable();
    PersonTable(const PersonTable&) = delete;
    PersonTable& operator=(const PersonTable&) = delete;

    int Count() const { return static_cast<int>(Persons().size()); }
    const std::vector<TPerson*>& Persons() const {
        if (!walked_) Walk();
        return persons_;
    }
    bool Walked() const { return walked_; }
    // Count when walked, else about how many there will be.
    int ExpectedCount() const { return walked_ ? Count() : expected_; }
    // First row of the person; -1 when it has none.
    int RowOf(const TPerson* person) const;

    // Makes what is missing in one pass over the rows: the names (withNames)
    // and the widest row in measure (non-null); step(row) is called every few
    // rows of that pass. Returns the widest row's width, 0 without measure or rows.
    int Prepare(bool withNames, const TextMeasure* measure, WideStringView childWord, WideStringView childrenWord,
                const std::function<void(int row)>& step) const;

    // "Surname, Given names" of each row, made here when Prepare did not.
    const std::vector<WideString>& Names() const;
    // The look-up index over Names().
    const LookupIndex& NameIndex() const;
    // The row of a valid row number, made when first asked for with these words.
    const WideString& RowText(int row, WideStringView childWord, WideStringView childrenWord) const;
    int RowsMade(WideStringView childWord, WideStringView childrenWord) const;

    // The table without the person's first row: its names and made rows move
    // up. Lists that share this table and lose the same person share the copy.
    std::shared_ptr<const PersonTable> Without(const TPerson* person) const;

private:
    struct MadeRows {
        WideString childWord, childrenWord;
        std::unordered_map<int, WideString> rows;
    };
    struct Widest {
        std::string key;
        WideString childWord, childrenWord;
        int width = 0;
    };
    MadeRows& RowsFor(WideStringView childWord, WideStringView childrenWord) const;
    int FindWidest(const TextMeasure& measure, MadeRows& rows, const std::vector<int>& estimates) const;

    void Walk() const;

    mutable std::vector<TPerson*> persons_;
    int expected_ = 0;
    mutable bool walked_ = true;
    mutable std::vector<WideString> names_;
    mutable bool withNames_ = false;
    mutable std::unique_ptr<LookupIndex> nameIndex_;
    mutable std::list<MadeRows> made_; // a list: made rows keep their place
    mutable std::vector<Widest> widest_;
    mutable std::unordered_map<const TPerson*, int> rowOf_;
    mutable bool rowOfValid_ = false;
};

// The table of the family as it is now: the one made before while the family
// is unchanged, else a new one (walking the family).
std::shared_ptr<const PersonTable> SharedPersonTable();

// FormatSurnameFirstW, made faster for names of plain ASCII.
WideString SurnameFirstName(const TPerson* person);

// "Surname, Given names", with " [life data]" when the person has life data
// (short form with dates and the named children counted in those words).
WideString PersonRowText(const TPerson* person, WideStringView childWord, WideStringView childrenWord);
