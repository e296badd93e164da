#pragma once
// The name as a file gave it, followed through later edits of the name
// fields. The import keeps a NAME whose pieces the fields would not give back
// as a hidden line below the first NAME (kNameAsGivenTag, see
// files/GedcomExport.h), stamped with the fields it made of them
// (GedcomNameFields). Once the fields differ from the stamp, the GEDCOM
// export asks FollowNameEdits on its copy of that line before it writes it:
// each field's change goes into the lines that carry it, and every other line
// keeps its value, so that an edit of one part of a name loses no other.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Person.h"

// The change of the title goes into the NPFX pieces, of the given names into
// the NAME line's given part and the GIVN pieces, of the birth name (without
// the prefixes and suffixes it shows, TakeOffShownPieces) into the NAME
// line's surname part and the SURN pieces. A piece the change does not follow
// into (it takes in more than the piece, or the piece does not stand in the
// old field) takes the field's value, as the name made of the fields gives it;
// where the name gives its tag twice, one that does not stand in the old field
// keeps its value while another carries the field, and one the change took in
// that comes out as an earlier piece of its tag goes.
// The stamp becomes the fields. Returned: the SPFX and NSFX pieces (tag,
// value) the user took off the birth name, which go with their lines, and
// those whose bracket the user changed, whose lines take the new piece (name
// is the tree's first NAME, whose NSFX lines the import kept; the lines of
// the name as given are changed here); nullopt, and nothing changed, where
// the stamp's fields cannot be told apart or the NAME line holds no surname
// between slashes (a NAME without slashes takes given names only, and stays
// without them): the name is then made of the fields.
using NamePieces = std::vector<std::pair<std::string, std::string>>;
struct ChangedNamePiece {
    std::string tag, was, now;
};
struct NamePieceEdits {
    NamePieces gone;
    std::vector<ChangedNamePiece> changed;
};
std::optional<NamePieceEdits> FollowNameEdits(TTagNode& asGiven, const TTagNode* name, const TPerson* person);

// NAME writes ";" for a "/" of the names (a reader takes "/" for the surname's).
WideString SlashesToSemicolons(WideString s);
