// The search's prepared words, ASCII path and memoised codes against the
// matching done literally: every text and word decoded, lower-cased and coded
// afresh for every comparison, the texts gathered through the record
// accessors, every rule of the coder applied.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "SearchTestSupport.h"
#include "mainwin/Phonem.h"
#include "model/ChangeState.h"
#include "model/DeletePerson.h"
#include "model/FamilyOrder.h"
#include "model/Relatives.h"
#include "model/TextChanges.h"
#include "platform/TextUtils.h"
#include "platform/Locale.h"

namespace {

using kgfamily::AddPerson;
using searchtest::SearchTest;

// Trims control characters first and yields an empty code when nothing is left. It then
// upper-cases every character except U+00B5 and U+0192, and applies TPhonem::RemoveDuplicates.
// Last, it applies each rule line, in the order Lines() gives them, as a pattern/replacement pair;
// lines SplitRule rejects are skipped.
WideString CodeByEveryRule(WideStringView text) {
    if (TrimControlChars(text).empty()) return {};
    WideString code(TrimControlChars(text));
    for (char16_t& c : code)
        if (c != u'\u00B5' && c != u'\u0192') c = WideCharUpper(c);
    TPhonem::RemoveDuplicates(code);
    // Built on the first call and shared by every later call.
    static const TPhonem rules;
    for (const WideString& line : rules.Lines()) {
        WideStringView pattern, replacement;
        if (TPhonem::SplitRule(line, pattern, replacement)) TPhonem::PhonemReplace(code, pattern, replacement);
    }
    return code;
}

// The code is a function of the text alone: kept per text, the large family's
// comparisons stay affordable under the sanitizers.
WideString LiteralCode(WideStringView text) {
    // Keyed by the text exactly as passed, so a lower-cased and an unchanged spelling of one text
    // are two entries. Entries are never removed.
    static std::unordered_map<WideString, WideString> codes;
    const WideString key(text);
    auto it = codes.find(key);
    if (it == codes.end()) it = codes.emplace(key, CodeByEveryRule(text)).first;
    return it->second;
}

// Decodes the stored text and lower-cases it unless the search is case-sensitive. It makes the
// phonetic code only when allFields is false, so an all-fields search compares plain texts even
// with Phonetic set. For example, stored "Meier" with both switches off gives "meier".
WideString Prepare(const char* stored, bool allFields) {
    WideString w = StoredToWide(stored);
    if (!SearchOptions.CaseSensitive) w = WideLower(w);
    if (SearchOptions.Phonetic && !allFields) w = LiteralCode(w);
    return w;
}


// With WholeWords set, only an end of the word that is a letter or digit must border a non-word
// character. Text "meierhof" with "meier" at 0 fails, since t[5] is 'h'. Word "st." may be
// followed by a letter, since its last character is '.'.
bool StandsAlone(const WideString& t, std::size_t at, const WideString& w) {
    auto word = [](char16_t c) { return WideCharIsLetterOrDigit(c); };
    if (SearchOptions.WholeWords == 0) return true;
    if (word(w.front()) && at > 0 && word(t[at - 1])) return false;
    const std::size_t end = at + w.size();
    return !(word(w.back()) && end < t.size() && word(t[end]));
}

// found is indexed by each word's position in SearchWords, and words already found are skipped.
// Under AnyWord the first hit returns true. Otherwise hits are only marked, false is returned, and
// the caller decides whether every word was found. An empty prepared text or word, such as an
// empty phonetic code, never matches.
bool LiteralMatchTexts(const std::vector<const char*>& texts, std::vector<char>& found, bool allFields) {
    for (const char* text : texts) {
        if (IsEmptyText(text)) continue;
        const WideString t = Prepare(text, allFields);
        std::size_t i = 0;
        for (const SearchWordEntry* e = SearchWords.get(); e; e = e->Next.get(), ++i) {
            if (found[i]) continue;
            const WideString w = Prepare(e->Text.get(), allFields);
            if (t.empty() || w.empty()) continue;
            bool hit = false;
            // Tries every occurrence, overlapping ones included, because an earlier occurrence may
            // fail the whole-word test while a later one stands alone.
            for (std::size_t at = t.find(w); at != WideString::npos && !hit; at = t.find(w, at + 1))
                hit = StandsAlone(t, at, w);
            if (!hit) continue;
            if (SearchOptions.AnyWord) return true;
            found[i] = 1;
        }
    }
    return false;
}

// The group number follows the order of the switches in LiteralMatch. Any number from 9 up gives
// the notes. The extra-text indices are split among groups 2, 3 and 7.
std::vector<const char*> GroupTexts(const TPerson* p, int group) {
    std::vector<const char*> t;
    const int partners = GetPartnerCount(p);
    switch (group) {
    case 0: t = {p->BirthName.get(), p->GivenNames.get(), p->Title.get(), p->SecondGivenNames.get(),
                 p->CurrentSurname.get(), p->Nicknames.get()}; break;
    case 1: t = {p->Occupation.get()}; break;
    case 2:
        t = {p->BirthDate.get(), p->DeathDate.get()};
        for (int i = 0; i < partners; ++i) t.push_back(GetMarriageDate(p, i));
        for (int x : {1, 5, 8}) t.push_back(GetExtraText(p, x));
        break;
    case 3:
        t = {p->BirthPlace.get(), p->DeathPlace.get()};
        for (int i = 0; i < partners; ++i) t.push_back(GetMarriagePlace(p, i));
        for (int x : {3, 7, 9}) t.push_back(GetExtraText(p, x));
        break;
    case 4: t = {GetFatherName(p), GetMotherName(p)}; break;
    case 5:
        for (int i = 0; i < partners; ++i) t.push_back(GetPartnerNameText(p, i));
        break;
    case 6:
        for (int i = 0; i < GetChildCount(p); ++i) t.push_back(GetChildName(p, i));
        for (int i = 0; i < GetSiblingCount(p); ++i) t.push_back(GetSiblingName(p, i));
        break;
    case 7:
        for (int x : {0, 2, 4, 6}) t.push_back(GetExtraText(p, x));
        break;
    case 8: t = {GetSources(p)}; break;
    default: t = {GetNotes(p)}; break;
    }
    return t;
}

// allFields searches all ten groups whatever the switches say. Without AnyWord, each word must be
// found somewhere, possibly each in a different group. With no search words at all, found is empty
// and the result is true unless AnyWord is set.
bool LiteralMatch(const TPerson* p, bool allFields) {
    const std::int16_t switches[] = {SearchOptions.Names, SearchOptions.Occupation, SearchOptions.Dates,
                                     SearchOptions.Places, SearchOptions.ParentNames, SearchOptions.PartnerNames,
                                     SearchOptions.ChildSiblingNames, SearchOptions.ChurchFields,
                                     SearchOptions.Sources, SearchOptions.Notes};
    // Must hold one entry per word in SearchWords, because LiteralMatchTexts indexes found by list
    // position.
    std::vector<char> found(static_cast<std::size_t>(CountSearchWords()), 0);
    for (int g = 0; g < 10; ++g)
        if ((allFields || switches[g]) && LiteralMatchTexts(GroupTexts(p, g), found, allFields)) return true;
    if (SearchOptions.AnyWord) return false;
    for (char f : found)
        if (!f) return false;
    return true;
}

class LiteralSearchTest : public SearchTest {
protected:
    // Every seventh person, starting with the first, gets notes in several scripts and a birth
    // name re-encoded from stored form to UTF-8.
    void CompareWithTheLiteralMatching(int familySize) {
        const std::vector<TPerson*> persons = searchtest::GenerateSearchFamily(familySize);
        // Texts stored as UTF-8 and texts the system code page cannot hold.
        for (std::size_t i = 0; i < persons.size(); i += 7) {
            persons[i]->Notes = OwnedText(WideToStored(u"M\u00FCller \u0418\u0432\u0430\u043D\u043E\u0432 \u0141ukasz"));
            persons[i]->BirthName = OwnedText(WideToUtf8(StoredToWide(persons[i]->BirthName.get())));
        }
        const std::vector<std::vector<const char*>> wordLists = {
            {"Meier"}, {"meier", "berlin"}, {"m\xC3\xBCller", "18"}, {"St.", "ev."}, {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2"},
            {"anna", "Schmidt", "1850"},
        };
        for (const auto& words : wordLists) {
            ClearSearchWords();
            for (const char* w : words) AppendSearchWord(WideToStored(Utf8ToWide(w)));
            // Bit 0 sets AnyWord, bit 1 WholeWords, bit 2 CaseSensitive, bit 3 Phonetic, and bit 4
            // switches off Names, Places and Notes. For example, 13 = 1 + 4 + 8 sets AnyWord,
            // CaseSensitive and Phonetic.
            for (int flags = 0; flags < 32; ++flags) {
                // Reset each round so that no switch from the previous combination stays set.
                SearchOptions = TSearchOptions{};
                SearchOptions.AnyWord = flags & 1;
                SearchOptions.WholeWords = (flags >> 1) & 1;
                SearchOptions.CaseSensitive = (flags >> 2) & 1;
                SearchOptions.Phonetic = (flags >> 3) & 1;
                if (flags & 16) SearchOptions.Names = SearchOptions.Places = SearchOptions.Notes = 0;
                for (bool allFields : {false, true}) {
                    SCOPED_TRACE(std::string(words[0]) + " flags " + std::to_string(flags) + (allFields ? " all" : ""));
                    // The person-by-person path (kept for callers that test one person) agrees too.
                    std::vector<TPerson*> expected, onePerson;
                    // Built in list order, which both the one-person path and Search must
                    // reproduce.
                    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) {
                        if (LiteralMatch(p, allFields)) expected.push_back(p);
                        if (MatchSearchWords(p, allFields)) onePerson.push_back(p);
                    }
                    EXPECT_EQ(onePerson, expected);
                    boxes.Clear();
                    EXPECT_EQ(Search(allFields), expected);
                }
            }
        }
    }
};

// Every switch combination on both paths, on a family of 50 persons and (slow) of 200.
TEST_F(LiteralSearchTest, PreparedSearchEqualsTheLiteralMatching) { CompareWithTheLiteralMatching(50); }

TEST_F(LiteralSearchTest, PreparedSearchEqualsTheLiteralMatchingSlow) { CompareWithTheLiteralMatching(200); }

// A family of some size searched again and again: the kept texts and codes
// serve every switch and word list; more than 8 and more than 64 words take
// wider masks and the text-by-text way.
class RepeatedSearchTest : public SearchTest {
protected:
    // Adds two long lists to the two short ones: "Berlin" and "müller" filled up with "x0q", "x1q"
    // and so on. The 12-word list takes x0q to x9q, and the 70-word list takes x0q to x67q.
    void SearchAgainAndAgain(int persons) {
        searchtest::GenerateSearchFamily(persons);
        std::vector<std::vector<const char*>> wordLists = {{"Meier", "Leipzig"}, {"meyer", "18"}};
        std::vector<std::string> many;
        for (int i = 0; i < 70; ++i) many.push_back("x" + std::to_string(i) + "q");
        for (std::size_t count : {12u, 70u}) {
            std::vector<const char*> words = {"Berlin", "m\xC3\xBCller"};
            // The c_str pointers stay valid because many is filled before this loop and not
            // changed afterwards.
            for (std::size_t i = 0; words.size() < count; ++i) words.push_back(many[i].c_str());
            wordLists.push_back(words);
        }
        for (const auto& words : wordLists) {
            ClearSearchWords();
            for (const char* w : words) AppendSearchWord(WideToStored(Utf8ToWide(w)));
            // 0 is no switch, 1 is AnyWord, 6 is WholeWords with CaseSensitive, and 9 is AnyWord
            // with Phonetic.
            for (int flags : {0, 1, 6, 9}) {
                SearchOptions = TSearchOptions{};
                SearchOptions.AnyWord = flags & 1;
                SearchOptions.WholeWords = (flags >> 1) & 1;
                SearchOptions.CaseSensitive = (flags >> 2) & 1;
                SearchOptions.Phonetic = (flags >> 3) & 1;
                SCOPED_TRACE(std::string(words[0]) + " flags " + std::to_string(flags));
                std::vector<TPerson*> expected;
                for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
                    if (LiteralMatch(p, false)) expected.push_back(p);
                boxes.Clear();
                EXPECT_EQ(Search(), expected);
            }
        }
    }
};

// Some hundred persons: every word list and switch meets hits and misses.
TEST_F(RepeatedSearchTest, ALargeFamilySearchedAgainAndAgainFindsWhatTheLiteralMatchingFinds) {
    SearchAgainAndAgain(200);
}

// The full size, for the run of every test.
TEST_F(RepeatedSearchTest, ALargeFamilySearchedAgainAndAgainFindsWhatTheLiteralMatchingFindsSlow) {
    SearchAgainAndAgain(9000);
}

// Searches between changes of single persons (which the search's table takes
// person by person), changes of the whole family, new, deleted and reordered
// persons: every search finds what the literal matching finds, in list order.
TEST_F(LiteralSearchTest, SearchesBetweenChangesOfSinglePersonsFindWhatTheLiteralMatchingFinds) {
    std::vector<TPerson*> persons = searchtest::GenerateSearchFamily(60);
    // A linear congruential generator with a fixed seed, so each run makes the same changes.
    std::uint64_t state = 31;
    auto below = [&state](std::size_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the high bits of the state modulo n; n must not be zero.
        return static_cast<std::size_t>((state >> 33) % n);
    };
    // The literal is split so that the hex escape does not absorb the following "c". It is a
    // single byte here, while the search word is given as UTF-8 and converted to stored form. The
    // empty text is among the choices.
    const char* const texts[] = {"Meier", "Leipzig", "Meyer Leipzig", "B\xE4" "cker", "", "Schulz", "meier"};
    auto text = [&] { return texts[below(std::size(texts))]; };
    // Null once every person has been deleted, which ends the steps.
    auto someone = [&]() -> TPerson* { return persons.empty() ? nullptr : persons[below(persons.size())]; };
    for (int step = 0; step < 48; ++step) {
        // Kinds 0–2 (three in eight) change one person's texts, 3 changes several persons, 4
        // changes a text outside any scope, 5 adds a person, 6 deletes one and 7 sorts the list.
        const std::size_t kind = below(8);
        TPerson* p = someone();
        if (!p) break;
        switch (kind) {
        case 0: case 1: case 2: {
            // One person's own texts, as the person sheet stores them.
            const PersonChangeScope scope(p);
            SetModified(ReplaceTextMarkModified(p->BirthName, text()));
            SetModified(ReplaceStr(p->Occupation, text()));
            // Partner and child names change only when the person has one.
            if (GetPartnerCount(p) > 0) SetModified(SetPartnerName(p, 0, text()));
            if (GetChildCount(p) > 0) SetModified(SetChildName(p, 0, text()));
            break;
        }
        case 3: { // several persons, each in its own scope, the same one twice
            TPerson* q = someone();
            // p is changed twice in separate scopes, and q may be p as well.
            for (TPerson* r : {p, q, p}) {
                const PersonChangeScope scope(r);
                SetModified(ReplaceStr(r->Notes, text()));
            }
            break;
        }
        case 4: // a change outside any scope
            SetModified(ReplaceStr(p->DeathPlace, text()));
            break;
        case 5:
            persons.push_back(AddPerson(text(), text()));
            break;
        case 6:
            // Removed from persons before deletion so that no later step picks the deleted person.
            // p came from persons, so find succeeds.
            persons.erase(std::find(persons.begin(), persons.end(), p));
            DeletePerson(p);
            break;
        default:
            SortPersonList();
            break;
        }
        for (const auto& words : {std::vector<const char*>{"meier"}, std::vector<const char*>{"leipzig", "B\xC3\xA4"}}) {
            ClearSearchWords();
            for (const char* w : words) AppendSearchWord(WideToStored(Utf8ToWide(w)));
            // The phonetic codes (slow to make literally) every few steps.
            for (int flags : {0, 1, 8}) {
                // The phonetic run happens only on steps 5, 11, …, 47, eight steps in all.
                if (flags == 8 && step % 6 != 5) continue;
                SearchOptions = TSearchOptions{};
                SearchOptions.AnyWord = flags & 1;
                SearchOptions.Phonetic = (flags >> 3) & 1;
                SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind) + " " + words[0] +
                             " flags " + std::to_string(flags));
                std::vector<TPerson*> expected;
                for (TPerson* q = GetFirstPerson(FamilyList); q; q = q->Next)
                    if (LiteralMatch(q, false)) expected.push_back(q);
                boxes.Clear();
                // ASSERT ends the test at the first mismatch, so later steps do not build on a
                // wrong state.
                ASSERT_EQ(Search(), expected);
            }
        }
    }
}

} // namespace
