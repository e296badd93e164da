// The count of children per family and per parent ahead of the import: the
// lines are split by the rules of the line reader (levels clamped to one
// below the line before, continuations, tags cut to four letters), so that
// the CHIL lines counted are the ones the import takes as children. Only
// ASCII decides a line's level, tag and reference, so the bytes are read as
// they stand; other letters are looked at as one byte above 0x7F.

#include "files/GedcomChildLimit.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "files/GedcomLines.h"
#include "files/GedcomReferenceMap.h"

namespace {

constexpr std::size_t kCountBlock = 1 << 20;

inline bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLevelDigit(char c) { return c >= '0' && c <= '9'; }

// The tag as the reader makes it: upper case, and one of more than four
// letters cut to four unless it names a record or is a program's own.
bool TagIsNoCase(std::string_view tag, std::string_view fixed) {
    if (tag.size() > 4 && tag.front() != '@' && tag.front() != '_') tag = tag.substr(0, 4);
    return EqualsNoCase(tag, fixed);
}

std::string_view FirstWord(std::string_view s) {
    std::size_t w = 0;
    while (w < s.size() && !IsLineBlank(s[w])) ++w;
    return s.substr(0, w);
}

class ChildCounter {
public:
    explicit ChildCounter(int limit) : limit_(limit) {}

    // One physical line; false once the count is decided (over the bound,
    // or the trailer ends what the import reads).
    bool Line(std::string_view s) {
        std::size_t i = 0;
        const std::size_t n = s.size();
        while (i < n && IsLineBlank(s[i])) ++i;
        if (i == n || s[i] == ';') return true;
        const std::size_t digits = i;
        long long level = 0;
        while (i < n && IsLevelDigit(s[i])) {
            if (level <= GedcomMaxLevel) level = level * 10 + (s[i] - '0');
            ++i;
        }
        if (i == digits) return true;
        if (i < n) ++i; // the level's separator, whatever it is
        while (i < n && IsLineBlank(s[i])) ++i;
        const std::size_t tagStart = i;
        while (i < n && !IsLineBlank(s[i])) ++i;
        if (i == tagStart) return true;
        level = std::min<long long>(level, GedcomMaxLevel);
        if (level > previousLevel_ + 1) level = previousLevel_ + 1;
        int lineLevel = static_cast<int>(level);
        previousLevel_ = lineLevel;

        std::string_view tag = s.substr(tagStart, i - tagStart);
        if (EqualsNoCase(tag, "TRAILER")) tag = "TRLR";
        // The value, trimmed, when a record's type or a family member is read from it.
        const auto value = [&] {
            std::size_t b = i;
            while (b < n && IsLineBlank(s[b])) ++b;
            std::size_t e = n;
            while (e > b && IsLineBlank(s[e - 1])) --e;
            return s.substr(b, e - b);
        };
        const bool record = tag.front() == '@';
        std::string_view type;
        if (record) {
            type = FirstWord(value());
            if (EqualsNoCase(type, "FAMILY")) type = "FAM";
            else if (type.size() > 4 && type.front() != '_') type = type.substr(0, 4);
        }
        const bool continuation = record ? EqualsNoCase(type, "CONC") || EqualsNoCase(type, "CONT")
                                         : TagIsNoCase(tag, "CONC") || TagIsNoCase(tag, "CONT");
        if (!continuation || lineLevel < textLevel_) {
            textLevel_ = lineLevel;
        } else if (lineLevel > 0 && lineLevel == textLevel_) {
            lineLevel = textLevel_ + 1;
            previousLevel_ = lineLevel;
        }

        if (lineLevel == 0) {
            if (!EndFamily()) return false;
            const std::string_view head = tag.substr(0, std::min<std::size_t>(tag.size(), 4));
            // The import reads records from the header on, up to the trailer.
            if (!headSeen_) headSeen_ = EqualsNoCase(head, "HEAD");
            else if (EqualsNoCase(head, "TRLR")) return false;
            inFamily_ = record && EqualsNoCase(type, "FAM");
        } else if (lineLevel == 1 && inFamily_) {
            const std::string_view member = value();
            if (member.empty()) return true;
            if (TagIsNoCase(tag, "CHIL")) ++children_;
            else if (TagIsNoCase(tag, "HUSB") || TagIsNoCase(tag, "WIFE")) parents_.push_back(ReferenceKey(member));
        }
        return true;
    }

    // The last family; false when a family or a parent has more children than the bound.
    bool EndFamily() {
        if (!inFamily_) return !tooMany_;
        inFamily_ = false;
        if (children_ > 0) {
            tooMany_ = tooMany_ || children_ > limit_;
            for (const std::uint64_t key : parents_) {
                std::int64_t& count = childrenOf_[key];
                count += children_;
                tooMany_ = tooMany_ || count > limit_;
            }
        }
        children_ = 0;
        parents_.clear();
        return !tooMany_;
    }

    bool TooMany() const { return tooMany_; }

private:
    // References are compared without regard to case; two that share a key
    // only count together, which errs on the safe side.
    static std::uint64_t ReferenceKey(std::string_view reference) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (const char c : reference) h = (h ^ static_cast<unsigned char>(UpperAscii(c))) * 0x100000001b3ull;
        return h;
    }

    int limit_;
    int previousLevel_ = -1;
    int textLevel_ = -1;
    bool headSeen_ = false;
    bool inFamily_ = false;
    bool tooMany_ = false;
    std::int64_t children_ = 0;
    std::vector<std::uint64_t> parents_;
    std::unordered_map<std::uint64_t, std::int64_t> childrenOf_;
};

// Splits the text into lines at CR, LF and their pairs, across blocks;
// zero bytes are dropped from a line, as the reader drops them.
class LineSplitter {
public:
    explicit LineSplitter(ChildCounter& counter) : counter_(counter) {}

    // False once the count is decided.
    bool Feed(std::string_view text) {
        // The next CR and the next LF are each looked for again only once
        // passed: a file of one kind of line end is not searched for the other at every line.
        std::size_t cr = text.find('\r');
        std::size_t lf = text.find('\n');
        const auto passed = [&](std::size_t& at, std::size_t k, char c) {
            if (at != std::string_view::npos) at = at == k ? text.find(c) : at - (k + 1);
        };
        while (!text.empty()) {
            const std::size_t k = std::min(lf, cr);
            if (k == std::string_view::npos) {
                carry_.append(text);
                return true;
            }
            bool going;
            if (carry_.empty()) {
                going = Deliver(text.substr(0, k));
            } else {
                carry_.append(text.substr(0, k));
                going = Deliver(carry_);
                carry_.clear();
            }
            if (!going) return false;
            // A pair of CR and LF ends one line; the empty line after a lone
            // end is passed over as the reader passes it over.
            text.remove_prefix(k + 1);
            passed(cr, k, '\r');
            passed(lf, k, '\n');
        }
        return true;
    }
    bool Finish() {
        const bool going = carry_.empty() || Deliver(carry_);
        carry_.clear();
        return going;
    }

private:
    bool Deliver(std::string_view line) {
        if (line.find('\0') == std::string_view::npos) return counter_.Line(line);
        std::string kept(line);
        kept.erase(std::remove(kept.begin(), kept.end(), '\0'), kept.end());
        return counter_.Line(kept);
    }

    ChildCounter& counter_;
    std::string carry_;
};

// UTF-16 units as bytes: ASCII as it is, line ends (also the damaged ones
// the reader takes) as LF, zero units dropped, every other unit as 0x80.
class Utf16Narrower {
public:
    explicit Utf16Narrower(bool bigEndian) : bigEndian_(bigEndian) {}
    std::string_view Narrow(std::string_view bytes) {
        out_.clear();
        std::size_t i = 0;
        if (held_) {
            if (bytes.empty()) return out_;
            Unit(static_cast<unsigned char>(heldByte_), static_cast<unsigned char>(bytes[0]));
            held_ = false;
            i = 1;
        }
        for (; i + 1 < bytes.size(); i += 2) Unit(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]));
        if (i < bytes.size()) {
            held_ = true;
            heldByte_ = bytes[i];
        }
        return out_;
    }

private:
    void Unit(unsigned char a, unsigned char b) {
        const unsigned u = bigEndian_ ? (a << 8) | b : a | (b << 8);
        if (first_) {
            first_ = false;
            if (u == 0xFEFF) return;
        }
        if (u == 0) return;
        if (!bigEndian_ && (u == 0xFE0D || u == 0x0A00)) out_.push_back('\n');
        else out_.push_back(u < 0x80 ? static_cast<char>(u) : '\x80');
    }

    bool bigEndian_;
    bool first_ = true;
    bool held_ = false;
    char heldByte_ = 0;
    std::string out_;
};

} // namespace

GedcomChildCount CountGedcomChildren(const std::string& fileName, std::optional<std::string_view> bytes, int encoding,
                                     int limit) {
    ChildCounter counter(limit);
    LineSplitter lines(counter);
    const bool utf16 = encoding == GedcomEncodingUtf16 || encoding == GedcomEncodingUtf16Be;
    Utf16Narrower narrower(encoding == GedcomEncodingUtf16Be);
    bool first = true;
    // False once the count is decided.
    const auto feed = [&](std::string_view block) {
        if (utf16) return lines.Feed(narrower.Narrow(block));
        if (first && block.substr(0, 3) == "\xEF\xBB\xBF") block.remove_prefix(3);
        first = false;
        return lines.Feed(block);
    };
    if (bytes) {
        if (feed(*bytes)) lines.Finish();
    } else {
        // Read without a stream: a stream's first use sets up the locale,
        // which a small conversion to a family file needs nowhere else.
        const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return GedcomChildCount::CannotRead;
        const struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        // Not zeroed: a small file touches only the pages it fills.
        const auto block = std::make_unique_for_overwrite<char[]>(kCountBlock);
        bool going = true;
        while (going) {
            const ssize_t got = ::read(fd, block.get(), kCountBlock);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return GedcomChildCount::CannotRead;
            if (got == 0) break;
            going = feed(std::string_view(block.get(), static_cast<std::size_t>(got)));
        }
        if (going) lines.Finish();
    }
    counter.EndFamily();
    return counter.TooMany() ? GedcomChildCount::TooMany : GedcomChildCount::Within;
}
