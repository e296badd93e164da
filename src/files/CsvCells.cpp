// Splitting table lines into cells, and the header names of the columns.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/CsvTable.h"
#include "platform/TextUtils.h"
#include "platform/Locale.h"

namespace {

// Where the quoted section opened at i ends (the closing quote), or npos when
// the character at i opens none. An apostrophe opens one only when the next
// apostrophe is followed by the separator or the end of the line, so that
// names such as "'t Hart" or "O'Neil" stay plain text.
template <class Ch>
std::size_t QuoteEnd(std::basic_string_view<Ch> line, std::size_t i, char separator) {
    using View = std::basic_string_view<Ch>;
    // i must lie inside line. An unclosed double quote runs to the end of the line (line.size() is
    // returned).
    const Ch c = line[i];
    if (c == Ch('"')) {
        const std::size_t j = line.find(Ch('"'), i + 1);
        return j == View::npos ? line.size() : j;
    }
    if (c != Ch('\'')) return View::npos;
    const std::size_t j = line.find(Ch('\''), i + 1);
    if (j == View::npos) return View::npos;
    // For "'a;b';c" the next apostrophe is followed by ';', so the cell is quoted. For "O'Neil;x"
    // there is no second apostrophe, so npos is returned and the apostrophe is ordinary text.
    if (j + 1 < line.size() && line[j + 1] != static_cast<Ch>(separator)) return View::npos;
    return j;
}

// The [begin, end) ranges of the line's cells.
template <class Ch>
void CellRanges(std::basic_string_view<Ch> line, char separator, std::vector<std::pair<std::size_t, std::size_t>>& out) {
    using View = std::basic_string_view<Ch>;
    out.clear();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const Ch c = line[i];
        if (c == Ch('"') || c == Ch('\'')) {
            const std::size_t end = QuoteEnd(line, i, separator);
            if (end != View::npos) {
                // Jumping past the closing quote keeps separators inside quotes from splitting.
                // For an unclosed double quote, i becomes size()+1 and the loop ends.
                i = end + 1;
                continue;
            }
        }
        if (c == static_cast<Ch>(separator)) {
            out.emplace_back(start, i);
            start = i + 1;
        }
        ++i;
    }
    // The last cell is always added: k separators give k+1 ranges, and an empty line gives one
    // empty range.
    out.emplace_back(start, line.size());
}

// Copies one unit of cell at index i.
template <class Ch>
void AppendCopied(std::basic_string<Ch>& out, std::basic_string_view<Ch> cell, std::size_t i, Ch c) {
    out.push_back(c);
    // A lone CR becomes a line break the program keeps (CR LF).
    if (c == Ch('\r') && !(i + 1 < cell.size() && cell[i + 1] == Ch('\n'))) out.push_back(Ch('\n'));
}

template <class Ch>
void CellText(std::basic_string_view<Ch> line, std::size_t begin, std::size_t end, char separator,
              std::basic_string<Ch>& out) {
    using View = std::basic_string_view<Ch>;
    const View cell = line.substr(begin, end - begin);
    out.clear();
    // QuoteEnd is called on the whole line, not on the cell, because the apostrophe rule looks at
    // the character after the closing quote, which lies outside the cell range.
    const bool quoted = !cell.empty() && (cell[0] == Ch('"') || cell[0] == Ch('\'')) &&
                        QuoteEnd(line, begin, separator) != View::npos;
    if (!quoted) {
        if (cell.find(Ch('\r')) == View::npos) {
            out.assign(cell);
            return;
        }
        for (std::size_t i = 0; i < cell.size(); ++i) AppendCopied(out, cell, i, cell[i]);
        return;
    }
    const Ch q = cell[0];
    for (std::size_t i = 1; i < cell.size(); ++i) {
        if (cell[i] == q) {
            // A doubled quote inside the quotes yields one quote: "a""b" gives a"b.
            if (i + 1 < cell.size() && cell[i + 1] == q) {
                out.push_back(q);
                ++i;
                continue;
            }
            break; // what follows the closing quote up to the separator is dropped
        }
        AppendCopied(out, cell, i, cell[i]);
    }
}

template <class Ch>
void Split(std::basic_string_view<Ch> line, char separator, std::vector<std::basic_string<Ch>>& cells) {
    // thread_local lets repeated calls on one thread reuse the range buffer without sharing it
    // across threads.
    thread_local std::vector<std::pair<std::size_t, std::size_t>> ranges;
    CellRanges(line, separator, ranges);
    // Resizing keeps the existing strings for reuse; CellText clears each one before filling it.
    cells.resize(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) CellText(line, ranges[i].first, ranges[i].second, separator, cells[i]);
}

template <class Ch>
std::basic_string<Ch> Field(std::basic_string_view<Ch> line, char separator, int n) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    CellRanges(line, separator, ranges);
    // n counts from 1. Zero, negative or past-the-end values give an empty result.
    if (n < 1 || static_cast<std::size_t>(n) > ranges.size()) return {};
    const auto& r = ranges[static_cast<std::size_t>(n - 1)];
    std::basic_string<Ch> out;
    CellText(line, r.first, r.second, separator, out);
    return out;
}

// A header text to look for, and the field constant it maps to.
struct HeaderName {
    const char* text;
    int field;
};

// Tested in this order: longer names before the names they contain.
constexpr std::array<HeaderName, 35> kHeaderNames{{
    {"MARR.SPOU.NAME", CsvPartnerName},
    {"MARR.SPOU.REFN", CsvPartnerRefn},
    {"MARR.DATE", CsvMarriageDate},
    {"MARR.PLAC", CsvMarriagePlace},
    {"FATH.NAME", CsvFatherName},
    {"FATH.REFN", CsvFatherRefn},
    {"MOTH.NAME", CsvMotherName},
    {"MOTH.REFN", CsvMotherRefn},
    {"BIRT.DATE", CsvBirthDate},
    {"BIRT.PLAC", CsvBirthPlace},
    {"CHR.DATE", CsvBaptismDate},
    {"CHR.ADDR", CsvBaptismChurch},
    {"CHR.PLAC", CsvBaptismPlace},
    {"CONF.DATE", CsvConfirmationDate},
    {"CONF.ADDR", CsvConfirmationChurch},
    {"CONF.PLAC", CsvConfirmationPlace},
    {"DEAT.DATE", CsvDeathDate},
    {"DEAT.PLAC", CsvDeathPlace},
    {"BURI.DATE", CsvBurialDate},
    {"BURI.PLAC", CsvBurialPlace},
    {"REFN", CsvRefn},
    {"NAME", CsvName},
    {"SURN", CsvSurname},
    {"GIVN", CsvGivenNames},
    {"SEX", CsvSex},
    {"OCCU", CsvOccupation},
    {"RELI", CsvReligion},
    {"GODP", CsvGodparents},
    {"NOTE", CsvNotes},
    {"SOUR", CsvSources},
    {"OBJE.FILE", CsvMediaFile},
    {"OBJE.TITL", CsvMediaTitle},
    {"_MARNM", CsvCurrentSurname},
    {"TITL", CsvTitle},
    {"NICK", CsvNicknames},
}};

} // namespace

int CsvFieldCount(std::string_view line, char separator) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    CellRanges(line, separator, ranges);
    // This is the number of separators outside quotes, one less than the number of cells; an empty
    // line gives 0.
    return static_cast<int>(ranges.size()) - 1;
}

int CsvFieldCount(std::u16string_view line, char separator) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    CellRanges(line, separator, ranges);
    return static_cast<int>(ranges.size()) - 1;
}

std::string GetCsvField(std::string_view line, char separator, int n) { return Field(line, separator, n); }

std::u16string GetCsvField(std::u16string_view line, char separator, int n) { return Field(line, separator, n); }

void SplitCsvLine(std::string_view line, char separator, std::vector<std::string>& cells) {
    Split(line, separator, cells);
}

void SplitCsvLine(std::u16string_view line, char separator, std::vector<std::u16string>& cells) {
    Split(line, separator, cells);
}

// Matching is by substring after trimming and ASCII upper-casing: "marr.spou.refn.2" contains
// MARR.SPOU.REFN, so the numbered partner columns written on export map back to their fields.
int CsvHeaderToField(std::string_view header) {
    std::string name = TrimBlanks(header);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const HeaderName& h : kHeaderNames)
        if (name.find(h.text) != std::string::npos) return h.field;
    // 0 means no known column; SetPersonField stores nothing for it.
    return 0;
}
