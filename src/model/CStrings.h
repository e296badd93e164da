#pragma once
// Helpers on the family's narrow texts: copying, comparing, trimming,
// splitting name texts and merging texts. A text is a C string or null;
// null and "" count alike unless a function says otherwise. Character rules
// are those of code page 1252 bytes (Ä = 0xC4 ...).

#include <cstddef>
#include <string>
#include <string_view>

#include "model/OwnedText.h"
#include "platform/WideString.h"

// ---- Heap texts ----------------------------------------------------------
// Where a copy cannot be allocated, the fixed message "Malloc-Fehler!" is shown
// and the work goes on without the new text (an owned old text is kept).

// True when block is null or its first length bytes are all 0.
bool IsZeroBuffer(const void* block, std::size_t length);
// A heap copy; null for an empty text.
OwnedText NewStr(std::string_view text);
// The wide text in the stored encoding; null for an empty text.
OwnedText WideToNewStr(WideStringView text);
// Replaces owned by a copy of newText unless the two are equal (CompareStrings);
// a null or empty newText leaves null. True when the text changed.
bool ReplaceStr(OwnedText& owned, const char* newText);
// Merges newText into old: keeps old when it already says as much, takes the
// longer one when one contains the other, otherwise joins them with " ; ".
void MergeTexts(OwnedText& old, const char* newText);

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
void StripParenthesesInPlace(OwnedText& text);
// Blanks and tabs removed at both ends / the start / the end.
void TrimText(std::string& text);
void TrimLeftText(std::string& text);
void TrimRightText(std::string& text);
void TrimText(OwnedText& text);
void TrimLeftText(OwnedText& text);
void TrimRightText(OwnedText& text);

// ---- Comparisons (below 0, 0, above 0) ------------------------------------

// Two empty texts are equal and an empty text sorts first; otherwise byte order.
int CompareStrings(const char* a, const char* b);
// The same, without regard to the case of ASCII letters.
int CompareStringsNoCase(const char* a, const char* b);
// The same empty rule; 0 when text begins with start without regard to ASCII case.
int StartsWithNoCase(const char* text, const char* start);
// True when start is empty, false when text is empty; otherwise whether text
// begins with start, with case when "GrossKlein" is on, else after ToLowerGerman.
bool StartsWithText(const char* start, const char* text);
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
