#pragma once
// The person sheet's commit of one person's notes or sources (the editing
// layer's sheet state calls it): the text is set through the shares' edit
// function (model/TextShares.h), and every pointer line whose share the
// edit changed keeps its citation with the new text:
//
// - the line points to a copy of its note or source record (every line of
//   the record kept) whose text is the new one, written into the field it
//   lies in (files/KeptRecordText.h: a source record's title, text or data's
//   note, a note record's text), or held by the copy where no field can
//   take it; an event's citation keeps its page and the lines below it, and its shown
//   text stays the record's text and its page;
// - where no other line of the family (a person's, a partnership's or a
//   record's) cites the record, the record itself changes instead, since the
//   user then edits the only citation of it;
// - a line whose new text cannot be told apart into the record's and its own
//   (an edit that joins them) goes, and the person keeps the text as written.
//
// A line the edit deletes whole goes with its share; others are left alone.
// Settled by SettleChangedPointers (files/KeptRecordText.h), as the replace does.

#include "platform/OwnedText.h"

struct TPerson;

// Sets the person's notes (notes) or sources to text; true when it changed.
bool SetKeptText(TPerson* person, bool notes, OwnedText text);
