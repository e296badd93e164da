/*
 * Defines the shared report state with its start values, resets it before a report and releases
 * its strings afterwards.
 */
#include "reports/ReportGlobals.h"

#include "model/Person.h"

WideString ReportParagraph;
WideString ReportTitle;
std::uint8_t IndentedParagraph = 1;
std::uint8_t PersonalSheetMode = 0;
std::uint8_t LineBreakFlush = 0;
std::uint8_t LatexGroupOpen = 0;
int OutputFormat = 2;
int ReportDestination = 120;
std::uint8_t ProbandLetter = 'a';
int ProbandSiblingCount = 0;
WideString ListStatusText;

// OutputFormat, ReportDestination and ListStatusText are left as they are.
void CreateReportGlobals() {
    ReportParagraph.clear();
    ReportTitle.clear();
    IndentedParagraph = 1;
    PersonalSheetMode = 0;
    LineBreakFlush = 0;
    LatexGroupOpen = 0;
    ProbandLetter = 'a';
    ProbandSiblingCount = 0;
}

void FreeReportGlobals() {
    // Swapping with an empty string releases the memory, which clear() alone would keep.
    WideString().swap(ReportParagraph);
    WideString().swap(ReportTitle);
    WideString().swap(ListStatusText);
}

int PersonListPosition(const TPerson* person) {
    // A person with neither a Previous nor a Next link stands alone and gets 0.
    if (person == nullptr || (person->Previous == nullptr && person->Next == nullptr)) return 0;
    int position = 0;
    // Counts back along the Previous links including the person, so the head of the list is 1.
    for (const TPerson* p = person; p != nullptr; p = p->Previous) ++position;
    return position;
}
