// Importing the generated GEDCOM file of 100,000 persons (about 25 MB, UTF-8)
// with shared NOTE and SOUR records that persons refer to, and the same at
// 200,000 persons, which should take about twice as long; the import with
// the family file written after it; a million persons in the long run, where
// the GEDCOM export of the imported family (its kept pointer lines included)
// is timed too, with the heap the family holds. The same with every person
// citing records as many real files do (a note record's pointer, a note of
// its own, a source record's citation with page and quality). And one
// person with thousands of equal notes or citations, read and written in
// proportion to their number.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>

#include <malloc.h>
#include <unistd.h>
#include <string>
#include <string_view>
#include <utility>

#include "CountingBuf.h"
#include "GedcomGenerator.h"
#include "files/FamilyFile.h"
#include "files/FileGlobals.h"
#include "files/GedcomChildLimit.h"
#include "files/GedcomExport.h"
#include "files/GedcomLines.h"
#include "files/GedcomImport.h"
#include "files/GedcomReport.h"
#include "model/Person.h"

namespace {

// Every INDI record refers to one of the shared notes and sources, which
// stand at the end of the file.
std::string WithSharedRecords(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    std::size_t pos = 0;
    int k = 0;
    const std::string trailer = "0 TRLR";
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string_view line(bytes.data() + pos, end - pos);
        if (line.rfind(trailer, 0) == 0) {
            for (int i = 0; i < 1000; ++i)
                out += "0 @N" + std::to_string(i) + "@ NOTE Shared note " + std::to_string(i) + "\r\n1 CONT second line\r\n";
            for (int i = 0; i < 500; ++i)
                out += "0 @S" + std::to_string(i) + "@ SOUR\r\n1 TITL Church book " + std::to_string(i) + "\r\n1 ABBR CB\r\n";
        }
        out.append(line);
        if (line.size() > 8 && line.rfind("0 @", 0) == 0 && line.find(" INDI") != std::string_view::npos) {
            out += "1 NOTE @N" + std::to_string(k % 1000) + "@\r\n1 SOUR @S" + std::to_string(k % 500) + "@\r\n";
            ++k;
        }
        pos = end;
    }
    return out;
}

// Every INDI record points to one of 2,000 note records, has a note of its
// own and cites one of 300 source records with a page and a quality: each
// person's kept lines have shares in both texts.
std::string WithCitedRecords(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t pos = 0;
    int k = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string_view line(bytes.data() + pos, end - pos);
        if (line.rfind("0 TRLR", 0) == 0) {
            for (int i = 0; i < 2000; ++i)
                out += "0 @N" + std::to_string(i) + "@ NOTE Shared note " + std::to_string(i) + "\r\n1 CONT second line\r\n";
            for (int i = 0; i < 300; ++i)
                out += "0 @S" + std::to_string(i) + "@ SOUR\r\n1 TITL Church book " + std::to_string(i) + "\r\n";
        }
        out.append(line);
        if (line.size() > 8 && line.rfind("0 @", 0) == 0 && line.find(" INDI") != std::string_view::npos) {
            const std::string n = std::to_string(k);
            out += "1 NOTE @N" + std::to_string(k % 2000) + "@\r\n1 NOTE Own note " + n + "\r\n1 SOUR @S" +
                   std::to_string(k % 300) + "@\r\n2 PAGE p. " + n + "\r\n2 QUAY 2\r\n";
            ++k;
        }
        pos = end;
    }
    return out;
}

enum class Shape { SharedRecords, CitedRecords };

const std::string& GeneratedFile(int persons, Shape shape = Shape::SharedRecords) {
    static std::map<std::pair<int, Shape>, std::string> files;
    auto& path = files[{persons, shape}];
    if (path.empty()) {
        const std::string name = shape == Shape::SharedRecords ? "kinsgrove-import-bench-" : "kinsgrove-import-cited-";
        path = (std::filesystem::temp_directory_path() / (name + std::to_string(persons) + ".ged")).string();
        const std::string family = gedcomgen::GenerateGedcom(gedcomgen::Charset::Utf8, persons);
        const std::string bytes = shape == Shape::SharedRecords ? WithSharedRecords(family) : WithCitedRecords(family);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// Before each timed import: the previous run's family is freed outside the
// time, and the heap tidies the blocks just freed at once, not at the
// import's first large block.
void FreeFamilyOutsideTheTime(benchmark::State& state) {
    state.PauseTiming();
    ClearFamily();
    FamilyList = nullptr;
    ClearImportReport();
    malloc_trim(0);
    state.ResumeTiming();
}

// The family and what the import kept, freed after the last run.
void FreeImportedFamily() {
    ClearFamily();
    FamilyList = nullptr;
    FreeTagTree(FileTagTree);
    ClearImportReport();
}

void BM_ImportGedcom(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    GedcomImportOptions options;
    options.mode = GedcomImportReplaceTo;
    options.fileName = GeneratedFile(persons);
    int read = 0;
    for (auto _ : state) {
        FreeFamilyOutsideTheTime(state);
        const GedcomImportResult r = ReadGedcomImport(options);
        read = r.persons;
        benchmark::DoNotOptimize(read);
    }
    state.counters["persons"] = read;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(options.fileName)) / 1e6;
    FreeImportedFamily();
}
BENCHMARK(BM_ImportGedcom)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import and the family file written from it, as a conversion does.
void ImportAndWriteFamilyFile(benchmark::State& state, Shape shape) {
    const int persons = static_cast<int>(state.range(0));
    GedcomImportOptions options;
    options.mode = GedcomImportReplaceTo;
    options.fileName = GeneratedFile(persons, shape);
    const std::string out = options.fileName + ".ahn";
    for (auto _ : state) {
        FreeFamilyOutsideTheTime(state);
        if (ReadGedcomImport(options).persons != persons) state.SkipWithError("import failed");
        FileRecordList = GetFirstPerson(FamilyList);
        if (WriteFamilyFile(out).code != 0) state.SkipWithError("write failed");
        FileRecordList = nullptr;
    }
    state.counters["persons"] = persons;
    std::filesystem::remove(out);
    FreeImportedFamily();
}
void BM_ImportAndWriteFamilyFile(benchmark::State& state) { ImportAndWriteFamilyFile(state, Shape::SharedRecords); }
BENCHMARK(BM_ImportAndWriteFamilyFile)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
void BM_ImportCitedRecordsAndWriteFamilyFile(benchmark::State& state) { ImportAndWriteFamilyFile(state, Shape::CitedRecords); }
BENCHMARK(BM_ImportCitedRecordsAndWriteFamilyFile)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The count of children per family and parent that every import makes
// before it touches the family: its share of BM_ImportGedcom.
void BM_CountGedcomChildren(benchmark::State& state) {
    const std::string& path = GeneratedFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (CountGedcomChildren(path, {}, GedcomEncodingUtf8) != GedcomChildCount::Within) state.SkipWithError("refused");
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_CountGedcomChildren)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A million persons (about 250 MB of GEDCOM, a minute or more): the long run,
// left out of everyday runs with --benchmark_filter=-LongRun.
void BM_ImportGedcom_LongRun(benchmark::State& state) { BM_ImportGedcom(state); }
BENCHMARK(BM_ImportGedcom_LongRun)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_CountGedcomChildren_LongRun(benchmark::State& state) { BM_CountGedcomChildren(state); }
BENCHMARK(BM_CountGedcomChildren_LongRun)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_ImportAndWriteFamilyFile_LongRun(benchmark::State& state) { BM_ImportAndWriteFamilyFile(state); }
BENCHMARK(BM_ImportAndWriteFamilyFile_LongRun)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
void BM_ImportCitedRecordsAndWriteFamilyFile_LongRun(benchmark::State& state) {
    ImportAndWriteFamilyFile(state, Shape::CitedRecords);
}
BENCHMARK(BM_ImportCitedRecordsAndWriteFamilyFile_LongRun)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

namespace {

// One family of many children, the children known only by their references
// (about 15 bytes a child: 1,000 children make 15 KB). Every child gets every
// other as a sibling, so the sibling lists hold n*(n-1) entries; the import
// takes families up to MaxChildrenOfOneParent, one over it is refused.
std::string LargeFamilyFile(int children) {
    std::string s = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @SUB@ SUBM\r\n1 NAME Bench\r\n";
    s += "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n";
    for (int i = 0; i < children; ++i) s += "1 CHIL @I" + std::to_string(i + 3) + "@\r\n";
    s += "0 TRLR\r\n";
    return s;
}

void BM_ImportLargeFamily(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    const std::string bytes = LargeFamilyFile(children);
    GedcomImportOptions options;
    options.mode = GedcomImportReplaceTo;
    options.bytes = bytes;
    for (auto _ : state) {
        FreeFamilyOutsideTheTime(state);
        const GedcomImportResult r = ReadGedcomImport(options);
        if (r.code != (children > MaxChildrenOfOneParent ? GedcomImportRefused : 1)) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(r.personsCreated);
    }
    state.counters["children"] = children;
    state.counters["KB"] = static_cast<double>(bytes.size()) / 1e3;
    FreeImportedFamily();
}
BENCHMARK(BM_ImportLargeFamily)
    ->Arg(250)
    ->Arg(500)
    ->Arg(MaxChildrenOfOneParent)
    ->Arg(10000) // refused
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

namespace {

// One person with count groups of lines alike, and the records they cite.
std::string OnePersonWith(int count, std::string_view group) {
    std::string s = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @SUB@ SUBM\r\n1 NAME Bench\r\n0 @I1@ INDI\r\n1 NAME Anna /Alt/\r\n";
    for (int i = 0; i < count; ++i) {
        std::string lines(group);
        for (std::size_t at = lines.find('#'); at != std::string::npos; at = lines.find('#'))
            lines.replace(at, 1, std::to_string(i % 100));
        s += lines;
    }
    for (int i = 0; i < 100; ++i)
        s += "0 @N" + std::to_string(i) + "@ NOTE Hof in Altdorf\r\n0 @S" + std::to_string(i) + "@ SOUR\r\n1 TITL Kirchenbuch " +
             std::to_string(i) + "\r\n";
    return s + "0 TRLR\r\n";
}

void ImportOnePerson(benchmark::State& state, std::string_view group) {
    const int count = static_cast<int>(state.range(0));
    const std::string bytes = OnePersonWith(count, group);
    GedcomImportOptions options;
    options.mode = GedcomImportReplaceTo;
    options.bytes = bytes;
    for (auto _ : state) {
        FreeFamilyOutsideTheTime(state);
        if (ReadGedcomImport(options).code != 1) state.SkipWithError("import failed");
    }
    state.counters["lines"] = static_cast<double>(std::count(bytes.begin(), bytes.end(), '\n'));
    state.SetComplexityN(count);
    FreeImportedFamily();
}

// The groups of lines one person holds many of: equal notes; a note, a note
// record's pointer and a citation with a page; citations of a hundred source
// records with their pages.
constexpr std::string_view kEqualNote = "1 NOTE the old mill\r\n";
constexpr std::string_view kNoteGroup = "1 NOTE the old mill\r\n1 NOTE @N1@\r\n1 SOUR @S1@\r\n2 PAGE 12\r\n";
constexpr std::string_view kRecordCitation = "1 SOUR @S#@\r\n2 PAGE p. #\r\n";

// Equal notes of one person: each its line and share, in time proportional to their number.
void BM_ImportEqualNotes(benchmark::State& state) { ImportOnePerson(state, kEqualNote); }
BENCHMARK(BM_ImportEqualNotes)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ImportEqualNoteGroups(benchmark::State& state) { ImportOnePerson(state, kNoteGroup); }
BENCHMARK(BM_ImportEqualNoteGroups)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ImportRecordCitations(benchmark::State& state) { ImportOnePerson(state, kRecordCitation); }
BENCHMARK(BM_ImportRecordCitations)->RangeMultiplier(2)->Range(2000, 16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The GEDCOM export of one person read with count groups of lines alike:
// each line written at its share, in time proportional to their number.
void ExportOnePerson(benchmark::State& state, std::string_view group) {
    const int count = static_cast<int>(state.range(0));
    const std::string bytes = OnePersonWith(count, group);
    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.bytes = bytes;
    if (ReadGedcomImport(import).code != 1) state.SkipWithError("import failed");
    std::size_t written = 0;
    for (auto _ : state) {
        GedcomExportOptions options;
        options.fileName = "bench.ged";
        CountingBuf buf;
        std::ostream out(&buf);
        if (!WriteGedcomStream(out, options).written) state.SkipWithError("export failed");
        written = buf.bytes;
    }
    state.counters["KB"] = static_cast<double>(written) / 1e3;
    state.SetComplexityN(count);
    FreeImportedFamily();
}

void BM_ExportEqualNotes(benchmark::State& state) { ExportOnePerson(state, kEqualNote); }
BENCHMARK(BM_ExportEqualNotes)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ExportEqualNoteGroups(benchmark::State& state) { ExportOnePerson(state, kNoteGroup); }
BENCHMARK(BM_ExportEqualNoteGroups)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ExportRecordCitations(benchmark::State& state) { ExportOnePerson(state, kRecordCitation); }
BENCHMARK(BM_ExportRecordCitations)->RangeMultiplier(2)->Range(2000, 16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

double ResidentMb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The import of a million persons, then the GEDCOM export of what it read:
// the export's time, the memory the imported family holds (resident pages
// before and after the import, since the family's blocks are mapped apart
// from the heap) and the bytes written.
void BM_ImportThenExportGedcom_LongRun(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    GedcomImportOptions import;
    import.mode = GedcomImportReplaceTo;
    import.fileName = GeneratedFile(persons);
    double heapMb = 0, exportedMb = 0;
    for (auto _ : state) {
        FreeFamilyOutsideTheTime(state);
        state.PauseTiming();
        const double before = ResidentMb();
        if (ReadGedcomImport(import).persons != persons) state.SkipWithError("import failed");
        heapMb = ResidentMb() - before;
        GedcomExportOptions options;
        options.fileName = "bench.ged";
        CountingBuf buf;
        std::ostream out(&buf);
        state.ResumeTiming();
        if (!WriteGedcomStream(out, options).written) state.SkipWithError("export failed");
        exportedMb = static_cast<double>(buf.bytes) / 1e6;
    }
    state.counters["familyMB"] = heapMb;
    state.counters["MB"] = exportedMb;
    FreeImportedFamily();
}
BENCHMARK(BM_ImportThenExportGedcom_LongRun)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
