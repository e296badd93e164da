#include "mainwin/PersonSearch.h"

#include <algorithm>

#include "app/Language.h"
#include "app/Progress.h"
#include "app/StandardWarnings.h"
#include "mainwin/SearchGroups.h"
#include "model/StoredText.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"

std::unique_ptr<SearchWordEntry> SearchWords;

static_assert(SearchGroupCount == 10);

void ClearSearchWords() { SearchWords.reset(); }

SearchWordEntry* AppendSearchWord(std::string_view storedText) {
    std::unique_ptr<SearchWordEntry>& end = model_detail::ChainEnd(SearchWords);
    end = std::make_unique<SearchWordEntry>();
    end->Text = OwnedText(storedText);
    return end.get();
}

int CountSearchWords() {
    int n = 0;
    for (const SearchWordEntry* w = SearchWords.get(); w; w = w->Next.get()) ++n;
    return n;
}

// ---- Matching ------------------------------------------------------------------------

namespace {

bool IsAsciiText(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool IsWordChar(char16_t c) { return WideCharIsLetterOrDigit(c); }

// Whether w occurs in t; with whole, whether some occurrence stands as a word
// at the ends where w itself begins or ends with a word character.
template <class C>
bool Occurs(std::basic_string_view<C> t, std::basic_string_view<C> w, bool whole, bool boundedStart, bool boundedEnd) {
    std::size_t p = t.find(w);
    if (!whole) return p != t.npos;
    for (; p != t.npos; p = t.find(w, p + 1)) {
        if (boundedStart && p > 0 && IsWordChar(t[p - 1])) continue;
        const std::size_t end = p + w.size();
        if (boundedEnd && end < t.size() && IsWordChar(t[end])) continue;
        return true;
    }
    return false;
}

} // namespace

SearchMatcher::SearchMatcher(SearchWordEntry* words, const TSearchOptions& options, bool allFields)
    : anyWord_(options.AnyWord != 0), wholeWords_(options.WholeWords != 0),
      caseSensitive_(options.CaseSensitive != 0), phonetic_(options.Phonetic != 0 && !allFields) {
    for (int g = 0; g < SearchGroupCount; ++g) groups_[g] = allFields ? 1 : options.*SearchGroupSwitch(g);
    for (SearchWordEntry* e = words; e; e = e->Next.get()) {
        Word w{e, Prepare(e->Text.view()), {}, false, false, false};
        w.isAscii = std::all_of(w.wide.begin(), w.wide.end(), [](char16_t c) { return c < 0x80; });
        if (w.isAscii) w.ascii.assign(w.wide.begin(), w.wide.end());
        if (!w.wide.empty()) {
            w.boundedStart = IsWordChar(w.wide.front());
            w.boundedEnd = IsWordChar(w.wide.back());
        }
        words_.push_back(std::move(w));
    }
}

WideString SearchMatcher::Prepare(std::string_view stored) {
    WideString w = DecodeStoredText(stored);
    if (!caseSensitive_)
        for (char16_t& c : w) c = WideCharLower(c);
    if (phonetic_) w = phonem_.Phonemize(w);
    return w;
}

const WideString& SearchMatcher::PhoneticCode(std::string_view stored) {
    auto it = codes_.find(stored);
    if (it == codes_.end()) it = codes_.emplace(std::string(stored), Prepare(stored)).first;
    return it->second;
}

void SearchMatcher::ResetFound() {
    for (Word& w : words_) w.entry->Found = 0;
    pending_ = static_cast<int>(words_.size());
}

bool SearchMatcher::MatchText(const char* text) {
    if (!text || !*text) return false;
    const std::string_view stored(text);
    bool asciiPath = false;
    std::string_view narrow;
    WideStringView wide;
    if (phonetic_) {
        wide = PhoneticCode(stored);
    } else if (IsAsciiText(stored)) {
        asciiPath = true;
        narrow = stored;
        if (!caseSensitive_) {
            asciiBuffer_.assign(stored);
            for (char& c : asciiBuffer_)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            narrow = asciiBuffer_;
        }
    } else {
        wideBuffer_ = DecodeStoredText(stored);
        if (!caseSensitive_)
            for (char16_t& c : wideBuffer_) c = WideCharLower(c);
        wide = wideBuffer_;
    }
    if (!asciiPath && wide.empty()) return false;
    for (Word& w : words_) {
        if (w.entry->Found || w.wide.empty()) continue;
        bool hit;
        if (asciiPath)
            // A word with other characters cannot occur in a lowered ASCII text.
            hit = w.isAscii && Occurs<char>(narrow, w.ascii, wholeWords_, w.boundedStart, w.boundedEnd);
        else
            hit = Occurs<char16_t>(wide, w.wide, wholeWords_, w.boundedStart, w.boundedEnd);
        if (!hit) continue;
        if (anyWord_) return true;
        w.entry->Found = 1;
        if (--pending_ == 0) return true;
    }
    return false;
}

bool SearchMatcher::MatchTexts(int count, const char* const* texts) {
    pending_ = static_cast<int>(std::count_if(words_.begin(), words_.end(), [](const Word& w) { return !w.entry->Found; }));
    for (int i = 0; i < count; ++i)
        if (MatchText(texts[i])) return anyWord_;
    return false;
}

bool SearchMatcher::MatchPerson(TPerson& person) {
    ResetFound();
    if (words_.empty()) return false;
    for (int g = 0; g < SearchGroupCount; ++g) {
        if (!groups_[g]) continue;
        // Stops at an OR hit, or in AND mode once every word is found.
        if (ForEachSearchGroupText(person, g, [this](OwnedText& t) { return MatchText(t.get()); })) return true;
    }
    return false;
}

bool MatchTexts(int count, const char* const* texts, bool allFields) {
    SearchMatcher m(SearchWords.get(), SearchOptions, allFields);
    return m.MatchTexts(count, texts);
}

bool MatchSearchWords(TPerson* person, bool allFields) {
    SearchMatcher m(SearchWords.get(), SearchOptions, allFields);
    if (!person) {
        for (SearchWordEntry* w = SearchWords.get(); w; w = w->Next.get()) w->Found = 0;
        return false;
    }
    return m.MatchPerson(*person);
}

bool MatchesSearch(TPerson* person) { return MatchSearchWords(person, false); }

// ---- The search over the family ------------------------------------------------------------

namespace {

// Every person is tested once, so a hit is simply linked behind the last one.
TPersonRef* AppendHit(TPersonRef* last, TPerson* person) {
    TPersonRef* node = AddPersonRef(nullptr, person, false);
    if (last) {
        last->Next = node;
        node->Previous = last;
    }
    return node;
}

} // namespace

void SearchPersons(bool allFields) {
    if (!FamilyList) {
        ShowNoFamilyAvailable();
        return;
    }
    if (!SearchWords) {
        ShowMessageBox(GetLangText("NoSearchWords"), MB_ICONEXCLAMATION);
        return;
    }
    ClearPersonRefList();
    ProgressSetCaption(GetLangText("Search"));
    ProgressShow();
    SetProgressCount(NumberPersonList(FamilyList));
    {
        SearchMatcher matcher(SearchWords.get(), SearchOptions, allFields);
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = GetNextPerson(p)) {
            ShowProgress(static_cast<int>(p->WorkNumber), 1, 1);
            if (matcher.MatchPerson(*p)) HitList = AppendHit(HitList, p);
        }
    }
    ProgressClose();
    if (!HitList) ShowMessageBox(GetLangText("NoMatchFound"), MB_OK);
}

void RepeatSearch() { SearchPersons(false); }
