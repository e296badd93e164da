#pragma once
// The check of a chain read from a (possibly damaged) family file, shared by
// the family-file tests and the fuzz target, which has no test framework.

#include <string>
#include <unordered_set>

#include "model/Person.h"

namespace fftest {

// Empty when every record of the chain at first is linked both ways, no
// record stands in it twice and every link of every record points at a
// record of the same chain; otherwise the first fault found.
inline std::string ChainFault(const TPerson* first) {
    std::unordered_set<const TPerson*> records;
    const TPerson* previous = nullptr;
    for (const TPerson* p = first; p; p = p->Next) {
        if (p->Previous != previous) return "a record not linked back to the one before it";
        if (!records.insert(p).second) return "a record twice in the chain";
        previous = p;
    }
    auto outside = [&](const TPerson* q) { return q && records.count(q) == 0; };
    for (const TPerson* p : records) {
        if (outside(p->Father) || outside(p->Mother)) return "a parent outside the chain";
        for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
            if (outside(e->Person)) return "a sibling outside the chain";
        for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
            if (outside(e->Person)) return "a child outside the chain";
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            if (outside(e->Partner)) return "a partner outside the chain";
    }
    return {};
}

} // namespace fftest
