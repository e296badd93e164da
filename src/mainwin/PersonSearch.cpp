#include "mainwin/PersonSearch.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/Language.h"
#include "app/Progress.h"
#include "app/StandardWarnings.h"
#include "mainwin/SearchGroups.h"
#include "model/StoredText.h"
#include "platform/CodePage.h"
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

// Each byte 0x80-0xFF of a code page as the decoder gives it, lowered or not;
// 0 where a byte alone does not give one character. Kept for the last code
// page asked, so that matchers made person by person do not build it again.
const std::array<char16_t, 128>& CodePageTable(int codePage, bool lowered) {
    static int cachedPage = -1;
    static std::array<char16_t, 128> raw{}, lower{};
    if (codePage != cachedPage) {
        for (int b = 0x80; b < 0x100; ++b) {
            bool known = false;
            const WideString w = CodePageToWide(std::string(1, static_cast<char>(b)), codePage, &known);
            const char16_t c = known && w.size() == 1 ? w[0] : 0;
            raw[static_cast<std::size_t>(b - 0x80)] = c;
            lower[static_cast<std::size_t>(b - 0x80)] = c ? WideCharLower(c) : 0;
        }
        cachedPage = codePage;
    }
    return lowered ? lower : raw;
}

} // namespace

SearchMatcher::SearchMatcher(SearchWordEntry* words, const TSearchOptions& options, bool allFields)
    : anyWord_(options.AnyWord != 0), wholeWords_(options.WholeWords != 0),
      caseSensitive_(options.CaseSensitive != 0), phonetic_(options.Phonetic != 0 && !allFields) {
    for (int g = 0; g < SearchGroupCount; ++g) groups_[g] = allFields ? 1 : options.*SearchGroupSwitch(g);
    codePageChars_ = &CodePageTable(SystemAnsiCodePage(), !caseSensitive_);
    if (phonetic_) phonem_.emplace();
    for (SearchWordEntry* e = words; e; e = e->Next.get()) {
        Word w{e, Prepare(e->Text.view()), {}, {}, false, false, false};
        w.isAscii = std::all_of(w.wide.begin(), w.wide.end(), [](char16_t c) { return c < 0x80; });
        if (w.isAscii) {
            w.ascii.assign(w.wide.begin(), w.wide.end());
            w.letters = AsciiSet::Of(w.ascii);
        }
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
    if (phonetic_) w = phonem_->Phonemize(w);
    return w;
}

const WideString& SearchMatcher::PhoneticCode(std::string_view stored) {
    auto it = codes_.find(stored);
    if (it == codes_.end()) it = codes_.emplace(std::string(stored), Prepare(stored)).first;
    return it->second;
}

bool SearchMatcher::DecodeCodePageText(std::string_view stored) {
    if (IsStoredUtf8(stored)) return false;
    wideBuffer_.resize(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(stored[i]);
        char16_t c = b < 0x80 ? static_cast<char16_t>(b) : (*codePageChars_)[b - 0x80];
        if (!c) return false;
        if (!caseSensitive_ && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        wideBuffer_[i] = c;
    }
    return true;
}

void SearchMatcher::ResetFound() {
    for (Word& w : words_) w.entry->Found = 0;
    pending_ = static_cast<int>(words_.size());
}

bool SearchMatcher::MatchText(const char* text) {
    if (!text || !*text) return false;
    // One pass over the bytes: length, ASCII test and (without case) the
    // lowered copy; ASCII texts are their own wide form.
    char lowered[256];
    std::size_t n = 0;
    unsigned high = 0;
    AsciiSet present; // the (lowered) ASCII characters of the text
    if (phonetic_) {
        n = std::strlen(text);
    } else if (caseSensitive_) {
        for (; text[n]; ++n) {
            const unsigned char c = static_cast<unsigned char>(text[n]);
            high |= c;
            present.Add(c);
        }
    } else {
        for (; text[n] && n < sizeof lowered; ++n) {
            unsigned char c = static_cast<unsigned char>(text[n]);
            high |= c;
            if (static_cast<unsigned>(c - 'A') < 26u) c = static_cast<unsigned char>(c + 32);
            lowered[n] = static_cast<char>(c);
            present.Add(c);
        }
        if (text[n]) {
            n += std::strlen(text + n);
            high = IsAsciiText(std::string_view(text, n)) ? 0 : 0x80;
            if (!high) {
                asciiBuffer_.assign(text, n);
                for (char& c : asciiBuffer_)
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
                present = AsciiSet::Of(asciiBuffer_);
            }
        }
    }
    const std::string_view stored(text, n);
    const bool asciiPath = !phonetic_ && !(high & 0x80);
    std::string_view narrow;
    WideStringView wide;
    if (phonetic_) {
        wide = PhoneticCode(stored);
        if (wide.empty()) return false;
    } else if (asciiPath) {
        narrow = caseSensitive_ ? stored : n <= sizeof lowered ? std::string_view(lowered, n) : std::string_view(asciiBuffer_);
    } else {
        if (!DecodeCodePageText(stored)) {
            wideBuffer_ = DecodeStoredText(stored);
            if (!caseSensitive_)
                for (char16_t& c : wideBuffer_) c = WideCharLower(c);
        }
        wide = wideBuffer_;
        if (wide.empty()) return false;
    }
    for (Word& w : words_) {
        if (w.entry->Found || w.wide.empty()) continue;
        bool hit;
        if (asciiPath)
            // A word with other characters cannot occur in a lowered ASCII text.
            hit = w.isAscii && present.HasAll(w.letters) &&
                  Occurs<char>(narrow, w.ascii, wholeWords_, w.boundedStart, w.boundedEnd);
        else
            hit = Occurs<char16_t>(wide, w.wide, wholeWords_, w.boundedStart, w.boundedEnd);
        if (!hit) continue;
        if (anyWord_) return true;
        w.entry->Found = 1;
        if (--pending_ == 0) return true;
    }
    return false;
}

namespace {

void PrefetchRecord(const TPerson* p) {
    const char* bytes = reinterpret_cast<const char*>(p);
    for (std::size_t at = 0; at < sizeof(TPerson); at += 64) __builtin_prefetch(bytes + at);
}

// The texts of the record, and the first entry of each list.
void PrefetchTexts(const TPerson& p) {
    for (const OwnedText* t : {&p.BirthName, &p.GivenNames, &p.Title, &p.SecondGivenNames, &p.CurrentSurname,
                               &p.Nicknames, &p.BirthDate, &p.BirthPlace, &p.Occupation, &p.FatherName,
                               &p.MotherName, &p.DeathDate, &p.DeathPlace, &p.Notes, &p.Sources})
        __builtin_prefetch(t->get());
    for (const OwnedText& t : p.ExtraTexts) __builtin_prefetch(t.get());
    __builtin_prefetch(p.Partners.get());
    __builtin_prefetch(p.Children.get());
    __builtin_prefetch(p.Siblings.get());
}

// The texts of each list's first entry and the entry after it.
void PrefetchEntries(const TPerson& p) {
    if (const TPartnerEntry* e = p.Partners.get()) {
        __builtin_prefetch(e->MarriageDate.get());
        __builtin_prefetch(e->MarriagePlace.get());
        __builtin_prefetch(e->PartnerName.get());
        __builtin_prefetch(e->Next.get());
    }
    for (const TRelativeEntry* e : {p.Children.get(), p.Siblings.get()})
        if (e) {
            __builtin_prefetch(e->NameText.get());
            __builtin_prefetch(e->Next.get());
        }
}

} // namespace

void SearchMatcher::Prefetch(const TPerson& p, int stage) const {
    // The records, texts and entries lie anywhere on the heap: asking for them
    // a few persons ahead lets their loads overlap instead of queueing.
    if (stage == 0)
        PrefetchRecord(&p);
    else if (stage == 1)
        PrefetchTexts(p);
    else
        PrefetchEntries(p);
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
    // Numbered as NumberPersonList does; the persons are kept in order so that
    // their records and texts can be loaded ahead of the matching.
    std::vector<TPerson*> persons;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
        p->WorkNumber = static_cast<std::int64_t>(persons.size());
        persons.push_back(p);
    }
    SetProgressCount(static_cast<int>(persons.size()));
    {
        constexpr std::size_t kAhead[] = {24, 12, 6}; // records, texts, list entries
        SearchMatcher matcher(SearchWords.get(), SearchOptions, allFields);
        for (std::size_t i = 0; i < persons.size(); ++i) {
            for (int stage = 0; stage < 3; ++stage)
                if (i + kAhead[stage] < persons.size()) matcher.Prefetch(*persons[i + kAhead[stage]], stage);
            TPerson* p = persons[i];
            ShowProgress(static_cast<int>(p->WorkNumber), 1, 1);
            if (matcher.MatchPerson(*p)) HitList = AppendHit(HitList, p);
        }
    }
    ProgressClose();
    if (!HitList) ShowMessageBox(GetLangText("NoMatchFound"), MB_OK);
}

void RepeatSearch() { SearchPersons(false); }
