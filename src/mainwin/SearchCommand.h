#pragma once
// The search command without its windows: showing the search dialog, the
// search, and what follows it (the hit list, the replace, the person sheet,
// the navigator); and the hit list's items and buttons. The forms supply the
// dialogs through SearchCommandCalls and copy their widgets to and from here.

#include <functional>
#include <vector>

#include "model/Person.h"
#include "platform/WideString.h"

class MainView;
struct SuchNachFormState;

// Results of the search dialog and the hit list.
inline constexpr int SearchDialogOk = 1;
inline constexpr int SearchDialogCancel = 2;
inline constexpr int HitListGoTo = 1;

struct SearchCommandCalls {
    // The search dialog, modal; its result (SearchDialogOk stores the words).
    std::function<int()> showSearchDialog;
    // The hit list, modal, its replace button shown or not; HitListGoTo after
    // a go-to (HitList and CurrentPerson then hold the chosen person). The list
    // calls replaced after its replace, while it stays open.
    std::function<int(bool replaceButtonShown, const std::function<void()>& replaced)> showHitList;
    // The person sheet, modal, on CurrentPerson; empty when there is none.
    std::function<void()> showPersonSheet;
    // Lets the dialog disappear before the search starts.
    std::function<void()> processEvents;
};

// Shows the search dialog (searchOnly: on the search page, else on the
// replace page), searches, then per the dialog's switches lists the hits,
// replaces in them or opens the person sheet on one, and shows the current
// person in the navigator. HitList is empty when it returns.
void ExecuteSearch(bool searchOnly, SuchNachFormState& state, const SearchCommandCalls& calls, MainView& view);

// Repeat search (F3): with no search words the search dialog as above;
// else the search again and the person sheet on the first hit (stepping
// through the hits when the search group is closed), then the navigator.
void RepeatSearchCommand(SuchNachFormState& state, const SearchCommandCalls& calls, MainView& view);

// One line of the hit list: the person's name, surname first, with its life
// data in brackets when there are any; the node of HitList it stands for.
struct HitListItem {
    WideStringView Text;
    TPersonRef* Node = nullptr;
};
// The hits sorted by their text (HitList moves to its first node); the texts
// point into texts, which the call fills.
std::vector<HitListItem> HitListItems(WideString& texts);
// Go-to: HitList = node, CurrentPerson = its person, and the name buffers
// hold its birth name and given names ("..." for a missing one).
void GoToHit(TPersonRef* node);
// "Alles ersetzen": replaces in every hit and marks the family modified.
void ReplaceAllHits();
