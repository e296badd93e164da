#pragma once
// The descendant list of a start person and the family list of the whole
// family: persons numbered 1, 2, ... breadth-first, each group of children
// introduced by a heading that names the parent's number.
//
// Kinds: 1 descendants, the partners who married in listed in an appendix;
// 2 descendants with the partners' data inside each marriage line; 3
// descendants without in-laws; 4 the family list in the order of the family
// list; 5 the family list by families, each from its oldest ancestor reachable
// through parents of the same name. Descendant lists mark the partners of
// written persons with WorkNumber -1; the numbers stay set after the run.

#include "reports/ReportWriter.h"

struct TPerson;
struct ListOptions;
class FamilyBookLinks;

// The body of the list after the frame's start: originator lines (flags bit
// 8), the title of a descendant list (an HTML sink takes ReportTitle), the
// entries, and when the line rule left descendants out, a closing paragraph
// of LineRuleLeftOutText. The start person is used by kinds 1-3. HitList is
// empty afterwards. Returns how many descendants the line rule left out
// (each once; 0 for the family lists).
int WriteDescendantList(ReportWriter& out, TPerson* start, int kind, int flags, const ListOptions& options,
                        FamilyBookLinks& links);

// "1 descendant left out: only male lines are followed" for line rule 0 (1:
// lines of the same name); empty for none left out or rule 2. The poster's
// status line says the same.
WideString LineRuleLeftOutText(int leftOut, int lineRule);

// The list command into the page preview (120) or a file (119). 1 when made;
// 0 without a family (or start person for kinds 1-3), a cancelled dialog or a
// file that could not be written. ListStatusText (reports/ReportGlobals.h)
// takes LineRuleLeftOutText of the list.
int CreateDescendantList(TPerson* start, ListDestination destination, int kind, int flags);
