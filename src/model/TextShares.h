#pragma once
// Shares: where the text a kept NOTE or SOUR line stands for lies in its
// person's notes (a NOTE line) or sources (a SOUR line). A share is a hidden
// line below the kept line it belongs to ("_KGAT <start> <end>", byte offsets
// of the stored text; without value when the person shows no text of it), so
// it travels with its line through copies, merges and the family file.
//
// Every change of a person's notes or sources goes through EditSharedText
// (or SetSharedText), which moves the shares: a share the edit does not
// touch keeps its text, a share whose text changes keeps its line (marked
// changed for the caller), and a share deleted whole takes its line with it.
// Nothing looks for a share's text again once it is placed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/TagTree.h"

struct TPerson;

// What a line's share mark says.
enum class ShareMark { Missing, NoText, Placed };
struct TextShare {
    TTagNode* line = nullptr;
    std::size_t start = 0, end = 0;
};

ShareMark ReadShare(const TTagNode& line, std::size_t& start, std::size_t& end);
// Sets (or replaces) the line's mark; a placed one, or one without text.
void PlaceShare(TTagNode& line, std::size_t start, std::size_t end);
void MarkNoShare(TTagNode& line);
// Whether a line of this tag at this place may show a piece of the text: a
// top-level NOTE or SOUR line, or any line with a shown text (kShownTextTag).
bool TakesShare(const TTagNode& line, bool top);
// Takes every share mark out of the tree (the export, which writes the
// lines without them; texts recoded on loading, whose shares are derived anew).
void DropShares(TTagNode* tree);
// Whether some line that takes a share has no mark yet (a family file of
// an older version, a tree just read): its shares are derived once.
bool NeedsShares(const TTagNode* tree);
// The field a line's share lies in: notes for NOTE lines, sources for SOUR.
bool ShareInNotes(const TTagNode& line);
// The placed shares of the tree in the notes (or sources), by start.
std::vector<TextShare> SharesOf(TTagNode* tree, bool notes);

// One edit of a text: removed bytes at at give way to inserted. Text
// inserted apart belongs to no share at its edges (a merge's join of texts).
struct TextEdit {
    std::size_t at = 0, removed = 0;
    std::string inserted;
    bool apart = false;
};
// What an edit did to the shares.
struct ShareEditResult {
    std::vector<TTagNode*> changed; // lines whose share shows another text now
    std::size_t deleted = 0;        // lines taken out with their share
    bool textChanged = false;
};
// Applies the edits (ascending, apart, in the field's coordinates) to the
// person's notes (or sources) and moves the shares; a share whose letters
// stay (stored anew in another form) is unchanged. A changed line with a
// text of its own shows the new text (its shown-text line, and its own
// value given up so that the export writes the share); a pointer's record
// is its caller's to change or copy.
ShareEditResult EditSharedText(TPerson& person, bool notes, const std::vector<TextEdit>& edits);
// The field set to text whole (a sheet's commit): one edit from the first
// to the last byte that differs (a line added or taken out beside a like one
// where it cuts into fewest shares), in each line apart where it keeps the
// count of lines (LineEdits). Where the count changes and one edit would
// leave a line half its letters or fewer, the lines are found by their
// letters: text typed at one line's end and the next line deleted are two
// edits, the deleted line's share going whole.
ShareEditResult SetSharedText(TPerson& person, bool notes, std::string_view text);
// The CONC lines directly below the line left without value and without
// lines below them go: a reader would not keep them.
void DropEmptyConcLines(TTagNode& line);
// Whether the text of a share (shown, as the field holds it) is expected,
// the text its line stands for: the same bytes, or the same letters in the
// stored form of the whole field (a code-page title among sources in UTF-8).
bool ShowsSharedText(std::string_view field, std::string_view shown, std::string_view expected);
// The one edit that turns before into after.
TextEdit DiffEdit(std::string_view before, std::string_view after);
// The lines of a text, CR LF between them (an empty text is one empty line).
std::vector<std::string_view> SplitLines(std::string_view text);
// A citation's text of its own below its pointer (its page, its notes), as a
// reader joins it after the record's text; and those lines set to after
// line by line (false, and nothing changed, where the count of lines differs).
std::string CitationOwnText(TTagNode& line);
bool ShowCitationOwnText(TTagNode& line, std::string_view after);
// Takes the line out of the tree (with the lines below it); false when the
// tree does not hold it.
bool RemoveLine(TagTreePtr& tree, const TTagNode* line);
// The offsets of the shares of the tree moved by shift (a text joined after
// another's), limited to the lines the person shows.
void ShiftShares(TTagNode* tree, bool notes, std::ptrdiff_t shift);
