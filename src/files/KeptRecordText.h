#pragma once
// What a kept NOTE or SOUR record shows the persons who cite it, and the one
// way a new shown text goes back into its lines. The import joins a source
// record's fields by ComposeSourceText (and a note record's lines as
// NoteRecordText reads them); the search dialog's replace
// (files/KeptTextReplace.h) and the person sheet's commit
// (files/KeptTextEdit.h) change a record only through WriteRecordText, or
// point the changed lines to a copy (CopyKeptRecord, HoldRecordText), and
// settle every pointer line whose share an edit changed through
// SettleChangedPointers. Both include this header, never each other.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/StoredText.h"

class FamilyReferences;
struct TPerson;
struct TTagNode;

// The text a note line holds itself: its value past skip bytes (a note
// record's "NOTE "), then its CONT and CONC lines.
std::string OwnLinesText(const TTagNode* line, std::size_t skip);
// The bytes of a note record's line before its text.
std::size_t NoteRecordHead(const TTagNode& record);
// A note record's text as its persons show it: its own lines without the
// empty lines it begins with, which a reader skips (a CONT adds a line break
// only after some text). emptyHead gets the bytes of those line breaks.
std::string NoteRecordText(const TTagNode& record, std::size_t* emptyHead = nullptr);

// A source record's text as the import joins it: text holds its other
// lines' texts as read; then its title (else its short title), its text and
// its data's note follow, each on a line of its own, an empty one adding
// nothing. Each field is its line's value with its CONT and CONC lines.
void ComposeSourceText(std::string& text, StoredForm& form, std::string_view abbr, std::string_view title,
                       std::string_view body, std::string_view dataNote);

// Writes after, a record's new shown text, into the record's lines: a note
// record's own lines; in a source record the one field (title or short
// title, text, data's note) the change lies in, or the one other line whose
// value the text shows there. A line whose text the change leaves keeps its
// value; the record's shown text becomes after. False, and nothing changed,
// where the change reaches over a field's edge or into a text no one line
// holds.
bool WriteRecordText(TTagNode& record, bool note, std::string_view after);
// Makes a copy's lines hold after whatever it changed: its fields replaced by
// one title (below the text its other lines give, where after keeps that).
void HoldRecordText(TTagNode& record, bool note, std::string_view after);

// A copy of a kept note or source record (every line below it) put right
// after it, under the first reference "@N1@", "@N2@" ... (note) or "@S1@" ...
// that neither the family (used) nor an earlier copy (taken) holds, so that
// copies are named alike every time.
TTagNode* CopyKeptRecord(TTagNode& record, bool note, const FamilyReferences& used,
                         std::unordered_set<std::string>& taken);

// A pointer line whose share an edit changed, and where that share lies now
// in its person's notes (a NOTE line) or sources.
struct ChangedPointer {
    TPerson* person = nullptr;
    TTagNode* line = nullptr;
    std::size_t start = 0, end = 0;
};
// Who else shows a record, for a caller that changed several persons at
// once (the replace); without it every other line citing a record counts.
struct PointerFollowers {
    // By a record's reference in upper case: the lines of persons the pass
    // left that show its text.
    std::unordered_map<std::string, std::size_t> shownElsewhere;
    // Lines that show no text of the record, or its reference beside their
    // person's changed line (a further pointer): they go with that change of
    // the record (else its first).
    std::vector<ChangedPointer> lines;
};
// What the settling did: the copies made, and each record written with the
// record or copy that took the new text (by the record's reference in upper case).
struct SettledPointers {
    std::size_t copies = 0;
    std::unordered_map<std::string, std::string> copiedTo;
    std::vector<TTagNode*> written;
};
// Settles such lines by what each share shows after the edit: the record
// takes the new text (WriteRecordText) where no one else shows it, else the
// lines point to a copy (one for the lines that show the record alike),
// which holds the text also where the record's lines could not take it. A
// line whose text cannot be told apart into the record's and its own (an
// edit that joins them) goes, and the person keeps the text as written;
// where lines below it hold what its text leaves out (a quality, a note),
// the text whole is the record's (or a copy's) and the line stays.
SettledPointers SettleChangedPointers(bool notes, const std::vector<ChangedPointer>& pointers,
                                      const PointerFollowers* followers = nullptr);
