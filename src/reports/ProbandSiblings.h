#pragma once
// The probands of the ancestor list and the surname lines of its generation
// filter. Siblings count as full siblings when they share both parents as
// links (two missing fathers are the same father); the main line (line 1)
// does not ask about the mother, the mother's line (2) not about the father.

#include "platform/WideString.h"

struct TPerson;
struct ListOptions;

// Whether the surname line of person, counted from it, has at most n members.
// The line goes on through the parent who carries the person's birth name
// (the father first), else through the father. True at once for n below 1;
// a line that comes back to a person already walked ends there.
bool SurnameLineEndsWithin(const TPerson* person, int n);

// prefix, then the names of the proband group of person: the full siblings
// that are linked and have given names (only with the option siblings in the
// ancestor list), " " + "AndOnly" text, then the person's call name and birth
// name ("..." for missing ones). Each member goes into HitList once and gets
// WorkNumber 1; ProbandSiblingCount is the number of siblings added.
WideString FormatSiblingGroupName(const WideString& prefix, TPerson* person, const ListOptions& options);

// The person that starts the ancestor list: with the option siblings, the last
// full sibling in the child order of the father (else the mother); else person.
TPerson* FindChartSibling(TPerson* person, const ListOptions& options);
