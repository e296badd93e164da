#include "files/GedcomWriter.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "files/GedcomTagTable.h"
#include "model/GedcomDate.h"
#include "platform/StoredText.h"
#include "model/TagTree.h"
#include "platform/CodePage.h"

// The XML rules live in GedcomXmlWriter.cpp.
void WriteGedcomXmlLine(GedcomOutput& out, int level, std::string_view tag, std::string_view value, bool pointer);
void CloseGedcomXmlElements(GedcomOutput& out, std::size_t keep);

namespace {

bool IsUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

bool IsCharBoundary(std::string_view text, std::size_t pos, bool utf8) {
    if (pos == 0 || pos >= text.size()) return true;
    return !utf8 || !IsUtf8Continuation(static_cast<unsigned char>(text[pos]));
}

bool Sticky(char c) { return c == ' ' || c == '@' || c == '\t'; }

// One physical line of a value: pieces of at most room bytes, the first under
// (level, tag), the rest as CONC at contLevel.
// A tag whose grammar has no CONC gets its whole value on its line (a cut
// page or link would no longer lead anywhere, and readers take long lines);
// the long line is noted.
void WriteCutLine(GedcomOutput& out, int level, std::string_view tag, std::string_view text, int contLevel,
                  bool conc = true) {
    if (!conc) {
        const std::size_t room = GedcomMaxLineBytes - 2 - std::to_string(level).size() - 1 - tag.size() - 1;
        if (text.size() > room) {
            out.longTags.emplace_back(tag);
            std::string line = std::to_string(level) + " " + std::string(tag) + " ";
            line.append(text);
            line += '\n';
            out.Put(line);
            return;
        }
    }
    bool first = true;
    do {
        const std::string prefix = std::to_string(first ? level : contLevel) + " " + std::string(first ? tag : "CONC");
        const std::size_t room = GedcomMaxLineBytes - 2 - prefix.size() - 1;
        std::size_t cut = text.size();
        if (cut > room) cut = GedcomCutPosition(text, room, out.utf8);
        if (cut == 0) cut = std::min(text.size(), room); // cannot happen for sane rooms
        std::string line = prefix;
        if (cut > 0) {
            line += ' ';
            line.append(text.substr(0, cut));
        }
        line += '\n';
        out.Put(line);
        text.remove_prefix(cut);
        first = false;
    } while (!text.empty());
}

// True when the value holds a line break, or an "@" that a text must double.
bool NeedsLineWork(std::string_view value, bool pointer) {
    for (char c : value)
        if (c == '\r' || c == '\n' || (c == '@' && !pointer)) return true;
    return false;
}

void Write551Line(GedcomOutput& out, int level, std::string_view tag, std::string_view value, bool pointer) {
    // Most lines need neither escapes nor breaks nor cuts.
    if (value.size() + tag.size() + 8 <= GedcomMaxLineBytes && level >= 0 && level < 100 &&
        !NeedsLineWork(value, pointer)) {
        out.PutLine(level, tag, value);
        return;
    }
    std::string v = pointer ? std::string(value) : EscapeGedcomAt(value);
    const int contLevel = (tag == "CONC" || tag == "CONT") ? level : level + 1;
    const bool takesCont = GedcomTagTakesCont(tag);
    const bool takesConc = GedcomTagTakesConc(tag);
    // Split at line breaks: CR LF, CR or LF each count as one.
    std::vector<std::string_view> lines;
    std::string_view rest = v;
    for (;;) {
        const std::size_t br = rest.find_first_of("\r\n");
        if (br == std::string_view::npos) { lines.push_back(rest); break; }
        lines.push_back(rest.substr(0, br));
        std::size_t skip = 1;
        if (rest[br] == '\r' && br + 1 < rest.size() && rest[br + 1] == '\n') skip = 2;
        rest.remove_prefix(br + skip);
    }
    if (!takesCont && lines.size() > 1) {
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i) joined += ' ';
            joined.append(lines[i]);
        }
        WriteCutLine(out, level, tag, joined, contLevel, takesConc);
        return;
    }
    // An address has at most three CONT lines: further lines join the last.
    std::string last;
    if (tag == "ADDR" && lines.size() > kMaxAddressLines) {
        last = JoinAddressLines(lines, kMaxAddressLines - 1);
        lines.resize(kMaxAddressLines - 1);
        lines.push_back(last);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0) WriteCutLine(out, level, tag, lines[i], contLevel, takesConc);
        else WriteCutLine(out, contLevel, "CONT", lines[i], contLevel, takesConc);
    }
}

void WriteLine(GedcomOutput& out, int level, std::string_view tag, std::string_view value, bool pointer) {
    if (out.dialect == GedcomDialect551) Write551Line(out, level, tag, value, pointer);
    else WriteGedcomXmlLine(out, level, tag, value, pointer);
}

} // namespace

// ---- Output ------------------------------------------------------------------------

GedcomOutput::GedcomOutput(std::ostream& stream, int dialectIn, bool utf8In, GedcomClock clockIn)
    : dialect(dialectIn), utf8(utf8In), clock(clockIn), stream_(stream), crlfAtFlush_(dialectIn != GedcomDialect551) {
    buffer_.reserve(1 << 17);
    crlf_.reserve(1 << 18);
}

GedcomOutput::~GedcomOutput() { Flush(); }


void GedcomOutput::PutConverting(std::string_view text) {
    for (;;) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) break;
        buffer_.append(text.substr(0, lf));
        buffer_ += "\r\n";
        text.remove_prefix(lf + 1);
    }
    buffer_.append(text);
    if (buffer_.size() >= (1 << 16)) Flush();
}

void GedcomOutput::PutRaw(std::string_view bytes) {
    Flush();
    stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void GedcomOutput::PutLine(int level, std::string_view tag, std::string_view value) {
    // The line's bytes in one piece of the buffer, not appended one by one.
    const std::size_t at = buffer_.size();
    buffer_.resize(at + 2 + 1 + tag.size() + 1 + value.size() + 2);
    char* out = buffer_.data() + at;
    if (level >= 10) *out++ = static_cast<char>('0' + level / 10);
    *out++ = static_cast<char>('0' + level % 10);
    *out++ = ' ';
    out = std::copy(tag.begin(), tag.end(), out);
    if (!value.empty()) {
        *out++ = ' ';
        out = std::copy(value.begin(), value.end(), out);
    }
    if (!crlfAtFlush_) *out++ = '\r';
    *out++ = '\n';
    buffer_.resize(static_cast<std::size_t>(out - buffer_.data()));
    if (buffer_.size() >= (1 << 16)) Flush();
}

void GedcomOutput::Flush() {
    if (buffer_.empty()) return;
    if (!crlfAtFlush_) {
        stream_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
        return;
    }
    crlf_.clear();
    std::string_view rest = buffer_;
    for (;;) {
        const std::size_t lf = rest.find('\n');
        if (lf == std::string_view::npos) break;
        crlf_.append(rest.substr(0, lf));
        crlf_ += "\r\n";
        rest.remove_prefix(lf + 1);
    }
    crlf_.append(rest);
    stream_.write(crlf_.data(), static_cast<std::streamsize>(crlf_.size()));
    buffer_.clear();
}

bool GedcomOutput::Failed() {
    Flush();
    stream_.flush();
    return !stream_.good();
}

// ---- Lines ---------------------------------------------------------------------------

void WriteGedcomLine(GedcomOutput& out, int level, std::string_view tag, std::string_view value) {
    WriteLine(out, level, tag, value, LooksLikeGedcomPointer(value));
}

void WriteGedcomText(GedcomOutput& out, int level, std::string_view tag, std::string_view value) {
    WriteLine(out, level, tag, value, false);
}

void WriteGedcomTag(GedcomOutput& out, int level, std::string_view tag) { WriteLine(out, level, tag, {}, false); }

void WriteXmlProlog(GedcomOutput& out) {
    if (out.utf8) out.PutRaw("\xEF\xBB\xBF");
    if (out.dialect == GedcomDialect551) return;
    out.OpenElementStack.clear();
    if (out.utf8) out.Put("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    else out.Put("<?xml version=\"1.0\" encoding=\"windows-" + std::to_string(SystemAnsiCodePage()) + "\"?>\n");
    if (out.dialect == GedcomDialect60) out.Put("<!DOCTYPE GEDCOM SYSTEM \"GEDCOM60.dtd\">\n<GEDCOM>\n");
    else out.Put("<!DOCTYPE GED SYSTEM \"gedml.dtd\">\n<GED>\n");
}

void WriteGedcomTrailer(GedcomOutput& out) {
    if (out.dialect == GedcomDialect551) {
        out.Put("0 TRLR\n");
        return;
    }
    CloseGedcomXmlElements(out, 0);
    out.Put(out.dialect == GedcomDialect60 ? "</GEDCOM>\n" : "</GED>\n");
}

namespace {

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

// A kept CONC that begins with blanks (the line before it ended in them)
// takes the end of the line before it along, up to a place between two
// characters that are no blanks: readers that trim lines join it right.
// values holds the texts as they will be written, keyed by node; the
// line's own value is cut from byte from on (a record's, past its type).
void ShiftKeptConcSplits(const TTagNode* n, std::string& value,
                         std::unordered_map<const TTagNode*, std::string>& values, bool utf8, std::size_t from) {
    std::string* before = &value;
    for (const TTagNode* c = n->FirstChild.get(); c; c = c->NextSibling.get()) {
        const std::string_view tag = c->Tag.view();
        if (tag != "CONC" && tag != "CONT") break;
        std::string& text = values.emplace(c, CStrToOutputText(c->Value.get(), utf8)).first->second;
        if (tag == "CONC" && !text.empty() && IsBlankByte(text.front()))
            if (const std::size_t cut = GedcomConcSplitBefore(*before, utf8); cut > (before == &value ? from : 0)) {
                text.insert(0, *before, cut, std::string::npos);
                before->resize(cut);
            }
        before = &text;
    }
}

} // namespace

void WriteTagTree(GedcomOutput& out, int level, const TTagNode* node, const GedcomPointerNodes* pointers) {
    // Own stack of (node, level), so deep kept trees cannot exhaust the call stack.
    std::vector<std::pair<const TTagNode*, int>> todo;
    if (node) todo.emplace_back(node, level);
    // Continuation lines whose text a split moved (5.5.1 only).
    std::unordered_map<const TTagNode*, std::string> shifted;
    // Hidden lines are never written, wherever they stand.
    const std::unordered_set<const TTagNode*> hidden = HiddenNodesOf(node);
    while (!todo.empty()) {
        auto [n, l] = todo.back();
        todo.pop_back();
        if (!hidden.empty() && hidden.count(n)) {
            if (n->NextSibling) todo.emplace_back(n->NextSibling.get(), l);
            continue;
        }
        std::string value;
        if (const auto it = shifted.find(n); it != shifted.end()) {
            value = std::move(it->second);
            shifted.erase(it);
        } else {
            value = CStrToOutputText(n->Value.get(), out.utf8);
        }
        if (out.dialect == GedcomDialect551 && n->FirstChild && n->FirstChild->Tag.view().substr(0, 3) == "CON")
            ShiftKeptConcSplits(n, value, shifted, out.utf8, l == 0 ? KeptRecordTextStart(*n) : 0);
        const bool pointer = pointers ? pointers->count(n) != 0 : LooksLikeGedcomPointer(value);
        // Lines kept by earlier versions, which cut every long tag to four letters, hold EMAIL as EMAI.
        std::string_view tag = n->Tag.view() == "EMAI" ? std::string_view("EMAIL") : n->Tag.view();
        // Kept tags and record references are stored texts, as the values are.
        std::string tagText;
        if (std::any_of(tag.begin(), tag.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            tagText = StoredToOutputText(tag, out.utf8);
            tag = tagText;
        }
        WriteLine(out, l, tag, value, pointer);
        if (n->NextSibling) todo.emplace_back(n->NextSibling.get(), l);
        if (n->FirstChild) todo.emplace_back(n->FirstChild.get(), l + 1);
    }
}

// ---- Tables and small helpers -----------------------------------------------------

const std::vector<std::string_view> GedcomEventTags = {
    "BIRT", "CHR",  "DEAT", "BURI", "CREM", "ADOP", "BAPM", "BARM", "BASM", "BLES", "CHRA", "CONF",
    "FCOM", "ORDN", "NATU", "EMIG", "IMMI", "CENS", "PROB", "WILL", "GRAD", "RETI", "EVEN", "CAST",
    "DSCR", "EDUC", "IDNO", "NATI", "NCHI", "NMR",  "OCCU", "PROP", "RELI", "RESI", "SSN",  "TITL",
    "ANUL", "DIV",  "DIVF", "ENGA", "MARR", "MARB", "MARC", "MARL", "MARS"};

bool IsGedcomEventTag(std::string_view tag) {
    static const GedcomTagTable tags(GedcomEventTags, [](std::string_view t) { return t; });
    return tags.Find(tag) >= 0;
}

bool GedcomTagTakesConc(std::string_view tag) { return tag != "ADDR" && GedcomTagTakesCont(tag); }

std::string JoinAddressLines(const std::vector<std::string_view>& lines, std::size_t from) {
    std::string joined;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        if (!joined.empty()) joined += ", ";
        joined.append(lines[i]);
    }
    return joined;
}

bool GedcomTagTakesCont(std::string_view tag) {
    static constexpr std::string_view kTags[] = {"NOTE", "SOUR", "TEXT", "ADDR", "PUBL", "AUTH", "TITL", "CONT", "CONC"};
    if (!tag.empty() && tag[0] == '_') return true;
    return std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
}

std::string EscapeGedcomAt(std::string_view value) {
    if (value.find('@') == std::string_view::npos) return std::string(value);
    std::string out;
    out.reserve(value.size() + 4);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '@') { out += c; continue; }
        if (i + 1 < value.size() && value[i + 1] == '#') {
            const std::size_t close = value.find('@', i + 2);
            if (close != std::string_view::npos) {
                out.append(value.substr(i, close - i + 1));
                i = close;
                continue;
            }
        }
        out += "@@";
    }
    return out;
}

std::size_t GedcomCutPosition(std::string_view text, std::size_t limit, bool utf8) {
    if (text.size() <= limit) return text.size();
    std::size_t boundary = 0;
    for (std::size_t c = limit; c > 0; --c) {
        if (!IsCharBoundary(text, c, utf8)) continue;
        if (boundary == 0) boundary = c;
        if (!Sticky(text[c - 1]) && !Sticky(text[c])) return c;
    }
    return boundary;
}

std::size_t GedcomConcSplitBefore(std::string_view before, bool utf8) {
    std::size_t cut = before.size();
    while (cut > 0) {
        --cut;
        while (cut > 0 && !IsCharBoundary(before, cut, utf8)) --cut;
        if (cut > 0 && !IsBlankByte(before[cut - 1]) && !IsBlankByte(before[cut])) return cut;
    }
    return 0;
}
