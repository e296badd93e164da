/*
 * Keeps two kinds of person lists in step with the person-holder notifications: each list
 * registers a pair of callbacks with AddPersonHolder when it is built and withdraws them when it
 * is destroyed. PersonTextList drops the entries of a person that goes. PersonList writes the
 * replacement into those entries instead, so the positions of parallel lists stay in line. Once a
 * PersonList reaches 64 entries it keeps a map from person to ascending positions, so that lookups
 * and replacements need not walk the whole list.
 */
#include "model/HeldPersonLists.h"

#include <algorithm>
#include <utility>

#include "model/PersonHolders.h"

PersonTextList BackHistory;
PersonTextList ForwardHistory;

// The lambdas capture this, which is why copying is deleted: a copy would leave the registered
// callbacks pointing at the original.
PersonTextList::PersonTextList()
    : holderId_(AddPersonHolder(PersonHolder{[this](TPerson* gone, TPerson*) { RemoveObject(gone); },
                                             [this] { Clear(); }})) {}

PersonTextList::~PersonTextList() { RemovePersonHolder(holderId_); }

void PersonTextList::Add(WideString text, TPerson* person) { items_.push_back(Item{std::move(text), person}); }

void PersonTextList::Insert(int index, WideString text, TPerson* person) {
    // Example: with 3 entries, index -5 inserts at the front and index 10 appends.
    const int at = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + at, Item{std::move(text), person});
}

void PersonTextList::Delete(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

int PersonTextList::IndexOfObject(const TPerson* person) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Object == person) return static_cast<int>(i);
    return -1;
}

void PersonTextList::RemoveObject(const TPerson* person) {
    std::erase_if(items_, [person](const Item& item) { return item.Object == person; });
}

PersonList::PersonList()
    : holderId_(AddPersonHolder(PersonHolder{[this](TPerson* gone, TPerson* replacement) { PersonGone(gone, replacement); },
                                             [this] { Clear(); }})) {}

// The map is built only once, on the first question about a list of 64 or more entries. After
// that, Add keeps it current, and only Clear drops it.
bool PersonList::KeepsPlaces() const {
    // A short list is walked; its entries are few.
    constexpr std::size_t kWalked = 64;
    if (!placesBuilt_ && items_.size() >= kWalked) {
        // Positions are pushed in ascending order, and Add appends larger ones, so every vector
        // stays sorted.
        for (std::size_t i = 0; i < items_.size(); ++i) places_[items_[i]].push_back(i);
        placesBuilt_ = true;
    }
    return placesBuilt_;
}

std::vector<std::size_t> PersonList::PlacesOf(const TPerson* person) const {
    if (KeepsPlaces()) {
        const auto it = places_.find(person);
        return it == places_.end() ? std::vector<std::size_t>() : it->second;
    }
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == person) at.push_back(i);
    return at;
}

void PersonList::PersonGone(TPerson* gone, TPerson* replacement) {
    if (!KeepsPlaces()) {
        for (TPerson*& item : items_)
            if (item == gone) {
                item = replacement;
                ++revision_;
            }
        return;
    }
    const auto it = places_.find(gone);
    if (it == places_.end()) return;
    // The positions move from gone to replacement. Whatever replacement is, null included, becomes
    // their key.
    std::vector<std::size_t> at = std::move(it->second);
    places_.erase(it);
    for (std::size_t i : at) items_[i] = replacement;
    revision_ += at.size();
    std::vector<std::size_t>& now = places_[replacement];
    const std::ptrdiff_t had = static_cast<std::ptrdiff_t>(now.size());
    now.insert(now.end(), at.begin(), at.end());
    // Both runs are sorted, so a merge restores the order. Example: replacement at {2,9} and gone
    // at {4} give {2,9,4}, which becomes {2,4,9}.
    std::inplace_merge(now.begin(), now.begin() + had, now.end());
}

PersonList::~PersonList() { RemovePersonHolder(holderId_); }

int PersonList::IndexOf(const TPerson* person) const {
    // Null gives -1 even if a null entry is stored.
    if (!person) return -1;
    auto it = std::find(items_.begin(), items_.end(), person);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}
