#pragma once
// The title a poster carries when the user has not typed one: the language
// text of the chart kind ("AncestorSheet", "Sheet", "MainBoard") and the
// person or persons at its centre.
//
// Without the siblings flag: the start person's full name (only the call name
// with callNameOnly). With it: the call names of the start person and its
// brothers and sisters (the father's children with the same mother; without a
// father the mother's children without another parent; without parents the
// person and its sibling list), joined by ", " and the word for "And" before
// the last, then the start person's birth name. Only linked persons count.

#include "platform/WideString.h"

struct TPerson;

WideString BuildChartTitle(WideStringView titleStart, const TPerson* start, bool siblings, bool callNameOnly);
