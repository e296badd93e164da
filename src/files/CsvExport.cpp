// Writing the family as a table, and the export command.

#include <algorithm>
#include <charconv>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/Language.h"
#include "app/Progress.h"
#include "app/StandardWarnings.h"
#include "files/CsvTable.h"
#include "files/FileGlobals.h"
#include "model/Media.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/Relatives.h"
#include "platform/StoredText.h"
#include "platform/TextUtils.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"

namespace {

// UTF-16LE: the low byte is written first.
void PutUnit(std::string& out, char16_t c) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
}

// In wide mode a byte becomes one UTF-16 unit with a zero high byte, so only ASCII separators and
// line ends belong here.
void PutChar(std::string& out, char c, bool wide) {
    if (wide)
        PutUnit(out, static_cast<unsigned char>(c));
    else
        out.push_back(c);
}

// The quoted cell: CR LF and LF as one CR, double quotes doubled. Units are
// written as bytes (narrow) or as UTF-16LE pairs (wide).
template <class Str>
void PutQuoted(std::string& line, const Str& text, bool wide) {
    const std::size_t unitBytes = wide ? 2 : 1;
    const std::size_t old = line.size();
    // This is the worst case: every unit doubled plus two enclosing quotes. For a"b (3 units) the
    // room is 8 units; "a""b" uses 6, and line is shrunk to that at the end.
    line.resize(old + (2 * text.size() + 2) * unitBytes);
    char* out = line.data() + old;
    auto put = [&out, wide](char16_t c) {
        *out++ = static_cast<char>(c & 0xFF);
        if (wide) *out++ = static_cast<char>(c >> 8);
    };
    put(u'"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through the unsigned type keeps bytes at 0x80 or above from sign-extending to
        // 0xFFxx.
        const char16_t c = static_cast<char16_t>(static_cast<std::make_unsigned_t<typename Str::value_type>>(text[i]));
        if (c == u'\r' || c == u'\n') {
            // CR LF and a lone LF both become one CR, and a lone CR stays CR, so every line break
            // inside a cell is a single CR.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            put(u'\r');
            continue;
        }
        if (c == u'"') put(u'"');
        put(c);
    }
    put(u'"');
    line.resize(static_cast<std::size_t>(out - line.data()));
}

// Names of the columns before the partner groups, in order.
constexpr const char* kPersonColumns[] = {
    "REFN",      "NAME",      "SURN",      "GIVN",      "_MARNM",    "TITL",      "NICK",
    "FATH.NAME", "FATH.REFN", "MOTH.NAME", "MOTH.REFN", "SEX",       "OCCU",      "BIRT.DATE",
    "BIRT.PLAC", "RELI",      "CHR.DATE",  "CHR.ADDR",  "CHR.PLAC",  "GODP",      "DEAT.DATE",
    "DEAT.PLAC", "BURI.DATE", "BURI.PLAC", "NOTE",      "SOUR",
};

// The running number as text; empty for none.
class Number {
public:
    // WorkNumber is set by WriteCsvTable before any row is written. A null person, such as a
    // missing parent or partner, gives an empty cell.
    explicit Number(const TPerson* person) {
        if (person) end_ = std::to_chars(buf_, buf_ + sizeof buf_, person->WorkNumber).ptr;
    }
    // The view points into this object: in VisitRowCells the temporary Number lives until cell()
    // returns, which is long enough.
    operator std::string_view() const { return std::string_view(buf_, static_cast<std::size_t>(end_ - buf_)); }

private:
    char buf_[24];
    char* end_ = buf_;
};

// Every media entry's file where it is found now; a file not found by its
// folder and name as stored, so that the reference is not lost.
std::string MediaFiles(const TPerson* p) {
    std::string out;
    const int count = GetMediaCount(p);
    for (int i = 0; i < count; ++i) {
        if (i > 0) out.push_back('\n');
        std::string path = GetMediaFullPath(p, i);
        // The entry's stored folder and name are used when the file is not found now.
        if (path.empty()) path = GetMediaFolder(p, i) + GetMediaFileName(p, i);
        out += path;
    }
    return out;
}

std::string MediaTitles(const TPerson* p) {
    std::string out;
    const int count = GetMediaCount(p);
    for (int i = 0; i < count; ++i) {
        if (i > 0) out.push_back('\n');
        out += GetMediaTitle(p, i);
    }
    return out;
}

// Every cell of the person's row in column order, as stored texts: the writer
// and the Unicode check go over the same list.
template <class Visit>
void VisitRowCells(const TPerson* p, int partnerGroups, bool media, Visit&& cell) {
    const std::string given = JoinWithBlank(p->GivenNames.view(), p->SecondGivenNames.view());
    // The NAME cell is the given names, a blank, then the birth name.
    cell(Number(p));
    cell(JoinStoredTexts({given, " ", p->BirthName.view()}));
    cell(p->BirthName.view());
    cell(given);
    cell(p->CurrentSurname.view());
    cell(p->Title.view());
    cell(p->Nicknames.view());
    cell(p->FatherName.view());
    cell(Number(p->Father));
    cell(p->MotherName.view());
    cell(Number(p->Mother));
    // Sex 1 is written as M and 2 as W; any other value leaves the cell empty.
    cell(p->Sex == 1 ? "M" : p->Sex == 2 ? "W" : "");
    cell(p->Occupation.view());
    cell(p->BirthDate.view());
    cell(p->BirthPlace.view());
    // ExtraTexts 0 to 4 fill RELI, CHR.DATE, CHR.ADDR, CHR.PLAC and GODP in the order of
    // kPersonColumns.
    for (int i : {0, 1, 2, 3, 4}) cell(p->ExtraTexts[i].view()); // religion, baptism, godparents
    cell(p->DeathDate.view());
    cell(p->DeathPlace.view());
    // ExtraTexts 8 and 9 fill BURI.DATE and BURI.PLAC.
    cell(p->ExtraTexts[8].view()); // burial
    cell(p->ExtraTexts[9].view());
    cell(p->Notes.view());
    cell(p->Sources.view());
    const TPartnerEntry* e = p->Partners.get();
    // Every row gets partnerGroups groups; once the partner list ends, e stays null and the
    // remaining groups are empty, so each row is as wide as the header.
    for (int k = 0; k < partnerGroups; ++k, e = e ? e->Next.get() : nullptr) {
        cell(e ? e->MarriageDate.view() : std::string_view());
        cell(e ? e->MarriagePlace.view() : std::string_view());
        cell(e ? e->PartnerName.view() : std::string_view());
        cell(Number(e ? e->Partner : nullptr));
    }
    if (media) {
        cell(MediaFiles(p));
        cell(MediaTitles(p));
    }
}

class TableWriter {
public:
    // The wide (UTF-16) table is tab-separated; the narrow one uses semicolons.
    TableWriter(std::ostream& out, bool wide) : out_(out), wide_(wide), separator_(wide ? '\t' : ';') {}

    void Header(int partnerGroups, bool media) {
        bool first = true;
        auto cell = [&](const std::string& name) {
            Cell(name, first);
            first = false;
        };
        for (const char* name : kPersonColumns) cell(name);
        for (int k = 1; k <= partnerGroups; ++k) {
            const std::string n = std::to_string(k);
            cell("MARR.DATE." + n);
            cell("MARR.PLAC." + n);
            cell("MARR.SPOU.NAME." + n);
            cell("MARR.SPOU.REFN." + n);
        }
        if (media) {
            cell("OBJE.FILE");
            cell("OBJE.TITL");
        }
        EndLine();
    }

    void Person(const TPerson* p, int partnerGroups, bool media) {
        bool first = true;
        VisitRowCells(p, partnerGroups, media, [&](std::string_view text) {
            Cell(text, first);
            first = false;
        });
        EndLine();
    }

    bool Good() const { return out_.good(); }

private:
    // '\0' marks the first cell of a line, which gets no leading separator.
    void Cell(std::string_view text, bool first = false) { WriteCsvField(line_, first ? '\0' : separator_, text, wide_); }

    void EndLine() {
        // WriteCsvField writes "\r\n" with a '\0' separator as a bare line end. The whole line is
        // then handed to the stream in one write.
        WriteCsvField(line_, '\0', "\r\n", wide_);
        out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
        line_.clear();
    }

    std::ostream& out_;
    bool wide_;
    char separator_;
    std::string line_;
};

// Buffered output into an atomic file writer.
class AtomicWriterBuf : public std::streambuf {
public:
    // The put area is the whole 64 KiB vector.
    explicit AtomicWriterBuf(AtomicFileWriter& writer) : writer_(writer), buf_(1 << 16) {
        setp(buf_.data(), buf_.data() + buf_.size());
    }

protected:
    // Drain empties the put area before the character is stored, so there is always room for it.
    int_type overflow(int_type ch) override {
        if (!Drain()) return traits_type::eof();
        if (ch != traits_type::eof()) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // Data that does not fit drains the buffer first. Data at least as large as the buffer
        // goes to the writer directly; smaller data is copied in.
        if (n > epptr() - pptr()) {
            if (!Drain()) return 0;
            if (n >= static_cast<std::streamsize>(buf_.size()))
                return writer_.Write(s, static_cast<std::size_t>(n)) ? n : 0;
        }
        std::copy(s, s + n, pptr());
        pbump(static_cast<int>(n));
        return n;
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    // The put area is reset before writing, and the result says whether the writer accepted the
    // bytes. An empty buffer counts as success.
    bool Drain() {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        setp(buf_.data(), buf_.data() + buf_.size());
        return n == 0 || writer_.Write(buf_.data(), n);
    }

    AtomicFileWriter& writer_;
    std::vector<char> buf_;
};

} // namespace

// Appends one cell to line. The separator comes first unless it is '\0'.
void WriteCsvField(std::string& line, char separator, std::string_view text, bool wide) {
    if (separator != '\0') PutChar(line, separator, wide);
    // Only with no separator is "\r\n" the line end; as a normal cell it would be quoted.
    if (separator == '\0' && text == "\r\n") {
        PutChar(line, '\r', wide);
        PutChar(line, '\n', wide);
        return;
    }
    // An empty cell and the text "0" both leave the cell empty after its separator.
    if (text.empty() || text == "0") return;
    // ASCII text is written as it is. Other stored text is decoded to UTF-16 for the wide table,
    // or converted to the ANSI code page for the narrow one.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        PutQuoted(line, text, wide);
    else if (wide)
        PutQuoted(line, DecodeStoredText(text), true);
    else
        PutQuoted(line, StoredStringToAnsi(text), false);
}

CsvWriteResult WriteCsvTable(std::ostream& out, TPerson* family, const CsvWriteOptions& options) {
    // Every attached file is looked for in the same folders: each is listed once.
    const ScopedFolderListings listings;
    CsvWriteResult result;
    TPerson* const first = GetFirstPerson(family);
    for (TPerson* p = first; p; p = p->Next) {
        // Persons are numbered 1 to n in list order; these numbers fill REFN and every father,
        // mother and partner reference. The widest partner list sets the number of partner groups,
        // and any media adds the two media columns.
        p->WorkNumber = ++result.persons;
        result.partnerGroups = std::max(result.partnerGroups, GetPartnerCount(p));
        result.media = result.media || p->Media;
    }
    // FF FE is the UTF-16LE byte order mark.
    if (options.wide) out.write("\xFF\xFE", 2);
    TableWriter writer(out, options.wide);
    // The first call gives 0 and the total. Later calls come after each person whose number is a
    // multiple of 256.
    if (options.progress) options.progress(0, result.persons);
    writer.Header(result.partnerGroups, result.media);
    // Writing stops at the first stream failure.
    for (TPerson* p = first; p && writer.Good(); p = p->Next) {
        writer.Person(p, result.partnerGroups, result.media);
        if ((p->WorkNumber & 255) == 0 && options.progress)
            options.progress(static_cast<int>(p->WorkNumber), result.persons);
    }
    out.flush();
    // The stream state after the flush decides the result, so a failed final drain is also
    // reported.
    if (!writer.Good()) result.code = CsvWriteError;
    return result;
}

bool CsvTableNeedsUnicode(TPerson* family) {
    // Attached files are looked for as the writer looks for them.
    const ScopedFolderListings listings;
    for (const TPerson* p = GetFirstPerson(family); p; p = p->Next) {
        if (PersonNeedsUnicode(p)) return true;
        bool needs = false;
        // Each person's own partner count is enough here, because the extra groups on export are
        // empty.
        VisitRowCells(p, GetPartnerCount(p), p->Media != nullptr,
                      [&needs](std::string_view text) { needs = needs || NeedsUnicode(text); });
        if (needs) return true;
    }
    return false;
}

CsvWriteResult WriteCsvTableFile(const std::string& path, TPerson* family, const CsvWriteOptions& options) {
    AtomicFileWriter writer(path);
    if (!writer.Open()) {
        CsvWriteResult result;
        result.code = CsvCreateError;
        return result;
    }
    CsvWriteResult result;
    {
        // The stream and its buffer end with this block, before Commit. WriteCsvTable's flush has
        // already drained the buffer.
        AtomicWriterBuf buf(writer);
        std::ostream out(&buf);
        result = WriteCsvTable(out, family, options);
    }
    // The file is committed only after a clean write; otherwise it is left uncommitted.
    if (result.code == CsvOk && !writer.Commit()) result.code = CsvWriteError;
    // diskFull is reported from the writer whatever the result code.
    result.diskFull = writer.DiskFull();
    return result;
}

int ExportCsvFile(bool wide) {
    ShowFileWaitCursor(true);
    ProgressSetCaption(GetLangText("SaveFile"));
    ProgressShow();
    CsvWriteOptions options;
    options.wide = wide;
    bool counted = false;
    // The count is set on the first call, which WriteCsvTable makes with done 0 and the total.
    options.progress = [&counted](int done, int total) {
        if (!counted) SetProgressCount(total);
        counted = true;
        ShowProgress(done, 1, 1);
    };
    const CsvWriteResult result = WriteCsvTableFile(TargetFileName, FamilyList, options);
    ProgressClose();
    ShowFileWaitCursor(false);
    if (result.code == CsvOk) return 1;
    if (result.code == CsvCreateError) {
        ShowCouldNotOpenFile();
        return 0;
    }
    WideString text = FormatLangTextS("ProblemWhileSaving", DecodeStoredText(TargetFileName));
    // The full-drive note is added when the writer reported it or when the drive is full now.
    if (result.diskFull || DriveOfPathIsFull(TargetFileName)) text += u"\n\n" + GetLangText("DriveIsFull");
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}
