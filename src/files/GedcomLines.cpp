// The GEDCOM line reader's input side: the byte source, the encoding found
// from the first bytes and the header's CHAR line, and physical lines decoded
// into the stored text form.

#include "files/GedcomLines.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Language.h"
#include "files/GedcomDecoders.h"
#include "model/StoredText.h"
#include "platform/CodePage.h"

// Bytes of a file read in blocks, or bytes in memory. Window() is the part
// not yet consumed; More() makes it longer until the input ends.
class GedcomLineReader::Source {
public:
    explicit Source(std::string_view bytes) : memory_(bytes), size_(static_cast<std::int64_t>(bytes.size())) {}
    Source(int fd, std::int64_t size) : fd_(fd), size_(size), buf_(kBlock) {}
    ~Source() {
        if (fd_ >= 0) ::close(fd_);
    }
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
    bool More() {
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
    // Reads until the window holds at least n bytes or the input ends.
    void Ensure(std::size_t n) {
        while (Window().size() < n && More()) {
        }
    }
    std::int64_t Position() const { return consumed_; }
    std::int64_t Size() const { return size_; }

private:
    static constexpr std::size_t kBlock = 1 << 20;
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

namespace {

// How far ahead the header is looked for its CHAR line.
constexpr std::size_t kHeaderScanBytes = 1 << 20;

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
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
    source_ = std::make_unique<Source>(fd, static_cast<std::int64_t>(st.st_size));
    return true;
}

void GedcomLineReader::OpenBytes(std::string_view bytes) {
    Reset();
    source_ = std::make_unique<Source>(bytes);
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
    encodingFixed_ = false;
    headerDecidesEncoding_ = false;
    previousLevel_ = -1;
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
        return true;
    }
    if (w.size() >= 2 && w[0] >= '0' && w[0] <= '9' && w[1] == ' ') GedcomEncoding = GedcomEncodingOem;

    // The header's CHAR line decides how every line is read, the header's own too.
    source_->Ensure(kHeaderScanBytes);
    GedcomLineReader scan;
    scan.OpenBytes(source_->Window().substr(0, kHeaderScanBytes));
    scan.GedcomEncoding = GedcomEncoding;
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
        headerDecidesEncoding_ = true;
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
        ReportLine(ReportSonstiges, FormatLangTextI("UnknownCodePageInFile", codePage));
    }
}

void GedcomLineReader::ReportLine(int list, const WideString& text) { Report.List(list).push_back(text); }

bool GedcomLineReader::NextPhysicalLine() {
    if (!source_) return false;
    if (GedcomEncoding == GedcomEncodingUtf16 || GedcomEncoding == GedcomEncodingUtf16Be) return ReadUtf16Line();
    std::string_view raw;
    return ReadNarrowLine(raw);
}

bool GedcomLineReader::ReadNarrowLine(std::string_view& raw) {
    std::size_t scanned = 0;
    for (;;) {
        const std::string_view w = source_->Window();
        const char* p = w.data();
        std::size_t k = scanned;
        while (k < w.size() && p[k] != '\n' && p[k] != '\r') ++k;
        if (k < w.size()) {
            if (k + 1 == w.size() && !source_->AtEnd()) {
                scanned = k;
                if (source_->More()) continue;
            }
            const std::string_view now = source_->Window();
            std::size_t end = k + 1;
            if (end < now.size() && now[end] != now[k] && (now[end] == '\n' || now[end] == '\r')) ++end;
            raw = now.substr(0, k);
            ++GedcomLineNumber;
            DecodeNarrow(raw);
            source_->Consume(end);
            return true;
        }
        scanned = k;
        if (source_->AtEnd() || !source_->More()) {
            const std::string_view rest = source_->Window();
            if (rest.empty()) return false;
            raw = rest;
            ++GedcomLineNumber;
            DecodeNarrow(raw);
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
        ReportLine(ReportSonstiges, FormatLangTextI("GedcomLineTooLong", GedcomLineNumber));
    if (std::find(wide_.begin(), wide_.end(), u'\0') != wide_.end()) {
        wide_.erase(std::remove(wide_.begin(), wide_.end(), u'\0'), wide_.end());
        ReportLine(ReportSonstiges, FormatLangTextI("GedcomZeroBytesRemoved", GedcomLineNumber));
    }
    StoreWide();
    return true;
}

void GedcomLineReader::StoreWide() {
    bool ascii = true;
    for (char16_t c : wide_)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        line_ = EncodeStoredText(wide_);
        return;
    }
    line_.resize(wide_.size());
    for (std::size_t i = 0; i < wide_.size(); ++i) line_[i] = static_cast<char>(wide_[i]);
}

void GedcomLineReader::DecodeNarrow(std::string_view raw) {
    if (raw.size() > GedcomMaxLineLength)
        ReportLine(ReportSonstiges, FormatLangTextI("GedcomLineTooLong", GedcomLineNumber));
    if (std::memchr(raw.data(), 0, raw.size())) {
        scratch_.assign(raw);
        scratch_.erase(std::remove(scratch_.begin(), scratch_.end(), '\0'), scratch_.end());
        raw = scratch_;
        ReportLine(ReportSonstiges, FormatLangTextI("GedcomZeroBytesRemoved", GedcomLineNumber));
    }
    if (IsAscii(raw)) {
        line_.assign(raw);
        return;
    }
    switch (GedcomEncoding) {
    case GedcomEncodingAnsi:
        if (FileCodePage == SystemCodePage) line_.assign(raw);
        else line_ = EncodeStoredText(DecodeTextFromCodePage(raw, FileCodePage));
        break;
    case GedcomEncodingOem: {
        const std::string text(raw);
        // A line that already holds ANSI umlauts was written in ANSI.
        if (HasAnsiUmlauts(text.c_str())) line_ = text;
        else line_ = EncodeStoredText(CodePageToWide(raw, SystemOemCodePage()));
        break;
    }
    case GedcomEncodingUtf8:
        // Bytes that are no UTF-8 stay as they are: the system code page.
        if (DecodeStoredUtf8(raw, &wide_)) line_ = EncodeStoredText(wide_);
        else line_.assign(raw);
        break;
    case GedcomEncodingAnsel: line_ = EncodeStoredText(AnselToWide(raw)); break;
    case GedcomEncodingMacintosh: line_ = EncodeStoredText(MacRomanToWide(raw)); break;
    default: line_.assign(raw); break;
    }
}
