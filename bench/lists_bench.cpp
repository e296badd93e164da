// The ancestor, descendant and family lists of the generated family of
// 100,000 persons into an HTML file with a family-book folder beside the
// report, and 1,000 personal sheets into RTF.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchFolders.h"
#include "FamilyGenerator.h"
#include "model/FamilyOrder.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "reports/AncestorList.h"
#include "reports/DescendantList.h"
#include "reports/ListOptions.h"
#include "reports/PersonEntry.h"
#include "reports/PersonalSheets.h"
#include "reports/ReportFile.h"
#include "reports/ReportFormats.h"
#include "reports/ReportGlobals.h"

namespace {

// Every benchmark calls this before touching FamilyList. The locale is pinned on each call, but
// the family is generated only on the first call because of the function-local static, so later
// benchmarks reuse the same global list.
const familygen::Family& Family() {
    familygen::PinBenchLocale();
    static const familygen::Family family = familygen::GenerateFamily();
    return family;
}

// Walks FamilyList from its first person along Next, so the vector follows list order. The
// pointers point into the global list.
std::vector<TPerson*> Persons() {
    std::vector<TPerson*> out;
    for (TPerson* p = GetFirstPerson(FamilyList); p; p = p->Next) out.push_back(p);
    return out;
}

// The person with the most generations of ancestors above it.
TPerson* DeepestPedigree() {
    // operator[] inserts 0 for a person not seen yet, so persons without parents stay at depth 0.
    std::unordered_map<const TPerson*, int> depth;
    std::vector<TPerson*> persons = Persons();
    // Generations first: parents are settled before their children when walked repeatedly.
    for (bool changed = true; changed;) {
        changed = false;
        for (TPerson* p : persons) {
            int d = 0;
            for (const TPerson* parent : {p->Father, p->Mother})
                if (parent) d = std::max(d, depth[parent] + 1);
            // Each pass lifts a person to one more than its deeper parent. For example, a root's
            // child reaches 1 and then a grandchild reaches 2, and passes repeat until nothing
            // rises. The bound of 200 stops the rise at 199, which also ends the loop if parent
            // links ever lead back to a person.
            if (d > depth[p] && d < 200) {
                depth[p] = d;
                changed = true;
            }
        }
    }
    // On equal depths the earliest person in list order wins. The family must not be empty, since
    // max_element on an empty range returns end.
    return *std::max_element(persons.begin(), persons.end(), [&](TPerson* a, TPerson* b) { return depth[a] < depth[b]; });
}

// The person without parents with the most descendants.
TPerson* LargestTree() {
    TPerson* best = nullptr;
    std::size_t bestCount = 0;
    // Maps a person to the round of the last root that counted it. Because rounds start at 1, the
    // default 0 never matches, and the map needs no clearing between roots.
    std::unordered_map<const TPerson*, int> seen;
    int round = 0;
    for (TPerson* root : Persons()) {
        if (root->Father || root->Mother) continue;
        ++round;
        std::vector<TPerson*> stack{root};
        std::size_t count = 0;
        while (!stack.empty()) {
            TPerson* p = stack.back();
            stack.pop_back();
            // A descendant reached along two lines of the same root is counted once.
            if (seen[p] == round) continue;
            seen[p] = round;
            ++count;
            for (int i = 0; i < GetChildCount(p); ++i)
                if (TPerson* c = GetChild(p, i)) stack.push_back(c);
        }
        // Strict comparison keeps the earlier root on ties. The result is nullptr when every
        // person has a parent.
        if (count > bestCount) {
            bestCount = count;
            best = root;
        }
    }
    return best;
}

// A report file beside a family-book folder with a page for every tenth person.
struct BookFolder {
    BenchFolders folders{"lists"};
    std::string report;
    BookFolder() {
        // The process id in the folder name keeps two runs on one machine apart.
        const auto root = std::filesystem::temp_directory_path() / ("kg-lists-book-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "book");
        // n takes 1, 11, …, 99991, which gives 10,000 placeholder pages whose content is just "x".
        for (int n = 1; n <= 100000; n += 10) std::ofstream(root / "book" / ("ab" + std::to_string(n) + ".htm")) << "x";
        report = (root / "book.htm").string();
        dir = root;
    }
    // The error_code overload keeps a failed removal from throwing during destruction.
    ~BookFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

template <class Body>
void RunHtml(benchmark::State& state, Body body) {
    // Each benchmark's lambda is its own Body type, so each instantiation builds its own static
    // folder on first use and removes it at program exit.
    static BookFolder book;
    std::size_t bytes = 0;
    for (auto _ : state) {
        CreateReportGlobals();
        // Into the report file, as the list frame writes it.
        AtomicReportOutput output(book.report);
        // SkipWithError does not leave the loop body, so the writes below still run this
        // iteration.
        if (!output.Open()) state.SkipWithError("cannot write the report");
        ReportStyle style;
        FileReportSink sink(ReportFormat::Html, output, style);
        ReportWriter writer(sink);
        FamilyBookLinks links(book.report, true);
        sink.Head();
        body(writer, links);
        sink.Tail();
        // Thanks to short-circuit ||, Commit runs only after Finish succeeded.
        if (!sink.Finish() || !output.Commit()) state.SkipWithError("cannot write the report");
    }
    std::error_code ec;
    // This reads the size of the report left by the last iteration.
    bytes = static_cast<std::size_t>(std::filesystem::file_size(book.report, ec));
    state.counters["bytes"] = static_cast<double>(bytes);
}

ListOptions Options(int list) {
    ListOptions o;
    o.list = list;
    o.descendantFilter = 2;
    return o;
}

void BM_AncestorList(benchmark::State& state) {
    Family();
    static TPerson* start = DeepestPedigree();
    const ListOptions options = Options(0);
    const int kind = static_cast<int>(state.range(0));
    RunHtml(state, [&](ReportWriter& w, FamilyBookLinks& links) { WriteAncestorList(w, start, kind, 15, options, links); });
}
BENCHMARK(BM_AncestorList)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_DescendantList(benchmark::State& state) {
    Family();
    static TPerson* start = LargestTree();
    const ListOptions options = Options(1);
    const int kind = static_cast<int>(state.range(0));
    RunHtml(state, [&](ReportWriter& w, FamilyBookLinks& links) { WriteDescendantList(w, start, kind, 15, options, links); });
}
BENCHMARK(BM_DescendantList)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_FamilyList(benchmark::State& state) {
    Family();
    const ListOptions options = Options(2);
    const int kind = static_cast<int>(state.range(0));
    // The family list is given no start person.
    RunHtml(state, [&](ReportWriter& w, FamilyBookLinks& links) { WriteDescendantList(w, nullptr, kind, 15, options, links); });
}
BENCHMARK(BM_FamilyList)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// What the descendant and family lists begin with: the family and every
// relative list sorted (already in order after the first run).
void BM_SortBeforeTheLists(benchmark::State& state) {
    Family();
    for (auto _ : state) SortFamily(false, false);
}
BENCHMARK(BM_SortBeforeTheLists)->Unit(benchmark::kMillisecond);

void BM_PersonalSheetsRtf(benchmark::State& state) {
    Family();
    std::vector<TPerson*> persons = Persons();
    // Keeps the first 1,000 persons in list order.
    persons.resize(1000);
    SheetOptions options;
    options.today = u"13.12.2026";
    std::size_t bytes = 0;
    for (auto _ : state) {
        CreateReportGlobals();
        StringReportOutput output;
        ReportStyle style;
        FileReportSink sink(ReportFormat::Rtf, output, style);
        ReportWriter writer(sink);
        sink.Head();
        WritePersonalSheets(writer, persons, options, nullptr);
        sink.Tail();
        sink.Finish();
        // StringReportOutput keeps the text in memory, so unlike RunHtml no file writing is timed.
        bytes = output.text.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PersonalSheetsRtf)->Unit(benchmark::kMillisecond);

} // namespace
