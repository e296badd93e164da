#pragma once
// The commands of the merge, the group delete and the common ancestor as the
// main window runs them: the questions, the dialogs (through the ToolDialogs
// seam, whose forms are in tools/ui), the work of DuplicateMerge.h,
// GroupDelete.h and CommonAncestor.h and the refresh of the window
// (EditingHost, ToolsHost).
//
// - Cancel or No at any question leaves persons, links and the modified flag
//   as they were; only the merge's search has trimmed texts and sorted the
//   family by then.
// - The pair list and the last report live for the whole run of the program.

#include "platform/Seam.h"
#include "tools/DuplicateMerge.h"
#include "tools/GroupDelete.h"

// The dialogs of the commands. Defaults answer as a cancelled dialog.
class ToolDialogs {
public:
    ToolDialogs() = default;
    virtual ~ToolDialogs() = default;
    ToolDialogs(const ToolDialogs&) = delete;
    ToolDialogs& operator=(const ToolDialogs&) = delete;

    // The pair list; 1 Start, 2 Cancel.
    virtual int ShowPairList(MergePairList& /*list*/) { return 2; }
    virtual void ShowMergeReport(const MergeReport& /*report*/) {}
    // The plausibility check of the whole family in list mode.
    virtual void RunPlausibilityCheck() {}
    // The criteria dialog (it reads and writes GroupDeleteFlags and
    // GroupDeleteDepth and their settings); 1 Weiter.
    virtual int ShowGroupCriteria() { return 2; }
    // The confirmation; 6 Ja, 7 Nein.
    virtual int ShowGroupQuestion(GroupDeleteQuestion& /*question*/) { return 7; }
    // The two-person pick dialog with the caption text of the key; 1 with both chosen.
    virtual int PickTwoPersons(const char* /*captionKey*/, int /*helpContext*/, TPerson*& first, TPerson*& second) {
        first = second = nullptr;
        return 2;
    }
    // The common ancestor's view (CommonAncestor.h holds what it shows).
    virtual void ShowCommonAncestor() {}
};

// The installed dialogs, or ones that answer as cancelled.
ToolDialogs& ToolDialogsInUse();

// Installs dialogs for their lifetime, then puts back what was installed before.
using ScopedToolDialogs = Seam<ToolDialogs>::Scoped;

// The pair list of the merge and the report of its last run.
extern MergePairList MergeList;
extern MergeReport LastMergeReport;

// True after a merge run (also when nothing was merged); false without a
// family, after the plausibility check was chosen, or when the pair list was cancelled.
bool MergeDuplicatePersons();
// "Verschmelzen": the merge, then its report.
void VerschmelzenClick();
// After a file was added: when neighbours in the list may be duplicates, asks
// "JoinDuplicatePersons"; Yes merges and shows the report.
void OfferToJoinDuplicates();
// "BearbeitenGruppelschen".
void BearbeitenGruppelschenClick();
// "AnzeigenGemeinsamerVorfahr".
void AnzeigenGemeinsamerVorfahrClick();
