#include "mainwin/PersonSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <functional>

#include "app/Language.h"
#include "app/Progress.h"
#include "app/StandardWarnings.h"
#include "mainwin/SearchGroups.h"
#include "mainwin/SearchTexts.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/Prefetch.h"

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

// The default phonetic rules reduced to buckets of characters (CharBucketBit):
// a rule can add its replacement's characters only when its pattern's are all
// there. Rules with a pattern outside ASCII never fire on an ASCII text, as
// no replacement brings such a character (else the filter is off).
struct BucketRule {
    std::uint64_t pattern;
    std::uint64_t replacement;
};
struct BucketRules {
    std::vector<BucketRule> rules;
    bool usable = true;
    // The ASCII characters some pattern holds (either case): no occurrence of
    // a pattern reaches over any other character, so a code character comes
    // from the run of these characters it stands in.
    std::array<bool, 128> tokenChar{};
};

const BucketRules& DefaultBucketRules() {
    static const BucketRules table = [] {
        BucketRules out;
        const TPhonem phonem;
        auto buckets = [](WideStringView s, bool& ascii) {
            std::uint64_t b = 0;
            for (char16_t c : s) {
                if (c >= 0x80) ascii = false;
                else b |= SearchMatcher::CharBucketBit(static_cast<unsigned char>(c));
            }
            return b;
        };
        for (const WideString& line : phonem.Lines()) {
            WideStringView pattern, replacement;
            if (!TPhonem::SplitRule(line, pattern, replacement)) continue;
            if (pattern.empty()) out.usable = false;
            for (char16_t c : pattern)
                if (c < 0x80) {
                    out.tokenChar[c] = true;
                    if (c >= 'A' && c <= 'Z') out.tokenChar[c + 32] = true;
                    if (c >= 'a' && c <= 'z') out.tokenChar[c - 32] = true;
                }
            bool patternAscii = true, replacementAscii = true;
            const BucketRule r{buckets(pattern, patternAscii), buckets(replacement, replacementAscii)};
            if (!replacementAscii) out.usable = false;
            if (patternAscii && (r.replacement & ~r.pattern)) out.rules.push_back(r);
        }
        return out;
    }();
    return table;
}

// Whether the lower-case ASCII word w occurs in the ASCII text t compared
// without case, with the same whole-word rule as Occurs.
bool OccursFolded(std::string_view t, std::string_view w, bool whole, bool boundedStart, bool boundedEnd) {
    static constexpr auto kLower = [] {
        std::array<unsigned char, 256> table{};
        for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] =
            static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return table;
    }();
    auto lower = [](char c) { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); };
    if (w.size() > t.size()) return false;
    const std::size_t last = t.size() - w.size();
    for (std::size_t p = 0; p <= last; ++p) {
        if (lower(t[p]) != w[0]) continue;
        std::size_t k = 1;
        while (k < w.size() && lower(t[p + k]) == w[k]) ++k;
        if (k < w.size()) continue;
        if (!whole) return true;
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
    if (phonetic_) {
        asciiCoder_.emplace();
        if (!asciiCoder_->Usable()) asciiCoder_.reset();
    }
    phoneticFilter_ = phonetic_ && DefaultBucketRules().usable;
    for (SearchWordEntry* e = words; e; e = e->Next.get()) {
        Word w{e, Prepare(e->Text.view()), {}, 0, false, 0, false, false, false};
        w.isAscii = std::all_of(w.wide.begin(), w.wide.end(), [](char16_t c) { return c < 0x80; });
        if (w.isAscii) {
            w.ascii.assign(w.wide.begin(), w.wide.end());
            for (char c : w.ascii) w.buckets |= CharBucketBit(static_cast<unsigned char>(c));
            if (phonetic_)
                w.spansTokens = std::any_of(w.ascii.begin(), w.ascii.end(), [](char c) {
                    return !DefaultBucketRules().tokenChar[static_cast<unsigned char>(c)];
                });
        } else {
            w.buckets = ~std::uint64_t{0}; // found only in texts with other characters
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
    if (phonetic_) {
        // The default rules, made once: they never hold an empty pattern.
        static const TPhonem rules;
        w = TrimControlChars(w).empty() ? WideString() : rules.BuildPhonem(w);
    }
    return w;
}

const WideString& SearchMatcher::PhoneticCode(std::string_view stored) {
    if (const WideString* code = codes_.Find(stored)) return *code;
    return codes_.Insert(stored, Prepare(stored));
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
    for (Word& w : words_) w.found = 0;
    pending_ = static_cast<int>(words_.size());
}

std::uint64_t SearchMatcher::PossibleCodeBuckets(std::uint64_t present) {
    // Depends on the present buckets alone: kept for the whole run.
    struct Entry {
        std::uint64_t key = 0, value = 0;
    };
    thread_local std::vector<Entry> cache(std::size_t{1} << 14);
    Entry& e = cache[(present * 0x9E3779B97F4A7C15ull) >> 50];
    if (e.key == present && present) return e.value;
    std::uint64_t possible = present;
    for (const BucketRule& r : DefaultBucketRules().rules)
        if ((possible & r.pattern) == r.pattern) possible |= r.replacement;
    e = {present, possible};
    return possible;
}

bool SearchMatcher::WordHit(Word& w) {
    if (collect_) {
        w.found = 1;
        return false;
    }
    if (anyWord_) return true;
    w.found = 1;
    return --pending_ == 0;
}

bool SearchMatcher::MatchPhonetic(const char* text) {
    // Words whose code no run of pattern characters of the text can produce
    // (and, for codes reaching over other characters, the whole text) are
    // ruled out without coding the text.
    const BucketRules& rules = DefaultBucketRules();
    std::uint64_t present = 0, run = 0;
    unsigned high = 0;
    std::size_t n = 0;
    bool candidate = false;
    auto endRun = [&] {
        if (!run || candidate) return;
        const std::uint64_t possible = PossibleCodeBuckets(run);
        for (const Word& w : words_)
            if (!w.found && w.isAscii && !w.spansTokens && !w.wide.empty() && !(w.buckets & ~possible))
                candidate = true;
        run = 0;
    };
    for (; text[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        high |= c;
        const std::uint64_t bit = CharBucketBit(c);
        present |= bit;
        if (c < 0x80 && rules.tokenChar[c])
            run |= bit;
        else
            endRun();
    }
    endRun();
    if ((high & 0x80) || !phoneticFilter_) {
        candidate = true; // other characters: no rule-out
    } else if (!candidate) {
        const std::uint64_t possible = PossibleCodeBuckets(present);
        for (const Word& w : words_)
            if (!w.found && w.isAscii && w.spansTokens && !(w.buckets & ~possible)) candidate = true;
    }
    if (!candidate) return false;
    if (!(high & 0x80) && asciiCoder_) {
        asciiCoder_->Code(std::string_view(text, n), codeBuffer_);
        if (codeBuffer_.empty()) return false;
        for (Word& w : words_) {
            // An ASCII text has an ASCII code.
            if (w.found || !w.isAscii || w.ascii.empty()) continue;
            if (Occurs<char>(codeBuffer_, w.ascii, wholeWords_, w.boundedStart, w.boundedEnd) && WordHit(w))
                return true;
        }
        return false;
    }
    const WideString& code = PhoneticCode(std::string_view(text, n));
    if (code.empty()) return false;
    for (Word& w : words_) {
        if (w.found || w.wide.empty()) continue;
        if (Occurs<char16_t>(code, w.wide, wholeWords_, w.boundedStart, w.boundedEnd) && WordHit(w)) return true;
    }
    return false;
}

bool SearchMatcher::MatchText(const char* text) {
    if (!text || !*text) return false;
    if (phonetic_) return MatchPhonetic(text);
    // One pass over the bytes: length, the high bits and the buckets of the
    // characters held; no copy is made of an ASCII text.
    std::uint64_t present = 0;
    unsigned high = 0;
    std::size_t n = 0;
    for (; text[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        high |= c;
        present |= CharBucketBit(c);
    }
    const std::string_view stored(text, n);
    const bool ascii = !(high & 0x80);
    if (ascii) {
        for (Word& w : words_) {
            // A word with other characters cannot occur in an ASCII text.
            if (w.found || !w.isAscii || w.ascii.empty() || (w.buckets & ~present)) continue;
            const bool hit = caseSensitive_
                                 ? Occurs<char>(stored, w.ascii, wholeWords_, w.boundedStart, w.boundedEnd)
                                 : OccursFolded(stored, w.ascii, wholeWords_, w.boundedStart, w.boundedEnd);
            if (hit && WordHit(w)) return true;
        }
        return false;
    }
    if (!DecodeCodePageText(stored)) {
        wideBuffer_ = DecodeStoredText(stored);
        if (!caseSensitive_)
            for (char16_t& c : wideBuffer_) c = WideCharLower(c);
    }
    const WideStringView wide = wideBuffer_;
    if (wide.empty()) return false;
    for (Word& w : words_) {
        if (w.found || w.wide.empty()) continue;
        if (Occurs<char16_t>(wide, w.wide, wholeWords_, w.boundedStart, w.boundedEnd) && WordHit(w)) return true;
    }
    return false;
}

bool SearchMatcher::MayOccurInAscii(std::uint64_t textBuckets) const {
    for (const Word& w : words_)
        if (w.isAscii && !w.ascii.empty() && !(w.buckets & ~textBuckets)) return true;
    return false;
}

void SearchMatcher::CodeText(std::string_view stored, WideString& code) {
    const bool ascii = std::all_of(stored.begin(), stored.end(), [](char c) { return !(c & 0x80); });
    if (ascii && asciiCoder_) {
        asciiCoder_->Code(stored, codeBuffer_);
        code.assign(codeBuffer_.begin(), codeBuffer_.end());
    } else {
        code = Prepare(stored);
    }
}

std::uint64_t SearchMatcher::WordsInCode(WideStringView code, std::uint64_t codeBuckets) const {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < words_.size() && i < 64; ++i) {
        const Word& w = words_[i];
        if (w.wide.empty() || (w.buckets & ~codeBuckets)) continue;
        if (Occurs<char16_t>(code, w.wide, wholeWords_, w.boundedStart, w.boundedEnd)) mask |= std::uint64_t{1} << i;
    }
    return mask;
}

std::uint64_t SearchMatcher::WordsIn(const char* text) {
    for (Word& w : words_) w.found = 0;
    collect_ = true;
    MatchText(text);
    collect_ = false;
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        if (words_[i].found && i < 64) mask |= std::uint64_t{1} << i;
        words_[i].found = 0;
    }
    return mask;
}

bool SearchMatcher::MatchGathered(const char* const* texts, std::size_t count) {
    ResetFound();
    if (words_.empty()) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (MatchText(texts[i])) return true;
    return false;
}

bool SearchMatcher::MatchTexts(int count, const char* const* texts) {
    for (Word& w : words_) w.found = w.entry->Found;
    pending_ = static_cast<int>(std::count_if(words_.begin(), words_.end(), [](const Word& w) { return !w.found; }));
    bool result = false;
    for (int i = 0; i < count && !result; ++i)
        if (MatchText(texts[i])) result = anyWord_;
    StoreFound();
    return result;
}

void SearchMatcher::StoreFound() const {
    for (const Word& w : words_) w.entry->Found = w.found;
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
    const bool match = m.MatchPerson(*person);
    m.StoreFound();
    return match;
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
    FamilyTexts& texts = FamilyTexts::Current();
    SearchMatcher matcher(SearchWords.get(), SearchOptions, allFields);
    std::array<bool, SearchGroupCount> groups{};
    for (int g = 0; g < SearchGroupCount; ++g)
        groups[static_cast<std::size_t>(g)] = allFields || SearchOptions.*SearchGroupSwitch(g) != 0;
    std::vector<std::uint8_t> hits;
    texts.Match(matcher, groups, hits);
    // Numbered as NumberPersonList does. The records lie anywhere on the
    // heap: asking for them ahead lets their loads overlap.
    const std::size_t n = texts.PersonCount();
    constexpr std::size_t kAhead = 32;
    for (std::size_t i = 0; i < std::min(n, kAhead); ++i) Prefetch(&texts.Person(i)->WorkNumber, PrefetchFor::Writing);
    SetProgressCount(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) Prefetch(&texts.Person(i + kAhead)->WorkNumber, PrefetchFor::Writing);
        TPerson* p = texts.Person(i);
        p->WorkNumber = static_cast<std::int64_t>(i);
        ShowProgress(static_cast<int>(i), 1, 1);
        if (hits[i]) HitList = AppendHit(HitList, p);
    }
    ProgressClose();
    if (!HitList) ShowMessageBox(GetLangText("NoMatchFound"), MB_OK);
}

void RepeatSearch() { SearchPersons(false); }
