#pragma once
// Walking the person sheet through the family or a search result, its window
// caption, the states of its bottom buttons and the deletion of the shown
// person. They work on CurrentPerson, HitList and FamilyList; the store that
// comes before every step is the caller's.

#include "platform/WideString.h"

struct TPerson;

enum class SheetStep { First, PrevInitial, Back, Forward, NextInitial, Last };

// Moves CurrentPerson (and for Back and Forward a hit list's cursor) by the
// step's rule; a step without a neighbour changes nothing.
void StepSheet(SheetStep step);

// The initial of a person: the first unit of its decoded birth name, upper-cased (0 for none).
char16_t PersonInitial(const TPerson* person);

struct SheetNavButtons {
    bool first = false, prevInitial = false, back = false, forward = false, nextInitial = false, last = false;
    bool remove = false; // SBtnDelete
};
SheetNavButtons SheetNavButtonStates(bool linkCompletion);

// "NewPerson" for a missing or blank person; else [SearchResult: ]call name
// birth name and the "XOfY" position.
WideString SheetCaption();

// Asks "DeleteThisPerson"; on Yes deletes CurrentPerson (its hit-list nodes
// go with it) and makes the next person current, else the previous one
// (null when none is left); while a search result is walked, the person of
// the node the walk moved to. True when it deleted.
bool DeleteSheetPerson();
