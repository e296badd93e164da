#pragma once
// The table format: a separated-values text file with one header line of
// GEDCOM-style column names ("REFN", "NAME", "FATH.REFN", "MARR.DATE.1" ...)
// and one line per person. Written either in the ANSI code page with ";" or
// as UTF-16 little-endian with the bytes FF FE and TAB; lines end with CR LF;
// every non-empty cell stands in double quotes.
//
// The writer and the reader ask nothing and show nothing: WriteCsvTable
// writes a family to a stream, ReadCsvTable reads the bytes of a table into
// a chain of new persons of its own; the commands ExportCsvFile and
// ImportCsvFile around them work on TargetFileName and show the messages.
//
// The format carries most person fields but no siblings or children (the
// reader rebuilds them from the parents), no confirmation data and no
// extra GEDCOM lines.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "files/FamilyStore.h"

struct TPerson;

enum CsvTableCode : int {
    CsvOk = 0,
    CsvOpenError = -1,   // the file cannot be opened for reading
    CsvNoTable = -2,     // the header names no known column
    CsvCreateError = -3, // the file cannot be created
    CsvWriteError = -4,  // writing failed part way (disk full, I/O error)
    CsvTooManyChildren = -5, // a parent has more children than MaxChildrenOfOneParent (nothing read)
    CsvTooManySiblings = -6, // the children's sibling entries are more than SiblingEntryBound (nothing read)
};

// ---- Writing -------------------------------------------------------------------

struct CsvWriteOptions {
    bool wide = false; // UTF-16 with tabs; otherwise the ANSI code page with ";"
    // Called with the number of persons written so far and their total.
    std::function<void(int done, int total)> progress;
};

struct CsvWriteResult {
    int code = CsvOk;
    int persons = 0;
    int partnerGroups = 0; // the "MARR.*.k" groups written
    bool media = false;    // the two "OBJE.*" columns were written
    bool diskFull = false; // a write to a file failed for lack of space
};

// Writes every person of family's list from the first, numbering them 1, 2,
// 3 ... into TPerson::WorkNumber (the "REFN" values). A failed stream gives
// CsvWriteError. The family is not changed otherwise.
CsvWriteResult WriteCsvTable(std::ostream& out, TPerson* family, const CsvWriteOptions& options);

// Whether the table of family must be written as UTF-16 to keep every letter:
// some text of a person's record, or some cell the writer writes (the title,
// second given names and partner names among them), does not fit the ANSI code page.
bool CsvTableNeedsUnicode(TPerson* family);

// Appends one cell to line: the separator first (none for 0); an empty text
// and the text "0" give an empty cell; any other text has each CR LF and LF
// turned into a single CR and each double quote doubled, and is put in double
// quotes. The text CR LF without separator ends the line unquoted. text is a
// stored text; wide appends UTF-16LE bytes, else bytes of the ANSI code page.
void WriteCsvField(std::string& line, char separator, std::string_view text, bool wide);

// Writes the table of family into path through a temporary file that
// replaces path only when everything was written (CsvCreateError when it
// cannot be made, CsvWriteError when writing failed).
CsvWriteResult WriteCsvTableFile(const std::string& path, TPerson* family, const CsvWriteOptions& options);

// The command: writes the open family to TargetFileName under the progress
// window. Shows "CouldNotOpenFile" or "ProblemWhileSaving" (+ "DriveIsFull")
// on failure. 1 when the file was written, else 0. Neither the family's file
// name nor its modified flags change.
int ExportCsvFile(bool wide);

// ---- Reading -------------------------------------------------------------------

enum class CsvEncoding { Narrow, Utf8Bom, Utf16 };

struct CsvReadOptions {
    // Pass 1 reports bytes read of all bytes, pass 2 persons linked of all persons.
    std::function<void(std::int64_t done, std::int64_t total, int pass)> progress;
};

// The persons read: a chain of new records of its own (not in the family),
// freed with the result unless Release() hands it over.
class CsvReadResult {
public:
    CsvReadResult() = default;
    CsvReadResult(CsvReadResult&& other) noexcept;
    CsvReadResult& operator=(CsvReadResult&& other) noexcept;
    CsvReadResult(const CsvReadResult&) = delete;
    CsvReadResult& operator=(const CsvReadResult&) = delete;
    ~CsvReadResult();

    int code = CsvOk;
    int persons = 0;
    CsvEncoding encoding = CsvEncoding::Narrow;
    char separator = ';';
    std::vector<int> columnFields; // field number of each column, 0 for an unknown one

    TPerson* First() const { return first_; }
    // The chain's first record; the caller owns the chain from now on.
    TPerson* Release();
    // Frees the chain held so far (unless it is first) and holds first.
    void Adopt(TPerson* first);

private:
    TPerson* first_ = nullptr;
};

// Reads a whole table: the BOM EF BB BF (skipped, narrow lines kept in the
// stored encoding as they are) or FF FE (UTF-16 lines, converted to the stored
// encoding), else narrow text. Separator from the header line: ";" unless ","
// or TAB occurs more often outside quotes. Every non-empty row becomes a
// person in file order; persons are linked to parents and partners by the
// reference columns or else by name texts, get siblings from shared parents
// and a guessed sex when the table gives none. CsvNoTable when no header cell
// is known (then there are no persons).
CsvReadResult ReadCsvTable(std::string_view bytes, const CsvReadOptions& options = {});

struct CsvImportResult {
    int code = CsvOk; // CsvOk, CsvOpenError, CsvNoTable, CsvTooManyChildren or CsvTooManySiblings
    int persons = 0;
    // What to show, in order: "CouldNotOpenFile" (with the path), "NoCsvFile",
    // "TooManyChildrenInFamily" or "TooManySiblingsInFile" (with the bound) as errors, or the notice
    // "xPersonsLoaded" with the number of persons.
    std::vector<FileMessage> messages;
    bool Loaded() const { return code == CsvOk; }
};

// Reads the table at path and, only when it is one, replaces the open family
// by it: sorted by name, without originator or start person, the file
// becoming the family's file. Anything else leaves the family as it was. No
// question, no message (the progress window shows the read).
CsvImportResult ReadTableIntoFamily(const std::string& path);

// The command: ReadTableIntoFamily of TargetFileName, then the result's
// messages (quiet leaves out the errors, but for a table refused for a
// parent of too many children, which sets told). 1 on success, else 0.
int ImportCsvFile(bool quiet, bool* told = nullptr);

// ---- Cells and columns ---------------------------------------------------------

// Number of separators outside quoted sections. A double quote opens a quoted
// section that runs to the next double quote or the end of the line; an
// apostrophe does so only when its closing apostrophe is followed by the
// separator or the end of the line (so "'t Hart" stays a plain cell).
int CsvFieldCount(std::string_view line, char separator);
int CsvFieldCount(std::u16string_view line, char separator);
// Column n (1-based), counted as CsvFieldCount counts; "" beyond the last.
// A quoted column loses its quotes and has doubled quotes made single; CR is
// followed by LF in the result.
std::string GetCsvField(std::string_view line, char separator, int n);
std::u16string GetCsvField(std::u16string_view line, char separator, int n);
// Every column of the line, as GetCsvField gives them.
void SplitCsvLine(std::string_view line, char separator, std::vector<std::string>& cells);
void SplitCsvLine(std::u16string_view line, char separator, std::vector<std::u16string>& cells);

// Field numbers of the table's columns (the person field numbers where they
// exist, and the table's own for REFN, NAME, _MARNM, TITL and NICK).
enum CsvField : int {
    CsvSurname = 101,
    CsvGivenNames = 102,
    CsvBirthDate = 103,
    CsvBirthPlace = 104,
    CsvOccupation = 105,
    CsvFatherName = 106,
    CsvMotherName = 107,
    CsvMarriageDate = 109,
    CsvMarriagePlace = 110,
    CsvPartnerName = 111,
    CsvDeathDate = 113,
    CsvDeathPlace = 114,
    CsvReligion = 115,
    CsvBaptismDate = 116,
    CsvBaptismChurch = 117,
    CsvBaptismPlace = 118,
    CsvGodparents = 119,
    CsvConfirmationDate = 120,
    CsvConfirmationChurch = 121,
    CsvConfirmationPlace = 122,
    CsvBurialDate = 123,
    CsvBurialPlace = 124,
    CsvSex = 125,
    CsvNotes = 131,
    CsvSources = 132,
    CsvFatherRefn = 151,
    CsvMotherRefn = 152,
    CsvPartnerRefn = 154,
    CsvMediaFile = 161,
    CsvMediaTitle = 162,
    CsvRefn = 171,
    CsvName = 172,
    CsvCurrentSurname = 173,
    CsvTitle = 174,
    CsvNicknames = 175,
};

// The field of a header cell: the trimmed, upper-cased cell is searched for
// the known names in a fixed order ("MARR.SPOU.NAME" before "NAME" ...); the
// first one it contains decides. 0 for an unknown column.
int CsvHeaderToField(std::string_view header);

// What a NAME cell may set besides the import key: a table with its own SURN
// or GIVN column keeps them for those.
enum : unsigned {
    CsvNameSetsBirthName = 1,
    CsvNameSetsGivenNames = 2,
    CsvNameSetsAll = 3,
};

// Stores one cell (a stored text) into a person by field number; occurrence
// (from 1) is the column's position among the columns of that field and
// picks partner entry occurrence for the marriage columns. Repeated columns
// are merged by rules of each field. The import key and the pending parent
// and partner references go into the person's ImportRecord, which only the
// table reader uses.
void SetPersonField(TPerson* person, int field, int occurrence, std::string_view text,
                    unsigned nameRules = CsvNameSetsAll);

// What a table row leaves for the link pass.
struct CsvPendingRefs {
    std::string key; // the REFN or name the row is found by; empty for none
    std::string father;
    std::string mother;
    std::vector<std::string> partners; // by partner entry; empty for none
};
// The person's pending references; null when the row set none.
CsvPendingRefs* PendingRefsOf(TPerson* person);
// The same, made empty first when there were none.
CsvPendingRefs& EnsurePendingRefs(TPerson* person);

// The import keys of the persons read, compared without regard to case.
class CsvRefnIndex {
public:
    void Reserve(std::size_t keys);
    void Add(std::string_view key, TPerson* person);
    // The one person with this key; null when there is none or more than one.
    TPerson* FindPersonByRefn(std::string_view key) const;

private:
    struct Entry {
        std::string key; // folded
        TPerson* person; // null: the key is held by several persons
    };
    // The slot that holds the folded key, or the free slot where it belongs.
    std::size_t SlotOf(std::string_view folded) const;
    void Rehash(std::size_t slots);

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_; // entry index + 1; 0 for a free slot
};

// The key as the index compares it: ASCII texts upper-cased as they are,
// others decoded and upper-cased character by character.
std::string CsvKeyFold(std::string_view key);
