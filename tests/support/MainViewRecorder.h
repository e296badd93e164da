#pragma once
// The main window as the headless commands see it, recording each call by a
// short word ("menus", "caption", "count", "recent", "navigator", "hide",
// "history", "splash") and the paths added to the recent files.

#include <string>
#include <vector>

#include "mainwin/MainView.h"

namespace kgtest {

class MainViewRecorder : public MainView {
public:
    std::vector<std::string> calls;
    std::vector<std::string> recent;

    void UpdateMenuState() override { calls.push_back("menus"); }
    void UpdateCaption() override { calls.push_back("caption"); }
    void UpdatePersonCount() override { calls.push_back("count"); }
    void AddToRecentFiles(const std::string& path) override {
        calls.push_back("recent");
        recent.push_back(path);
    }
    void ShowFamilyInNavigator() override { calls.push_back("navigator"); }
    void HideNavigator() override { calls.push_back("hide"); }
    void ClearNavigatorHistory() override { calls.push_back("history"); }
    void CloseSplash() override { calls.push_back("splash"); }
};

} // namespace kgtest
