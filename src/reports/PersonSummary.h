#pragma once
// The short plain-text summary of one person: name and life data on the
// first line, marriages on the second, sources on the third, CR LF breaks.
// The navigator's memo shows it and the clipboard gets it.

#include "platform/WideString.h"

struct TPerson;

// Empty for no person.
WideString FormatPersonSummary(const TPerson* person);
