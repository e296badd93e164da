#pragma once
// The plausibility result dialog without its widgets: its rows, the selected
// row, the input-check mode and check box, and its decisions. The form copies
// this to and from its widgets and forwards each handler in a line.

#include <string>

#include "platform/WideString.h"
#include "tools/PlausibilityCheck.h"

struct PlausiFormState {
    PlausiRows rows;
    unsigned char inputCheckMode = 0; // 1 while it shows the input check of one person
    int selected = -1;
    bool plausiOption = true; // "check during input"

    // What the dialog shows when it opens; shiftHeld: a Shift key is down.
    struct Face {
        WideString okText, cancelText, headline;
        bool repairVisible = false, saveVisible = false, optionVisible = false;
    };
    // Selects row 0 (none without rows) and takes PlausiBeiEingabe.
    Face Show(bool shiftHeld);
    // The message of the selected row ("" without one).
    WideString SelectedMessage() const;
    // What the list shows of a row: its person; in the input check, whose rows
    // are all of the one person, the first line of its message.
    WideString RowText(int row) const;
    // The text to show instead of closing with OK (no row selected), else "".
    WideString OkRefusal() const;
    // OK with a row: CurrentPerson is its person and its work number the row index.
    void ChooseSelected();
    // Every way of closing: input-check mode off, PlausiBeiEingabe from the
    // check box, written at once to [Allgemein].
    void Close();
    // The page of the chosen row; -1 when the row is gone.
    int PageOfRow(long long row) const;
};

// The report's proposed file name: the family file's name with its extension
// replaced by "-", the text of "Problems" and ".txt".
std::string ProposedReportName(const std::string& familyFile);
