#pragma once
// The person search: the global search-word list, the matching of one
// person's texts against it under the switches of SearchOptions
// (app/Settings.h), and the search over the whole family into HitList.
//
// Matching a text (person texts and search words are prepared alike):
// decode the stored text; lower-case it unless the case switch is on; with
// the phonetic switch on (and not over all fields) replace it by its phonetic
// code. A word is found in a text when it occurs there; with "whole words" on
// some occurrence must stand as a word: letters and digits are word
// characters, and a word that begins (ends) with a word character must not
// have one right before (after) it. An empty text or word never matches.
// There are no wildcards: "*" and "?" are ordinary characters.

#include <array>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Settings.h"
#include "mainwin/CodeMemo.h"
#include "mainwin/Phonem.h"
#include "mainwin/PhoneticRuns.h"
#include "platform/OwnedText.h"
#include "model/Person.h"

// One search word.
struct SearchWordEntry {
    std::unique_ptr<SearchWordEntry> Next;
    OwnedText Text;        // stored encoding; may hold blanks ("genauer Text")
    std::uint8_t Found = 0; // set while one person is matched in AND mode

    SearchWordEntry() = default;
    SearchWordEntry(const SearchWordEntry&) = delete;
    SearchWordEntry& operator=(const SearchWordEntry&) = delete;
    ~SearchWordEntry() { model_detail::FreeEntryChain(Next); }
};

// Head of the search-word list that goes with the switches of SearchOptions.
extern std::unique_ptr<SearchWordEntry> SearchWords;

// Frees every word; SearchWords = null.
void ClearSearchWords();
// Appends a word with this stored text (no duplicate test); returns it.
SearchWordEntry* AppendSearchWord(std::string_view storedText);
int CountSearchWords();

// Whether the texts of one field group hold the words (sets Found of the words
// found in AND mode; true at once at the first hit in OR mode).
bool MatchTexts(int count, const char* const* texts, bool allFields);
// Whether the person matches the words under the switches. With allFields
// every group is examined whatever its switch and phonetic coding is off.
// Changes nothing but the words' Found flags.
bool MatchSearchWords(TPerson* person, bool allFields);
// MatchSearchWords without allFields.
bool MatchesSearch(TPerson* person);

// Fills HitList (person-list order, HitList on the node added last) with
// every matching person, under the progress window; numbers every person's
// WorkNumber. No family: "NoFamilyAvailable"; no words: the warning
// "NoSearchWords" and HitList stays as it was; no hit: "NoMatchFound".
void SearchPersons(bool allFields);
// SearchPersons without allFields.
void RepeatSearch();

// The search words prepared once for a run of matches. The words, the
// switches and allFields are taken when it is made; phonetic codes are kept
// per distinct text for its lifetime. It changes nothing outside itself
// (StoreFound writes the words' Found flags).
class SearchMatcher {
public:
    SearchMatcher(SearchWordEntry* words, const TSearchOptions& options, bool allFields);
    SearchMatcher(const SearchMatcher&) = delete;
    SearchMatcher& operator=(const SearchMatcher&) = delete;

    bool MatchPerson(TPerson& person);
    // MatchPerson on these texts, taken in order.
    bool MatchGathered(const char* const* texts, std::size_t count);
    // One group's texts; Found flags are not reset first.
    bool MatchTexts(int count, const char* const* texts);
    // The words' Found flags from the last person matched (the matcher keeps
    // its own flags while it matches).
    void StoreFound() const;
    std::size_t WordCount() const { return words_.size(); }
    bool AnyWordMode() const { return anyWord_; }
    bool IsPhonetic() const { return phonetic_; }
    bool IsCaseSensitive() const { return caseSensitive_; }
    // The words that occur in the text, bit i for the i-th word (the first 64
    // words only); clears the found flags of the current person.
    std::uint64_t WordsIn(const char* text);
    // Without phonetic coding: whether some word can occur in an ASCII text
    // holding characters of these buckets (CharBucketBit).
    bool MayOccurInAscii(std::uint64_t textBuckets) const;
    // Phonetic search: the code its words are looked for in; depends on the
    // text, the case switch and the code page only.
    void CodeText(std::string_view stored, WideString& code);
    // Phonetic search: the words that occur in a code (bit i for the i-th
    // word) whose characters lie in these buckets (all when it is not ASCII).
    std::uint64_t WordsInCode(WideStringView code, std::uint64_t codeBuckets) const;

    // One of 64 buckets of an ASCII character, upper and lower case letters
    // in the same one: a word cannot occur in a text that lacks one of its buckets.
    static constexpr std::uint64_t CharBucketBit(unsigned char c) {
        return std::uint64_t{1} << ((c & 0x1Fu) | ((~static_cast<unsigned>(c) >> 1) & 0x20u));
    }

private:
    struct Word {
        SearchWordEntry* entry;
        WideString wide;   // prepared
        std::string ascii; // the prepared word when it is ASCII
        std::uint64_t buckets; // of its characters (all when it is not ASCII)
        bool isAscii;
        std::uint8_t found = 0; // found for the current person (AND mode)
        bool spansTokens; // its code holds a character outside the rules' patterns
        bool boundedStart; // begins with a word character
        bool boundedEnd;   // ends with a word character
    };
    WideString Prepare(std::string_view stored);
    const WideString& PhoneticCode(std::string_view stored);
    // True when the text ends the test (OR mode hit, or every word found).
    bool MatchText(const char* text);
    bool MatchPhonetic(const char* text);
    void ResetFound();
    // Counts a found word; true when that ends the test.
    bool WordHit(Word& w);
    // The buckets a phonetic code of an ASCII text with these buckets can hold.
    static std::uint64_t PossibleCodeBuckets(std::uint64_t present);
    // A text stored in the system code page, decoded (and lowered) byte by
    // byte into wideBuffer_; false for UTF-8 and bytes the table lacks.
    bool DecodeCodePageText(std::string_view stored);

    std::vector<Word> words_;
    bool anyWord_;
    bool wholeWords_;
    bool caseSensitive_;
    bool phonetic_;
    bool phoneticFilter_ = false;
    bool collect_ = false; // WordsIn: every word tested, none ends the test
    int pending_ = 0; // words not found yet for the current person (AND mode)
    std::optional<AsciiPhoneticCoder> asciiCoder_; // only for a phonetic search
    std::string codeBuffer_;
    CodeMemo codes_;
    WideString wideBuffer_;
    const std::array<char16_t, 128>* codePageChars_; // the system code page's bytes 0x80-0xFF
    std::int16_t groups_[10]; // the group switches in table order (all on over all fields)
};
