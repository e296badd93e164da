#pragma once
// The replace's work on the kept lines behind persons' notes and sources:
// the search dialog's replace (mainwin/) calls it before it changes the
// persons' texts, so that every kept NOTE and SOUR line still finds the text
// it stands for afterwards and the export writes it as the line it was.
//
// - A pointer to a kept note or source record: where every citing person
//   shows the change, the record's text changes, and a partnership's
//   citation (of a marriage), which no sheet shows, follows it; where only
//   some do, those point to a copy of the record (its other lines too) with
//   the change. Pointers, the record's other lines (REFN, its own citations) stay.
// - A line with a text of its own (an event's note or citation, a note with
//   a citation below it, a person's note kept as its lines): its text lines
//   change as the person's text does, each note staying a note of its own.
// Lines of persons who are no hit are left alone.

#include <cstddef>
#include <string>
#include <unordered_set>

class FamilyReferences;
struct TPerson;
struct TTagNode;

void ReplaceInKeptTexts(const std::unordered_set<const TPerson*>& hits, bool notes, bool sources,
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
