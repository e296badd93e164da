#pragma once
// The list commands' calls of the report generators, and the list the page
// preview shows made again. Printer setup makes it again into the page
// preview (ReportToPreview), the preview's save menu into a file
// (ReportToFile), both by ListPrintOptions.Liste with the start person chosen
// last and the persons ticked last, so the list is always the one shown.
//
// The generators go through a seam: the real ones unless a test installs a
// recorder (ScopedListGenerators).

#include <vector>

#include "platform/Seam.h"
#include "reports/ReportWriter.h"

struct TPerson;

class ListGenerators {
public:
    virtual ~ListGenerators() = default;
    // CreateAncestorList, CreateDescendantList, CreateBirthdayList and
    // CreatePersonalSheets; each nonzero when it made the list.
    virtual int AncestorList(TPerson* start, ListDestination destination, int kind, int flags);
    virtual int DescendantList(TPerson* start, ListDestination destination, int kind, int flags);
    virtual int BirthdayList(ListDestination destination);
    virtual int PersonalSheets(ListDestination destination, int flags, const std::vector<TPerson*>& checked);
};

ListGenerators& Generators();
using ScopedListGenerators = Seam<ListGenerators>::Scoped;

// The generator kinds of the list options: ancestor list ALSortierung + 1,
// descendant list Partner + 1, family list FLSortierung + 4.
int AncestorListKind();
int DescendantListKind();
int FamilyListKind();

// The list of ListPrintOptions.Liste into destination (ReportDestination is
// set to it): 0 ancestor and 1 descendant list of chosen, 2 the family list
// of the current person, 3 the birthday list, 4 the personal sheets of
// ticked, with PersDaten. The generator's result; 0 for a Liste outside 0-4.
int MakeListAgain(ListDestination destination, TPerson* chosen, const std::vector<TPerson*>& ticked);
