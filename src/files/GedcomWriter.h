#pragma once
// The GEDCOM line writer shared by the three export dialects. Record writers
// hand over lines as (level, tag, value), exactly as a GEDCOM 5.5.1 line would
// hold them; the writer turns each line into a 5.5.1 line, a GedML element or
// a GEDCOM XML 6.0 element. The XML dialects keep a stack of open elements so
// that the nesting follows the levels.
//
// - Every line break reaches the stream as CR LF (the text-mode form).
// - Values arrive as bytes in the output encoding (UTF-8, or the system ANSI
//   code page). WriteGedcomLine takes a value that begins and ends with "@" as
//   a pointer; WriteGedcomText always takes it as text (5.5.1 doubles a lone
//   "@", the XML dialects never make a link of it).
// - 5.5.1 lines stay within 255 bytes: a longer value goes on in CONC lines,
//   a line break in CONT lines where the tag allows it (else it becomes a
//   blank). A tag without CONC gets its whole value on one line, noted in
//   longTags. Cuts fall on character boundaries and never next to a blank or
//   an "@", so a reader that trims values cannot join words wrongly.
// - XML names made from imported tags are checked: a tag the document type
//   does not declare is written in the declared VENDOR form (GedML) and
//   characters XML 1.0 forbids are dropped from texts, names and references.
// - The writer checks nothing per line; a failed write stays in the stream's
//   state, which the export tests once at the end.

#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/GedcomDate.h" // GedcomClock, FormatGedcomDate and FormatGedcomTime
#include "model/TagTree.h"


enum GedcomDialect : int {
    GedcomDialect551 = 0,   // GEDCOM 5.5.1 lines
    GedcomDialectGedML = 1, // GedML elements
    GedcomDialect60 = 2,    // GEDCOM XML 6.0 elements
};

// The output of one export run: stream, dialect, encoding, clock and the
// stack of open XML elements. Writes are buffered; Flush before the stream
// is looked at.
class GedcomOutput {
public:
    GedcomOutput(std::ostream& stream, int dialect, bool utf8, GedcomClock clock);
    ~GedcomOutput();
    GedcomOutput(const GedcomOutput&) = delete;
    GedcomOutput& operator=(const GedcomOutput&) = delete;

    // Writes the bytes, every LF as CR LF.
    void Put(std::string_view text) {
        if (!crlfAtFlush_) return PutConverting(text);
        buffer_.append(text);
        if (buffer_.size() >= (1 << 16)) Flush();
    }
    // Writes the pieces one after the other, every LF as CR LF.
    template <class... T>
    void PutAll(const T&... pieces) {
        (Put(std::string_view(pieces)), ...);
    }
    // Writes the bytes as they are.
    void PutRaw(std::string_view bytes);
    // Writes "level tag[ value]" and CR LF (value without line breaks).
    void PutLine(int level, std::string_view tag, std::string_view value);
    void Flush();
    bool Failed();

    const int dialect;
    const bool utf8;
    const GedcomClock clock;
    // Tags of the 5.5.1 lines whose values were cut to fit (the submitter's address alone).
    std::vector<std::string> cutTags;
    // Tags of the 5.5.1 lines longer than a line may be (the grammar has no CONC for them).
    std::vector<std::string> longTags;
    // Names of the open XML elements; entry 0 is the element of the current
    // record. The names are views of the writers' constant tables.
    std::vector<std::string_view> OpenElementStack;

private:
    void PutConverting(std::string_view text);

    std::ostream& stream_;
    // The XML dialects write many small pieces: their buffer holds line
    // breaks as LF, and Flush writes them as CR LF in one pass. The 5.5.1
    // buffer holds CR LF already (its lines come whole).
    const bool crlfAtFlush_;
    std::string buffer_;
    std::string crlf_;
};

// Nodes of a record tree whose values are pointers; every other value is text.
// While the set lives no node's place is given to another: a line taken out
// after it was noted here never makes a new line at its address a pointer.
class GedcomPointerNodes {
public:
    void insert(const TTagNode* node) { nodes_.insert(node); }
    void insert(const GedcomPointerNodes& other) { nodes_.insert(other.nodes_.begin(), other.nodes_.end()); }
    std::size_t count(const TTagNode* node) const { return nodes_.count(node); }

private:
    ScopedHeldTagNodes held_;
    std::unordered_set<const TTagNode*> nodes_;
};

void WriteGedcomLine(GedcomOutput& out, int level, std::string_view tag, std::string_view value);
void WriteGedcomText(GedcomOutput& out, int level, std::string_view tag, std::string_view value);
void WriteGedcomTag(GedcomOutput& out, int level, std::string_view tag);
// Byte-order mark (with utf8, in every dialect), XML declaration, document type and root element.
void WriteXmlProlog(GedcomOutput& out);
// Closes every open element and the root, or writes "0 TRLR".
void WriteGedcomTrailer(GedcomOutput& out);
// Writes the sibling chain from node at level, children one level deeper,
// values converted from the stored form into the output encoding. Values of
// nodes in pointers are written as pointers, all others as text (null: the
// Part's rule, a value that looks like a pointer is one).
void WriteTagTree(GedcomOutput& out, int level, const TTagNode* node, const GedcomPointerNodes* pointers = nullptr);

// The 45 event and attribute tags (GedML writes them as EVEN elements).
extern const std::vector<std::string_view> GedcomEventTags;
bool IsGedcomEventTag(std::string_view tag);
// The 6.0 name of a tag, path, "@"+record type, "T-"+tag or "VT-"+tag; empty for none.
std::string_view GedcomTagToXmlName(std::string_view key);
// "&" "<" ">" '"' "'" as entities; characters XML 1.0 forbids are dropped
// (control characters; in UTF-8 text also U+FFFE and U+FFFF).
std::string EscapeXml(std::string_view text, bool utf8);

// ---- Pieces the writers share (tested on their own) -------------------------

// The longest 5.5.1 line, CR LF included.
inline constexpr std::size_t GedcomMaxLineBytes = 255;
// True for tags whose values may go on in CONT lines.
bool GedcomTagTakesCont(std::string_view tag);
// True for those whose values may also go on in CONC lines (ADDR has CONT only).
bool GedcomTagTakesConc(std::string_view tag);
// An address line and at most three CONT lines.
inline constexpr std::size_t kMaxAddressLines = 4;
// Lines from "from" on, the empty ones left out, joined by ", ".
std::string JoinAddressLines(const std::vector<std::string_view>& lines, std::size_t from);
// A text value for a 5.5.1 line: every "@" of the text doubled (the import reads "@@" as one), date
// escapes such as "@#DJULIAN@" kept.
std::string EscapeGedcomAt(std::string_view value);
// The largest cut at most limit bytes into text that falls on a character
// boundary and between two bytes that are neither blanks nor "@"; when there is
// none, the largest character boundary. utf8 says how characters are encoded.
std::size_t GedcomCutPosition(std::string_view text, std::size_t limit, bool utf8);
// Where a CONC that begins with a blank takes over the end of the text before
// it: the last place in before between two characters that are no blanks, so
// that both lines begin and end with letters; 0 when there is none.
std::size_t GedcomConcSplitBefore(std::string_view before, bool utf8);
// Whether a kept record's line (a file's record line, "@N1@" "SNOTE shared",
// or a level-0 line kept whole, "_PLAC" "Here") holds a text its CONT and
// CONC lines go on, by the reader's rule (RecordLineHoldsText): the export
// writes its continuations by it.
bool KeptRecordHoldsText(const TTagNode& record);
// Where that text begins in the line's value, past the record's type; the
// value's size when it holds none. A CONC's split never cuts before it.
std::size_t KeptRecordTextStart(const TTagNode& record);
// GedML element names the document type declares.
bool IsGedmlElementName(std::string_view name);
