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

template <class Entry, class LinkOf>
void Collect(const Entry* e, LinkOf linkOf, std::vector<std::pair<const TPerson*, int>>& out) {
    for (int i = 0; e; e = e->Next.get(), ++i)
        if (const TPerson* p = linkOf(*e)) out.emplace_back(p, i);
}

const TPerson* RelativeLink(const TRelativeEntry& e) { return e.Person; }
const TPerson* PartnerLink(const TPartnerEntry& e) { return e.Partner; }

} // namespace

const BackLinks::Link* BackLinks::Find(Kind kind, const TPerson* lister, const TPerson* candidate, bool& indexed) {
    indexed = false;
    if (literal_ || !lister || !candidate) return nullptr;
    auto& cache = index_[kind];
    auto it = cache.find(lister);
    if (it == cache.end()) {
        // Short lists are walked without an index; a list already indexed is
        // not counted again (a long list's count walks its first entries).
        const int length = kind == Partners ? CountUpTo(lister->Partners.get(), kIndexFrom)
                                            : CountUpTo((kind == Children ? lister->Children : lister->Siblings).get(),
                                                        kIndexFrom);
        if (length < kIndexFrom) return nullptr;
        std::vector<std::pair<const TPerson*, int>> links;
        if (kind == Partners)
            Collect(lister->Partners.get(), PartnerLink, links);
        else
            Collect((kind == Children ? lister->Children : lister->Siblings).get(), RelativeLink, links);
        std::stable_sort(links.begin(), links.end(), [](const auto& a, const auto& b) {
            return std::less<const TPerson*>()(a.first, b.first);
        });
        ListIndex merged;
        for (const auto& [p, i] : links) {
            if (!merged.persons.empty() && merged.persons.back() == p) {
                ++merged.links.back().count;
            } else {
                merged.persons.push_back(p);
                merged.links.push_back({i, 1});
            }
        }
        it = cache.emplace(lister, std::move(merged)).first;
    }
    indexed = true;
    const ListIndex& index = it->second;
    const auto pos = std::lower_bound(index.persons.begin(), index.persons.end(), candidate,
                                      std::less<const TPerson*>());
    if (pos == index.persons.end() || *pos != candidate) return nullptr;
    return &index.links[static_cast<std::size_t>(pos - index.persons.begin())];
}

bool BackLinks::Lists(Kind kind, const TPerson* lister, const TPerson* candidate) {
    bool indexed = false;
    const Link* link = Find(kind, lister, candidate, indexed);
    if (indexed) return link != nullptr;
    switch (kind) {
    case Children: return HasChild(lister, candidate);
    case Siblings: return HasSibling(lister, candidate);
    case Partners: return HasPartner(lister, candidate);
    }
    return false;
}

int BackLinks::SinglePartnerIndex(const TPerson* lister, const TPerson* candidate) {
    bool indexed = false;
    const Link* link = Find(Partners, lister, candidate, indexed);
    if (!indexed) return IndexOfSinglePartner(lister, candidate);
    if (!link) return -1;
    return link->count == 1 ? link->first : -2;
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
