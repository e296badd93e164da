#include "model/DeletePerson.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "app/Settings.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/Relatives.h"
#include "model/TextShares.h"
#include "platform/PointerMap.h"

namespace {

template <class Goes>
void RedirectEntries(TRelativeEntry* e, Goes goes, TPerson* replacement, bool clearNames) {
    for (; e; e = e->Next.get()) {
        if (!goes(e->Person)) continue;
        e->Person = replacement;
        if (clearNames) e->NameText.reset();
    }
}

// Redirects the links held by other to the persons goes says yes for; clears
// the name texts kept for them when asked.
template <class Goes>
void RedirectReferencesIf(TPerson* other, Goes goes, TPerson* replacement, bool clearNames) {
    if (goes(other->Father)) {
        other->Father = replacement;
        if (clearNames) other->FatherName.reset();
    }
    if (goes(other->Mother)) {
        other->Mother = replacement;
        if (clearNames) other->MotherName.reset();
    }
    RedirectEntries(other->Children.get(), goes, replacement, clearNames);
    RedirectEntries(other->Siblings.get(), goes, replacement, clearNames);
    // The entry itself stays (with its partnership key); only its texts go.
    for (TPartnerEntry* e = other->Partners.get(); e; e = e->Next.get()) {
        if (!goes(e->Partner)) continue;
        e->Partner = replacement;
        if (clearNames) {
            e->MarriageDate.reset();
            e->MarriagePlace.reset();
            e->PartnerName.reset();
        }
    }
}

// Redirects the links to person held by other; clears the name texts kept for it when asked.
void RedirectReferences(TPerson* other, const TPerson* person, TPerson* replacement, bool clearNames) {
    RedirectReferencesIf(other, [person](const TPerson* p) { return p == person; }, replacement, clearNames);
}

} // namespace

namespace {

// Unlinks the record and redirects the links to it; walk visits every person
// that may link it. dispose takes the record once every holder has let it go;
// stays tells who of the others is not removed with it.
template <class Walk, class Dispose>
void RemoveRecord(TPerson* person, bool clearNames, TPerson* replacement, Walk walk, Dispose dispose,
                  const std::function<bool(const TPerson*)>& stays) {
    if (!person || person == replacement) return;
    if (replacement) clearNames = false;

    TPerson* const previous = person->Previous;
    TPerson* const next = person->Next;
    if (!previous && !next && FamilyList == person) {
        FamilyList = nullptr;
    } else {
        if (previous) previous->Next = next;
        if (next) next->Previous = previous;
        // The record's own relatives go with it; everybody else's links to it are redirected.
        walk([&](TPerson* p) {
            if (p != person) RedirectReferences(p, person, replacement, clearNames);
        });
        if (FamilyList == person) FamilyList = previous ? previous : next;
    }
    // A family the partner goes on holding keeps its lines; a merge settles
    // its partnerships itself.
    if (!replacement)
        for (TPartnerEntry* e = person->Partners.get(); e; e = e->Next.get())
            LetGoPartnershipKey(person, *e, e->Partner, stays);

    // Without a replacement the start person is chosen automatically again.
    if (StartPerson.get() == person && !replacement) StartPersonMode = 0;
    // Start person and current person follow the replacement; remembered picks,
    // hit list nodes and history entries of the person go; then every other holder.
    NotifyPersonDeleted(person, replacement);
    dispose(person);

    SetModified(true);
    ++DeletedPersonCount;
}

} // namespace

void DeletePersonImpl(TPerson* person, bool clearNames, TPerson* replacement) {
    TPerson* const first = person ? GetFirstPerson(FamilyList) : nullptr;
    // The others' notes, sources and kept lines stay as they were.
    const WrittenSharesCheck check(SharesWriter::Pass, [person](const TPerson* p) { return p == person; });
    RemoveRecord(person, clearNames, replacement, [&](auto visit) {
        // The first person is taken before the record leaves the chain.
        for (TPerson* p = first == person ? person->Next : first; p; p = p->Next) visit(p);
    }, DestroyPerson, [person](const TPerson* p) { return p != person; });
    check.Verify();
}

void DeletePersonLinkedBy(TPerson* person, bool clearNames, TPerson* replacement,
                          std::span<TPerson* const> linkers) {
    RemoveRecord(person, clearNames, replacement, [&](auto visit) {
        for (TPerson* p : linkers)
            if (p) visit(p);
    }, DestroyPerson, [person](const TPerson* p) { return p != person; });
}

int DeletePersons(std::span<TPerson* const> persons, bool clearNames,
                  const std::function<void(std::size_t)>& step) {
    // true while the person is still to be removed
    PointerMap<bool> going;
    going.Reserve(persons.size());
    for (TPerson* p : persons)
        if (p) going.TryEmplace(p, true);
    if (going.Size() == 0) return 0;
    auto goes = [&going](const TPerson* p) { return p && going.Find(p); };
    const WrittenSharesCheck check(SharesWriter::Pass, goes);
    // Links among the persons that go are left: none of them stays.
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
        if (!goes(p)) RedirectReferencesIf(p, goes, nullptr, clearNames);
    // The records are freed at the end in the order of their addresses: freed in
    // the list's order, neighbours in memory would be merged again and again.
    std::vector<TPerson*> removed;
    removed.reserve(going.Size());
    for (std::size_t i = 0; i < persons.size(); ++i) {
        step(i);
        TPerson* const p = persons[i];
        if (!p) continue;
        bool* const left = going.TryEmplace(p, true).first;
        if (!*left) continue; // a repeat
        *left = false;
        RemoveRecord(p, clearNames, nullptr, [](auto) {}, [&removed](TPerson* gone) { removed.push_back(gone); },
                     [&goes](const TPerson* q) { return !goes(q); });
    }
    std::sort(removed.begin(), removed.end(), std::less<TPerson*>());
    for (TPerson* p : removed) DestroyPerson(p);
    check.Verify();
    return static_cast<int>(removed.size());
}

void DeletePerson(TPerson* person) { DeletePersonImpl(person, PLauchVerweise != 0, nullptr); }

void DeletePersonEx(TPerson* person, bool clearNames) { DeletePersonImpl(person, clearNames, nullptr); }

void ReplacePerson(TPerson* person, TPerson* replacement) { DeletePersonImpl(person, false, replacement); }
