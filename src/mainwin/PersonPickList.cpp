#include "mainwin/PersonPickList.h"

#include <algorithm>

#include "app/Language.h"
#include "app/Progress.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/PersonTexts.h"
#include "platform/Locale.h"
#include "platform/UiServices.h"

namespace {

const WideString kNoText;

// The progress window moves every this many persons: a step lets pending
// events run, which costs more than the row it stands for.
constexpr int kProgressStride = 512;
// Rows whose summed advances come this close to the widest are measured exactly
// (kerning and shaping make a sum differ from the measured width a little).
constexpr int kMeasureSlack = 12;
constexpr std::size_t kMaxMeasured = 256;

char16_t Fold(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    return WideCharUpper(c);
}

std::uint64_t FoldedHash(WideStringView text) {
    std::uint64_t h = 1469598103934665603ull;
    for (char16_t c : text) {
        h ^= Fold(c);
        h *= 1099511628211ull;
    }
    return h;
}

bool EqualNoCase(WideStringView a, WideStringView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

int SumAdvances(const TextMeasure& measure, WideStringView text) {
    int width = 0;
    for (char16_t c : text) width += measure.CharAdvance(c);
    return width;
}

} // namespace

WideString PersonRowText(const TPerson* person, WideStringView childWord, WideStringView childrenWord) {
    WideString text = FormatSurnameFirstW(person);
    const WideString life = FormatLifeData(person, false, true, childWord, childrenWord);
    if (!life.empty()) {
        text += u" [";
        text += life;
        text += u']';
    }
    return text;
}

// ---- PersonRows ----------------------------------------------------------------------

int PersonRows::TickSingle(int row, bool checked) {
    if (row < 0 || row >= Count()) return -1;
    int unticked = -1;
    if (checked) {
        if (Tag >= 0 && Tag != row && Tag < Count()) {
            SetChecked(Tag, false);
            unticked = Tag;
        }
        SetChecked(row, true);
        Tag = row;
    } else {
        SetChecked(row, false);
        if (row == Tag) Tag = -1;
    }
    return unticked;
}

void PersonRows::SetAllChecked(bool checked) {
    for (int row = Count() - 1; row >= 0; --row) SetChecked(row, checked);
}

void PersonRows::RowRemoved(int row) {
    if (Tag == row) Tag = -1;
    else if (Tag > row) --Tag;
}

// ---- AllPersonsList ------------------------------------------------------------------

AllPersonsList::AllPersonsList(bool trackChanges) {
    PersonHolder holder;
    holder.onPersonGone = [this](TPerson* gone, TPerson*) { RemovePerson(gone); };
    holder.onFamilyCleared = [this] { Clear(); };
    holderId_ = AddPersonHolder(std::move(holder));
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
    if (observer.beforeReset) observer.beforeReset();
    ScopedWaitCursor wait;
    ProgressSetCaption(GetLangText("FillList"));
    ProgressShow();
    const int count = NumberPersonList(FamilyList);
    SetProgressCount(count);
    childWord_ = GetLangText("Child");
    childrenWord_ = GetLangText("Children");

    persons_.clear();
    names_.clear();
    rows_.clear();
    persons_.reserve(std::size_t(count));
    names_.reserve(std::size_t(count));
    std::vector<int> estimates;
    if (measure) estimates.reserve(std::size_t(count));
    const int bracketWidth = measure ? SumAdvances(*measure, u" []") : 0;

    int done = 0;
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = GetNextPerson(p), ++done) {
        if (done % kProgressStride == 0) ShowProgress(done, 1, 1);
        persons_.push_back(p);
        names_.push_back(FormatSurnameFirstW(p));
        if (measure) {
            const WideString life = FormatLifeData(p, false, true, childWord_, childrenWord_);
            int width = SumAdvances(*measure, names_.back());
            if (!life.empty()) width += bracketWidth + SumAdvances(*measure, life);
            estimates.push_back(width);
        }
    }
    ShowProgress(done, 1, 1);
    rows_.resize(persons_.size());
    checks_.assign(persons_.size(), checkAll ? 1 : 0);

    // The widest row: exact widths of the rows whose summed advances come near the largest sum.
    widest_ = 0;
    if (measure && !estimates.empty()) {
        const int top = *std::max_element(estimates.begin(), estimates.end());
        std::vector<int> near;
        for (std::size_t i = 0; i < estimates.size(); ++i)
            if (estimates[i] >= top - kMeasureSlack) near.push_back(int(i));
        if (near.size() > kMaxMeasured) {
            std::partial_sort(near.begin(), near.begin() + kMaxMeasured, near.end(),
                              [&](int a, int b) { return estimates[std::size_t(a)] > estimates[std::size_t(b)]; });
            near.resize(kMaxMeasured);
        }
        int exact = 0;
        for (int row : near) exact = std::max(exact, measure->TextWidth(RowText(row)));
        widest_ = exact + 100;
    }

    Tag = -1;
    rowOfValid_ = false;
    BuildNameIndex();
    stale_ = false;
    ProgressClose();
    if (observer.afterReset) observer.afterReset();
}

void AllPersonsList::Clear() {
    if (observer.beforeReset) observer.beforeReset();
    persons_.clear();
    names_.clear();
    rows_.clear();
    checks_.clear();
    nameIndex_.clear();
    nameIndexValid_ = true;
    rowOf_.clear();
    rowOfValid_ = true;
    widest_ = 0;
    Tag = -1;
    stale_ = true;
    if (observer.afterReset) observer.afterReset();
}

const WideString& AllPersonsList::RowText(int row) const {
    if (row < 0 || row >= Count()) return kNoText;
    WideString& text = rows_[std::size_t(row)];
    if (text.empty()) text = PersonRowText(persons_[std::size_t(row)], childWord_, childrenWord_);
    return text;
}

TPerson* AllPersonsList::PersonAt(int row) const {
    return row >= 0 && row < Count() ? persons_[std::size_t(row)] : nullptr;
}

bool AllPersonsList::Checked(int row) const { return row >= 0 && row < Count() && checks_[std::size_t(row)]; }

void AllPersonsList::SetChecked(int row, bool checked) {
    if (row >= 0 && row < Count()) checks_[std::size_t(row)] = checked ? 1 : 0;
}

int AllPersonsList::RowOf(const TPerson* person) const {
    if (!person) return -1;
    if (!rowOfValid_) {
        rowOf_.clear();
        rowOf_.reserve(persons_.size());
        for (std::size_t i = persons_.size(); i-- > 0;) rowOf_[persons_[i]] = int(i);
        rowOfValid_ = true;
    }
    auto it = rowOf_.find(person);
    return it == rowOf_.end() ? -1 : it->second;
}

int AllPersonsList::RowsMade() const {
    return int(std::count_if(rows_.begin(), rows_.end(), [](const WideString& t) { return !t.empty(); }));
}

void AllPersonsList::BuildNameIndex() const {
    nameIndex_.clear();
    nameIndex_.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) nameIndex_.emplace_back(FoldedHash(names_[i]), int(i));
    std::sort(nameIndex_.begin(), nameIndex_.end());
    nameIndexValid_ = true;
}

int AllPersonsList::FindName(WideStringView text) const {
    if (!nameIndexValid_) BuildNameIndex();
    const std::uint64_t h = FoldedHash(text);
    auto it = std::lower_bound(nameIndex_.begin(), nameIndex_.end(), std::make_pair(h, -1));
    // Rows of one hash come in row order: the first that really matches is the first row.
    for (; it != nameIndex_.end() && it->first == h; ++it)
        if (EqualNoCase(names_[std::size_t(it->second)], text)) return it->second;
    return -1;
}

void AllPersonsList::RemovePerson(const TPerson* person) {
    for (;;) {
        auto it = std::find(persons_.begin(), persons_.end(), person);
        if (it == persons_.end()) return;
        const int row = int(it - persons_.begin());
        if (observer.beforeRemove) observer.beforeRemove(row);
        persons_.erase(it);
        names_.erase(names_.begin() + row);
        rows_.erase(rows_.begin() + row);
        checks_.erase(checks_.begin() + row);
        RowRemoved(row);
        nameIndexValid_ = false;
        rowOfValid_ = false;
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
    if (observer.beforeReset) observer.beforeReset();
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
