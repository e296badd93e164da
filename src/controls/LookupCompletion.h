#pragma once
// Completion of the look-up edit: the entry of a list that begins with the
// typed text, compared character by character in upper case (a character is
// never expanded, so "ß" stays "ß").

#include <vector>

#include "platform/WideString.h"

// Index of the entry that completes typed; -1 when none does or typed is
// empty. With sorted false the first match in list order wins; with sorted
// true the match that comes first in the locale's order without regard to
// case, whatever the order of the list (the list itself is never reordered).
int FindCompletion(WideStringView typed, const std::vector<WideString>& list, bool sorted);

// True when entry begins with typed, ignoring case per character.
bool StartsWithNoCase(WideStringView entry, WideStringView typed);
