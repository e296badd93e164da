/*
 * Reads and writes the family file: "db", a 16-bit little-endian version, then blocks that each
 * open with a kind byte. A block holds fields (tag byte, 16-bit little-endian length, data) and
 * closes with FieldsEnd; an end-of-file block closes the file. Writing numbers the person chain so
 * links become indices, then encodes through FamilyFileOut, which buffers into an atomic file
 * writer or grows in memory. Reading goes through FamilyFileIn and FamilyFileReader: records are
 * built as blocks arrive, forward links wait as fixups, and Finish links the chain. Both
 * directions share the globals below, so a read starts with ResetReadState, and WideReferences
 * must be set before any index is written.
 */
#include "files/FamilyFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/FileUtils.h"
#include "app/Progress.h"
#include "files/AddedReferences.h"
#include "files/FamilyFileFastWriter.h"
#include "files/FamilyFileTrees.h"
#include "files/FileGlobals.h"
#include "files/GedcomImport.h"
#include "model/ChangeState.h"
#include "model/Relatives.h"
#include "model/TextShares.h"
#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/SharedBlocks.h"
#include "platform/SystemMemory.h"

TPerson* FileRecordList = nullptr;
// Chooses 4-byte person indices over 2-byte ones; set by the writer and by the header's person
// count when there are more than 65535 persons.
bool WideReferences = false;
TPerson* FileStartPerson = nullptr;
char FileDateSeparator = '.';
OwnedText FileShortDateFormat;
// Code page of the texts being read; ReadFamilyFileText recodes only when it differs from
// SystemCodePage.
int FileCodePage = 0;
int SystemCodePage = 0;
// Bound for reference indices: ReadFamilyFileRefIndex turns any index at or above it into none, so
// with no count field every link reads as none.
int FilePersonCount = 0;
int FilePersonsRead = 0;
std::string CreatingProgramText;

// ---- Streams ---------------------------------------------------------------------

FamilyFileOut::FamilyFileOut(AtomicFileWriter* sink) : sink_(sink) {
    // With a sink the buffer is flushed when full; in memory mode (no sink) it starts at 64 KiB
    // and doubles as needed.
    const std::size_t size = sink_ ? kBufferSize : std::size_t(1) << 16;
    buf_ = std::make_unique_for_overwrite<char[]>(size);
    cur_ = buf_.get();
    end_ = cur_ + size;
}

void FamilyFileOut::PutInt32(std::int32_t v) {
    // Written low byte first through the unsigned value, so -1 becomes FF FF FF FF and the
    // reader's four-byte case gives -1 back.
    const auto u = static_cast<std::uint32_t>(v);
    char* p = Space(4);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>((u >> 8) & 0xFF);
    p[2] = static_cast<char>((u >> 16) & 0xFF);
    p[3] = static_cast<char>(u >> 24);
    cur_ += 4;
}

// Makes at least size bytes free. With a sink, flushing empties the buffer, which is enough unless
// size exceeds the whole buffer.
void FamilyFileOut::MakeRoom(std::size_t size) {
    if (sink_) {
        Flush();
        if (size <= Room()) return;
    }
    // Memory mode (or a space wider than the buffer): the buffer grows.
    const std::size_t used = Size();
    // Doubles the capacity, or takes exactly what is needed if that is more. Example: 64 KiB
    // buffer, 60 KiB used, 10 KiB asked gives max(128, 70) = 128 KiB.
    const std::size_t grown = std::max(static_cast<std::size_t>(end_ - buf_.get()) * 2, used + size);
    std::unique_ptr<char[]> bigger = std::make_unique_for_overwrite<char[]>(grown);
    // Only the used bytes are carried over; cur_ and end_ are rebuilt against the new block
    // because the old pointers die with it.
    if (used > 0) std::memcpy(bigger.get(), buf_.get(), used);
    buf_ = std::move(bigger);
    cur_ = buf_.get() + used;
    end_ = buf_.get() + grown;
}

void FamilyFileOut::PutLong(const void* data, std::size_t size) {
    const char* from = static_cast<const char*>(data);
    // A long run made elsewhere (a part of the file encoded apart) goes to
    // the sink as it stands instead of through the buffer.
    if (sink_ && size >= kBufferSize) {
        // Flushing first keeps the buffered bytes ahead of the long run in the file.
        Flush();
        // Once a write has failed, failed_ stays set and later data is dropped instead of written.
        if (!failed_ && !sink_->Write(from, size)) failed_ = true;
        return;
    }
    while (size > 0) {
        // A full buffer is made room for in chunks of at most kBufferSize, so a memory-mode buffer
        // grows step by step rather than by the whole request.
        if (cur_ == end_) MakeRoom(std::min(size, kBufferSize));
        const std::size_t n = std::min(size, Room());
        std::memcpy(cur_, from, n);
        cur_ += n;
        from += n;
        size -= n;
    }
}

void FamilyFileOut::Flush() {
    if (!sink_) return; // memory mode keeps everything
    const std::size_t used = Size();
    // The buffer is reset even after a failure, so writing can go on without growing; the failure
    // is reported through Failed().
    if (!failed_ && used > 0 && !sink_->Write(buf_.get(), used)) failed_ = true;
    cur_ = buf_.get();
}

std::string& FamilyFileOut::Bytes() {
    // Copies the used bytes out; the buffer itself keeps them.
    bytes_.assign(buf_.get(), Size());
    return bytes_;
}

FamilyFileIn::FamilyFileIn(std::string_view bytes)
    : begin_(bytes.data()), cur_(bytes.data()), end_(bytes.data() + bytes.size()),
      size_(static_cast<std::int64_t>(bytes.size())) {}

// Reads the descriptor through a 64 KiB buffer; size is the file size used for progress and the
// memory estimate, not a read limit.
FamilyFileIn::FamilyFileIn(int fd, std::int64_t size) : buf_(1 << 16), fd_(fd), size_(size) {
    begin_ = cur_ = end_ = buf_.data();
}

bool FamilyFileIn::Refill() {
    if (fd_ < 0) return false;
    // Only called with the buffer used up, so the whole of the old buffer is added to the bytes
    // consumed before it.
    consumed_ += end_ - begin_;
    begin_ = cur_ = end_ = buf_.data();
    for (;;) {
        const ssize_t got = ::read(fd_, buf_.data(), buf_.size());
        // A read interrupted by a signal is retried; a real error ends input the same way as end
        // of file.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        end_ = buf_.data() + got;
        return true;
    }
}

// Gives the number of bytes copied, which is below size only when the input ended; callers compare
// it to what they asked.
std::size_t FamilyFileIn::Read(void* data, std::size_t size) {
    char* out = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        if (cur_ == end_ && !Refill()) break;
        const std::size_t n = std::min(size - done, static_cast<std::size_t>(end_ - cur_));
        std::memcpy(out + done, cur_, n);
        cur_ += n;
        done += n;
    }
    return done;
}

bool FamilyFileIn::ReadByte(std::uint8_t& b) {
    if (cur_ == end_ && !Refill()) return false;
    b = static_cast<std::uint8_t>(*cur_++);
    return true;
}

std::size_t FamilyFileIn::Skip(std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (cur_ == end_ && !Refill()) break;
        const std::size_t n = std::min(size - done, static_cast<std::size_t>(end_ - cur_));
        cur_ += n;
        done += n;
    }
    return done;
}

// May refill the buffer to find out, so it reads ahead rather than just comparing pointers.
bool FamilyFileIn::AtEnd() { return cur_ == end_ && !Refill(); }

// ---- Field writers -----------------------------------------------------------------

namespace {

// Field head: tag byte, then the 16-bit length low byte first; lengths above 65535 lose their high
// bits.
void PutFieldHead(FamilyFileOut& f, int tag, std::size_t length) {
    char* p = f.Space(3);
    p[0] = static_cast<char>(tag);
    p[1] = static_cast<char>(length & 0xFF);
    p[2] = static_cast<char>((length >> 8) & 0xFF);
    f.Advance(3);
}

// Length of the longest prefix of at most max bytes that does not split a UTF-8 character.
std::size_t CutLength(std::string_view text, std::size_t max) {
    // Example: max 10 with a two-byte UTF-8 character in bytes 9 and 10. text[10] is a
    // continuation byte, so n steps back to 9 and the prefix ends before that character.
    if (text.size() <= max) return text.size();
    std::size_t n = max;
    if (IsStoredUtf8(text))
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

void PutCutText(FamilyFileOut& f, int tag, std::string_view t) {
    // Keeps at most FamilyFileMaxText bytes, counts the cut for the write result, and writes the
    // NUL after the kept bytes.
    t = t.substr(0, CutLength(t, FamilyFileMaxText));
    ++f.textsShortened;
    PutFieldHead(f, tag, t.size() + 1);
    f.Put(t.data(), t.size());
    f.PutByte(0);
}

// Copies text with its NUL to out, a word at a time, finding the end on the
// way (a text is mostly read from memory for the first time here, so one pass
// instead of a length pass and a copy). Gives the text's size, or more than
// max when the text is longer than max (then out holds max + 1 bytes of it).
// Words are read aligned, so none crosses a page: the bytes read before the
// text and beyond its NUL lie in the pages of its first byte and of its NUL.
// out needs room for max + 16 bytes.
#if defined(__GNUC__)
__attribute__((no_sanitize("address")))
#endif
std::size_t CopyUpToNul(char* out, const char* text, std::size_t max) {
    // zeroBytes flags the high bit of each zero byte in a word: a byte of 0 minus 1 borrows to
    // 0xFF, and ~w keeps the flag only where the byte's own high bit was clear.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const auto zeroBytes = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
    // Example: text at an address ending in 5 gives skip 5. The aligned word starts 5 bytes before
    // the text; shifting right by 40 leaves its first 3 bytes low, and the top 5 bytes are set to
    // 0xFF.
    const std::size_t skip = reinterpret_cast<std::uintptr_t>(text) & 7;
    const char* at = text - skip;
    std::uint64_t w;
    std::memcpy(&w, at, 8);
    // The bytes before the text become non-zero and are shifted out.
    w = (w >> (8 * skip)) | (skip == 0 ? 0 : ~std::uint64_t{0} << (64 - 8 * skip));
    // All 8 bytes are copied, so out may get up to 7 bytes past the NUL; this is why out needs 16
    // spare bytes.
    std::memcpy(out, &w, 8);
    // The lowest flag of zeroBytes is exact (borrows only run upwards).
    if (const std::uint64_t z = zeroBytes(w)) return static_cast<std::size_t>(__builtin_ctzll(z) >> 3);
    // size counts text bytes copied so far; each later word is aligned and adds 8.
    std::size_t size = 8 - skip;
    for (;;) {
        // Once more than max bytes have been copied the search stops, and a size above max signals
        // that the text is too long.
        if (size > max) return size;
        at += 8;
        std::memcpy(&w, at, 8);
        std::memcpy(out + size, &w, 8);
        if (const std::uint64_t z = zeroBytes(w)) return size + static_cast<std::size_t>(__builtin_ctzll(z) >> 3);
        size += 8;
    }
}

// WriteFamilyFileText: head, bytes and NUL go into the buffer at once.
inline void PutText(FamilyFileOut& f, int tag, const char* text, bool forced) {
    if (!text) {
        if (forced) PutFieldHead(f, tag, 0);
        return;
    }
    // The head and text go straight into the buffer: room for head, longest text and the copy's
    // overrun is reserved, and Advance commits only what is kept.
    char* p = f.Space(3 + FamilyFileMaxText + 16);
    const std::size_t size = CopyUpToNul(p + 3, text, FamilyFileMaxText);
    if (size > FamilyFileMaxText) {
        // The reserved space was not advanced, so the cut text is written again over it, from the
        // start of the field.
        PutCutText(f, tag, std::string_view(text));
        return;
    }
    // An empty text is a field of length 0 with no NUL; otherwise the length counts the NUL that
    // CopyUpToNul already placed at p + 3 + size.
    const std::size_t length = size == 0 ? 0 : size + 1;
    p[0] = static_cast<char>(tag);
    p[1] = static_cast<char>(length & 0xFF);
    p[2] = static_cast<char>(length >> 8);
    f.Advance(3 + length);
}

} // namespace

// With forced, a null text still writes an empty field so that the field keeps its place in a run
// of list fields.
void WriteFamilyFileText(FamilyFileOut& f, int tag, const char* text, bool forced) { PutText(f, tag, text, forced); }

void WriteFamilyFileWord(FamilyFileOut& f, int tag, std::uint16_t value) {
    PutFieldHead(f, tag, 2);
    f.PutWord(value);
}

void WriteFamilyFileByte(FamilyFileOut& f, int tag, std::uint8_t value) {
    PutFieldHead(f, tag, 1);
    f.PutByte(value);
}

void WriteFamilyFileIndex(FamilyFileOut& f, int tag, std::int32_t value) {
    if (WideReferences) {
        PutFieldHead(f, tag, 4);
        f.PutInt32(value);
    } else {
        PutFieldHead(f, tag, 2);
        // With narrow references -1 is written as 0xFFFF. This never clashes with a person: narrow
        // means at most 65535 persons, so indices end at 65534.
        f.PutWord(value < 0 ? 0xFFFF : static_cast<std::uint16_t>(value));
    }
}

void WriteFamilyFileRef(FamilyFileOut& f, int tag, const TPerson* person, bool forced) {
    // A person's ListIndex is its place in the numbered chain; no person, or one not numbered,
    // gives -1.
    const std::int32_t index = person ? person->ListIndex : -1;
    // Forced links are written even when empty, so that the k-th link field still belongs to the
    // k-th list entry.
    if (index < 0 && !forced) return;
    WriteFamilyFileIndex(f, tag, index);
}

// ---- Field readers -----------------------------------------------------------------

namespace {

std::string_view UpToNul(std::string_view data) {
    const std::size_t nul = data.find('\0');
    return nul == std::string_view::npos ? data : data.substr(0, nul);
}

} // namespace

OwnedText ReadFamilyFileText(std::string_view data, bool& codePageUnknown) {
    OwnedText text(UpToNul(data));
    // Empty texts and files in the system's code page are returned as read.
    if (text.empty() || FileCodePage == SystemCodePage) return text;
    const std::string_view v = text.view();
    // Plain ASCII is valid UTF-8 and comes back from the recoding unchanged.
    if (!IsKnownCodePage(FileCodePage) && !IsStoredUtf8(v)) codePageUnknown = true;
    std::string recoded = RecodeFromCodePage(text.c_str(), FileCodePage);
    // Recoding that changed the text sets the modified state, because the family now differs from
    // the file.
    if (recoded != v) {
        text.assign(recoded);
        SetModified(true);
    }
    return text;
}

// Little-endian and unsigned: a 3-byte field is not sign-extended. Only the first 4 bytes of a
// longer field count, and an empty field reads as 0.
std::int32_t ReadFamilyFileInt(std::string_view data) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])); };
    switch (data.size()) {
    case 0: return 0;
    case 1: return static_cast<std::int32_t>(b(0));
    case 2: return static_cast<std::int32_t>(b(0) | b(1) << 8);
    case 3: return static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16);
    default: return static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
    }
}

std::int32_t ReadFamilyFileRefIndex(std::string_view data) {
    std::int32_t v = ReadFamilyFileInt(data);
    // 0xFFFF means none only in a 2-byte field, matching WriteFamilyFileIndex's narrow form; a
    // 4-byte none is already -1.
    if (data.size() == 2 && v == 0xFFFF) v = -1;
    // The unsigned compare also turns other negative values into none.
    if (v != -1 && static_cast<std::uint32_t>(v) >= static_cast<std::uint32_t>(FilePersonCount)) v = -1;
    return v;
}

// ---- List operations ---------------------------------------------------------------

TPerson* FindFirstRecord(TPerson* record) { return GetFirstPerson(record); }

int NumberRecords(TPerson* record) {
    int n = 0;
    // Numbers the chain from its first record, 0 upward, and returns the count.
    for (TPerson* p = FindFirstRecord(record); p; p = p->Next) p->ListIndex = n++;
    return n;
}

namespace {
template <class Entry>
Entry* GetOrAddEntry(std::unique_ptr<Entry>& head, int n) {
    // Creates every missing entry up to position n, so asking for entry 3 of an empty list makes 4
    // entries; a negative n makes none.
    if (n < 0) return nullptr;
    std::unique_ptr<Entry>* slot = &head;
    for (int i = 0;; ++i) {
        if (!*slot) *slot = std::make_unique<Entry>();
        if (i == n) return slot->get();
        slot = &(*slot)->Next;
    }
}
} // namespace

TRelativeEntry* GetOrAddSiblingEntry(TPerson* person, int n) {
    return person ? GetOrAddEntry(person->Siblings, n) : nullptr;
}
TRelativeEntry* GetOrAddChildEntry(TPerson* person, int n) {
    return person ? GetOrAddEntry(person->Children, n) : nullptr;
}
TPartnerEntry* GetOrAddPartnerEntry(TPerson* person, int n) {
    return person ? GetOrAddEntry(person->Partners, n) : nullptr;
}

std::string AppendTextAlloc(std::string a, std::string_view b) {
    a.append(b);
    return a;
}

// Keeps the first six lines. Text with fewer than six newlines stays as it is; otherwise trailing
// newlines are trimmed to exactly one.
void CutOriginatorToSixLines(std::string& text) {
    std::size_t pos = 0;
    for (int line = 0; line < 6; ++line) {
        pos = text.find('\n', pos);
        if (pos == std::string::npos) return;
        ++pos;
    }
    text.resize(pos);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    text.push_back('\n');
}

bool IsRelatableFolder(const std::string& folder) {
    // Only absolute slash paths without backslashes can be turned into a path relative to the
    // family file.
    return !folder.empty() && folder[0] == '/' && folder.find('\\') == std::string::npos;
}

std::string FolderRelativeTo(const std::string& folder, const std::string& familyFilePath) {
    namespace fs = std::filesystem;
    if (!IsRelatableFolder(folder)) return folder;
    std::error_code ec;
    fs::path base = fs::absolute(fs::path(familyFilePath), ec);
    if (ec) return folder;
    // The base is the normalized folder holding the family file, made absolute against the working
    // directory.
    base = base.lexically_normal().parent_path();
    const fs::path target = fs::path(folder).lexically_normal();
    fs::path rel = target.lexically_relative(base);
    // lexically_relative gives an empty path when none exists, and then the absolute folder is
    // kept.
    if (rel.empty()) return folder;
    std::string out = rel.generic_string();
    // Example: family file /home/u/fam.db with folder /home/u/media gives "media/"; the family's
    // own folder gives "" rather than "./".
    if (out == ".") return {};
    if (out.back() != '/') out.push_back('/');
    return out;
}

// ---- Writing -----------------------------------------------------------------------

FamilyFileWriteProgress::FamilyFileWriteProgress(int count) : count_(std::max(count, 1)), window_(ProgressVisible()) {
    // Moves the progress window when it is showing; otherwise the main window's progress bar.
    if (window_)
        SetProgressCount(count_);
    else
        MainProgressBarSetMaximum(count_);
}

void FamilyFileWriteProgress::Move(int index) {
    if (window_)
        ShowProgress(index, 1, 1);
    else
        MainProgressBarSetPosition(index);
}

namespace {

const char* TextOf(const OwnedText& t) { return t.get(); }

// Persons in the chain being written carry its numbering; a link to anything
// else (which the model never makes) is written as none rather than as a
// wrong person.
const TPerson* Linked(const TPerson* p, int chainCount) {
    return p && p->ListIndex >= 0 && p->ListIndex < chainCount ? p : nullptr;
}

void WriteMedia(FamilyFileOut& f, const TMediaEntry* m, const std::string& familyFilePath) {
    const std::string fileName = m->FileName.str();
    const std::string found = LocateMediaFile(fileName, m->Folder.str(), m->RelativeFolder.str());
    // A found file gives its own folder, so the stored folder follows where the file is now;
    // otherwise the stored folder is written unchanged.
    const std::string folder = found.empty() ? m->Folder.str() : ExtractMediaFolder(found);
    // A folder that has no path relative to the family file (none, another
    // system's path, an address) keeps the stored relative folder.
    const std::string relative =
        IsRelatableFolder(folder) ? FolderRelativeTo(folder, familyFilePath) : m->RelativeFolder.str();
    // The file name comes first because the reader starts a new media entry at it, and the three
    // forced fields after it belong to that entry.
    PutText(f, PF_MediaFileName, fileName.c_str(), true);
    PutText(f, PF_MediaTitle, TextOf(m->Title), true);
    PutText(f, PF_MediaFolder, folder.c_str(), true);
    PutText(f, PF_MediaRelativeFolder, relative.c_str(), true);
}

// Trees: PartnershipTreeHolders, or PartTreeWriter for a part written apart.
template <class Trees>
void WritePerson(FamilyFileOut& f, const TPerson* p, int chainCount, const std::string& familyFilePath, Trees& trees) {
    // Field order is fixed: the list fields come as separate runs, and the reader pairs the k-th
    // sibling, partner or child field of each run into one entry.
    f.PutByte(BlockPerson);
    if (p->Sex != 0) WriteFamilyFileWord(f, PF_Sex, static_cast<std::uint16_t>(p->Sex));
    PutText(f, PF_BirthName, TextOf(p->BirthName), false);
    PutText(f, PF_GivenNames, TextOf(p->GivenNames), false);
    PutText(f, PF_BirthDate, TextOf(p->BirthDate), false);
    PutText(f, PF_BirthPlace, TextOf(p->BirthPlace), false);
    PutText(f, PF_Occupation, TextOf(p->Occupation), false);
    PutText(f, PF_FatherName, TextOf(p->FatherName), false);
    PutText(f, PF_MotherName, TextOf(p->MotherName), false);
    // Forced so that an entry with no text still takes its place in the run; otherwise names and
    // links of later entries would shift.
    for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
        PutText(f, PF_SiblingName, TextOf(e->NameText), true);
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
        PutText(f, PF_MarriageDate, TextOf(e->MarriageDate), true);
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
        PutText(f, PF_MarriagePlace, TextOf(e->MarriagePlace), true);
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
        PutText(f, PF_PartnerName, TextOf(e->PartnerName), true);
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
        PutText(f, PF_ChildName, TextOf(e->NameText), true);
    PutText(f, PF_DeathDate, TextOf(p->DeathDate), false);
    PutText(f, PF_DeathPlace, TextOf(p->DeathPlace), false);
    // The ten extra texts use consecutive tags from PF_ExtraText0.
    for (int i = 0; i < 10; ++i) PutText(f, PF_ExtraText0 + i, TextOf(p->ExtraTexts[i]), false);
    WriteFamilyFileRef(f, PF_Father, Linked(p->Father, chainCount), false);
    WriteFamilyFileRef(f, PF_Mother, Linked(p->Mother, chainCount), false);
    for (const TRelativeEntry* e = p->Siblings.get(); e; e = e->Next.get())
        WriteFamilyFileRef(f, PF_SiblingLink, Linked(e->Person, chainCount), true);
    for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
        WriteFamilyFileRef(f, PF_PartnerLink, Linked(e->Partner, chainCount), true);
    for (const TRelativeEntry* e = p->Children.get(); e; e = e->Next.get())
        WriteFamilyFileRef(f, PF_ChildLink, Linked(e->Person, chainCount), true);
    PutText(f, PF_Notes, TextOf(p->Notes), false);
    PutText(f, PF_Sources, TextOf(p->Sources), false);
    for (const TMediaEntry* m = p->Media.get(); m; m = m->Next.get())
        if (!m->FileName.empty()) WriteMedia(f, m, familyFilePath);
    PutText(f, PF_SecondGivenNames, TextOf(p->SecondGivenNames), false);
    PutText(f, PF_CurrentSurname, TextOf(p->CurrentSurname), false);
    PutText(f, PF_Title, TextOf(p->Title), false);
    PutText(f, PF_Nicknames, TextOf(p->Nicknames), false);
    // Tree fields come after the partner entries' own fields, because the reader accepts a tree
    // only for a partner entry it has already made.
    trees.WriteTrees(f, p);
    f.PutByte(FieldsEnd);
}

// The person blocks one after the other, on this thread.
void WritePersonsPlain(FamilyFileOut& f, const std::vector<TPerson*>& chain, const std::string& familyFilePath,
                       PartnershipTreeHolders& trees, FamilyFileWriteProgress& progress) {
    // The chain size bounds Linked, so only links into this chain are written as indices.
    const int count = static_cast<int>(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        progress.Step(static_cast<int>(i));
        WritePerson(f, chain[i], count, familyFilePath, trees);
    }
}

// Gives the threads that encoded person blocks beside this one.
int WriteAll(FamilyFileOut& f, const std::string& familyFilePath, FamilyFileWriter writer) {
    // Every attached file is looked for in the same folders: each is listed once.
    const ScopedFolderListings listings;
    // File head: signature, version word, then the header block; the reader checks these same four
    // bytes before anything else.
    f.Put("db", 2);
    f.PutWord(FamilyFileVersion);
    f.PutByte(BlockHeader);
    WriteFamilyFileText(f, TagProgramBanner, FamilyFileProgramBanner, true);
    WriteFamilyFileText(f, TagCreatorBanner, FamilyFileCreatorBanner, true);
    std::string originator = OriginatorText;
    // The reader appends a newline to each originator field, so a trailing one is dropped here to
    // keep the text from growing on each save.
    if (!originator.empty() && originator.back() == '\n') originator.pop_back();
    WriteFamilyFileText(f, TagOriginator, originator.c_str(), true);

    // NumberRecords, noting on the way whether the start person belongs to
    // the chain, and listing the chain for the writers. One walk out from
    // wherever FileRecordList stands, which then stands on the first.
    const std::vector<TPerson*> chain = CollectChain(FileRecordList);
    // Points FileRecordList at the first record, and numbers the records in chain order before any
    // reference is written.
    if (!chain.empty()) FileRecordList = chain.front();
    bool startInChain = false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        chain[i]->ListIndex = static_cast<std::int32_t>(i);
        startInChain = startInChain || chain[i] == FileStartPerson;
    }
    const int count = static_cast<int>(chain.size());
    // Set before the count is written, so the count field itself and every later index use the
    // same width.
    WideReferences = count > 65535;

    WriteFamilyFileIndex(f, TagPersonCount, count);
    WriteFamilyFileWord(f, TagStartPersonMode, static_cast<std::uint16_t>(StartPersonMode));
    // A start person outside the chain has no index, so the field is left out and the reader gets
    // no start person.
    if (startInChain) WriteFamilyFileRef(f, TagStartPerson, FileStartPerson, false);
    WriteFamilyFileByte(f, TagDateSeparator, static_cast<std::uint8_t>(FileDateSeparator));
    if (FileShortDateFormat) WriteFamilyFileText(f, TagShortDateFormat, FileShortDateFormat.get(), false);
    // Texts are written as held in memory, so the field names the system's code page; a reader on
    // another code page recodes from it.
    WriteFamilyFileWord(f, TagCodePage, static_cast<std::uint16_t>(SystemAnsiCodePage()));
    if (FileTagTree) WriteFamilyFileParts(f, TagKeptRecords, {}, TagTreeToText(FileTagTree.get()));
    if (!ImportPlaceForm.empty()) WriteFamilyFileText(f, TagPlaceForm, ImportPlaceForm.c_str(), false);
    // The share-marks field is written only when some person has a tag tree; without it, the
    // reader keeps share-like lines in trees as foreign text.
    if (std::any_of(chain.begin(), chain.end(), [](const TPerson* p) { return p->TagTree != nullptr; }))
        WriteFamilyFileWord(f, TagShareMarks, static_cast<std::uint16_t>(FamilyFileShareMarks));
    f.PutByte(FieldsEnd);

    PartnershipTreeHolders trees;
    trees.Reserve(PartnershipTagTrees.Count());
    FamilyFileWriteProgress progress(count);
    int encoderThreads = 0;
    // The fast writer encodes person blocks on other threads and reports how many it used; the
    // plain writer reports 0.
    if (writer == FamilyFileWriter::Fast)
        encoderThreads = WriteFamilyFilePersonsFast(f, chain, familyFilePath, trees, progress);
    else
        WritePersonsPlain(f, chain, familyFilePath, trees, progress);
    // The reader reports a file without this block as corrupt.
    f.PutByte(BlockEndOfFile);
    return encoderThreads;
}

} // namespace

void WriteFamilyFilePerson(FamilyFileOut& f, const TPerson* p, int chainCount, const std::string& familyFilePath,
                           PartnershipTreeHolders& trees) {
    WritePerson(f, p, chainCount, familyFilePath, trees);
}

void WriteFamilyFilePerson(FamilyFileOut& f, const TPerson* p, int chainCount, const std::string& familyFilePath,
                           PartTreeWriter& trees) {
    WritePerson(f, p, chainCount, familyFilePath, trees);
}

FamilyFileWriteResult WriteFamilyFile(const std::string& path, FamilyFileWriter writer) {
    FamilyFileWriteResult result;
    // A write-protected file stays as it is, as it would where files are written in place.
    if (FileExists(path) && ::access(path.c_str(), W_OK) != 0) {
        result.code = FamilyFileCreateError;
        return result;
    }
    AtomicFileWriter fileWriter(path);
    if (!fileWriter.Open()) {
        result.code = FamilyFileCreateError;
        result.diskFull = fileWriter.DiskFull();
        return result;
    }
    FamilyFileOut out(&fileWriter);
    result.encoderThreads = WriteAll(out, path, writer);
    // The last buffered bytes have to reach the writer before Failed is checked.
    out.Flush();
    result.textsShortened = out.textsShortened;
    // Commit is tried only when every write went through.
    if (out.Failed() || !fileWriter.Commit()) {
        result.code = FamilyFileWriteError;
        result.diskFull = fileWriter.DiskFull();
    }
    return result;
}

FamilyFileWriteResult WriteFamilyFileBytes(std::string& bytes, const std::string& familyFilePath,
                                           FamilyFileWriter writer) {
    FamilyFileOut out(nullptr);
    FamilyFileWriteResult result;
    result.encoderThreads = WriteAll(out, familyFilePath, writer);
    // Bytes copies the buffer into the stream's string, which is then moved out to the caller.
    bytes = std::move(out.Bytes());
    result.textsShortened = out.textsShortened;
    return result;
}

// ---- Reading -----------------------------------------------------------------------

namespace {

// Reads one family file. Records are made as person blocks come; a
// reference to a record whose block has not come yet is noted and resolved
// at the end, to null when no block filled that record.
class FamilyFileReader {
public:
    // Both arguments are held by reference and must outlive the reader.
    FamilyFileReader(FamilyFileIn& in, const FamilyFileReadOptions& options) : in_(in), options_(options) {}

    bool CodePageUnknown() const { return codePageUnknown_; }
    // The trees read, for the result.
    void TakeTrees(FamilyFileReadResult& result) {
        result.partnershipTrees = trees_.TakePartnershipTrees();
        // The kept-records text is gathered from all its header fields and decoded only here,
        // once.
        if (!keptRecordsText_.empty()) result.keptRecords = TagTreeFromText(Text(keptRecordsText_).view());
        result.placeForm = std::move(placeForm_);
    }

    int Run() {
        // 19 bytes: enough for Identify's signature at offset 4 with length 15.
        char head[19] = {};
        const std::size_t got = in_.Read(head, 2);
        if (got < 2 || head[0] != 'd' || head[1] != 'b') {
            // Any file that opens, even one of another program, leaves the family without an originator.
            OriginatorText.clear();
            // Reads on past the two bytes so Identify sees the whole signature area.
            const std::size_t more = in_.Read(head + got, sizeof head - got);
            return Identify(std::string_view(head, got + more));
        }
        char v[2];
        const bool hasVersion = in_.Read(v, 2) == 2;
        // A missing version reads as 0 here, and the file is then reported corrupt below.
        version_ = hasVersion ? static_cast<unsigned char>(v[0]) | static_cast<unsigned char>(v[1]) << 8 : 0;
        // Not opened: the family's header state stays as it is.
        if (version_ > FamilyFileVersion && !options_.readNewerVersion) return FamilyFileDeclined;
        OriginatorText.clear();
        StartPersonMode = 0;
        if (!hasVersion) return FamilyFileCorrupt;
        // Reading starts here: the bar's maximum is the file size in ProgressUnits.
        SetProgressCount(ProgressUnits(in_.Size()));

        int lastKind = -1;
        try {
            std::uint8_t kind = 0;
            while (in_.ReadByte(kind)) {
                lastKind = kind;
                Progress();
                if (kind == BlockEndOfFile) break;
                if (kind == BlockHeader) {
                    ReadHeaderBlock();
                } else if (kind == BlockPerson) {
                    // The memory check is made before each person block, so reading stops before
                    // the records grow past what the system can give.
                    if (!RestWouldFit()) {
                        Abandon();
                        return FamilyFileTooLargeForMemory;
                    }
                    ReadPersonBlock();
                } else {
                    SkipBlock();
                }
            }
        } catch (const std::bad_alloc&) {
            // What fitted into memory is kept, as for a file cut short.
            lastKind = -1;
        }
        Finish();
        // Success gives the count of persons read; ending without the end-of-file block gives
        // FamilyFileCorrupt.
        return lastKind == BlockEndOfFile ? FilePersonsRead : FamilyFileCorrupt;
    }

private:
    // A link to a record not yet read: where the pointer lives, and the index to fill in at
    // Finish. The slot stays valid because records and entries are separate heap objects.
    struct Fixup {
        TPerson** slot;
        std::int32_t index;
    };

    // What the heap takes for one allocation beyond the bytes asked for.
    static constexpr std::int64_t kAllocationCost = 16;
    // The memory is looked at after so many records, or so many bytes built.
    static constexpr std::size_t kCheckRecords = 16384;
    static constexpr std::int64_t kCheckBytes = std::int64_t(64) << 20;

    // Estimated memory of one allocation; all the Built figures add up these estimates.
    static std::int64_t Allocation(std::size_t bytes) { return static_cast<std::int64_t>(bytes) + kAllocationCost; }

    // Linux overcommits: a family larger than the memory is not refused by a
    // failing allocation but ends the process. So the rest of the file is
    // weighed at the rate the part read so far took (a crafted file of empty
    // person blocks takes a record for every two bytes) against what the
    // system can still give, keeping a quarter of that for the work after.
    bool RestWouldFit() {
        const std::int64_t built = Built();
        // The real check runs only every kCheckRecords records or kCheckBytes bytes built,
        // whichever comes first.
        if (records_.size() < nextCheckRecords_ && built < nextCheckBytes_) return true;
        nextCheckRecords_ = records_.size() + kCheckRecords;
        nextCheckBytes_ = built + kCheckBytes;
        const std::int64_t available = AvailableMemoryBytes();
        // When available memory cannot be found out, reading goes on.
        if (available < 0) return true;
        const std::int64_t read = std::max<std::int64_t>(in_.Position(), 1);
        // Example: 100 MB built from 50 MB read of a 500 MB file gives 2 × 450 = 900 MB to come.
        // That fits only if at least 1200 MB is available, since a quarter is held back.
        const double toCome = static_cast<double>(built) / static_cast<double>(read) *
                              static_cast<double>(std::max<std::int64_t>(in_.Size() - read, 0));
        return toCome <= static_cast<double>(available - available / 4);
    }

    // Bytes the records and entries made so far take.
    std::int64_t Built() const {
        return builtBytes_ + siblings_.Built() + children_.Built() + partners_.Built() +
               static_cast<std::int64_t>(records_.capacity() * sizeof(OwnedPerson) + fixups_.capacity() * sizeof(Fixup));
    }

    // Frees everything read: no chain.
    void Abandon() {
        // Destroying the records frees them and all their entries; the globals are cleared so
        // nothing points at them.
        fixups_.clear();
        records_.clear();
        FileRecordList = nullptr;
        FileStartPerson = nullptr;
        FilePersonsRead = 0;
    }

    static int Identify(std::string_view head) {
        if (head.substr(0, 3) == "AHN") return FamilyFileOfWinAhnen;
        // Each test is a fixed signature of a foreign file format at the start of the file;
        // anything else is not a family file.
        if (head.substr(0, 4) == std::string_view("\x01\x00\x00\x00", 4)) return FamilyFileOfFamilienChronik;
        if (head.size() >= 19 && head.substr(4, 15) == "Standard Jet DB") return FamilyFileOfAhnenCo;
        return FamilyFileNotFamilyFile;
    }

    // Progress counts in units that fit the bar's int arithmetic.
    int ProgressUnits(std::int64_t bytes) {
        while (bytes / unit_ > 1000000000) unit_ *= 1024;
        // Example: 5,000,000,000 bytes is over 1e9 units, so the unit becomes 1024 and the count
        // 4,882,812.
        return static_cast<int>(bytes / unit_);
    }

    // The bar moves only every size / ProgressMaximum bytes: look again only then.
    void Progress() {
        const std::int64_t position = in_.Position();
        if (position < nextProgressAt_) return;
        // Next check comes a quarter of a bar step later, at least one byte on, so a small file
        // still checks each field.
        nextProgressAt_ = position + std::max<std::int64_t>(in_.Size() / (4 * ProgressMaximum), 1);
        const int done = static_cast<int>(position / unit_);
        const int pos = ProgressPosition(done, 1, 1);
        // ShowProgress is called only when the bar position changes.
        if (pos == lastBar_) return;
        lastBar_ = pos;
        ShowProgress(done, 1, 1);
    }

    // The next field of the block into tag_ and data_; false at the end of
    // the block or of the file (a field cut short is dropped).
    bool NextField() {
        std::uint8_t tag = 0;
        // A missing tag byte or FieldsEnd ends the block.
        if (!in_.ReadByte(tag) || tag == FieldsEnd) return false;
        unsigned char len[2];
        if (in_.Read(len, 2) < 2) return false;
        // Length is 16 bits, low byte first, so a field holds at most 65535 bytes.
        const std::size_t length = len[0] | len[1] << 8;
        tag_ = tag;
        // data_ is reused for every field; a resize keeps its capacity, so fields cause no new
        // allocation once the largest has been seen.
        data_.resize(length);
        if (in_.Read(data_.data(), length) < length) return false;
        return true;
    }

    void SkipBlock() {
        while (NextField()) {
            Progress();
            // Stops when the input is used up, so a block cut short without FieldsEnd ends the
            // loop.
            if (in_.AtEnd()) break;
        }
    }

    void ReadHeaderBlock() {
        while (NextField()) {
            Progress();
            HeaderField();
            if (in_.AtEnd()) break;
        }
        // Originators in files up to version 100 are cut to six lines after all originator fields
        // are joined.
        if (version_ <= 100) CutOriginatorToSixLines(OriginatorText);
    }

    void HeaderField() {
        const std::string_view data(data_);
        switch (tag_) {
        case TagProgramBanner:
            CreatingProgramText = std::string(UpToNul(data));
            break;
        case TagOriginator:
            // Each originator field is one line: fields append in order, each ending with a
            // newline.
            OriginatorText = AppendTextAlloc(std::move(OriginatorText), UpToNul(data));
            OriginatorText.push_back('\n');
            break;
        case TagPersonCount: {
            if (countSeen_) break; // one count per file
            countSeen_ = true;
            // Negative counts become 0, and only the first count field counts, so reserve and
            // FilePersonCount are set once.
            std::int32_t count = std::max<std::int32_t>(ReadFamilyFileInt(data), 0);
            WideReferences = count > 65535;
            // Every person block takes at least two bytes.
            const std::int64_t room = (in_.Size() - in_.Position()) / 2;
            // Example: a count of 2,000,000,000 with 1000 bytes left is cut to 500, so no claimed
            // count can reserve more than the file could fill.
            if (count > room) count = static_cast<std::int32_t>(std::max<std::int64_t>(room, 0));
            FilePersonCount = count;
            records_.reserve(static_cast<std::size_t>(count));
            break;
        }
        case TagStartPersonMode:
            StartPersonMode = ReadFamilyFileInt(data);
            break;
        case TagStartPerson:
            // Checked against the records read only in Finish.
            startIndex_ = ReadFamilyFileInt(data);
            break;
        case TagDateSeparator:
            if (!data.empty()) FileDateSeparator = data[0];
            break;
        case TagShortDateFormat:
            // A global that outlives the family: a heap text, not a place in its blocks.
            FileShortDateFormat = OwnedText::Adopt(Text(data).release());
            break;
        case TagCodePage:
            // Only the low 16 bits count, matching the word the writer stores.
            FileCodePage = ReadFamilyFileInt(data) & 0xFFFF;
            break;
        case TagKeptRecords:
            // The kept-records text may come in several fields; they are joined in order.
            keptRecordsText_.append(UpToNul(data));
            break;
        case TagPlaceForm:
            placeForm_ = Text(data).str();
            break;
        case TagShareMarks:
            // The marks are valid only from the FamilyFileShareMarks level on; a lower number
            // counts as no marks.
            shareMarks_ = ReadFamilyFileInt(data) >= FamilyFileShareMarks;
            break;
        default:
            break;
        }
    }

    // Builds a person's sibling, child or partner list in file order. At(k) appends entries until
    // position k exists, linking each to the previous one's Next or to the head. Reset starts a
    // new person but keeps built_, so Built covers the whole file.
    template <class Entry>
    class Cursor {
    public:
        void Reset(std::unique_ptr<Entry>* head) {
            head_ = head;
            entries_.clear();
        }
        Entry* At(std::size_t k) {
            while (entries_.size() <= k) {
                // entries_ holds raw pointers into the person's list, so At(k) is constant time
                // for entries already made.
                std::unique_ptr<Entry>* slot = entries_.empty() ? head_ : &entries_.back()->Next;
                *slot = std::make_unique<Entry>();
                entries_.push_back(slot->get());
                built_ += Allocation(sizeof(Entry));
            }
            return entries_[k];
        }
        std::int64_t Built() const { return built_; }
        std::size_t Count() const { return entries_.size(); }

    private:
        std::unique_ptr<Entry>* head_ = nullptr;
        std::vector<Entry*> entries_;
        std::int64_t built_ = 0;
    };

    // The slot is cleared first, so a missing or out-of-range index leaves the link empty. A
    // record already read is linked at once; a later one becomes a fixup.
    void SetRef(TPerson** slot, std::string_view data) {
        const std::int32_t index = ReadFamilyFileRefIndex(data);
        *slot = nullptr;
        if (index < 0) return;
        if (static_cast<std::size_t>(index) < records_.size())
            *slot = records_[static_cast<std::size_t>(index)].get();
        else
            fixups_.push_back(Fixup{slot, index});
    }

    void ReadPersonBlock() {
        // Past INT_MAX records the block is skipped, because the count is returned as an int.
        if (records_.size() >= static_cast<std::size_t>(INT_MAX)) {
            SkipBlock();
            return;
        }
        records_.push_back(std::make_unique<TPerson>());
        builtBytes_ += Allocation(sizeof(TPerson));
        TPerson* p = records_.back().get();
        siblings_.Reset(&p->Siblings);
        children_.Reset(&p->Children);
        partners_.Reset(&p->Partners);
        // One counter per list field kind: the k-th name and the k-th link of a list meet in the
        // same entry whichever comes first.
        std::size_t n108 = 0, n153 = 0, n109 = 0, n110 = 0, n111 = 0, n154 = 0, n112 = 0, n155 = 0;
        TMediaEntry* media = nullptr;
        // Where the next media entry will hang: the person's head first, then the last entry's
        // Next.
        std::unique_ptr<TMediaEntry>* mediaSlot = &p->Media;

        while (NextField()) {
            Progress();
            const std::string_view data(data_);
            const int tag = tag_;
            // These tags are the person's plain texts, stored through PersonText; a repeated tag
            // replaces the earlier text.
            if ((tag >= PF_BirthName && tag <= PF_MotherName) || (tag >= PF_DeathDate && tag <= PF_ExtraText9) ||
                tag == PF_Notes || tag == PF_Sources || (tag >= PF_SecondGivenNames && tag <= PF_Nicknames)) {
                PersonText(p, tag) = Text(data);
            } else {
                switch (tag) {
                case PF_SiblingName: siblings_.At(n108++)->NameText = Text(data); break;
                case PF_SiblingLink: SetRef(&siblings_.At(n153++)->Person, data); break;
                case PF_MarriageDate: partners_.At(n109++)->MarriageDate = Text(data); break;
                case PF_MarriagePlace: partners_.At(n110++)->MarriagePlace = Text(data); break;
                case PF_PartnerName: partners_.At(n111++)->PartnerName = Text(data); break;
                case PF_PartnerLink: SetRef(&partners_.At(n154++)->Partner, data); break;
                case PF_ChildName: children_.At(n112++)->NameText = Text(data); break;
                case PF_ChildLink: SetRef(&children_.At(n155++)->Person, data); break;
                case PF_Sex: {
                    // Codes the program does not know are left for the loader to determine.
                    const std::int32_t sex = ReadFamilyFileInt(data);
                    // Codes outside 0 to 3 read as 0.
                    p->Sex = sex >= 0 && sex <= 3 ? sex : 0;
                    break;
                }
                case PF_Father: SetRef(&p->Father, data); break;
                case PF_Mother: SetRef(&p->Mother, data); break;
                case PF_MediaFileName:
                    *mediaSlot = std::make_unique<TMediaEntry>();
                    builtBytes_ += Allocation(sizeof(TMediaEntry));
                    media = mediaSlot->get();
                    mediaSlot = &media->Next;
                    media->FileName = Text(data);
                    break;
                case PF_MediaTitle:
                    if (media) media->Title = Text(data);
                    break;
                case PF_MediaFolder:
                    if (media) media->Folder = Text(data);
                    break;
                case PF_MediaRelativeFolder:
                    if (media) media->RelativeFolder = Text(data);
                    break;
                // Tree parts are gathered per person and built in BuildPersonTrees when the block
                // ends.
                case TagPersonTree: trees_.AddPersonTreePart(UpToNul(data)); break;
                case TagPartnershipTree: PartnershipTreePart(data); break;
                case TagSharedPartnershipTree: SharedPartnershipTree(data); break;
                default:
                    break;
                }
            }
            if (in_.AtEnd()) break;
        }
        // Trees are built even for a block cut short, from whatever parts arrived.
        BuildPersonTrees(p);
    }

    // A partner entry this block has made already (tree fields come after
    // the entries' own fields), or null; so a crafted index makes no entries.
    TPartnerEntry* KnownPartnerEntry(std::string_view data) {
        // The first 4 bytes give the partner entry's index. At is reached only for an index below
        // Count, so it never creates an entry here.
        if (data.size() < 4) return nullptr;
        const std::int32_t k = ReadFamilyFileInt(data.substr(0, 4));
        return k >= 0 && static_cast<std::size_t>(k) < partners_.Count() ? partners_.At(static_cast<std::size_t>(k)) : nullptr;
    }

    void PartnershipTreePart(std::string_view data) {
        TPartnerEntry* e = KnownPartnerEntry(data);
        // The rest of the field after the index is the tree text up to its NUL.
        if (e) trees_.AddPartnershipTreePart(e, ReadFamilyFileInt(data.substr(0, 4)), UpToNul(data.substr(4)));
    }

    void SharedPartnershipTree(std::string_view data) {
        TPartnerEntry* e = KnownPartnerEntry(data);
        // Needs three 4-byte values: the entry index, then two numbers that are passed on to the
        // tree reader.
        if (!e || data.size() < 12) return;
        trees_.AddSharedTree(e, ReadFamilyFileInt(data.substr(4, 4)), ReadFamilyFileInt(data.substr(8, 4)));
    }

    void BuildPersonTrees(TPerson* p) {
        // The record's index is its place in records_; text made for the trees is counted in
        // builtBytes_ like any other text.
        trees_.BuildPersonTrees(
            p, static_cast<std::int64_t>(records_.size() - 1),
            [this](std::string_view bytes) {
                builtBytes_ += Allocation(bytes.size());
                return Text(bytes);
            },
            shareMarks_);
    }

    static OwnedText& PersonText(TPerson* p, int tag) {
        switch (tag) {
        case PF_BirthName: return p->BirthName;
        case PF_GivenNames: return p->GivenNames;
        case PF_BirthDate: return p->BirthDate;
        case PF_BirthPlace: return p->BirthPlace;
        case PF_Occupation: return p->Occupation;
        case PF_FatherName: return p->FatherName;
        case PF_MotherName: return p->MotherName;
        case PF_DeathDate: return p->DeathDate;
        case PF_DeathPlace: return p->DeathPlace;
        case PF_Notes: return p->Notes;
        case PF_Sources: return p->Sources;
        case PF_SecondGivenNames: return p->SecondGivenNames;
        case PF_CurrentSurname: return p->CurrentSurname;
        case PF_Title: return p->Title;
        case PF_Nicknames: return p->Nicknames;
        // Reached for the extra text tags: the range check in ReadPersonBlock sends only those
        // here, and each maps to ExtraTexts by its offset from PF_ExtraText0.
        default: return p->ExtraTexts[tag - PF_ExtraText0];
        }
    }

    // Runs after the last block, whatever way reading ended. Indices that no record filled become
    // null links.
    void Finish() {
        for (const Fixup& f : fixups_)
            *f.slot = static_cast<std::size_t>(f.index) < records_.size()
                          ? records_[static_cast<std::size_t>(f.index)].get()
                          : nullptr;
        fixups_.clear();
        trees_.ResolveSharedTrees();
        TPerson* previous = nullptr;
        for (const OwnedPerson& r : records_) {
            TPerson* p = r.get();
            // Links records in file order, so the chain order is the order of the person blocks.
            DropLoneEmptyEntries(p);
            p->Previous = previous;
            if (previous) previous->Next = p;
            previous = p;
        }
        // A file written before shares holds no marks: what looks like one is
        // another program's line.
        if (!shareMarks_)
            for (const OwnedPerson& r : records_) KeepForeignShareLines(r->TagTree.get());
        // Tag trees from files without share marks keep their share-like lines as foreign text.
        FilePersonsRead = static_cast<int>(records_.size());
        FileRecordList = records_.empty() ? nullptr : records_.front().get();
        // A start index outside the records read gives no start person.
        FileStartPerson = startIndex_ >= 0 && startIndex_ < FilePersonsRead
                              ? records_[static_cast<std::size_t>(startIndex_)].get()
                              : nullptr;
        // The chain owns its records from here on.
        for (OwnedPerson& r : records_) (void)r.release();
        // After the release the vector holds only null pointers; clearing it keeps anything from
        // freeing the records twice.
        records_.clear();
    }

    // Every text read goes through here: it is recoded from the file's code page, and its memory
    // is counted for RestWouldFit.
    OwnedText Text(std::string_view data) {
        OwnedText text = ReadFamilyFileText(data, codePageUnknown_);
        if (text.get()) builtBytes_ += Allocation(text.size() + 1);
        return text;
    }

    FamilyFileIn& in_;
    const FamilyFileReadOptions& options_;
    bool codePageUnknown_ = false;
    bool shareMarks_ = false;
    int version_ = 0;
    // Bytes per progress unit, set by ProgressUnits and used again to turn positions into units.
    std::int64_t unit_ = 1;
    int lastBar_ = -1;
    std::int64_t nextProgressAt_ = 0;
    int tag_ = 0;
    std::string data_;
    bool countSeen_ = false;
    // -1 until a start person field is read.
    std::int32_t startIndex_ = -1;
    std::vector<OwnedPerson> records_;
    std::vector<Fixup> fixups_;
    FamilyFileTreeReader trees_;
    std::string keptRecordsText_;
    std::string placeForm_;
    Cursor<TRelativeEntry> siblings_;
    Cursor<TRelativeEntry> children_;
    Cursor<TPartnerEntry> partners_;
    std::int64_t builtBytes_ = 0;
    // Thresholds for the next RestWouldFit check, moved forward after each check.
    std::size_t nextCheckRecords_ = kCheckRecords;
    std::int64_t nextCheckBytes_ = kCheckBytes;
};

void ResetReadState() {
    FileRecordList = nullptr;
    FileStartPerson = nullptr;
    FilePersonCount = 0;
    FilePersonsRead = 0;
    WideReferences = false;
    // The file's code page starts out as the system's, so a file without a code-page field is not
    // recoded.
    SystemCodePage = SystemAnsiCodePage();
    FileCodePage = SystemCodePage;
    CreatingProgramText.clear();
}

FamilyFileReadResult ReadFrom(FamilyFileIn& in, const FamilyFileReadOptions& options) {
    // The family's texts and lists are read in one go: into shared blocks.
    const ScopedSharedBlocks blocks;
    FamilyFileReader reader(in, options);
    FamilyFileReadResult result;
    result.code = reader.Run();
    result.codePageUnknown = reader.CodePageUnknown();
    // After FamilyFileTooLargeForMemory everything read was freed and no trees are handed out.
    if (result.code != FamilyFileTooLargeForMemory) reader.TakeTrees(result);
    return result;
}

// Opens a regular file only: a pipe or device could block or never end. -1 on failure.
int OpenRegularFile(const std::string& path, struct stat& st) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; reads from regular files are
    // not affected by it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Reads just the four head bytes: -1 when the file is not a readable regular file or has no "db"
// head, otherwise the little-endian version.
int FamilyFileVersionOf(const std::string& path) {
    struct stat st {};
    const int fd = OpenRegularFile(path, st);
    if (fd < 0) return -1;
    unsigned char head[4] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got != 4 || head[0] != 'd' || head[1] != 'b') return -1;
    return head[2] | head[3] << 8;
}

FamilyFileReadResult ReadFamilyFile(const std::string& path, const FamilyFileReadOptions& options) {
    ResetReadState();
    struct stat st {};
    const int fd = OpenRegularFile(path, st);
    if (fd < 0) {
        // A file that cannot be opened still resets the start mode like a read would.
        StartPersonMode = 0;
        FamilyFileReadResult failed;
        failed.code = FamilyFileOpenError;
        return failed;
    }
    FamilyFileReadResult result;
    {
        // The input object lives only inside this scope, so it is gone before its descriptor is
        // closed.
        FamilyFileIn in(fd, static_cast<std::int64_t>(st.st_size));
        result = ReadFrom(in, options);
    }
    ::close(fd);
    return result;
}

FamilyFileReadResult ReadFamilyFileBytes(std::string_view bytes, const FamilyFileReadOptions& options) {
    ResetReadState();
    FamilyFileIn in(bytes);
    return ReadFrom(in, options);
}

void JoinFamilyFileTrees(FamilyFileReadResult& read) {
    // Moves the read partnership trees into the global store and clears them, so calling this
    // twice adds nothing twice.
    for (auto& [key, tree] : read.partnershipTrees) PartnershipTagTrees.Add(key, std::move(tree));
    read.partnershipTrees.clear();
    JoinAddedRecords(std::move(read.keptRecords));
}
