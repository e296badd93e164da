/*
 * Keeps a reverse-link table for the family. Build numbers every person, gathers each link as a
 * (target, linker) pair and lays them out by target number in one counted array (start_, built_).
 * Links noted later go onto per-number chains in extras_. LinkersOf merges both, then drops
 * repeats and removed persons. Remove marks the person, deletes it, and with a replacement moves
 * its former linkers onto the replacement's chain. Build clears all state, so anything noted
 * before it is lost.
 */
#include "tools/PersonLinkIndex.h"

#include <algorithm>
#include <utility>

#include "model/DeletePerson.h"
#include "model/Person.h"

namespace {

// Calls visit with every person the person links.
template <class Visit>
void ForEachLink(TPerson* p, Visit visit) {
    visit(p->Father);
    visit(p->Mother);
    for (TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) visit(e->Person);
    for (TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) visit(e->Person);
    for (TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) visit(e->Partner);
}

} // namespace

std::uint32_t PersonLinkIndex::NumberOf(const TPerson* person) {
    // Numbers follow first sight, so a new number equals the old size (the third person seen gets
    // 2), and extraHead_ and removed_ grow by one to stay indexed by it.
    const auto [number, added] = numberOf_.TryEmplace(person, static_cast<std::uint32_t>(numberOf_.Size()));
    if (added) {
        extraHead_.push_back(kNone);
        removed_.push_back(0);
    }
    return *number;
}

void PersonLinkIndex::Build() {
    numberOf_ = {};
    start_.clear();
    built_.clear();
    extras_.clear();
    extraHead_.clear();
    removed_.clear();
    const std::vector<TPerson*>& chain = CollectedChain(FamilyList);
    const std::vector<TPerson*> persons(chain.begin(), chain.end());
    numberOf_.Reserve(persons.size());
    extraHead_.reserve(persons.size());
    removed_.reserve(persons.size());
    // Family members take numbers 0..n-1 first. A link target outside the family gets a higher
    // number at the lookup below, which is why start_ is sized afterwards.
    for (TPerson* p : persons) NumberOf(p);
    // The links as (target, linker); the targets' numbers are looked up
    // afterwards, each slot asked for ahead, as the targets lie anywhere in
    // the table. Then laid out by target in one array.
    std::vector<std::pair<TPerson*, TPerson*>> links;
    links.reserve(4 * persons.size());
    for (TPerson* p : persons)
        ForEachLink(p, [&](TPerson* to) {
            // Null targets and self-links are dropped.
            if (to && to != p) links.emplace_back(to, p);
        });
    constexpr std::size_t kAhead = 16;
    std::vector<std::uint32_t> targets(links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (i + kAhead < links.size()) numberOf_.FetchAhead(links[i + kAhead].first);
        targets[i] = NumberOf(links[i].first);
    }
    start_.assign(numberOf_.Size() + 1, 0);
    // Counting sort: counts go one slot to the right, and prefix sums turn them into starts. For
    // example, targets 0,0,1 give start_ = 0,2,3.
    for (const std::uint32_t to : targets) ++start_[to + 1];
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    built_.resize(links.size());
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    // Each target's cursor advances, so its linkers keep their order in links.
    for (std::size_t i = 0; i < links.size(); ++i) built_[fill[targets[i]]++] = links[i].second;
}

void PersonLinkIndex::AddLinker(std::uint32_t to, TPerson* from) {
    // Prepends, so a chain runs newest first.
    extras_.push_back({from, extraHead_[to]});
    extraHead_[to] = static_cast<std::uint32_t>(extras_.size() - 1);
}

void PersonLinkIndex::Note(TPerson* from, TPerson* to) {
    if (to && from && to != from) AddLinker(NumberOf(to), from);
}

void PersonLinkIndex::NoteLinksOf(TPerson* p) {
    ForEachLink(p, [&](TPerson* to) { Note(p, to); });
}

bool PersonLinkIndex::IsRemoved(const TPerson* person) const {
    const std::uint32_t* number = numberOf_.Find(person);
    return number && removed_[*number] != 0;
}

std::vector<TPerson*> PersonLinkIndex::LinkersOf(TPerson* person) {
    const std::uint32_t* found = numberOf_.Find(person);
    if (!found) return {};
    const std::uint32_t n = *found;
    std::vector<TPerson*> list;
    // A person numbered after Build has no built range.
    if (n + 1 < start_.size()) list.assign(built_.begin() + start_[n], built_.begin() + start_[n + 1]);
    for (std::uint32_t x = extraHead_[n]; x != kNone; x = extras_[x].next) list.push_back(extras_[x].from);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    // Sorting by address lets unique drop repeats.
    list.erase(std::remove_if(list.begin(), list.end(), [this](TPerson* p) { return IsRemoved(p); }), list.end());
    return list;
}

void PersonLinkIndex::Remove(TPerson* person, bool clearNames, TPerson* replacement) {
    if (!person || person == replacement || IsRemoved(person)) return;
    const std::vector<TPerson*> linkers = LinkersOf(person);
    removed_[NumberOf(person)] = 1;
    DeletePersonLinkedBy(person, clearNames, replacement, linkers);
    if (replacement) {
        const std::uint32_t target = NumberOf(replacement);
        // The replacement is not made its own linker.
        for (TPerson* p : linkers)
            if (p != replacement) AddLinker(target, p);
    }
}
