/*
 * Runs the duplicate merge, the group delete and the common-ancestor view as menu commands. Each
 * command checks for a family, asks its questions through ToolDialogsInUse and ToolsHostInUse, and
 * hands the work to the merge, group-delete and common-ancestor routines. It then refreshes the
 * caption, the person count and the navigator. MergeList and LastMergeReport are file-level
 * globals, so the pair list and the report outlast a single call; VerschmelzenClick and
 * OfferToJoinDuplicates both go through MergeDuplicatePersons.
 */
#include "tools/ToolCommands.h"

#include "app/Language.h"
#include "app/Progress.h"
#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "editing/EditingHost.h"
#include "model/LookupLists.h"
#include "model/Person.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"
#include "tools/CommonAncestor.h"
#include "tools/ToolsHost.h"

MergePairList MergeList;
MergeReport LastMergeReport;

namespace {
// The fallback that ToolDialogsInUse returns when no dialogs are installed; its defaults answer as
// cancelled, so every command stops at its first dialog.
ToolDialogs gIdleDialogs;

// The current person (or the best start person) in the navigator.
void ShowCurrentPerson(bool recordHistory) {
    // Without a current person the best start person is taken; the navigator stays visible only
    // while a family, a person and the ShowNavigator setting are all present.
    if (!CurrentPerson) CurrentPerson = FindBestStartPerson(FamilyList);
    if (CurrentPerson) ToolsHostInUse().ShowPersonEx(CurrentPerson, recordHistory);
    Host().SetNavigatorVisible(FamilyList && CurrentPerson && ShowNavigator != 0);
}
} // namespace

ToolDialogs& ToolDialogsInUse() { return Seam<ToolDialogs>::Current(gIdleDialogs); }

bool MergeDuplicatePersons() {
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return false;
    }
    DuplicateSearch found;
    {
        // The wait cursor covers only the search, so the broken-links question below appears with
        // the normal cursor.
        const ScopedWaitCursor wait;
        found = FindDuplicatePairs(MergeList);
    }
    // With broken links, Yes drops the pairs and runs the plausibility check instead of the merge
    // (result false); No goes on with the pairs found.
    if (found.brokenLinks > 0 &&
        ShowMessageBox(GetLangText("BrokenLinksFound"), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        MergeList.Clear();
        ToolDialogsInUse().RunPlausibilityCheck();
        return false;
    }
    if (found.incomplete)
        ShowMessageBox(FormatLangTextI("TooManyDuplicates", MergeList.Count()), MB_OK | MB_ICONASTERISK);
    // Anything but Start (1) empties the list, so the next run starts without stale pairs.
    if (ToolDialogsInUse().ShowPairList(MergeList) != 1) {
        MergeList.Clear();
        return false;
    }
    {
        const ScopedWaitCursor wait;
        MergeTickedPairs(MergeList);
        // The report is stored globally so that VerschmelzenClick can show it after this function
        // returns.
        LastMergeReport = BuildMergeReport();
    }
    Host().UpdateCaption();
    Host().UpdatePersonCount();
    ShowCurrentPerson(false);
    return true;
}

void VerschmelzenClick() {
    if (MergeDuplicatePersons()) ToolDialogsInUse().ShowMergeReport(LastMergeReport);
}

void OfferToJoinDuplicates() {
    // The question is asked only when adjacent duplicates exist; otherwise the call is silent.
    if (!FamilyList || !HasAdjacentDuplicates()) return;
    if (ShowMessageBox(GetLangText("JoinDuplicatePersons"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    VerschmelzenClick();
}

void BearbeitenGruppelschenClick() {
    // Remembered first, because the pick branch below makes the chosen person current; every exit
    // after collecting puts it back.
    const PersonPtr remembered = CurrentPerson.get();
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return;
    }
    ClearPersonRefList();
    if (ToolDialogsInUse().ShowGroupCriteria() != 1) return;
    const int flags = GroupDeleteFlags;
    const int criterion = GroupDeleteCriterion(flags);
    ProgressSetCaption(GetLangText("MarkPersons"));
    // Numbered once; the count is reused for the second progress pass of the pick branch.
    const int persons = NumberPersonList(FamilyList);
    SetProgressCount(persons);
    std::vector<WideString> words;
    if (criterion == GL_SearchWords) {
        ToolsHost& host = ToolsHostInUse();
        if (!host.EnterSearchWords()) return;
        words = host.SearchWords();
        bool any = false;
        // At least one non-empty word is needed; a list of only empty entries ends with
        // "NoSearchItems".
        for (const WideString& w : words) any = any || !w.empty();
        if (!any) {
            ShowMessageBox(GetLangText("NoSearchItems"), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        ProgressShow();
        CollectBySearch(flags, [&host](TPerson* p) { return host.MatchesSearch(p); });
    } else if (criterion == GL_Individual) {
        ProgressShow();
        CollectGroup(flags);
    } else {
        // Criteria relative to a person: MarkGroup marks from the picked person down to
        // GroupDeleteDepth, then CollectGroup runs a second pass over all persons with the
        // progress window set up anew.
        const GroupPickKeys keys = GroupDeletePickKeys(criterion);
        TPerson* chosen = nullptr;
        if (ToolsHostInUse().PickPerson(keys.caption, keys.groupBox, chosen) != 1) return;
        if (!chosen) {
            ShowPersonDoesNotExist();
            return;
        }
        // The chosen person becomes current so that question.Fill below describes the group around
        // it.
        CurrentPerson = chosen;
        ProgressShow();
        MarkGroup(criterion, chosen, GroupDeleteDepth);
        ProgressSetCaption(GetLangText("MarkPersons"));
        ProgressShow();
        SetProgressCount(persons);
        CollectGroup(flags);
    }
    ProgressClose();
    // An empty HitList means the criteria selected nobody; the person from before is restored.
    if (!HitList) {
        ShowMessageBox(GetLangText("NoDelPersons"), MB_OK);
        CurrentPerson = remembered.get();
        return;
    }
    GroupDeleteQuestion question;
    question.Fill(flags, words, CurrentPerson);
    if (ToolDialogsInUse().ShowGroupQuestion(question) != IDYES) {
        ClearPersonRefList();
        CurrentPerson = remembered.get();
        return;
    }
    CurrentPerson = remembered.get();
    DeleteGroup(question, PLauchVerweise != 0);
    // Clears the navigator slots and both histories before the current person is shown again with
    // a history step.
    ToolsHostInUse().ClearNavigator();
    ToolsHostInUse().UpdateMenuState();
    Host().UpdateCaption();
    Host().UpdatePersonCount();
    ShowCurrentPerson(true);
}

void AnzeigenGemeinsamerVorfahrClick() {
    TPerson* first = nullptr;
    TPerson* second = nullptr;
    // Help context 461; the command stops unless the dialog returns 1 with both persons set.
    if (ToolDialogsInUse().PickTwoPersons("CommonAncestor", 461, first, second) != 1 || !first || !second) return;
    // Must run before ShowCommonAncestor, which displays what this computes.
    if (!FindCommonAncestor(first, second)) {
        ShowInfoMessage(GetLangText("NoCommonAncestor"));
        return;
    }
    ToolDialogsInUse().ShowCommonAncestor();
    // A panel click in the view can change CurrentPerson; the current person is shown with a
    // history step.
    ShowCurrentPerson(true);
}
