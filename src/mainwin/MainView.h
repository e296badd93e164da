#pragma once
// What the main window's commands ask of the window: the refresh steps, the
// navigator, the recent-files list and the forms of other subsystems. The
// window implements it; tests record the calls.

#include <string>

class MainView {
public:
    virtual ~MainView() = default;
    virtual void UpdateMenuState() = 0;
    virtual void UpdateCaption() = 0;
    virtual void UpdatePersonCount() = 0;
    virtual void AddToRecentFiles(const std::string& path) = 0;
    // Shows CurrentPerson, or the best start person when it is null, with its
    // partner in the navigator and makes the navigator visible.
    virtual void ShowFamilyInNavigator() = 0;
    virtual void HideNavigator() = 0;
    // Whether the navigator panel is shown.
    virtual bool NavigatorShown() const { return true; }
    // Empties the navigator's slots and both history lists.
    virtual void ClearNavigatorHistory() = 0;
    // Closes and frees the splash window when it is shown.
    virtual void CloseSplash() = 0;
    // The person sheet on a new person (CurrentPerson null, NewPersonMode 1);
    // false when there is no person sheet.
    virtual bool ShowPersonSheetForNewPerson() { return false; }
    // Offers to join possible duplicates after a file was added.
    virtual void OfferToJoinDuplicates() {}
};
