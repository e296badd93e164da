/*
 * Runs the search and repeat-search commands on the global hit list, CurrentPerson and name
 * buffers, reaching the forms only through the SearchCommandCalls callbacks, any of which may be
 * empty and is then skipped. HitList is a list linked both ways that may point at any node, so
 * each user first rewinds it to its head. After a search the chosen hit becomes CurrentPerson,
 * ClearPersonRefList is called, and the navigator is refreshed.
 */
#include "mainwin/SearchCommand.h"

#include <algorithm>

#include "app/Settings.h"
#include "app/StandardWarnings.h"
#include "mainwin/MainView.h"
#include "mainwin/PersonSearch.h"
#include "mainwin/SuchNachFormState.h"
#include "model/ChangeState.h"
#include "model/NameBuffers.h"
#include "model/PersonTexts.h"
#include "platform/Prefetch.h"

namespace {

// Follows Previous links back to the head; a null HitList stays null.
void RewindHitList() {
    while (HitList && HitList->Previous) HitList = HitList->Previous;
}

} // namespace

void ExecuteSearch(bool searchOnly, SuchNachFormState& state, const SearchCommandCalls& calls, MainView& view) {
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return;
    }
    state.SearchOnly = searchOnly ? 1 : 0;
    // SearchOnly is set before the dialog shows, so it opens on the right page; no callback, or
    // any result but OK, ends the command without a search.
    if (!calls.showSearchDialog || calls.showSearchDialog() != SearchDialogOk) return;
    if (calls.processEvents) calls.processEvents();
    RepeatSearch();
    if (HitList) {
        RewindHitList();
        const bool replacing = state.ActivePage == SearchPageReplace;
        bool openSheet;
        // With the hit list first, the sheet opens only after a go-to from it; without it, a
        // replace search replaces in every hit and opens no sheet, while a plain search opens the
        // sheet on the first hit.
        if (state.ShowHitListFirst) {
            // The window shows the replaced texts at once, not when the list closes.
            const auto replaced = [&view] {
                view.UpdateCaption();
                view.UpdateMenuState();
                if (FamilyList && view.NavigatorShown()) view.ShowFamilyInNavigator();
            };
            openSheet = calls.showHitList && calls.showHitList(replacing, replaced) == HitListGoTo;
        } else {
            openSheet = !replacing;
            if (replacing) ReplaceAllHits();
        }
        // The hit list dialog may have moved or changed HitList, so it is checked again before its
        // person is used.
        if (openSheet && HitList) {
            NewPersonMode = 0;
            CurrentPerson = HitList->Person;
            // An open search group clears the hits before the sheet shows; a closed group keeps
            // them so the sheet can step through them.
            if (!state.ClosedSearchGroup) ClearPersonRefList();
            if (calls.showPersonSheet) {
                calls.showPersonSheet();
                view.UpdateMenuState();
            }
        }
        // Called on every path through this block, after the sheet has closed.
        ClearPersonRefList();
    }
    if (FamilyList && view.NavigatorShown()) view.ShowFamilyInNavigator();
}

void RepeatSearchCommand(SuchNachFormState& state, const SearchCommandCalls& calls, MainView& view) {
    // No stored search words: falls back to the full command on the search page.
    if (!SearchWords) {
        ExecuteSearch(true, state, calls, view);
        return;
    }
    RepeatSearch();
    if (!HitList) return;
    RewindHitList();
    CurrentPerson = HitList->Person;
    // The global switch decides here: an open group clears the hits before the sheet shows, a
    // closed one keeps them.
    if (!GeschlosseneSuchgruppe) ClearPersonRefList();
    NewPersonMode = 0;
    if (calls.showPersonSheet) calls.showPersonSheet();
    ClearPersonRefList();
    view.UpdatePersonCount();
    view.UpdateMenuState();
    if (FamilyList && view.NavigatorShown()) view.ShowFamilyInNavigator();
}

// Texts are appended to one buffer and only their end offsets kept; the views are cut after all
// appends, since appending may reallocate texts and would leave views taken earlier dangling.
std::vector<HitListItem> HitListItems(WideString& texts) {
    // All texts in one buffer: a text apiece costs an allocation per hit.
    texts.clear();
    // Nodes without a person are left out, so there may be fewer items than nodes.
    std::vector<TPersonRef*> nodes;
    RewindHitList();
    for (TPersonRef* node = HitList; node; node = node->Next)
        if (node->Person) nodes.push_back(node);
    std::vector<std::size_t> ends;
    ends.reserve(nodes.size());
    // Forty characters per hit is an estimate; a longer total only reallocates.
    texts.reserve(nodes.size() * 40);
    // The hits' records and texts lie scattered: asked for some rows ahead,
    // the waits on them overlap.
    constexpr std::size_t kRecordAhead = 16, kTextsAhead = 8;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Records are asked for 16 rows ahead and texts 8 rows ahead, since reading a person's
        // text pointers needs its record first.
        if (i + kRecordAhead < nodes.size()) FetchPersonRecord(nodes[i + kRecordAhead]->Person);
        if (i + kTextsAhead < nodes.size()) {
            const TPerson* ahead = nodes[i + kTextsAhead]->Person;
            for (const char* c : {ahead->BirthName.get(), ahead->GivenNames.get(), ahead->SecondGivenNames.get(),
                                  ahead->BirthDate.get(), ahead->DeathDate.get()})
                if (c) Prefetch(c);
        }
        const TPerson* person = nodes[i]->Person;
        // The short life data without the number of children: the dates alone.
        AppendSurnameFirstW(texts, person);
        const std::size_t nameEnd = texts.size();
        texts += u" [";
        AppendLifeDatesText(texts, person);
        // With no life dates only " [" was added (size nameEnd + 2), so it is cut back: "Doe,
        // John" stays without brackets.
        if (texts.size() == nameEnd + 2) texts.resize(nameEnd);
        else texts += u']';
        ends.push_back(texts.size());
    }
    std::vector<HitListItem> items(nodes.size());
    const WideStringView all(texts);
    // Each item starts where the one before ended: item 0 spans 0 to ends[0], item 1 ends[0] to
    // ends[1].
    for (std::size_t i = 0, start = 0; i < items.size(); start = ends[i++])
        items[i] = {all.substr(start, ends[i] - start), nodes[i]};
    // Stable, so persons with equal texts keep their hit-list order.
    std::stable_sort(items.begin(), items.end(),
                     [](const HitListItem& a, const HitListItem& b) { return a.Text < b.Text; });
    return items;
}

void GoToHit(TPersonRef* node) {
    if (!node || !node->Person) return;
    // HitList is left on the chosen node, so code reading HitList afterwards starts from this hit.
    HitList = node;
    CurrentPerson = node->Person;
    const TPerson& p = *node->Person;
    SetNameBuffer(NameSearchSurname, p.BirthName.empty() ? std::string_view("...") : p.BirthName.view());
    SetNameBuffer(NameSearchGivenNames, p.GivenNames.empty() ? std::string_view("...") : p.GivenNames.view());
}

void ReplaceAllHits() {
    ReplaceInHitList();
    // Marks the family modified whether or not any text changed.
    SetModified(true);
}
