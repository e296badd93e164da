#include "tools/Plausibility.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "model/Dates.h"
#include "model/PersonTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "tools/PlausibilityRules.h"

namespace plausi_detail {

WideString Text(const char* stored) { return stored ? StoredToWide(stored) : WideString(); }

Dmy ReadDmy(const char* text) {
    Dmy d;
    d.text = text;
    ParseDate(text, d.day, d.month, d.year);
    return d;
}

bool After(const Dmy& a, const Dmy& b) { return IsDmyAfter(a.day, a.month, a.year, b.day, b.month, b.year); }
bool AfterOrEqual(const Dmy& a, const Dmy& b) {
    return IsDmyAfterOrEqual(a.day, a.month, a.year, b.day, b.month, b.year);
}
int YearsBetween(const Dmy& from, const Dmy& to) {
    return YearsBetweenDmy(from.day, from.month, from.year, to.day, to.month, to.year);
}

namespace {

// Below this many entries a list is walked; from it on it is indexed.
constexpr int kIndexFrom = 16;

template <class Entry>
int CountUpTo(const Entry* e, int limit) {
    int n = 0;
    for (; e && n < limit; e = e->Next.get()) ++n;
    return n;
}

// A hash table of a partner list's persons: the first entry and how many link each.
template <class Link>
void FillLinkTable(const TPartnerEntry* head, std::vector<const TPerson*>& persons, std::vector<Link>& links) {
    std::size_t n = 0;
    for (const TPartnerEntry* e = head; e; e = e->Next.get()) ++n;
    std::size_t size = 32;
    while (size < 2 * n) size *= 2;
    persons.assign(size, nullptr);
    links.assign(size, Link{0, 0});
    const std::size_t mask = size - 1;
    int entry = 0;
    for (const TPartnerEntry* e = head; e; e = e->Next.get(), ++entry) {
        const TPerson* p = e->Partner;
        if (!p) continue;
        for (std::size_t i = HashPerson(p) & mask;; i = (i + 1) & mask) {
            if (persons[i] == p) {
                ++links[i].count;
                break;
            }
            if (!persons[i]) {
                persons[i] = p;
                links[i] = Link{entry, 1};
                break;
            }
        }
    }
}


} // namespace

int BackLinks::NumberOf(const TPerson* person) const {
    if (numbers_.empty()) return -1;
    const std::size_t mask = numbers_.size() - 1;
    for (std::size_t i = HashPerson(person) & mask;; i = (i + 1) & mask) {
        if (numbers_[i].first == person) return numbers_[i].second;
        if (!numbers_[i].first) return -1;
    }
}

int BackLinks::Number(const TPerson* person) {
    if (static_cast<std::size_t>(numbered_ + 1) * 2 > numbers_.size()) {
        std::vector<std::pair<const TPerson*, int>> old = std::move(numbers_);
        numbers_.assign(std::max<std::size_t>(64, old.size() * 2), {nullptr, 0});
        const std::size_t mask = numbers_.size() - 1;
        for (const auto& slot : old) {
            if (!slot.first) continue;
            std::size_t i = HashPerson(slot.first) & mask;
            while (numbers_[i].first) i = (i + 1) & mask;
            numbers_[i] = slot;
        }
    }
    const std::size_t mask = numbers_.size() - 1;
    for (std::size_t i = HashPerson(person) & mask;; i = (i + 1) & mask) {
        if (numbers_[i].first == person) return numbers_[i].second;
        if (!numbers_[i].first) {
            numbers_[i] = {person, numbered_};
            return numbered_++;
        }
    }
}

const BackLinks::ListIndex* BackLinks::IndexOf(Kind kind, const TPerson* lister) {
    auto& cache = index_[kind];
    auto it = cache.find(lister);
    if (it == cache.end()) {
        // Short lists are walked without an index; a list already indexed is
        // not counted again (a long list's count walks its first entries).
        const int length = kind == Partners ? CountUpTo(lister->Partners.get(), kIndexFrom)
                                            : CountUpTo((kind == Children ? lister->Children : lister->Siblings).get(),
                                                        kIndexFrom);
        if (length < kIndexFrom) return nullptr;
        ListIndex built;
        auto add = [&](const TPerson* p) {
            if (!p) return;
            const auto n = static_cast<std::size_t>(Number(p));
            if (n / 64 >= built.members.size()) built.members.resize(n / 64 + 1, 0);
            built.members[n / 64] |= std::uint64_t{1} << (n % 64);
        };
        if (kind == Partners) {
            for (const TPartnerEntry* e = lister->Partners.get(); e; e = e->Next.get()) add(e->Partner);
            FillLinkTable(lister->Partners.get(), built.persons, built.links);
        } else {
            for (const TRelativeEntry* e = (kind == Children ? lister->Children : lister->Siblings).get(); e;
                 e = e->Next.get())
                add(e->Person);
        }
        it = cache.emplace(lister, std::move(built)).first;
    }
    return &it->second;
}

bool BackLinks::IsMember(const ListIndex& index, const TPerson* candidate) const {
    const int n = NumberOf(candidate);
    if (n < 0) return false;
    const auto word = static_cast<std::size_t>(n) / 64;
    return word < index.members.size() && (index.members[word] >> (n % 64) & 1) != 0;
}

bool BackLinks::Lists(Kind kind, const TPerson* lister, const TPerson* candidate) {
    if (!literal_ && lister && candidate)
        if (const ListIndex* index = IndexOf(kind, lister)) return IsMember(*index, candidate);
    switch (kind) {
    case Children: return HasChild(lister, candidate);
    case Siblings: return HasSibling(lister, candidate);
    case Partners: return HasPartner(lister, candidate);
    }
    return false;
}

int BackLinks::SinglePartnerIndex(const TPerson* lister, const TPerson* candidate) {
    const ListIndex* index = !literal_ && lister && candidate ? IndexOf(Partners, lister) : nullptr;
    if (!index) return IndexOfSinglePartner(lister, candidate);
    const std::size_t mask = index->persons.size() - 1;
    for (std::size_t i = HashPerson(candidate) & mask;; i = (i + 1) & mask) {
        const TPerson* p = index->persons[i];
        if (!p) return -1;
        if (p == candidate) return index->links[i].count == 1 ? index->links[i].first : -2;
    }
}

void BackLinks::ForgetLister(const TPerson* lister) {
    for (auto& cache : index_) cache.erase(lister);
}

void Checker::Report(TPerson* on, WideString text, std::string_view key, int page, int rule) {
    if (stopped) return;
    if (mode.listMode && mode.quiet && rowQuiet) return;
    sink->Deliver(PlausiFinding{on, std::move(text), page, key, rule});
    if (mode.listMode)
        ++count;
    else
        stopped = true;
}

} // namespace plausi_detail

using namespace plausi_detail;

PlausiOptions PlausiOptions::FromSettings() {
    PlausiOptions o;
    o.einsegnungIstKonfirmation = EinsegnungIstKonfirmation != 0;
    o.zukunftsdatum = PlausiZukunftsdatum != 0;
    o.minAlterGeburt = PlausiMinAlterGeburt;
    o.maxAlterGeburtM = PlausiMaxAlterGeburtM;
    o.maxAlterGeburtW = PlausiMaxAlterGeburtW;
    o.minAlterEhe = PlausiMinAlterEhe;
    o.maxDiffPartner = PlausiMaxDiffPartner;
    o.maxDiffGeschwister = PlausiMaxDiffGeschwister;
    o.maxAlter = PlausiMaxAlter;
    o.unterstriche = PlausiUnterstriche != 0;
    o.unbekanntesGeschlecht = PlausiUnbekanntesGeschlecht != 0;
    o.doppeltePersonen = PlausiDoppeltePersonen != 0;
    o.keineVerweise = PlausiKeineVerweise != 0;
    o.suchtBilder = PlausiSuchtBilder != 0;
    return o;
}

struct PlausibilityEngine::Impl {
    Impl(const PlausiOptions& o, CalendarDate t, bool literal) : options(o), backLinks(literal), checker(options, t, backLinks) {}
    PlausiOptions options;
    BackLinks backLinks;
    Checker checker;
};

PlausibilityEngine::PlausibilityEngine(const PlausiOptions& options, std::optional<CalendarDate> today,
                                       bool literalLinks)
    : impl_(std::make_unique<Impl>(options, today ? *today : Today(), literalLinks)) {}

PlausibilityEngine::~PlausibilityEngine() = default;

int PlausibilityEngine::Check(TPerson* person, PlausiCheckMode mode, PlausiSink& sink) {
    if (!person) return 0;
    Checker& c = impl_->checker;
    c.person = person;
    c.mode = mode;
    c.sink = &sink;
    c.count = 0;
    c.stopped = false;
    c.rowQuiet = false;
    RunRelationRules(c);
    if (!c.stopped) RunDateRules(c);
    c.seenRelatives.Clear();
    c.seenPartners.Clear();
    if (!mode.listMode) return c.stopped ? -1 : 0;
    return c.count;
}

int CheckPersonPlausibility(TPerson* person, PlausiCheckMode mode, PlausiSink& sink, const PlausiOptions& options,
                            std::optional<CalendarDate> today) {
    PlausibilityEngine engine(options, today);
    return engine.Check(person, mode, sink);
}

WideString FormatMissingLinkText(const TPerson* person, std::string_view relationKey) {
    return GetLangText("MissingLinkTo") + u" " + GetLangText(relationKey) + u"\n" +
           StoredToWide(FormatGivenFirst(person).c_str()) + u".";
}
