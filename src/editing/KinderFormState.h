#pragma once
// Headless state of the children dialog TKinderForm. Relation entry fills it,
// the dialog shows it and its handlers change it, relation entry reads it
// back; the form only copies widgets to and from it.

#include <vector>

#include "platform/WideString.h"

struct TPerson;

struct KinderFormState {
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
