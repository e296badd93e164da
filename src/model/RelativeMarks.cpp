#include "model/RelativeMarks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/StoredText.h"

// Breadth-first walks: a person is first met over a shortest path, that is
// with the most steps and generations left, so a mark never has to be
// revisited for a larger budget except where up and down limits differ.

void MarkAncestors(TPerson* person, int generations) {
    std::vector<std::pair<TPerson*, int>> queue{{person, generations}};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        auto [p, n] = queue[i];
        if (n == 0 || !p || p->WorkNumber == 1) continue;
        p->WorkNumber = 1;
        const int next = n > 0 ? n - 1 : n;
        if (p->Father) queue.emplace_back(p->Father, next);
        if (p->Mother) queue.emplace_back(p->Mother, next);
    }
}

void MarkAllAncestors(TPerson* person) { MarkAncestors(person, -1); }

void MarkDescendants(TPerson* person) {
    std::vector<TPerson*> stack{person};
    while (!stack.empty()) {
        TPerson* p = stack.back();
        stack.pop_back();
        if (!p || p->WorkNumber == 1) continue;
        p->WorkNumber = 1;
        for (TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
            if (e->Person) stack.push_back(e->Person);
    }
}

namespace {

constexpr std::size_t kRoundsBeforeUnlimited = 32;

struct Budget {
    TPerson* person;
    int steps, down, up; // negative: no limit
};

// a leaves at least as much room as b (negative is unlimited).
bool AtLeast(int a, int b) { return a < 0 || (b >= 0 && a >= b); }

template <class Push>
void ExpandRelatives(const Budget& b, Push push) {
    TPerson* p = b.person;
    const int s = b.steps > 0 ? b.steps - 1 : b.steps;
    if (b.up != 0) {
        const int up = b.up > 0 ? b.up - 1 : b.up;
        const int down = b.down >= 0 ? b.down + 1 : b.down;
        push(Budget{p->Father, s, down, up});
        push(Budget{p->Mother, s, down, up});
    }
    for (TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) push(Budget{e->Person, s, b.down, b.up});
    if (b.down != 0) {
        const int down = b.down > 0 ? b.down - 1 : b.down;
        const int up = b.up >= 0 ? b.up + 1 : b.up;
        for (TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) push(Budget{e->Person, s, down, up});
    }
    for (TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) push(Budget{e->Partner, s, b.down, b.up});
}

// The (down, up) pairs each person was expanded with: an open-addressing
// table over the persons, the pairs chained in one pool (a walk over a whole
// family would otherwise make a node and a list per person).
class ExpansionTable {
public:
    struct Entry {
        TPerson* person = nullptr;
        int last = -1; // the pair added last, -1 none
        std::size_t count = 0;
    };

    Entry* Find(const TPerson* person) {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = Slot(person);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].person == person) return &slots_[i];
            if (!slots_[i].person) return nullptr;
        }
    }
    Entry* Add(TPerson* person) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        std::size_t i = Slot(person);
        while (slots_[i].person) i = (i + 1) & (slots_.size() - 1);
        slots_[i].person = person;
        ++used_;
        return &slots_[i];
    }
    bool Covers(const Entry& entry, int down, int up) const {
        for (int k = entry.last; k >= 0; k = pairs_[static_cast<std::size_t>(k)].previous)
            if (AtLeast(pairs_[static_cast<std::size_t>(k)].down, down) &&
                AtLeast(pairs_[static_cast<std::size_t>(k)].up, up))
                return true;
        return false;
    }
    void Append(Entry& entry, int down, int up) {
        pairs_.push_back({down, up, entry.last});
        entry.last = static_cast<int>(pairs_.size()) - 1;
        ++entry.count;
    }

private:
    struct Pair {
        int down, up, previous;
    };
    std::size_t Slot(const TPerson* person) const {
        std::uint64_t x = reinterpret_cast<std::uintptr_t>(person);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<std::size_t>(x) & (slots_.size() - 1);
    }
    void Grow() {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), Entry{});
        for (const Entry& e : old) {
            if (!e.person) continue;
            std::size_t i = Slot(e.person);
            while (slots_[i].person) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = e;
        }
    }

    std::vector<Entry> slots_; // a power of two in size, at most half used
    std::size_t used_ = 0;
    std::vector<Pair> pairs_;
};

// Once the walk is past half of the queue, the budgets done go: the queue stays
// about as long as the walk's front instead of holding every budget pushed.
void DropDone(std::vector<Budget>& queue, std::size_t& next) {
    if (next < 4096 || next * 2 < queue.size()) return;
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(next));
    next = 0;
}

} // namespace

void MarkRelatives(TPerson* person, int steps, int down, int up) {
    std::vector<Budget> queue{{person, steps, down, up}};
    auto push = [&queue](const Budget& b) {
        if (b.person) queue.push_back(b);
    };
    if (down < 0 && up < 0) {
        // Only the steps limit: the first visit always has the most steps left.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            DropDone(queue, i);
            const Budget b = queue[i];
            if (!b.person || b.person->WorkNumber != 0) continue;
            b.person->WorkNumber = 1;
            if (b.steps != 0) ExpandRelatives(b, push);
        }
        return;
    }
    // With generation limits a later, equally short path may still leave more
    // room up or down: keep the (down, up) pairs each person was expanded with.
    ExpansionTable expanded;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        DropDone(queue, i);
        Budget b = queue[i];
        if (!b.person) continue;
        ExpansionTable::Entry* entry = expanded.Find(b.person);
        if (!entry) {
            if (b.person->WorkNumber != 0) continue; // marked before the walk
            entry = expanded.Add(b.person);
        } else {
            if (expanded.Covers(*entry, b.down, b.up)) continue;
            // Without a step limit a budget grows without end only around circular
            // parentage (each round up one more generation down, or the other way
            // round): past a few rounds it counts as unlimited, which it is.
            if (b.steps < 0 && entry->count >= kRoundsBeforeUnlimited) b.down = b.up = -1;
        }
        expanded.Append(*entry, b.down, b.up);
        b.person->WorkNumber = 1;
        if (b.steps != 0) ExpandRelatives(b, push);
    }
}

void MarkAllRelatives(TPerson* person, int steps) { MarkRelatives(person, steps, -1, -1); }

bool AppendTextOccurrence(const char* field, const char* text, std::vector<WideString>* list) {
    if (!field || !*field || !text || !*text || !std::strstr(field, text)) return false;
    if (list) list->push_back(u"  - >" + DecodeStoredText(field) + u"<");
    return true;
}

bool ListTextOccurrences(TPerson* person, const char* text, std::vector<WideString>* list) {
    if (!person) return false;
    bool any = false;
    auto test = [&](const OwnedText& field) {
        if (AppendTextOccurrence(field.get(), text, list)) any = true;
        return any && !list;
    };
    TPerson& p = *person;
    for (const OwnedText* f : {&p.BirthName, &p.GivenNames, &p.BirthDate, &p.BirthPlace, &p.Occupation, &p.FatherName,
                               &p.MotherName, &p.DeathDate, &p.DeathPlace, &p.Sources, &p.Notes})
        if (test(*f)) return true;
    for (const OwnedText& f : p.ExtraTexts)
        if (test(f)) return true;
    for (const TPartnerEntry* e = p.Partners.get(); e; e = e->Next.get())
        if (test(e->MarriageDate) || test(e->MarriagePlace) || test(e->PartnerName)) return true;
    for (const TRelativeEntry* e = p.Children.get(); e; e = e->Next.get())
        if (test(e->NameText)) return true;
    for (const TRelativeEntry* e = p.Siblings.get(); e; e = e->Next.get())
        if (test(e->NameText)) return true;
    return any;
}
