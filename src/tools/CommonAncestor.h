#pragma once
// The common ancestor of two persons and the two lines of descent the view
// shows, without the windows.
//
// - The search marks the first person's ancestry (+1 upwards) and walks the
//   second person's (-1 downwards) until it meets a mark of the first side
//   (Relations.h: MarkAncestorsFindCommon); GVDistances keep the two marks.
//   The ancestor found is the first one the second walk meets, not
//   necessarily the nearest.
// - A line is walked down from the ancestor by the marks: each step takes the
//   last linked child carrying the next mark. Where none carries it, the line
//   ends and the chosen person stands below a gap.
// - The view's columns have eight panels: a line of more than eight persons
//   shows its first three, a panel for the generations left out and its last
//   four.

#include <array>
#include <vector>

#include "model/PersonHolders.h"
#include "platform/WideString.h"

struct TPerson;

extern PersonPtr CommonAncestorFirst;
extern PersonPtr CommonAncestorSecond;
extern PersonPtr CommonAncestor;
// The person behind each chain panel (0-7 the first column from the top, 8-15 the second).
extern PersonPtr GVPersons[16];

// Steps 2-3 of the command: clears the marks, searches and keeps the two
// persons and the ancestor (null when they share none).
TPerson* FindCommonAncestor(TPerson* first, TPerson* second);

// One line from the ancestor's child down to the chosen person. A null entry
// stands where no child carries the next mark; the chosen person follows it.
std::vector<TPerson*> DescentLine(TPerson* ancestor, int distance, TPerson* chosen);

// One panel of a column: a person, or a text ("...", the generations left out, empty).
struct AncestorPanel {
    TPerson* person = nullptr;
    WideString text;
};
using AncestorColumn = std::array<AncestorPanel, 8>;
// The column of the first (second) person as the view fills it; sets the
// column's GVPersons entries.
AncestorColumn FirstAncestorColumn();
AncestorColumn SecondAncestorColumn();
