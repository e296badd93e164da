// The GEDCOM line reader's lexer: level, tag and value of each line, the
// tag repairs, the tag path and the lines handed back.

#include "files/GedcomLines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "app/Language.h"
#include "files/GedcomWriter.h"
#include "platform/CStrings.h"
#include "platform/Locale.h"
#include "platform/StoredText.h"

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::uint64_t kWordOnes = 0x0101010101010101ull;
constexpr std::uint64_t kWordHighs = 0x8080808080808080ull;
inline std::uint64_t LoadWord(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
// A mark at each byte that equals c, exact below the first mark (above it a
// byte may be marked falsely).
inline std::uint64_t BytesEqual(std::uint64_t v, char c) {
    const std::uint64_t x = v ^ (kWordOnes * static_cast<unsigned char>(c));
    return (x - kWordOnes) & ~x & kWordHighs;
}
// The first n bytes of a word (n below eight) to out, in as many stores as
// the bits of n: a byte at a time would cost every tag a loop.
inline void StoreLowBytes(char* out, std::uint64_t word, std::size_t n) {
    if (n & 4) {
        const auto four = static_cast<std::uint32_t>(word);
        std::memcpy(out, &four, 4);
        out += 4;
        word >>= 32;
    }
    if (n & 2) {
        const auto two = static_cast<std::uint16_t>(word);
        std::memcpy(out, &two, 2);
        out += 2;
        word >>= 16;
    }
    if (n & 1) *out = static_cast<char>(word);
}
// The ASCII letters of eight bytes in upper case.
inline std::uint64_t UpperWord(std::uint64_t v) {
    const std::uint64_t low = v & ~kWordHighs;
    const std::uint64_t fromA = low + kWordOnes * (0x80 - 'a'); // high bit set from 'a' on
    const std::uint64_t pastZ = low + kWordOnes * (0x80 - 'z' - 1); // and from the byte after 'z' on
    const std::uint64_t letters = fromA & ~pastZ & ~v & kWordHighs;
    return v ^ (letters >> 2);
}

// Whether n bytes from p may hold an "@": a short text is looked at word by
// word when room bytes from p can be read, which spares most lines a search.
inline bool MayHoldAt(const char* p, std::size_t n, std::size_t room) {
    if (n < 2) return false; // "@@" takes two
    if (std::endian::native != std::endian::little || n > 32 || room < ((n + 7) & ~std::size_t{7})) return true;
    std::uint64_t found = 0;
    for (std::size_t k = 0; k < n; k += 8) {
        std::uint64_t marks = BytesEqual(LoadWord(p + k), '@');
        if (n - k < 8) marks &= ~0ull >> (64 - 8 * (n - k));
        found |= marks;
    }
    return found != 0;
}

// Up to four bytes of a tag as one number, the first byte lowest.
constexpr std::uint32_t TagHead(std::string_view t) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < t.size() && i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(t[i])) << (8 * i);
    return v;
}

// tag = the bytes in upper case (ASCII letters only); returns TagHead of it
// and notes a point, made in registers: reading the bytes back just after
// writing them one by one would wait for the stores.
std::uint32_t AssignUpper(std::string& tag, const char* p, std::size_t n, bool& point) {
    tag.resize(n);
    char* out = tag.data();
    std::uint32_t head = 0;
    bool dot = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        out[i] = u;
        if (i < 4) head |= static_cast<std::uint32_t>(static_cast<unsigned char>(u)) << (8 * i);
        dot |= u == '.';
    }
    point = dot;
    return head;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (x != b[i]) return false;
    }
    return true;
}

// Long or misspelt tags of other programs; the repaired tag, or null.
const char* RepairedTag(std::string_view tag) {
    static const struct {
        const char* from;
        const char* to;
    } kRepairs[] = {{"FAMILY_SPOUSE", "FAMS"}, {"FAMILY_CHILD", "FAMC"}, {"BAPTISM", "BAPM"}};
    for (const auto& r : kRepairs)
        if (tag == r.from) return r.to;
    return nullptr;
}

// The standard tags of four letters, in order: a longer tag is read as one
// of them when it begins with it (BIRTH, OCCUPATION); any other keeps its
// name (FIELD, VALUE), so that it is written back as it came.
constexpr std::string_view kFourLetterTags[] = {
    "ABBR", "ADDR", "ADOP", "ADR1", "ADR2", "ADR3", "AGNC", "ALIA", "ANCE", "ANCI", "ANUL", "ASSO", "AUTH", "BAPL",
    "BAPM", "BARM", "BASM", "BIRT", "BLES", "BLOB", "BURI", "CALN", "CAST", "CAUS", "CENS", "CHAN", "CHAR", "CHIL",
    "CHRA", "CITY", "CONC", "CONF", "CONL", "CONT", "COPR", "CORP", "CREM", "CTRY", "DATA", "DATE", "DEAT", "DESC",
    "DESI", "DEST", "DIVF", "DSCR", "EDUC", "EMIG", "ENDL", "ENGA", "EVEN", "FACT", "FAMC", "FAMF", "FAMS", "FCOM",
    "FILE", "FONE", "FORM", "GEDC", "GIVN", "GRAD", "HEAD", "HUSB", "IDNO", "IMMI", "INDI", "LANG", "LATI", "LONG",
    "MARB", "MARC", "MARL", "MARR", "MARS", "MEDI", "NAME", "NATI", "NATU", "NCHI", "NICK", "NOTE", "NPFX", "NSFX",
    "OBJE", "OCCU", "ORDI", "ORDN", "PAGE", "PEDI", "PHON", "PLAC", "POST", "PROB", "PROP", "PUBL", "QUAY", "REFN",
    "RELA", "RELI", "REPO", "RESI", "RESN", "RETI", "ROLE", "ROMN", "SLGC", "SLGS", "SOUR", "SPFX", "STAE", "STAT",
    "SUBM", "SUBN", "SURN", "TEMP", "TEXT", "TIME", "TITL", "TRLR", "TYPE", "VERS", "WIFE", "WILL"};
// The look-up below halves the table, which only finds what a sorted table holds.
static_assert(std::ranges::is_sorted(kFourLetterTags));

bool IsFourLetterTag(std::string_view tag) {
    return std::binary_search(std::begin(kFourLetterTags), std::end(kFourLetterTags), tag);
}

// Replaces path by TagPathPrefix(path, n) in place.
void CutPathToPrefix(std::string& path, int n) {
    if (n <= 0) {
        path.clear();
        return;
    }
    int points = 0;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == '.' && ++points == n) {
            path.resize(i + 1);
            return;
        }
    path.push_back('.');
}

} // namespace

void GedcomLineReader::SetEnd() {
    Level = -1;
    Tag.clear();
    tagPoint_ = false;
    Value.clear();
    RecordText.clear();
    CurrentTagPath.clear();
    pathPoints_.clear();
}

bool GedcomLineReader::ReadGedcomLine() {
    if (LineHeldBack) {
        LineHeldBack = false;
        return Level >= 0;
    }
    for (;;) {
        if (!NextPhysicalLine()) {
            SetEnd();
            return false;
        }
        if (SplitLine()) return true;
    }
}

bool GedcomLineReader::SplitLine() {
    const std::string_view s = current_;
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && IsBlank(s[i])) ++i;
    if (i == n) {
        ReportLine(ReportIgnoriert, "EmptyLineFound", [&] { return FormatLangTextI("EmptyLineFound", GedcomLineNumber); });
        return false;
    }
    if (s[i] == ';') {
        ReportLine(ReportIgnoriert, "CommentLineFound", [&] { return FormatLangTextSI("CommentLineFound", DecodeStoredText(s), GedcomLineNumber); });
        return false;
    }
    const std::size_t digits = i;
    long long level = 0;
    while (i < n && IsDigit(s[i])) {
        if (level <= GedcomMaxLevel) level = level * 10 + (s[i] - '0');
        ++i;
    }
    if (i == digits) {
        ReportLine(ReportIgnoriert, "GedcomLineWithoutLevel", [&] { return FormatLangTextIS("GedcomLineWithoutLevel", GedcomLineNumber, DecodeStoredText(s)); });
        return false;
    }
    const std::string_view levelText(s.data() + digits, i - digits);
    // The character after the level is its separator, whatever it is.
    if (i < n) ++i;
    while (i < n && IsBlank(s[i])) ++i;
    const std::size_t tagStart = i;
    // A tag of up to seven bytes is found and put in upper case in one word.
    std::uint64_t word = 0;
    std::size_t wordTag = 0;
    if (std::endian::native == std::endian::little && tagStart + 8 <= currentRoom_ && tagStart < n) {
        word = LoadWord(s.data() + tagStart);
        std::uint64_t ends = BytesEqual(word, ' ') | BytesEqual(word, '\t');
        if (n - tagStart < 8) ends |= std::uint64_t{0x80} << (8 * (n - tagStart));
        if (ends) {
            wordTag = static_cast<std::size_t>(std::countr_zero(ends) / 8);
            i = tagStart + wordTag;
        }
    }
    if (wordTag == 0)
        while (i < n && !IsBlank(s[i])) ++i;
    if (i == tagStart) {
        ReportLine(ReportIgnoriert, "GedcomLevelWithoutTag", [&] { return FormatLangTextIS("GedcomLevelWithoutTag", GedcomLineNumber, DecodeStoredText(s)); });
        return false;
    }

    if (level > GedcomMaxLevel) {
        ReportLine(ReportSonstiges, "GedcomLevelTooHigh", [&] { return FormatLangTextIS("GedcomLevelTooHigh", GedcomLineNumber,
                                                     DecodeStoredText(levelText)); });
        level = GedcomMaxLevel;
    }
    // A line more than one level below the one before it is read one level
    // deeper, so that its level and its path agree.
    if (level > previousLevel_ + 1) {
        ReportLine(ReportSonstiges, "GedcomLevelJump", [&] { return FormatLangTextIII("GedcomLevelJump", GedcomLineNumber, previousLevel_, level); });
        level = previousLevel_ + 1;
    }
    Level = static_cast<int>(level);
    previousLevel_ = Level;

    bool point = false;
    std::uint32_t head;
    if (wordTag != 0) {
        const std::uint64_t upper = UpperWord(word) & (~0ull >> (64 - 8 * wordTag));
        Tag.resize(wordTag);
        StoreLowBytes(Tag.data(), upper, wordTag);
        head = static_cast<std::uint32_t>(upper);
        point = (BytesEqual(upper, '.') & (~0ull >> (64 - 8 * wordTag))) != 0;
    } else {
        head = AssignUpper(Tag, s.data() + tagStart, i - tagStart, point);
    }
    // "0 @N1 x@ NOTE": a reference with a blank in it ends at its closing "@",
    // not at the blank, or the rest would be taken for the record's type.
    if (Level == 0 && Tag.size() > 1 && Tag[0] == '@' && Tag.back() != '@') {
        std::size_t close = i;
        while (close < n && s[close] != '@') ++close;
        if (close < n && (close + 1 == n || IsBlank(s[close + 1]))) {
            i = close + 1;
            head = AssignUpper(Tag, s.data() + tagStart, i - tagStart, point);
        }
    }
    if (Tag.size() > 4) {
        if (Tag == "TRAILER") {
            Tag = "TRLR";
            ReportLine(ReportSonstiges, "SomeGEDCOMTagsCorrectedTRLR", [&] { return GetLangText("SomeGEDCOMTagsCorrectedTRLR"); });
        } else if (const char* repaired = RepairedTag(Tag)) {
            Tag = repaired;
        }
        if (Tag[0] != '@' && Tag[0] != '_' && Tag.size() > 4 && IsFourLetterTag(std::string_view(Tag).substr(0, 4)))
            Tag.resize(4);
        head = TagHead(Tag);
        point = Tag.find('.') != std::string::npos;
    }
    const char first = static_cast<char>(head & 0xFF);
    // CONC, CONT and NOTE keep every blank after the one that ends the tag,
    // and so do _CONC and _CONT, which the export writes for a record's first
    // line that continues nothing.
    std::size_t v = i;
    if ((Tag.size() == 4 && (head == TagHead("CONC") || head == TagHead("CONT") || head == TagHead("NOTE"))) ||
        (Tag.size() == 5 && (Tag == "_CONC" || Tag == "_CONT"))) {
        if (v < n) ++v;
    } else {
        while (v < n && IsBlank(s[v])) ++v;
    }
    std::size_t e = n;
    while (e > v && IsBlank(s[e - 1])) --e;
    Value.assign(s.data() + v, e - v);
    RecordText.clear();
    if (first == '@') {
        // The record type is the first word; what follows it is the record's text.
        std::size_t w = 0;
        while (w < Value.size() && !IsBlank(Value[w])) ++w;
        std::size_t t = w;
        const std::string_view type = std::string_view(Value).substr(0, w);
        if (EqualsNoCase(type, "NOTE") || EqualsNoCase(type, "CONT") || EqualsNoCase(type, "CONC")) {
            if (t < Value.size()) ++t; // a note's text may begin with a blank
        } else {
            while (t < Value.size() && IsBlank(Value[t])) ++t;
        }
        RecordText.assign(Value, t, std::string::npos);
        Value.resize(w);
        if (Level > 0) {
            // A damaged line below a record ("1 @X@ hello"): no record type to
            // name, so its first word stays whole and reads as any text does.
            UnescapeGedcomAt(Value);
        } else if (EqualsNoCase(Value, "FAMILY")) {
            Value = "FAM";
        } else if (Value.size() > 4 && IsFourLetterTag(AnsiUpper(std::string_view(Value).substr(0, 4)))) {
            // A longer form of a standard type ("INDIVIDUAL") is read as it, as
            // a tag is; any other ("SNOTE", "_PLAC") keeps its name.
            Value.resize(4);
        }
        UnescapeGedcomAt(RecordText);
        ValueBeganEscaped = false;
        ValueHadEscape = false;
    } else if (MayHoldAt(s.data() + v, e - v, currentRoom_ - v)) {
        ValueBeganEscaped = s[v] == '@' && s[v + 1] == '@';
        const std::size_t escaped = Value.size();
        UnescapeGedcomAt(Value);
        ValueHadEscape = Value.size() != escaped; // only "@@" shortens it
    } else {
        ValueBeganEscaped = false;
        ValueHadEscape = false;
    }

    // A CONC or CONT at the level of the line it follows continues that
    // line's text, as it would one level deeper: kept as a line of its own,
    // it would be written back where it continues another line. ("1 @N1@ CONT"
    // continues a note record as its CONT would.)
    const bool continuation = first == '@' ? EqualsNoCase(Value, "CONC") || EqualsNoCase(Value, "CONT")
                                           : Tag.size() == 4 && (head == TagHead("CONC") || head == TagHead("CONT"));
    // A CONC goes on exactly where the line before it was split: the blanks
    // that ended that line belong in front of its text ("Perhaps " + "because").
    // Only the end of the whole value loses its blanks.
    const bool conc = continuation && (first == '@' ? EqualsNoCase(Value, "CONC") : head == TagHead("CONC"));
    // A line the program keeps for itself, found in a file, is left out with
    // the lines below it: the text around it goes on past it.
    const bool hidden = Tag.size() >= 5 && IsHiddenTag(point ? TagPathLast(Tag) : std::string_view(Tag));
    // A continuation that comes back up after deeper lines ("1 CONT" after
    // "2 _X") goes on the latest line one level above it; so does one beside
    // a line below a text ("1 CONT" after "1 _X" in a note record): that
    // text's, not the line's before it.
    if (continuation && Level > 0 && Level <= textLevel_ && static_cast<std::size_t>(Level) <= openTextLevels_ &&
        openTexts_[static_cast<std::size_t>(Level) - 1].open &&
        (Level < textLevel_ || openTexts_[static_cast<std::size_t>(Level) - 1].holdsText)) {
        const OpenText& above = openTexts_[static_cast<std::size_t>(Level) - 1];
        textLevel_ = Level - 1;
        freeText_ = above.freeText;
        textlessRecord_ = above.textlessRecord;
    }
    const std::string_view trail(s.data() + e, n - e);
    std::string& text = first == '@' ? RecordText : Value;
    // A free text (a note, a citation's page or text) keeps the blanks that
    // end its lines as given; a pointer ("1 NOTE @N1@ ") does not.
    const bool freeText = continuation && Level >= textLevel_
                              ? freeText_
                              : (first == '@' ? EqualsNoCase(Value, "NOTE")
                                              : Tag.size() == 4 && (head == TagHead("NOTE") || head == TagHead("TEXT") ||
                                                                    head == TagHead("PAGE")));
    // A line of blanks alone holds them as its text (after a record's type, all but the blank that ends it).
    const std::string_view blanks = text.empty() && first == '@' ? trail.substr(trail.empty() ? 0 : 1) : trail;
    if (hidden) {
        // No text's: the blanks a CONC after it continues are the line's before it.
    } else if (freeText && !blanks.empty() && (text.empty() || !(text.front() == '@' && text.back() == '@'))) {
        if (conc && !splitBlanks_.empty()) text.insert(0, splitBlanks_);
        text.append(blanks);
        splitBlanks_.clear();
    } else if (conc && text.empty()) {
        splitBlanks_.append(trail);
    } else {
        if (conc && !splitBlanks_.empty()) text.insert(0, splitBlanks_);
        // A line without text ends in the blank after its tag, which is no text's.
        // (Most lines end in none: no call to copy nothing.)
        if (text.empty() || trail.empty()) splitBlanks_.clear();
        else splitBlanks_.assign(trail);
    }
    // A continuation above the text's level ("0 CONT" after "1 NOTE") ends
    // that text: one after it at its own level may go one deeper, no more.
    if (hidden) {
        // The text before it goes on after it.
    } else if (!continuation || Level < textLevel_) {
        freeText_ = freeText;
        textLevel_ = Level;
        textlessRecord_ = Level == 0 && !(first == '@' ? RecordLineHoldsText(Value, RecordText)
                                                        : RecordLineHoldsText(Tag, Value));
    } else if (Level == 1 && textLevel_ == 0 && textlessRecord_) {
        // Nothing to continue: kept as a line of the record, which the export
        // never writes as a record's first line.
        ReportLine(ReportSonstiges, "GedcomContinuationOfRecord",
                   [&] { return FormatLangTextIS("GedcomContinuationOfRecord", GedcomLineNumber, DecodeStoredText(Tag)); });
    } else if (Level > 0 && Level == textLevel_) {
        ReportLine(ReportSonstiges, "GedcomContinuationLevel",
                   [&] { return FormatLangTextIS("GedcomContinuationLevel", GedcomLineNumber, DecodeStoredText(Tag)); });
        Level = textLevel_ + 1;
        previousLevel_ = Level;
    }
    // The line stands above the lines that follow deeper; of those only a
    // line with a text of its own takes a continuation coming back up.
    openTextLevels_ = static_cast<std::size_t>(Level) + 1;
    const bool own = !continuation && !hidden;
    const bool holdsText = own && (Level == 0 ? !textlessRecord_
                                              : freeText && !(text.size() > 1 && text.front() == '@' && text.back() == '@'));
    openTexts_[static_cast<std::size_t>(Level)] = {own, freeText_, textlessRecord_, holdsText};

    // The path up to its (level - 1)-th point, from the points' places kept for the path before.
    const int keep = Level - 1;
    if (keep <= 0) {
        CurrentTagPath.clear();
        pathPoints_.clear();
    } else if (static_cast<std::size_t>(keep) <= pathPoints_.size()) {
        CurrentTagPath.resize(pathPoints_[static_cast<std::size_t>(keep) - 1] + 1);
        pathPoints_.resize(static_cast<std::size_t>(keep));
    } else {
        pathPoints_.push_back(CurrentTagPath.size());
        CurrentTagPath.push_back('.');
    }
    tagPoint_ = point;
    if (point)
        for (std::size_t t = 0; t < Tag.size(); ++t)
            if (Tag[t] == '.') pathPoints_.push_back(CurrentTagPath.size() + t);
    CurrentTagPath += Tag;
    return true;
}

void GedcomCharStructure::Line(GedcomLineReader& reader) {
    if (reader.Level <= 1) {
        inChar_ = reader.Level == 1 && reader.Tag == "CHAR";
        if (inChar_) {
            found_ = true;
            if (reader.ApplyGedcomCharValue(reader.Value)) named_ = true;
        }
        return;
    }
    if (inChar_ && reader.Level == 2 && reader.Tag == "VERS") reader.ApplyGedcomCharVersion(reader.Value);
}

std::string TagPathPrefix(std::string_view path, int n) {
    std::string out(path);
    CutPathToPrefix(out, n);
    return out;
}

std::string_view TagPathLast(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

std::string_view ExtractXref(std::string_view text) {
    const std::size_t first = text.find('@');
    if (first == std::string_view::npos) return {};
    const std::size_t second = text.find('@', first + 1);
    if (second == std::string_view::npos) return {};
    return text.substr(first, second - first + 1);
}

// A 5.5.1 text value as the export writes it: "@@" back to "@"; a date
// escape such as "@#DJULIAN@" and a lone "@" (a pointer) stay as they are.
void UnescapeGedcomAt(std::string& value) {
    if (value.find("@@") == std::string::npos) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '@' && i + 1 < value.size()) {
            if (value[i + 1] == '@') {
                value[out++] = '@';
                ++i;
                continue;
            }
            if (value[i + 1] == '#') {
                const std::size_t close = value.find('@', i + 2);
                if (close != std::string::npos) {
                    for (; i < close; ++i) value[out++] = value[i];
                    value[out++] = '@';
                    continue;
                }
            }
        }
        value[out++] = c;
    }
    value.resize(out);
}

std::string_view GedcomMemberPerson(std::string_view value, bool valueBeganEscaped) {
    if (valueBeganEscaped) return {};
    const std::string_view v = TrimBlanksAndTabs(value);
    return v.empty() || v.front() != '@' || LooksLikeGedcomPointer(v) ? v : std::string_view();
}

bool RecordLineHoldsText(std::string_view type, std::string_view text) {
    if (EqualsNoCase(type, "NOTE")) return true;
    if (text.empty()) return false;
    for (std::string_view reader : {"INDI", "FAM", "SUBM", "OBJE"})
        if (EqualsNoCase(type, reader)) return false;
    return true;
}

bool IsBirthPedigree(std::string_view value) { return EqualsNoCase(value, "BIRTH"); }
