#pragma once
// The search dialog's replace in persons' notes and sources (mainwin/ calls
// it for the hits): each text changes through the shares' edit function
// (model/TextShares.h), and the kept lines whose shares it changed follow:
//
// - A line with a text of its own (an event's note or citation, a note with a
//   citation below it, a person's note kept as its lines) shows the changed
//   text, each note staying a note of its own; a citation's page and other
//   text lines take the replace too.
// - A pointer to a kept note or source record whose share the replace
//   changed is settled by what its share shows now (SettleChangedPointers,
//   files/KeptRecordText.h), as the person sheet's commit is: with it go the
//   person's further pointers to the record that show none of its text (a
//   citation below a note) or its reference (a further pointer to a long
//   note). Where no person the replace left shows the record, the record
//   takes the text in the field it lies in, and the lines no sheet shows (a
//   partnership's citation, a citation of a name) follow it; else, or where
//   no field can take it, the pointers name a copy of the record (its other
//   lines too) that holds the text, and a shown reference names the copy.
//   Pointers and the record's lines its persons do not show (REFN, a
//   publication no one shows) stay; a changed note record's own citations
//   name the hits' copies of their sources.
//
// A hit that would change a separator a piece is parted from the text
// beside it by, or lies in a share a family file cut, is left, and with it
// the share's line and record.
//
// A text whose result the family file could not hold stays whole, its lines too.

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

struct TPerson;

struct KeptTextReplaceResult {
    int kept = 0;                  // texts left whole: too long for the family file
    std::vector<TPerson*> changed; // persons whose notes or sources changed
    std::size_t copied = 0;        // records copied for the hits, as others show them unchanged
                                   // or as their lines cannot take the new text
    int separatorsKept = 0;        // hits left: they would change a separator between pieces,
                                   // or lie in a piece a family file cut
    int replaced = 0;              // hits replaced
};

KeptTextReplaceResult ReplaceInKeptTexts(const std::unordered_set<const TPerson*>& hits, bool notes, bool sources,
                                         const std::string& search, const std::string& replacement);
