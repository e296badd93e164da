#pragma once
// What the go-to and start-person dialogs decide without a window: the
// proposals of the start-person dialog and the name buffers after a pick.

#include "mainwin/PersonPickList.h"

struct TPerson;

// Adds the person as a proposal row ("Surname, Given names [life data]")
// unless it is null or already listed.
void AddProposal(PersonProposals& list, TPerson* person);

// Builds the start-person proposals of mode 1 (the current person and its
// children), 2 (the current person and its topmost forefathers) or 3 (both),
// with those of the fixed start person when the family navigates from it;
// checks the row to start with and keeps it in Tag (-1 when there is none).
void FillProposals(PersonProposals& list, int mode);

// The topmost forefather reached from the person by following fathers, at
// most 99 steps; the person itself when it has no father, null for null.
TPerson* TopmostForefather(TPerson* person);

// The chosen person's birth name and given names into the two name buffers;
// a missing text becomes "..." with dotsWhenMissing, else stays empty.
void SetNameBuffersFromPerson(const TPerson* person, bool dotsWhenMissing);
