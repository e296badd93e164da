#include "model/DeletePerson.h"

#include "app/Settings.h"
#include "model/ChangeState.h"
#include "model/Person.h"
#include "model/PersonHolders.h"
#include "model/Relatives.h"

namespace {

void RedirectEntries(TRelativeEntry* e, const TPerson* person, TPerson* replacement, bool clearNames) {
    for (; e; e = e->Next.get()) {
        if (e->Person != person) continue;
        e->Person = replacement;
        if (clearNames) e->NameText.reset();
    }
}

// Redirects the links to person held by other; clears the name texts kept for it when asked.
void RedirectReferences(TPerson* other, const TPerson* person, TPerson* replacement, bool clearNames) {
    if (other->Father == person) {
        other->Father = replacement;
        if (clearNames) other->FatherName.reset();
    }
    if (other->Mother == person) {
        other->Mother = replacement;
        if (clearNames) other->MotherName.reset();
    }
    RedirectEntries(other->Children.get(), person, replacement, clearNames);
    RedirectEntries(other->Siblings.get(), person, replacement, clearNames);
    // The entry itself stays (with its partnership key); only its texts go.
    for (TPartnerEntry* e = other->Partners.get(); e; e = e->Next.get()) {
        if (e->Partner != person) continue;
        e->Partner = replacement;
        if (clearNames) {
            e->MarriageDate.reset();
            e->MarriagePlace.reset();
            e->PartnerName.reset();
        }
    }
}

} // namespace

namespace {

// Unlinks the record and redirects the links to it; walk visits every person that may link it.
template <class Walk>
void RemoveRecord(TPerson* person, bool clearNames, TPerson* replacement, Walk walk) {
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

    // Without a replacement the start person is chosen automatically again.
    if (StartPerson.get() == person && !replacement) StartPersonMode = 0;
    // Start person and current person follow the replacement; remembered picks,
    // hit list nodes and history entries of the person go; then every other holder.
    NotifyPersonDeleted(person, replacement);
    DestroyPerson(person);

    SetModified(true);
    ++DeletedPersonCount;
}

} // namespace

void DeletePersonImpl(TPerson* person, bool clearNames, TPerson* replacement) {
    TPerson* const first = person ? GetFirstPerson(FamilyList) : nullptr;
    RemoveRecord(person, clearNames, replacement, [&](auto visit) {
        // The first person is taken before the record leaves the chain.
        for (TPerson* p = first == person ? person->Next : first; p; p = p->Next) visit(p);
    });
}

void DeletePersonLinkedBy(TPerson* person, bool clearNames, TPerson* replacement,
                          std::span<TPerson* const> linkers) {
    RemoveRecord(person, clearNames, replacement, [&](auto visit) {
        for (TPerson* p : linkers)
            if (p) visit(p);
    });
}

void DeletePerson(TPerson* person) { DeletePersonImpl(person, PLauchVerweise != 0, nullptr); }

void DeletePersonEx(TPerson* person, bool clearNames) { DeletePersonImpl(person, clearNames, nullptr); }

void ReplacePerson(TPerson* person, TPerson* replacement) { DeletePersonImpl(person, false, replacement); }
