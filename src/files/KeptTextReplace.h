#pragma once
// The search dialog's replace in persons' notes and sources (mainwin/ calls
// it for the hits): each text changes through the shares' edit function
// (model/TextShares.h), and the kept lines whose shares it changed follow:
//
// - A line with a text of its own (an event's note or citation, a note with a
//   citation below it, a person's note kept as its lines) shows the changed
//   text, each note staying a note of its own; a citation's page and other
//   text lines take the replace too.
// - A pointer to a kept note or source record whose shown text the replace
//   changes: every pointer of a hit's goes with the change, those that show
//   the text, show none (a citation below a note) or show the record's
//   reference (a further pointer to a long note). Where no other person shows
//   the record, its text changes, and the lines no sheet shows (a
//   partnership's citation, a citation of a name) follow it; else the hits'
//   pointers name a copy of the record (its other lines too) with the change,
//   and a shown reference names the copy. Only the record's lines its persons
//   show change: pointers, its other lines (REFN, a publication no one shows)
//   stay; a changed note record's own citations name the hits' copies of
//   their sources.
//
// A hit across a share's edge (its bytes changed, as TrimmedEdit cuts them,
// lie in two pieces) changes the pieces it lies in; a pointer so changed is
// settled by what its share shows (SettleChangedPointers). A hit that would
// change a separator a piece is parted from the text beside it by, or the
// visible start of a share a family file cut, is left.
//
// A text whose result the family file could not hold stays whole, its lines too.

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

class FamilyReferences;
struct TPerson;
struct TTagNode;

struct KeptTextReplaceResult {
    int kept = 0;                  // texts left whole: too long for the family file
    std::vector<TPerson*> changed; // persons whose notes or sources changed
    std::size_t copied = 0;        // records copied for the hits, as others show them unchanged
    int separatorsKept = 0;        // hits left: they would change a separator between pieces
    int replaced = 0;              // hits replaced
};

KeptTextReplaceResult ReplaceInKeptTexts(const std::unordered_set<const TPerson*>& hits, bool notes, bool sources,
                                         const std::string& search, const std::string& replacement);

// A copy of a kept note or source record (every line below it) put right
// after it, under the first reference "@N1@", "@N2@" ... (note) or "@S1@" ...
// that neither the family (used) nor an earlier copy (taken) holds, so that
// copies are named alike every time.
TTagNode* CopyKeptRecord(TTagNode& record, bool note, const FamilyReferences& used,
                         std::unordered_set<std::string>& taken);
// The text a note line holds itself: its value past skip bytes (a note
// record's "NOTE "), then its CONT and CONC lines.
std::string OwnLinesText(const TTagNode* line, std::size_t skip);
// The bytes of a note record's line before its text.
std::size_t NoteRecordHead(const TTagNode& record);
// A note record's text as its persons show it: its own lines without the
// empty lines it begins with, which a reader skips (a CONT adds a line break
// only after some text). emptyHead gets the bytes of those line breaks.
std::string NoteRecordText(const TTagNode& record, std::size_t* emptyHead = nullptr);
