/*
 * Holds the parents dialog's selection logic. Each parent group names its parent either by a combo
 * item or by a typed name, and the handlers switch between the two only while the matching radio
 * button is enabled. The OK check and the focus choice read the resulting choice.
 */
#include "editing/ElternFormState.h"

#include <utility>

#include "app/Language.h"
#include "model/PersonTexts.h"
#include "platform/StoredText.h"

// Gives null when the typed name is in use, when no item is selected, or when the selected item
// has no person.
TPerson* ParentGroupState::Chosen() const {
    if (!byPerson || selected < 0 || selected >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<std::size_t>(selected)].person;
}

int ParentGroupState::AddItem(WideString text, TPerson* person) {
    items.push_back({std::move(text), person});
    return static_cast<int>(items.size()) - 1;
}

bool ParentGroupState::HasItemText(const WideString& text) const {
    for (const Item& i : items)
        if (i.text == text) return true;
    return false;
}

// A null person never matches, not even items that have no person.
bool ParentGroupState::HasItemPerson(const TPerson* person) const {
    for (const Item& i : items)
        if (person && i.person == person) return true;
    return false;
}

// Typing switches the group to the typed name only while the name radio button is enabled.
void ParentGroupState::NameChanged() {
    if (nameRadioEnabled) byPerson = false;
}

void ParentGroupState::NameEntered() {
    // A disabled radio button is never checked by entering its edit.
    if (!nameRadioEnabled) return;
    byPerson = false;
    selected = -1;
}

// The index is always stored, but a valid pick selects the combo mode only when its radio button
// is enabled.
void ParentGroupState::ComboChanged(int index) {
    selected = index;
    if (index >= 0 && personRadioEnabled) byPerson = true;
}

// Checks in order: the same person chosen as both parents, then a required parent that is neither
// chosen father nor chosen mother.
WideString ElternFormState::OkRefusal() const {
    TPerson* f = father.Chosen();
    TPerson* m = mother.Chosen();
    if (f && m && f == m) return GetLangText("ParentsMustDiffer");
    if (requiredParent && requiredParent != f && requiredParent != m)
        return FormatLangTextS("ThisPersonMustBeSelected", StoredStringToWide(FormatGivenFirst(requiredParent)));
    return {};
}

void ElternFormState::Closed() {
    requiredParent = nullptr;
    for (ParentGroupState* g : {&father, &mother}) {
        g->personRadioEnabled = true;
        g->nameRadioEnabled = true;
    }
}

// The first group still using a typed name gets the focus; when both choose by person, OK does.
int ElternFormState::FocusTarget() const {
    if (!father.byPerson) return 0;
    if (!mother.byPerson) return 1;
    return 2;
}
