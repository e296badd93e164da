/*
 * Carries the plausibility engine's helpers and driver. The date helpers wrap the Dmy routines.
 * BackLinks answers whether a relative lists a person, and Checker::Report routes findings to the
 * sink. BackLinks numbers each person it meets and caches, per list kind and lister, a bitset of
 * the list's members once the list has at least kIndexFrom entries. For shorter lists, or in
 * literal mode, it walks the list instead. PlausibilityEngine keeps one Checker and one BackLinks
 * across checks, and Check resets only the per-person state.
 */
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
    // The parsed date fills the DmyDate base; text is then set from the input pointer.
    static_cast<DmyDate&>(d) = ReadDmyDate(text);
    d.text = text;
    return d;
}

bool After(const Dmy& a, const Dmy& b) { return IsDmyAfter(a, b); }
bool AfterOrEqual(const Dmy& a, const Dmy& b) { return IsDmyAfterOrEqual(a, b); }
int YearsBetween(const Dmy& from, const Dmy& to) { return YearsBetweenDmy(from, to); }

int AgeYears(const Dmy& birth, const Dmy& event) {
    const int years = YearsBetween(birth, event);
    // Only a negative result falls back to the plain year difference. It uses EraYear when either
    // date is marked beforeEra. Example: birth year 1900 and event year 1850 without era marks
    // give −50.
    if (years >= 0) return years;
    if (birth.beforeEra || event.beforeEra) return static_cast<int>(EraYear(event) - EraYear(birth));
    return event.year - birth.year;
}

namespace {

// Below this many entries a list is walked; from it on it is indexed.
constexpr int kIndexFrom = 16;

template <class Entry>
int CountUpTo(const Entry* e, int limit) {
    int n = 0;
    // Stopping at limit means that deciding whether a long list needs an index costs at most limit
    // steps.
    for (; e && n < limit; e = e->Next.get()) ++n;
    return n;
}

// A partner list's persons: the first entry and how many link each.
template <class Link>
void FillLinkTable(const TPartnerEntry* head, PointerMap<Link>& links) {
    int entry = 0;
    for (const TPartnerEntry* e = head; e; e = e->Next.get(), ++entry) {
        if (!e->Partner) continue;
        // entry counts every entry, linked or not, so first is a position in the whole list.
        // Example: entries [null, A, B, A] give A {1, 2} and B {2, 1}.
        const auto [link, added] = links.TryEmplace(e->Partner, Link{entry, 1});
        if (!added) ++link->count;
    }
}

} // namespace

int BackLinks::NumberOf(const TPerson* person) const {
    const int* n = numbers_.Find(person);
    return n ? *n : -1;
}

int BackLinks::Number(const TPerson* person) {
    // Numbers are handed out from 0 in the order persons are first met and are never reused, which
    // keeps the bitsets short.
    const auto [n, added] = numbers_.TryEmplace(person, numbered_);
    if (added) ++numbered_;
    return *n;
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
        // A short list gets no cache entry, so every later call for that lister walks up to 16
        // entries again.
        if (length < kIndexFrom) return nullptr;
        ListIndex built;
        auto add = [&](const TPerson* p) {
            if (!p) return;
            const auto n = static_cast<std::size_t>(Number(p));
            // Example: number 70 lands in word 1 (70/64) at bit 6 (70%64). The vector grows to two
            // words if it is shorter.
            if (n / 64 >= built.members.size()) built.members.resize(n / 64 + 1, 0);
            built.members[n / 64] |= std::uint64_t{1} << (n % 64);
        };
        if (kind == Partners) {
            for (const TPartnerEntry* e = lister->Partners.get(); e; e = e->Next.get()) add(e->Partner);
            // Partner lists also record each partner's first entry and entry count, which
            // SinglePartnerIndex reads.
            FillLinkTable(lister->Partners.get(), built.links);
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
    // A person with no number, or one numbered after this index was built, falls beyond its words
    // or on a zero bit, and counts as absent.
    if (n < 0) return false;
    const auto word = static_cast<std::size_t>(n) / 64;
    return word < index.members.size() && (index.members[word] >> (n % 64) & 1) != 0;
}

bool BackLinks::Lists(Kind kind, const TPerson* lister, const TPerson* candidate) {
    // The index is consulted only when both persons are non-null and literal mode is off;
    // otherwise the plain list functions decide.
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
    const Link* link = index->links.Find(candidate);
    if (!link) return -1;
    // A partner linked by several entries gives −2; one linked once gives its entry position.
    return link->count == 1 ? link->first : -2;
}

void BackLinks::ForgetLister(const TPerson* lister) {
    // The lister's index of every kind is dropped, so the next lookup rebuilds it from the edited
    // lists.
    for (auto& cache : index_) cache.erase(lister);
}

void Checker::Report(TPerson* on, WideString text, std::string_view key, int page, int rule) {
    // Once stop mode has delivered a finding, stopped blocks every later report, which is why
    // Check skips the date rules.
    if (stopped) return;
    // Quiet list mode drops a report only while rowQuiet is set.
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
    // Members are built in declaration order, so options and backLinks exist before checker is
    // constructed with them.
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
    // The per-call fields are reset so that one engine can check many persons; the back-link cache
    // is kept across them.
    c.person = person;
    c.mode = mode;
    c.sink = &sink;
    c.count = 0;
    c.stopped = false;
    c.rowQuiet = false;
    RunRelationRules(c);
    if (!c.stopped) RunDateRules(c);
    // The seen lists are emptied after each person, so duplicates are judged within one person's
    // lists only.
    c.seenRelatives.Clear();
    c.seenPartners.Clear();
    if (!mode.listMode) return c.stopped ? -1 : 0;
    return c.count;
}

int CheckPersonPlausibility(TPerson* person, PlausiCheckMode mode, PlausiSink& sink, const PlausiOptions& options,
                            std::optional<CalendarDate> today) {
    // A fresh engine per call builds its back-link index anew each time.
    PlausibilityEngine engine(options, today);
    return engine.Check(person, mode, sink);
}

WideString FormatMissingLinkText(const TPerson* person, std::string_view relationKey) {
    return GetLangText("MissingLinkTo") + u" " + GetLangText(relationKey) + u"\n" +
           StoredToWide(FormatGivenFirst(person).c_str()) + u".";
}
