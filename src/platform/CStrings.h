#pragma once
// Helpers on the family's narrow texts: copying, comparing, trimming and
// splitting name texts. Nothing here asks the user or reads a setting; the
// heap copies that tell of missing memory are in model/TextChanges.h. A text is a C string or null;
// null and "" count alike unless a function says otherwise. Character rules
// are those of code page 1252 bytes (Ä = 0xC4 ...).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/OwnedText.h"
#include "platform/WideString.h"

// True when block is null or its first length bytes are all 0.
bool IsZeroBuffer(const void* block, std::size_t length);

// ---- Copying, measuring, searching --------------------------------------

std::string CopyText(const char* text); // "" for null
std::size_t TextLength(const char* text);
const char* TextOrEmpty(const char* text); // never null
// First occurrence; null for an empty text (and for the character 0).
const char* FindChar(const char* text, char c);
// First occurrence of part; null when either is empty.
const char* FindText(const char* text, const char* part);
int CountChar(const char* text, char c);
// Byte for byte; a suffix longer than the text does not match.
bool EndsWith(const char* text, const char* suffix);
// Words separated by blanks or tabs.
int CountTextWords(const char* text);
// Word n counted from 1; "" when there is no such word.
std::string GetTextWord(const char* text, int n);
// Without a leading "(" and, when there was one, without a final ")".
std::string StripParentheses(const char* text);
// When the text begins with "(", removes it and a final ")".
void StripParenthesesInPlace(std::string& text);
bool StripParenthesesInPlace(OwnedText& text); // false when out of memory, text kept
// Blanks and tabs removed at both ends / the start / the end. The forms on
// an owned text return false, keeping the text, when the copy cannot be
// allocated (the caller tells the user).
std::string_view TrimBlanksAndTabs(std::string_view text);
void TrimText(std::string& text);
void TrimLeftText(std::string& text);
void TrimRightText(std::string& text);
bool TrimText(OwnedText& text);
bool TrimLeftText(OwnedText& text);
bool TrimRightText(OwnedText& text);

// ---- Comparisons (below 0, 0, above 0) ------------------------------------

// Two empty texts are equal and an empty text sorts first; otherwise byte order.
int CompareStrings(const char* a, const char* b);
// The same, without regard to the case of ASCII letters.
int CompareStringsNoCase(const char* a, const char* b);
// The same empty rule; 0 when text begins with start without regard to ASCII case.
int StartsWithNoCase(const char* text, const char* start);
// True when start is empty, false when text is empty; otherwise whether text
// begins with start, with case when matchCase (the setting "GrossKlein"),
// else after ToLowerGerman.
bool StartsWithText(const char* start, const char* text, bool matchCase);
// Ä, Ö, Ü to ä, ö, ü; other characters to ASCII lower case.
char ToLowerGerman(char c);
// Byte comparison that ignores one leading "(" on each side and takes a ")" as
// the end, so that "(Meier)" and "Meier" are equal. Null sorts first.
int CompareParenthesized(const char* a, const char* b);
// Surnames: leading particles (lower-case letters and blanks) skipped, umlauts
// and ß transcribed (Bülow as Buelow), then the locale's comparison with case.
int CompareNames(const char* a, const char* b);
// Stored texts: equal without case, or (both at least 4 characters) one contains the other.
bool NamesSimilar(const char* a, const char* b);

// ---- Names -------------------------------------------------------------------

// Splits a person's name text at a particle ("Anna von Bülow") or the last blank.
void SplitNameText(const char* text, std::string& firstNames, std::string& surname);
// With slashForm, a GEDCOM-style "John /Smith/ Jr." gives "John" and "Smith (Jr.)".
void SplitNameTextEx(const char* text, std::string& firstNames, std::string& surname, bool slashForm);
// The slashes around the surname of a GEDCOM-style name: the last one and the
// one before it, so that a slash of the given names stays theirs ("Klara
// (Kläre/Klari) /Ostwald/"); both the one slash where there is one, npos where
// there is none.
template <class Text>
std::pair<std::size_t, std::size_t> SurnameSlashes(const Text& name) {
    const std::size_t s2 = name.rfind('/');
    if (s2 == Text::npos || s2 == 0) return {s2, s2};
    const std::size_t s1 = name.rfind('/', s2 - 1);
    return {s1 == Text::npos ? s2 : s1, s2};
}
