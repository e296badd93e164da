#pragma once
// The person sheet's commit of one person's notes or sources (the editing
// layer's sheet state calls it): the text is set through the shares' edit
// function (model/TextShares.h), and every pointer line whose share the
// edit changed keeps its citation with the new text:
//
// - the line points to a copy of its note or source record (every line of
//   the record kept) whose text is the new one: a source record's title, a
//   note record's text, line by line where the count of lines stays; an
//   event's citation keeps its page and the lines below it, and its shown
//   text stays the record's text and its page;
// - where no other line of the family (a person's, a partnership's or a
//   record's) cites the record, the record itself changes instead, since the
//   user then edits the only citation of it;
// - a line whose new text cannot be told apart into the record's and its own
//   (an edit that joins them) goes, and the person keeps the text as written.
//
// A line the edit deletes whole goes with its share; others are left alone.

#include <cstddef>
#include <vector>

#include "platform/OwnedText.h"

struct TPerson;
struct TTagNode;

// Sets the person's notes (notes) or sources to text; true when it changed.
bool SetKeptText(TPerson* person, bool notes, OwnedText text);

// A pointer line whose share an edit changed, and where that share lies now
// in its person's notes (a NOTE line) or sources.
struct ChangedPointer {
    TPerson* person = nullptr;
    TTagNode* line = nullptr;
    std::size_t start = 0, end = 0;
};
// Settles such lines as above, by what each share shows after the edit: the
// record changes where only these lines cite it, else they point to a copy
// (one for the lines that show the record alike); a line whose text cannot
// be told apart goes. The sheet's commit and the replace (for a hit across
// a share's edge) both settle so. The number of copies made.
std::size_t SettleChangedPointers(bool notes, const std::vector<ChangedPointer>& pointers);
