#pragma once
// Right-to-left names inside texts joined for display. A row such as
// "name, given names [12 03 1850 - 1901]" is laid out left to right; an Arabic
// or Hebrew name in it would pull the neutral characters and numbers after it
// into its own direction, so the dates read backwards. Each right-to-left run
// is wrapped in FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE, so it keeps
// its own direction and the rest of the row its order. Only for display: the
// stored texts and everything written to files stay as they are.

#include "platform/WideString.h"

inline constexpr char16_t kFirstStrongIsolate = u'\u2068';
inline constexpr char16_t kPopDirectionalIsolate = u'\u2069';

// True for the code points of the right-to-left scripts (Hebrew, Arabic,
// Syriac, Thaana, N'Ko and their presentation forms and historic scripts).
bool IsRightToLeftLetter(char32_t c);

// The text with every right-to-left run isolated. A run starts and ends with a
// right-to-left letter and holds, between them, only such letters, combining
// marks, joiners, blanks, hyphens and apostrophes; commas, brackets and digits
// end it, so each name part of a joined row is isolated on its own. A text
// without right-to-left letters comes back unchanged.
WideString IsolateRightToLeftRuns(WideStringView text);
