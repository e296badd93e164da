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

namespace {

void RewindHitList() {
    while (HitList && HitList->Previous) HitList = HitList->Previous;
}

// The short life data without the number of children.
WideString LifeDataWithoutChildren(const TPerson* person) {
    WideString life = FormatLifeData(person, false, true, u"c", u"c");
    const WideString children = FormatLifeData(person, false, false, u"c", u"c");
    if (!children.empty() && life.size() >= children.size() &&
        life.compare(life.size() - children.size(), children.size(), children) == 0) {
        life.resize(life.size() - children.size());
        if (!life.empty() && life.back() == u' ') life.pop_back();
    }
    return life;
}

} // namespace

void ExecuteSearch(bool searchOnly, SuchNachFormState& state, const SearchCommandCalls& calls, MainView& view) {
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return;
    }
    state.SearchOnly = searchOnly ? 1 : 0;
    if (!calls.showSearchDialog || calls.showSearchDialog() != SearchDialogOk) return;
    if (calls.processEvents) calls.processEvents();
    RepeatSearch();
    if (HitList) {
        RewindHitList();
        const bool replacing = state.ActivePage == SearchPageReplace;
        bool openSheet;
        if (state.ShowHitListFirst) {
            openSheet = calls.showHitList && calls.showHitList(replacing) == HitListGoTo;
        } else {
            openSheet = !replacing;
            if (replacing) ReplaceAllHits();
        }
        if (openSheet && HitList) {
            NewPersonMode = 0;
            CurrentPerson = HitList->Person;
            if (!state.ClosedSearchGroup) ClearPersonRefList();
            if (calls.showPersonSheet) {
                calls.showPersonSheet();
                view.UpdateMenuState();
            }
        }
        ClearPersonRefList();
    }
    if (FamilyList && view.NavigatorShown()) view.ShowFamilyInNavigator();
}

void RepeatSearchCommand(SuchNachFormState& state, const SearchCommandCalls& calls, MainView& view) {
    if (!SearchWords) {
        ExecuteSearch(true, state, calls, view);
        return;
    }
    RepeatSearch();
    if (!HitList) return;
    RewindHitList();
    CurrentPerson = HitList->Person;
    if (!GeschlosseneSuchgruppe) ClearPersonRefList();
    NewPersonMode = 0;
    if (calls.showPersonSheet) calls.showPersonSheet();
    ClearPersonRefList();
    view.UpdatePersonCount();
    view.UpdateMenuState();
    if (FamilyList && view.NavigatorShown()) view.ShowFamilyInNavigator();
}

std::vector<HitListItem> HitListItems() {
    std::vector<HitListItem> items;
    RewindHitList();
    for (TPersonRef* node = HitList; node; node = node->Next) {
        if (!node->Person) continue;
        HitListItem item{FormatSurnameFirstW(node->Person), node};
        const WideString life = LifeDataWithoutChildren(node->Person);
        if (!life.empty()) item.Text += u" [" + life + u"]";
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const HitListItem& a, const HitListItem& b) { return a.Text < b.Text; });
    return items;
}

void GoToHit(TPersonRef* node) {
    if (!node || !node->Person) return;
    HitList = node;
    CurrentPerson = node->Person;
    const TPerson& p = *node->Person;
    SetNameBuffer(NameSearchSurname, p.BirthName.empty() ? std::string_view("...") : p.BirthName.view());
    SetNameBuffer(NameSearchGivenNames, p.GivenNames.empty() ? std::string_view("...") : p.GivenNames.view());
}

void ReplaceAllHits() {
    ReplaceInHitList();
    SetModified(true);
}
