#pragma once
// The GEDCOM line reader: the lowest layer of the GEDCOM import. It finds
// the file's character set, turns every physical line into the stored text
// form (platform/StoredText.h), splits it into level, tag and value, repairs a
// few misspelt or long tags, keeps the dotted tag path of the current line
// and lets a caller hand the current line back (LineHeldBack). Comment lines,
// empty lines and damaged lines are reported in Report (GedcomReport.h) with
// their line numbers; no line is ever cut.
//
//   GedcomLineReader r;
//   if (!r.OpenFile(path)) ...;
//   r.DetectGedcomEncoding();
//   while (r.ReadGedcomLine()) use(r.Level, r.Tag, r.Value, r.CurrentTagPath);
//
// A record line "0 @I12@ INDI" is delivered with the reference as its tag
// and the record type as its value (tag "@I12@", value "INDI"); the text
// behind the type ("0 @N1@ NOTE text") is RecordText. In a value and in the
// record text "@@" is read as "@" (a pointer or a date escape is untouched).
// Values lose the blanks at their ends, but a CONC line's value begins with
// the blanks that ended the line before it, so that joined texts keep them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/GedcomReport.h"
#include "platform/WideString.h"

// Character sets of GedcomLineReader::GedcomEncoding.
enum GedcomEncodingCode : int {
    GedcomEncodingNone = -1,  // not known yet: bytes are taken as they stand
    GedcomEncodingAnsi = 0,   // ANSI in FileCodePage
    GedcomEncodingOem = 1,    // the system's OEM (DOS) code page
    GedcomEncodingUtf16 = 2,  // UTF-16 little-endian
    GedcomEncodingUtf8 = 3,
    GedcomEncodingAnsel = 4,
    GedcomEncodingMacintosh = 5,
    GedcomEncodingUtf16Be = 6, // UTF-16 big-endian
};

// Whether a line holds a byte beyond ASCII, so that its decoding matters.
bool HasHighByte(std::string_view line);

// How the reader stores a line that is not all ASCII: its settings once the
// file's encoding is known; by default the system's code pages.
struct GedcomLineDecoding {
    GedcomLineDecoding(int fileEncoding = GedcomEncodingNone);
    int encoding;
    int fileCodePage;   // of ANSI text
    int systemCodePage; // the stored form's
    bool decideByBytes = false; // UTF-8 where a line is, else the code page below
    int bytesCodePage = 0;      // 1 Windows, 2 DOS, 0 decided line by line
};
// The stored form of a narrow line (not UTF-16) that is not all ASCII, as the
// reader stores it (an ANSEL line with the marks a line before handed on):
// false when its bytes stand as they are, else it is in out. byBytes: where
// decideByBytes is set, how it was read (0 UTF-8, 1 Windows, 2 DOS).
bool StoreGedcomLine(std::string_view raw, const GedcomLineDecoding& decoding, std::string& out, WideString& wide,
                     int* byBytes = nullptr);

// Whether StoreGedcomLine reads a line of UTF-8 as UTF-8 whatever its
// neighbours (UTF-8, ANSI in any code page, bytes as they stand, ASCII read by
// its bytes): a letter a writer cut at the end of a line then goes on in the
// CONC line (Utf8LetterCutBetween), so that both lines read so.
bool TakesUtf8Lines(const GedcomLineDecoding& decoding);

// Levels above this are read as it, so that no tree grows deeper.
inline constexpr int GedcomMaxLevel = 99;
// GEDCOM's longest line; longer lines are read whole and reported.
inline constexpr std::size_t GedcomMaxLineLength = 255;

class GedcomLineReader {
public:
    GedcomLineReader();
    ~GedcomLineReader();
    GedcomLineReader(const GedcomLineReader&) = delete;
    GedcomLineReader& operator=(const GedcomLineReader&) = delete;

    // Reads from a file (false when it cannot be opened) or from bytes in
    // memory that outlive the reader. Either starts a new read: line number 0,
    // no encoding, both code pages the system's ANSI code page, empty report.
    bool OpenFile(const std::string& path);
    void OpenBytes(std::string_view bytes);

    // The encoding from the first bytes: a byte-order mark (UTF-8, UTF-16 in
    // either order) or UTF-16 text "0 H" without one. Those are recognised
    // and fix the encoding for the whole file (CHAR lines change it no more).
    // Otherwise the header is read ahead: the encoding its CHAR structure
    // names, or ANSI when it names none, holds from the first line on; a
    // file whose header is not found starts as OEM when it begins with a
    // digit and a blank, else with the bytes as they stand. Returns whether
    // the first bytes named the encoding. Call once, before the first line.
    bool DetectGedcomEncoding();
    // A header CHAR value (ignoring case, by prefix, the last match wins):
    // ASCII, DOS, MSDOS, MS-DOS, IBMPC, IBM DOS: OEM; ANSI, WINDOWS,
    // IBM WINDOWS: ANSI; ANSEL; UTF-8, UTF8; MACINTOSH, MAC. Returns whether
    // the value named one; the encoding changes only when the first bytes
    // did not fix it. CodingText becomes the value.
    bool ApplyGedcomCharValue(std::string_view value);
    // The VERS value of the CHAR structure: " / " + value is added to
    // CodingText; under OEM a value beginning with "MAC" switches to
    // Macintosh; under ANSI a number names FileCodePage (one this system does
    // not know is reported, and the system code page stays).
    void ApplyGedcomCharVersion(std::string_view value);
    // Whether the first bytes fixed the encoding, and whether the header
    // (read ahead by DetectGedcomEncoding) decides it: the encoding its CHAR
    // line names, or ANSI when it names none; then every line from the first
    // is read in it.
    bool EncodingFixed() const { return encodingFixed_; }
    bool HeaderDecidesEncoding() const { return headerDecidesEncoding_; }

    // Reads the next line, or delivers the current one again when
    // LineHeldBack is set (clearing it). False at the end of the file: level
    // -1, tag, value, record text and path empty.
    bool ReadGedcomLine();

    // Whether findings go into Report (the default). While they do not, they
    // are only counted (SkippedFindings): a read whose report may well be
    // thrown away makes no texts.
    void KeepFindings(bool keep) { keepFindings_ = keep; }
    std::int64_t SkippedFindings() const { return skippedFindings_; }
    // Starts the read again at its first line, as DetectGedcomEncoding left
    // it: line number 0, no line yet; encoding and report stay. False when
    // the file cannot be read from its start again.
    bool ReadFromStart();

    // The bytes read so far and the size of the input (for progress).
    std::int64_t FilePosition() const;
    std::int64_t FileSize() const;

    // ---- the current line ----
    int Level = -1;
    std::string Tag;        // upper case, a longer form of a standard tag cut to it; the reference on a record line
    std::string Value;      // stored text; the record type on a record line
    std::string RecordText; // what follows the type on a record line
    std::string CurrentTagPath; // "BIRT.DATE"; the bare tag at levels 0 and 1
    bool LineHeldBack = false;
    // The value began with "@@": a text that begins with "@", never a pointer.
    bool ValueBeganEscaped = false;
    // The value held an escaped "@" ("@@"): what looks like a reference in it is text.
    bool ValueHadEscape = false;
    // The tag's part after its last "." (TagPathLast of it): nearly always the whole tag.
    std::string_view TagLast() const;

    // ---- the state of this read ----
    int GedcomEncoding = GedcomEncodingNone;
    int FileCodePage = 0;   // the code page of ANSI text
    int SystemCodePage = 0; // the system's ANSI code page
    int GedcomLineNumber = 0; // physical lines read, comment and empty lines included
    std::string CodingText;   // the CHAR value with its " / " VERS suffixes
    // How lines that are not all ASCII are stored from here on.
    GedcomLineDecoding LineDecoding() const;
    GedcomReport Report;

private:
    // Bytes of a file read in blocks, or bytes in memory. Window() is the part
    // not yet consumed; More() makes it longer until the input ends.
    class Source {
    public:
        explicit Source(std::string_view bytes) : memory_(bytes), size_(static_cast<std::int64_t>(bytes.size())) {}
        Source(int fd, std::int64_t size);
        ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;

        std::string_view Window() const {
            if (fd_ < 0) return memory_.substr(pos_);
            return std::string_view(buf_.data() + begin_, end_ - begin_);
        }
        void Consume(std::size_t n) {
            if (fd_ < 0) pos_ += n;
            else begin_ += n;
            consumed_ += static_cast<std::int64_t>(n);
        }
        bool AtEnd() const { return fd_ < 0 || eof_; }
        // Reads more into the window; false when nothing more came.
        bool More();
        // Reads until the window holds at least n bytes or the input ends.
        void Ensure(std::size_t n) {
            while (Window().size() < n && More()) {
            }
        }
        // Back to the first byte; false when a file cannot go back.
        bool Rewind();
        std::int64_t Position() const { return consumed_; }
        std::int64_t Size() const { return size_; }

    private:
        std::string_view memory_;
        std::size_t pos_ = 0;
        int fd_ = -1;
        std::int64_t size_ = 0;
        std::vector<char> buf_;
        std::size_t begin_ = 0;
        std::size_t end_ = 0;
        bool eof_ = false;
        std::int64_t consumed_ = 0;
    };

    void Reset();
    bool NextPhysicalLine();
    bool ReadNarrowLine();
    bool ReadUtf16Line();
    // The line's bytes, whether they are all ASCII and whether they hold zero
    // bytes; marksGoOn: the next line is a CONC line, which takes the ANSEL
    // marks this line ends with; cutLetter: so many bytes at its end begin a
    // UTF-8 letter that the next line, a CONC line, ends (CutLetterGoingOn).
    void DecodeNarrow(std::string_view raw, bool ascii, bool zero, bool marksGoOn = false, std::size_t cutLetter = 0);
    void DecodeAnsel(std::string_view raw, bool marksGoOn);
    // Whether the physical line from byte from of the window on is a CONC line with text.
    bool NextLineIsConc(std::size_t from);
    // The text of the CONC line from byte from of the window on, the whole
    // line read; none for any other line. Reading may move the window's bytes.
    std::optional<std::string_view> NextConcText(std::size_t from);
    // The bytes at the end of line (as it reads once the bytes carried to it
    // stand in it) that begin a UTF-8 letter the CONC line from byte next of
    // the window on ends, the rest of each line reading as UTF-8; else 0.
    std::size_t CutLetterGoingOn(std::string_view line, std::size_t next);
    void StoreWide();
    bool SplitLine();
    void SetEnd();
    // A finding of the line reader: any line of a damaged file may repeat it,
    // so each kind (its language key) is counted past its first items.
    template <class MakeText>
    void ReportLine(int list, std::string_view kind, MakeText&& text) {
        if (keepFindings_) Report.AddRepeated(list, kind, std::forward<MakeText>(text));
        else ++skippedFindings_;
    }

    // In the reader itself: each read of a small input would otherwise start with an allocation.
    std::optional<Source> source_;
    std::size_t startBytes_ = 0; // the byte-order mark DetectGedcomEncoding skipped
    bool keepFindings_ = true;
    std::int64_t skippedFindings_ = 0;
    bool encodingFixed_ = false;
    bool headerDecidesEncoding_ = false;
    // The header said ASCII: lines with 8-bit letters are read by their bytes
    // (UTF-8 when they are, else the code page whose letters they make).
    bool decideByBytes_ = false;
    unsigned bytesDecisionsReported_ = 0; // one report line per encoding taken
    // The code page the whole file's 8-bit lines that are no UTF-8 are read
    // in (1 Windows, 2 DOS), decided once from all of them; 0 while a file
    // that cannot be read twice leaves it to each line.
    int bytesCodePage_ = 0;
    void ChooseCodePageByBytes();
    int previousLevel_ = -1;
    int textLevel_ = -1; // level of the latest line that is no CONC or CONT
    bool textlessRecord_ = false; // that line is a record line holding no text
    bool freeText_ = false;       // that line's text keeps the blanks that end its lines
    // The latest line of each level up to the current one (the first
    // openTextLevels_): whether it holds a text of its own (no continuation,
    // no hidden line), and its state as above; holdsText: it holds a text
    // (a note's, a record's), which a continuation beside a line below it
    // goes on. A line is at most one level deeper than GedcomMaxLevel (a
    // continuation put below one at it).
    struct OpenText {
        bool open = false, freeText = false, textlessRecord = false, holdsText = false;
    };
    std::array<OpenText, GedcomMaxLevel + 2> openTexts_{};
    std::size_t openTextLevels_ = 0;
    std::string splitBlanks_;     // blanks that ended the line before, which a CONC continues
    std::vector<std::size_t> pathPoints_; // places of the points in CurrentTagPath
    std::string_view current_; // the current physical line, stored form (in the input or in line_)
    std::size_t currentRoom_ = 0; // bytes readable from current_.data(), at least its size
    bool tagPoint_ = false;       // whether Tag holds a "."
    // Bytes that end a line but belong to the first letter of the CONC line
    // after it: an ANSEL mark stands before its letter, so marks that end a
    // line split inside a word go there; so do the first bytes of a UTF-8
    // letter a writer cut between the two lines.
    std::string carried_;
    std::string carriedLine_; // scratch: a CONC line with those bytes before its text
    std::string line_;
    WideString wide_;    // scratch
    std::string scratch_;
};

// Follows a header's CHAR structure line by line: fed every line after the
// HEAD line up to the next level-0 line, it applies the CHAR value and its
// level-2 VERS lines to the reader.
class GedcomCharStructure {
public:
    void Line(GedcomLineReader& reader);
    bool Found() const { return found_; }  // a CHAR line was met
    bool Named() const { return named_; }  // and it named an encoding

private:
    bool inChar_ = false;
    bool found_ = false;
    bool named_ = false;
};

// The path up to and including its n-th "."; empty for n of 0 or less; the
// whole path and a "." when it has fewer than n points.
std::string TagPathPrefix(std::string_view path, int n);
// The part after the last "."; the whole path when it has none.
std::string_view TagPathLast(std::string_view path);
inline std::string_view GedcomLineReader::TagLast() const { return tagPoint_ ? TagPathLast(Tag) : std::string_view(Tag); }
// The first reference in text, from the first "@" to the next one, both
// included; empty when there is none.
std::string_view ExtractXref(std::string_view text);
// A value's "@@" read as "@", as the reader reads every value but a record's
// type; a date escape ("@#DJULIAN@") stays as it is.
void UnescapeGedcomAt(std::string& value);
// The person a family's member line (HUSB, WIFE, CHIL) names, given the
// line's value as the reader gives it: one pointer, or a bare word some files
// give for one. Empty when it names no one: no value, text beginning with "@"
// that holds more or less than a pointer ("@I1@ born 1901", "@I3"), or a
// value that began with "@@". The import links by it and the count of
// children ahead of the import counts by it, so both take the same persons.
std::string_view GedcomMemberPerson(std::string_view value, bool valueBeganEscaped);
// Whether a level-0 line's text after its type (a record's, "0 @N1@ SNOTE
// text"; a line's value, "0 _PLAC Here") stays with the line, so that a CONT
// or CONC below it goes on it: a note record holds its text even when it is
// empty; the persons', families', submitters' and media records keep none.
// The import reads continuations by it and the export writes them by it.
bool RecordLineHoldsText(std::string_view type, std::string_view text);
// A FAMC line's PEDI value (as the reader gives it) that leaves the child one
// by birth: the import links and the export writes the families by it.
bool IsBirthPedigree(std::string_view value);
