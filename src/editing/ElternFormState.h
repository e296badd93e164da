#pragma once
// Headless state of the parents dialog TElternForm. Relation entry fills it,
// the dialog shows it and its handlers change it, relation entry reads it
// back; the form only copies widgets to and from it.

#include <vector>

#include "platform/WideString.h"

struct TPerson;

// One parent group of TElternForm: RBVater1/CBVater/RBVater2/Vater (or the mother's).
struct ParentGroupState {
    struct Item {
        WideString text;
        TPerson* person = nullptr; // null for a partner known only by name
    };
    std::vector<Item> items; // CBVater / CBMutter
    int selected = -1;       // item index, -1 for none
    bool byPerson = true;    // RBVater1 checked; false: RBVater2 (the typed name)
    bool personRadioEnabled = true;
    bool nameRadioEnabled = true; // the name edit is enabled with it
    WideString name;              // Vater / Mutter

    // The person chosen in this group: the selected item's object while the
    // first radio button is checked.
    TPerson* Chosen() const;
    int AddItem(WideString text, TPerson* person);
    bool HasItemText(const WideString& text) const;
    bool HasItemPerson(const TPerson* person) const;

    // Handlers (VaterChange, VaterEnter, CBVaterChange and the mother's twins).
    void NameChanged();
    void NameEntered();
    void ComboChanged(int index);
};

struct ElternFormState {
    WideString labelKind; // LabelKind: the child's name
    ParentGroupState father;
    ParentGroupState mother;
    TPerson* requiredParent = nullptr; // RequiredParent

    // The OK check: "" when the dialog may close, else the text to show.
    WideString OkRefusal() const;
    // What FormClose does: forget the required parent, enable every radio button.
    void Closed();
    // Where the focus goes on showing: 0 the father's name edit, 1 the mother's, 2 ButtonOK.
    int FocusTarget() const;
};
