#include "mainwin/SuchNachFormState.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/Language.h"
#include "app/Settings.h"
#include "files/AddedReferences.h" // FamilyReferences
#include "files/FamilyFile.h"
#include "files/GedcomImportRun.h" // UpperReference
#include "files/GedcomWriter.h"
#include "mainwin/PersonSearch.h"
#include "mainwin/SearchGroups.h"
#include "model/ChangeDates.h"
#include "model/LookupLists.h"
#include "model/TagLines.h"
#include "model/TagTree.h"
#include "platform/StoredText.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"

// ---- The dialog's values --------------------------------------------------------------

void SuchNachFormState::Load() {
    if (WordMode != ExactText) WordMode = SearchOptions.AnyWord ? AnyOfTheWords : AllWords;
    Phonetic = SearchOptions.Phonetic != 0;
    ShowHitListFirst = SuchlisteVorab != 0;
    ClosedSearchGroup = GeschlosseneSuchgruppe != 0;
    if (HideReplace) {
        SearchOnly = 1;
        HideReplace = 0;
        CaptionKey = LANG_KEY("Search");
        ReplacePageVisible = false;
    } else {
        CaptionKey = LANG_KEY("SearchAndReplace");
        ReplacePageVisible = true;
    }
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
    if (ActivePage == SearchPageWordList)
        SetSearchWords(WordListLines);
    else
        SetSearchWords(SplitSearchText(ActivePage == SearchPageReplace ? ReplaceSearchText : SearchTerm,
                                       WordMode == ExactText));
    SearchOptions.AnyWord = WordMode == AnyOfTheWords ? 1 : 0;
    SearchOptions.Phonetic = Phonetic ? 1 : 0;
    SuchlisteVorab = ShowHitListFirst ? 1 : 0;
    GeschlosseneSuchgruppe = ClosedSearchGroup ? 1 : 0;
    SearchText = ReplaceSearchText;
    ReplacementText = ReplaceWithText;
    SaveGeneralSettings();
    return {};
}

void SuchNachFormState::BeforeOptions() {
    if (WordMode != ExactText) SearchOptions.AnyWord = WordMode == AnyOfTheWords ? 1 : 0;
}

void SuchNachFormState::AfterOptions(bool accepted) {
    if (accepted) WordMode = SearchOptions.AnyWord ? AnyOfTheWords : AllWords;
}

// ---- Search words --------------------------------------------------------------------------

std::vector<WideString> SplitSearchText(WideStringView text, bool exactText) {
    std::vector<WideString> words;
    if (exactText) {
        if (!text.empty()) words.emplace_back(text);
        return words;
    }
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
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < u' '; });
}

// ---- Replacing ------------------------------------------------------------------------------

namespace {

TTagNode* ShownTextLine(TTagNode* node) {
    for (TTagNode* c = node->FirstChild.get(); c; c = c->NextSibling.get())
        if (c->Tag.view() == kShownTextTag) return c;
    return nullptr;
}

// Replaces in the text lines below a record or citation, leaving alone what
// is no text of it: pointers, its quality code, change dates and identifiers.
void ReplaceInTextLines(TTagNode* node, const std::string& search, const std::string& replacement) {
    std::vector<TTagNode*> todo;
    if (node->FirstChild) todo.push_back(node->FirstChild.get());
    while (!todo.empty()) {
        TTagNode* n = todo.back();
        todo.pop_back();
        if (n->NextSibling) todo.push_back(n->NextSibling.get());
        const std::string_view tag = n->Tag.view();
        if (tag == "CHAN" || tag == "QUAY" || tag == "REFN" || tag == "RIN" || tag == "_UID") continue;
        if (n->FirstChild) todo.push_back(n->FirstChild.get());
        if (LooksLikeGedcomPointer(n->Value.view()) || (IsHiddenTag(tag) && tag != kShownTextTag)) continue;
        ReplaceInText(n->Value, search.c_str(), replacement.c_str());
    }
}

// A source record an imported file kept ("0 @S1@ SOUR") and the citations of
// it that show the change of its text.
struct CitedRecord {
    TTagNode* record = nullptr;
    std::string shown; // the text a citation of it gives a person
    bool changes = false; // the replace changes that text
    std::size_t citations = 0;
    std::vector<TTagNode*> changed;
};

// The replace in the hits' sources, done on the kept source records and
// citations before the persons' texts: a citation keeps its pointer and its
// lines (page, quality, notes, pictures) and the changed text reaches the
// file once, as its record's. When every person's citation of a record shows
// the change, the record itself changes, and a partnership's citation (of a
// marriage), which no sheet shows, follows it; when only some do, they point
// to a copy of the record with the change. A change in a citation's own text
// (its page) goes into its own lines.
void ReplaceInCitedSources(const std::unordered_set<const TPerson*>& hits, const std::string& search,
                           const std::string& replacement) {
    std::unordered_map<std::string, CitedRecord> records;
    std::vector<std::string> order; // the records in the file's order, so that copies are named alike every time
    for (TTagNode* n = FileTagTree.get(); n; n = n->NextSibling.get()) {
        if (n->Value.view().substr(0, 4) != "SOUR" || !LooksLikeGedcomPointer(n->Tag.view())) continue;
        const TTagNode* shown = ShownTextLine(n);
        if (!shown || shown->Value.empty()) continue;
        OwnedText changed = shown->Value;
        const bool changes = ReplaceInText(changed, search.c_str(), replacement.c_str());
        std::string ref = UpperReference(n->Tag.view());
        if (records.count(ref)) continue; // a second record of the reference is named by no pointer
        order.push_back(ref);
        records[std::move(ref)] = {n, shown->Value.str(), changes, 0, {}};
    }
    if (records.empty()) return;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        const bool hit = hits.count(p) > 0;
        ForEachTagLine(p->TagTree.get(), [&](TTagNode& n) {
            if (n.Tag.view() != "SOUR" || !LooksLikeGedcomPointer(n.Value.view())) return;
            const auto it = records.find(UpperReference(n.Value.view()));
            if (it == records.end()) return;
            CitedRecord& cited = it->second;
            ++cited.citations;
            // A citation of an event has a text of its own (its record's and
            // its page); one of the person shows its record's text.
            const TTagNode* own = ShownTextLine(&n);
            const std::string_view shown = own ? own->Value.view() : std::string_view(cited.shown);
            if (!hit || shown.empty() || !FindShownPiece(p->Sources.view(), shown, ShownPieceSearch{true, false})) return;
            if (cited.changes) cited.changed.push_back(&n);
            else if (own) ReplaceInTextLines(&n, search, replacement);
        });
    }
    const FamilyReferences used = FamilyReferences::OfFamily();
    std::unordered_set<std::string> taken; // the copies' references
    int number = 0;
    for (const std::string& ref : order) {
        CitedRecord& cited = records[ref];
        if (cited.changed.empty()) continue;
        TTagNode* record = cited.record;
        if (cited.changed.size() < cited.citations) {
            std::string name;
            do name = "@S" + std::to_string(++number) + "@";
            while (taken.count(name) || used.Holds(name));
            taken.insert(name);
            auto copy = std::make_unique<TTagNode>();
            copy->Tag.assign(name);
            copy->Value = record->Value;
            copy->FirstChild = CopyTagTree(record->FirstChild.get());
            copy->NextSibling = std::move(record->NextSibling);
            record->NextSibling = std::move(copy);
            record = record->NextSibling.get();
            for (TTagNode* c : cited.changed) c->Value.assign(name);
        }
        ReplaceInTextLines(record, search, replacement);
        for (TTagNode* c : cited.changed)
            if (ShownTextLine(c)) ReplaceInTextLines(c, search, replacement);
    }
}

} // namespace

int ReplaceInHitList() {
    int kept = 0;
    if (HitList) {
        ScopedWaitCursor busy;
        const std::string search = WideToStored(SearchText);
        const std::string replacement = WideToStored(ReplacementText);
        bool personChanged = false;
        auto replace = [&](OwnedText& text) {
            OwnedText changed = text;
            if (!ReplaceInText(changed, search.c_str(), replacement.c_str())) return false;
            // The family file could not hold it: leave the text whole rather than cut.
            if (changed.size() > FamilyFileMaxText)
                ++kept;
            else {
                text = std::move(changed);
                NoteFamilyChanged();
                personChanged = true;
            }
            return false;
        };
        while (HitList->Previous) HitList = HitList->Previous;
        if (SearchOptions.Sources && FileTagTree) {
            std::unordered_set<const TPerson*> hits;
            for (TPersonRef* node = HitList; node; node = node->Next)
                if (node->Person) hits.insert(node->Person);
            ReplaceInCitedSources(hits, search, replacement);
        }
        for (TPersonRef* node = HitList; node; node = node->Next) {
            if (!node->Person) continue;
            personChanged = false;
            for (int g = 0; g < SearchGroupCount; ++g)
                if (SearchOptions.*SearchGroupSwitch(g)) ForEachSearchGroupText(*node->Person, g, replace);
            if (personChanged) StampPersonChange(node->Person);
        }
    }
    ShowInfoMessage(GetLangText("EverythingReplaced"));
    if (kept > 0) ShowMessageBox(FormatLangCount("xTextsNotReplaced", kept), MB_ICONEXCLAMATION);
    return kept;
}
