#pragma once
// Shares: where the text a kept NOTE or SOUR line stands for lies in its
// person's notes (a NOTE line) or sources (a SOUR line). A share is held in
// the kept line it belongs to (TTagNode::Share: byte offsets of the stored
// text and the separator it stands behind, see ShareSeparator, or that the
// person shows no text of it), so it travels with its line through copies
// and merges; a family file holds it as a hidden line below the line
// ("_KGAT <start> <end> <separator>", the separator left out where none
// stands and by earlier builds, whose separator is the one the text holds;
// without value when the person shows no text of it).
//
// The shares of one field are read by ReadFieldShares, which checks them:
// inside the text, ascending and apart, one per line, each behind the
// separator it names and showing what its line stands for. Every pass reads
// them so; a share that fails is never used as placed.
//
// Every change of a person's notes or sources goes through EditSharedText
// (or SetSharedText), which moves the shares: a share the edit does not
// touch keeps its text, a share whose text changes keeps its line (marked
// changed for the caller), and a share deleted whole takes its line with it.
// Nothing looks for a share's text again once it is placed.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/TagTree.h"

struct TPerson;

// What a line's share mark says.
enum class ShareMark { Missing, NoText, Placed };
// What stands in the field right before a share: nothing (the text's start,
// or a text the share follows without a break), a line break (between two
// notes or sources), ", " (before an event's note) or " ; " (from a merge).
enum class ShareSeparator : unsigned char { None = 0, LineBreak = 1, Comma = 2, Merge = 3 };
std::string_view SeparatorText(ShareSeparator separator);
// The separator that stands in text right before at.
ShareSeparator SeparatorBefore(std::string_view text, std::size_t at);
// The separator that begins text at at (the one a piece ending there stands before).
ShareSeparator SeparatorAfter(std::string_view text, std::size_t at);
// An event's note that brings text joins the notes read before it behind
// ", " (a first text stands alone, one without text adds nothing), so as
// read it closes a line of the notes or stands before a further event's
// note. JoinEventNote adds the separator; EventNoteJoinRank
// says how well a piece of the notes stands so: 2 closing a line, 1 before
// ", ", 0 not behind ", " (the start may be any line's).
void JoinEventNote(std::string& notes);
int EventNoteJoinRank(std::string_view notes, std::size_t at, std::size_t end);
struct TextShare {
    TTagNode* line = nullptr;
    std::size_t start = 0, end = 0;
    ShareSeparator separator = ShareSeparator::None;
};

ShareMark ReadShare(const TTagNode& line, std::size_t& start, std::size_t& end);
// The same with the separator the mark names; known false for a mark of
// two numbers (an earlier build's), whose separator is the text's.
ShareMark ReadShare(const TTagNode& line, TextShare& share, bool& separatorKnown);
// Sets (or replaces) the line's mark; a placed one (with the separator the
// field holds before it), or one without text.
void PlaceShare(TTagNode& line, std::size_t start, std::size_t end);
void PlaceShare(TTagNode& line, std::size_t start, std::size_t end, ShareSeparator separator);
void MarkNoShare(TTagNode& line);
// A family file holds a line's share as a "_KGAT" line below it. The one
// read below the line becomes its share (a second one, or one that is no
// mark, a share the check rejects); and the value such a line is written
// with (none without a share, an empty one for a line that shows no text).
void TakeShareMarkLine(TTagNode& line, std::string_view value);
std::optional<std::string> ShareMarkLineValue(const TTagNode& line);
// The same appended to out, with the blank before it (nothing for an empty
// one); false, and nothing appended, without a share. No text of its own:
// a family file writes a million of them.
bool AppendShareMarkLineValue(const TTagNode& line, std::string& out);
// Whether a line of a family file's tree is a mark line: "_KGAT" as written;
// a line of another program that looks like one (kept with kLiteralValueTag,
// see KeepForeignShareLines) is none.
bool IsShareMark(const TTagNode& line);
// In a tree read from a family file that does not say it carries marks (one
// an earlier build saved again): a line of the mark's tag right below a line
// that takes a share, as written and with nothing below it, is the earlier
// build's own mark where it has no value or two numbers, and this build's
// where it has three numbers or "?" (as AppendShareMarkLineValue writes them);
// any other line that looks like a mark is another program's.
enum class OlderFileMark { Earlier, Own, Foreign };
OlderFileMark OlderFileMarkLine(const TTagNode& line, bool aboveTakesShare);
// In such a tree, by OlderFileMarkLine: the earlier build's marks go, so that
// the shares are derived anew; this build's become the lines' shares, checked
// by the load as any; another program's lines are kept and written as such.
void KeepForeignShareLines(TTagNode* tree);
// Whether a line of this tag at this place may show a piece of the text: a
// top-level NOTE or SOUR line, or any line with a shown text (kShownTextTag).
bool TakesShare(const TTagNode& line, bool top);
// Takes every share out of the tree (texts recoded on loading, whose shares
// are derived anew).
void DropShares(TTagNode* tree);
// Whether some line that takes a share has no mark yet (a family file of
// an older version, or one whose marks failed the load's check): its shares
// are derived once.
bool NeedsShares(const TTagNode* tree);
// The field a line's share lies in: notes for NOTE lines, sources for SOUR.
bool ShareInNotes(const TTagNode& line);

// What the kept records give the persons who cite them: each record's
// shown text by its reference (of several records of one reference, the
// first's), a note record's to a NOTE line, a source record's to a SOUR line
// (notes), as the import puts them in.
class ShareRecordTexts {
public:
    explicit ShareRecordTexts(const TTagNode* records);
    const std::string* Text(std::string_view reference, bool notes) const;

private:
    std::unordered_map<std::string, std::string> texts_; // by the kind's letter and the reference in upper case
};
// A mark that fails the check, and why.
struct ShareFault {
    TTagNode* line = nullptr;
    std::string why;
};
// The shares of one field, checked: the ordered shares, and the marks that
// failed (their lines are in no share).
struct FieldShares {
    std::vector<TextShare> shares;
    std::vector<ShareFault> faults;
    bool Sound() const { return faults.empty(); }
};
// Reads the shares of the notes (or sources) from the tree and checks them
// against text: each lies inside it, after the one before and apart from it,
// a line has one mark and no two lines one share, the separator a mark names
// stands before it, and it shows what its line stands for: the line's shown
// text, else a pointer's record's text (or, for a further pointer to a
// record whose text another share shows, the reference), else a line's own
// value with its CONT and CONC lines (a pointer's to no record of its kind:
// the reference, as the import leaves it); each in either stored form
// (ShowsSharedText). A mark without text fails where its line stands for a
// text that the field shows apart from every share (UnclaimedPiece). A share may reach past the text's end where a family
// file cut the text: it is as long as what its line stands for, and the text
// ends with the start of that, or before it begins (edits move it as any).
FieldShares ReadFieldShares(TTagNode* tree, bool notes, std::string_view text, const ShareRecordTexts& records);
// Where the field shows the text the line stands for as a piece of its own
// apart from the shares (their places): the piece a mark without text hides,
// which the check rejects and the derivation of shares places.
ShownPiece UnclaimedPiece(TTagNode& line, std::string_view text, const std::vector<TextShare>& shares,
                          const ShareRecordTexts& records);
FieldShares ReadFieldShares(TPerson& person, bool notes, const ShareRecordTexts& records);
// The faults of both fields of the person, one line each; empty when sound.
std::string ShareFaults(TPerson& person, const ShareRecordTexts& records);
// The same against the family's kept records (FileTagTree).
std::string ShareFaults(TPerson& person);

// Who writes the shares: a pass of the program's own, or the user's edit of
// the text (the sheet's commit, SetNotes and SetSources, the replace), which
// takes out the line of a share whose whole text it deletes.
enum class SharesWriter { Pass, User };

// The check every writer of shares ends with (the load, the import, the add,
// the trim, the umlaut repair, the replace, the merge, the sheet's commit,
// SetNotes and SetSources, the deletion): no person has a mark that fails the
// check which did not fail before the pass (a line that failed before is in
// no share and stays as it was, wherever the pass moved or copied it), and no
// kept line with lines below it (a citation's page, quality, note) is gone,
// unless a user's edit deleted its whole text: the line stays, or one that
// stands for the same (a pointer renamed, copied, or joined with a like one)
// holds all its lines below, in its person or, where the pass took the
// person, in another. Made over the persons before the pass; Verify, over
// those left, stops a debug build with the faults. A release build does
// nothing.
class WrittenSharesCheck {
public:
    explicit WrittenSharesCheck(const std::vector<TPerson*>& persons, SharesWriter writer = SharesWriter::Pass);
    // Every person of the family (but those going, where given: a deletion's).
    explicit WrittenSharesCheck(SharesWriter writer = SharesWriter::Pass);
    WrittenSharesCheck(SharesWriter writer, const std::function<bool(const TPerson*)>& going);
    WrittenSharesCheck(const WrittenSharesCheck&) = delete;
    WrittenSharesCheck& operator=(const WrittenSharesCheck&) = delete;
    ~WrittenSharesCheck();
    void Verify(const std::vector<TPerson*>& persons) const;
    void Verify() const;
    // Over the persons it was made over (a pass that adds persons leaves
    // the family's own as they were).
    void VerifyOwn() const;
    // What Verify stops on, one line each; empty when sound.
    std::string Faults(const std::vector<TPerson*>& persons) const;
    // For a pass that makes persons anew (the import, the load): every share
    // it placed passes.
    static void VerifyNew(TPerson* first);
    // How many checks were made so far (a test sees that a writer makes one).
    static std::size_t Runs();

private:
    struct Before;
    std::unique_ptr<Before> before_;
};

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
// person's notes (or sources), each cut to the bytes it changes
// (TrimmedEdit), and moves the shares, a share past the text's end (a family
// file's cut) as any; the bytes an edit inserts go to one share at most (the
// one it begins in, else the first it reaches). A share whose letters
// stay (stored anew in another form) is unchanged. A changed line with a
// text of its own shows the new text (its shown-text line, and its own
// value given up so that the export writes the share); a pointer's record
// is its caller's to change or copy. A share keeps its separator unless the
// edit changes the bytes right before it; then it takes the one left there.
// shares are the field's checked shares (ReadFieldShares), read before the
// caller changed anything (a pointer renamed ahead of its record would fail
// the check) and moved here, so that a caller doing several edits carries
// them: a line in no share (its mark failed the check) keeps its mark as is.
ShareEditResult EditSharedText(TPerson& person, bool notes, std::vector<TextShare>& shares,
                               const std::vector<TextEdit>& edits);
// The same with the shares read now against the family's kept records.
ShareEditResult EditSharedText(TPerson& person, bool notes, const std::vector<TextEdit>& edits);
// The field set to text whole (a sheet's commit): one edit from the first
// to the last byte that differs (a line added or taken out beside a like one
// where it cuts into fewest shares), in each line apart where it keeps the
// count of lines (LineEdits). Where the count changes and one edit would
// leave a line half its letters or fewer, the lines are found by their
// letters: text typed at one line's end and the next line deleted are two
// edits, the deleted line's share going whole. Text typed at the end of the
// piece before pieces deleted whole (lines, or pieces of a line behind ", "
// or " ; "), at the start of the piece after them, or at both, joins that
// piece, as do the few letters left of a piece an edit cuts at its edge.
ShareEditResult SetSharedText(TPerson& person, bool notes, std::vector<TextShare>& shares, std::string_view text);
ShareEditResult SetSharedText(TPerson& person, bool notes, std::string_view text);
// The edit that takes the share's piece out of the text with one separator:
// the one it is stored behind, else the one after it (that of the share
// behind it, or one the text holds there). shares: the field's, by start.
TextEdit ShareCut(std::string_view text, const std::vector<TextShare>& shares, const TextShare& share);
// Where the export writes a kept line in place of its share's piece, it
// parts the piece from the text beside it at a line break, at " ; " in the
// sources, and at ", " before a line with a text of its own (an event's
// note or citation); elsewhere the piece stays joined to that text.
bool SeparatorPartsPiece(ShareSeparator separator, bool notes, bool ownText);
// Where a share's piece splits from the text beside it: the piece with the
// separator it is stored behind and the one the text holds after it, each
// where parts says so (0 elsewhere, and at the text's start). The export
// parts a piece by those SeparatorPartsPiece names (PartedShare); the
// replace leaves a hit that changes any of them (one a family file cut
// aside), the merge predicts the export's cuts by PartedShare.
template <class Parts>
ShownPiece ShareWithSeparators(std::string_view text, const TextShare& share, Parts parts) {
    const std::size_t lead = SeparatorText(share.separator).size();
    const ShareSeparator after = SeparatorAfter(text, share.end);
    return {share.start, share.end, share.start > 0 && lead <= share.start && parts(share.separator) ? lead : 0,
            parts(after) ? SeparatorText(after).size() : 0};
}
// The share's piece with the separators the export parts it by.
ShownPiece PartedShare(std::string_view text, const TextShare& share, bool notes, bool ownText);
// Takes the parted piece out of text with one separator (the one before it
// where it has one) and moves the shares behind it; a share whose
// separator the cut changes stands behind what the cut left.
void CutPartedPiece(std::string& text, std::vector<TextShare>& shares, const ShownPiece& piece);
// The CONC lines directly below the line left without value and without
// lines below them go: a reader would not keep them.
void DropEmptyConcLines(TTagNode& line);
// Whether the text of a share (shown, as the field holds it) is expected,
// the text its line stands for: the same bytes, or the same letters in the
// stored form of the whole field (a code-page title among sources in UTF-8).
bool ShowsSharedText(std::string_view field, std::string_view shown, std::string_view expected);
// The one edit that turns before into after.
TextEdit DiffEdit(std::string_view before, std::string_view after);
// The edit of text cut to the bytes it changes (what its removed and inserted
// bytes share at either end stays), as EditSharedText applies it.
TextEdit TrimmedEdit(std::string_view text, const TextEdit& edit);
// The lines of a text, CR LF between them (an empty text is one empty line).
std::vector<std::string_view> SplitLines(std::string_view text);
// A citation's text of its own below its pointer (its page, its notes), as a
// reader joins it after the record's text; and those lines set to after
// line by line (false, and nothing changed, where the count of lines differs).
std::string CitationOwnText(TTagNode& line);
bool ShowCitationOwnText(TTagNode& line, std::string_view after);
// Takes those lines out (a line that holds others keeps them, its value
// given up): the text the line shows is its record's alone.
void DropCitationOwnText(TTagNode& line);
// Whether lines below the line hold what the text it shows leaves out (a
// pointer's page, a quality, a note record's pointer): a pass that takes the
// line out loses them. The strings: each line below with those lines; with
// records, a pointer among them as the text of the record it names, so that
// a pointer to a record that says the same (renamed by the add) is alike.
std::vector<std::string> LinesBeyondItsText(const TTagNode& line, const ShareRecordTexts* records = nullptr);
// Takes the line out of the tree (with the lines below it); false when the
// tree does not hold it.
bool RemoveLine(TagTreePtr& tree, const TTagNode* line);
