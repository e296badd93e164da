#pragma once
// What the tools ask of the main window: its person search (the search
// words, the word-entry dialog, the match of one person, the search over
// every field group into HitList), its person pick dialog, the navigator
// (showing a person with or without a back-history step, the picture box
// alone) and the refresh of the menus. The program's entry installs the main
// window's adapter; tests install a double.
//
// Defaults: no words are entered, nothing matches or is found, the pick is
// cancelled, the navigator and menu calls do nothing.

#include <vector>

#include "platform/Seam.h"
#include "platform/WideString.h"

struct TPerson;

class ToolsHost {
public:
    ToolsHost() = default;
    virtual ~ToolsHost() = default;
    ToolsHost(const ToolsHost&) = delete;
    ToolsHost& operator=(const ToolsHost&) = delete;

    // The search dialog in word-entry mode; true when it ended with OK.
    virtual bool EnterSearchWords() { return false; }
    // The texts of the search-word list, in order (empty entries as they stand).
    virtual std::vector<WideString> SearchWords() { return {}; }
    // Whether the person's texts hold the words under the search options.
    virtual bool MatchesSearch(TPerson* /*person*/) { return false; }
    // The word list becomes the one stored text and the search over every
    // field group fills HitList (it reports itself when nothing is found).
    virtual void SearchEverywhere(const char* /*storedText*/) {}
    // The start-person pick dialog with the caption and group box texts of the
    // keys: 1 with the chosen person (null when none was chosen), else cancelled.
    virtual int PickPerson(const char* /*captionKey*/, const char* /*groupBoxKey*/, TPerson*& chosen) {
        chosen = nullptr;
        return 2;
    }
    // The navigator's person slots and both histories emptied.
    virtual void ClearNavigator() {}
    // The person with its first partner in the navigator; with recordHistory
    // the previous centre person goes onto the back history.
    virtual void ShowPersonEx(TPerson* /*person*/, bool /*recordHistory*/) {}
    // Only the navigator's picture box: the person's first picture, anew.
    virtual void ShowFirstPicture(TPerson* /*person*/) {}
    virtual void UpdateMenuState() {}
};

// The installed host, or one that answers as the defaults.
ToolsHost& ToolsHostInUse();

// Installs a host for its lifetime, then puts back what was installed before.
using ScopedToolsHost = Seam<ToolsHost>::Scoped;
