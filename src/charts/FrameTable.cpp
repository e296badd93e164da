/*
 * Writes frame grids and page charts as TSV tables and maps persons to and from the reference
 * those tables use. FrameTableRef prefers the kept reference and falls back to the person's place
 * in FamilyList; FindPersonByRef accepts both forms. FrameTableTsv numbers all frames in a first
 * pass, so link columns can name frames of any row, then writes one line per frame.
 */
#include "charts/FrameTable.h"

#include <cstdlib>
#include <unordered_map>

#include "charts/ChartRounding.h"
#include "charts/FrameGrid.h"
#include "platform/CStrings.h"
#include "model/Person.h"
#include "model/RecordTexts.h"
#include "model/TagTree.h"
#include "platform/WideString.h"

namespace {

std::string KeptRef(const TPerson* person) { return WideToUtf8(GetTagValue(person->TagTree.get(), kKeptRefTag)); }

// Counts from 1 along FamilyList; a person not in it gets 0.
int ListNumber(const TPerson* person) {
    int n = 1;
    for (const TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next, ++n)
        if (p == person) return n;
    return 0;
}

const char* const TableHeader = "id\tpage\tref\tnumber\trow\tx\ty\tw\th\tparents\tpartners\tchildren\tsiblings\tname\n";

// Each tab, LF or CR becomes a blank, so the value stays in one cell and one line; nothing is
// removed.
std::string Cell(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

} // namespace

std::string FrameTableRef(const TPerson* person) {
    const std::string ref = KeptRef(person);
    return ref.empty() ? std::to_string(ListNumber(person)) : ref;
}

TPerson* FindPersonByRef(const std::string& ref) {
    // Only a ref longer than 2 with @ at both ends is a kept reference; "@@" falls to the number
    // path and fails there.
    if (ref.size() > 2 && ref.front() == '@' && ref.back() == '@') {
        for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next)
            if (CompareStringsNoCase(KeptRef(p).c_str(), ref.c_str()) == 0) return p;
        return nullptr;
    }
    char* end = nullptr;
    const long n = std::strtol(ref.c_str(), &end, 10);
    // strtol skips leading blanks, so " 3" finds the third person; trailing characters, an empty
    // ref, 0 or a negative number give null.
    if (ref.empty() || *end || n < 1) return nullptr;
    long i = 1;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next, ++i)
        if (i == n) return p;
    return nullptr;
}

std::string FrameTableTsv(const TArray& grid, double frameWidth, const FramesDrawn* drawn) {
    std::unordered_map<const TRahmenData*, int> ids;
    int next = 1;
    for (int r = 1; r <= grid.RowCount(); ++r)
        for (const TRahmenData* f : grid.RowFrames(r)) ids.emplace(f, next++);
    auto links = [&](const FrameList& list) {
        std::string s;
        for (const TRahmenData* f : list) {
            if (!s.empty()) s += ',';
            auto it = ids.find(f);
            s += std::to_string(it == ids.end() ? 0 : it->second);
        }
        return s;
    };
    std::string out = TableHeader;
    const std::string w = std::to_string(charts::T(frameWidth));
    for (int r = 1; r <= grid.RowCount(); ++r)
        for (const TRahmenData* f : grid.RowFrames(r)) {
            FrameDrawn at;
            if (drawn) {
                const auto it = drawn->find(f);
                // Without drawn, or for a frame it lacks, number, y and h stay 0.
                if (it != drawn->end()) at = it->second;
            }
            out += std::to_string(ids[f]) + "\t1\t" + Cell(FrameTableRef(f->Person)) + "\t" + std::to_string(at.number) +
                   "\t" + std::to_string(r) + "\t" + std::to_string(f->X) + "\t" + std::to_string(at.y) + "\t" + w +
                   "\t" + std::to_string(at.h) + "\t" + links(f->Parents) + "\t" +
                   links(f->Partners) + "\t" + links(f->Children) + "\t" + links(f->Siblings) + "\t" +
                   Cell(WideToUtf8(BuildFullNameW(f->Person, false))) + "\n";
        }
    return out;
}

std::string PageChartTableTsv(const std::vector<PageChartFrame>& frames) {
    std::string out = TableHeader;
    int id = 1;
    for (const PageChartFrame& f : frames) {
        // The five tabs after the height leave the four link columns empty.
        out += std::to_string(id++) + "\t" + std::to_string(f.page) + "\t" +
               (f.person ? Cell(FrameTableRef(f.person)) : std::string("-")) + "\t" + std::to_string(f.number) + "\t" +
               std::to_string(f.row) + "\t" + std::to_string(f.x) + "\t" + std::to_string(f.y) + "\t" +
               std::to_string(f.width) + "\t" + std::to_string(f.height) + "\t\t\t\t\t" + Cell(WideToUtf8(f.name)) +
               "\n";
    }
    return out;
}
