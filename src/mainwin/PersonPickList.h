#pragma once
// The data under the pick dialogs' person lists.
//
// PersonRows is what a list view shows: rows of text, each standing for a
// person, with check marks and the single-choice row in Tag (-1 for none).
// Two kinds:
// - AllPersonsList: every person of the family in list order, one row
//   "Surname, Given names [life data]". Its rows come from the family's
//   shared table (mainwin/PersonTable.h): a fill walks the family only when
//   the family changed since the last one; a row's text is made when first
//   asked for and kept. It gives the names alone to the look-up edit
//   (PersonNames) with their index (a name's first row, a completion
//   without a walk) and keeps the width of the widest row.
// - PersonProposals: a short list filled row by row (proposals).
// Both take part in the person-holder notifications: a deleted person's row
// leaves at once, clearing the family empties the list. An AllPersonsList made
// with trackChanges also becomes stale on every change of the family and is
// emptied when the modified state is cleared.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/LookupCompletion.h"
#include "mainwin/PersonTable.h"
#include "platform/WideString.h"

struct TPerson;

// Told around changes of the rows, so a view can follow.
struct PersonRowsObserver {
    std::function<void(int row)> beforeRemove;
    std::function<void()> afterRemove;
    std::function<void()> beforeReset;
    std::function<void()> afterReset;
};

class PersonRows {
public:
    virtual ~PersonRows() = default;
    virtual int Count() const = 0;
    virtual const WideString& RowText(int row) const = 0;
    // Null for a row outside the list.
    virtual TPerson* PersonAt(int row) const = 0;
    virtual bool Checked(int row) const = 0;
    virtual void SetChecked(int row, bool checked) = 0;
    // First row of the person; -1 when it has none.
    virtual int RowOf(const TPerson* person) const = 0;

    // Single choice after the user ticked (checked) or unticked a row: a new
    // tick unticks the row in Tag and takes its place; unticking the row in
    // Tag leaves no choice. Returns the row that lost its tick, or -1.
    int TickSingle(int row, bool checked);
    void SetAllChecked(bool checked);

    int Tag = -1;
    PersonRowsObserver observer;

protected:
    // Keeps Tag on its row when row leaves the list.
    void RowRemoved(int row);
};

class AllPersonsList : public PersonRows, public LookupSource {
public:
    // withNames: the names alone (PersonNames) and their index, for a
    // look-up edit; without, names are made with the rows on demand.
    explicit AllPersonsList(bool trackChanges = false, bool withNames = true);
    ~AllPersonsList() override;
    AllPersonsList(const AllPersonsList&) = delete;
    AllPersonsList& operator=(const AllPersonsList&) = delete;

    // Every person of the family from the first, under the progress window
    // captioned "FillList"; measure (null: no widths) gives Widest. Checks
    // are all set when checkAll, else none; Tag -1; Stale false. The rows
    // come from the family's shared table (SharedPersonTable).
    void Fill(const TextMeasure* measure, bool checkAll = false);
    // Empty and stale.
    void Clear();

    int Count() const override { return table_ ? table_->Count() : 0; }
    const WideString& RowText(int row) const override;
    TPerson* PersonAt(int row) const override;
    bool Checked(int row) const override;
    void SetChecked(int row, bool checked) override;
    int RowOf(const TPerson* person) const override;

    // "Surname, Given names" of each row (the look-up edit's list); empty without names.
    const std::vector<WideString>& PersonNames() const;
    // First row whose name equals text ignoring case; -1 when none (always without names).
    int FindName(WideStringView text) const;
    // Widest row in pixels plus 100, as the last Fill measured it; 0 when empty.
    int Widest() const { return widest_; }
    bool Stale() const { return stale_; }
    // Rows whose texts were made so far (a fill makes only what it measures).
    int RowsMade() const;

    // The look-up edit completes from the names.
    const std::vector<WideString>& LookupEntries() const override { return PersonNames(); }
    int LookupComplete(WideStringView typed, bool sorted) const override;
    // One step of preparing the names' index in idle time; false when done.
    bool PrepareLookupStep(bool sorted) const;

private:
    void RemovePerson(const TPerson* person);

    std::shared_ptr<const PersonTable> table_;
    std::vector<std::uint8_t> checks_;
    WideString childWord_;
    WideString childrenWord_;
    int widest_ = 0;
    bool withNames_ = true;
    bool stale_ = true;
    int holderId_ = 0;
    int changeId_ = -1;
};

class PersonProposals : public PersonRows {
public:
    PersonProposals();
    ~PersonProposals() override;
    PersonProposals(const PersonProposals&) = delete;
    PersonProposals& operator=(const PersonProposals&) = delete;

    // A row with that text and person, unticked.
    void AddRow(WideString text, TPerson* person);
    void Clear();

    int Count() const override { return static_cast<int>(items_.size()); }
    const WideString& RowText(int row) const override;
    TPerson* PersonAt(int row) const override;
    bool Checked(int row) const override;
    void SetChecked(int row, bool checked) override;
    int RowOf(const TPerson* person) const override;

private:
    struct Item {
        WideString text;
        TPerson* person = nullptr;
        bool checked = false;
    };
    void RemovePerson(const TPerson* person);

    std::vector<Item> items_;
    int holderId_ = 0;
};
