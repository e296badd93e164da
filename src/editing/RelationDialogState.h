#pragma once
// Headless state of the parents dialog TElternForm and the children dialog
// TKinderForm. Relation entry fills a state, the dialog shows it and its
// handlers change it, relation entry reads it back. The forms only copy
// widgets to and from these structs.

#include <string>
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

struct ParentsDialogState {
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

struct ChildrenDialogState {
    struct Row {
        WideString text;
        TPerson* person = nullptr; // null for a child known only by name
        bool checked = false;
        bool enabled = true;
    };
    std::vector<Row> rows; // KinderListe
    int coupleMode = 0;    // CoupleMode: 1 GemeinsameKinder, 0 Kinder
    WideString labelFather; // LabelVater
    WideString labelMother; // LabelMutter
    WideString labelName;   // LabelName

    void Add(WideString text, TPerson* person, bool checked, bool enabled);
    bool AnyEnabled() const;
};
