#include "model/TextChanges.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "model/ChangeState.h"
#include "platform/CStrings.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "platform/MessageBox.h"
#include "platform/StoredText.h"

namespace {

inline bool IsEmpty(const char* s) { return !s || !*s; }
inline std::string_view View(const char* s) { return s ? std::string_view(s) : std::string_view(); }

} // namespace

void ShowMallocFailure() { ShowInfoMessage(u"Malloc-Fehler!"); }

OwnedText NewStr(std::string_view text) {
    try {
        return OwnedText(text);
    } catch (const std::bad_alloc&) {
        ShowMallocFailure();
        return OwnedText();
    }
}

OwnedText WideToNewStr(WideStringView text) {
    if (text.empty()) return OwnedText();
    try {
        return OwnedText(std::string_view(WideToStored(text)));
    } catch (const std::bad_alloc&) {
        ShowMallocFailure();
        return OwnedText();
    }
}

bool ReplaceStr(OwnedText& owned, const char* newText) {
    if (CompareStrings(owned.get(), newText) == 0) return false;
    OwnedText copy = NewStr(View(newText));
    if (copy.empty() && !IsEmpty(newText)) return false; // out of memory: the old text stays
    owned = std::move(copy);
    NoteFamilyChanged(); // whoever holds it, data made from the family's texts is due again
    return true;
}

namespace {

// The byte the letter (UTF-16 unit) of the stored text begins at; npos where
// the text's code page has letters of two bytes.
std::size_t ByteOfLetter(std::string_view text, std::size_t letter) {
    if (StoredFormOf(text) == StoredForm::Ascii) return std::min(letter, text.size());
    const std::vector<std::size_t> at = StoredUnitOffsets(text);
    return letter < at.size() ? at[letter] : std::string_view::npos;
}

// The landing of a text that stands whole at at in the joined one, as letters
// found there (npos: the text's bytes stand there as they are).
TextLanding LandingAt(std::string_view joined, std::string_view part, std::size_t letter, std::size_t letters) {
    TextLanding landing{0, part.size(), ByteOfLetter(joined, letter), ByteOfLetter(joined, letter + letters)};
    if (landing.at == std::string_view::npos || landing.end == std::string_view::npos) {
        // Two bytes a letter: the bytes are the letters' where the forms agree.
        const std::size_t found = joined.find(part);
        landing.at = found == std::string_view::npos ? 0 : found;
        landing.end = found == std::string_view::npos ? joined.size() : found + part.size();
    }
    return landing;
}

} // namespace

TextJoin JoinTexts(std::string_view old, std::string_view added, std::string_view separator) {
    TextJoin join;
    if (old.empty() || added.empty() || old == added) {
        join.text.assign(old.empty() ? added : old);
        join.old = {0, old.size(), 0, old.empty() ? 0 : old.size()};
        join.added = {0, added.size(), 0, old.empty() || old == added ? added.size() : 0};
        return join;
    }
    const std::string_view oldTrimmed = TrimBlanksAndTabs(old);
    const std::string_view newTrimmed = TrimBlanksAndTabs(added);
    if (oldTrimmed == newTrimmed) {
        join.text.assign(oldTrimmed);
        const auto from = [](std::string_view whole, std::string_view trimmed) {
            return trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - whole.data());
        };
        join.old = {from(old, oldTrimmed), from(old, oldTrimmed) + oldTrimmed.size(), 0, oldTrimmed.size()};
        join.added = {from(added, newTrimmed), from(added, newTrimmed) + newTrimmed.size(), 0, newTrimmed.size()};
        return join;
    }
    // Asked of the letters: a joined text may be stored in another encoding than its parts.
    const WideString oldLetters = DecodeStoredText(old), newLetters = DecodeStoredText(added);
    if (const std::size_t at = oldLetters.find(newLetters); at != WideString::npos) {
        join.text.assign(old);
        join.old = {0, old.size(), 0, old.size()};
        join.added = LandingAt(old, added, at, newLetters.size());
        return join;
    }
    if (const std::size_t at = newLetters.find(oldLetters); at != WideString::npos) {
        join.text.assign(added);
        join.old = LandingAt(added, old, at, oldLetters.size());
        join.added = {0, added.size(), 0, added.size()};
        return join;
    }
    return JoinTextsApart(old, added, separator);
}

TextJoin JoinTextsApart(std::string_view old, std::string_view added, std::string_view separator) {
    TextJoin join;
    join.text = JoinStoredTexts({old, separator, added});
    join.sideBySide = true;
    const std::size_t oldLetters = DecodeStoredText(old).size();
    join.old = LandingAt(join.text, old, 0, oldLetters);
    join.added = LandingAt(join.text, added, oldLetters + DecodeStoredText(separator).size(), DecodeStoredText(added).size());
    return join;
}

void MergeTexts(OwnedText& old, const char* newText) {
    if (old.empty()) {
        ReplaceStr(old, newText);
        return;
    }
    if (IsEmpty(newText) || CompareStrings(old.get(), newText) == 0) return;
    try {
        TextJoin join = JoinTexts(old.view(), newText);
        if (join.text != old.view()) old.assign(join.text);
    } catch (const std::bad_alloc&) {
        ShowMallocFailure();
    }
}

// ---- Stored name texts of a person -------------------------------------------

bool ReplaceTextMarkModifiedC(OwnedText& owned, const char* newText) {
    const bool changed = ReplaceStr(owned, newText);
    if (changed && !ModifiedFlag) SetModified(true);
    else if (changed) NotifyRecordsChanged();
    return changed;
}

bool ReplaceTextMarkModified(OwnedText& owned, std::string_view newText) {
    return ReplaceTextMarkModifiedC(owned, std::string(newText).c_str());
}

bool UpperCaseName(OwnedText& owned) {
    if (owned.empty()) return false;
    const std::string stored = EncodeStoredText(WideUpper(DecodeStoredText(owned.view())));
    return ReplaceTextMarkModifiedC(owned, stored.c_str());
}

namespace {

// A generation number as names carry it ("Meyer (II)", "Leopold XIV"): I to
// XXXIX in capitals. Larger numerals share their letters with names (Li, Dix).
bool IsGenerationNumeral(WideStringView word) {
    size_t i = 0;
    for (int tens = 0; i < word.size() && word[i] == u'X' && tens < 3; ++tens) ++i;
    const WideStringView units = word.substr(i);
    static constexpr std::u16string_view kUnits[] = {u"I", u"II", u"III", u"IV", u"V",
                                                     u"VI", u"VII", u"VIII", u"IX"};
    if (units.empty()) return i > 0;
    for (std::u16string_view u : kUnits)
        if (units == u) return true;
    return false;
}

} // namespace

bool CapitalizeName(OwnedText& owned) {
    if (owned.empty()) return false;
    const WideString original = DecodeStoredText(owned.view());
    WideString w = WideLower(original);
    for (size_t i = 0; i < w.size(); ++i)
        if (i == 0 || w[i - 1] < u'A') w[i] = WideCharUpper(w[i]);
    // A numeral after the name keeps its capitals; the first word is the name itself.
    bool firstWord = true;
    for (size_t start = 0; start < original.size();) {
        if (original[start] < u'A') {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < original.size() && original[end] >= u'A') ++end;
        const WideStringView word = WideStringView(original).substr(start, end - start);
        if (!firstWord && IsGenerationNumeral(word)) w.replace(start, word.size(), word);
        firstWord = false;
        start = end;
    }
    const std::string stored = EncodeStoredText(w);
    return ReplaceTextMarkModifiedC(owned, stored.c_str());
}

namespace {

bool HasByteAboveAscii(const char* s) {
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80) return true;
    return false;
}

} // namespace

bool RepairUmlautsInPlace(char* s) {
    // Plain ASCII holds no sign of a misconversion (the common case, asked for
    // every text); the signs are looked for before the costly code-page test.
    if (!s || !HasByteAboveAscii(s) || !HasMisconvertedUmlauts(s) || NeedsUnicode(s)) return false;
    std::string oem = AnsiToOemBytes(s);
    if (oem.size() != std::strlen(s)) return false;
    std::memcpy(s, oem.data(), oem.size());
    return true;
}

bool RepairMisconvertedUmlauts(char* s) {
    if (!RepairUmlautsInPlace(s)) return false;
    SetModified(true);
    return true;
}
