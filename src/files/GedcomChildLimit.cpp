// The count of children per family and per parent ahead of the import: the
// lines are split by the rules of the line reader (levels clamped to one
// below the line before, continuations, tags cut to four letters), so that
// the children counted are the ones the import links; a member line names
// its person by the import's own rule (GedcomMemberPerson). Only ASCII
// decides a line's level and tag, so the bytes are read as they stand; a
// reference is told apart by its whole text, as the reader stores it where
// it holds other letters.

#include "files/GedcomChildLimit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/GedcomLines.h"
#include "files/GedcomReferenceMap.h"
#include "files/GedcomWriter.h"

namespace {

constexpr std::size_t kCountBlock = 1 << 20;

inline bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLevelDigit(char c) { return c >= '0' && c <= '9'; }
// A tag the reader takes as a continuation: CONC or CONT, or a longer one
// that begins so (it is cut to four letters).
[[gnu::always_inline]] inline bool IsContinuation(std::string_view tag) {
    const auto is = [&](std::size_t k, char lower) { return (tag[k] | 0x20) == lower; };
    return tag.size() >= 4 && is(0, 'c') && is(1, 'o') && is(2, 'n') && (is(3, 'c') || is(3, 't'));
}

// The tag as the reader makes it of a standard tag: upper case, and one of
// more than four letters cut to four unless it names a record or is a program's own.
bool TagIsNoCase(std::string_view tag, std::string_view fixed) {
    if (tag.size() > 4 && tag.front() != '@' && tag.front() != '_') tag = tag.substr(0, 4);
    return EqualsNoCase(tag, fixed);
}


std::string_view FirstWord(std::string_view s) {
    std::size_t w = 0;
    while (w < s.size() && !IsLineBlank(s[w])) ++w;
    return s.substr(0, w);
}

// Values by a reference's key (never 0) in an open table at most three
// quarters full: no allocation per entry, one probe for nearly every look-up.
template <class Value>
class KeyTable {
public:
    void Expect(std::size_t entries) {
        std::size_t room = 64;
        while (3 * room < 4 * entries) room *= 2;
        if (room > slots_.size()) Rehash(room);
    }
    // The key's value, made when the key is new (then added is set).
    Value& Insert(std::uint64_t key, bool* added = nullptr) {
        if (4 * (used_ + 1) > 3 * slots_.size()) Rehash(slots_.empty() ? 64 : 2 * slots_.size());
        Slot& s = Probe(key);
        if (added) *added = s.key == 0;
        if (s.key == 0) {
            s.key = key;
            ++used_;
        }
        return s.value;
    }
    // Asks for the key's slot ahead of its use: a run of look-ups in a
    // large table waits for memory once per run, not once per key.
    void Prefetch(std::uint64_t key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key)]);
    }
    Value* Find(std::uint64_t key) {
        if (slots_.empty()) return nullptr;
        Slot& s = Probe(key);
        return s.key == 0 ? nullptr : &s.value;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        Value value{};
    };
    std::size_t Home(std::uint64_t key) const { return static_cast<std::size_t>(key ^ (key >> 29)) & (slots_.size() - 1); }
    Slot& Probe(std::uint64_t key) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Home(key);
        while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
        return slots_[i];
    }
    void Rehash(std::size_t room) {
        std::vector<Slot> old(room);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.key != 0) Probe(s.key) = s;
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The keys of references: equal keys are equal texts, ASCII case aside. A
// short reference of ASCII letters, as nearly every file gives them, is its
// own key, seven bits a letter; a longer one or one of other letters gets the
// number of its text in a table, in which its hash only finds the texts to
// compare. Either is spread by an invertible mix, so that tables keyed by
// them need no hash of their own; no reference has key 0.
class ReferenceKeys {
public:
    [[gnu::always_inline]] std::uint64_t Key(std::string_view reference) {
        const char* p = reference.data();
        std::size_t n = reference.size();
        std::uint64_t form = 0;
        if (n >= 2 && p[0] == '@' && p[n - 1] == '@') {
            ++p;
            n -= 2;
            form = kPointer;
        }
        if (n <= 8) {
            const std::uint64_t w = Load(p, n);
            if (!(w & (kOnes * 0x80))) return Spread(Pack(w) | form);
        }
        return Spread(kTable | Entry(reference));
    }

private:
    static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    static constexpr std::uint64_t kPointer = std::uint64_t{1} << 62; // packed "@...@", without its "@"s
    static constexpr std::uint64_t kTable = std::uint64_t{1} << 63;   // a number in the table

    // The n bytes (at most eight) at p as one number, the first lowest, by
    // loads that overlap rather than a call.
    [[gnu::always_inline]] static std::uint64_t Load(const char* p, std::size_t n) {
        const auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
        if (n < 4) return n == 0 ? 0 : byte(0) | byte(n / 2) | byte(n - 1);
        std::uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        if constexpr (std::endian::native == std::endian::little) return low | std::uint64_t{high} << (8 * (n - 4));
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < n; ++i) w |= byte(i);
        return w;
    }

    // Up to eight ASCII letters (no zero byte: the lines have none) in upper
    // case, seven bits each: a shorter text leaves its high bits 0.
    [[gnu::always_inline]] static std::uint64_t Pack(std::uint64_t w) {
        const std::uint64_t fromA = w + kOnes * (0x80 - 'a');
        const std::uint64_t pastZ = w + kOnes * (0x80 - 'z' - 1);
        w ^= (fromA & ~pastZ & (kOnes * 0x80)) >> 2;
        w = (w & 0x007F007F007F007Full) | ((w & 0x7F007F007F007F00ull) >> 1);
        w = (w & 0x00003FFF00003FFFull) | ((w & 0x3FFF00003FFF0000ull) >> 2);
        return (w & 0x000000000FFFFFFFull) | ((w & 0x0FFFFFFF00000000ull) >> 4);
    }

    static std::uint64_t Spread(std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        return h;
    }

    // The hash by which the table finds a text: eight letters at a time, mixed in turn.
    static std::uint64_t TextHash(std::string_view text) {
        const auto mix = [](std::uint64_t h) {
            h ^= h >> 33;
            h *= 0xff51afd7ed558ccdull;
            h ^= h >> 33;
            return h;
        };
        std::uint64_t h = 0xcbf29ce484222325ull ^ text.size();
        const char* p = text.data();
        std::size_t left = text.size();
        for (; left >= 8; p += 8, left -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = mix(h ^ w);
        }
        if (left > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, left);
            h = mix(h ^ w ^ 0x9e3779b97f4a7c15ull);
        }
        return mix(h * 0xc4ceb9fe1a85ec53ull);
    }

    // The text's number (from 1) in the table, made when it is new.
    [[gnu::noinline]] std::uint64_t Entry(std::string_view reference) {
        upper_.assign(reference);
        for (char& c : upper_) c = UpperAscii(c);
        const std::uint64_t hash = TextHash(upper_);
        if (4 * (texts_.size() + 1) > 3 * slots_.size()) Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.entry == 0) {
                texts_.push_back({hash, held_.size(), upper_.size()});
                held_.append(upper_);
                s.entry = texts_.size();
                return s.entry;
            }
            const Text& t = texts_[s.entry - 1];
            if (t.hash == hash && std::string_view(held_).substr(t.at, t.size) == upper_) return s.entry;
        }
    }
    void Grow() {
        std::vector<Slot> room(slots_.empty() ? 64 : 2 * slots_.size());
        const std::size_t mask = room.size() - 1;
        for (const Slot& s : slots_) {
            if (s.entry == 0) continue;
            std::size_t i = texts_[s.entry - 1].hash & mask;
            while (room[i].entry != 0) i = (i + 1) & mask;
            room[i] = s;
        }
        slots_.swap(room);
    }

    struct Text {
        std::uint64_t hash;
        std::size_t at, size; // in held_
    };
    struct Slot {
        std::size_t entry = 0; // in texts_, from 1; 0: free
    };
    std::vector<Slot> slots_;
    std::vector<Text> texts_;
    std::string held_;  // the texts, one after another
    std::string upper_; // scratch
};

class ChildCounter {
public:
    // Lines of UTF-16 come narrowed by the count itself, which keeps their
    // references apart; others are stored as the reader stores them.
    ChildCounter(int limit, const GedcomLineDecoding& decoding, std::vector<GedcomLinkNotByBirth>* notByBirth)
        : limit_(limit), notByBirth_(notByBirth), decoding_(decoding),
          stores_(decoding.encoding != GedcomEncodingUtf16 && decoding.encoding != GedcomEncodingUtf16Be) {}

    // One physical line; false once the count is decided (a family over the
    // bound, or the trailer ends what the import reads).
    [[gnu::always_inline]] bool Line(std::string_view s) {
        const std::size_t n = s.size();
        // Most lines are "N TAG" below a record, with a tag that names no
        // record or link the count needs: they only move the level.
        if (n > 2 && s[1] == ' ' && s[0] >= '1' && s[0] <= '9' && previousLevel_ >= 0 && !IsLineBlank(s[2]) &&
            s[2] != '@') {
            int lineLevel = std::min(s[0] - '0', previousLevel_ + 1);
            if (IsContinuation(std::string_view(s.data() + 2, n - 2))) {
                // It links no one; at its text's level it goes one level down.
                if (lineLevel < textLevel_) textLevel_ = lineLevel;
                else if (lineLevel == textLevel_) ++lineLevel;
                previousLevel_ = lineLevel;
                return true;
            }
            // The lines below a person's FAMC line may say how it is linked.
            if (famcOpen_ && lineLevel <= 2) return ReadLine(s);
            const char c = static_cast<char>(s[2] & ~0x20);
            if (lineLevel > 1 || (!inFamily_ && !inPerson_) || (inFamily_ && c != 'H' && c != 'W' && c != 'C') ||
                (inPerson_ && c != 'F')) {
                previousLevel_ = textLevel_ = lineLevel;
                return true;
            }
        }
        return ReadCommonLine(s);
    }

private:
    // The four letters at p as one number, in upper case if they are letters.
    static std::uint32_t Upper4(const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        return w & ~0x20202020u;
    }
    static constexpr std::uint32_t Tag4(const char (&t)[5]) {
        return static_cast<std::uint32_t>(t[0]) | static_cast<std::uint32_t>(t[1]) << 8 |
               static_cast<std::uint32_t>(t[2]) << 16 | static_cast<std::uint32_t>(t[3]) << 24;
    }

    // The lines the count takes, as programs write them: "0 @I1@ INDI",
    // "0 @F1@ FAM" and "1 CHIL @I1@" with single blanks; any other line is
    // read whole.
    bool ReadCommonLine(std::string_view s) {
        const std::size_t n = s.size();
        if constexpr (std::endian::native == std::endian::little) {
            if (n > 7 && s[0] == '1' && s[1] == ' ' && s[6] == ' ' && previousLevel_ >= 0 && !IsLineBlank(s[7]) &&
                !IsLineBlank(s[n - 1]) && (inFamily_ || inPerson_)) {
                const std::uint32_t tag = Upper4(s.data() + 2);
                // A pointer is the value as the reader gives it, and names
                // its person; any other value is read whole.
                const std::string_view named = s.substr(7);
                if ((tag == Tag4("CHIL") || tag == Tag4("HUSB") || tag == Tag4("WIFE") || tag == Tag4("FAMC")) &&
                    LooksLikeGedcomPointer(named)) {
                    if (stores_ && HasHighByte(named)) return ReadLine(s);
                    previousLevel_ = textLevel_ = 1;
                    if (inFamily_ && tag == Tag4("CHIL")) {
                        chil_.push_back(keys_.Key(named));
                    } else if (inFamily_ && tag != Tag4("FAMC")) {
                        std::uint64_t& spouse = tag == Tag4("HUSB") ? family_.husband : family_.wife;
                        if (spouse == kNone) spouse = keys_.Key(named);
                    } else if (inPerson_ && tag == Tag4("FAMC")) {
                        famcLines_.push_back({keys_.Key(named), PersonIndex(), FamilyIndex(families_.size())});
                        OpenChildFamilyLine(named);
                    }
                    return true;
                }
            }
        }
        if (n > 4 && s[0] == '0' && s[1] == ' ' && s[2] == '@' && headSeen_) {
            std::size_t blank = 3;
            while (blank < n && !IsLineBlank(s[blank])) ++blank;
            if (blank < n && s[blank] == ' ' && s[blank - 1] == '@' && blank > 3) {
                const std::string_view type = s.substr(blank + 1);
                const bool family = type == "FAM";
                if ((family || type == "INDI") && stores_ && HasHighByte(s.substr(2, blank - 2))) return ReadLine(s);
                if (family || type == "INDI") {
                    if (!EndFamily()) return false;
                    previousLevel_ = textLevel_ = 0;
                    inPerson_ = !family;
                    inFamily_ = family;
                    famcOpen_ = false;
                    const std::uint64_t key = keys_.Key(s.substr(2, blank - 2));
                    if (family) {
                        family_ = {key, kNone, kNone, chil_.size(), 0, 0};
                    } else {
                        person_ = key;
                        persons_.push_back(key);
                        personRef_.assign(s.substr(2, blank - 2));
                    }
                    return true;
                }
            }
        }
        return ReadLine(s);
    }

    // Any line, as the reader splits it; one of other letters than ASCII as
    // the reader stores it, so that its references are the import's.
    [[gnu::noinline]] bool ReadLine(std::string_view s) {
        if (stores_ && HasHighByte(s) && StoreGedcomLine(s, decoding_, stored_, wide_)) s = stored_;
        const std::size_t n = s.size();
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
        const bool continuation = IsContinuation(record ? type : tag);
        if (!continuation || lineLevel < textLevel_) {
            textLevel_ = lineLevel;
        } else if (lineLevel > 0 && lineLevel == textLevel_) {
            lineLevel = textLevel_ + 1;
            previousLevel_ = lineLevel;
        }

        if (lineLevel <= 1) famcOpen_ = false;
        if (lineLevel == 0) {
            if (!EndFamily()) return false;
            inPerson_ = false;
            const std::string_view head = tag.substr(0, std::min<std::size_t>(tag.size(), 4));
            // The import reads records from the header on, up to the trailer.
            if (!headSeen_) headSeen_ = EqualsNoCase(head, "HEAD");
            else if (EqualsNoCase(head, "TRLR")) return false;
            if (record && EqualsNoCase(type, "FAM")) {
                inFamily_ = true;
                family_ = {keys_.Key(tag), kNone, kNone, chil_.size(), 0, 0};
            } else if (record && EqualsNoCase(type, "INDI")) {
                inPerson_ = true;
                person_ = keys_.Key(tag);
                persons_.push_back(person_);
                personRef_.assign(tag);
            }
        } else if (lineLevel == 1 && inFamily_) {
            const bool child = TagIsNoCase(tag, "CHIL");
            if (!child && !TagIsNoCase(tag, "HUSB") && !TagIsNoCase(tag, "WIFE")) return true;
            bool escaped = false;
            const std::string_view given = ReaderValue(value(), escaped);
            const std::string_view member = GedcomMemberPerson(given, escaped);
            if (member.empty()) return true;
            if (child) {
                chil_.push_back(keys_.Key(member));
            } else {
                // The first of each is the family's; a further one is kept as a line.
                std::uint64_t& spouse = TagIsNoCase(tag, "HUSB") ? family_.husband : family_.wife;
                if (spouse == kNone) spouse = keys_.Key(member);
            }
        } else if (lineLevel == 1 && inPerson_ && (TagIsNoCase(tag, "FAMC") || EqualsNoCase(tag, "FAMILY_CHILD"))) {
            // Any value names the family whose record has it as its reference.
            bool escaped = false;
            const std::string_view named = ReaderValue(value(), escaped);
            if (!named.empty()) famcLines_.push_back({keys_.Key(named), PersonIndex(), FamilyIndex(families_.size())});
            OpenChildFamilyLine(named);
        } else if (lineLevel == 2 && famcOpen_ && TagIsNoCase(tag, "PEDI") && !IsBirthPedigree(value())) {
            if (notByBirth_ && !famcRef_.empty()) notByBirth_->push_back({famcRef_, personRef_});
            famcOpen_ = false;
        }
        return true;
    }

    void OpenChildFamilyLine(std::string_view family) {
        famcOpen_ = true;
        famcRef_.assign(family);
    }

    // A line's value, trimmed, as the reader gives it: "@@" read as "@";
    // escaped: it began with "@@".
    std::string_view ReaderValue(std::string_view trimmed, bool& escaped) {
        escaped = trimmed.starts_with("@@");
        if (trimmed.find("@@") == std::string_view::npos) return trimmed;
        unescaped_.assign(trimmed);
        UnescapeGedcomAt(unescaped_);
        return unescaped_;
    }

public:
    // The family read last; false when its CHIL lines alone name more
    // children than the bound (those by FAMC lines are counted at the end).
    bool EndFamily() {
        if (!inFamily_) return !tooMany_;
        inFamily_ = false;
        if (chil_.size() - family_.first > static_cast<std::size_t>(limit_)) {
            const auto from = chil_.begin() + static_cast<std::ptrdiff_t>(family_.first);
            std::sort(from, chil_.end());
            chil_.erase(std::unique(from, chil_.end()), chil_.end());
            const auto count = static_cast<std::int64_t>(chil_.size() - family_.first);
            mostChildren_ = std::max(mostChildren_, count);
            tooMany_ = count > limit_;
            if (tooMany_) return false;
        }
        family_.chil = static_cast<std::uint32_t>(chil_.size() - family_.first);
        families_.push_back(family_);
        return true;
    }

    // Once the file is read: the children of each family and of each parent
    // across its families, and the sibling entries these give. Memory is
    // what a large file costs most here, so the lists read are worked on in
    // place as far as they can be, and each table holds little per entry;
    // look-ups run in the order the lines were read, each asked for ahead.
    // exactPersons: the persons are counted even where a bound on them decides.
    GedcomChildCount Finish(const SiblingEntryBound& bound, bool exactPersons, GedcomChildFigures& figures) {
        const std::size_t nFamilies = families_.size();
        AssignChildFamilyLines();

        // Each family's children by FAMC lines, together, in the order of the families.
        std::vector<std::size_t> famcFirst(nFamilies + 1, 0);
        for (const FamcLine& line : famcLines_)
            if (line.familiesBefore != kNoIndex) ++famcFirst[line.familiesBefore + 1];
        for (std::size_t k = 0; k < nFamilies; ++k) famcFirst[k + 1] += famcFirst[k];
        std::vector<std::uint64_t> famcChildren(famcFirst[nFamilies]);
        for (const FamcLine& line : famcLines_)
            if (line.familiesBefore != kNoIndex) famcChildren[famcFirst[line.familiesBefore]++] = persons_[line.person];
        famcLines_ = {};
        for (std::size_t k = nFamilies; k > 0; --k) famcFirst[k] = famcFirst[k - 1];
        famcFirst[0] = 0;

        // The children of family k once, in merged: its CHIL lines and the
        // FAMC lines of persons read before it but its own husband and wife.
        std::vector<std::uint64_t> merged;
        const auto childrenOf = [&](std::size_t k) {
            const FamilyRead& f = families_[k];
            merged.assign(chil_.begin() + static_cast<std::ptrdiff_t>(f.first),
                          chil_.begin() + static_cast<std::ptrdiff_t>(f.first + f.chil));
            for (std::size_t i = famcFirst[k]; i < famcFirst[k + 1]; ++i)
                if (famcChildren[i] != f.husband && famcChildren[i] != f.wife) merged.push_back(famcChildren[i]);
            std::sort(merged.begin(), merged.end());
            merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        };
        for (std::size_t k = 0; k < nFamilies; ++k) {
            childrenOf(k);
            FamilyRead& f = families_[k];
            f.children = static_cast<std::uint32_t>(std::min<std::size_t>(merged.size(), UINT32_MAX));
            mostChildren_ = std::max(mostChildren_, static_cast<std::int64_t>(f.children));
            // A husband who is the wife too links no child as a parent.
            if (f.husband == f.wife) f.husband = f.wife = kNone;
        }
        tooMany_ = tooMany_ || mostChildren_ > limit_;

        // A parent of one family has the family's children; a child of two
        // families of one parent is one of its children: those few parents'
        // families are merged.
        constexpr std::size_t ahead = 16;
        KeyTable<Parent> parents;
        parents.Expect(2 * nFamilies);
        std::vector<std::pair<std::uint64_t, std::size_t>> again;
        for (std::size_t k = 0; k < nFamilies; ++k) {
            if (k + ahead < nFamilies) {
                parents.Prefetch(families_[k + ahead].husband);
                parents.Prefetch(families_[k + ahead].wife);
            }
            const FamilyRead& f = families_[k];
            if (f.children == 0) continue;
            for (const std::uint64_t parent : {f.husband, f.wife}) {
                if (parent == kNone) continue;
                bool added = false;
                Parent& p = parents.Insert(parent, &added);
                if (added) {
                    p.children = f.children;
                    p.first = FamilyIndex(k);
                    continue;
                }
                if (p.first != kNoIndex) again.emplace_back(parent, p.first);
                p.first = kNoIndex;
                again.emplace_back(parent, k);
            }
        }
        std::sort(again.begin(), again.end());
        std::vector<std::uint64_t> together;
        for (std::size_t a = 0; a < again.size();) {
            std::size_t b = a;
            together.clear();
            for (; b < again.size() && again[b].first == again[a].first; ++b) {
                childrenOf(again[b].second);
                together.insert(together.end(), merged.begin(), merged.end());
            }
            std::sort(together.begin(), together.end());
            const auto count = static_cast<std::size_t>(std::unique(together.begin(), together.end()) - together.begin());
            parents.Find(again[a].first)->children = static_cast<Index>(std::min<std::size_t>(count, kNoIndex));
            mostChildren_ = std::max(mostChildren_, static_cast<std::int64_t>(count));
            a = b;
        }
        tooMany_ = tooMany_ || mostChildren_ > limit_;

        // Each child of a family gets the children of its father and of its
        // mother but itself; those of the family are children of both, so
        // they count once. A child of several families is counted in each,
        // which errs on the safe side.
        const auto of = [&](std::uint64_t parent) -> std::int64_t {
            if (parent == kNone) return 0;
            const Parent* p = parents.Find(parent);
            return p ? static_cast<std::int64_t>(p->children) : 0;
        };
        std::int64_t entries = 0;
        for (std::size_t k = 0; k < nFamilies; ++k) {
            if (k + ahead < nFamilies) {
                parents.Prefetch(families_[k + ahead].husband);
                parents.Prefetch(families_[k + ahead].wife);
            }
            const FamilyRead& f = families_[k];
            if (f.children == 0 || (f.husband == kNone && f.wife == kNone)) continue;
            const auto own = static_cast<std::int64_t>(f.children);
            const std::int64_t all = f.husband != kNone && f.wife != kNone ? of(f.husband) + of(f.wife) - own
                                                                            : of(f.husband) + of(f.wife);
            entries += own * (all - 1);
        }

        figures.mostChildren = static_cast<int>(mostChildren_);
        figures.siblingEntries = entries;
        figures.persons = CountPersons(bound, entries, exactPersons);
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
        chil_.reserve(persons);
        families_.reserve(persons / 3);
        famcLines_.reserve(persons);
    }

private:
    static constexpr std::uint64_t kNone = 0;
    static constexpr std::size_t kNoFamily = SIZE_MAX;

    // Persons and families by their place in the file, in 32 bits: a file
    // of four thousand million records could not be held in memory anyway.
    using Index = std::uint32_t;
    static constexpr Index kNoIndex = UINT32_MAX;
    static Index FamilyIndex(std::size_t k) { return static_cast<Index>(std::min<std::size_t>(k, kNoIndex - 1)); }
    Index PersonIndex() const { return static_cast<Index>(persons_.size() - 1); }

    struct Parent {
        Index children = 0;
        Index first = kNoIndex; // its only family so far; none once it has several
    };

    // Each FAMC line is given the family it links its person to: the first
    // FAM record of its key read after it, or none. The lines come in the
    // order read, so each key's place among its records only moves on.
    void AssignChildFamilyLines() {
        constexpr std::size_t ahead = 16;
        const std::size_t nFamilies = families_.size();
        struct Next {
            std::size_t at = kNoFamily; // the earliest record of the key a later line may name
        };
        KeyTable<Next> byKey;
        byKey.Expect(nFamilies);
        // Each key's records chained from the first, in the order read.
        std::vector<std::size_t> nextOfKey(nFamilies, kNoFamily);
        for (std::size_t k = nFamilies; k-- > 0;) {
            if (k >= ahead) byKey.Prefetch(families_[k - ahead].key);
            Next& r = byKey.Insert(families_[k].key);
            nextOfKey[k] = r.at;
            r.at = k;
        }
        for (std::size_t i = 0; i < famcLines_.size(); ++i) {
            if (i + ahead < famcLines_.size()) byKey.Prefetch(famcLines_[i + ahead].family);
            FamcLine& line = famcLines_[i];
            Next* r = byKey.Find(line.family);
            std::size_t k = r ? r->at : kNoFamily;
            while (k != kNoFamily && k < line.familiesBefore) k = nextOfKey[k];
            if (r) r->at = k;
            line.familiesBefore = k == kNoFamily ? kNoIndex : FamilyIndex(k); // from here on: the family it names
        }
    }

    // The persons of the file, each reference once; unless exact, as many
    // as decide the bound as they do. A bitmap of their keys gives at least
    // as many as it has bits set, which nearly always decides; else the keys
    // are sorted.
    std::int64_t CountPersons(const SiblingEntryBound& bound, std::int64_t entries, bool exact) {
        const auto all = static_cast<std::int64_t>(persons_.size());
        if (!exact && !bound.Holds(entries, all)) return all;
        if (!exact && bound.Holds(entries, 0)) return all;
        if (!exact) {
            std::size_t bits = 1 << 12;
            while (bits < 8 * persons_.size()) bits *= 2;
            std::vector<std::uint64_t> seen(bits / 64, 0);
            for (const std::uint64_t key : persons_) {
                const std::size_t bit = static_cast<std::size_t>(key >> 7) & (bits - 1);
                seen[bit / 64] |= std::uint64_t{1} << (bit % 64);
            }
            std::int64_t least = 0;
            for (const std::uint64_t w : seen) least += std::popcount(w);
            if (bound.Holds(entries, least)) return least;
        }
        std::sort(persons_.begin(), persons_.end());
        return std::unique(persons_.begin(), persons_.end()) - persons_.begin();
    }

    struct FamilyRead {
        std::uint64_t key;
        std::uint64_t husband; // the first HUSB line's
        std::uint64_t wife;    // the first WIFE line's
        std::size_t first;     // of its CHIL lines' keys
        std::uint32_t chil;    // and how many (no more than the bound, or the count stops)
        std::uint32_t children; // its children once, when the file is read
    };
    struct FamcLine {
        std::uint64_t family;
        Index person;         // in persons_
        Index familiesBefore; // FAM records read before the line
    };
    int limit_;
    std::vector<GedcomLinkNotByBirth>* notByBirth_;
    GedcomLineDecoding decoding_;
    bool stores_; // lines of other letters are stored as the reader stores them
    std::string stored_; // scratch of ReadLine
    WideString wide_;    // scratch of ReadLine
    ReferenceKeys keys_;
    std::string unescaped_; // scratch of ReaderValue
    int previousLevel_ = -1;
    int textLevel_ = -1;
    bool headSeen_ = false;
    bool inFamily_ = false;
    bool inPerson_ = false;
    // A person's FAMC line was read, with no line of its level or above after it.
    bool famcOpen_ = false;
    std::string personRef_; // the current person's reference, as read
    std::string famcRef_;   // the family its FAMC line names, as the reader gives it
    bool tooMany_ = false;
    std::int64_t mostChildren_ = 0;
    FamilyRead family_{};
    std::uint64_t person_ = kNone;
    std::vector<std::uint64_t> persons_;  // INDI records' keys, as read
    std::vector<FamilyRead> families_;    // FAM records, as read
    std::vector<std::uint64_t> chil_;     // the keys of their CHIL lines
    std::vector<FamcLine> famcLines_;     // the FAMC lines of INDI records, as read
};

// The first CR or LF from p on, or end: sixteen or eight bytes at a time,
// as most lines are short and a call per line would cost more than the look.
inline const char* FindLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(w, lfs), _mm_cmpeq_epi8(w, crs)));
        if (found) return p + std::countr_zero(static_cast<unsigned>(found));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        for (; end - p >= 8; p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            const std::uint64_t lf = w ^ (ones * '\n');
            const std::uint64_t cr = w ^ (ones * '\r');
            // The lowest byte flagged is the first that was 0 in either:
            // a false flag stands only above a true one.
            const std::uint64_t found = (((lf - ones) & ~lf) | ((cr - ones) & ~cr)) & highs;
            if (found) return p + (std::countr_zero(found) >> 3);
        }
    }
    while (p < end && *p != '\n' && *p != '\r') ++p;
    return p;
}

// Past the line end at e: a CR and LF pair is one end. (An LF that follows
// a CR in the next block gives an empty line, which counts for nothing.)
inline const char* PastLineEnd(const char* e, const char* end) {
    return e + (*e == '\r' && e + 1 < end && e[1] == '\n' ? 2 : 1);
}

// Splits the text into lines at CR, LF and their pairs, across blocks;
// zero bytes are dropped from a line, as the reader drops them.
class LineSplitter {
public:
    explicit LineSplitter(ChildCounter& counter) : counter_(counter) {}

    // False once the count is decided.
    bool Feed(std::string_view text) {
        // Lines are looked through for zero bytes only where the block has one.
        zeros_ = text.find('\0') != std::string_view::npos;
        const char* p = text.data();
        const char* const end = p + text.size();
        if (!carry_.empty()) {
            const char* e = FindLineEnd(p, end);
            carry_.append(p, static_cast<std::size_t>(e - p));
            if (e == end) return true;
            const bool going = Deliver(carry_);
            carry_.clear();
            if (!going) return false;
            p = PastLineEnd(e, end);
        }
        while (p < end) {
            const char* e = FindLineEnd(p, end);
            if (e == end) {
                carry_.assign(p, static_cast<std::size_t>(end - p));
                return true;
            }
            const std::string_view line(p, static_cast<std::size_t>(e - p));
            if (!(zeros_ ? Deliver(line) : counter_.Line(line))) return false;
            p = PastLineEnd(e, end);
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
// the reader takes) as LF, zero units dropped, every other unit in UTF-8.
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
        if (!bigEndian_ && (u == 0xFE0D || u == 0x0A00)) {
            out_.push_back('\n');
        } else if (u < 0x80) {
            out_.push_back(static_cast<char>(u));
        } else {
            // In UTF-8, each unit alone: references of other letters stay apart.
            const auto byte = [](unsigned bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
            if (u < 0x800) {
                out_.push_back(byte(0xC0 | (u >> 6)));
            } else {
                out_.push_back(byte(0xE0 | (u >> 12)));
                out_.push_back(byte(0x80 | ((u >> 6) & 0x3F)));
            }
            out_.push_back(byte(0x80 | (u & 0x3F)));
        }
    }

    bool bigEndian_;
    bool first_ = true;
    bool held_ = false;
    char heldByte_ = 0;
    std::string out_;
};

} // namespace

GedcomChildCount CountGedcomChildren(const std::string& fileName, std::optional<std::string_view> bytes,
                                     const GedcomLineDecoding& decoding, int limit, SiblingEntryBound siblings,
                                     GedcomChildFigures* figures, std::vector<GedcomLinkNotByBirth>* notByBirth) {
    const int encoding = decoding.encoding;
    ChildCounter counter(limit, decoding, notByBirth);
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
        verdict = counter.Finish(siblings, figures != nullptr, found);
    }
    if (figures) *figures = found;
    return verdict;
}
