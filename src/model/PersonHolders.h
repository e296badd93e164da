#pragma once
// One mechanism that keeps every holder of a person pointer outside the family
// list free of dangling pointers: when a person is deleted (or merged into a
// replacement) and when the whole family is cleared.
//
// - Single pointers (CurrentPerson, StartPerson, RememberedPicks, members of
//   dialogs) are PersonPtr objects: they clear themselves, or follow the
//   replacement of a merge when made with PersonPtr::FollowReplacement.
// - The hit list (HitList) loses the person's nodes / is emptied.
// - Lists elsewhere (navigator histories, pick dialogs, check lists) register
//   callbacks with AddPersonHolder.

#include <functional>

struct TPerson;

struct PersonHolder {
    // The person is about to be destroyed; replacement is the person that takes
    // its place after a merge, or null for a plain deletion.
    std::function<void(TPerson* gone, TPerson* replacement)> onPersonGone;
    // Every person of the family is about to be destroyed (or has been).
    std::function<void()> onFamilyCleared;
};

// Returns an id for RemovePersonHolder.
int AddPersonHolder(PersonHolder holder);
void RemovePersonHolder(int id);

// Called by the deletion routine before it destroys the record: every PersonPtr
// holding gone is cleared (or set to replacement when it follows merges), gone's
// nodes leave HitList, and every registered holder hears of it.
void NotifyPersonDeleted(TPerson* gone, TPerson* replacement = nullptr);
// Called by ClearFamily: every PersonPtr becomes null, HitList is emptied and
// every registered holder hears of it.
void NotifyFamilyCleared();

// A person pointer that cannot dangle: it takes part in the notifications
// above. Use it for globals and members that hold a person between operations.
class PersonPtr {
public:
    enum Policy {
        ClearOnDelete,     // a deleted person leaves null
        FollowReplacement, // a merged person leaves its replacement (null on a plain deletion)
    };

    explicit PersonPtr(Policy policy = ClearOnDelete) noexcept;
    PersonPtr(TPerson* person, Policy policy = ClearOnDelete) noexcept;
    PersonPtr(const PersonPtr& other) noexcept;
    // Copies the pointer; the policy stays this object's own.
    PersonPtr& operator=(const PersonPtr& other) noexcept;
    PersonPtr& operator=(TPerson* person) noexcept;
    ~PersonPtr();

    TPerson* get() const noexcept { return person_; }
    operator TPerson*() const noexcept { return person_; }
    TPerson* operator->() const noexcept { return person_; }
    TPerson& operator*() const noexcept { return *person_; }

private:
    friend void NotifyPersonDeleted(TPerson*, TPerson*);
    friend void NotifyFamilyCleared();
    void Link() noexcept;
    void Unlink() noexcept;

    TPerson* person_ = nullptr;
    Policy policy_;
    PersonPtr* prevHolder_ = nullptr;
    PersonPtr* nextHolder_ = nullptr;
};
