#include "mainwin/PersonPickList.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/Language.h"
#include "app/Progress.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/Locale.h"
#include "platform/UiServices.h"

namespace {

const WideString kNoText;

// The progress window moves every this many persons: a step lets pending
// events run, which costs more than the row it stands for.
constexpr int kProgressStride = 512;
// Measuring stops when no estimate comes this close to the widest measured row
// (kerning and shaping make a sum differ from the measured width a little).
constexpr int kMeasureSlack = 12;
constexpr std::size_t kMaxMeasured = 256;

char16_t Fold(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    return WideCharUpper(c);
}

std::uint32_t FoldedHash(WideStringView text) {
    std::uint32_t h = 2166136261u;
    for (char16_t c : text) {
        h ^= Fold(c);
        h *= 16777619u;
    }
    return h;
}

bool EqualNoCase(WideStringView a, WideStringView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// Widths of row parts summed from the stored texts without making the texts:
// a byte outside ASCII counts as the widest character, so an estimate is never
// below the width of the text the row shows (up to kerning).
class WidthEstimator {
public:
    WidthEstimator(const TextMeasure& measure, WideStringView childWord, WideStringView childrenWord)
        : measure_(measure) {
        for (int c = 0; c < 128; ++c) ascii_[std::size_t(c)] = measure.CharAdvance(char16_t(c));
        for (int c = 0; c < 256; ++c) widest_ = std::max(widest_, measure.CharAdvance(char16_t(c)));
        dots_ = Exact(u"...");
        comma_ = Exact(u", ");
        blank_ = Exact(u" ");
        brackets_ = Exact(u" []");
        parens_ = Exact(u"()");
        dash_ = Exact(u" - ");
        child_ = Exact(childWord);
        children_ = Exact(childrenWord);
        for (int d = 0; d < 10; ++d) digits_ = std::max(digits_, measure.CharAdvance(char16_t(u'0' + d)));
    }

    int Exact(WideStringView text) const {
        int width = 0;
        for (char16_t c : text) width += c < 128 ? ascii_[c] : measure_.CharAdvance(c);
        return width;
    }

    // "Surname, Given names Second given names".
    int Name(const TPerson* p) const {
        const int surname = Stored(p->BirthName.view());
        const int given = Stored(p->GivenNames.view()) + Stored(p->SecondGivenNames.view()) + blank_;
        return (surname ? surname : dots_) + comma_ + std::max(given, dots_);
    }

    // " [" life data "]", or 0 when the row has none.
    int LifeData(const TPerson* p) const {
        const int birth = DatePart(p->BirthDate.view(), p->ExtraTexts[1].view());
        const int death = DatePart(p->DeathDate.view(), p->ExtraTexts[8].view());
        int line = death ? (birth ? birth : dots_) + dash_ + death : birth;
        if (const int n = CountNamedChildren(p); n > 0) {
            if (line) line += blank_;
            line += parens_ + digits_ * int(std::to_string(n).size()) + blank_ + (n == 1 ? child_ : children_);
        }
        return line ? line + brackets_ : 0;
    }

private:
    int Stored(std::string_view text) const {
        int width = 0;
        for (char c : text) {
            const auto b = static_cast<unsigned char>(c);
            width += b < 128 ? ascii_[b] : widest_;
        }
        return width;
    }
    int DatePart(std::string_view date, std::string_view churchDate) const {
        if (!date.empty()) return Stored(date);
        return churchDate.empty() ? 0 : Stored(churchDate) + parens_;
    }

    const TextMeasure& measure_;
    std::array<int, 128> ascii_{};
    int widest_ = 0;
    int dots_ = 0, comma_ = 0, blank_ = 0, brackets_ = 0, parens_ = 0, dash_ = 0, child_ = 0, children_ = 0;
    int digits_ = 0;
};

} // namespace

namespace {

bool IsAsciiText(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void AppendAscii(WideString& out, std::string_view text) {
    for (char c : text) out.push_back(char16_t(c));
}

} // namespace

WideString SurnameFirstName(const TPerson* person) {
    if (!person) return {};
    const std::string_view surname = person->BirthName.view();
    const std::string_view given = person->GivenNames.view();
    const std::string_view second = person->SecondGivenNames.view();
    // Most names are plain ASCII: one string made, no decoding.
    if (!IsAsciiText(surname) || !IsAsciiText(given) || !IsAsciiText(second)) return FormatSurnameFirstW(person);
    const std::string strippedGiven = StripCallNameMarks(given);
    const std::string strippedSecond = StripCallNameMarks(second);
    WideString out;
    out.reserve(surname.size() + strippedGiven.size() + strippedSecond.size() + 6);
    if (surname.empty()) out += u"...";
    else AppendAscii(out, surname);
    out += u", ";
    if (strippedGiven.empty() && strippedSecond.empty()) {
        out += u"...";
    } else {
        AppendAscii(out, strippedGiven);
        if (!strippedGiven.empty() && !strippedSecond.empty()) out += u' ';
        AppendAscii(out, strippedSecond);
    }
    return out;
}

WideString PersonRowText(const TPerson* person, WideStringView childWord, WideStringView childrenWord) {
    WideString text = SurnameFirstName(person);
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

AllPersonsList::AllPersonsList(bool trackChanges, bool withNames) : withNames_(withNames) {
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
    childWord_ = GetLangText("Child");
    childrenWord_ = GetLangText("Children");

    persons_.clear();
    names_.clear();
    rows_.clear();
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = GetNextPerson(p)) persons_.push_back(p);
    const int count = Count();
    SetProgressCount(count);
    if (withNames_) {
        names_.reserve(persons_.size());
        StartNameIndex(persons_.size());
    }
    std::vector<int> estimates;
    std::optional<WidthEstimator> estimator;
    if (measure) {
        estimates.reserve(persons_.size());
        estimator.emplace(*measure, childWord_, childrenWord_);
    }
    for (int row = 0; row < count; ++row) {
        if (row % kProgressStride == 0) ShowProgress(row, 1, 1);
        const TPerson* p = persons_[std::size_t(row)];
        if (withNames_) {
            names_.push_back(SurnameFirstName(p));
            IndexName(row); // while the name is fresh in the cache
        }
        if (estimator)
            estimates.push_back((withNames_ ? estimator->Exact(names_.back()) : estimator->Name(p)) +
                                estimator->LifeData(p));
    }
    ShowProgress(count, 1, 1);
    checks_.assign(persons_.size(), checkAll ? 1 : 0);
    widest_ = measure && count > 0 ? FindWidest(*measure, estimates) + 100 : 0;

    Tag = -1;
    rowOfValid_ = false;
    stale_ = false;
    ProgressClose();
    if (observer.afterReset) observer.afterReset();
}

// The estimates are sums of advances that no row's text exceeds: rows are
// measured from the largest estimate down until no estimate can beat the
// widest measured row.
int AllPersonsList::FindWidest(const TextMeasure& measure, const std::vector<int>& estimates) const {
    std::vector<std::pair<int, int>> heap;
    heap.reserve(estimates.size());
    for (std::size_t i = 0; i < estimates.size(); ++i) heap.emplace_back(estimates[i], int(i));
    std::make_heap(heap.begin(), heap.end());
    int best = 0;
    for (std::size_t measured = 0; !heap.empty() && measured < kMaxMeasured; ++measured) {
        if (heap.front().first + kMeasureSlack <= best) break;
        const int row = heap.front().second;
        std::pop_heap(heap.begin(), heap.end());
        heap.pop_back();
        best = std::max(best, measure.TextWidth(RowText(row)));
    }
    return best;
}

void AllPersonsList::Clear() {
    if (observer.beforeReset) observer.beforeReset();
    persons_.clear();
    names_.clear();
    rows_.clear();
    checks_.clear();
    nameIndex_.clear();
    nameIndexValid_ = false;
    rowOf_.clear();
    rowOfValid_ = true;
    widest_ = 0;
    Tag = -1;
    stale_ = true;
    if (observer.afterReset) observer.afterReset();
}

const WideString& AllPersonsList::RowText(int row) const {
    if (row < 0 || row >= Count()) return kNoText;
    auto [it, made] = rows_.try_emplace(row);
    if (made) it->second = PersonRowText(persons_[std::size_t(row)], childWord_, childrenWord_);
    return it->second;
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

int AllPersonsList::RowsMade() const { return int(rows_.size()); }

// An open-addressing table of (hash of the folded name, row + 1); rows go in
// in order, so along one probe sequence equal names meet their first row first.
void AllPersonsList::StartNameIndex(std::size_t names) const {
    std::size_t size = 16;
    while (size < names * 2) size *= 2;
    nameIndex_.assign(size, {0, 0});
    nameIndexValid_ = true;
}

void AllPersonsList::IndexName(int row) const {
    const std::uint32_t h = FoldedHash(names_[std::size_t(row)]);
    const std::size_t mask = nameIndex_.size() - 1;
    std::size_t slot = h & mask;
    while (nameIndex_[slot].second != 0) slot = (slot + 1) & mask;
    nameIndex_[slot] = {h, row + 1};
}

void AllPersonsList::BuildNameIndex() const {
    StartNameIndex(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) IndexName(int(i));
}

int AllPersonsList::FindName(WideStringView text) const {
    if (!withNames_) return -1;
    if (!nameIndexValid_) BuildNameIndex();
    const std::uint32_t h = FoldedHash(text);
    const std::size_t mask = nameIndex_.size() - 1;
    for (std::size_t slot = h & mask; nameIndex_[slot].second != 0; slot = (slot + 1) & mask) {
        const int row = nameIndex_[slot].second - 1;
        if (nameIndex_[slot].first == h && EqualNoCase(names_[std::size_t(row)], text)) return row;
    }
    return -1;
}

void AllPersonsList::RemovePerson(const TPerson* person) {
    for (;;) {
        auto it = std::find(persons_.begin(), persons_.end(), person);
        if (it == persons_.end()) return;
        const int row = int(it - persons_.begin());
        if (observer.beforeRemove) observer.beforeRemove(row);
        persons_.erase(it);
        if (withNames_) names_.erase(names_.begin() + row);
        std::unordered_map<int, WideString> made;
        for (auto& [madeRow, text] : rows_)
            if (madeRow != row) made.emplace(madeRow > row ? madeRow - 1 : madeRow, std::move(text));
        rows_ = std::move(made);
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
