#pragma once
// Person lists kept outside the family list that must never point at a freed
// record. Each list takes part in the person-holder notifications of
// PersonHolders.h for as long as it lives:
// - PersonTextList (the navigator's histories): the entries of a deleted or
//   merged person leave the list.
// - PersonList (parallel lists such as the refused merge pairs): an entry of a
//   merged person takes the replacement, an entry of a deleted person becomes
//   null, so parallel lists stay aligned.
// Clearing the family empties both kinds.

#include <unordered_map>
#include <vector>

#include "platform/WideString.h"

struct TPerson;

class PersonTextList {
public:
    struct Item {
        WideString Text;          // display text
        TPerson* Object = nullptr; // not owned
    };

    PersonTextList();
    ~PersonTextList();
    PersonTextList(const PersonTextList&) = delete;
    PersonTextList& operator=(const PersonTextList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const Item& operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
    const std::vector<Item>& Items() const { return items_; }

    void Add(WideString text, TPerson* person);
    // index is clamped to 0 ... Count().
    void Insert(int index, WideString text, TPerson* person);
    // Nothing for an index outside the list.
    void Delete(int index);
    void Clear() { items_.clear(); }
    // First entry holding the person; -1 when none.
    int IndexOfObject(const TPerson* person) const;
    // Removes every entry holding the person.
    void RemoveObject(const TPerson* person);

private:
    std::vector<Item> items_;
    int holderId_;
};

class PersonList {
public:
    PersonList();
    ~PersonList();
    PersonList(const PersonList&) = delete;
    PersonList& operator=(const PersonList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TPerson* operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
    const std::vector<TPerson*>& Items() const { return items_; }

    void Add(TPerson* person) {
        items_.push_back(person);
        ++revision_;
        if (placesBuilt_) places_[person].push_back(items_.size() - 1);
    }
    void Clear() {
        items_.clear();
        places_.clear();
        placesBuilt_ = false;
        ++revision_;
    }
    void Reserve(std::size_t count) { items_.reserve(count); }
    // First position holding the person; -1 when none (and for null).
    int IndexOf(const TPerson* person) const;
    // Every position holding the person, in order.
    std::vector<std::size_t> PlacesOf(const TPerson* person) const;
    // Raised by every change of the entries (a replaced or deleted person's
    // too), so an index built over the list knows when it is stale.
    unsigned long long Revision() const { return revision_; }

private:
    // The entries of a removed person take its replacement.
    void PersonGone(TPerson* gone, TPerson* replacement);
    // True when the places are kept (made now for a long list).
    bool KeepsPlaces() const;

    std::vector<TPerson*> items_;
    unsigned long long revision_ = 0;
    // Where each person stands, made when a long list is first asked or hears
    // of a removal: a merge of many persons would otherwise walk every entry
    // (the refused pairs) for each person it removes or pair it tests.
    mutable std::unordered_map<const TPerson*, std::vector<std::size_t>> places_;
    mutable bool placesBuilt_ = false;
    int holderId_;
};

// The navigator's persons shown before and after the current one (display
// name and person), most recent last.
extern PersonTextList BackHistory;
extern PersonTextList ForwardHistory;
