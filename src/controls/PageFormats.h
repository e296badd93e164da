#pragma once
// The page printer's column formats and text helpers, free of any device:
// tokens of alignment and width, the normalised format, friendly formats
// with & codes, logical fields, tab expansion and the splitting of text.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WideString.h"

enum class TColumnAlignment { Left, Right, Centre };

struct FormatToken {
    TColumnAlignment alignment = TColumnAlignment::Left;
    double width = 0; // measure units; may be negative (drawn as its absolute value)
};

// Splits at the separator: every separator ends a token, the text after the
// last one is the final token (an empty text gives one empty token).
std::vector<std::string> TokenizeString(std::string_view text, char separator);
std::vector<WideString> WideTokenizeString(WideStringView text, char16_t separator);

// Every occurrence of find, left to right, without re-scanning inserted text.
WideString ReplaceSubString(WideStringView find, WideStringView replacement, WideStringView source);
std::string GenSpace(std::size_t n);

// A width as the general float-to-text conversion writes it (15 significant
// digits, the user's decimal separator), and as fixed with two decimals.
std::string FormatWidthGeneral(double value);
std::string FormatWidthFixed2(double value);
// Reads a width written with either decimal separator; false when it is no number.
bool ReadWidth(std::string_view text, double& value);

FormatToken ParseFormatToken(std::string_view token, double defaultColWidth);

// The normalised format; with convert set, widths go into the unit toMillimetres names
// (x 25.4 into millimetres, / 25.4 into inches).
std::string ValidateFormatString(std::string_view format, char separator, double defaultColWidth, bool convert,
                                 bool toMillimetres);

// What a friendly format's & codes stand for when it is expanded.
struct FriendlyValues {
    WideString longDate, shortDate, longTime, shortTime, fileName, fileNameOnly;
};

struct FriendlyExpansion {
    WideString text;
    std::string alignments; // one of '<', '^', '>' per column
};
FriendlyExpansion ExpandFriendlyCodes(WideStringView format, char16_t separator, const FriendlyValues& values);
// The format of the expansion: each column printableWidth / count wide.
std::string FriendlyColumnFormat(const std::string& alignments, char separator, double printableWidth);

// Blanks up to the next multiple of tabSize for every tab (at least one).
WideString ExpandTabsAsSpaces(WideStringView text, unsigned tabSize);

// The longest prefix whose width does not exceed maxWidth, at least one
// character, found by bisection on the character count.
using WidthOf = std::function<int(WideStringView)>;
WideString WideGetClippedLine(WideStringView text, int maxWidth, const WidthOf& widthOf);

// Cuts one line of at most width pixels off rest (at a line break, else back to
// the last whitespace when a word would be cut) and removes it from rest.
WideString WideSplitLine(WideString& rest, int width, bool skipBreak, const WidthOf& widthOf);
