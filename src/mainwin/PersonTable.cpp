#include "mainwin/PersonTable.h"

#include <algorithm>
#include <array>
#include <optional>

#include "controls/LookupCompletion.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/Prefetch.h"

namespace {

// The progress window moves every this many rows: a step lets pending
// events run, which costs more than the row it stands for.
constexpr int kProgressStride = 512;
// Measuring stops when no estimate comes this close to the widest measured row
// (kerning and shaping make a sum differ from the measured width a little).
constexpr int kMeasureSlack = 12;
constexpr std::size_t kMaxMeasured = 256;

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

// The records lie anywhere in memory: the rows a few steps ahead are fetched
// while this one is made, instead of waiting for each of their texts in turn.
constexpr std::size_t kRecordsAhead = 16;
constexpr std::size_t kTextsAhead = 8;

void PrefetchRecord(const TPerson* p) {
    Prefetch(&p->Children);
    Prefetch(&p->SecondGivenNames);
    Prefetch(&p->DeathDate);
    Prefetch(&p->ExtraTexts[8]);
}

void PrefetchTexts(const TPerson* p) {
    Prefetch(p->BirthName.get());
    Prefetch(p->GivenNames.get());
    Prefetch(p->SecondGivenNames.get());
    Prefetch(p->BirthDate.get());
    Prefetch(p->DeathDate.get());
    Prefetch(p->ExtraTexts[1].get());
    Prefetch(p->ExtraTexts[8].get());
    Prefetch(p->Children.get());
}

// The table of the family as it is, dropped at every change of the records
// (also one that finds the family already marked modified).
class TableCache {
public:
    TableCache() {
        ChangeListener listener;
        listener.onRecordsChanged = [this] { Drop(); };
        listener.onCleared = [this] { Drop(); };
        changeId_ = AddChangeListener(std::move(listener));
        PersonHolder holder;
        holder.onPersonGone = [this](TPerson*, TPerson*) { Drop(); };
        holder.onFamilyCleared = [this] { Drop(); };
        holderId_ = AddPersonHolder(std::move(holder));
    }
    ~TableCache() {
        RemoveChangeListener(changeId_);
        RemovePersonHolder(holderId_);
    }
    TableCache(const TableCache&) = delete;
    TableCache& operator=(const TableCache&) = delete;

    void Drop() {
        if (table && table->Walked()) lastCount = table->Count();
        table.reset();
    }

    std::shared_ptr<const PersonTable> table;
    int lastCount = 0; // of the last table walked: the next one is expected about as long

private:
    int changeId_ = 0;
    int holderId_ = 0;
};

TableCache& Cache() {
    static TableCache cache;
    return cache;
}

// The last copy Without made, for the next list that loses the same person.
struct LastWithout {
    std::weak_ptr<const PersonTable> from;
    const TPerson* gone = nullptr;
    std::weak_ptr<const PersonTable> to;
};
LastWithout g_lastWithout;

} // namespace

// ---- Names and rows ------------------------------------------------------------------

WideString SurnameFirstName(const TPerson* person) {
    WideString out;
    AppendSurnameFirstW(out, person);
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

// ---- PersonTable ---------------------------------------------------------------------

PersonTable::PersonTable(int expectedCount) : expected_(std::max(expectedCount, 0)), walked_(false) {}

PersonTable::PersonTable(std::vector<TPerson*> persons) : persons_(std::move(persons)) {}

PersonTable::~PersonTable() = default;

void PersonTable::Walk() const {
    persons_.reserve(std::size_t(expected_));
    for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = GetNextPerson(p))
        persons_.push_back(p);
    walked_ = true;
}

int PersonTable::RowOf(const TPerson* person) const {
    if (!person) return -1;
    if (!rowOfValid_) {
        const std::vector<TPerson*>& persons = Persons();
        rowOf_.reserve(persons.size());
        for (std::size_t i = persons.size(); i-- > 0;) rowOf_[persons[i]] = int(i);
        rowOfValid_ = true;
    }
    auto it = rowOf_.find(person);
    return it == rowOf_.end() ? -1 : it->second;
}

int PersonTable::Prepare(bool withNames, const TextMeasure* measure, WideStringView childWord,
                         WideStringView childrenWord, const std::function<void(int row)>& step) const {
    const bool makeNames = withNames && !withNames_;
    const std::string key = measure ? measure->Key() : std::string();
    std::optional<int> known;
    if (measure && !key.empty())
        for (const Widest& w : widest_)
            if (w.key == key && w.childWord == childWord && w.childrenWord == childrenWord) known = w.width;
    const bool measureRows = measure && !known;

    std::vector<int> estimates;
    std::optional<WidthEstimator> estimator;
    const std::size_t expected = walked_ ? persons_.size() : std::size_t(expected_);
    if (measureRows) {
        estimates.reserve(expected);
        estimator.emplace(*measure, childWord, childrenWord);
    }
    if (makeNames) names_.reserve(expected);
    const bool named = withNames_ || makeNames;
    auto work = [&](std::size_t row) {
        if (step && row % kProgressStride == 0) step(int(row));
        const TPerson* p = persons_[row];
        if (makeNames) names_.push_back(SurnameFirstName(p));
        if (estimator)
            estimates.push_back((named ? estimator->Exact(names_[row]) : estimator->Name(p)) + estimator->LifeData(p));
    };
    if (!walked_ && (makeNames || measureRows)) {
        // The walk waits for each record in turn: the rows some steps behind
        // are made meanwhile, their records and texts fetched on the way.
        persons_.reserve(expected);
        std::size_t done = 0;
        for (TPerson* p = FamilyList ? GetFirstPerson(FamilyList) : nullptr; p; p = GetNextPerson(p)) {
            PrefetchRecord(p);
            persons_.push_back(p);
            const std::size_t walked = persons_.size();
            if (walked > kTextsAhead) PrefetchTexts(persons_[walked - 1 - kTextsAhead]);
            if (walked > kRecordsAhead) work(done++);
        }
        walked_ = true;
        for (; done < persons_.size(); ++done) {
            if (done + kTextsAhead < persons_.size()) PrefetchTexts(persons_[done + kTextsAhead]);
            work(done);
        }
    } else if (makeNames || measureRows) {
        for (std::size_t row = 0; row < Persons().size(); ++row) {
            if (row + kRecordsAhead < persons_.size()) PrefetchRecord(persons_[row + kRecordsAhead]);
            if (row + kTextsAhead < persons_.size()) PrefetchTexts(persons_[row + kTextsAhead]);
            work(row);
        }
    }
    if (makeNames) withNames_ = true;
    if (!measure || Persons().empty()) return 0;
    if (known) return *known;
    const int width = FindWidest(*measure, RowsFor(childWord, childrenWord), estimates);
    if (!key.empty()) widest_.push_back({key, WideString(childWord), WideString(childrenWord), width});
    return width;
}

// The estimates are sums of advances that no row's text exceeds: rows are
// measured from the largest estimate down until no estimate can beat the
// widest measured row.
int PersonTable::FindWidest(const TextMeasure& measure, MadeRows& rows, const std::vector<int>& estimates) const {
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
        best = std::max(best, measure.TextWidth(RowText(row, rows.childWord, rows.childrenWord)));
    }
    return best;
}

const std::vector<WideString>& PersonTable::Names() const {
    if (!withNames_) Prepare(true, nullptr, {}, {}, {});
    return names_;
}

const LookupIndex& PersonTable::NameIndex() const {
    if (!nameIndex_) nameIndex_ = std::make_unique<LookupIndex>(Names());
    return *nameIndex_;
}

PersonTable::MadeRows& PersonTable::RowsFor(WideStringView childWord, WideStringView childrenWord) const {
    for (MadeRows& m : made_)
        if (m.childWord == childWord && m.childrenWord == childrenWord) return m;
    MadeRows& m = made_.emplace_back();
    m.childWord = childWord;
    m.childrenWord = childrenWord;
    return m;
}

const WideString& PersonTable::RowText(int row, WideStringView childWord, WideStringView childrenWord) const {
    MadeRows& made = RowsFor(childWord, childrenWord);
    auto [it, fresh] = made.rows.try_emplace(row);
    if (fresh) it->second = PersonRowText(Persons()[std::size_t(row)], childWord, childrenWord);
    return it->second;
}

int PersonTable::RowsMade(WideStringView childWord, WideStringView childrenWord) const {
    for (const MadeRows& m : made_)
        if (m.childWord == childWord && m.childrenWord == childrenWord) return int(m.rows.size());
    return 0;
}

std::shared_ptr<const PersonTable> PersonTable::Without(const TPerson* person) const {
    std::shared_ptr<const PersonTable> self = shared_from_this();
    if (g_lastWithout.gone == person && g_lastWithout.from.lock() == self)
        if (std::shared_ptr<const PersonTable> copy = g_lastWithout.to.lock()) return copy;
    const int row = RowOf(person);
    if (row < 0) return self;

    std::vector<TPerson*> persons = Persons();
    persons.erase(persons.begin() + row);
    auto copy = std::make_shared<PersonTable>(std::move(persons));
    if (withNames_) {
        copy->names_ = names_;
        copy->names_.erase(copy->names_.begin() + row);
        copy->withNames_ = true;
    }
    for (const MadeRows& m : made_) {
        MadeRows& moved = copy->made_.emplace_back();
        moved.childWord = m.childWord;
        moved.childrenWord = m.childrenWord;
        for (const auto& [madeRow, text] : m.rows)
            if (madeRow != row) moved.rows.emplace(madeRow > row ? madeRow - 1 : madeRow, text);
    }
    g_lastWithout = {self, person, copy};
    return copy;
}

std::shared_ptr<const PersonTable> SharedPersonTable() {
    TableCache& cache = Cache();
    // A family emptied without notice leaves no rows behind.
    if (cache.table && !FamilyList && cache.table->Count() > 0) cache.Drop();
    if (!cache.table) cache.table = std::make_shared<PersonTable>(cache.lastCount);
    return cache.table;
}
