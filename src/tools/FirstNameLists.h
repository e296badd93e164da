#pragma once
// The first-name list dialog's headless part: the two lists as memo texts
// (one name a line, in the lists' order) and the memos stored back into the
// lists and the first-name file.

#include "platform/WideString.h"

class SortedWideStringList;

// Every non-empty name of the list, each followed by a line feed.
WideString FirstNameMemoText(const SortedWideStringList& list);
// Each list is cleared and takes every line of its memo whose length is above
// 0, unchanged (the list sorts and drops a line equal to an earlier one apart
// from case); then both sections of the first-name file are rewritten. False
// when the write failed (reported by the writer; the old file stays).
bool StoreFirstNameMemos(WideStringView male, WideStringView female);
