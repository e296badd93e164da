#pragma once
// How persons read in every list, box, dialog, report and chart: names in
// given-names-first or surname-first order, call names, and the life-data
// line. The results are new texts; the person is never changed.
//
// - The call name stands between two "_" in the given names ("Johann
//   _Friedrich_ Wilhelm"); displays remove the marks or turn them into the
//   report's underline codes.
// - Missing parts read "..." ("... " for given names before a surname,
//   " ..." for a surname after given names, "..., " for a surname before
//   given names).
// - Narrow results are stored texts built from the stored bytes; wide results
//   are decoded from them.
// - A null person gives the text of a person without names unless a function
//   says otherwise.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/WideString.h"
#include "model/ReportMarkup.h"

struct TPerson;
struct TTagNode;

// ---- Call-name marks ---------------------------------------------------------

// Every "_" removed: deleted at either end of the text, next to a blank or
// before a lower-case letter, otherwise replaced by a blank ("Anna_Maria" gives
// "Anna Maria", "Anna_maria" gives "Annamaria"). The narrow form knows only the
// ASCII letters' case.
std::string StripCallNameMarks(std::string_view givenNames);
std::string StripCallNameMarks(const char* givenNames);
WideString StripCallNameMarksW(WideStringView givenNames);

// The text between the first and the last "_"; without such a pair the first
// word (of the part after a leading "(...)", or the part inside parentheses
// that span the whole text).
std::string GetCallName(std::string_view givenNames);
std::string GetCallName(const char* givenNames);
WideString GetCallNameW(WideStringView givenNames);

// The first "_" becomes the underline-on code, the last remaining one the
// underline-off code (appended at the end when there is no second "_").
std::string MarkCallName(std::string_view givenNames);
std::string MarkCallName(const char* givenNames);
WideString MarkCallNameW(WideStringView givenNames);

// ---- Names -------------------------------------------------------------------

// Given names without marks ("... " when none), then the surname ("...").
std::string FormatGivenFirst(const TPerson* person);
// The same with the second given names after the given names.
WideString FormatGivenFirstW(const TPerson* person);
// The call name under "RufnameOnly", else the given names ("... " when none);
// then the surname unless "NoSurname" is on or there is none. "..." for null.
std::string FormatGivenNamesShort(const TPerson* person);
// FormatGivenNamesEx with the call-name choice of "RufnameOnly".
std::string FormatGivenNames(const TPerson* person);
// The call name or the given names ("..."), a blank and the surname (" ...").
// "..." for null.
std::string FormatGivenNamesEx(const TPerson* person, bool callNameOnly);
// The same, with the second given names after the given names.
WideString FormatGivenNamesW(const TPerson* person, bool callNameOnly);
// The navigator's given-names-first box text: FormatGivenNamesW, "..." for null.
WideString FormatGivenNamesSurnameW(const TPerson* person, bool callNameOnly);
// "Surname, Given": "..., " and "..." for missing parts, or " , " and " " with
// blank placeholders. Empty for null.
std::string FormatSurnameFirst(const TPerson* person, bool callNameOnly, bool blankPlaceholders);
WideString FormatSurnameFirstW(const TPerson* person);
// With the second given names after the given names unless only the call name is asked for.
WideString FormatSurnameFirstExW(const TPerson* person, bool callNameOnly);
// FormatSurnameFirstW appended to out; names of plain ASCII without a text made in between.
void AppendSurnameFirstW(WideString& out, const TPerson* person);

// ---- Name suffixes --------------------------------------------------------------

// A name suffix (an NSFX line) an import kept is shown behind the birth name
// in brackets ("Brand (Jr)", "Brand (Jr.) (III)"), a surname prefix (SPFX)
// that the name does not hold before it ("(de) Souza"); files carry the
// birth name without them. ShownNamePiece is the bracket both sides make, of
// a wide text or of a stored one in its stored form.
template <class Char>
std::basic_string<Char> ShownNamePiece(std::basic_string_view<Char> piece) {
    std::basic_string<Char> shown(1, Char('('));
    shown += piece;
    shown += Char(')');
    return shown;
}
inline WideString ShownNamePiece(WideStringView piece) { return ShownNamePiece<char16_t>(piece); }
inline std::string ShownNamePiece(std::string_view piece) { return ShownNamePiece<char>(piece); }
// What the user made of the pieces the birth name shows: the lines whose
// piece it no longer holds, and those whose bracket now holds another piece
// (the new piece beside the line).
struct ShownPieceEdits {
    std::vector<const TTagNode*> gone;
    std::vector<std::pair<const TTagNode*, WideString>> changed;
};
// Takes the pieces of the lines (in the order the import read them) off
// surname, the last shown first: a suffix off its end, a prefix off its
// front. Where another bracket stands in its place, holding no piece of an
// earlier line of its tag, while the rest of surname neither shows the piece
// in its own bracket nor holds it as a word outside brackets, the piece was
// changed into that one; a piece surname holds only as a word stays in it;
// any other was taken away. A piece given twice is shown once: its lines
// stay, change or go together. Lines of other tags are passed over.
ShownPieceEdits TakeOffShownPieces(WideString& surname, const std::vector<const TTagNode*>& lines);
// The lines whose pieces the birth name shows: the NSFX lines the import kept
// below the tree's first NAME (name), the SPFX lines of the name as given
// (asGiven, its hidden line), or name's own where there is none.
std::vector<const TTagNode*> ShownNamePieces(const TTagNode* name, const TTagNode* asGiven);
// The same for the person's first NAME and the name as given below it.
std::vector<const TTagNode*> ShownNamePiecesOf(const TPerson* person);
// The same for the NSFX and SPFX lines below name (the first NAME of a tree).
std::vector<const TTagNode*> TakeOffShownSuffixes(WideString& surname, const TTagNode* name);
// The birth name without the suffixes the person's name shows behind it (a
// suffix is the person's own, no relative's), its prefixes still shown.
WideString SurnameWithoutShownSuffixes(const TPerson* person);
// A person made with a birth name a relative's gave (from): the prefixes of
// from's name that surname shows as from's name does become the person's
// SPFX lines, so that no file takes their brackets for the surname's.
void TakeShownPrefixes(TPerson* person, const TPerson* from);

// ---- Life data -----------------------------------------------------------------

// Birth (or "(baptism)") " - " death (or "(burial)"), "..." for the birth part
// when only the end is known; the long form adds " (age Years)" and puts the
// number of named children on a line of its own, the short form adds it as
// " (n children)"; null child words leave the number out. Empty for null.
WideString FormatLifeData(const TPerson* person, bool longForm, bool withDates,
                          WideStringView oneChildWord, WideStringView childrenWord);
// Only the dates part: birth " - " death as above.
WideString LifeDatesText(const TPerson* person);
// LifeDatesText appended to out.
void AppendLifeDatesText(WideString& out, const TPerson* person);
// With dates and without the number of children.
WideString FormatLifeDataNoChildren(const TPerson* person, bool longForm);
// With the language texts of "Child" and "Children".
WideString FormatLifeDataEx(const TPerson* person, bool longForm, bool withDates);
WideString PersonLifeDataText(const TPerson* person);                 // long form with dates
WideString PersonLifeDataTextEx(const TPerson* person, bool longForm); // with dates
// The name (given names first, or surname first), then "\n" and the long life data when there is any.
WideString PersonInfoTextEx(const TPerson* person, bool givenNamesFirst);
WideString PersonInfoText(const TPerson* person);
// "Surname, Given [short life data]"; without brackets when there is no life data.
WideString PersonListText(const TPerson* person);
