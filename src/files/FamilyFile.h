#pragma once
// The family file (".ahn"): the program's own binary format for one whole
// family. "db", a 16-bit version, then blocks opened by a kind byte (2 header,
// 3 person, 99 end of file); a block is a run of fields {tag byte, 16-bit
// length, data} closed by the byte 1. All integers are little-endian. Persons
// refer to each other by their 0-based position in the file.
//
// Beyond the fields every family file has, written only when they hold
// something (older readers skip them by their length, and a family without
// them gives the same bytes as before):
// - person block 172 SecondGivenNames, 173 CurrentSurname, 174 Title,
//   175 Nicknames: texts like the others (the numbers of the table format);
// - person block 176: TagTree in the text form of FamilyFileTrees.h;
//   a text longer than one field holds is split over consecutive 176
//   fields (each at most 65,535 bytes, NUL included), joined on reading;
// - person block 177: a partnership's tree, for partner entry k: 4 bytes k
//   (little-endian, 0-based), then a part of the text form, then NUL;
//   consecutive parts of one k are joined. Written once per tree, in the
//   block of the first person (in list order) whose entry holds its key;
// - person block 178: an entry sharing such a tree: 12 bytes, its own
//   entry index, the position of the person who holds the tree, the entry
//   index there (each 4 bytes, little-endian);
// - header block 211: FileTagTree (kept records of no person) in text
//   form, split like 176;
// - header block 212: the place form an imported GEDCOM file declared
//   (ImportPlaceForm), a text;
// - header block 213: the form of the share marks ("_KGAT", model/TextShares.h)
//   the persons' trees carry, a 16-bit number (FamilyFileShareMarks), written
//   whenever a person has a tree. In a file without it (one an earlier build
//   saved again) a line of the earlier build's mark form is dropped for the
//   shares to be derived anew, one of this build's form is a mark, checked as
//   any (OlderFileMarkLine); any other line that looks like a mark is another
//   program's kept line.
// The tree fields come after the media fields, in the order above; 177 and
// 178 name only entries that the block's partner fields have made.
//
// WriteFamilyFile writes the chain at FileRecordList with the header globals
// below; ReadFamilyFile reads a file into a new chain at FileRecordList that
// the loader (FamilyStore.h) joins into the family.
//
// The pattern for every reader and writer of a file format: it asks nothing
// and shows nothing. What it must decide comes in an options struct
// (FamilyFileReadOptions), decided by the command before the read (here by
// peeking at the version with FamilyFileVersionOf); what happened goes out in
// a result struct (FamilyFileReadResult, FamilyFileWriteResult: code, counts,
// conditions met). Work on the family that goes with a read returns its
// messages as FileMessage rows, in the order to show (ReadAndMergeFamily in
// FamilyStore.h); the command around it (LoadFamily, StoreFamilyFile) asks
// the questions first and shows the messages after.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/OwnedText.h"
#include "model/Person.h"

class AtomicFileWriter;
class PartnershipTreeHolders;
class PartTreeWriter;

// Results: ReadFamilyFile gives the number of person blocks read (0 or more)
// or one of the negative codes; WriteFamilyFile gives 0 or -2 / -5.
enum FamilyFileResult : int {
    FamilyFileOk = 0,
    FamilyFileOpenError = -1,           // the file cannot be opened for reading
    FamilyFileCreateError = -2,         // the file cannot be created
    FamilyFileNotFamilyFile = -3,
    FamilyFileCorrupt = -4,             // the end byte is missing: cut short or damaged
    FamilyFileWriteError = -5,
    FamilyFileOfWinAhnen = -6,          // files of three other genealogy programs
    FamilyFileOfFamilienChronik = -7,
    FamilyFileOfAhnenCo = -8,
    FamilyFileDeclined = -9,            // a newer version the user chose not to open
    FamilyFileTooLargeForMemory = -10,  // the family would not fit into the memory available
};

inline constexpr int FamilyFileVersion = 103;
// Field 202: the creating program as the format knows it.
inline constexpr const char* FamilyFileProgramBanner = "WURZELHAIN V.2.62";
// Field 201: the creator banner; readers skip it.
inline constexpr const char* FamilyFileCreatorBanner = "kinsgrove family file";
// The longest text a field can hold (the length counts the terminating NUL).
inline constexpr std::size_t FamilyFileMaxText = 65534;

enum FamilyFileBlock : int { BlockHeader = 2, BlockPerson = 3, BlockEndOfFile = 99, FieldsEnd = 1 };

enum FamilyFileHeaderTag : int {
    TagCreatorBanner = 201,
    TagProgramBanner = 202,
    TagOriginator = 203,
    TagPersonCount = 204,
    TagStartPersonMode = 206,
    TagStartPerson = 207,
    TagDateSeparator = 208,
    TagShortDateFormat = 209,
    TagCodePage = 210,
    TagKeptRecords = 211, // FileTagTree in the text form of FamilyFileTrees.h, in parts
    TagPlaceForm = 212,   // ImportPlaceForm, the form a GEDCOM export declares again
    TagShareMarks = 213,  // the persons' trees carry share marks of this form
};
// The form of the share marks this build writes (field 213).
inline constexpr int FamilyFileShareMarks = 1;

// Person block fields beyond the table of person field numbers, written only
// when they hold something (see FamilyFileTrees.h). Besides these, 172-175
// hold SecondGivenNames, CurrentSurname, Title and Nicknames as texts.
enum FamilyFilePersonTreeTag : int {
    TagPersonTree = 176,            // TPerson::TagTree in text form, in parts
    TagPartnershipTree = 177,       // 4-byte partner entry index, then a part of its tree's text form
    TagSharedPartnershipTree = 178, // 4-byte entry index, 4-byte position of the person
                                    // holding the tree, 4-byte entry index there
};

// ---- Globals shared with the loader and saver ------------------------------------

// First record of the chain being written, or of the chain just read.
extern TPerson* FileRecordList;
// Counts and references are 4 bytes wide (more than 65,535 persons).
extern bool WideReferences;
// Start person of the file being written or just read (a record of its chain).
extern TPerson* FileStartPerson;
// The family's date input format as written or just read.
extern char FileDateSeparator;
extern OwnedText FileShortDateFormat;
// Code page of the file's texts (field 210) and of this system, while reading.
extern int FileCodePage;
extern int SystemCodePage;
// Count announced by field 204 (bounded by what the file can hold) and person blocks read.
extern int FilePersonCount;
extern int FilePersonsRead;
// Field 202 of the last family file read.
extern std::string CreatingProgramText;

// ---- Whole files -------------------------------------------------------------------

struct FamilyFileReadOptions {
    // A file of a newer version is read only when this is set; otherwise the
    // read gives FamilyFileDeclined and changes nothing.
    bool readNewerVersion = false;
};

struct FamilyFileReadResult {
    // Person blocks read (0 or more) or one of the negative FamilyFileResult codes.
    int code = FamilyFileOk;
    // Texts were met in a code page this system does not know; they were
    // read in the system code page.
    bool codePageUnknown = false;
    // Trees read with the chain, for the loader to join into the family
    // (JoinFamilyFileTrees): partnership trees under the keys the chain's
    // partner entries hold, and the kept records of no person (FileTagTree).
    std::vector<std::pair<std::string, TagTreePtr>> partnershipTrees;
    TagTreePtr keptRecords;
    // The place form of field 212; empty when the file holds none.
    std::string placeForm;
};

// Files the trees of a read into the open family: the partnership trees in
// PartnershipTagTrees, the kept records at the end of FileTagTree.
void JoinFamilyFileTrees(FamilyFileReadResult& read);

struct FamilyFileWriteResult {
    int code = FamilyFileOk; // 0, FamilyFileCreateError or FamilyFileWriteError
    bool diskFull = false;   // the write failed for lack of space
    int textsShortened = 0;  // texts cut to FamilyFileMaxText bytes
    int encoderThreads = 0;  // threads that encoded person blocks beside the writing one
};

// Who writes the person blocks: the plain writer one after the other on the
// calling thread, the fast one (FamilyFileFastWriter.h) reading ahead and with
// other threads. Both give the same bytes.
enum class FamilyFileWriter { Fast, Plain };

// Writes the chain at FileRecordList (which may stand on any of its persons
// and ends on the first) through a temporary file that replaces path only
// when everything was written.
FamilyFileWriteResult WriteFamilyFile(const std::string& path, FamilyFileWriter writer = FamilyFileWriter::Fast);
// The same bytes into memory (tests and tools); the code is always 0.
FamilyFileWriteResult WriteFamilyFileBytes(std::string& bytes, const std::string& familyFilePath,
                                           FamilyFileWriter writer = FamilyFileWriter::Fast);
// The version of the family file at path (read from its first bytes); -1
// when it cannot be opened or is no family file.
int FamilyFileVersionOf(const std::string& path);
// Reads path into a new chain. A file whose family would not fit into the
// memory available (AvailableMemoryBytes, looked at while reading) gives
// FamilyFileTooLargeForMemory and no chain.
FamilyFileReadResult ReadFamilyFile(const std::string& path, const FamilyFileReadOptions& options = {});
// The same from bytes in memory.
FamilyFileReadResult ReadFamilyFileBytes(std::string_view bytes, const FamilyFileReadOptions& options = {});

// ---- Streams and field writers and readers -----------------------------------------

// Buffered output to an atomic file writer, or to memory when there is none.
// The small puts are inline: a family file is mostly fields of a few bytes.
class FamilyFileOut {
public:
    // Texts WriteFamilyFileText had to shorten so far.
    int textsShortened = 0;

    explicit FamilyFileOut(AtomicFileWriter* sink);
    FamilyFileOut(const FamilyFileOut&) = delete;
    FamilyFileOut& operator=(const FamilyFileOut&) = delete;

    void Put(const void* data, std::size_t size) {
        if (size > Room()) {
            PutLong(data, size);
            return;
        }
        if (size > 0) std::memcpy(cur_, data, size);
        cur_ += size;
    }
    void PutByte(std::uint8_t b) {
        if (cur_ == end_) MakeRoom(1);
        *cur_++ = static_cast<char>(b);
    }
    void PutWord(std::uint16_t w) {
        char* p = Space(2);
        p[0] = static_cast<char>(w & 0xFF);
        p[1] = static_cast<char>(w >> 8);
        cur_ += 2;
    }
    void PutInt32(std::int32_t v);
    // At least size bytes (at most kBufferSize) to fill at once; Advance(n)
    // then takes the first n of them into the output.
    char* Space(std::size_t size) {
        if (size > Room()) MakeRoom(size);
        return cur_;
    }
    void Advance(std::size_t n) { cur_ += n; }
    void Flush();
    bool Failed() const { return failed_; }
    // Memory mode: everything written so far.
    std::string& Bytes();
    // Memory mode: the bytes written so far (in place, no copy), their count,
    // and a start from empty again that keeps the room for the next bytes.
    char* Written() { return buf_.get(); }
    std::size_t Size() const { return static_cast<std::size_t>(cur_ - buf_.get()); }
    void Restart() {
        cur_ = buf_.get();
        textsShortened = 0;
    }

    static constexpr std::size_t kBufferSize = std::size_t(1) << 18;

private:
    std::size_t Room() const { return static_cast<std::size_t>(end_ - cur_); }
    void MakeRoom(std::size_t size);
    void PutLong(const void* data, std::size_t size);

    AtomicFileWriter* sink_;
    // The buffer (sink mode) or all bytes (memory mode), left uninitialised
    // so that growing costs no pass over the new room; cur_ is the end of
    // what was written, end_ the end of the buffer.
    std::unique_ptr<char[]> buf_;
    std::string bytes_; // what Bytes() gave
    char* cur_ = nullptr;
    char* end_ = nullptr;
    bool failed_ = false;
};

// Buffered input from a file descriptor, or from bytes in memory.
class FamilyFileIn {
public:
    explicit FamilyFileIn(std::string_view bytes);
    FamilyFileIn(int fd, std::int64_t size);
    FamilyFileIn(const FamilyFileIn&) = delete;
    FamilyFileIn& operator=(const FamilyFileIn&) = delete;

    // Copies up to size bytes; returns how many there were.
    std::size_t Read(void* data, std::size_t size);
    bool ReadByte(std::uint8_t& b);
    std::size_t Skip(std::size_t size);
    bool AtEnd();
    std::int64_t Position() const { return consumed_ + (cur_ - begin_); }
    std::int64_t Size() const { return size_; }

private:
    bool Refill();
    const char* begin_ = nullptr;
    const char* cur_ = nullptr;
    const char* end_ = nullptr;
    std::vector<char> buf_;
    int fd_ = -1;
    std::int64_t consumed_ = 0; // stream position of begin_
    std::int64_t size_ = 0;
};

// Absent texts are written only when forced (as the tag with length 0); an
// empty text is written as length 0. Texts longer than FamilyFileMaxText are
// cut at a character boundary (counted in f.textsShortened).
void WriteFamilyFileText(FamilyFileOut& f, int tag, const char* text, bool forced);
void WriteFamilyFileWord(FamilyFileOut& f, int tag, std::uint16_t value);
void WriteFamilyFileByte(FamilyFileOut& f, int tag, std::uint8_t value);
// 2 bytes (-1 as 0xFFFF) or 4 bytes by WideReferences.
void WriteFamilyFileIndex(FamilyFileOut& f, int tag, std::int32_t value);
// The person's ListIndex, -1 for none (then nothing unless forced).
void WriteFamilyFileRef(FamilyFileOut& f, int tag, const TPerson* person, bool forced);

// A text field's value: its bytes up to the first NUL, null when empty;
// recoded from FileCodePage when that differs from SystemCodePage (raising
// the modified flag when the text changes). codePageUnknown is set when the
// text is in a code page this system does not know.
OwnedText ReadFamilyFileText(std::string_view data, bool& codePageUnknown);
// An integer field by its length: 1 byte, 2 bytes unsigned, 4 bytes signed;
// 3 bytes unsigned; longer fields give their first 4 bytes; empty gives 0.
std::int32_t ReadFamilyFileInt(std::string_view data);
// A reference field's index: as ReadFamilyFileInt, with the 2-byte 0xFFFF as
// -1; an index not below FilePersonCount becomes -1.
std::int32_t ReadFamilyFileRefIndex(std::string_view data);

// ---- Person blocks: what the plain and the fast writer share ---------------------

// The block of person p of a chain of chainCount persons numbered in ListIndex
// (links to persons outside it written as none); its trees through trees, in
// chain order (PartnershipTreeHolders), or for a part of the chain written
// apart (PartTreeWriter).
void WriteFamilyFilePerson(FamilyFileOut& f, const TPerson* p, int chainCount, const std::string& familyFilePath,
                           PartnershipTreeHolders& trees);
void WriteFamilyFilePerson(FamilyFileOut& f, const TPerson* p, int chainCount, const std::string& familyFilePath,
                           PartTreeWriter& trees);

// Moves the progress window's bar when it is shown, else the main window's
// bar; only when the bar would move, so that large families do not spend
// their time repainting.
class FamilyFileWriteProgress {
public:
    explicit FamilyFileWriteProgress(int count);
    // The person at index is written next.
    void Step(int index) {
        const int step = static_cast<int>(static_cast<long long>(index) * 1000 / count_);
        if (step == last_) return;
        last_ = step;
        Move(index);
    }

private:
    void Move(int index);
    int count_;
    bool window_;
    int last_ = -1;
};

// ---- List operations ---------------------------------------------------------------

TPerson* FindFirstRecord(TPerson* record);
// Numbers the chain from its first record into ListIndex 0, 1, 2 ...; returns the count.
int NumberRecords(TPerson* record);
// The n-th entry (0-based), appending empty entries until it exists; null for a negative n.
TRelativeEntry* GetOrAddSiblingEntry(TPerson* person, int n);
TRelativeEntry* GetOrAddChildEntry(TPerson* person, int n);
TPartnerEntry* GetOrAddPartnerEntry(TPerson* person, int n);
// a + b.
std::string AppendTextAlloc(std::string a, std::string_view b);
// Keeps the first six lines of an originator text of an old file (version 100 or lower).
void CutOriginatorToSixLines(std::string& text);
// An absolute folder of this system, which can be expressed relative to a family file.
bool IsRelatableFolder(const std::string& folder);
// folder relative to the folder of the family file (with "/" and a trailing
// separator); folders not below a common root stay as they are.
std::string FolderRelativeTo(const std::string& folder, const std::string& familyFilePath);
