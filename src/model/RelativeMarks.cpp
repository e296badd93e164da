#include "model/RelativeMarks.h"

#include <cstring>
#include <unordered_map>
#include <utility>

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

} // namespace

void MarkRelatives(TPerson* person, int steps, int down, int up) {
    std::vector<Budget> queue{{person, steps, down, up}};
    auto push = [&queue](const Budget& b) {
        if (b.person) queue.push_back(b);
    };
    if (down < 0 && up < 0) {
        // Only the steps limit: the first visit always has the most steps left.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const Budget b = queue[i];
            if (!b.person || b.person->WorkNumber != 0) continue;
            b.person->WorkNumber = 1;
            if (b.steps != 0) ExpandRelatives(b, push);
        }
        return;
    }
    // With generation limits a later, equally short path may still leave more
    // room up or down: keep the (down, up) pairs each person was expanded with.
    std::unordered_map<TPerson*, std::vector<std::pair<int, int>>> expanded;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Budget b = queue[i];
        if (!b.person) continue;
        auto it = expanded.find(b.person);
        if (it == expanded.end()) {
            if (b.person->WorkNumber != 0) continue; // marked before the walk
            it = expanded.emplace(b.person, std::vector<std::pair<int, int>>()).first;
        } else {
            bool covered = false;
            for (const auto& [d, u] : it->second)
                if (AtLeast(d, b.down) && AtLeast(u, b.up)) covered = true;
            if (covered) continue;
            // Without a step limit a budget grows without end only around circular
            // parentage (each round up one more generation down, or the other way
            // round): past a few rounds it counts as unlimited, which it is.
            if (b.steps < 0 && it->second.size() >= kRoundsBeforeUnlimited) b.down = b.up = -1;
        }
        it->second.emplace_back(b.down, b.up);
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
