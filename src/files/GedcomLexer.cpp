// The GEDCOM line reader's lexer: level, tag and value of each line, the
// tag repairs, the tag path and the lines handed back.

#include "files/GedcomLines.h"

#include "app/Language.h"
#include "platform/StoredText.h"

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// tag = the bytes in upper case (ASCII letters only).
void AssignUpper(std::string& tag, const char* p, std::size_t n) {
    tag.resize(n);
    char* out = tag.data();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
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

} // namespace

void GedcomLineReader::SetEnd() {
    Level = -1;
    Tag.clear();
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

    AssignUpper(Tag, s.data() + tagStart, i - tagStart);
    if (Tag.size() > 4) {
        if (Tag == "TRAILER") {
            Tag = "TRLR";
            ReportLine(ReportSonstiges, "SomeGEDCOMTagsCorrectedTRLR", [&] { return GetLangText("SomeGEDCOMTagsCorrectedTRLR"); });
        } else if (const char* repaired = RepairedTag(Tag)) {
            Tag = repaired;
        }
        if (Tag[0] != '@' && Tag[0] != '_' && Tag.size() > 4) Tag.resize(4);
    }

    // CONC, CONT and NOTE keep every blank after the one that ends the tag.
    std::size_t v = i;
    if (Tag.size() == 4 && ((Tag[0] == 'C' && Tag[1] == 'O' && Tag[2] == 'N' && (Tag[3] == 'C' || Tag[3] == 'T')) ||
                            Tag == "NOTE")) {
        if (v < n) ++v;
    } else {
        while (v < n && IsBlank(s[v])) ++v;
    }
    std::size_t e = n;
    while (e > v && IsBlank(s[e - 1])) --e;
    Value.assign(s.data() + v, e - v);
    RecordText.clear();
    if (Tag[0] == '@') {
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
        if (EqualsNoCase(Value, "FAMILY")) Value = "FAM";
        // A record type of another program's own ("_PLAC") keeps its name, as its tags do.
        else if (Value.size() > 4 && Value[0] != '_') Value.resize(4);
        UnescapeGedcomAt(RecordText);
    } else {
        UnescapeGedcomAt(Value);
    }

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
