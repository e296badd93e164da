#pragma once
// The search-and-replace dialog without its window: the values of its
// controls, what showing the dialog puts into them, what OK takes from them,
// the search words made from the typed text, and the replace command that
// runs over the hit list. The form only copies its widgets to and from this
// struct.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WideString.h"

// Pages of the dialog, in their order.
enum SearchDialogPage : int { SearchPageWords = 0, SearchPageWordList = 1, SearchPageReplace = 2 };
// The three radio buttons of the search page.
enum SearchWordMode : int { AllWords = 0, AnyOfTheWords = 1, ExactText = 2 };

struct SuchNachFormState {
    int ActivePage = SearchPageWords;
    WideString SearchTerm;                 // Suchbegriff
    bool Phonetic = false;                 // PhonetischeSuche
    int WordMode = AllWords;               // alleWoerter / einesderWoerter / genauerText
    std::vector<WideString> WordListLines; // SWListe
    WideString ReplaceSearchText;          // Suchwoerter
    WideString ReplaceWithText;            // Ersetzwoerter
    bool ShowHitListFirst = true;          // Suchliste
    bool ClosedSearchGroup = false;        // GeschlosseneGruppe

    // Set when shown.
    bool ReplacePageVisible = true;
    std::string CaptionKey = "SearchAndReplace";

    std::uint8_t SearchOnly = 1;  // show the search page, not the replace page
    std::uint8_t HideReplace = 0; // show once without the replace page (group deletion)

    // What showing the dialog does: the radio buttons (unless "genauer Text"
    // is chosen) and the check boxes from the settings, the caption and the
    // replace page, the page to show.
    void Load();
    // The object name of the control that gets the focus on the active page.
    const char* FocusControl() const;
    // OK: a replacement with control characters on the replace page is
    // refused (the message key is returned and nothing is stored). Otherwise
    // the words of the active page become the search words, the switches and
    // replace texts are stored and the general settings saved; returns "".
    std::string Apply();
    // The options button: the word mode goes into the settings first; after
    // the options dialog returned OK the radio buttons follow the settings.
    void BeforeOptions();
    void AfterOptions(bool accepted);
};

// The words of a typed text: split at blanks and control characters (runs
// give no empty words), or the whole text as one word.
std::vector<WideString> SplitSearchText(WideStringView text, bool exactText);
// Replaces the word list: empty lines are skipped, a word equal (byte for
// byte, stored) to an earlier one is left out.
void SetSearchWords(const std::vector<WideString>& lines);
// The words, decoded, one per line (for the word-list memo).
std::vector<WideString> ShowSearchWords();

// True when text holds a character below the blank (tab, line break).
bool HasControlChars(WideStringView text);

// Replaces SearchText by ReplacementText (model/LookupLists.h) in the texts
// of the search's enabled field groups of every person of HitList (HitList
// ends on its first node), with case when the case switch is on. A text the
// replacement would make longer than a family file keeps stays as it was.
// Kept NOTE and SOUR lines keep their pointers and lines (files/KeptTextReplace.h):
// the change of a record's text goes into the record, or into a copy of it
// that the citations showing the change point to when others do not.
// Shows one closing message: "EverythingReplaced" (with the number of
// records copied, where some were), or, where hits were left (at a separator
// between pieces, in a text that stayed), a warning with the number replaced
// and the number left and why.
// Returns the number of texts that stayed. The caller marks the family
// modified.
int ReplaceInHitList();
