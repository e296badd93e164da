// The count of children per family and per parent ahead of the import: the
// lines are split by the rules of the line reader (levels clamped to one
// below the line before, continuations, tags cut to four letters), so that
// the children counted are the ones the import links. Only ASCII decides a
// line's level, tag and reference, so the bytes are read as they stand; other
// letters are looked at as one byte above 0x7F.

#include "files/GedcomChildLimit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "files/GedcomLines.h"
#include "files/GedcomReferenceMap.h"

namespace {

constexpr std::size_t kCountBlock = 1 << 20;

inline bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLevelDigit(char c) { return c >= '0' && c <= '9'; }
// A letter that begins no continuation's tag.
inline bool IsPlainTagStart(char c) {
    const char u = static_cast<char>(c & ~0x20);
    return u >= 'A' && u <= 'Z' && u != 'C';
}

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

    // One physical line; false once the count is decided (a family over the
    // bound, or the trailer ends what the import reads).
    bool Line(std::string_view s) {
        const std::size_t n = s.size();
        // Most lines are "N TAG" below a record, with a tag that can be no
        // continuation, record or link the count needs: they only move the level.
        if (n > 2 && s[1] == ' ' && s[0] >= '1' && s[0] <= '9' && previousLevel_ >= 0 && IsPlainTagStart(s[2])) {
            const int lineLevel = std::min(s[0] - '0', previousLevel_ + 1);
            const char c = static_cast<char>(s[2] & ~0x20);
            if (lineLevel > 1 || (!inFamily_ && !inPerson_) || (inFamily_ && c != 'H' && c != 'W') ||
                (inPerson_ && c != 'F')) {
                previousLevel_ = textLevel_ = lineLevel;
                return true;
            }
        }
        std::size_t i = 0;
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

        // "0 @I 1@ INDI": a record's reference with a blank ends at its closing "@".
        if (lineLevel == 0 && i - tagStart > 1 && s[tagStart] == '@' && s[i - 1] != '@') {
            std::size_t close = i;
            while (close < n && s[close] != '@') ++close;
            if (close < n && (close + 1 == n || IsLineBlank(s[close + 1]))) i = close + 1;
        }
        std::string_view tag = s.substr(tagStart, i - tagStart);
        if (lineLevel == 0 && EqualsNoCase(tag, "TRAILER")) tag = "TRLR";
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
                                         : tag.size() >= 4 && (tag[0] == 'C' || tag[0] == 'c') &&
                                               (TagIsNoCase(tag, "CONC") || TagIsNoCase(tag, "CONT"));
        if (!continuation || lineLevel < textLevel_) {
            textLevel_ = lineLevel;
        } else if (lineLevel > 0 && lineLevel == textLevel_) {
            lineLevel = textLevel_ + 1;
            previousLevel_ = lineLevel;
        }

        if (lineLevel == 0) {
            if (!EndFamily()) return false;
            inPerson_ = false;
            const std::string_view head = tag.substr(0, std::min<std::size_t>(tag.size(), 4));
            // The import reads records from the header on, up to the trailer.
            if (!headSeen_) headSeen_ = EqualsNoCase(head, "HEAD");
            else if (EqualsNoCase(head, "TRLR")) return false;
            if (record && EqualsNoCase(type, "FAM")) {
                inFamily_ = true;
                family_ = ReferenceKey(tag);
            } else if (record && EqualsNoCase(type, "INDI")) {
                inPerson_ = true;
                person_ = ReferenceKey(tag);
                persons_.push_back(person_);
            }
        } else if (lineLevel == 1 && inFamily_) {
            const std::string_view member = value();
            if (member.empty()) return true;
            if (TagIsNoCase(tag, "CHIL")) {
                children_.push_back(ReferenceKey(member));
            } else if (TagIsNoCase(tag, "HUSB") || TagIsNoCase(tag, "WIFE")) {
                // The first of each is the family's; a further one is kept as a line.
                std::uint64_t& spouse = TagIsNoCase(tag, "HUSB") ? husband_ : wife_;
                if (spouse == kNone) spouse = ReferenceKey(member);
            }
        } else if (lineLevel == 1 && inPerson_) {
            const std::string_view named = value();
            if (!named.empty() && (TagIsNoCase(tag, "FAMC") || EqualsNoCase(tag, "FAMILY_CHILD")))
                childFamilyLines_.Add(ReferenceKey(named), person_);
        }
        return true;
    }

    // The family read last; false when it has more children than the bound.
    bool EndFamily() {
        if (!inFamily_) return !tooMany_;
        inFamily_ = false;
        // The persons read before whose FAMC lines name the family are its
        // children too, unless they are its husband or wife; those read after
        // it are not.
        childFamilyLines_.Take(family_, [&](std::uint64_t child) {
            if (child != husband_ && child != wife_) children_.push_back(child);
        });
        std::sort(children_.begin(), children_.end());
        children_.erase(std::unique(children_.begin(), children_.end()), children_.end());
        const auto count = static_cast<std::int64_t>(children_.size());
        mostChildren_ = std::max(mostChildren_, count);
        tooMany_ = tooMany_ || count > limit_;
        // A husband who is the wife too links no child as a parent.
        if (husband_ == wife_) husband_ = wife_ = kNone;
        if (count > 0 && (husband_ != kNone || wife_ != kNone)) {
            families_.push_back({husband_, wife_, familyChildren_.size(), static_cast<std::uint32_t>(count)});
            familyChildren_.insert(familyChildren_.end(), children_.begin(), children_.end());
        }
        children_.clear();
        husband_ = wife_ = kNone;
        return !tooMany_;
    }

    // Once the file is read: the children of each parent across its
    // families, and the sibling entries these give.
    GedcomChildCount Finish(const SiblingEntryBound& bound, GedcomChildFigures& figures) {
        std::sort(persons_.begin(), persons_.end());
        figures.persons = static_cast<std::int64_t>(std::unique(persons_.begin(), persons_.end()) - persons_.begin());
        // A child of two families of one parent is one of its children; a
        // parent of one family has the family's children.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> parentOf;
        parentOf.reserve(2 * families_.size());
        for (std::size_t k = 0; k < families_.size(); ++k)
            for (const std::uint64_t parent : {families_[k].husband, families_[k].wife})
                if (parent != kNone) parentOf.emplace_back(parent, static_cast<std::uint32_t>(k));
        std::sort(parentOf.begin(), parentOf.end());
        std::vector<std::pair<std::uint64_t, std::int64_t>> childrenOf;
        std::vector<std::uint64_t> merged;
        for (std::size_t a = 0; a < parentOf.size();) {
            std::size_t b = a + 1;
            while (b < parentOf.size() && parentOf[b].first == parentOf[a].first) ++b;
            std::int64_t count = families_[parentOf[a].second].children;
            if (b - a > 1) {
                merged.clear();
                for (std::size_t k = a; k < b; ++k) {
                    const FamilyRead& f = families_[parentOf[k].second];
                    merged.insert(merged.end(), familyChildren_.begin() + static_cast<std::ptrdiff_t>(f.first),
                                  familyChildren_.begin() + static_cast<std::ptrdiff_t>(f.first + f.children));
                }
                std::sort(merged.begin(), merged.end());
                count = std::unique(merged.begin(), merged.end()) - merged.begin();
            }
            childrenOf.emplace_back(parentOf[a].first, count);
            mostChildren_ = std::max(mostChildren_, count);
            a = b;
        }
        tooMany_ = tooMany_ || mostChildren_ > limit_;
        const auto of = [&](std::uint64_t parent) -> std::int64_t {
            if (parent == kNone) return 0;
            const auto it = std::lower_bound(childrenOf.begin(), childrenOf.end(), std::make_pair(parent, std::int64_t{0}));
            return it != childrenOf.end() && it->first == parent ? it->second : 0;
        };
        // Each child of a family gets the children of its father and of its
        // mother but itself; those of the family are children of both, so
        // they count once. A child of several families is counted in each,
        // which errs on the safe side.
        std::int64_t entries = 0;
        for (const FamilyRead& f : families_) {
            const std::int64_t own = f.children;
            const std::int64_t all = f.husband != kNone && f.wife != kNone ? of(f.husband) + of(f.wife) - own
                                                                            : of(f.husband) + of(f.wife);
            entries += own * (all - 1);
        }
        figures.mostChildren = static_cast<int>(mostChildren_);
        figures.siblingEntries = entries;
        if (tooMany_) return GedcomChildCount::TooMany;
        if (!bound.Holds(entries, figures.persons)) return GedcomChildCount::TooManySiblings;
        return GedcomChildCount::Within;
    }

    int MostChildren() const { return static_cast<int>(mostChildren_); }

    // Room for the persons and links of a file of this size (about one
    // person per 256 bytes), so that the lists do not move while they grow.
    void Expect(std::uint64_t bytes) {
        const std::size_t persons = static_cast<std::size_t>(std::min<std::uint64_t>(bytes / 256, 1u << 24));
        persons_.reserve(persons);
        familyChildren_.reserve(persons);
        families_.reserve(persons / 3);
        childFamilyLines_.Expect(persons / 3, persons);
    }

private:
    static constexpr std::uint64_t kNone = 0;

    // The FAMC lines by the family they name, until that family is read:
    // each family's lines form a chain through one list, and the families
    // are found in an open table; a large file makes no allocation per line
    // or family.
    class ChildFamilyLines {
    public:
        void Expect(std::size_t families, std::size_t lines) {
            lines_.reserve(lines);
            std::size_t room = 64;
            while (3 * room < 4 * families) room *= 2;
            if (room > slots_.size()) Rehash(room);
        }
        void Add(std::uint64_t family, std::uint64_t person) {
            // At most three quarters full.
            if (4 * (used_ + 1) > 3 * slots_.size()) Rehash(slots_.empty() ? 64 : 2 * slots_.size());
            Slot& s = Find(family);
            if (s.key == kNone) {
                s.key = family;
                ++used_;
            }
            const auto at = static_cast<std::uint32_t>(lines_.size());
            lines_.push_back({person, kEnd});
            if (s.first == kEnd) s.first = at;
            else lines_[s.last].next = at;
            s.last = at;
        }
        // Hands each person whose line names the family to take, in the
        // order read, and forgets them.
        template <class Taker>
        void Take(std::uint64_t family, Taker&& take) {
            if (slots_.empty()) return;
            Slot& s = Find(family);
            if (s.key == kNone) return;
            for (std::uint32_t at = s.first; at != kEnd; at = lines_[at].next) take(lines_[at].person);
            s.first = s.last = kEnd;
        }

    private:
        static constexpr std::uint32_t kEnd = UINT32_MAX;
        struct Slot {
            std::uint64_t key = kNone;
            std::uint32_t first = kEnd;
            std::uint32_t last = kEnd;
        };
        struct Line {
            std::uint64_t person;
            std::uint32_t next;
        };
        Slot& Find(std::uint64_t key) {
            const std::size_t mask = slots_.size() - 1;
            std::size_t i = static_cast<std::size_t>(key ^ (key >> 29)) & mask;
            while (slots_[i].key != kNone && slots_[i].key != key) i = (i + 1) & mask;
            return slots_[i];
        }
        void Rehash(std::size_t room) {
            std::vector<Slot> old(room);
            old.swap(slots_);
            for (const Slot& s : old)
                if (s.key != kNone) Find(s.key) = s;
        }
        std::vector<Slot> slots_;
        std::size_t used_ = 0;
        std::vector<Line> lines_;
    };

    // References are compared without regard to case; two that share a key
    // count as one person, which errs on the safe side for the children and
    // is all but never met.
    static std::uint64_t ReferenceKey(std::string_view reference) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (const char c : reference) h = (h ^ static_cast<unsigned char>(UpperAscii(c))) * 0x100000001b3ull;
        return h == kNone ? 1 : h;
    }

    struct FamilyRead {
        std::uint64_t husband;
        std::uint64_t wife;
        std::size_t first; // of its children in familyChildren_
        std::uint32_t children;
    };

    int limit_;
    int previousLevel_ = -1;
    int textLevel_ = -1;
    bool headSeen_ = false;
    bool inFamily_ = false;
    bool inPerson_ = false;
    bool tooMany_ = false;
    std::int64_t mostChildren_ = 0;
    std::uint64_t family_ = kNone;
    std::uint64_t person_ = kNone;
    std::uint64_t husband_ = kNone;
    std::uint64_t wife_ = kNone;
    std::vector<std::uint64_t> children_;
    std::vector<std::uint64_t> persons_;
    std::vector<FamilyRead> families_;
    std::vector<std::uint64_t> familyChildren_; // of the families with a parent, each family's once
    ChildFamilyLines childFamilyLines_;
};

// Splits the text into lines at CR, LF and their pairs, across blocks;
// zero bytes are dropped from a line, as the reader drops them.
class LineSplitter {
public:
    explicit LineSplitter(ChildCounter& counter) : counter_(counter) {}

    // False once the count is decided.
    bool Feed(std::string_view text) {
        // Lines are looked through for zero bytes only where the block has one.
        zeros_ = text.find('\0') != std::string_view::npos;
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
                going = zeros_ ? Deliver(text.substr(0, k)) : counter_.Line(text.substr(0, k));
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
    bool zeros_ = true;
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
                                     int limit, SiblingEntryBound siblings, GedcomChildFigures* figures) {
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
        counter.Expect(bytes->size());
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
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) counter.Expect(static_cast<std::uint64_t>(st.st_size));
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
    GedcomChildFigures found;
    GedcomChildCount verdict;
    if (!counter.EndFamily()) {
        found.mostChildren = counter.MostChildren();
        verdict = GedcomChildCount::TooMany;
    } else {
        verdict = counter.Finish(siblings, found);
    }
    if (figures) *figures = found;
    return verdict;
}
