/*
 * Keeps person pointers held outside the family list from dangling. PersonPtr objects join an
 * intrusive doubly linked list headed by g_firstPtr when built and leave it when destroyed, while
 * other holders register callback pairs in a map keyed by increasing ids. Both notify functions
 * record the family change, rewrite every linked PersonPtr, update the hit list or reference list,
 * and only then run the callbacks.
 */
#include "model/PersonHolders.h"

#include <map>
#include <vector>

#include "model/ChangeState.h"
#include "model/Person.h"

namespace {

// A function-local static is built on its first call, so a holder can be added even from another
// file's static initialiser.
std::map<int, PersonHolder>& Holders() {
    static std::map<int, PersonHolder> holders;
    return holders;
}
int g_nextHolderId = 1;

// Every live PersonPtr, linked through the objects themselves (constant
// initialised, so globals may register during static initialisation).
PersonPtr* g_firstPtr = nullptr;

// Callbacks may add or remove holders while they run: walk a snapshot of ids.
template <class Call>
void ForEachHolder(Call call) {
    // Ids are copied first: a holder that a callback removed is skipped by the lookup, and one
    // added meanwhile is not called this round.
    std::vector<int> ids;
    ids.reserve(Holders().size());
    for (const auto& [id, holder] : Holders()) ids.push_back(id);
    for (int id : ids) {
        auto it = Holders().find(id);
        if (it != Holders().end()) call(it->second);
    }
}

} // namespace

int AddPersonHolder(PersonHolder holder) {
    int id = g_nextHolderId++;
    Holders()[id] = std::move(holder);
    return id;
}

void RemovePersonHolder(int id) { Holders().erase(id); }

void NotifyPersonDeleted(TPerson* gone, TPerson* replacement) {
    if (!gone) return;
    NoteWholeFamilyChanged();
    // PersonPtr objects are rewritten before the callbacks run, so a callback that reads one
    // already sees it cleared or moved.
    for (PersonPtr* p = g_firstPtr; p; p = p->nextHolder_)
        if (p->person_ == gone)
            p->person_ = p->policy_ == PersonPtr::FollowReplacement ? replacement : nullptr;
    RemovePersonFromHitList(gone);
    ForEachHolder([&](PersonHolder& h) {
        if (h.onPersonGone) h.onPersonGone(gone, replacement);
    });
}

void NotifyFamilyCleared() {
    NoteWholeFamilyChanged();
    for (PersonPtr* p = g_firstPtr; p; p = p->nextHolder_) p->person_ = nullptr;
    ClearPersonRefList();
    ForEachHolder([](PersonHolder& h) {
        if (h.onFamilyCleared) h.onFamilyCleared();
    });
}

// ---- PersonPtr ------------------------------------------------------------------

PersonPtr::PersonPtr(Policy policy) noexcept : policy_(policy) { Link(); }

PersonPtr::PersonPtr(TPerson* person, Policy policy) noexcept : person_(person), policy_(policy) { Link(); }

PersonPtr::PersonPtr(const PersonPtr& other) noexcept : person_(other.person_), policy_(other.policy_) { Link(); }

// The object keeps its place in the list; only the target changes.
PersonPtr& PersonPtr::operator=(const PersonPtr& other) noexcept {
    person_ = other.person_;
    return *this;
}

PersonPtr& PersonPtr::operator=(TPerson* person) noexcept {
    person_ = person;
    return *this;
}

PersonPtr::~PersonPtr() { Unlink(); }

void PersonPtr::Link() noexcept {
    nextHolder_ = g_firstPtr;
    if (g_firstPtr) g_firstPtr->prevHolder_ = this;
    g_firstPtr = this;
}

// A null prevHolder_ marks the head of the list, so the head moves on to the next object.
void PersonPtr::Unlink() noexcept {
    if (prevHolder_) prevHolder_->nextHolder_ = nextHolder_;
    else g_firstPtr = nextHolder_;
    if (nextHolder_) nextHolder_->prevHolder_ = prevHolder_;
    prevHolder_ = nextHolder_ = nullptr;
}
