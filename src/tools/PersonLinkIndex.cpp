#include "tools/PersonLinkIndex.h"

#include <algorithm>

#include "model/DeletePerson.h"
#include "model/Person.h"

void PersonLinkIndex::Build() {
    linkers_.clear();
    removed_.clear();
    // One entry per person at most: sized once instead of rehashed as it grows.
    std::size_t persons = 0;
    TPerson* const first = GetFirstPerson(FamilyList);
    for (TPerson* p = first; p; p = p->Next) ++persons;
    linkers_.reserve(persons);
    for (TPerson* p = first; p; p = p->Next) NoteLinksOf(p);
}

void PersonLinkIndex::Note(TPerson* from, TPerson* to) {
    if (to && from && to != from) linkers_[to].push_back(from);
}

void PersonLinkIndex::NoteLinksOf(TPerson* p) {
    Note(p, p->Father);
    Note(p, p->Mother);
    for (TRelativeEntry* e = p->Children.get(); e; e = e->Next.get()) Note(p, e->Person);
    for (TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get()) Note(p, e->Person);
    for (TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get()) Note(p, e->Partner);
}

std::vector<TPerson*> PersonLinkIndex::LinkersOf(TPerson* person) {
    auto it = linkers_.find(person);
    if (it == linkers_.end()) return {};
    std::vector<TPerson*>& list = it->second;
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    list.erase(std::remove_if(list.begin(), list.end(), [this](TPerson* p) { return IsRemoved(p); }), list.end());
    return list;
}

void PersonLinkIndex::Remove(TPerson* person, bool clearNames, TPerson* replacement) {
    if (!person || person == replacement || IsRemoved(person)) return;
    std::vector<TPerson*> linkers = LinkersOf(person);
    removed_.insert(person);
    DeletePersonLinkedBy(person, clearNames, replacement, linkers);
    if (replacement) {
        std::vector<TPerson*>& target = linkers_[replacement];
        for (TPerson* p : linkers)
            if (p != replacement) target.push_back(p);
    }
    linkers_.erase(person);
}
