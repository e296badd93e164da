/*
 * Appends children dialog rows in their given order and reports whether any row can still be
 * toggled.
 */
#include "editing/KinderFormState.h"

#include <utility>

void KinderFormState::Add(WideString text, TPerson* person, bool checked, bool enabled) {
    rows.push_back({std::move(text), person, checked, enabled});
}

bool KinderFormState::AnyEnabled() const {
    for (const Row& r : rows)
        if (r.enabled) return true;
    return false;
}
