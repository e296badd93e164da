// The GEDCOM line reader's input side: the byte source, the encoding found
// from the first bytes and the header's CHAR line, and physical lines decoded
// into the stored text form.

#include "files/GedcomLines.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Language.h"
#include "files/GedcomDecoders.h"
#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

constexpr std::size_t kBlock = 1 << 18;

// A file smaller than a block gets a buffer of its size (and one byte to see
// its end): zeroing a whole block cost a small import more than reading it.
// Without a size (a pipe), a whole block.
std::size_t FirstBlock(std::int64_t size) {
    return size > 0 && static_cast<std::uint64_t>(size) < kBlock ? static_cast<std::size_t>(size) + 1 : kBlock;
}

} // namespace

GedcomLineReader::Source::Source(int fd, std::int64_t size) : fd_(fd), size_(size), buf_(FirstBlock(size)) {}

GedcomLineReader::Source::~Source() {
    if (fd_ >= 0) ::close(fd_);
}

bool GedcomLineReader::Source::More() {
    if (AtEnd()) return false;
    if (begin_ > 0) {
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // A line longer than the buffer makes it grow.
    if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
    for (;;) {
        const ssize_t got = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            eof_ = true;
            return false;
        }
        end_ += static_cast<std::size_t>(got);
        return true;
    }
}

bool GedcomLineReader::Source::Rewind() {
    consumed_ = 0;
    if (fd_ < 0) {
        pos_ = 0;
        return true;
    }
    begin_ = end_ = 0;
    eof_ = false;
    return ::lseek(fd_, 0, SEEK_SET) == 0;
}

namespace {

// How far ahead the header is looked for its CHAR line.
constexpr std::size_t kHeaderScanBytes = 1 << 18;

// Word-at-a-time tests of eight bytes at once.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;
inline std::uint64_t ZeroBytes(std::uint64_t v) { return (v - kOnes) & ~v & kHighs; }
inline std::uint64_t Load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
// Marks at the CR and LF bytes; the lowest mark is always a true one.
inline std::uint64_t LineEnds(std::uint64_t v) { return ZeroBytes(v ^ (kOnes * 0x0A)) | ZeroBytes(v ^ (kOnes * 0x0D)); }

// What a scan saw of a line: bytes beyond ASCII, zero bytes.
struct LineScan {
    std::uint64_t high = 0;
    std::uint64_t zeros = 0;
    bool Ascii() const { return (high & kHighs) == 0; }
    bool Zero() const { return zeros != 0; }
};

// The first CR or LF from k on, or n; notes what the bytes before it hold.
inline std::size_t FindLineEnd(const char* p, std::size_t k, std::size_t n, LineScan& scan) {
    for (; k + 8 <= n; k += 8) {
        const std::uint64_t v = Load8(p + k);
        if (const std::uint64_t ends = LineEnds(v)) {
            if constexpr (std::endian::native != std::endian::little) break;
            // The bytes before the first end, found in the word itself.
            const int at = std::countr_zero(ends) / 8;
            const std::uint64_t before = at == 0 ? 0 : ~0ull >> (64 - 8 * at);
            scan.high |= v & before;
            scan.zeros |= ZeroBytes(v) & before;
            return k + static_cast<std::size_t>(at);
        }
        scan.high |= v;
        scan.zeros |= ZeroBytes(v);
    }
    for (; k < n && p[k] != '\n' && p[k] != '\r'; ++k) {
        const auto b = static_cast<unsigned char>(p[k]);
        scan.high |= b;
        if (b == 0) scan.zeros = 1;
    }
    return k;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (a != prefix[i]) return false;
    }
    return true;
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

// Where the text of a CONC line begins, as the lexer reads it: after the one
// character that ends the tag. npos for any other line and for a CONC without text.
std::size_t ConcTextStart(std::string_view s) {
    constexpr std::size_t none = std::string_view::npos;
    std::size_t i = 0;
    while (i < s.size() && IsBlankByte(s[i])) ++i;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == digits || i == s.size()) return none;
    ++i; // the level's separator, whatever it is
    while (i < s.size() && IsBlankByte(s[i])) ++i;
    if (!StartsWithNoCase(s.substr(i), "CONC")) return none;
    i += 4;
    if (i + 1 >= s.size() || !IsBlankByte(s[i])) return none;
    return i + 1;
}

// The line with carried bytes before the text of its CONC (at its end when it holds none).
void InsertBeforeConcText(std::string_view line, std::string_view carried, std::string& out) {
    const std::size_t at = std::min(ConcTextStart(line), line.size());
    out.assign(line.substr(0, at));
    out += carried;
    out += line.substr(at);
}

} // namespace

GedcomLineReader::GedcomLineReader() = default;
GedcomLineReader::~GedcomLineReader() = default;

bool GedcomLineReader::OpenFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    // Regular files only: a pipe or a device could block or never end.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    Reset();
    source_.emplace(fd, static_cast<std::int64_t>(st.st_size));
    return true;
}

void GedcomLineReader::OpenBytes(std::string_view bytes) {
    Reset();
    source_.emplace(bytes);
}

void GedcomLineReader::Reset() {
    source_.reset();
    SetEnd();
    LineHeldBack = false;
    GedcomEncoding = GedcomEncodingNone;
    FileCodePage = SystemCodePage = SystemAnsiCodePage();
    GedcomLineNumber = 0;
    CodingText.clear();
    Report.Clear();
    startBytes_ = 0;
    skippedFindings_ = 0;
    encodingFixed_ = false;
    headerDecidesEncoding_ = false;
    decideByBytes_ = false;
    bytesDecisionsReported_ = 0;
    bytesCodePage_ = 0;
    previousLevel_ = -1;
    textLevel_ = -1;
    textlessRecord_ = false;
    freeText_ = false;
    openTextLevels_ = 0;
    splitBlanks_.clear();
    carried_.clear();
}

bool GedcomLineReader::ReadFromStart() {
    if (!source_ || !source_->Rewind()) return false;
    source_->Ensure(startBytes_);
    source_->Consume(std::min(startBytes_, source_->Window().size()));
    SetEnd();
    LineHeldBack = false;
    GedcomLineNumber = 0;
    previousLevel_ = -1;
    textLevel_ = -1;
    textlessRecord_ = false;
    freeText_ = false;
    openTextLevels_ = 0;
    splitBlanks_.clear();
    carried_.clear();
    return true;
}

std::int64_t GedcomLineReader::FilePosition() const { return source_ ? source_->Position() : 0; }
std::int64_t GedcomLineReader::FileSize() const { return source_ ? source_->Size() : 0; }

bool GedcomLineReader::DetectGedcomEncoding() {
    if (!source_) return false;
    source_->Ensure(8);
    const std::string_view w = source_->Window();
    auto starts = [&](std::string_view p) { return w.substr(0, p.size()) == p; };
    using namespace std::string_view_literals;
    int found = GedcomEncodingNone;
    std::size_t skip = 0;
    if (starts("\xFF\xFE"sv)) {
        found = GedcomEncodingUtf16;
        skip = 2;
    } else if (starts("\xFE\xFF"sv)) {
        found = GedcomEncodingUtf16Be;
        skip = 2;
    } else if (starts("\xEF\xBB\xBF"sv)) {
        found = GedcomEncodingUtf8;
        skip = 3;
    } else if (starts("0\0 \0H\0"sv)) {
        found = GedcomEncodingUtf16;
    } else if (starts("\0" "0\0 \0H"sv)) {
        found = GedcomEncodingUtf16Be;
    }
    if (found != GedcomEncodingNone) {
        GedcomEncoding = found;
        encodingFixed_ = true;
        source_->Consume(skip);
        startBytes_ = skip;
        return true;
    }
    if (w.size() >= 2 && w[0] >= '0' && w[0] <= '9' && w[1] == ' ') GedcomEncoding = GedcomEncodingOem;

    // The header's CHAR line decides how every line is read, the header's own too.
    source_->Ensure(kHeaderScanBytes);
    GedcomLineReader scan;
    scan.OpenBytes(source_->Window().substr(0, kHeaderScanBytes));
    scan.GedcomEncoding = GedcomEncoding;
    // The lines are read again for real: the look-ahead's findings would be thrown away.
    scan.KeepFindings(false);
    GedcomCharStructure charset;
    bool inHeader = false;
    while (scan.ReadGedcomLine()) {
        if (!inHeader) {
            inHeader = scan.Level == 0 && StartsWithNoCase(scan.Tag, "HEAD");
            if (!inHeader && scan.GedcomLineNumber >= 100) break;
            continue;
        }
        if (scan.Level == 0) break;
        charset.Line(scan);
    }
    if (charset.Named()) {
        GedcomEncoding = scan.GedcomEncoding;
        FileCodePage = scan.FileCodePage;
        decideByBytes_ = scan.decideByBytes_;
        headerDecidesEncoding_ = true;
        if (decideByBytes_ && GedcomEncoding == GedcomEncodingOem) ChooseCodePageByBytes();
    } else if (inHeader) {
        // A header without a known CHAR makes the file ANSI, the header itself too.
        GedcomEncoding = GedcomEncodingAnsi;
        headerDecidesEncoding_ = true;
    }
    return false;
}

bool GedcomLineReader::ApplyGedcomCharValue(std::string_view value) {
    static const struct {
        const char* prefix;
        int encoding;
    } kNames[] = {
        {"ASCII", GedcomEncodingOem},   {"DOS", GedcomEncodingOem},
        {"MSDOS", GedcomEncodingOem},   {"MS-DOS", GedcomEncodingOem},
        {"IBMPC", GedcomEncodingOem},   {"IBM DOS", GedcomEncodingOem},
        {"ANSI", GedcomEncodingAnsi},   {"WINDOWS", GedcomEncodingAnsi},
        {"IBM WINDOWS", GedcomEncodingAnsi}, {"ANSEL", GedcomEncodingAnsel},
        {"UTF-8", GedcomEncodingUtf8},  {"UTF8", GedcomEncodingUtf8},
        {"MACINTOSH", GedcomEncodingMacintosh}, {"MAC", GedcomEncodingMacintosh},
    };
    CodingText = std::string(value);
    int named = GedcomEncodingNone;
    for (const auto& n : kNames)
        if (StartsWithNoCase(value, n.prefix)) named = n.encoding;
    if (named == GedcomEncodingNone) return false;
    // A byte-order mark or UTF-16 text says more than the header can.
    if (!encodingFixed_) GedcomEncoding = named;
    decideByBytes_ = named == GedcomEncodingOem && StartsWithNoCase(value, "ASCII");
    return true;
}

void GedcomLineReader::ApplyGedcomCharVersion(std::string_view value) {
    CodingText += " / ";
    CodingText += value;
    if (GedcomEncoding == GedcomEncodingOem && StartsWithNoCase(value, "MAC")) {
        GedcomEncoding = GedcomEncodingMacintosh;
        return;
    }
    if (GedcomEncoding != GedcomEncodingAnsi || value.empty() || value.size() > 9) return;
    int codePage = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return;
        codePage = codePage * 10 + (c - '0');
    }
    if (IsKnownCodePage(codePage)) {
        FileCodePage = codePage;
    } else {
        // Texts of an unknown code page would come out empty: read them in the system's.
        FileCodePage = SystemCodePage;
        ReportLine(ReportSonstiges, "UnknownCodePageInFile", [&] { return FormatLangTextI("UnknownCodePageInFile", codePage); });
    }
}

bool GedcomLineReader::NextPhysicalLine() {
    if (!source_) return false;
    if (GedcomEncoding == GedcomEncodingUtf16 || GedcomEncoding == GedcomEncodingUtf16Be) return ReadUtf16Line();
    return ReadNarrowLine();
}

bool GedcomLineReader::ReadNarrowLine() {
    std::size_t scanned = 0;
    LineScan scan;
    for (;;) {
        const std::string_view w = source_->Window();
        const char* p = w.data();
        const std::size_t n = w.size();
        const std::size_t k = FindLineEnd(p, scanned, n, scan);
        if (k < n) {
            // A CR or LF at the end of what is there may have its partner in the next block.
            if (k + 1 == n && !source_->AtEnd() && source_->More()) {
                scanned = k;
                continue;
            }
            std::string_view now = source_->Window();
            std::size_t end = k + 1;
            if (end < now.size() && now[end] != now[k] && (now[end] == '\n' || now[end] == '\r')) ++end;
            ++GedcomLineNumber;
            bool marksGoOn = false;
            std::size_t cutLetter = 0;
            if (GedcomEncoding == GedcomEncodingAnsel && !scan.Ascii() && AnselTrailingMarks(now.substr(0, k)) > 0) {
                marksGoOn = NextLineIsConc(end);
                now = source_->Window(); // reading ahead may have moved the bytes
            } else if (!scan.Ascii() && static_cast<unsigned char>(now[k - 1]) >= 0x80 && TakesUtf8Lines(LineDecoding())) {
                cutLetter = CutLetterGoingOn(now.substr(0, k), end);
                now = source_->Window();
            }
            // Most lines are plain ASCII of a usual length: they stand as they are.
            if (scan.Ascii() && !scan.Zero() && k <= GedcomMaxLineLength && carried_.empty())
                current_ = std::string_view(now.data(), k);
            else DecodeNarrow(now.substr(0, k), scan.Ascii(), scan.Zero(), marksGoOn, cutLetter);
            // The bytes after the line stay readable until it is consumed.
            currentRoom_ = current_.data() == now.data() ? now.size() : current_.size();
            // The line stays where it is until the next read asks for more.
            source_->Consume(end);
            return true;
        }
        scanned = k;
        if (source_->AtEnd() || !source_->More()) {
            const std::string_view rest = source_->Window();
            if (rest.empty()) return false;
            ++GedcomLineNumber;
            DecodeNarrow(rest, scan.Ascii(), scan.Zero());
            currentRoom_ = current_.size();
            source_->Consume(rest.size());
            return true;
        }
    }
}

bool GedcomLineReader::ReadUtf16Line() {
    const bool bigEndian = GedcomEncoding == GedcomEncodingUtf16Be;
    for (;;) {
        const bool atEnd = source_->AtEnd();
        const std::size_t used = SplitUtf16Line(source_->Window(), bigEndian, atEnd, wide_);
        if (used > 0) {
            source_->Consume(used);
            break;
        }
        // At the end nothing is left but perhaps a lone odd byte, which is no character.
        if (atEnd) return false;
        source_->More();
    }
    ++GedcomLineNumber;
    if (wide_.size() > GedcomMaxLineLength)
        ReportLine(ReportSonstiges, "GedcomLineTooLong", [&] { return FormatLangTextI("GedcomLineTooLong", GedcomLineNumber); });
    if (std::find(wide_.begin(), wide_.end(), u'\0') != wide_.end()) {
        wide_.erase(std::remove(wide_.begin(), wide_.end(), u'\0'), wide_.end());
        ReportLine(ReportSonstiges, "GedcomZeroBytesRemoved", [&] { return FormatLangTextI("GedcomZeroBytesRemoved", GedcomLineNumber); });
    }
    StoreWide();
    currentRoom_ = current_.size();
    return true;
}

namespace {

// Wide text in the stored form of a system of the given code page.
void StoreWideText(WideStringView w, int systemCodePage, std::string& out) {
    // Code page 1252 holds every character from U+00A0 to U+00FF at its own code.
    if (systemCodePage == 1252) {
        out.resize(w.size());
        std::size_t i = 0;
        for (; i < w.size(); ++i) {
            const char16_t c = w[i];
            if (c > 0xFF || (c >= 0x80 && c < 0xA0)) break;
            out[i] = static_cast<char>(c);
        }
        if (i == w.size() && !IsStoredUtf8(out)) return;
    }
    out = EncodeStoredText(w);
}

} // namespace

void GedcomLineReader::StoreWide() {
    line_.resize(wide_.size());
    char* out = line_.data();
    for (std::size_t i = 0; i < wide_.size(); ++i) {
        if (wide_[i] >= 0x80) {
            StoreWideText(wide_, SystemCodePage, line_);
            current_ = line_;
            return;
        }
        out[i] = static_cast<char>(wide_[i]);
    }
    current_ = line_;
}

namespace {

// UTF-8 of characters up to U+00FF (none from U+0080 to U+009F) as their
// codes, which are code page 1252; false for anything else.
bool Utf8ToLatin1(std::string_view in, std::string& out) {
    out.resize(in.size());
    std::size_t o = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            out[o++] = static_cast<char>(b);
            continue;
        }
        if ((b != 0xC2 && b != 0xC3) || i + 1 >= in.size()) return false;
        const auto c = static_cast<unsigned char>(in[i + 1]);
        if (c < 0x80 || c > 0xBF || (b == 0xC2 && c < 0xA0)) return false;
        out[o++] = static_cast<char>(((b & 0x03) << 6) | (c & 0x3F));
        ++i;
    }
    out.resize(o);
    return true;
}

} // namespace

namespace {

// The letters of names a decoding makes: Latin letters only (the DOS code
// page's Greek and box characters are no names' letters), and no capital
// right after a small letter.
int NameLetters(const WideString& w) {
    int n = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char16_t c = w[i];
        if (c < 0xC0 || c > 0x24F || c == 0xD7 || c == 0xF7 || !WideCharIsLetterOrDigit(c)) continue;
        const bool capital = WideCharUpper(c) == c && WideCharLower(c) != c;
        const char16_t before = i > 0 ? w[i - 1] : u' ';
        const bool afterSmall = WideCharIsLetterOrDigit(before) && WideCharLower(before) == before &&
                                WideCharUpper(before) != before;
        if (!(capital && afterSmall)) ++n;
    }
    return n;
}

} // namespace

bool HasHighByte(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

void GedcomLineReader::ChooseCodePageByBytes() {
    // Every 8-bit line that is no UTF-8 counts, so that one code page reads
    // the whole file: a line whose few letters both code pages make would
    // otherwise flip the file's reading from there on.
    if (!source_ || !source_->Rewind()) return;
    long long windows = 0, dos = 0;
    WideString utf8;
    auto score = [&](std::string_view lines) {
        while (!lines.empty()) {
            const std::size_t end = lines.find_first_of("\r\n");
            const std::string_view line = lines.substr(0, end);
            lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
            if (!HasHighByte(line) || DecodeStoredUtf8(line, &utf8)) continue;
            windows += NameLetters(DecodeTextFromCodePage(line, 1252));
            dos += NameLetters(CodePageToWide(line, SystemOemCodePage()));
        }
    };
    for (;;) {
        const std::string_view w = source_->Window();
        std::size_t cut = w.find_last_of("\r\n");
        if (cut == std::string_view::npos) {
            if (source_->More()) continue;
            cut = w.size();
        } else {
            ++cut;
        }
        score(w.substr(0, cut));
        source_->Consume(cut);
        if (source_->Window().empty() && !source_->More()) break;
    }
    // Both alike (a single letter such as 0xE1, Windows a and DOS sharp s):
    // Windows, which writes most such files.
    bytesCodePage_ = windows >= dos ? 1 : 2;
    if (!source_->Rewind()) return;
    source_->Ensure(startBytes_);
    source_->Consume(std::min(startBytes_, source_->Window().size()));
}

GedcomLineDecoding::GedcomLineDecoding(int fileEncoding)
    : encoding(fileEncoding), fileCodePage(SystemAnsiCodePage()), systemCodePage(fileCodePage) {}

GedcomLineDecoding GedcomLineReader::LineDecoding() const {
    GedcomLineDecoding d(GedcomEncoding);
    d.fileCodePage = FileCodePage;
    d.systemCodePage = SystemCodePage;
    d.decideByBytes = decideByBytes_;
    d.bytesCodePage = bytesCodePage_;
    return d;
}

bool StoreGedcomLine(std::string_view raw, const GedcomLineDecoding& decoding, std::string& out, WideString& wide,
                     int* byBytes) {
    switch (decoding.encoding) {
    case GedcomEncodingAnsi:
        if (decoding.fileCodePage == decoding.systemCodePage) return false; // the bytes are the stored form
        out = EncodeStoredText(DecodeTextFromCodePage(raw, decoding.fileCodePage));
        return true;
    case GedcomEncodingOem: {
        if (decoding.decideByBytes) {
            // 0: UTF-8, 1: the Windows code page, 2: the DOS code page.
            int taken = 2;
            if (DecodeStoredUtf8(raw, &wide)) {
                taken = 0;
            } else if (decoding.bytesCodePage != 0) {
                taken = decoding.bytesCodePage;
                if (taken == 1) wide = DecodeTextFromCodePage(raw, 1252);
            } else {
                WideString windows = DecodeTextFromCodePage(raw, 1252);
                if (NameLetters(windows) > NameLetters(CodePageToWide(raw, SystemOemCodePage()))) {
                    taken = 1;
                    wide = std::move(windows);
                }
            }
            if (byBytes) *byBytes = taken;
            if (taken != 2) {
                StoreWideText(wide, decoding.systemCodePage, out);
                return true;
            }
        }
        const std::string text(raw);
        // A line that already holds ANSI umlauts was written in ANSI.
        if (HasAnsiUmlauts(text.c_str())) return false;
        StoreWideText(CodePageToWide(raw, SystemOemCodePage()), decoding.systemCodePage, out);
        return true;
    }
    case GedcomEncodingUtf8:
        if (decoding.systemCodePage == 1252 && Utf8ToLatin1(raw, out) && !IsStoredUtf8(out)) return true;
        // Bytes that are no UTF-8 stay as they are: the system code page.
        if (!DecodeStoredUtf8(raw, &wide)) return false;
        StoreWideText(wide, decoding.systemCodePage, out);
        return true;
    case GedcomEncodingAnsel: StoreWideText(AnselToWide(raw), decoding.systemCodePage, out); return true;
    case GedcomEncodingMacintosh: StoreWideText(MacRomanToWide(raw), decoding.systemCodePage, out); return true;
    default: return false; // bytes as they stand
    }
}

bool GedcomLineReader::NextLineIsConc(std::size_t from) {
    // The level, the tag and the first byte of the text are near the line's start.
    constexpr std::size_t kLook = 64;
    source_->Ensure(from + kLook);
    const std::string_view w = source_->Window();
    if (from >= w.size()) return false;
    std::string_view next = w.substr(from, kLook);
    next = next.substr(0, next.find_first_of("\r\n"));
    return ConcTextStart(next) != std::string_view::npos;
}

std::optional<std::string_view> GedcomLineReader::NextConcText(std::size_t from) {
    // The level and the tag come first: only a CONC line is read to its end.
    if (!NextLineIsConc(from)) return std::nullopt;
    std::size_t end = from;
    for (;;) {
        const std::string_view w = source_->Window();
        end = w.find_first_of("\r\n", end);
        if (end != std::string_view::npos || !source_->More()) {
            const std::string_view next = source_->Window().substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
            return next.substr(std::min(ConcTextStart(next), next.size()));
        }
        end = w.size();
    }
}

bool TakesUtf8Lines(const GedcomLineDecoding& decoding) {
    switch (decoding.encoding) {
    case GedcomEncodingNone:
    case GedcomEncodingAnsi:
    case GedcomEncodingUtf8: return true;
    case GedcomEncodingOem: return decoding.decideByBytes;
    default: return false;
    }
}

std::size_t GedcomLineReader::CutLetterGoingOn(std::string_view line, std::size_t next) {
    std::string withCarried;
    if (!carried_.empty()) {
        InsertBeforeConcText(line, carried_, withCarried);
        line = withCarried;
    }
    if (Utf8LetterBegunAtEnd(line) == 0) return 0;
    // Read ahead, the window may move: the line's bytes are held apart.
    const std::string held(line);
    const std::optional<std::string_view> text = NextConcText(next);
    if (!text) return 0;
    const std::size_t cut = Utf8LetterCutBetween(held, *text);
    if (cut == 0) return 0;
    // The next line, its first letter whole, reads as UTF-8 to its end or to a letter it cuts in turn.
    std::string letter = held.substr(held.size() - cut);
    letter += *text;
    return IsStoredUtf8(letter) || Utf8LetterBegunAtEnd(letter) > 0 ? cut : 0;
}

void GedcomLineReader::DecodeAnsel(std::string_view raw, bool marksGoOn) {
    std::string_view text = raw;
    if (!carried_.empty()) {
        // The marks that ended the line before stand before this line's text.
        InsertBeforeConcText(raw, carried_, carriedLine_);
        carried_.clear();
        text = carriedLine_;
    }
    if (marksGoOn) {
        const std::size_t marks = AnselTrailingMarks(text);
        carried_.assign(text.substr(text.size() - marks));
        text.remove_suffix(marks);
    }
    StoreGedcomLine(text, LineDecoding(), line_, wide_);
}

void GedcomLineReader::DecodeNarrow(std::string_view raw, bool ascii, bool zero, bool marksGoOn, std::size_t cutLetter) {
    if (raw.size() > GedcomMaxLineLength)
        ReportLine(ReportSonstiges, "GedcomLineTooLong", [&] { return FormatLangTextI("GedcomLineTooLong", GedcomLineNumber); });
    if (zero) {
        scratch_.assign(raw);
        scratch_.erase(std::remove(scratch_.begin(), scratch_.end(), '\0'), scratch_.end());
        raw = scratch_;
        ReportLine(ReportSonstiges, "GedcomZeroBytesRemoved", [&] { return FormatLangTextI("GedcomZeroBytesRemoved", GedcomLineNumber); });
    }
    current_ = raw;
    if (ascii && carried_.empty()) return;
    if (GedcomEncoding == GedcomEncodingAnsel) {
        DecodeAnsel(raw, marksGoOn);
        current_ = line_;
        return;
    }
    // A letter cut between two lines is read whole in the second.
    if (!carried_.empty()) {
        InsertBeforeConcText(raw, carried_, carriedLine_);
        carried_.clear();
        raw = carriedLine_;
    }
    if (cutLetter > 0) {
        carried_.assign(raw.substr(raw.size() - cutLetter));
        raw.remove_suffix(cutLetter);
    }
    current_ = raw;
    int taken = -1;
    const bool stored = StoreGedcomLine(raw, LineDecoding(), line_, wide_, &taken);
    if (taken >= 0 && !(bytesDecisionsReported_ & (1u << taken))) {
        bytesDecisionsReported_ |= 1u << taken;
        // The DOS code page by its number, so that the report names what was read.
        const WideString names[] = {u"UTF-8", u"Windows-1252",
                                    u"DOS " + Utf8ToWide(std::to_string(SystemOemCodePage()))};
        ReportLine(ReportAllgemein, "CharacterCodingByBytes",
                   [&] { return FormatLangTextSI("CharacterCodingByBytes", names[taken], GedcomLineNumber); });
    }
    if (stored) current_ = line_;
}
