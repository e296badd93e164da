#pragma once
// The family's heap texts as the records change them: copies that tell the
// user when memory runs out ("Malloc-Fehler!"), and replacements that note
// the change of the family (FamilyGeneration, the modified flag of
// model/ChangeState.h). The pure text helpers are in platform/CStrings.h.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/OwnedText.h"
#include "platform/WideString.h"

// Shows the fixed message "Malloc-Fehler!"; the work goes on without the new text.
void ShowMallocFailure();

// A heap copy; null for an empty text (and, after the message, when memory runs out).
OwnedText NewStr(std::string_view text);
// The wide text in the stored encoding; null for an empty text.
OwnedText WideToNewStr(WideStringView text);
// Replaces owned by a copy of newText unless the two are equal (CompareStrings);
// a null or empty newText leaves null. True when the text changed.
bool ReplaceStr(OwnedText& owned, const char* newText);
// Merges newText into old: keeps old when it already says as much, takes the
// longer one when one contains the other (as letters), otherwise joins them
// with " ; " (JoinStoredTexts).
void MergeTexts(OwnedText& old, const char* newText);
// Where a join put one of its two texts: the bytes [from, to) of the text
// (its end blanks may go) stand at [at, end) of the joined text, letter for
// letter (stored anew where the joined text is stored in another form).
struct TextLanding {
    std::size_t from = 0, to = 0, at = 0, end = 0;
};
struct TextJoin {
    std::string text;
    TextLanding old, added;
    bool sideBySide = false; // neither says what the other says: joined with the separator
};
// The join MergeTexts makes of the two texts, with separator between texts
// side by side, and where each went.
TextJoin JoinTexts(std::string_view old, std::string_view added, std::string_view separator = " ; ");
// The two texts side by side, whatever they say.
TextJoin JoinTextsApart(std::string_view old, std::string_view added, std::string_view separator);

// ---- Stored name texts of a person -------------------------------------------

// Replaces owned by a copy of newText unless they are equal and raises the
// modified flag (when not yet raised) when they differ. True when changed.
bool ReplaceTextMarkModifiedC(OwnedText& owned, const char* newText);
bool ReplaceTextMarkModified(OwnedText& owned, std::string_view newText);
// The stored text in upper case / capitalised word by word ("o'neil-smith"
// gives "O'Neil-Smith"; a generation number after the name, "Meyer (II)",
// keeps its capitals), stored back as above. True when changed.
bool UpperCaseName(OwnedText& owned);
bool CapitalizeName(OwnedText& owned);

// Changes s in place (misconverted umlauts back) and raises the modified
// flag; returns true when it changed.
bool RepairMisconvertedUmlauts(char* s);
// The same without the flag: byte for byte, so the text keeps its length.
bool RepairUmlautsInPlace(char* s);
