#pragma once
// Small shared text and number operations: tolerant number parsing, word and
// field splitting, trimming and searching in narrow and wide text, multi-line
// stored texts, tag-path patterns, place names, Roman numerals, the line
// readers of the importers. Positions are 1-based, indexes 0-based.
//
// Word splitting (CountWords, CountDelimitedFields, GetWord, GetWordW,
// SplitCommaListW): characters 1-32 before a field are skipped; a field ends
// at the delimiter or at any character 0-32; a delimiter at the very end adds
// an empty field, and two delimiters in a row give an empty field between them.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OwnedText.h"
#include "platform/WideString.h"

// ---- Numbers and colours ---------------------------------------------------

// The trimmed text as a number with the locale's decimal separator, else with
// "," or "." taken as that separator; defaultValue when it is no number.
double StrToFloatTolerant(std::string_view text, double defaultValue);
// The larger of the trimmed text's integer value and minimum; minimum when it is no integer.
int StrToIntAtLeast(std::string_view text, int minimum);
// The value of the leading decimal digits ("35%" gives 35); 0 when there are none.
// Values beyond the int range give the largest int.
int LeadingInt(std::string_view text);
// 2 to the n-th power for n > 0 (at most 2^62), 1 otherwise.
std::int64_t PowerOfTwo(int n);
// The absolute value; the smallest value gives the largest.
std::int64_t Abs64(std::int64_t value);
// Decimal text; above 9999 a blank before every third digit from the right ("12 345").
std::string FormatThousands(std::int64_t value);
// Decimal text with the locale's thousands separator ("1,234,567"; "1.234.567" where "," separates decimals).
std::string FormatGroupedNumber(std::int64_t value);
// Roman numeral with (M) for 10000, [M] for 100000, {M} for 1000000; "" for 0 or less.
std::string IntToRoman(int value);
// Red and blue bytes exchanged, green kept, the top byte cleared.
std::uint32_t SwapRedBlue(std::uint32_t colour);
// A colour value (red in the low byte) as an opaque 0xAARRGGBB value of the picture code.
std::uint32_t ColorToImagingRgb(std::uint32_t colour);

// ---- Narrow text -------------------------------------------------------------

std::string CStrToString(const char* text); // "" for null
bool IsEmptyText(const char* text);         // null or ""
char FirstChar(std::string_view s);         // 0 for ""
char LastChar(std::string_view s);          // 0 for ""
// The text from position on; "" beyond the end.
std::string StringTail(std::string_view s, int position);
// Leading and trailing blanks (code 32 only) removed.
// The class library's trim: every character up to and including the blank goes at both ends.
std::string_view TrimControlChars(std::string_view s);
WideStringView TrimControlChars(WideStringView s);
std::string TrimBlanks(std::string_view s);
// Both trimmed and joined with one blank as stored texts (JoinStoredTexts);
// either alone when the other is empty.
std::string JoinWithBlank(std::string_view first, std::string_view second);
// Trimmed, then every character below 32 replaced by "_".
std::string ReplaceControlChars(std::string_view s);
// In place: CR LF becomes ", ", any other CR or LF a blank.
std::string& FlattenLineBreaks(std::string& text);
OwnedText& FlattenLineBreaks(OwnedText& text);
// "?", "*", "/", "\", double quote, "<", ">", "|" and ":" replaced by blanks.
std::string MakeFileNameSafe(std::string_view s);
// The main part of a place text: "Berlin, Brandenburg" gives "Berlin", "(Hamburg)" gives "".
std::string MainPlaceName(std::string_view s);
// Position of the last occurrence of needle (overlaps count); 0 when absent or needle is empty.
int LastPosition(std::string_view needle, std::string_view text);
// Pattern "BIRT" matches "BIRT" and "BIRT.DATE"; "*DATE" matches where "DATE"
// (first occurrence) is followed by "." or the end of the path.
bool TagPathMatches(std::string_view pattern, std::string_view tagPath);
// Lines separated by LF (a final LF adds none); 0 for null or "".
int CountTextLines(const char* text);
int CountWords(std::string_view text);
int CountDelimitedFields(std::string_view text, char delim);
// Word index (from 0) by the splitting rule with the blank as delimiter; "" when absent.
std::string GetWord(std::string_view text, int index);
// Field index (from 0) by plain search for delim; "" beyond the last field.
std::string GetDelimitedField(std::string_view text, int index, char delim);

// ---- Wide text ---------------------------------------------------------------

WideString WideTail(WideStringView text, int position);
char16_t WideCharAt(WideStringView text, int index); // 0 outside the text
// Exact equality with an ASCII literal.
bool WideEqualsText(WideStringView text, std::string_view literal);
WideString TrimRightW(WideStringView text); // blanks (code 32) only
WideString TrimLeftW(WideStringView text);
WideString TrimW(WideStringView text);
WideString CapitalizeFirstW(WideStringView text);
// Begins with prefix, ignoring case.
bool StartsWithTextW(WideStringView text, WideStringView prefix);
// Contains part, ignoring case; an empty part is found nowhere.
bool ContainsTextW(WideStringView text, WideStringView part);
// Whether the part of text from at, size long, stands as a word: where it
// begins with a letter or digit, none stands right before it, and where it
// ends with one, none right after it ("de" stands so in "de Berg" and
// "(de)", not in "Mendes"; "d'" in "d'Artagnan").
bool StandsAsWord(WideStringView text, std::size_t at, std::size_t size);
// Whether part stands in text as a word somewhere (StandsAsWord); an empty part is found nowhere.
bool ContainsAsWord(WideStringView text, WideStringView part);
// Where the replaces below find part in text: each occurrence from the end
// of the one before; an empty part is found nowhere.
std::vector<std::size_t> WideTextHits(WideStringView text, WideStringView part, bool ignoreCase);
// Every occurrence of from replaced, case as it stands; an empty from replaces nothing.
WideString WideReplaceText(WideStringView text, WideStringView from, WideStringView to);
// Every occurrence of oldPart replaced, ignoring case; an empty oldPart replaces nothing.
WideString WideReplaceAllText(WideStringView text, WideStringView oldPart, WideStringView newPart);
// Unless separator is "=", the text after the first "=" (when there is one);
// then the part before the first separator, trimmed.
WideString ValueBeforeSeparator(WideStringView text, char16_t separator);
WideString GetWordW(WideStringView text, int index);
WideString GetDelimitedFieldW(WideStringView text, int index, char16_t delim);
// The words of the text after its first "=" (when it has one), split at ","
// and blanks, each trimmed. The list is cleared first.
void SplitCommaListW(WideStringView text, std::vector<WideString>& list);
// Line number line (from 1, lines end at LF) of a stored text, decoded and cut
// at its first CR; "" when the text has fewer lines.
WideString GetTextLineW(const char* stored, int line);
// Everything after the first LF, decoded; "" when there is no LF.
WideString TextAfterFirstLineW(const char* stored);

// ---- Line readers (files opened in binary mode) ------------------------------
// A line ends at LF, CR, CR LF or LF CR; every other byte value, NUL and
// 0x80-0xFF included, is part of the line.

// True at the end of the file (looking one byte ahead) and after a read error.
bool IsEof(std::FILE* f);
// The next line without its break; with maxLength >= 0 only its first
// maxLength bytes are returned (the whole line is consumed).
std::string ReadTextLine(std::FILE* f, long maxLength = -1);
// The next record of a separated-values file: line breaks inside double quotes
// belong to the record.
std::string ReadCsvLine(std::FILE* f);
// The same for a file of 16-bit little-endian characters.
std::u16string ReadCsvLineW(std::FILE* f);
