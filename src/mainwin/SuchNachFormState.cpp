/*
 * Moves the search dialog's values between the global search settings and its fields, turns typed
 * text into the search-word list, and replaces text in every person of the hit list. Load fills
 * the fields from the globals, and Apply writes them back and saves the settings. BeforeOptions
 * and AfterOptions keep WordMode and SearchOptions.AnyWord in step around the options dialog.
 * ReplaceInHitList handles notes and sources for all hits at once through the kept-text
 * replacement. It then goes through the other enabled groups person by person and stamps each
 * changed person.
 */
#include "mainwin/SuchNachFormState.h"

#include <algorithm>
#include <unordered_set>

#include "app/Language.h"
#include "app/Settings.h"
#include "files/FamilyFile.h"
#include "files/KeptTextReplace.h"
#include "mainwin/PersonSearch.h"
#include "mainwin/SearchGroups.h"
#include "model/ChangeDates.h"
#include "model/LookupLists.h"
#include "platform/StoredText.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"

// ---- The dialog's values --------------------------------------------------------------

void SuchNachFormState::Load() {
    // ExactText survives Load; only the any-or-all choice follows SearchOptions.AnyWord.
    if (WordMode != ExactText) WordMode = SearchOptions.AnyWord ? AnyOfTheWords : AllWords;
    Phonetic = SearchOptions.Phonetic != 0;
    ShowHitListFirst = SuchlisteVorab != 0;
    ClosedSearchGroup = GeschlosseneSuchgruppe != 0;
    // HideReplace holds for one opening: it forces search-only here and is then cleared.
    if (HideReplace) {
        SearchOnly = 1;
        HideReplace = 0;
        CaptionKey = LANG_KEY("Search");
        ReplacePageVisible = false;
    } else {
        CaptionKey = LANG_KEY("SearchAndReplace");
        ReplacePageVisible = true;
    }
    // A search-only dialog cannot stay on the replace page; otherwise the replace page always
    // opens.
    if (SearchOnly) {
        if (ActivePage == SearchPageReplace) ActivePage = SearchPageWords;
    } else {
        ActivePage = SearchPageReplace;
    }
}

const char* SuchNachFormState::FocusControl() const {
    switch (ActivePage) {
    case SearchPageWordList: return "SWListe";
    case SearchPageReplace: return "Suchwoerter";
    default: return "Suchbegriff";
    }
}

std::string SuchNachFormState::Apply() {
    // A tab or line break would split the one-line fields it is written into.
    if (ActivePage == SearchPageReplace && HasControlChars(ReplaceWithText))
        return LANG_KEY("ReplacementHasControlChars");
    // Past the check, a non-empty result would be a language key; an empty one means every value
    // was stored. The word-list page takes its lines as they are, while other pages split their
    // own field.
    if (ActivePage == SearchPageWordList)
        SetSearchWords(WordListLines);
    else
        SetSearchWords(SplitSearchText(ActivePage == SearchPageReplace ? ReplaceSearchText : SearchTerm,
                                       WordMode == ExactText));
    // ExactText stores AnyWord as 0, the same as AllWords.
    SearchOptions.AnyWord = WordMode == AnyOfTheWords ? 1 : 0;
    SearchOptions.Phonetic = Phonetic ? 1 : 0;
    SuchlisteVorab = ShowHitListFirst ? 1 : 0;
    GeschlosseneSuchgruppe = ClosedSearchGroup ? 1 : 0;
    // The replace fields are stored from every page, not only from the replace page.
    SearchText = ReplaceSearchText;
    ReplacementText = ReplaceWithText;
    SaveGeneralSettings();
    return {};
}

void SuchNachFormState::BeforeOptions() {
    // In ExactText mode SearchOptions.AnyWord keeps its stored value.
    if (WordMode != ExactText) SearchOptions.AnyWord = WordMode == AnyOfTheWords ? 1 : 0;
}

void SuchNachFormState::AfterOptions(bool accepted) {
    // A cancelled options dialog leaves WordMode alone; an accepted one can turn ExactText into
    // any or all.
    if (accepted) WordMode = SearchOptions.AnyWord ? AnyOfTheWords : AllWords;
}

// ---- Search words --------------------------------------------------------------------------

std::vector<WideString> SplitSearchText(WideStringView text, bool exactText) {
    std::vector<WideString> words;
    if (exactText) {
        if (!text.empty()) words.emplace_back(text);
        return words;
    }
    // Spaces and every control character separate words. Example: "  a\tb " yields {"a", "b"}; in
    // exact mode the whole text is one word.
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] <= u' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] > u' ') ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

void SetSearchWords(const std::vector<WideString>& lines) {
    ClearSearchWords();
    // Duplicates are compared after conversion to the stored encoding; the first one is kept and
    // order is preserved.
    std::unordered_set<std::string> seen;
    for (const WideString& line : lines) {
        if (line.empty()) continue;
        std::string stored = WideToStored(line);
        if (!seen.insert(stored).second) continue;
        AppendSearchWord(stored);
    }
}

std::vector<WideString> ShowSearchWords() {
    std::vector<WideString> lines;
    for (const SearchWordEntry* w = SearchWords.get(); w; w = w->Next.get()) lines.push_back(StoredToWide(w->Text.get()));
    return lines;
}

bool HasControlChars(WideStringView text) {
    // Anything below a space counts, including tab, CR and LF.
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < u' '; });
}

// ---- Replacing ------------------------------------------------------------------------------

namespace {

// The closing message: how many occurrences were replaced, the records copied
// for them, and what was left and why. With nothing left it reads as ever.
void ShowReplaceMessage(std::size_t replaced, std::size_t copied, int atJoins, int textsKept) {
    const bool left = atJoins > 0 || textsKept > 0;
    // With nothing left the text is "EverythingReplaced"; otherwise it gives the count replaced,
    // or says that none was replaced.
    WideString text = !left      ? GetLangText("EverythingReplaced")
                      : replaced ? FormatLangCount("xOccurrencesReplaced", static_cast<long long>(replaced))
                                 : GetLangText("NoOccurrenceReplaced");
    const auto add = [&text](const WideString& sentence) { text += u' ' + sentence; };
    if (copied) add(FormatLangCount("xRecordsCopiedForHits", static_cast<long long>(copied)));
    // Left silently, the user would take the text for replaced everywhere.
    if (atJoins > 0) add(FormatLangCount("xHitsKeptAtJoins", atJoins));
    if (textsKept > 0) add(FormatLangCount("xTextsNotReplaced", textsKept));
    if (left) ShowMessageBox(text, MB_ICONEXCLAMATION);
    else ShowInfoMessage(text);
}

} // namespace

int ReplaceInHitList() {
    int kept = 0, atJoins = 0;
    std::size_t copied = 0, replaced = 0;
    if (HitList) {
        ScopedWaitCursor busy;
        const std::string search = WideToStored(SearchText);
        const std::string replacement = WideToStored(ReplacementText);
        bool personChanged = false;
        auto replace = [&](OwnedText& text) {
            // The replacement is made on a copy, so a result that is too long leaves the original
            // text unchanged.
            OwnedText changed = text;
            if (!ReplaceInText(changed, search.c_str(), replacement.c_str())) return false;
            // The family file could not hold it: leave the text whole rather than cut.
            if (changed.size() > FamilyFileMaxText)
                ++kept;
            else {
                // Occurrences are counted in the text before replacement.
                replaced += ReplaceHitCount(text.view(), search.c_str());
                text = std::move(changed);
                NoteFamilyChanged();
                personChanged = true;
            }
            return false;
        };
        while (HitList->Previous) HitList = HitList->Previous;
        // Notes and sources change with the kept lines that stand for them.
        std::unordered_set<const TPerson*> keptTextsChanged;
        // The group loop below skips notes and sources because they are replaced here for all hits
        // together.
        if (SearchOptions.Sources || SearchOptions.Notes) {
            std::unordered_set<const TPerson*> hits;
            for (TPersonRef* node = HitList; node; node = node->Next)
                if (node->Person) hits.insert(node->Person);
            const KeptTextReplaceResult done =
                ReplaceInKeptTexts(hits, SearchOptions.Notes != 0, SearchOptions.Sources != 0, search, replacement);
            kept += done.kept;
            atJoins = done.separatorsKept;
            replaced += static_cast<std::size_t>(done.replaced);
            copied = done.copied;
            keptTextsChanged.insert(done.changed.begin(), done.changed.end());
            if (!done.changed.empty()) NoteFamilyChanged();
        }
        for (TPersonRef* node = HitList; node; node = node->Next) {
            if (!node->Person) continue;
            // Reset for each person: true when the kept-text replacement changed them, and set
            // again by the lambda for any other group changed.
            personChanged = keptTextsChanged.erase(node->Person) > 0;
            for (int g = 0; g < SearchGroupCount; ++g)
                if (g != SG_Sources && g != SG_Notes && SearchOptions.*SearchGroupSwitch(g))
                    ForEachSearchGroupText(*node->Person, g, replace);
            if (personChanged) StampPersonChange(node->Person);
        }
    }
    // The message appears even without a hit list, where all counts are zero and it reads
    // "EverythingReplaced".
    ShowReplaceMessage(replaced, copied, atJoins, kept);
    return kept;
}
