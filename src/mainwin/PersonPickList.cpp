/*
 * Pick-list rows of persons with a check state per row. AllPersonsList takes its rows from the
 * shared person table, while PersonProposals holds rows added one at a time. Both register as
 * person holders: a deleted person's rows are removed and a cleared family empties the list.
 * Observer hooks bracket every reset and removal. PersonRows keeps Tag as the single ticked row
 * across ticks and removals.
 */
#include "mainwin/PersonPickList.h"

#include <algorithm>
#include <chrono>

#include "app/Language.h"
#include "app/Progress.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "platform/UiServices.h"

namespace {
// The shortest gap between two progress steps while the table is prepared.
constexpr std::chrono::milliseconds kProgressInterval{20};
const WideString kNoText;
const std::vector<WideString> kNoNames;
} // namespace

// ---- PersonRows ----------------------------------------------------------------------

int PersonRows::TickSingle(int row, bool checked) {
    // An out-of-range row changes nothing and returns -1.
    if (row < 0 || row >= Count()) return -1;
    int unticked = -1;
    if (checked) {
        // With Tag 2, ticking row 5 unticks row 2, returns 2 and sets Tag to 5.
        if (Tag >= 0 && Tag != row && Tag < Count()) {
            SetChecked(Tag, false);
            unticked = Tag;
        }
        SetChecked(row, true);
        Tag = row;
    } else {
        SetChecked(row, false);
        // Unticking any other row leaves Tag alone.
        if (row == Tag) Tag = -1;
    }
    return unticked;
}

void PersonRows::SetAllChecked(bool checked) {
    for (int row = Count() - 1; row >= 0; --row) SetChecked(row, checked);
}

void PersonRows::RowRemoved(int row) {
    // Keeps Tag on the same person: with Tag 4, removing row 1 moves it to 3.
    if (Tag == row) Tag = -1;
    else if (Tag > row) --Tag;
}

// ---- AllPersonsList ------------------------------------------------------------------

AllPersonsList::AllPersonsList(bool trackChanges, bool withNames) : withNames_(withNames) {
    PersonHolder holder;
    // The second argument of onPersonGone is ignored here.
    holder.onPersonGone = [this](TPerson* gone, TPerson*) { RemovePerson(gone); };
    holder.onFamilyCleared = [this] { Clear(); };
    holderId_ = AddPersonHolder(std::move(holder));
    // A modification only marks the list stale for the next Fill; a cleared change state empties
    // it at once.
    if (trackChanges) {
        ChangeListener listener;
        listener.onModified = [this] { stale_ = true; };
        listener.onCleared = [this] { Clear(); };
        changeId_ = AddChangeListener(std::move(listener));
    }
}

AllPersonsList::~AllPersonsList() {
    RemovePersonHolder(holderId_);
    if (changeId_ >= 0) RemoveChangeListener(changeId_);
}

void AllPersonsList::Fill(const TextMeasure* measure, bool checkAll) {
    // beforeReset runs before the table is replaced and afterReset only once Tag and the checks
    // match the new rows.
    if (observer.beforeReset) observer.beforeReset();
    ScopedWaitCursor wait;
    ProgressSetCaption(GetLangText("FillList"));
    ProgressShow();
    childWord_ = GetLangText("Child");
    childrenWord_ = GetLangText("Children");

    table_ = SharedPersonTable();
    // The expected count sizes the bar during Prepare; it is then set again to the real row count.
    SetProgressCount(table_->ExpectedCount());
    // A step repaints the bar and lets pending events run: as often as the eye
    // can follow, not per row.
    auto lastStep = std::chrono::steady_clock::now();
    const int widest = table_->Prepare(withNames_, measure, childWord_, childrenWord_, [&lastStep](int row) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastStep < kProgressInterval) return;
        lastStep = now;
        ShowProgress(row, 1, 1);
    });
    const int count = Count();
    SetProgressCount(count);
    ShowProgress(count, 1, 1);
    // The check flags run parallel to the rows: all ticked or all unticked.
    checks_.assign(std::size_t(count), checkAll ? 1 : 0);
    // The widest measured text plus 100. Without a measure or with no rows it is 0.
    widest_ = measure && count > 0 ? widest + 100 : 0;

    Tag = -1;
    stale_ = false;
    ProgressClose();
    if (observer.afterReset) observer.afterReset();
}

void AllPersonsList::Clear() {
    if (observer.beforeReset) observer.beforeReset();
    table_.reset();
    checks_.clear();
    widest_ = 0;
    Tag = -1;
    // Marks the list stale, so a later Fill is needed before it shows rows again.
    stale_ = true;
    if (observer.afterReset) observer.afterReset();
}

const WideString& AllPersonsList::RowText(int row) const {
    // Out-of-range rows get a shared empty text, so callers can hold the reference.
    if (row < 0 || row >= Count()) return kNoText;
    return table_->RowText(row, childWord_, childrenWord_);
}

TPerson* AllPersonsList::PersonAt(int row) const {
    return row >= 0 && row < Count() ? table_->Persons()[std::size_t(row)] : nullptr;
}

bool AllPersonsList::Checked(int row) const { return row >= 0 && row < Count() && checks_[std::size_t(row)]; }

void AllPersonsList::SetChecked(int row, bool checked) {
    if (row >= 0 && row < Count()) checks_[std::size_t(row)] = checked ? 1 : 0;
}

int AllPersonsList::RowOf(const TPerson* person) const { return table_ ? table_->RowOf(person) : -1; }

int AllPersonsList::RowsMade() const { return table_ ? table_->RowsMade(childWord_, childrenWord_) : 0; }

const std::vector<WideString>& AllPersonsList::PersonNames() const {
    return withNames_ && table_ ? table_->Names() : kNoNames;
}

int AllPersonsList::FindName(WideStringView text) const {
    return withNames_ && table_ ? table_->NameIndex().FindEqual(text) : -1;
}

int AllPersonsList::LookupComplete(WideStringView typed, bool sorted) const {
    return withNames_ && table_ ? table_->NameIndex().Complete(typed, sorted) : -1;
}

bool AllPersonsList::PrepareLookupStep(bool sorted) const {
    return withNames_ && table_ && table_->NameIndex().PrepareStep(sorted);
}

void AllPersonsList::RemovePerson(const TPerson* person) {
    if (!table_) return;
    // Looks the person up again after each removal, so a person with several rows loses every one
    // of them.
    for (int row = table_->RowOf(person); row >= 0; row = table_->RowOf(person)) {
        if (observer.beforeRemove) observer.beforeRemove(row);
        // The table is shared: this list moves on to a copy without the person.
        table_ = table_->Without(person);
        // Erasing the same index keeps checks_ parallel to the table's rows.
        checks_.erase(checks_.begin() + row);
        RowRemoved(row);
        if (observer.afterRemove) observer.afterRemove();
    }
}

// ---- PersonProposals -----------------------------------------------------------------

PersonProposals::PersonProposals() {
    PersonHolder holder;
    holder.onPersonGone = [this](TPerson* gone, TPerson*) { RemovePerson(gone); };
    holder.onFamilyCleared = [this] { Clear(); };
    holderId_ = AddPersonHolder(std::move(holder));
}

PersonProposals::~PersonProposals() { RemovePersonHolder(holderId_); }

void PersonProposals::AddRow(WideString text, TPerson* person) {
    // Observers get a full reset for each added row, not an insert notification.
    if (observer.beforeReset) observer.beforeReset();
    // New rows start unticked.
    items_.push_back({std::move(text), person, false});
    if (observer.afterReset) observer.afterReset();
}

void PersonProposals::Clear() {
    if (observer.beforeReset) observer.beforeReset();
    items_.clear();
    Tag = -1;
    if (observer.afterReset) observer.afterReset();
}

const WideString& PersonProposals::RowText(int row) const {
    return row >= 0 && row < Count() ? items_[std::size_t(row)].text : kNoText;
}

TPerson* PersonProposals::PersonAt(int row) const {
    return row >= 0 && row < Count() ? items_[std::size_t(row)].person : nullptr;
}

bool PersonProposals::Checked(int row) const { return row >= 0 && row < Count() && items_[std::size_t(row)].checked; }

void PersonProposals::SetChecked(int row, bool checked) {
    if (row >= 0 && row < Count()) items_[std::size_t(row)].checked = checked;
}

int PersonProposals::RowOf(const TPerson* person) const {
    // A null person never matches, even though rows may hold null persons.
    if (!person) return -1;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].person == person) return int(i);
    return -1;
}

void PersonProposals::RemovePerson(const TPerson* person) {
    for (int row = RowOf(person); row >= 0; row = RowOf(person)) {
        if (observer.beforeRemove) observer.beforeRemove(row);
        items_.erase(items_.begin() + row);
        RowRemoved(row);
        if (observer.afterRemove) observer.afterRemove();
    }
}
