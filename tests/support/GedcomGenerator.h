#pragma once
// A deterministic generated GEDCOM file for benchmarks and import tests: the
// generated family of the shared family builder (FamilyBuilder.h) (by default 100,000 persons, about
// 20 MB) written as GEDCOM 5.5.1 in UTF-8, ANSI (code page 1252), ANSEL or
// UTF-16 little-endian with byte-order mark, CR LF line ends. Persons with
// names, sex, birth, baptism, death, burial, occupation, religion, notes
// (CONT for their lines, CONC for long ones) and their families; the same
// options always give the same bytes.
//
//   std::string bytes = gedcomgen::GenerateGedcom(gedcomgen::Charset::Ansel);
//
// Code pages and dates are pinned as kgfamily::PinGeneratedLocale does.

#include <QString>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FamilyBuilder.h"
#include "model/Person.h"
#include "platform/StoredText.h"
#include "platform/CodePage.h"
#include "platform/WideString.h"

namespace gedcomgen {

enum class Charset { Utf8, Ansi, Ansel, Utf16Le };

inline const char* CharsetName(Charset c) {
    switch (c) {
    case Charset::Utf8: return "UTF-8";
    case Charset::Ansi: return "ANSI";
    case Charset::Ansel: return "ANSEL";
    default: return "UNICODE";
    }
}

// The family, from the shared builder, in creation order.
namespace adapter {
inline std::vector<TPerson*> BuildFamily(int persons) {
    kgfamily::PinGeneratedLocale();
    familygen::Options options;
    options.persons = persons;
    options.order = familygen::ListOrder::Creation;
    return kgfamily::GenerateFamily(options).persons;
}
inline void ReleaseFamily() { ClearFamily(); }
} // namespace adapter

namespace detail {

// ANSEL bytes of the characters the generated texts use beyond ASCII: spacing
// letters, else a mark byte before the letter.
inline std::string AnselOf(WideStringView text) {
    static const std::map<char16_t, const char*> spacing = {
        {u'\u00DF', "\xCF"}, {u'\u00F8', "\xB2"}, {u'\u00D8', "\xA2"}, {u'\u0141', "\xA1"}, {u'\u0142', "\xB1"},
        {u'\u00E6', "\xB5"}, {u'\u00C6', "\xA5"}, {u'\u00B0', "\xC0"}, {u'\u00A3', "\xB9"}};
    static const std::map<char16_t, char> marks = {{u'\u0300', '\xE1'}, {u'\u0301', '\xE2'}, {u'\u0302', '\xE3'},
                                                   {u'\u0303', '\xE4'}, {u'\u0308', '\xE8'}, {u'\u030A', '\xEA'},
                                                   {u'\u0327', '\xF0'}, {u'\u030C', '\xE9'}};
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (auto s = spacing.find(c); s != spacing.end()) {
            out += s->second;
            continue;
        }
        const QString d = QString(QChar(c)).normalized(QString::NormalizationForm_D);
        if (d.size() == 2 && marks.count(d.at(1).unicode()) && d.at(0).unicode() < 0x80) {
            out.push_back(marks.at(d.at(1).unicode()));
            out.push_back(static_cast<char>(d.at(0).unicode()));
        } else {
            out.push_back('?');
        }
    }
    return out;
}

inline const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// "12.03.1850" as "12 MAR 1850"; other partial dates as they are.
inline std::string GedcomDate(std::string_view d) {
    int day = 0, month = 0, year = 0;
    if (std::sscanf(std::string(d).c_str(), "%d.%d.%d", &day, &month, &year) == 3 && month >= 1 && month <= 12 &&
        day >= 1)
        return std::to_string(day) + " " + kMonths[month - 1] + " " + std::to_string(year);
    return std::string(d);
}

class Writer {
public:
    explicit Writer(Charset charset) : charset_(charset) {}

    void Line(int level, std::string_view tag, std::string_view value = {}) {
        text_ += std::to_string(level);
        text_ += ' ';
        text_ += tag;
        if (!value.empty()) {
            text_ += ' ';
            text_ += value;
        }
        text_ += "\r\n";
    }
    // A stored text as the value, in UTF-8 until the end.
    void Text(int level, std::string_view tag, const OwnedText& t) {
        if (!t.empty()) Line(level, tag, WideToUtf8(DecodeStoredText(t.view())));
    }
    void Date(int level, const OwnedText& t) {
        if (!t.empty()) Line(level, "DATE", GedcomDate(t.view()));
    }
    // Multi-line text: NOTE, CONT per further line, CONC for parts beyond 200 bytes.
    void Note(int level, const OwnedText& t) {
        if (t.empty()) return;
        const std::string utf8 = WideToUtf8(DecodeStoredText(t.view()));
        std::size_t start = 0;
        bool first = true;
        while (start <= utf8.size()) {
            std::size_t end = utf8.find('\n', start);
            if (end == std::string::npos) end = utf8.size();
            std::string_view part(utf8.data() + start, end - start);
            Line(first ? level : level + 1, first ? "NOTE" : "CONT", part.substr(0, 200));
            for (std::size_t p = 200; p < part.size(); p += 200) Line(level + 1, "CONC", part.substr(p, 200));
            first = false;
            start = end + 1;
        }
    }

    std::string Bytes() const {
        if (charset_ == Charset::Utf8) return text_;
        const WideString wide = Utf8ToWide(text_);
        if (charset_ == Charset::Ansi) return WideToCodePage(wide, 1252);
        if (charset_ == Charset::Ansel) return AnselOf(wide);
        std::string out = "\xFF\xFE";
        out.reserve(2 + 2 * wide.size());
        for (char16_t c : wide) {
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>(c >> 8));
        }
        return out;
    }

private:
    Charset charset_;
    std::string text_;
};

} // namespace detail

// The persons as a GEDCOM file.
inline std::string WriteGedcom(const std::vector<TPerson*>& persons, Charset charset) {
    std::map<const TPerson*, int> index;
    for (std::size_t i = 0; i < persons.size(); ++i) index[persons[i]] = static_cast<int>(i) + 1;
    // Families: every couple, and every pair of parents of a child.
    std::map<std::pair<const TPerson*, const TPerson*>, int> families;
    std::vector<std::pair<const TPerson*, const TPerson*>> order;
    std::vector<std::vector<const TPerson*>> children;
    auto family = [&](const TPerson* a, const TPerson* b) {
        if (a && b && (a->Sex == 2 || b->Sex == 1)) std::swap(a, b);
        auto [it, added] = families.emplace(std::make_pair(a, b), static_cast<int>(order.size()) + 1);
        if (added) {
            order.emplace_back(a, b);
            children.emplace_back();
        }
        return it->second;
    };
    for (const TPerson* p : persons)
        for (const TPartnerEntry* e = p->Partners.get(); e; e = e->Next.get())
            if (e->Partner) family(p, e->Partner);
    for (const TPerson* p : persons)
        if (p->Father || p->Mother) children[static_cast<std::size_t>(family(p->Father, p->Mother) - 1)].push_back(p);
    std::map<const TPerson*, std::vector<int>> spouseOf;
    for (std::size_t f = 0; f < order.size(); ++f) {
        if (order[f].first) spouseOf[order[f].first].push_back(static_cast<int>(f) + 1);
        if (order[f].second) spouseOf[order[f].second].push_back(static_cast<int>(f) + 1);
    }
    auto ref = [](char kind, int n) { return "@" + std::string(1, kind) + std::to_string(n) + "@"; };

    detail::Writer w(charset);
    w.Line(0, "HEAD");
    w.Line(1, "SOUR", "KINSGROVE");
    w.Line(2, "NAME", "Generated family");
    w.Line(1, "GEDC");
    w.Line(2, "VERS", "5.5.1");
    w.Line(2, "FORM", "LINEAGE-LINKED");
    w.Line(1, "CHAR", CharsetName(charset));
    w.Line(1, "SUBM", "@U1@");
    for (const TPerson* p : persons) {
        w.Line(0, ref('I', index[p]), "INDI");
        const std::string given = WideToUtf8(DecodeStoredText(p->GivenNames.view()));
        const std::string surname = WideToUtf8(DecodeStoredText(p->BirthName.view()));
        w.Line(1, "NAME", given + " /" + surname + "/");
        if (p->Sex == 1 || p->Sex == 2) w.Line(1, "SEX", p->Sex == 1 ? "M" : "F");
        if (!p->BirthDate.empty() || !p->BirthPlace.empty()) {
            w.Line(1, "BIRT");
            w.Date(2, p->BirthDate);
            w.Text(2, "PLAC", p->BirthPlace);
        }
        if (!p->ExtraTexts[1].empty()) {
            w.Line(1, "CHR");
            w.Date(2, p->ExtraTexts[1]);
            w.Text(2, "PLAC", p->ExtraTexts[3]);
        }
        if (!p->DeathDate.empty() || !p->DeathPlace.empty()) {
            w.Line(1, "DEAT");
            w.Date(2, p->DeathDate);
            w.Text(2, "PLAC", p->DeathPlace);
        }
        if (!p->ExtraTexts[8].empty()) {
            w.Line(1, "BURI");
            w.Date(2, p->ExtraTexts[8]);
            w.Text(2, "PLAC", p->ExtraTexts[9]);
        }
        w.Text(1, "OCCU", p->Occupation);
        w.Text(1, "RELI", p->ExtraTexts[0]);
        w.Note(1, p->Notes);
        if (p->Father || p->Mother) w.Line(1, "FAMC", ref('F', family(p->Father, p->Mother)));
        if (auto s = spouseOf.find(p); s != spouseOf.end())
            for (int f : s->second) w.Line(1, "FAMS", ref('F', f));
    }
    for (std::size_t f = 0; f < order.size(); ++f) {
        w.Line(0, ref('F', static_cast<int>(f) + 1), "FAM");
        if (order[f].first) w.Line(1, "HUSB", ref('I', index[order[f].first]));
        if (order[f].second) w.Line(1, "WIFE", ref('I', index[order[f].second]));
        for (const TPerson* c : children[f]) w.Line(1, "CHIL", ref('I', index[c]));
    }
    w.Line(0, "@U1@ SUBM");
    w.Line(1, "NAME", "Generator");
    w.Line(0, "TRLR");
    return w.Bytes();
}

// The generated family of that many persons as a GEDCOM file (the family is cleared afterwards).
inline std::string GenerateGedcom(Charset charset, int persons = 100000) {
    const std::vector<TPerson*> family = adapter::BuildFamily(persons);
    std::string bytes = WriteGedcom(family, charset);
    adapter::ReleaseFamily();
    return bytes;
}

} // namespace gedcomgen
