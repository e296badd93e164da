/*
 * Forwards the list commands to the report generators through a seam, and makes the previewed list
 * again from ListPrintOptions. MakeListAgain picks the generator by Liste, derives its kind from
 * the stored sort and partner options, and passes PersDaten as the flags. The settings must
 * therefore still hold the values the shown list was made with.
 */
#include "reports/ListCommands.h"

#include "app/Settings.h"
#include "model/Person.h"
#include "reports/AncestorList.h"
#include "reports/BirthdayReport.h"
#include "reports/DescendantList.h"
#include "reports/PersonalSheets.h"
#include "reports/ReportGlobals.h"

int ListGenerators::AncestorList(TPerson* start, ListDestination destination, int kind, int flags) {
    return CreateAncestorList(start, destination, kind, flags);
}

int ListGenerators::DescendantList(TPerson* start, ListDestination destination, int kind, int flags) {
    return CreateDescendantList(start, destination, kind, flags);
}

int ListGenerators::BirthdayList(ListDestination destination) { return CreateBirthdayList(destination); }

int ListGenerators::PersonalSheets(ListDestination destination, int flags, const std::vector<TPerson*>& checked) {
    return CreatePersonalSheets(destination, flags, checked);
}

// Built once, on the first call; generators installed by a test take its place while their scope
// lasts.
ListGenerators& Generators() {
    static ListGenerators real;
    return Seam<ListGenerators>::Current(real);
}

// ALSortierung 0 or 1 gives kind 1 or 2, Partner 0-2 gives 1-3, and FLSortierung 1 gives family
// kind 5.
int AncestorListKind() { return ListPrintOptions.ALSortierung + 1; }
int DescendantListKind() { return ListPrintOptions.Partner + 1; }
int FamilyListKind() { return ListPrintOptions.FLSortierung + 4; }

int MakeListAgain(ListDestination destination, TPerson* chosen, const std::vector<TPerson*>& ticked) {
    // Set before the generator runs, so the global matches the destination passed to it.
    ReportDestination = destination;
    const int flags = ListPrintOptions.PersDaten;
    ListGenerators& make = Generators();
    switch (ListPrintOptions.Liste) {
    case 0: return make.AncestorList(chosen, destination, AncestorListKind(), flags);
    case 1: return make.DescendantList(chosen, destination, DescendantListKind(), flags);
    // The family list is made for the current person (the list commands do so);
    // the person last chosen for another list may be someone else.
    case 2: return make.DescendantList(CurrentPerson.get(), destination, FamilyListKind(), flags);
    case 3: return make.BirthdayList(destination);
    case 4: return make.PersonalSheets(destination, flags, ticked);
    default: return 0;
    }
}
